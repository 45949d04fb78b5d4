#pragma once

#include <memory>

#include "sim/physics/AABB.h"
#include "sim/physics/BroadPhase.h"
#include "sim/physics/Shape.h"

namespace sim {

class Body;

// A shape attached to a body, with its surface properties and its broadphase proxy.
class Fixture {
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

  // Call after the shape's geometry changed: the broadphase box follows the new geometry.
  void Refresh();

  Fixture(Body* body, std::unique_ptr<Shape> shape, FP friction, FP restitution, bool isSensor);

 private:
  friend class Body;
  friend class World;

  void CreateProxy(BroadPhase& broadPhase, const pm::Transform& xf);
  void DestroyProxy(BroadPhase& broadPhase);
  void Synchronize(BroadPhase& broadPhase, const pm::Transform& xf1, const pm::Transform& xf2);
  void Synchronize(BroadPhase& broadPhase, const pm::Transform& xf);

  // What the step's sync reads and writes first, in one line.
  std::unique_ptr<Shape> shape_;
  int proxyId_ = NullNode;
  bool isSensor_;
  AABB aabb_;
  Body* body_;
  FP friction_;
  FP restitution_;
};

}  // namespace sim
