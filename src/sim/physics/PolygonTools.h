#pragma once

#include <vector>

#include "sim/physics/PhysicsMath.h"

namespace sim {

struct PolygonTools {
  // Corners (-hx, -hy), (hx, -hy), (hx, hy), (-hx, hy), in that order.
  static std::vector<TDVector2> CreateRectangle(FP hx, FP hy);
  // The same corners turned by angle (radians) about the origin. The centre does not move them:
  // the vertices stay relative to the body that will carry them.
  static std::vector<TDVector2> CreateRectangle(FP hx, FP hy, const TDVector2& center, FP angle);
};

}  // namespace sim
