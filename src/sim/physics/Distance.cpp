#include "sim/physics/Distance.h"

#include <algorithm>
#include <cstdint>

#include "sim/physics/CircleShape.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

void DistanceProxy::Set(const Shape& shape) {
  if (shape.GetType() == ShapeType::Circle) {
    const auto& circle = static_cast<const CircleShape&>(shape);
    buffer = circle.Position();
    vertices = &buffer;
    count = 1;
    radius = circle.Radius();
  } else {
    const auto& polygon = static_cast<const PolygonShape&>(shape);
    vertices = polygon.Vertices().data();
    count = polygon.Count();
    radius = polygon.Radius();
  }
}

int DistanceProxy::GetSupport(const TDVector2& d) const {
  int bestIndex = 0;
  FP bestValue = Dot(vertices[0], d);
  for (int i = 1; i < count; ++i) {
    FP value = Dot(vertices[i], d);
    if (value > bestValue) {
      bestIndex = i;
      bestValue = value;
    }
  }
  return bestIndex;
}

namespace {

struct SimplexVertex {
  TDVector2 wA;  // support point in proxy A
  TDVector2 wB;  // support point in proxy B
  TDVector2 w;   // wB - wA
  FP a;          // barycentric coordinate of the closest point
  int indexA;
  int indexB;
};

struct Simplex {
  SimplexVertex v[3];
  int count = 0;

  void ReadCache(const SimplexCache& cache, const DistanceProxy& proxyA, const Transform& xfA,
                 const DistanceProxy& proxyB, const Transform& xfB) {
    count = cache.count;
    for (int i = 0; i < count; ++i) {
      SimplexVertex& sv = v[i];
      sv.indexA = cache.indexA[i];
      sv.indexB = cache.indexB[i];
      sv.wA = Mul(xfA, proxyA.vertices[sv.indexA]);
      sv.wB = Mul(xfB, proxyB.vertices[sv.indexB]);
      sv.w = Sub(sv.wB, sv.wA);
      sv.a = Zero();
    }
    if (count == 0) {
      SimplexVertex& sv = v[0];
      sv.indexA = 0;
      sv.indexB = 0;
      sv.wA = Mul(xfA, proxyA.vertices[0]);
      sv.wB = Mul(xfB, proxyB.vertices[0]);
      sv.w = Sub(sv.wB, sv.wA);
      sv.a = One();
      count = 1;
    }
  }

  void WriteCache(SimplexCache& cache) const {
    cache.count = count;
    for (int i = 0; i < count; ++i) {
      cache.indexA[i] = v[i].indexA;
      cache.indexB[i] = v[i].indexB;
    }
  }

  TDVector2 GetSearchDirection() const {
    if (count == 1) return Neg(v[0].w);
    TDVector2 e12 = Sub(v[1].w, v[0].w);
    FP sgn = Cross(e12, Neg(v[0].w));
    return sgn > Zero() ? Cross(One(), e12) : Cross(e12, One());
  }

  void GetWitnessPoints(TDVector2& pA, TDVector2& pB) const {
    switch (count) {
      case 1:
        pA = v[0].wA;
        pB = v[0].wB;
        break;
      case 2:
        pA = Add(Scale(v[0].a, v[0].wA), Scale(v[1].a, v[1].wA));
        pB = Add(Scale(v[0].a, v[0].wB), Scale(v[1].a, v[1].wB));
        break;
      default:
        pA = Add(Add(Scale(v[0].a, v[0].wA), Scale(v[1].a, v[1].wA)), Scale(v[2].a, v[2].wA));
        pB = pA;
        break;
    }
  }

  // Closest point of the segment w1-w2 to the origin.
  void Solve2() {
    TDVector2 w1 = v[0].w;
    TDVector2 w2 = v[1].w;
    TDVector2 e12 = Sub(w2, w1);
    FP d12_2 = -Dot(w1, e12);
    if (d12_2 <= Zero()) {
      v[0].a = One();
      count = 1;
      return;
    }
    FP d12_1 = Dot(w2, e12);
    if (d12_1 <= Zero()) {
      v[1].a = One();
      count = 1;
      v[0] = v[1];
      return;
    }
    FP inv = One() / (d12_1 + d12_2);
    v[0].a = d12_1 * inv;
    v[1].a = d12_2 * inv;
    count = 2;
  }

