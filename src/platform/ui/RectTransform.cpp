/*
 * Works out UI rectangles from the top down. Layout turns the parent's rectangle into this one's
 * through RectIn, lets the object's layout groups place the children, then goes into each child
 * with the result. Anchors, pivot, anchoredPosition and sizeDelta are the inputs; canvasRect_ and
 * unscaledSize_ are kept results, so readers such as LocalRect and Position see a changed input's
 * effect only after the next pass. SetPosition alone updates both sides at once.
 */
#include "platform/ui/RectTransform.h"

#include <algorithm>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {

Rect Rect::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.xMax(), b.xMax());
    const float y1 = std::min(a.yMax(), b.yMax());
    // Rectangles that only touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10 and
    // zero size.
    if (x1 <= x0 || y1 <= y0) return {x0, y0, 0.0f, 0.0f};
    return {x0, y0, x1 - x0, y1 - y0};
}

Vector2 RectTransform::OffsetMin() const {
    return {anchoredPosition.x - sizeDelta.x * pivot.x, anchoredPosition.y - sizeDelta.y * pivot.y};
}

Vector2 RectTransform::OffsetMax() const {
    return {anchoredPosition.x + sizeDelta.x * (1.0f - pivot.x), anchoredPosition.y + sizeDelta.y * (1.0f - pivot.y)};
}

void RectTransform::SetOffsetMin(Vector2 v) {
    // Read before sizeDelta changes, since it depends on it. With pivot 0.5, position 10 and size
    // 100 the corners are -40 and 60; moving the lower one to -20 gives size 80 and position 20.
    const Vector2 max = OffsetMax();
    sizeDelta = {max.x - v.x, max.y - v.y};
    anchoredPosition = {v.x + sizeDelta.x * pivot.x, v.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetOffsetMax(Vector2 v) {
    const Vector2 min = OffsetMin();
    sizeDelta = {v.x - min.x, v.y - min.y};
    anchoredPosition = {min.x + sizeDelta.x * pivot.x, min.y + sizeDelta.y * pivot.y};
}

void RectTransform::SetAnchorsAndPivot(Vector2 anchor, Vector2 pivotPoint) {
    anchorMin = anchor;
    anchorMax = anchor;
    pivot = pivotPoint;
}

void RectTransform::Stretch() {
    anchorMin = {0.0f, 0.0f};
    anchorMax = {1.0f, 1.0f};
    anchoredPosition = {};
    sizeDelta = {};
}

Rect RectTransform::LocalRect() const {
    // Uses the size before the object's own scale, unlike Size.
    return {-pivot.x * unscaledSize_.x, -pivot.y * unscaledSize_.y, unscaledSize_.x, unscaledSize_.y};
}

bool ScaledAwayHere(const GameObject& object) {
    const Vector3 s = object.GetTransform().LocalScale();
    return s.x == 0.0f || s.y == 0.0f;
}

bool ScaledToNothing(const GameObject& object) {
    for (const GameObject* g = &object; g != nullptr; g = g->Parent()) {
        if (ScaledAwayHere(*g)) return true;
    }
    return false;
}

RectTransform* RectTransform::ParentRect() const {
    GameObject* p = GetGameObject().Parent();
    return p ? p->GetComponent<RectTransform>() : nullptr;
}

void RectTransform::SetPosition(Vector2 p) {
    const Vector2 now = Position();
    const float dx = p.x - now.x;
    const float dy = p.y - now.y;
    anchoredPosition = {anchoredPosition.x + dx, anchoredPosition.y + dy};
    // The kept rectangle moves too, so Position answers p straight away; the children's rectangles
    // follow at the next layout.
    canvasRect_.x += dx;
    canvasRect_.y += dy;
}

Rect RectTransform::RectIn(const Rect& parent, Vector2 anchored) const {
    Vector2 size;
    return RectIn(parent, anchored, size);
}

Rect RectTransform::RectIn(const Rect& parent, Vector2 anchored, Vector2& unscaledSize) const {
    const float ax0 = parent.x + anchorMin.x * parent.width;
    const float ay0 = parent.y + anchorMin.y * parent.height;
    const float ax1 = parent.x + anchorMax.x * parent.width;
    const float ay1 = parent.y + anchorMax.y * parent.height;
    // Parent 0 to 200, anchors 0 and 1, sizeDelta -20 and pivot 0.5 give size 180 around 100, so
    // 10 to 190. A scale of 0.5 shrinks it about the pivot to 55 to 145.
    unscaledSize = {ax1 - ax0 + sizeDelta.x, ay1 - ay0 + sizeDelta.y};
    const Vector2 pivotPoint{ax0 + (ax1 - ax0) * pivot.x + anchored.x, ay0 + (ay1 - ay0) * pivot.y + anchored.y};
    const Vector3 scale = GetTransform().LocalScale();
    const float w = unscaledSize.x * scale.x;
    const float h = unscaledSize.y * scale.y;
    return {pivotPoint.x - pivot.x * w, pivotPoint.y - pivot.y * h, w, h};
}

void RectTransform::Layout(const Rect& parent) {
    // Stored first: the groups and children below work from this pass's rectangle.
    canvasRect_ = RectIn(parent, anchoredPosition, unscaledSize_);

    GameObject& self = GetGameObject();
    // Every canvas lays out each frame: the groups go into one kept list (placing children lays
    // none of them out, so the list is free again before the children are).
    thread_local std::vector<LayoutGroup*> groups;
    groups.clear();
    self.AppendComponents(groups);
    for (LayoutGroup* g : groups) {
        // Groups of an inactive object run as well, so its children are placed before it is shown.
        // On an active object a disabled group is skipped.
        if (g->IsActiveAndEnabled() || !self.ActiveInHierarchy()) g->PlaceChildren(*this);
    }
    for (std::size_t i = 0; i < self.ChildCount(); ++i) {
        GameObject& child = self.Child(i);
        // A child without a RectTransform ends the walk; nothing beneath it is laid out.
        if (auto* rt = child.GetComponent<RectTransform>()) rt->Layout(canvasRect_);
    }
}

}  // namespace engine
