#pragma once

#include <array>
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
  // A shape that is only placed and tested for overlap (query bodies): the normals are made on
  // first use instead of up front.
  static PolygonShape ForQuery(std::span<const TDVector2> vertices, FP density);

  void Set(std::span<const TDVector2> vertices);
  int Count() const { return count_; }
  std::span<const TDVector2> Vertices() const { return {VertexData(), static_cast<std::size_t>(count_)}; }
  std::span<const TDVector2> Normals() const {
    if (!normalsReady_) const_cast<PolygonShape*>(this)->ComputeNormals();
    return {NormalData(), static_cast<std::size_t>(count_)};
  }

  std::unique_ptr<Shape> Clone() const override { return std::make_unique<PolygonShape>(*this); }
  bool TestPoint(const pm::Transform& xf, const TDVector2& p) const override;
  bool RayCast(RayCastOutput& output, const RayCastInput& input, const pm::Transform& xf) const override;
  AABB ComputeAABB(const pm::Transform& xf) const override;
  MassData ComputeMass() const override;

 private:
  // Boxes and other small polygons stay inline: query shapes are made for every query.
  static constexpr int InlineCount = 8;
  const TDVector2* VertexData() const { return count_ <= InlineCount ? inlineVertices_.data() : heapVertices_.data(); }
  const TDVector2* NormalData() const { return count_ <= InlineCount ? inlineNormals_.data() : heapNormals_.data(); }
  TDVector2* VertexData() { return count_ <= InlineCount ? inlineVertices_.data() : heapVertices_.data(); }
  TDVector2* NormalData() { return count_ <= InlineCount ? inlineNormals_.data() : heapNormals_.data(); }

  explicit PolygonShape(FP density) : Shape(ShapeType::Polygon, FP::Zero, density) {}
  void Store(std::span<const TDVector2> vertices);
  void ComputeNormals();

  int count_ = 0;
  bool normalsReady_ = false;
  std::array<TDVector2, InlineCount> inlineVertices_;
  std::array<TDVector2, InlineCount> inlineNormals_;
  std::vector<TDVector2> heapVertices_;
  std::vector<TDVector2> heapNormals_;
};

}  // namespace sim
