#include "platform/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutGroup.h"

namespace engine {

RectTransform* ScrollRect::View() const { return viewport ? viewport.Get() : GetComponent<RectTransform>(); }

Vector2 ScrollRect::ScrollRange() const {
    const RectTransform* v = View();
    if (!content || !v) return {};
    const Rect vr = v->LocalRect();
    const Rect cr = content->LocalRect();
    float width = cr.width;
    float height = cr.height;
    // A column, row or grid group lays its children out past its own rectangle when they take
    // more than it: the content reaches as far as they do.
    if (const auto* column = content->GetComponent<VerticalLayoutGroup>(); column && column->IsActiveAndEnabled()) {
        height = std::max(height, column->PreferredLength(*content));
    }
    if (const auto* row = content->GetComponent<HorizontalLayoutGroup>(); row && row->IsActiveAndEnabled()) {
        width = std::max(width, row->PreferredLength(*content));
    }
    if (const auto* grid = content->GetComponent<GridLayoutGroup>(); grid && grid->IsActiveAndEnabled()) {
        const Vector2 cells = grid->PreferredSize(*content);
        width = std::max(width, cells.x);
        height = std::max(height, cells.y);
    }
    return {std::max(0.0f, width - vr.width), std::max(0.0f, height - vr.height)};
}

Vector2 ScrollRect::NormalizedPosition() const {
    if (!content) return {0.0f, 1.0f};
    const Vector2 r = ScrollRange();
    const float x = r.x > 0 ? -content->anchoredPosition.x / r.x : 0.0f;
    const float y = r.y > 0 ? 1.0f - content->anchoredPosition.y / r.y : 1.0f;
    return {x, y};
}

void ScrollRect::SetNormalizedPosition(Vector2 n) {
    if (!content) return;
    const Vector2 r = ScrollRange();
    if (horizontal) content->anchoredPosition.x = -std::clamp(n.x, 0.0f, 1.0f) * r.x;
    if (vertical) content->anchoredPosition.y = (1.0f - std::clamp(n.y, 0.0f, 1.0f)) * r.y;
    onValueChanged.Emit(NormalizedPosition());
}

void ScrollRect::Clamp() {
    const Vector2 r = ScrollRange();
    content->anchoredPosition.x = std::clamp(content->anchoredPosition.x, -r.x, 0.0f);
    content->anchoredPosition.y = std::clamp(content->anchoredPosition.y, 0.0f, r.y);
}

void ScrollRect::ScrollBy(Vector2 delta) {
    if (!content) return;
    const Vector2 before = content->anchoredPosition;
    if (horizontal) content->anchoredPosition.x -= delta.x;
    if (vertical) content->anchoredPosition.y += delta.y;
    Clamp();
    if (!(content->anchoredPosition == before)) onValueChanged.Emit(NormalizedPosition());
}

void ScrollRect::OnDrag(const PointerEvent& e) {
    const Canvas* c = Canvas::Of(GetGameObject());
    const float s = c ? c->scaleFactor : 1.0f;
    // Dragging up (positive screen y) pulls the content up: scrolls down.
    ScrollBy({-e.delta.x / s, e.delta.y / s});
}

void ScrollRect::OnScroll(Vector2, Vector2 scrollDelta) {
    // A view that moves along one axis only takes the larger turn of the wheel along it: a plain
    // wheel moves a row (turning down goes on to the right), a sideways turn moves a column.
    if (horizontal && !vertical && std::abs(scrollDelta.y) > std::abs(scrollDelta.x)) scrollDelta = {-scrollDelta.y, 0.0f};
    if (vertical && !horizontal && std::abs(scrollDelta.x) > std::abs(scrollDelta.y)) scrollDelta = {0.0f, -scrollDelta.x};
    // Wheel up (positive y) scrolls towards the top.
    ScrollBy({scrollDelta.x * scrollSensitivity, -scrollDelta.y * scrollSensitivity});
}

}  // namespace engine
