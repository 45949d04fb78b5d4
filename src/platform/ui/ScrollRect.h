#pragma once
// Scroll views: a content rectangle moved inside a viewport by drags and the scroll wheel,
// clamped so that it never leaves the viewport uncovered. Content is anchored at the
// viewport's top left; its anchoredPosition grows to the right (x < 0) and down (y > 0) as
// one scrolls. normalizedPosition is (0,1) at the top left and (1,0) at the bottom right.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class ScrollRect : public Behaviour, public IPointerHandler, public IScrollHandler {
public:
    static void DescribeFields(FieldList<ScrollRect>& f) {
        f.Add("content", &ScrollRect::content).Add("viewport", &ScrollRect::viewport).Add("horizontal", &ScrollRect::horizontal)
            .Add("vertical", &ScrollRect::vertical).Add("scrollSensitivity", &ScrollRect::scrollSensitivity);
    }
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // null: this object's rectangle
    bool horizontal = false;
    bool vertical = true;
    float scrollSensitivity = 20.0f;  // canvas units per wheel step
    Signal<Vector2> onValueChanged;

    // How far the content can move (content size - viewport size, at least 0). A content with a
    // row, column or grid group reaches as far as its laid-out children when they take more than
    // its own rectangle.
    Vector2 ScrollRange() const;
    Vector2 NormalizedPosition() const;
    void SetNormalizedPosition(Vector2 n);
    // Moves the content by a delta in canvas units (positive y scrolls down the content).
    void ScrollBy(Vector2 delta);

    bool OnPointerDown(const PointerEvent&) override { return IsActiveAndEnabled(); }
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    // A view scrolling along one axis only takes the wheel's larger turn along that axis.
    void OnScroll(Vector2 screenPosition, Vector2 scrollDelta) override;

private:
    void Clamp();
    RectTransform* View() const;
};

}  // namespace engine
