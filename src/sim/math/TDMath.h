/*
 * Gives game code one set of scalar helpers that compare and blend FP values directly and hand
 * rounding, roots and trigonometry on to FP. Nothing here holds state, so the helpers can be
 * called in any order.
 */
#pragma once
// Scalar functions over FP for game code.

#include "sim/math/FP.h"

namespace sim {

struct TDMath {
    [[nodiscard]] static constexpr FP Max(FP a, FP b) noexcept { return a > b ? a : b; }
    [[nodiscard]] static constexpr FP Min(FP a, FP b) noexcept { return a < b ? a : b; }
    // The upper bound is applied first, so min wins when min > max.
    [[nodiscard]] static constexpr FP Clamp(FP value, FP min, FP max) noexcept {
        // With min 8, max 3 and value 5, t becomes 3 and the next line raises it to 8.
        const FP t = value > max ? max : value;
        return t < min ? min : t;
    }
    // Unclamped.
    [[nodiscard]] static constexpr FP Lerp(FP a, FP b, FP t) noexcept { return a + (b - a) * t; }

    [[nodiscard]] static constexpr FP Abs(FP v) noexcept { return FP::Abs(v); }
    [[nodiscard]] static constexpr FP Floor(FP v) noexcept { return FP::Floor(v); }
    [[nodiscard]] static constexpr FP Ceiling(FP v) noexcept { return FP::Ceiling(v); }
    [[nodiscard]] static constexpr FP Round(FP v) noexcept { return FP::Round(v); }
    // The one helper not marked noexcept, so a noexcept caller must not assume it cannot throw.
    [[nodiscard]] static FP Sqrt(FP v) { return FP::Sqrt(v); }
    [[nodiscard]] static FP Sin(FP v) noexcept { return FP::Sin(v); }
    [[nodiscard]] static FP Cos(FP v) noexcept { return FP::Cos(v); }
    [[nodiscard]] static FP Tan(FP v) noexcept { return FP::Tan(v); }
    [[nodiscard]] static FP Asin(FP v) noexcept { return FP::Asin(v); }
    [[nodiscard]] static FP Acos(FP v) noexcept { return FP::Acos(v); }
    [[nodiscard]] static FP Atan(FP v) noexcept { return FP::Atan(v); }
    // The y argument comes first.
    [[nodiscard]] static FP Atan2(FP y, FP x) noexcept { return FP::Atan2(y, x); }
};

}  // namespace sim
