#pragma once
// Interactive widgets: Button (click, pointer-down and pointer-up events), Toggle (with an
// optional group that keeps one on), Slider (a value between min and max set by dragging
// along its rectangle). They take presses only while enabled, active and interactable (their
// own flag and every CanvasGroup above them). With the colour-tint transition the window
// draws the target graphic (the selectable's own graphic when none is set) in the colour of
// its state: normal, pressed, or disabled while it takes no presses.

#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"

namespace engine {

class Selectable : public Behaviour, public IPointerHandler {
public:
    static void DescribeFields(FieldList<Selectable>& f) {
        f.Add("interactable", &Selectable::interactable).Add("targetGraphic", &Selectable::targetGraphic)
            .Add("transition", &Selectable::transition).Add("normalColor", &Selectable::normalColor)
            .Add("pressedColor", &Selectable::pressedColor).Add("disabledColor", &Selectable::disabledColor)
            .Add("colorMultiplier", &Selectable::colorMultiplier);
    }
    enum class Transition { None, ColorTint };
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    Transition transition = Transition::ColorTint;
    Color normalColor = Color::White();
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.55f, 0.55f, 0.55f, 0.6f};
    // The colour block's multiplier of its tints (greyed-out buttons brighten it).
    float colorMultiplier = 1.0f;
    bool IsInteractable() const;
    // The graphic the transition tints: targetGraphic, else the first graphic on this object.
    Graphic* TintedGraphic() const;
    // The tint of the current state times the multiplier, each channel at most 1; white
    // without a colour-tint transition or while this component is disabled.
    Color StateTint() const;
    bool IsPressed() const { return pressed_; }

    bool OnPointerDown(const PointerEvent& e) override;
    void OnPointerUp(const PointerEvent& e) override;

protected:
    virtual void Pressed(const PointerEvent&) {}
    virtual void Released(const PointerEvent&) {}

private:
    bool pressed_ = false;
};

class Button : public Selectable {
public:
    static void DescribeFields(FieldList<Button>& f) { f.template Inherit<Selectable>(); }
    Signal<> onClick;
    Signal<> onPointerDown;
    Signal<> onPointerUp;
    void OnPointerClick(const PointerEvent& e) override;

protected:
    void Pressed(const PointerEvent&) override { onPointerDown.Emit(); }
    void Released(const PointerEvent&) override { onPointerUp.Emit(); }
};

class Toggle;

class ToggleGroup : public Behaviour {
public:
    bool allowSwitchOff = false;
    void Register(Toggle& t);
    void Unregister(Toggle& t);
    void NotifyOn(Toggle& t);
    bool AnyTogglesOn() const;

private:
    std::vector<Ref<Toggle>> toggles_;
};

class Toggle : public Selectable {
public:
    static void DescribeFields(FieldList<Toggle>& f) { f.template Inherit<Selectable>(); }
    Ref<Graphic> graphic;  // shown while on
    Signal<bool> onValueChanged;

    bool IsOn() const { return isOn_; }
    void SetIsOn(bool on);
    void SetIsOnWithoutNotify(bool on);
    void SetGroup(ToggleGroup* group);
    ToggleGroup* Group() const { return group_.Get(); }
    void OnPointerClick(const PointerEvent& e) override;

private:
    void Set(bool on, bool notify);
    bool isOn_ = false;
    Ref<ToggleGroup> group_;
};

class Slider : public Selectable {
public:
    static void DescribeFields(FieldList<Slider>& f) {
        f.template Inherit<Selectable>().Add("fillRect", &Slider::fillRect).Add("handleRect", &Slider::handleRect);
    }
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    Direction direction = Direction::LeftToRight;
    Ref<RectTransform> fillRect;    // its anchorMax follows the value
    Ref<RectTransform> handleRect;  // its anchors follow the value
    Signal<float> onValueChanged;

    float Value() const { return value_; }
    void SetValue(float v);
    void SetValueWithoutNotify(float v);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);
    bool TakesDrag() const override { return true; }
    void OnDrag(const PointerEvent& e) override;

protected:
    void Pressed(const PointerEvent& e) override { OnDrag(e); }

private:
    void Set(float v, bool notify);
    void UpdateVisuals();
    float value_ = 0.0f;
};

}  // namespace engine
