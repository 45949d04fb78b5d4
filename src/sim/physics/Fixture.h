#pragma once

#include <memory>
#include <new>

#include "sim/physics/AABB.h"
#include "sim/physics/BroadPhase.h"
#include "sim/physics/CircleShape.h"
#include "sim/physics/Shape.h"

namespace sim {

class Body;

// A shape attached to a body, with its surface properties and its broadphase proxy. Fixtures
// live in the world's blocks, not on the heap one by one; a circle is kept inside its fixture,
// next to the box the step writes, other shapes on the heap.
class alignas(64) Fixture {
 public:
  Body* GetBody() const { return body_; }
  const Shape& GetShape() const { return *shape_; }
  Shape& GetShape() { return *shape_; }
  ShapeType GetType() const { return shape_->GetType(); }
  bool IsSensor() const { return isSensor_; }
  // Sensor pairs follow other pairing rules, so the body's contacts are checked again.
  void SetSensor(bool sensor);
  FP Friction() const { return friction_; }
  void SetFriction(FP friction) { friction_ = friction; }
  FP Restitution() const { return restitution_; }
  void SetRestitution(FP restitution) { restitution_ = restitution; }
  int ProxyId() const { return proxyId_; }
  // The box the broadphase holds for this fixture (not fattened).
  const AABB& GetAABB() const { return aabb_; }

  // The body's next fixture, in creation order.
  Fixture* GetNext() const { return next_; }

  // Call after the shape's geometry changed: the broadphase box follows the new geometry.
  void Refresh();

  Fixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor);
  ~Fixture();
  Fixture(const Fixture&) = delete;
  Fixture& operator=(const Fixture&) = delete;

 private:
  friend class Body;
  friend class World;

  void CreateProxy(BroadPhase& broadPhase, const pm::Transform& xf);
  void DestroyProxy(BroadPhase& broadPhase);
  void Synchronize(BroadPhase& broadPhase, const pm::Transform& xf1, const pm::Transform& xf2);
  void Synchronize(BroadPhase& broadPhase, const pm::Transform& xf);
  // The swept form for a circle centred on its body: the box needs the body's positions at the
  // start and the end of the step only, not its rotations.
  void SynchronizeCentredCircle(BroadPhase& broadPhase, const TDVector2& p1, const TDVector2& p2, FP radius) {
    // The two boxes of the swept form, as ComputeAABB makes them for a circle at the origin.
    const AABB aabb1(pm::V(p1.x - radius, p1.y - radius), pm::V(p1.x + radius, p1.y + radius));
    const AABB aabb2(pm::V(p2.x - radius, p2.y - radius), pm::V(p2.x + radius, p2.y + radius));
    aabb_.Combine(aabb1, aabb2);
    broadPhase.MoveProxy(proxyId_, aabb_, pm::Sub(aabb2.Center(), aabb1.Center()));
  }
  // The circle kept in this fixture, or null for any other shape.
  const CircleShape* InlineCircle() const {
    return inlineCircle_ ? std::launder(reinterpret_cast<const CircleShape*>(circle_)) : nullptr;
  }

  // What the step's sync reads and writes first: the proxy, the box, then the circle's radius
  // and position, in the fixture's first two lines.
  Shape* shape_ = nullptr;
  int proxyId_ = NullNode;
  bool isSensor_;
  bool inlineCircle_ = false;
  Fixture* next_ = nullptr;  // the body's next fixture, in creation order
  AABB aabb_;
  alignas(CircleShape) unsigned char circle_[sizeof(CircleShape)];
  std::unique_ptr<Shape> heapShape_;  // any shape but a circle
  Body* body_;
  FP friction_;
  FP restitution_;
};

}  // namespace sim
