#pragma once

#include <span>
#include <vector>

#include "sim/physics/Shape.h"

namespace sim {

// A convex polygon with the settings' polygon radius as skin. Vertices are taken as given (no
// hull is built) and must run counter-clockwise; the edge normals are (edge.y, -edge.x)
// normalised.
class PolygonShape final : public Shape {
 public:
  PolygonShape(std::span<const TDVector2> vertices, FP density);

  void Set(std::span<const TDVector2> vertices);
  int Count() const { return static_cast<int>(vertices_.size()); }
  const std::vector<TDVector2>& Vertices() const { return vertices_; }
  const std::vector<TDVector2>& Normals() const { return normals_; }

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<PolygonShape>(*this); }
  bool TestPoint(const pm::Transform& xf, const TDVector2& p) const override;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const pm::Transform& xf) const override;
  AABB ComputeAABB(const pm::Transform& xf) const override;
  MassData ComputeMass() const override;

 private:
  std::vector<TDVector2> vertices_;
  std::vector<TDVector2> normals_;
};

}  // namespace sim
