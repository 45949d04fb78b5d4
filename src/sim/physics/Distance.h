#pragma once
// GJK distance between two convex shapes, used to tell whether sensor shapes and query shapes
// overlap.

#include <cstdint>
#include <optional>

#include "sim/physics/AABB.h"
#include "sim/physics/Shape.h"

namespace sim {

// The vertices and skin radius of a shape as GJK sees it.
struct DistanceProxy {
  const TDVector2* vertices = nullptr;
  int count = 0;
  FP radius;
  TDVector2 buffer;  // the single vertex of a circle

  void Set(const Shape& shape);
  int GetSupport(const TDVector2& d) const;
};

struct SimplexCache {
  int count = 0;
  int indexA[3] = {0, 0, 0};
  int indexB[3] = {0, 0, 0};
};

struct DistanceInput {
  DistanceProxy proxyA;
  DistanceProxy proxyB;
  pm::Transform transformA;
  pm::Transform transformB;
  bool useRadii = false;
};

struct DistanceOutput {
  TDVector2 pointA;
  TDVector2 pointB;
  FP distance;
  int iterations = 0;
};

void Distance(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input);
// The witness points only (output.distance is not set).
void DistanceCore(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input);

// The shapes overlap when their distance, radii included, is below ten times the epsilon.
bool TestOverlap(const Shape& shapeA, const pm::Transform& xfA, const Shape& shapeB, const pm::Transform& xfB);
// A shape's core as GJK places it, for separating axes: the world vertices of a triangle or
// quadrilateral in counter-clockwise order, or the centre of a circle, in raw units. Not usable
// for larger polygons or beyond 2^16 units.
struct OverlapOutline {
  OverlapOutline(const Shape& shape, const pm::Transform& xf);
  std::int64_t x[4];
  std::int64_t y[4];
  int count = 0;
  bool convex = false;  // a strictly convex polygon (a point is not)
  bool usable = false;
};

// TestOverlap of one placed shape against many: its outline is made once, on the first test.
class OverlapTester {
 public:
  OverlapTester(const Shape& shape, const pm::Transform& xf) : shape_(shape), xf_(xf) {}
  // With `near`, a shape whose box (skin included) misses it is not tested: false.
  bool Test(const Shape& other, const pm::Transform& xfOther, const AABB* near = nullptr);

 private:
  const Shape& shape_;
  pm::Transform xf_;
  std::optional<OverlapOutline> outline_;
};

// The same test by GJK alone, for every pair (TestOverlap answers clear cases without it).
bool TestOverlapByDistance(const Shape& shapeA, const pm::Transform& xfA, const Shape& shapeB,
                           const pm::Transform& xfB);

}  // namespace sim
