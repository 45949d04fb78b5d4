#pragma once
// 32-bit integer arithmetic as the game's integer code computes it: sums and products wrap
// around, division truncates toward zero. Shared by the table rules above config_core
// (config_combat, config_level).

#include <cstdint>
#include <limits>

namespace config::detail {

constexpr int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
constexpr int32_t WrappingSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
constexpr int32_t WrappingMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
// b must not be 0. The one quotient outside the range, MIN / -1, wraps to MIN instead of
// being undefined.
constexpr int32_t TruncatingDiv(int32_t a, int32_t b) {
  if (b == -1) return WrappingSub(0, a);
  return a / b;
}
// b must not be 0; MIN % -1 is 0.
constexpr int32_t TruncatingRem(int32_t a, int32_t b) {
  if (b == -1) return 0;
  return a % b;
}

}  // namespace config::detail
