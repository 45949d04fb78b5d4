#include "sim/physics/CircleShape.h"

namespace sim {

using namespace pm;

CircleShape::CircleShape(FP radius, FP density)
    : Shape(ShapeType::Circle, radius, density), position_(VZero()) {
  mass_ = ComputeMass();
}

void CircleShape::SetRadius(FP radius) {
  radius_ = radius;
  mass_ = ComputeMass();
}

bool CircleShape::TestPoint(const Transform& xf, const TDVector2& p) const {
  TDVector2 center = Add(xf.p, Mul(xf.q, position_));
  TDVector2 d = Sub(p, center);
  return Dot(d, d) <= radius_ * radius_;
}

// Solves |s + t * d| = radius for the smaller t along the unit direction d, s = p1 - centre.
// Working along the unit direction keeps the squares near the size of the distances involved.
bool CircleShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf) const {
  TDVector2 position = Add(xf.p, Mul(xf.q, position_));
  TDVector2 r = Sub(input.p2, input.p1);
  FP length = Length(r);
  if (length == Zero()) return false;
  FP inv = One() / length;
  TDVector2 d = V(r.x * inv, r.y * inv);
  TDVector2 s = Sub(input.p1, position);
  FP b = Dot(s, s) - radius_ * radius_;
  FP c = Dot(s, d);
  FP sigma = c * c - b;
  if (sigma < Zero()) return false;
  FP t = -(c + Sqrt(sigma));
  if (Zero() <= t && t <= input.maxFraction * length) {
    output.fraction = t / length;
    output.normal = Add(s, Scale(t, d));
    Normalize(output.normal);
    return true;
  }
  return false;
}

MassData CircleShape::ComputeMass() const {
  MassData md;
  FP rr = radius_ * radius_;
  md.mass = density_ * Pi() * rr;
  md.center = position_;
  md.I = md.mass * (Half() * rr + Dot(position_, position_));
  return md;
}

}  // namespace sim
