#pragma once

#include "sim/physics/Shape.h"

namespace sim {

// A circle about a point of its body (the body origin for colliders).
class CircleShape final : public Shape {
 public:
  CircleShape(FP radius, FP density);

  const TDVector2& Position() const { return position_; }
  void SetPosition(const TDVector2& p) { position_ = p; }
  void SetRadius(FP radius);

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<CircleShape>(*this); }
  bool TestPoint(const pm::Transform& xf, const TDVector2& p) const override;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const pm::Transform& xf) const override;
  AABB ComputeAABB(const pm::Transform& xf) const override {
    const TDVector2 p = pm::Add(xf.p, pm::Mul(xf.q, position_));
    return AABB(pm::V(p.x - radius_, p.y - radius_), pm::V(p.x + radius_, p.y + radius_));
  }
  // A centre at the body origin: the box no longer depends on the rotation.
  bool IsCentred() const { return position_.x == pm::Zero() && position_.y == pm::Zero(); }
  MassData ComputeMass() const override;
  const MassData& CachedMass() const { return mass_; }

 private:
  TDVector2 position_;
  MassData mass_{};
};

}  // namespace sim
