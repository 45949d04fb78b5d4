#pragma once
// The per-search random generator of the job path finder: 32-bit xorshift, seeded from one
// Normal-stream draw made when the request is placed.

#include <cstdint>

namespace sim::PathRandom {

[[nodiscard]] constexpr std::uint32_t XorShift(std::uint32_t v) noexcept {
    v ^= v << 13;
    v ^= v >> 17;
    v ^= v << 5;
    return v;
}

// floor(v * k / 2^32): the high half of the 64-bit product, a value in [0, k).
[[nodiscard]] constexpr std::uint32_t Scale(std::uint32_t v, std::uint32_t k) noexcept {
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(v) * k) >> 32);
}

}  // namespace sim::PathRandom