  // Closest point of the triangle w1-w2-w3 to the origin, by its Voronoi regions.
  void Solve3() {
    TDVector2 w1 = v[0].w;
    TDVector2 w2 = v[1].w;
    TDVector2 w3 = v[2].w;
    TDVector2 e12 = Sub(w2, w1);
    FP d12_1 = Dot(w2, e12);
    FP d12_2 = -Dot(w1, e12);
    TDVector2 e13 = Sub(w3, w1);
    FP d13_1 = Dot(w3, e13);
    FP d13_2 = -Dot(w1, e13);
    TDVector2 e23 = Sub(w3, w2);
    FP d23_1 = Dot(w3, e23);
    FP d23_2 = -Dot(w2, e23);
    FP n123 = Cross(e12, e13);
    FP d123_1 = n123 * Cross(w2, w3);
    FP d123_2 = n123 * Cross(w3, w1);
    FP d123_3 = n123 * Cross(w1, w2);

    if (d12_2 <= Zero() && d13_2 <= Zero()) {
      v[0].a = One();
      count = 1;
      return;
    }
    if (d12_1 > Zero() && d12_2 > Zero() && d123_3 <= Zero()) {
      FP inv = One() / (d12_1 + d12_2);
      v[0].a = d12_1 * inv;
      v[1].a = d12_2 * inv;
      count = 2;
      return;
    }
    if (d13_1 > Zero() && d13_2 > Zero() && d123_2 <= Zero()) {
      FP inv = One() / (d13_1 + d13_2);
      v[0].a = d13_1 * inv;
      v[2].a = d13_2 * inv;
      count = 2;
      v[1] = v[2];
      return;
    }
    if (d12_1 <= Zero() && d23_2 <= Zero()) {
      v[1].a = One();
      count = 1;
      v[0] = v[1];
      return;
    }
    if (d13_1 <= Zero() && d23_1 <= Zero()) {
      v[2].a = One();
      count = 1;
      v[0] = v[2];
      return;
    }
    if (d23_1 > Zero() && d23_2 > Zero() && d123_1 <= Zero()) {
      FP inv = One() / (d23_1 + d23_2);
      v[1].a = d23_1 * inv;
      v[2].a = d23_2 * inv;
      count = 2;
      v[0] = v[2];
      return;
    }
    FP inv = One() / (d123_1 + d123_2 + d123_3);
    v[0].a = d123_1 * inv;
    v[1].a = d123_2 * inv;
    v[2].a = d123_3 * inv;
    count = 3;
  }
};

}  // namespace

// GJK up to the witness points; the distance and radii are applied by the callers.
void DistanceCore(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input) {
  const DistanceProxy& proxyA = input.proxyA;
  const DistanceProxy& proxyB = input.proxyB;
  const Transform& xfA = input.transformA;
  const Transform& xfB = input.transformB;

  Simplex simplex;
  simplex.ReadCache(cache, proxyA, xfA, proxyB, xfB);

  int saveA[3];
  int saveB[3];
  int iter = 0;
  while (iter < Settings::MaxGJKIterations) {
    int saveCount = simplex.count;
    for (int i = 0; i < saveCount; ++i) {
      saveA[i] = simplex.v[i].indexA;
      saveB[i] = simplex.v[i].indexB;
    }
    if (simplex.count == 2) simplex.Solve2();
    else if (simplex.count == 3) simplex.Solve3();
    if (simplex.count == 3) break;  // the origin is inside the triangle

    TDVector2 d = simplex.GetSearchDirection();
    if (LengthSquared(d) < Settings::EpsilonSqr()) break;

    SimplexVertex& vertex = simplex.v[simplex.count];
    vertex.indexA = proxyA.GetSupport(MulT(xfA.q, Neg(d)));
    vertex.wA = Mul(xfA, proxyA.vertices[vertex.indexA]);
    vertex.indexB = proxyB.GetSupport(MulT(xfB.q, d));
    vertex.wB = Mul(xfB, proxyB.vertices[vertex.indexB]);
    vertex.w = Sub(vertex.wB, vertex.wA);
    ++iter;

    // A support point seen before means no further progress.
    bool duplicate = false;
    for (int i = 0; i < saveCount; ++i) {
      if (vertex.indexA == saveA[i] && vertex.indexB == saveB[i]) {
        duplicate = true;
        break;
      }
    }
    if (duplicate) break;
    ++simplex.count;
  }

  simplex.GetWitnessPoints(output.pointA, output.pointB);
  output.iterations = iter;
  simplex.WriteCache(cache);
}

void Distance(DistanceOutput& output, SimplexCache& cache, const DistanceInput& input) {
  DistanceCore(output, cache, input);
  output.distance = Length(Sub(output.pointA, output.pointB));
  const DistanceProxy& proxyA = input.proxyA;
  const DistanceProxy& proxyB = input.proxyB;

  if (input.useRadii) {
    FP rA = proxyA.radius;
    FP rB = proxyB.radius;
    if (output.distance > rA + rB && output.distance > Settings::Epsilon()) {
      output.distance = output.distance - (rA + rB);
      TDVector2 normal = Sub(output.pointB, output.pointA);
      Normalize(normal);
      output.pointA = Add(output.pointA, Scale(rA, normal));
      output.pointB = Sub(output.pointB, Scale(rB, normal));
    } else {
      TDVector2 p = Scale(Half(), Add(output.pointA, output.pointB));
      output.pointA = p;
      output.pointB = p;
      output.distance = Zero();
    }
  }
}

