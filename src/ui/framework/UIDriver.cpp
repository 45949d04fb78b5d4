/*
 * Turns widget paths into pointer events, typing and state reads on the live UI. Actions on a
 * widget resolve its path through Get; pointer actions then go through ScreenCentre, which checks
 * that the widget can really be hit before an event is sent. Press and Release are a pair that
 * share pressedAt_, so Release needs an earlier Press on the same driver.
 */
#include "ui/framework/UIDriver.h"

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {

namespace {
std::string Quoted(std::string_view path) { return "\"" + std::string(path) + "\""; }
}  // namespace

// The root is held through a Ref and checked at each lookup, so a driver may outlive its object:
// later lookups throw.
UIDriver::UIDriver(engine::GameObject& root) : root_(&root) {}

// Looks only in the popup cache and creates nothing, so the popup must have been opened or
// preloaded before.
UIDriver UIDriver::ForPopup(std::string_view templatePath) {
    engine::Popup* popup = UINotificationUtil::Cached(templatePath);
    if (popup == nullptr) throw UIDriverError("no popup cached for " + std::string(templatePath));
    return UIDriver(popup->GetGameObject());
}

engine::GameObject& UIDriver::Root() const {
    engine::GameObject* root = root_.Get();
    if (root == nullptr) throw UIDriverError("the driver's root object is gone");
    return *root;
}

// A missing widget gives null, but a destroyed root still throws, and so Exists can throw too.
engine::GameObject* UIDriver::Find(std::string_view path) const {
    engine::GameObject& root = Root();
    return path.empty() ? &root : root.Find(path);
}

engine::GameObject& UIDriver::Get(std::string_view path) const {
    engine::GameObject* o = Find(path);
    if (o == nullptr) throw UIDriverError("no widget " + Quoted(path) + " under " + Root().Name());
    return *o;
}

// Takes the centre of the widget's rect from canvas to screen space, then casts a ray there to see
// what a real pointer would meet.
engine::Vector2 UIDriver::ScreenCentre(engine::GameObject& o, std::string_view path) const {
    if (!o.ActiveInHierarchy()) throw UIDriverError("widget " + Quoted(path) + " is not active");
    // Pending layout is applied first; otherwise the rect could still have its old place or size
    // and the point would miss the widget.
    engine::Canvas::ForceUpdateCanvases();
    auto* rect = o.GetComponent<engine::RectTransform>();
    engine::Canvas* canvas = engine::Canvas::Of(o);
    if (rect == nullptr || canvas == nullptr) throw UIDriverError("widget " + Quoted(path) + " is not on a canvas");
    const engine::Vector2 screen = canvas->CanvasToScreen(rect->CanvasRect().Center());
    engine::Graphic* hit = engine::EventSystem::Raycast(screen);
    if (hit == nullptr) throw UIDriverError("nothing takes a press at widget " + Quoted(path));
    engine::GameObject& hitObject = hit->GetGameObject();
    // A hit on a descendant counts, such as the label inside a button. A hit on a sibling or a
    // parent means the widget itself would not get the press.
    if (&hitObject != &o && !hitObject.IsChildOf(o)) {
        throw UIDriverError("widget " + Quoted(path) + " is covered by " + hitObject.Name());
    }
    return screen;
}

void UIDriver::Click(std::string_view path) const {
    engine::GameObject& o = Get(path);
    const engine::Vector2 at = ScreenCentre(o, path);
    // Only a Selectable can refuse here; an object without one is pressed as it is.
    if (auto* s = o.GetComponent<engine::Selectable>(); s != nullptr && !s->IsInteractable()) {
        throw UIDriverError("widget " + Quoted(path) + " is not interactable");
    }
    engine::EventSystem& events = engine::EventSystem::Current();
    events.PointerDown(at);
    events.PointerUp(at);
}

void UIDriver::Drag(std::string_view path, engine::Vector2 delta, int steps) const {
    engine::GameObject& o = Get(path);
    const engine::Vector2 from = ScreenCentre(o, path);
    engine::EventSystem& events = engine::EventSystem::Current();
    events.PointerDown(from);
    // At least one move is sent: steps of 0 or -3 both become 1.
    const int n = steps < 1 ? 1 : steps;
    for (int i = 1; i <= n; ++i) {
        // t ends at exactly 1, so the last move is at the release point. With a delta of {100, 0}
        // and 4 steps, the moves land 25, 50, 75 and 100 pixels from the start.
        const float t = static_cast<float>(i) / static_cast<float>(n);
        events.PointerMove({from.x + delta.x * t, from.y + delta.y * t});
    }
    events.PointerUp({from.x + delta.x, from.y + delta.y});
}

void UIDriver::Press(std::string_view path, engine::Vector2 offset) {
    engine::GameObject& o = Get(path);
    const engine::Vector2 at = ScreenCentre(o, path);
    engine::EventSystem& events = engine::EventSystem::Current();
    events.PointerDown(at);
    if (offset.x != 0.0f || offset.y != 0.0f) events.PointerMove({at.x + offset.x, at.y + offset.y});
    // Release takes no path, so the point is kept here; another Press overwrites it.
    pressedAt_ = {at.x + offset.x, at.y + offset.y};
}

void UIDriver::Release() const { engine::EventSystem::Current().PointerUp(pressedAt_); }

bool UIDriver::Type(std::string_view path, const std::string& text) const {
    engine::GameObject& o = Get(path);
    auto* field = o.GetComponent<engine::InputField>();
    if (field == nullptr) throw UIDriverError("widget " + Quoted(path) + " is no text entry");
    // Typing does not go through ScreenCentre, so an entry covered by another widget still takes
    // text.
    if (!o.ActiveInHierarchy() || !field->IsInteractable()) throw UIDriverError("widget " + Quoted(path) + " takes no typing now");
    return field->Type(text);
}

void UIDriver::Submit(std::string_view path) const {
    auto* field = Get(path).GetComponent<engine::InputField>();
    if (field == nullptr) throw UIDriverError("widget " + Quoted(path) + " is no text entry");
    field->Submit();
}

std::string UIDriver::ReadText(std::string_view path) const {
    engine::GameObject& o = Get(path);
    // The entry's own value comes first, since a search below it would return whichever child Text
    // is found first, not what was typed.
    if (auto* field = o.GetComponent<engine::InputField>()) return field->GetText();
    if (auto* t = o.GetComponent<engine::Text>()) return t->text;
    if (auto* t = o.GetComponentInChildren<engine::Text>(true)) return t->text;
    throw UIDriverError("widget " + Quoted(path) + " shows no text");
}

WidgetState UIDriver::State(std::string_view path) const {
    engine::GameObject& o = Get(path);
    WidgetState s;
    s.active = o.ActiveInHierarchy();
    // Activity is part of the answer: an enabled button under an inactive parent reads as not
    // interactable.
    if (auto* sel = o.GetComponent<engine::Selectable>()) s.interactable = s.active && sel->IsInteractable();
    if (auto* e = o.GetComponent<engine::PopupElement>()) {
        s.visible = e->IsVisible();
    } else {
        s.visible = s.active;
    }
    // Without a toggle or slider the defaults stay, so a value of 0 does not tell a missing slider
    // from one set to 0.
    if (auto* t = o.GetComponent<engine::Toggle>()) s.isOn = t->IsOn();
    if (auto* sl = o.GetComponent<engine::Slider>()) s.value = sl->Value();
    return s;
}

}  // namespace ui
