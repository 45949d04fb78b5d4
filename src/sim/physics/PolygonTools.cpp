#include "sim/physics/PolygonTools.h"

namespace sim {

using namespace pm;

std::vector<TDVector2> PolygonTools::CreateRectangle(FP hx, FP hy) {
  return {V(-hx, -hy), V(hx, -hy), V(hx, hy), V(-hx, hy)};
}

std::vector<TDVector2> PolygonTools::CreateRectangle(FP hx, FP hy, const TDVector2& /*center*/, FP angle) {
  std::vector<TDVector2> vertices = CreateRectangle(hx, hy);
  Rot q = Rot::FromAngle(angle);
  for (TDVector2& v : vertices) v = Mul(q, v);
  return vertices;
}

}  // namespace sim
