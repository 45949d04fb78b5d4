#include "platform/render/Camera.h"

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {
namespace {
int screenWidth = 1280;
int screenHeight = 720;
}  // namespace

void Camera::SetScreenSize(int width, int height) {
    if (width > 0) screenWidth = width;
    if (height > 0) screenHeight = height;
}
int Camera::ScreenWidth() { return screenWidth; }
int Camera::ScreenHeight() { return screenHeight; }

int Camera::PixelWidth() const { return targetTexture ? targetTexture->width : screenWidth; }
int Camera::PixelHeight() const { return targetTexture ? targetTexture->height : screenHeight; }
float Camera::Aspect() const { return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight()); }

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
    const Vector3 local = GetTransform().InverseTransformPoint(world);
    const float unitsPerPixel = 2.0f * orthographicSize / static_cast<float>(PixelHeight());
    return {static_cast<float>(PixelWidth()) * 0.5f + local.x / unitsPerPixel,
            static_cast<float>(PixelHeight()) * 0.5f + local.y / unitsPerPixel, local.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
    const float unitsPerPixel = 2.0f * orthographicSize / static_cast<float>(PixelHeight());
    const Vector3 local{(screen.x - static_cast<float>(PixelWidth()) * 0.5f) * unitsPerPixel,
                        (screen.y - static_cast<float>(PixelHeight()) * 0.5f) * unitsPerPixel, screen.z};
    return GetTransform().TransformPoint(local);
}

Camera* Camera::Main() {
    World* w = World::TryCurrent();
    if (!w) return nullptr;
    for (Camera* c : w->FindComponents<Camera>()) {
        if (c->IsActiveAndEnabled() && c->GetGameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace engine
