#include "sim/physics/Distance.h"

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

// The shapes overlap when Distance with radii gives less than the tolerance, that is when
// Sqrt(d2) - (rA + rB) < tol, with d2 the squared distance of the cores' witness points. Sqrt
// gives the raw integer nearest to sqrt(d2.raw * 2^32) (never a tie), so with L = rA + rB + tol
// (raw) this holds exactly when d2.raw * 2^32 <= L * L - L: the same answer without the root.
bool TestOverlap(const Shape& shapeA, const Transform& xfA, const Shape& shapeB, const Transform& xfB) {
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
  __extension__ using I128 = __int128;
  I128 lhs = static_cast<I128>(d2) << 32;
  I128 rhs = static_cast<I128>(limit) * limit - limit;
  return lhs <= rhs;
}

}  // namespace sim
