#pragma once
// The encrypted store's content before encryption (layout in EncryptedStore.h). Private to the
// library; tests and the fuzz target reach it on purpose.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "platform/save/EncryptedStore.h"

namespace save::detail {

using StoredEntries = std::map<std::string, StoredValue, std::less<>>;

std::vector<std::uint8_t> EncodeContent(const StoredEntries& entries);
// Throws SaveError naming path for content that ends early, has an unknown type or extra bytes;
// every count is checked against the bytes left before anything is allocated for it.
StoredEntries DecodeContent(std::span<const std::uint8_t> plain, const std::string& path);

}  // namespace save::detail
