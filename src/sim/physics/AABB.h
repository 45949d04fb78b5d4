#pragma once
// Axis-aligned box of the physics world and of the rectangle broadphase.

#include "sim/physics/PhysicsMath.h"

namespace sim {

struct AABB {
  TDVector2 LowerBound;
  TDVector2 UpperBound;

  AABB() : LowerBound(pm::VZero()), UpperBound(pm::VZero()) {}
  AABB(const TDVector2& lower, const TDVector2& upper) : LowerBound(lower), UpperBound(upper) {}
  // Centre, width and height; the half extents come from FP division by 2.
  AABB(const TDVector2& center, FP width, FP height);

  // (lower + upper) * Half, computed as the shift it equals.
  TDVector2 Center() const {
    return pm::V(pm::HalfSum(LowerBound.x, UpperBound.x), pm::HalfSum(LowerBound.y, UpperBound.y));
  }
  TDVector2 Size() const { return pm::Sub(UpperBound, LowerBound); }
  FP Width() const { return UpperBound.x - LowerBound.x; }
  FP Height() const { return UpperBound.y - LowerBound.y; }
  // 2 * (width + height): the cost the tree minimises.
  FP Perimeter() const {
    FP w = UpperBound.x - LowerBound.x;
    FP h = UpperBound.y - LowerBound.y;
    return (w + h) + (w + h);
  }

  // Strictly inside the box shrunk by the settings' epsilon on every side.
  bool Contains(const TDVector2& point) const;
  // The other box lies inside this one (boundaries included).
  bool Contains(const AABB& other) const {
    return LowerBound.x <= other.LowerBound.x && LowerBound.y <= other.LowerBound.y &&
           other.UpperBound.x <= UpperBound.x && other.UpperBound.y <= UpperBound.y;
  }

  void Combine(const AABB& a, const AABB& b) {
    LowerBound = pm::VMin(a.LowerBound, b.LowerBound);
    UpperBound = pm::VMax(a.UpperBound, b.UpperBound);
  }

  // Touching boxes overlap.
  static bool TestOverlap(const AABB& a, const AABB& b) {
    if (b.LowerBound.x - a.UpperBound.x > pm::Zero() || b.LowerBound.y - a.UpperBound.y > pm::Zero()) return false;
    if (a.LowerBound.x - b.UpperBound.x > pm::Zero() || a.LowerBound.y - b.UpperBound.y > pm::Zero()) return false;
    return true;
  }
};

}  // namespace sim