namespace {

__extension__ using I128 = __int128;

// Raw coordinates up to 2^16 units: the exact products below stay far inside 128 bits, and GJK's
// rounding there stays far below the margin.
constexpr std::int64_t OutlineLimitRaw = std::int64_t{1} << 48;
// How clearly apart or into each other the cores must be for an answer without GJK.
constexpr std::int64_t QuickMarginRaw = std::int64_t{1} << 22;

I128 CrossRaw(std::int64_t ax, std::int64_t ay, std::int64_t bx, std::int64_t by) {
  return static_cast<I128>(ax) * by - static_cast<I128>(ay) * bx;
}

bool MakeOutline(const Shape& shape, const Transform& xf, OverlapOutline& out) {
  if (shape.GetType() == ShapeType::Circle) {
    const TDVector2 c = Mul(xf, static_cast<const CircleShape&>(shape).Position());
    out.x[0] = c.x.RawValue();
    out.y[0] = c.y.RawValue();
    out.count = 1;
  } else {
    const auto& polygon = static_cast<const PolygonShape&>(shape);
    const int n = polygon.Count();
    if (n > 4) return false;
    const TDVector2* v = polygon.Vertices().data();
    for (int i = 0; i < n; ++i) {
      const TDVector2 w = Mul(xf, v[i]);
      out.x[i] = w.x.RawValue();
      out.y[i] = w.y.RawValue();
    }
    out.count = n;
  }
  for (int i = 0; i < out.count; ++i) {
    if (out.x[i] > OutlineLimitRaw || out.x[i] < -OutlineLimitRaw || out.y[i] > OutlineLimitRaw ||
        out.y[i] < -OutlineLimitRaw) {
      return false;
    }
  }
  if (out.count < 3) return true;
  // Turns all of one sign make a triangle or quadrilateral convex (its exterior angles, each
  // below a half turn, cannot wind twice); a zero turn or a bow tie leaves the answer to GJK.
  int positive = 0;
  int negative = 0;
  for (int i = 0, j = 1, k = 2; i < out.count; ++i, j = k, k = k + 1 == out.count ? 0 : k + 1) {
    const I128 turn = CrossRaw(out.x[j] - out.x[i], out.y[j] - out.y[i], out.x[k] - out.x[j], out.y[k] - out.y[j]);
    positive += turn > 0 ? 1 : 0;
    negative += turn < 0 ? 1 : 0;
  }
  if (negative == out.count) {
    std::reverse(out.x, out.x + out.count);
    std::reverse(out.y, out.y + out.count);
  }
  out.convex = positive == out.count || negative == out.count;
  return true;
}

// max(|x|, |y|) + ceil(min(|x|, |y|) / 2): never below the length of (x, y).
std::int64_t LengthBoundRaw(std::int64_t x, std::int64_t y) {
  const std::int64_t ax = x < 0 ? -x : x;
  const std::int64_t ay = y < 0 ? -y : y;
  return ax > ay ? ax + (ay + 1) / 2 : ay + (ax + 1) / 2;
}

enum class Quick { Apart, Overlap, Unsure };

// Separating axes over the edges of `poly` against the points of `other`. Each edge gives the
// least outward distance of other's points times the edge's length, exact; comparing it with a
// distance times the length bound errs only toward Unsure. Apart once one edge keeps them beyond
// `apartRaw`; `inside` stays true while every edge has them all deeper inside than the margin.
Quick EdgeAxes(const OverlapOutline& poly, const OverlapOutline& other, std::int64_t apartRaw, bool& inside) {
  for (int i = 0, j = 1; i < poly.count; ++i, j = j + 1 == poly.count ? 0 : j + 1) {
    const std::int64_t ex = poly.x[j] - poly.x[i];
    const std::int64_t ey = poly.y[j] - poly.y[i];
    // Outward distance of q times |e|: (ey, -ex) . (q - a) = (ey qx - ex qy) - (ey ax - ex ay).
    const I128 offset = static_cast<I128>(ey) * poly.x[i] - static_cast<I128>(ex) * poly.y[i];
    I128 least = static_cast<I128>(ey) * other.x[0] - static_cast<I128>(ex) * other.y[0];
    for (int k = 1; k < other.count; ++k) {
      const I128 d = static_cast<I128>(ey) * other.x[k] - static_cast<I128>(ex) * other.y[k];
      least = d < least ? d : least;
    }
    least -= offset;
    const I128 bound = LengthBoundRaw(ex, ey);
    if (least > bound * apartRaw) return Quick::Apart;
    if (least >= -bound * QuickMarginRaw) inside = false;
  }
  return Quick::Unsure;
}

// The answer of the GJK test where the cores are clearly apart (by the overlap limit plus the
// margin) or clearly into each other (deeper than the margin), from separating axes; Unsure
// near the boundary, where only GJK's own rounding decides. For triangles, quadrilaterals and
// circles; other pairs are Unsure.
Quick QuickOverlap(const OverlapOutline& a, const OverlapOutline& b, std::int64_t limitRaw) {
  if (!a.usable || !b.usable) return Quick::Unsure;
  const bool polyA = a.convex;
  const bool polyB = b.convex;
  // Two convex polygons overlap when no edge of either separates them; a point against a
  // polygon needs the polygon's edges only.
  if (!(polyA && (polyB || b.count == 1)) && !(polyB && a.count == 1)) return Quick::Unsure;
  const std::int64_t apartRaw = limitRaw + QuickMarginRaw;
  bool inside = true;
  if (polyA && EdgeAxes(a, b, apartRaw, inside) == Quick::Apart) return Quick::Apart;
  if (polyB && EdgeAxes(b, a, apartRaw, inside) == Quick::Apart) return Quick::Apart;
  return inside ? Quick::Overlap : Quick::Unsure;
}

}  // namespace

