#pragma once
// Contact manifolds between shapes, in the Box2D manner: a manifold keeps its points in the local
// frame of the reference shape so that impulses can be matched from one step to the next by the
// features (vertex or face) that made each point.

#include <cstdint>

#include "sim/physics/CircleShape.h"
#include "sim/physics/PolygonShape.h"

namespace sim {

struct ContactFeature {
  enum Type : std::uint8_t { Vertex = 0, Face = 1 };
  std::uint8_t indexA = 0;
  std::uint8_t indexB = 0;
  std::uint8_t typeA = 0;
  std::uint8_t typeB = 0;
  std::uint32_t Key() const {
    return static_cast<std::uint32_t>(indexA) | (static_cast<std::uint32_t>(indexB) << 8) |
           (static_cast<std::uint32_t>(typeA) << 16) | (static_cast<std::uint32_t>(typeB) << 24);
  }
};

struct ManifoldPoint {
  TDVector2 localPoint;
  FP normalImpulse;
  FP tangentImpulse;
  ContactFeature id;
};

struct Manifold {
  enum Type { Circles, FaceA, FaceB };
  ManifoldPoint points[2];
  TDVector2 localNormal;
  TDVector2 localPoint;
  Type type = Circles;
  int pointCount = 0;
};

// A manifold in world coordinates. With no points the normal and points stay zero.
struct WorldManifold {
  TDVector2 normal = pm::VZero();
  TDVector2 points[2] = {pm::VZero(), pm::VZero()};
  FP separations[2] = {pm::Zero(), pm::Zero()};
  void Initialize(const Manifold& manifold, const pm::Transform& xfA, FP radiusA, const pm::Transform& xfB,
                  FP radiusB);
};

void CollideCircles(Manifold& manifold, const CircleShape& circleA, const pm::Transform& xfA,
                    const CircleShape& circleB, const pm::Transform& xfB);
void CollidePolygonAndCircle(Manifold& manifold, const PolygonShape& polygonA, const pm::Transform& xfA,
                             const CircleShape& circleB, const pm::Transform& xfB);
void CollidePolygons(Manifold& manifold, const PolygonShape& polygonA, const pm::Transform& xfA,
                     const PolygonShape& polygonB, const pm::Transform& xfB);

}  // namespace sim
