#include "sim/physics/AABB.h"

#include "sim/physics/Settings.h"

namespace sim {

AABB::AABB(const TDVector2& center, FP width, FP height) {
  FP two = pm::Int(2);
  TDVector2 half = pm::V(width / two, height / two);
  LowerBound = pm::Sub(center, half);
  UpperBound = pm::Add(center, half);
}

TDVector2 AABB::Center() const {
  return pm::V((LowerBound.x + UpperBound.x) * pm::Half(), (LowerBound.y + UpperBound.y) * pm::Half());
}

FP AABB::Perimeter() const {
  FP w = UpperBound.x - LowerBound.x;
  FP h = UpperBound.y - LowerBound.y;
  return (w + h) + (w + h);
}

bool AABB::Contains(const TDVector2& point) const {
  FP eps = Settings::Epsilon();
  return LowerBound.x + eps < point.x && point.x < UpperBound.x - eps && LowerBound.y + eps < point.y &&
         point.y < UpperBound.y - eps;
}

bool AABB::Contains(const AABB& other) const {
  return LowerBound.x <= other.LowerBound.x && LowerBound.y <= other.LowerBound.y &&
         other.UpperBound.x <= UpperBound.x && other.UpperBound.y <= UpperBound.y;
}

}  // namespace sim