// The shapes overlap when Distance with radii gives less than the tolerance, that is when
// Sqrt(d2) - (rA + rB) < tol, with d2 the squared distance of the cores' witness points. Sqrt
// gives the raw integer nearest to sqrt(d2.raw * 2^32) (never a tie), so with L = rA + rB + tol
// (raw) this holds exactly when d2.raw * 2^32 <= L * L - L: the same answer without the root.
// Cores clearly apart or clearly into each other get GJK's answer from separating axes.
bool TestOverlap(const Shape& shapeA, const Transform& xfA, const Shape& shapeB, const Transform& xfB) {
  return OverlapTester(shapeA, xfA).Test(shapeB, xfB);
}

OverlapOutline::OverlapOutline(const Shape& shape, const Transform& xf) { usable = MakeOutline(shape, xf, *this); }

bool OverlapTester::Test(const Shape& other, const Transform& xfOther, const AABB* near) {
  const OverlapOutline outline(other, xfOther);
  if (near != nullptr) {
    // The outline holds the world vertices ComputeAABB would make again.
    AABB box;
    if (outline.usable) {
      const std::int64_t r = other.Radius().RawValue();
      std::int64_t lx = outline.x[0], ux = outline.x[0], ly = outline.y[0], uy = outline.y[0];
      for (int i = 1; i < outline.count; ++i) {
        lx = std::min(lx, outline.x[i]);
        ux = std::max(ux, outline.x[i]);
        ly = std::min(ly, outline.y[i]);
        uy = std::max(uy, outline.y[i]);
      }
      box = AABB(V(FromRaw(lx) - FromRaw(r), FromRaw(ly) - FromRaw(r)), V(FromRaw(ux) + FromRaw(r), FromRaw(uy) + FromRaw(r)));
    } else {
      box = other.ComputeAABB(xfOther);
    }
    if (!AABB::TestOverlap(*near, box)) return false;
  }
  const std::int64_t limit = (shape_.Radius() + other.Radius() + Settings::OverlapTolerance()).RawValue();
  if (limit <= 0) return false;
  if (!outline_) outline_.emplace(shape_, xf_);
  switch (QuickOverlap(*outline_, outline, limit)) {
    case Quick::Apart: return false;
    case Quick::Overlap: return true;
    case Quick::Unsure: break;
  }
  return TestOverlapByDistance(shape_, xf_, other, xfOther);
}

bool TestOverlapByDistance(const Shape& shapeA, const Transform& xfA, const Shape& shapeB, const Transform& xfB) {
  DistanceInput input;
  input.proxyA.Set(shapeA);
  input.proxyB.Set(shapeB);
  input.transformA = xfA;
  input.transformB = xfB;
  input.useRadii = false;
  SimplexCache cache;
  DistanceOutput output;
  DistanceCore(output, cache, input);
  std::int64_t d2 = DistanceSquared(output.pointA, output.pointB).RawValue();
  std::int64_t limit = (input.proxyA.radius + input.proxyB.radius + Settings::OverlapTolerance()).RawValue();
  if (limit <= 0) return false;
  I128 lhs = static_cast<I128>(d2) << 32;
  I128 rhs = static_cast<I128>(limit) * limit - limit;
  return lhs <= rhs;
}

}  // namespace sim
