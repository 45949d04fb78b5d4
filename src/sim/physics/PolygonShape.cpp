/*
 * Keeps a convex polygon in its body's frame and answers point, ray, bounds and mass questions
 * about it. Store copies the vertices and marks the normals stale; Set then derives them at once,
 * while ForQuery leaves that to the first Normals() call. Point and ray tests turn their input
 * into the polygon's frame, so the stored data serves any placement.
 */
#include "sim/physics/PolygonShape.h"

#include <stdexcept>

#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

PolygonShape::PolygonShape(std::span<const TDVector2> vertices, FP density)
    : Shape(ShapeType::Polygon, Settings::PolygonRadius(), density) {
  Set(vertices);
}

PolygonShape PolygonShape::ForQuery(std::span<const TDVector2> vertices, FP density) {
  PolygonShape shape(density);
  // The private constructor leaves the radius at zero, so the skin has to be set here.
  shape.radius_ = Settings::PolygonRadius();
  shape.Store(vertices);
  return shape;
}

void PolygonShape::Set(std::span<const TDVector2> vertices) {
  Store(vertices);
  ComputeNormals();
}

void PolygonShape::Store(std::span<const TDVector2> vertices) {
  if (vertices.size() < 3 || vertices.size() > static_cast<std::size_t>(Settings::MaxPolygonVertices)) {
    throw std::invalid_argument("polygon needs 3 to 64 vertices");
  }
  // The count must be set before the copy, because VertexData() chooses between the inline array
  // and the heap vector by it.
  count_ = static_cast<int>(vertices.size());
  normalsReady_ = false;
  if (count_ > InlineCount) {
    heapVertices_.resize(vertices.size());
    heapNormals_.resize(vertices.size());
  } else {
    heapVertices_.clear();
    heapNormals_.clear();
  }
  TDVector2* v = VertexData();
  for (int i = 0; i < count_; ++i) v[i] = vertices[static_cast<std::size_t>(i)];
}

void PolygonShape::ComputeNormals() {
  const TDVector2* v = VertexData();
  TDVector2* normals = NormalData();
  int n = count_;
  for (int i = 0; i < n; ++i) {
    TDVector2 edge = Sub(v[i + 1 < n ? i + 1 : 0], v[i]);
    // With counter-clockwise vertices this points outward: a bottom edge (2, 0) gives (0, -2),
    // normalised to (0, -1).
    TDVector2 normal = V(edge.y, -edge.x);
    Normalize(normal);
    normals[i] = normal;
  }
  normalsReady_ = true;
}

bool PolygonShape::TestPoint(const Transform& xf, const TDVector2& p) const {
  TDVector2 local = MulT(xf.q, Sub(p, xf.p));
  const TDVector2* v = VertexData();
  const TDVector2* normals = Normals().data();
  for (int i = 0; i < count_; ++i) {
    // Strictly greater, so a point on an edge counts as inside; the skin is left out.
    if (Dot(normals[i], Sub(local, v[i])) > Zero()) return false;
  }
  return true;
}

// Clips the segment against every edge's half plane in the polygon's frame; the skin radius is
// not part of ray casts.
bool PolygonShape::RayCast(RayCastOutput& output, const RayCastInput& input, const Transform& xf) const {
  TDVector2 p1 = MulT(xf.q, Sub(input.p1, xf.p));
  TDVector2 p2 = MulT(xf.q, Sub(input.p2, xf.p));
  TDVector2 d = Sub(p2, p1);
  FP lower = Zero();
  FP upper = input.maxFraction;
  int index = -1;
  const TDVector2* v = VertexData();
  const TDVector2* normals = Normals().data();
  for (int i = 0; i < count_; ++i) {
    // Edges the ray enters raise lower, edges it leaves reduce upper, and the division waits until
    // a bound really moves. For a box of half size 1 and a ray from (-3, 0) to (1, 0), the left
    // edge gives -2 / -4, so lower becomes 0.5.
    FP numerator = Dot(normals[i], Sub(v[i], p1));
    FP denominator = Dot(normals[i], d);
    if (denominator == Zero()) {
      if (numerator < Zero()) return false;
    } else if (denominator < Zero() && numerator < lower * denominator) {
      lower = numerator / denominator;
      index = i;
    } else if (denominator > Zero() && numerator < upper * denominator) {
      upper = numerator / denominator;
    }
    if (upper < lower) return false;
  }
  if (index >= 0) {
    output.fraction = lower;
    output.normal = Mul(xf.q, normals[index]);
    return true;
  }
  return false;
}

AABB PolygonShape::ComputeAABB(const Transform& xf) const {
  const TDVector2* vs = VertexData();
  TDVector2 lower = Mul(xf, vs[0]);
  TDVector2 upper = lower;
  for (int i = 1; i < count_; ++i) {
    TDVector2 v = Mul(xf, vs[i]);
    lower = VMin(lower, v);
    upper = VMax(upper, v);
  }
  return AABB(V(lower.x - radius_, lower.y - radius_), V(upper.x + radius_, upper.y + radius_));
}

// Sums the triangles fanned from the first vertex, which keeps the products small for polygons
// far from their body origin.
MassData PolygonShape::ComputeMass() const {
  TDVector2 center = VZero();
  FP area = Zero();
  FP inertia = Zero();
  const TDVector2* vs = VertexData();
  const TDVector2 s = vs[0];
  const FP inv3 = One() / Int(3);
  int n = Count();
  for (int i = 0; i < n; ++i) {
    TDVector2 e1 = Sub(vs[i], s);
    TDVector2 e2 = Sub(vs[i + 1 < n ? i + 1 : 0], s);
    FP D = Cross(e1, e2);
    FP triangleArea = Half() * D;
    area = area + triangleArea;
    FP w = triangleArea * inv3;
    center = Add(center, V(w * (e1.x + e2.x), w * (e1.y + e2.y)));
    FP intx2 = e1.x * e1.x + e2.x * e1.x + e2.x * e2.x;
    FP inty2 = e1.y * e1.y + e2.y * e1.y + e2.y * e2.y;
    inertia = inertia + (Quarter() * inv3 * D) * (intx2 + inty2);
  }
  MassData md;
  md.mass = density_ * area;
  FP invArea = One() / area;
  center = V(center.x * invArea, center.y * invArea);
  md.center = Add(center, s);
  // The sum is taken about the first vertex, and the added term moves it to the body origin. A 2
  // by 2 box centred there with density 1 has 10.67 about its corner, and 4 * (0 - 2) brings that
  // to 2.67.
  md.I = density_ * inertia + md.mass * (Dot(md.center, md.center) - Dot(center, center));
  return md;
}

}  // namespace sim
