/*
 * Queues wire shapes while drawing is enabled and drops the requests otherwise, so callers need no
 * check of their own.
 */
#include "platform/render/DebugDraw.h"

#include <utility>

namespace engine {

void DebugDraw::WireCube(const Vector3& center, const Quaternion& rotation, const Vector3& size, Color color) {
    if (enabled) shapes_.push_back(WireShape{WireShape::Kind::Cube, color, center, rotation, size, 0.0f});
}

void DebugDraw::WireSphere(const Vector3& center, float radius, Color color) {
    if (enabled) shapes_.push_back(WireShape{WireShape::Kind::Sphere, color, center, Quaternion::Identity(), Vector3::Zero(), radius});
}

// The exchange leaves an empty list behind, so each shape is handed out once.
std::vector<WireShape> DebugDraw::Take() { return std::exchange(shapes_, {}); }

}  // namespace engine
