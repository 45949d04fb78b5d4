#pragma once
// Rectangles of UI objects. A RectTransform sits beside the object's Transform and places the
// object inside its parent's rectangle:
//   anchor box   = parent.min + anchorMin * parent.size .. parent.min + anchorMax * parent.size
//   size         = (anchorMax - anchorMin) * parent.size + sizeDelta
//   pivot point  = anchor box min + (anchor box size) * pivot + anchoredPosition
//   rect         = pivot point - pivot * size, of that size (then scaled about the pivot by the
//                  Transform's local scale x and y)
// offsetMin / offsetMax are the corners relative to the anchor box, as engines give them.
// Rectangles are in canvas units with y up and (0,0) at the canvas's bottom left. They are
// computed by the layout pass (Canvas::RebuildLayout, run by every canvas in LateUpdate and by
// Canvas::ForceUpdateCanvases), which also lets layout groups place their children first.

#include "platform/engine/Component.h"
#include "platform/engine/Math.h"

namespace engine {

struct Rect {
    float x = 0.0f;  // min corner
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    float xMax() const { return x + width; }
    float yMax() const { return y + height; }
    Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    bool Contains(Vector2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    // The overlap (zero size when none).
    static Rect Intersect(const Rect& a, const Rect& b);
    friend bool operator==(const Rect&, const Rect&) = default;
};

class RectTransform final : public Component {
public:
    static void DescribeFields(FieldList<RectTransform>& f) {
        f.Add("anchorMin", &RectTransform::anchorMin).Add("anchorMax", &RectTransform::anchorMax)
            .Add("pivot", &RectTransform::pivot).Add("anchoredPosition", &RectTransform::anchoredPosition)
            .Add("sizeDelta", &RectTransform::sizeDelta);
    }
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 anchoredPosition{};
    Vector2 sizeDelta{100.0f, 100.0f};

    Vector2 OffsetMin() const;
    Vector2 OffsetMax() const;
    void SetOffsetMin(Vector2 v);
    void SetOffsetMax(Vector2 v);
    // Sets anchors and pivot to one point, keeping nothing else.
    void SetAnchorsAndPivot(Vector2 anchor, Vector2 pivotPoint);
    // Stretch to the whole parent with zero offsets.
    void Stretch();

    // From the last layout pass: the rectangle relative to the pivot (x = -pivot.x * width),
    // and in canvas units.
    Rect LocalRect() const;
    const Rect& CanvasRect() const { return canvasRect_; }
    // Size in canvas units from the last layout pass.
    Vector2 Size() const { return {canvasRect_.width, canvasRect_.height}; }
    // The pivot point in canvas units (the UI's world position); SetPosition moves the
    // rectangle (its anchored position, and the last layout's rectangle at once) to put it there.
    Vector2 Position() const {
        return {canvasRect_.x + pivot.x * canvasRect_.width, canvasRect_.y + pivot.y * canvasRect_.height};
    }
    void SetPosition(Vector2 p);

    // The RectTransform of the parent object, if any.
    RectTransform* ParentRect() const;
    // Places this rectangle in parentRect (canvas units) and then its children, depth first.
    void Layout(const Rect& parentRect);
    // The rectangle (canvas units, scaled) a layout in parentRect would give it at that anchored
    // position, without moving it: for placing a widget before it is placed.
    Rect RectIn(const Rect& parentRect, Vector2 anchored) const;

private:
    Rect RectIn(const Rect& parentRect, Vector2 anchored, Vector2& unscaledSize) const;
    Rect canvasRect_{};
    Vector2 unscaledSize_{};
};

// A rectangle takes its own scale but not its parents': under a frame scaled to nothing (a closed
// tip or filter box) children keep their size. Drawing, presses and the screen checks therefore
// skip every object at or under a zero scale on x or y.
bool ScaledToNothing(const GameObject& object);
// The same for the object alone, for walks from the root that stop at it.
bool ScaledAwayHere(const GameObject& object);

}  // namespace engine
