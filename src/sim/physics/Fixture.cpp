#include "sim/physics/Fixture.h"

#include "sim/physics/Body.h"
#include "sim/physics/World.h"

namespace sim {

using namespace pm;

Fixture::Fixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor)
    : shape_(std::move(shape)), isSensor_(isSensor), body_(body), friction_(friction), restitution_(restitution) {}

void Fixture::SetSensor(bool sensor) {
  if (sensor == isSensor_) return;
  isSensor_ = sensor;
  body_->FlagContactsForFiltering();
}

void Fixture::CreateProxy(BroadPhase& broadPhase, const Transform& xf) {
  aabb_ = shape_->ComputeAABB(xf);
  proxyId_ = broadPhase.CreateProxy(aabb_, this);
}

void Fixture::DestroyProxy(BroadPhase& broadPhase) {
  if (proxyId_ == NullNode) return;
  broadPhase.DestroyProxy(proxyId_);
  proxyId_ = NullNode;
}

void Fixture::Synchronize(BroadPhase& broadPhase, const Transform& xf1, const Transform& xf2) {
  if (proxyId_ == NullNode) return;
  AABB aabb1 = shape_->ComputeAABB(xf1);
  AABB aabb2 = shape_->ComputeAABB(xf2);
  aabb_.Combine(aabb1, aabb2);
  TDVector2 displacement = Sub(aabb2.Center(), aabb1.Center());
  broadPhase.MoveProxy(proxyId_, aabb_, displacement);
}

// The same result as the swept form with xf1 == xf2: the box combined with itself, no motion.
void Fixture::Synchronize(BroadPhase& broadPhase, const Transform& xf) {
  if (proxyId_ == NullNode) return;
  aabb_ = shape_->ComputeAABB(xf);
  broadPhase.MoveProxy(proxyId_, aabb_, VZero());
}

void Fixture::Refresh() {
  if (proxyId_ == NullNode) return;
  BroadPhase& broadPhase = body_->GetWorld()->contactManager_.GetBroadPhase();
  aabb_ = shape_->ComputeAABB(body_->GetTransform());
  broadPhase.MoveProxy(proxyId_, aabb_, VZero());
  broadPhase.TouchProxy(proxyId_);
}

}  // namespace sim
