/*
 * Computes the contact points of circle and polygon pairs and turns them into world coordinates.
 * Each Collide function starts by setting pointCount to zero and returns early when the shapes are
 * apart, so a count of zero is the result for no contact. The polygon pair picks a reference face
 * by largest separation, finds the edge of the other polygon facing it, and clips that edge to the
 * sides of the face. WorldManifold::Initialize later combines the stored local data with the
 * current transforms, so it must read the manifold type to know whose frame each point is in.
 */
#include "sim/physics/Collision.h"

#include "sim/physics/Settings.h"

namespace sim {

using namespace pm;

void WorldManifold::Initialize(const Manifold& manifold, const Transform& xfA, FP radiusA, const Transform& xfB,
                               FP radiusB) {
  if (manifold.pointCount == 0) return;
  switch (manifold.type) {
    case Manifold::Circles: {
      // Centres closer than epsilon give no usable direction, so the x axis stands in as the
      // normal.
      normal = V(One(), Zero());
      TDVector2 pointA = Mul(xfA, manifold.localPoint);
      TDVector2 pointB = Mul(xfB, manifold.points[0].localPoint);
      if (DistanceSquared(pointA, pointB) > Settings::EpsilonSqr()) {
        normal = Sub(pointB, pointA);
        Normalize(normal);
      }
      TDVector2 cA = Add(pointA, Scale(radiusA, normal));
      TDVector2 cB = Sub(pointB, Scale(radiusB, normal));
      points[0] = Scale(Half(), Add(cA, cB));
      separations[0] = Dot(Sub(cB, cA), normal);
      break;
    }
    case Manifold::FaceA: {
      normal = Mul(xfA.q, manifold.localNormal);
      TDVector2 planePoint = Mul(xfA, manifold.localPoint);
      for (int i = 0; i < manifold.pointCount; ++i) {
        TDVector2 clipPoint = Mul(xfB, manifold.points[i].localPoint);
        // Moves the clip point onto A's rounded surface, while cB is the same point on B's. With a
        // clip point 0.5 above the plane and both radii 0.1, cA lies at 0.1 and cB at 0.4, so the
        // contact point is at 0.25 and the separation is 0.3.
        TDVector2 cA = Add(clipPoint, Scale(radiusA - Dot(Sub(clipPoint, planePoint), normal), normal));
        TDVector2 cB = Sub(clipPoint, Scale(radiusB, normal));
        points[i] = Scale(Half(), Add(cA, cB));
        separations[i] = Dot(Sub(cB, cA), normal);
      }
      break;
    }
    case Manifold::FaceB: {
      normal = Mul(xfB.q, manifold.localNormal);
      TDVector2 planePoint = Mul(xfB, manifold.localPoint);
      for (int i = 0; i < manifold.pointCount; ++i) {
        TDVector2 clipPoint = Mul(xfA, manifold.points[i].localPoint);
        TDVector2 cB = Add(clipPoint, Scale(radiusB - Dot(Sub(clipPoint, planePoint), normal), normal));
        TDVector2 cA = Sub(clipPoint, Scale(radiusA, normal));
        points[i] = Scale(Half(), Add(cA, cB));
        separations[i] = Dot(Sub(cA, cB), normal);
      }
      // The loop needs B's outward normal; it is turned round only afterwards, so that the result
      // points from A to B as in the other cases.
      normal = Neg(normal);
      break;
    }
  }
}

void CollideCircles(Manifold& manifold, const CircleShape& circleA, const Transform& xfA, const CircleShape& circleB,
                    const Transform& xfB) {
  manifold.pointCount = 0;
  TDVector2 pA = Mul(xfA, circleA.Position());
  TDVector2 pB = Mul(xfB, circleB.Position());
  TDVector2 d = Sub(pB, pA);
  FP radius = circleA.Radius() + circleB.Radius();
  // Squares are compared to avoid a root. Circles that just touch still count: radii 1 and 2 at
  // distance 3 compare 9 with 9 and go on.
  if (Dot(d, d) > radius * radius) return;
  manifold.type = Manifold::Circles;
  manifold.localPoint = circleA.Position();
  manifold.localNormal = VZero();
  manifold.pointCount = 1;
  manifold.points[0].localPoint = circleB.Position();
  manifold.points[0].id = ContactFeature{};
}

void CollidePolygonAndCircle(Manifold& manifold, const PolygonShape& polygonA, const Transform& xfA,
                             const CircleShape& circleB, const Transform& xfB) {
  manifold.pointCount = 0;
  TDVector2 c = Mul(xfB, circleB.Position());
  // In the polygon's own frame its vertices and normals can be used without transforming each of
  // them.
  TDVector2 cLocal = MulT(xfA, c);

  int normalIndex = 0;
  FP separation = -MaxValue();
  FP radius = polygonA.Radius() + circleB.Radius();
  int count = polygonA.Count();
  const auto& vertices = polygonA.Vertices();
  const auto& normals = polygonA.Normals();
  for (int i = 0; i < count; ++i) {
    FP s = Dot(normals[static_cast<std::size_t>(i)], Sub(cLocal, vertices[static_cast<std::size_t>(i)]));
    // One face with the centre further out than the radii is enough to prove the shapes apart.
    if (s > radius) return;
    if (s > separation) {
      separation = s;
      normalIndex = i;
    }
  }
  int vertIndex1 = normalIndex;
  int vertIndex2 = vertIndex1 + 1 < count ? vertIndex1 + 1 : 0;
  TDVector2 v1 = vertices[static_cast<std::size_t>(vertIndex1)];
  TDVector2 v2 = vertices[static_cast<std::size_t>(vertIndex2)];

  manifold.points[0].id = ContactFeature{};
  manifold.points[0].localPoint = circleB.Position();
  manifold.type = Manifold::FaceA;
  // The centre is inside the polygon or practically on the face, where a direction from a vertex
  // to the centre could vanish, so the face normal is used.
  if (separation < Settings::Epsilon()) {
    manifold.pointCount = 1;
    manifold.localNormal = normals[static_cast<std::size_t>(normalIndex)];
    manifold.localPoint = Scale(Half(), Add(v1, v2));
    return;
  }
  // u1 and u2 tell whether the centre projects before v1, past v2 or between them. For v1 = (0,0)
  // and v2 = (4,0), a centre at (-1,1) has u1 = -4 and is tested against v1, while (2,1) has u1 =
  // u2 = 8 and belongs to the face.
  FP u1 = Dot(Sub(cLocal, v1), Sub(v2, v1));
  FP u2 = Dot(Sub(cLocal, v2), Sub(v1, v2));
  if (u1 <= Zero()) {
    if (DistanceSquared(cLocal, v1) > radius * radius) return;
    manifold.pointCount = 1;
    manifold.localNormal = Sub(cLocal, v1);
    Normalize(manifold.localNormal);
    manifold.localPoint = v1;
  } else if (u2 <= Zero()) {
    if (DistanceSquared(cLocal, v2) > radius * radius) return;
    manifold.pointCount = 1;
    manifold.localNormal = Sub(cLocal, v2);
    Normalize(manifold.localNormal);
    manifold.localPoint = v2;
  } else {
    TDVector2 faceCenter = Scale(Half(), Add(v1, v2));
    FP s = Dot(Sub(cLocal, faceCenter), normals[static_cast<std::size_t>(vertIndex1)]);
    if (s > radius) return;
    manifold.pointCount = 1;
    manifold.localNormal = normals[static_cast<std::size_t>(vertIndex1)];
    manifold.localPoint = faceCenter;
  }
}

namespace {

// A clipped point in world coordinates together with the features that made it, so that the id
// survives both clips.
struct ClipVertex {
  TDVector2 v;
  ContactFeature id;
};

// The largest separation of poly2 from the edge normals of poly1, and the edge that gives it.
FP FindMaxSeparation(int& edgeIndex, const PolygonShape& poly1, const Transform& xf1, const PolygonShape& poly2,
                     const Transform& xf2) {
  int count1 = poly1.Count();
  int count2 = poly2.Count();
  const auto& n1s = poly1.Normals();
  const auto& v1s = poly1.Vertices();
  const auto& v2s = poly2.Vertices();
  // Takes poly1 straight into poly2's frame, so the inner loop can use poly2's vertices as they
  // are.
  Transform xf = MulT(xf2, xf1);
  int bestIndex = 0;
  FP maxSeparation = -MaxValue();
  for (int i = 0; i < count1; ++i) {
    TDVector2 n = Mul(xf.q, n1s[static_cast<std::size_t>(i)]);
    TDVector2 v1 = Mul(xf, v1s[static_cast<std::size_t>(i)]);
    FP si = MaxValue();
    for (int j = 0; j < count2; ++j) {
      FP sij = Dot(n, Sub(v2s[static_cast<std::size_t>(j)], v1));
      // The deepest vertex of poly2 decides the separation for this edge; the outer loop then
      // keeps the edge where that value is largest. A positive value means the edge separates the
      // polygons.
      if (sij < si) si = sij;
    }
    if (si > maxSeparation) {
      maxSeparation = si;
      bestIndex = i;
    }
  }
  edgeIndex = bestIndex;
  return maxSeparation;
}

void FindIncidentEdge(ClipVertex c[2], const PolygonShape& poly1, const Transform& xf1, int edge1,
                      const PolygonShape& poly2, const Transform& xf2) {
  const auto& normals1 = poly1.Normals();
  int count2 = poly2.Count();
  const auto& vertices2 = poly2.Vertices();
  const auto& normals2 = poly2.Normals();
  // The reference normal goes through world space into poly2's frame, where it can be compared
  // with the stored normals.
  TDVector2 normal1 = MulT(xf2.q, Mul(xf1.q, normals1[static_cast<std::size_t>(edge1)]));
  int index = 0;
  FP minDot = MaxValue();
  for (int i = 0; i < count2; ++i) {
    FP dot = Dot(normal1, normals2[static_cast<std::size_t>(i)]);
    // The smallest dot product marks the face most opposed to the reference normal; on a tie the
    // lower index stays.
    if (dot < minDot) {
      minDot = dot;
      index = i;
    }
  }
  int i1 = index;
  int i2 = i1 + 1 < count2 ? i1 + 1 : 0;
  c[0].v = Mul(xf2, vertices2[static_cast<std::size_t>(i1)]);
  // At this stage indexA is the reference edge and indexB the vertex of the other polygon,
  // whichever of them is shape A. Indices are stored in eight bits, so they must not exceed 255.
  c[0].id = ContactFeature{static_cast<std::uint8_t>(edge1), static_cast<std::uint8_t>(i1), ContactFeature::Face,
                           ContactFeature::Vertex};
  c[1].v = Mul(xf2, vertices2[static_cast<std::size_t>(i2)]);
  c[1].id = ContactFeature{static_cast<std::uint8_t>(edge1), static_cast<std::uint8_t>(i2), ContactFeature::Face,
                           ContactFeature::Vertex};
}

// Keeps the part of the segment where Dot(normal, v) <= offset and returns the number of points
// written. A kept end goes before the cut point, so the order of the ends can change.
int ClipSegmentToLine(ClipVertex vOut[2], const ClipVertex vIn[2], const TDVector2& normal, FP offset,
                      int vertexIndexA) {
  int numOut = 0;
  FP distance0 = Dot(normal, vIn[0].v) - offset;
  FP distance1 = Dot(normal, vIn[1].v) - offset;
  if (distance0 <= Zero()) vOut[numOut++] = vIn[0];
  if (distance1 <= Zero()) vOut[numOut++] = vIn[1];
  bool opposite = (distance0 < Zero() && distance1 > Zero()) || (distance0 > Zero() && distance1 < Zero());
  if (opposite && numOut < 2) {
    // Fraction of the way from the first end to the line: distances -1 and 3 give -1 / -4 = 0.25.
    // The signs differ, so the divisor is not zero.
    FP interp = distance0 / (distance0 - distance1);
    vOut[numOut].v = Add(vIn[0].v, Scale(interp, Sub(vIn[1].v, vIn[0].v)));
    vOut[numOut].id = ContactFeature{static_cast<std::uint8_t>(vertexIndexA), vIn[0].id.indexB,
                                     ContactFeature::Vertex, ContactFeature::Face};
    ++numOut;
  }
  return numOut;
}

}  // namespace

void CollidePolygons(Manifold& manifold, const PolygonShape& polyA, const Transform& xfA, const PolygonShape& polyB,
                     const Transform& xfB) {
  manifold.pointCount = 0;
  FP totalRadius = polyA.Radius() + polyB.Radius();

  int edgeA = 0;
  FP separationA = FindMaxSeparation(edgeA, polyA, xfA, polyB, xfB);
  if (separationA > totalRadius) return;
  int edgeB = 0;
  // Both polygons' normals have to be tried, as the separating direction may belong to either one.
  FP separationB = FindMaxSeparation(edgeB, polyB, xfB, polyA, xfA);
  if (separationB > totalRadius) return;

  const PolygonShape* poly1;
  const PolygonShape* poly2;
  Transform xf1, xf2;
  int edge1;
  bool flip;
  // Prefer A as the reference face unless B's separation is clearly larger, so the choice does
  // not flicker between steps.
  FP tol = Settings::LinearSlop() / Int(10);
  if (separationB > separationA + tol) {
    poly1 = &polyB;
    poly2 = &polyA;
    xf1 = xfB;
    xf2 = xfA;
    edge1 = edgeB;
    manifold.type = Manifold::FaceB;
    flip = true;
  } else {
    poly1 = &polyA;
    poly2 = &polyB;
    xf1 = xfA;
    xf2 = xfB;
    edge1 = edgeA;
    manifold.type = Manifold::FaceA;
    flip = false;
  }

  ClipVertex incidentEdge[2];
  FindIncidentEdge(incidentEdge, *poly1, xf1, edge1, *poly2, xf2);

  int count1 = poly1->Count();
  const auto& vertices1 = poly1->Vertices();
  int iv1 = edge1;
  int iv2 = edge1 + 1 < count1 ? edge1 + 1 : 0;
  TDVector2 v11 = vertices1[static_cast<std::size_t>(iv1)];
  TDVector2 v12 = vertices1[static_cast<std::size_t>(iv2)];

  TDVector2 localTangent = Sub(v12, v11);
  Normalize(localTangent);
  TDVector2 localNormal = Cross(localTangent, One());
  TDVector2 planePoint = Scale(Half(), Add(v11, v12));
  TDVector2 tangent = Mul(xf1.q, localTangent);
  TDVector2 normal = Cross(tangent, One());
  v11 = Mul(xf1, v11);
  v12 = Mul(xf1, v12);

  FP frontOffset = Dot(normal, v11);
  // The side planes are pushed outwards by the radii, so that contacts on the rounded ends are not
  // cut off.
  FP sideOffset1 = -Dot(tangent, v11) + totalRadius;
  FP sideOffset2 = Dot(tangent, v12) + totalRadius;

  ClipVertex clipPoints1[2];
  ClipVertex clipPoints2[2];
  // Fewer than two points means the edge misses the face; pointCount is still zero, so the
  // manifold reads as no contact.
  if (ClipSegmentToLine(clipPoints1, incidentEdge, Neg(tangent), sideOffset1, iv1) < 2) return;
  if (ClipSegmentToLine(clipPoints2, clipPoints1, tangent, sideOffset2, iv2) < 2) return;

  manifold.localNormal = localNormal;
  manifold.localPoint = planePoint;
  int pointCount = 0;
  for (int i = 0; i < 2; ++i) {
    FP separation = Dot(normal, clipPoints2[i].v) - frontOffset;
    // Clipping only bounds the points sideways. A point further in front of the face than the
    // radii is dropped here, which can leave one point or none.
    if (separation <= totalRadius) {
      ManifoldPoint& cp = manifold.points[pointCount];
      // Points are stored in the frame of the polygon that is not the reference, matching how
      // Initialize reads them back.
      cp.localPoint = MulT(xf2, clipPoints2[i].v);
      cp.id = clipPoints2[i].id;
      // With B as the reference the features were recorded in swapped roles. Swapping them back
      // keeps A's feature in indexA, so keys compare like with like between steps.
      if (flip) {
        ContactFeature cf = cp.id;
        cp.id.indexA = cf.indexB;
        cp.id.indexB = cf.indexA;
        cp.id.typeA = cf.typeB;
        cp.id.typeB = cf.typeA;
      }
      ++pointCount;
    }
  }
  manifold.pointCount = pointCount;
}

}  // namespace sim
