#pragma once
// Collision shapes of the physics world. A shape is geometry in its body's frame; a fixture owns
// one and the body places it.

#include <memory>

#include "sim/physics/AABB.h"
#include "sim/physics/PhysicsMath.h"

namespace sim {

enum class ShapeType { Circle = 0, Polygon = 1 };

struct MassData {
  FP mass;
  TDVector2 center;
  FP I;  // rotational inertia about the body origin
};

struct RayCastInput {
  TDVector2 p1;
  TDVector2 p2;
  FP maxFraction;
};

struct RayCastOutput {
  TDVector2 normal;
  FP fraction;
};

class Shape {
 public:
  virtual ~Shape() = default;
  ShapeType GetType() const { return type_; }
  FP Radius() const { return radius_; }
  FP Density() const { return density_; }
  void SetDensity(FP density) { density_ = density; }

  virtual std::unique_ptr<Shape> Clone() const = 0;
  // Whether a world point lies inside the shape placed by xf.
  virtual bool TestPoint(const pm::Transform& xf, const TDVector2& p) const = 0;
  // Rays that start inside the shape do not hit it.
  virtual bool RayCast(RayCastOutput& output, const RayCastInput& input, const pm::Transform& xf) const = 0;
  virtual AABB ComputeAABB(const pm::Transform& xf) const = 0;
  virtual MassData ComputeMass() const = 0;

 protected:
  Shape(ShapeType type, FP radius, FP density) : type_(type), radius_(radius), density_(density) {}
  Shape(const Shape&) = default;
  Shape& operator=(const Shape&) = default;

  ShapeType type_;
  FP radius_;
  FP density_;
};

}  // namespace sim
