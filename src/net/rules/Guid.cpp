/*
 * Draws 16 bytes from std::random_device, stamps the version and variant bits and prints them as
 * hex.
 */
#include "net/rules/Guid.h"

#include <random>

namespace net {

std::string FormatGuid(const GuidBytes& bytes) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string text;
  text.reserve(36);
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (i == 4 || i == 6 || i == 8 || i == 10) text += '-';
    text += kHex[bytes[i] >> 4];
    text += kHex[bytes[i] & 0x0F];
  }
  return text;
}

std::string NewGuid() {
  std::random_device source;
  GuidBytes bytes{};
  for (std::size_t i = 0; i < bytes.size(); i += 4) {
    const uint32_t word = source();
    // Takes the word apart low byte first: 0x11223344 is stored as 44 33 22 11.
    for (std::size_t k = 0; k < 4; ++k) bytes[i + k] = static_cast<uint8_t>(word >> (8 * k));
  }
  // Replaces only the high nibble, so 0xAB becomes 0x4B.
  bytes[6] = static_cast<uint8_t>((bytes[6] & 0x0F) | 0x40);
  bytes[8] = static_cast<uint8_t>((bytes[8] & 0x3F) | 0x80);
  return FormatGuid(bytes);
}

}  // namespace net
