/*
 * Turns pointer events into widget state and signals. The base class accepts or refuses a press
 * and hands accepted presses and their releases to subclasses through Pressed and Released. Toggle
 * and Slider send value changes through a private Set, which stores the value, updates the visuals
 * and then tells listeners if asked to. A toggle and its group call each other: one switched on
 * has the group switch the rest off, and those go through Set as well.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace engine {

bool Selectable::IsInteractable() const {
    return interactable && IsActiveAndEnabled() && CanvasGroup::Interactable(GetGameObject());
}

Graphic* Selectable::TintedGraphic() const {
    if (targetGraphic) return targetGraphic.Get();
    return GetComponent<Graphic>();
}

Color Selectable::StateTint() const {
    if (transition != Transition::ColorTint || !IsActiveAndEnabled()) return Color::White();
    const bool takesPresses = interactable && CanvasGroup::Interactable(GetGameObject());
    const Color c = !takesPresses ? disabledColor : pressed_ ? pressedColor : normalColor;
    // Alpha is scaled too: at multiplier 1.5 the default disabled colour's 0.55 becomes 0.825 and
    // its alpha 0.6 becomes 0.9, while a pressed 0.78 reaches 1.17 and is cut to 1.
    const auto scaled = [&](float v) { return std::clamp(v * colorMultiplier, 0.0f, 1.0f); };
    return {scaled(c.r), scaled(c.g), scaled(c.b), scaled(c.a)};
}

bool Selectable::OnPointerDown(const PointerEvent& e) {
    if (!IsInteractable()) return false;
    pressed_ = true;
    Pressed(e);
    return true;
}

void Selectable::OnPointerUp(const PointerEvent& e) {
    // Only an accepted press has a release. Interactability is not asked again here, so a widget
    // disabled while held still leaves the pressed state and reports the release.
    if (!pressed_) return;
    pressed_ = false;
    Released(e);
}

void Button::OnPointerClick(const PointerEvent&) {
    if (IsInteractable()) onClick.Emit();
}

void ToggleGroup::Register(Toggle& t) {
    for (const auto& r : toggles_) {
        if (r.Get() == &t) return;
    }
    toggles_.emplace_back(&t);
}

void ToggleGroup::Unregister(Toggle& t) {
    // Entries whose toggle no longer exists are swept out along with t.
    std::erase_if(toggles_, [&](const Ref<Toggle>& r) { return !r || r.Get() == &t; });
}

void ToggleGroup::NotifyOn(Toggle& t) {
    for (const auto& r : toggles_) {
        // This cannot recurse further, because Set calls the group only when switching on. The
        // other toggles' listeners are told even if t itself was switched on without notify.
        if (r && r.Get() != &t && r->IsOn()) r->SetIsOn(false);
    }
}

bool ToggleGroup::AnyTogglesOn() const {
    return std::any_of(toggles_.begin(), toggles_.end(), [](const Ref<Toggle>& r) { return r && r->IsOn(); });
}

void Toggle::SetGroup(ToggleGroup* group) {
    if (group_) group_->Unregister(*this);
    group_ = group;
    if (group) {
        group->Register(*this);
        // A toggle that is already on when it joins wins over the members that were on.
        if (isOn_) group->NotifyOn(*this);
    }
}

// The new state is stored before the group is called and the own signal comes last. With A on and
// B clicked, A's listeners hear false while B already reads as on, then B's listeners hear true.
void Toggle::Set(bool on, bool notify) {
    if (on == isOn_) return;
    isOn_ = on;
    if (graphic) graphic->SetEnabled(on);
    if (on && group_) group_->NotifyOn(*this);
    if (notify) onValueChanged.Emit(on);
}

void Toggle::SetIsOn(bool on) { Set(on, true); }
void Toggle::SetIsOnWithoutNotify(bool on) { Set(on, false); }

void Toggle::OnPointerClick(const PointerEvent&) {
    if (!IsInteractable()) return;
    // Only clicks are refused; code calling SetIsOn(false) can still leave the group with none on.
    if (isOn_ && group_ && !group_->allowSwitchOff) return;  // the group keeps one on
    SetIsOn(!isOn_);
}

float Slider::NormalizedValue() const {
    if (maxValue == minValue) return 0.0f;
    // A range running backwards works too: min 10, max 0 and value 2.5 give -7.5 / -10 = 0.75.
    return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::Set(float v, bool notify) {
    // std::clamp needs its lower bound first, so the ends are sorted in case minValue is the
    // larger.
    float c = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) c = std::round(c);
    const bool changed = c != value_;
    value_ = c;
    // The fill follows even an unchanged value: the template draws its own fill, and a new range
    // moves the same value along the bar.
    UpdateVisuals();
    if (changed && notify) onValueChanged.Emit(value_);
}

void Slider::SetValue(float v) { Set(v, true); }
void Slider::SetValueWithoutNotify(float v) { Set(v, false); }
void Slider::SetNormalizedValue(float n) { SetValue(minValue + (maxValue - minValue) * std::clamp(n, 0.0f, 1.0f)); }

// At n = 0.25, LeftToRight fills anchors 0 to 0.25 and RightToLeft fills 0.75 to 1, with the
// handle's two anchors meeting at 0.25 or 0.75. Both rectangles are first reset to full stretch,
// so a changed direction leaves nothing behind on the other axis.
void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool vertical = direction == Direction::BottomToTop || direction == Direction::TopToBottom;
    const bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    const int axis = vertical ? 1 : 0;
    const auto set = [axis](Vector2& v, float f) { (axis == 0 ? v.x : v.y) = f; };
    if (fillRect) {
        fillRect->anchorMin = {0.0f, 0.0f};
        fillRect->anchorMax = {1.0f, 1.0f};
        if (reversed) set(fillRect->anchorMin, 1.0f - n);
        else set(fillRect->anchorMax, n);
    }
    if (handleRect) {
        const float at = reversed ? 1.0f - n : n;
        handleRect->anchorMin = {0.0f, 0.0f};
        handleRect->anchorMax = {1.0f, 1.0f};
        set(handleRect->anchorMin, at);
        set(handleRect->anchorMax, at);
    }
}

void Slider::OnDrag(const PointerEvent& e) {
    if (!IsInteractable()) return;
    const auto* rt = GetComponent<RectTransform>();
    const Canvas* canvas = Canvas::Of(GetGameObject());
    if (!rt || !canvas) return;
    // The pointer is brought into canvas units to match CanvasRect. On a bar at x 100, 200 wide, a
    // pointer at 150 gives 0.25, or 0.75 from right to left. Positions past the ends are clamped
    // by SetNormalizedValue.
    const Vector2 p = canvas->ScreenToCanvas(e.position);
    const Rect r = rt->CanvasRect();
    float n = 0.0f;
    switch (direction) {
        case Direction::LeftToRight: n = r.width > 0 ? (p.x - r.x) / r.width : 0.0f; break;
        case Direction::RightToLeft: n = r.width > 0 ? 1.0f - (p.x - r.x) / r.width : 0.0f; break;
        case Direction::BottomToTop: n = r.height > 0 ? (p.y - r.y) / r.height : 0.0f; break;
        case Direction::TopToBottom: n = r.height > 0 ? 1.0f - (p.y - r.y) / r.height : 0.0f; break;
    }
    SetNormalizedValue(n);
}

}  // namespace engine
