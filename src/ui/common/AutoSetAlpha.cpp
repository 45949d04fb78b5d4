/*
 * Turns a UI rectangle into a box in world space and sets the canvas group's alpha from an overlap
 * test of that box. Awake finds the canvas, the group and the camera and then takes the
 * measurements that Update reads from worldPosition and size. Update takes the centre again only
 * when isStatic is false, and it leaves the size as it is, so a rectangle that changes its size
 * needs RefreshSize or SetWorldSize.
 */
#include "ui/common/AutoSetAlpha.h"

#include "platform/engine/GameObject.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ui {

void AutoSetAlphaByPhysics2D::Awake() {
    if (!canvas) canvas = engine::Canvas::Of(GetGameObject());
    if (!canvasGroup) {
        canvasGroup = GetGameObject().GetComponent<engine::CanvasGroup>();
        if (!canvasGroup) canvasGroup = &GetGameObject().AddComponent<engine::CanvasGroup>();
    }
    mainCamera = engine::Camera::Main();
    if (isStatic) RefreshPosition();
    RefreshSize();
}

void AutoSetAlphaByPhysics2D::RefreshPosition() {
    engine::RectTransform* rect = referenceRectTransform.Get();
    engine::Canvas* c = canvas.Get();
    engine::Camera* camera = mainCamera.Get();
    if (rect == nullptr || c == nullptr || camera == nullptr) return;
    // The rectangle's centre; the HUD's canvases draw straight onto the screen.
    const engine::Rect& r = rect->CanvasRect();
    const engine::Vector2 screen = c->CanvasToScreen({r.x + r.width * 0.5f, r.y + r.height * 0.5f});
    const engine::Vector3 world = camera->ScreenToWorldPoint({screen.x, screen.y, 0.0f});
    worldPosition = {world.x, world.y};
}

void AutoSetAlphaByPhysics2D::RefreshSize() {
    if (!IsActiveAndEnabled()) return;
    engine::RectTransform* rect = referenceRectTransform.Get();
    engine::Canvas* c = canvas.Get();
    engine::Camera* camera = mainCamera.Get();
    if (rect == nullptr || c == nullptr || camera == nullptr) return;
    const float height = c->RootRect().height;
    if (height <= 0.0f) return;
    // An orthographic camera shows 2 * orthographicSize world units over its height, so k is world
    // units per canvas unit. With orthographicSize 5 and a root height of 1000, k is 0.01, and a
    // 200 by 100 rectangle becomes a 2 by 1 box.
    const float k = 2.0f * camera->orthographicSize / height;
    size = {rect->Size().x * k, rect->Size().y * k};
}

void AutoSetAlphaByPhysics2D::Update() {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (!isStatic) RefreshPosition();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (group == nullptr) return;
    const bool behind = overlapBox && overlapBox(worldPosition, size, colliderMask);
    group->alpha = behind ? alphaWhenCollider : 1.0f;
}

}  // namespace ui
