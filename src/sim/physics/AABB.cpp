/*
 * Builds a box from its centre and size, and tests a point against it with a margin.
 */
#include "sim/physics/AABB.h"

#include "sim/physics/Settings.h"

namespace sim {

AABB::AABB(const TDVector2& center, FP width, FP height) {
  FP two = pm::Int(2);
  TDVector2 half = pm::V(width / two, height / two);
  LowerBound = pm::Sub(center, half);
  UpperBound = pm::Add(center, half);
}

// A box no wider than two epsilons contains no point.
bool AABB::Contains(const TDVector2& point) const {
  FP eps = Settings::Epsilon();
  return LowerBound.x + eps < point.x && point.x < UpperBound.x - eps && LowerBound.y + eps < point.y &&
         point.y < UpperBound.y - eps;
}

}  // namespace sim
