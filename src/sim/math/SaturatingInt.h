#pragma once
// 32-bit sums and products of values read from tables, scenes and replies. They are computed
// in 64 bits and pinned to the int range, so an out-of-range row gives the same bounded value
// on every peer instead of undefined signed overflow.

#include <cstdint>
#include <limits>

namespace sim {

constexpr int SaturateInt(std::int64_t v) {
    if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return static_cast<int>(v);
}

constexpr int SatAdd(int a, int b) { return SaturateInt(std::int64_t{a} + b); }
constexpr int SatSub(int a, int b) { return SaturateInt(std::int64_t{a} - b); }

// Pinned after every factor, so three int factors never leave 64 bits either.
constexpr int SatMul(int a, int b) { return SaturateInt(std::int64_t{a} * b); }
constexpr int SatMul(int a, int b, int c) { return SatMul(SatMul(a, b), c); }

// The exclusive upper bound of a draw that includes max: max + 1, and int.MaxValue itself when
// max is already the largest int (that one value then cannot be drawn).
constexpr int InclusiveUpper(int max) { return max == std::numeric_limits<int>::max() ? max : max + 1; }

}  // namespace sim
