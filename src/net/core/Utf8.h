#pragma once
// UTF-8 checks for the string codec. Text travels as UTF-8 both ways; a byte sequence that is
// not well-formed UTF-8 becomes U+FFFD, one per maximal ill-formed subpart (the Unicode
// recommendation, which is also what the server's UTF-8 decoder does).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace net::utf8 {

bool IsValid(const uint8_t* data, std::size_t size);
// The text with every ill-formed subpart replaced by U+FFFD.
std::string Sanitize(const uint8_t* data, std::size_t size);

inline std::string Decode(const uint8_t* data, std::size_t size) {
  if (IsValid(data, size)) return std::string(reinterpret_cast<const char*>(data), size);
  return Sanitize(data, size);
}

}  // namespace net::utf8
