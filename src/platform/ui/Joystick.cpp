/*
 * Turns pointer positions into an input vector of length 0 to 1. Press and drag both go through
 * OnDrag, release resets to zero, and Set stores the value, moves the handle and signals only real
 * changes.
 */
#include "platform/ui/Joystick.h"

#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"

namespace engine {

bool Joystick::OnPointerDown(const PointerEvent& e) {
    if (!IsActiveAndEnabled()) return false;
    // Must come before OnDrag, which ignores events while the stick is not held.
    held_ = true;
    OnDrag(e);
    return true;
}

void Joystick::OnDrag(const PointerEvent& e) {
    const auto* rt = GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(GetGameObject());
    if (!rt || !canvas || !held_) return;
    const Vector2 p = canvas->ScreenToCanvas(e.position);
    const Rect r = rt->CanvasRect();
    const Vector2 c = r.Center();
    const Vector2 radius{r.width * 0.5f, r.height * 0.5f};
    Vector2 v{radius.x > 0 ? (p.x - c.x) / radius.x : 0.0f, radius.y > 0 ? (p.y - c.y) / radius.y : 0.0f};
    if (axisOptions == AxisOptions::Horizontal) v.y = 0.0f;
    if (axisOptions == AxisOptions::Vertical) v.x = 0.0f;
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    // Example: radius 50 and offset (60, 80) give (1.2, 1.6) with m = 2, so (0.6, 0.8). The dead
    // zone compares the length before this clamp.
    if (m > 1.0f) v = {v.x / m, v.y / m};
    if (m <= deadZone) v = {};
    Set(v);
}

void Joystick::OnPointerUp(const PointerEvent&) {
    held_ = false;
    Set({});
}

void Joystick::Set(Vector2 v) {
    const bool changed = !(v == input_);
    input_ = v;
    if (handle) {
        const auto* rt = GetComponent<RectTransform>();
        const Vector2 size = rt ? Vector2{rt->LocalRect().width, rt->LocalRect().height} : Vector2{};
        handle->anchoredPosition = {v.x * size.x * 0.5f * handleRange, v.y * size.y * 0.5f * handleRange};
    }
    if (changed) onValueChanged.Emit(v);
}

}  // namespace engine
