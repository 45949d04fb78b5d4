/*
 * Builds box corners for polygon shapes; with positive half extents they run counter-clockwise,
 * and turning them keeps that order, so edge normals still point outward.
 */
#include "sim/physics/PolygonTools.h"

namespace sim {

using namespace pm;

std::array<TDVector2, 4> PolygonTools::CreateRectangle(FP hx, FP hy) {
  return {V(-hx, -hy), V(hx, -hy), V(hx, hy), V(-hx, hy)};
}

std::array<TDVector2, 4> PolygonTools::CreateRectangle(FP hx, FP hy, const TDVector2& /*center*/, FP angle) {
  std::array<TDVector2, 4> vertices = CreateRectangle(hx, hy);
  Rot q = Rot::FromAngle(angle);
  for (TDVector2& v : vertices) v = Mul(q, v);
  return vertices;
}

}  // namespace sim
