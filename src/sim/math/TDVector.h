#pragma once
// 3D vector of FP, for config cells and scene values that carry three components.

#include "sim/math/FP.h"

namespace sim {

struct TDVector {
    FP x;
    FP y;
    FP z;

    constexpr TDVector() noexcept = default;
    constexpr TDVector(FP x_, FP y_, FP z_) noexcept : x(x_), y(y_), z(z_) {}
    // Each component raw = value << 32.
    constexpr TDVector(int x_, int y_, int z_) noexcept : x(x_), y(y_), z(z_) {}

    friend constexpr bool operator==(const TDVector& a, const TDVector& b) noexcept {
        return a.x == b.x && a.y == b.y && a.z == b.z;
    }
};

}  // namespace sim
