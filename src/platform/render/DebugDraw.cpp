#include "platform/render/DebugDraw.h"

#include <utility>

namespace engine {

void DebugDraw::WireCube(const Vector3& center, const Quaternion& rotation, const Vector3& size, Color color) {
    if (!enabled) return;
    WireShape s;
    s.kind = WireShape::Kind::Cube;
    s.color = color;
    s.center = center;
    s.rotation = rotation;
    s.size = size;
    shapes_.push_back(s);
}

void DebugDraw::WireSphere(const Vector3& center, float radius, Color color) {
    if (!enabled) return;
    WireShape s;
    s.kind = WireShape::Kind::Sphere;
    s.color = color;
    s.center = center;
    s.radius = radius;
    shapes_.push_back(s);
}

std::vector<WireShape> DebugDraw::Take() { return std::exchange(shapes_, {}); }

}  // namespace engine
