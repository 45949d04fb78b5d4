#pragma once
// New GUIDs in their 36-character hyphenated text form (8-4-4-4-12 lower-case hex digits), the
// keys of paid revives and dark-factor charges and the Facebook binding's account id.
// Version 4 (random): the bytes come from the operating system's random source, so two
// clients never build the same key.

#include <array>
#include <cstdint>
#include <string>

namespace net {

using GuidBytes = std::array<uint8_t, 16>;

// The bytes in order as hex digits with hyphens after bytes 4, 6, 8 and 10.
std::string FormatGuid(const GuidBytes& bytes);

// 16 random bytes with the version (4) and variant (10xx) bits set, formatted.
std::string NewGuid();

}  // namespace net
