#pragma once

#include <array>

#include "sim/physics/PhysicsMath.h"

namespace sim {

// Corners come back by value, without a heap block: box queries make one per query.
struct PolygonTools {
  // Corners (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy), in that order.
  static std::array<TDVector2, 4> CreateRectangle(FP hx, FP hy);
  // The same corners turned by angle (radians) about the origin. The centre does not move them:
  // the vertices stay relative to the body that will carry them.
  static std::array<TDVector2, 4> CreateRectangle(FP hx, FP hy, const TDVector2& center, FP angle);
};

}  // namespace sim
