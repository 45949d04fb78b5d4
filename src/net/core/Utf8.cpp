/*
 * Validates UTF-8 and repairs it. One scanner classifies the sequence at an index: IsValid steps
 * through the input with it and stops at the first failure, while Sanitize uses the reported
 * failure length to decide how far to skip. IsValid tries a plain ASCII pass first.
 */
#include "net/core/Utf8.h"

#include <cstring>

namespace net::utf8 {
namespace {

// Length of the well-formed sequence starting at data[i], or 0 when it is ill-formed; in that
// case *bad is the length of the maximal subpart to replace (at least 1).
std::size_t SequenceLength(const uint8_t* data, std::size_t size, std::size_t i, std::size_t* bad) {
  const uint8_t b0 = data[i];
  *bad = 1;
  if (b0 < 0x80) return 1;
  std::size_t need = 0;
  uint8_t lo = 0x80;
  uint8_t hi = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 1;
  } else if (b0 == 0xE0) {
    need = 2;
    // A lower second byte would encode a value below U+0800, which has a shorter form. The 0x90
    // bound after 0xF0 does the same below U+10000, and 0x8F after 0xF4 stops at U+10FFFF.
    lo = 0xA0;
  } else if (b0 >= 0xE1 && b0 <= 0xEC) {
    need = 2;
  } else if (b0 == 0xED) {
    need = 2;
    hi = 0x9F;  // no surrogates
  } else if (b0 >= 0xEE && b0 <= 0xEF) {
    need = 2;
  } else if (b0 == 0xF0) {
    need = 3;
    lo = 0x90;
  } else if (b0 >= 0xF1 && b0 <= 0xF3) {
    need = 3;
  } else if (b0 == 0xF4) {
    need = 3;
    hi = 0x8F;
  } else {
    return 0;
  }
  for (std::size_t k = 1; k <= need; ++k) {
    if (i + k >= size) {
      *bad = k;
      return 0;
    }
    const uint8_t b = data[i + k];
    const uint8_t l = k == 1 ? lo : 0x80;
    const uint8_t h = k == 1 ? hi : 0xBF;
    // The offending byte is not counted, so it is examined again as a lead byte: E2 82 41 fails at
    // k = 2 and sanitizes to one U+FFFD followed by "A".
    if (b < l || b > h) {
      *bad = k;
      return 0;
    }
  }
  return need + 1;
}

bool AllAscii(const uint8_t* data, std::size_t size) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    uint64_t word;
    std::memcpy(&word, data + i, 8);
    // Tests the top bit of eight bytes at once, so byte order does not matter.
    if (word & 0x8080808080808080ull) return false;
  }
  for (; i < size; ++i) {
    if (data[i] & 0x80) return false;
  }
  return true;
}

}  // namespace

bool IsValid(const uint8_t* data, std::size_t size) {
  if (AllAscii(data, size)) return true;
  std::size_t i = 0;
  std::size_t bad = 0;
  while (i < size) {
    const std::size_t n = SequenceLength(data, size, i, &bad);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::string Sanitize(const uint8_t* data, std::size_t size) {
  std::string out;
  out.reserve(size + 8);
  std::size_t i = 0;
  std::size_t bad = 0;
  while (i < size) {
    const std::size_t n = SequenceLength(data, size, i, &bad);
    if (n == 0) {
      out.append("\xEF\xBF\xBD");
      i += bad;
    } else {
      out.append(reinterpret_cast<const char*>(data + i), n);
      i += n;
    }
  }
  return out;
}

}  // namespace net::utf8
