#include "sim/physics/Fixture.h"

#include "sim/physics/Body.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/World.h"

namespace sim {

using namespace pm;

namespace {

// The shape's box by its own type: both shape classes are final, so these calls are direct.
AABB ShapeAABB(const Shape& shape, const Transform& xf) {
  if (shape.GetType() == ShapeType::Circle) return static_cast<const CircleShape&>(shape).ComputeAABB(xf);
  return static_cast<const PolygonShape&>(shape).ComputeAABB(xf);
}

}  // namespace

Fixture::Fixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor)
    : isSensor_(isSensor), body_(body), friction_(friction), restitution_(restitution) {
  if (shape->GetType() == ShapeType::Circle) {
    // The caller's circle is copied in and freed: its fixture is where the step reads it.
    shape_ = new (circle_) CircleShape(static_cast<const CircleShape&>(*shape));
    inlineCircle_ = true;
  } else {
    heapShape_ = std::move(shape);
    shape_ = heapShape_.get();
  }
}

Fixture::~Fixture() {
  if (inlineCircle_) shape_->~Shape();
}

void Fixture::SetSensor(bool sensor) {
  if (sensor == isSensor_) return;
  isSensor_ = sensor;
  body_->FlagContactsForFiltering();
}

void Fixture::CreateProxy(BroadPhase& broadPhase, const Transform& xf) {
  aabb_ = ShapeAABB(*shape_, xf);
  proxyId_ = broadPhase.CreateProxy(aabb_, this);
}

void Fixture::DestroyProxy(BroadPhase& broadPhase) {
  if (proxyId_ == NullNode) return;
  broadPhase.DestroyProxy(proxyId_);
  proxyId_ = NullNode;
}

void Fixture::Synchronize(BroadPhase& broadPhase, const Transform& xf1, const Transform& xf2) {
  if (proxyId_ == NullNode) return;
  AABB aabb1 = ShapeAABB(*shape_, xf1);
  AABB aabb2 = ShapeAABB(*shape_, xf2);
  aabb_.Combine(aabb1, aabb2);
  TDVector2 displacement = Sub(aabb2.Center(), aabb1.Center());
  broadPhase.MoveProxy(proxyId_, aabb_, displacement);
}

// The same result as the swept form with xf1 == xf2: the box combined with itself, no motion.
void Fixture::Synchronize(BroadPhase& broadPhase, const Transform& xf) {
  if (proxyId_ == NullNode) return;
  aabb_ = ShapeAABB(*shape_, xf);
  broadPhase.MoveProxy(proxyId_, aabb_, VZero());
}

void Fixture::Refresh() {
  if (proxyId_ == NullNode) return;
  BroadPhase& broadPhase = body_->GetWorld()->contactManager_.GetBroadPhase();
  aabb_ = ShapeAABB(*shape_, body_->GetTransform());
  broadPhase.MoveProxy(proxyId_, aabb_, VZero());
  broadPhase.TouchProxy(proxyId_);
}

}  // namespace sim
