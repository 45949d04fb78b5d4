#pragma once
// The on-screen joystick: a round background (this object's rectangle) and a handle. A press
// inside it and the drags that follow set the input to the offset from the centre divided by
// the background's radius, at most length 1; inside the dead zone the input is 0; an axis
// option keeps one axis only. Release returns the handle to the centre.

#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Joystick : public Behaviour, public IPointerHandler {
public:
    enum class AxisOptions { Both, Horizontal, Vertical };
    // The package's placement kinds: a fixed pad, or one that sits where the thumb lands (and,
    // with followThumb, is dragged along past its rim). Placement data only here.
    enum class Kind { Static, Dynamic };
    static void DescribeFields(FieldList<Joystick>& f) {
        f.Add("handle", &Joystick::handle).Add("handleRange", &Joystick::handleRange).Add("deadZone", &Joystick::deadZone);
    }
    Ref<RectTransform> handle;
    Kind kind = Kind::Static;
    bool followThumb = false;
    float handleRange = 1.0f;
    float deadZone = 0.0f;
    AxisOptions axisOptions = AxisOptions::Both;
    Signal<Vector2> onValueChanged;

    float Horizontal() const { return input_.x; }
    float Vertical() const { return input_.y; }
    Vector2 Direction() const { return input_; }
    bool IsHeld() const { return held_; }

    bool OnPointerDown(const PointerEvent& e) override;
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

private:
    void Set(Vector2 v);
    Vector2 input_{};
    bool held_ = false;
};

}  // namespace engine
