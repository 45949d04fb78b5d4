#pragma once
// Names of an enumeration's values, for reading enumerations from text (Utils::ToEnum). An
// enumeration that is read by name specialises EnumNames with its values in declaration order.

#include <array>
#include <string_view>
#include <utility>

namespace core {

template <class T>
struct EnumNames;  // static constexpr std::array<std::pair<std::string_view, T>, N> values

}  // namespace core
