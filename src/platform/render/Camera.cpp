/*
 * Converts between world and pixel positions for orthographic cameras and keeps the list of
 * enabled ones that the main camera lookup reads. Enabling adds a camera to the list; disabling or
 * destroying removes it. The screen size is shared state and stands in when a camera has no target
 * texture.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <vector>

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {
namespace {
int screenWidth = 1280;
int screenHeight = 720;
// The cameras between their OnEnable and OnDisable (one World at a time: all of them its own).
std::vector<Camera*> enabledCameras;

void Forget(Camera* camera) { std::erase(enabledCameras, camera); }
}  // namespace

// Unlisting here too keeps a dangling pointer out of the list; erasing an absent camera does
// nothing.
Camera::~Camera() { Forget(this); }
void Camera::OnEnable() {
    if (std::find(enabledCameras.begin(), enabledCameras.end(), this) == enabledCameras.end()) enabledCameras.push_back(this);
}
void Camera::OnDisable() { Forget(this); }

void Camera::SetScreenSize(int width, int height) {
    // A zero or negative side is ignored on its own, so the screen height stays usable as a
    // divisor.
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
    // Height alone sets the scale: size 5 on 720 pixels gives 10/720 units per pixel, so 1 unit
    // right of the centre lands 72 pixels right of it.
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
    Camera* found = nullptr;
    int tagged = 0;
    for (Camera* c : enabledCameras) {
        if (c->IsActiveAndEnabled() && c->GetGameObject().CompareTag("MainCamera")) {
            found = c;
            ++tagged;
        }
    }
    // The list is in enabling order, so it settles zero or one match but not which of several
    // comes first.
    if (tagged <= 1) return found;
    // Several: the first in the scenes' order, as a walk of the world meets them.
    for (Camera* c : w->FindComponents<Camera>()) {
        if (c->IsActiveAndEnabled() && c->GetGameObject().CompareTag("MainCamera")) return c;
    }
    return nullptr;
}

}  // namespace engine
