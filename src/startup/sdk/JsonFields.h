#pragma once
// Fields of the channels' JSON answers, which write numbers either as numbers or as text.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>

namespace sdk {

// An integer written as a number or as decimal text; nothing when absent or neither.
std::optional<int> IntField(const nlohmann::json& j, const char* key);
// A field as text (a number written out); empty when absent or null.
std::string TextField(const nlohmann::json& j, const char* key);

}  // namespace sdk
