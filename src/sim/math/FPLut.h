#pragma once
// The FP lookup tables, kEntries entries each. The data is generated at build time by
// tools/fplut (correctly rounded, independent of libm); see docs/conventions.md.

#include <cstddef>
#include <cstdint>

namespace sim::lut {

inline constexpr std::size_t kEntries = 205887;

extern const std::int64_t kSin[kEntries];
extern const std::int64_t kTan[kEntries];
extern const std::int64_t kAcos[kEntries];

}  // namespace sim::lut
