/*
 * Turns raw pointer, text and key input into calls on UI handlers and into state that the frame
 * can poll. PointerDown raycasts the canvases and stores the handler that accepts the press; moves
 * and the release then go to that stored handler, wherever the pointer is. HandDragOn may replace
 * it during the press. Handlers, the pressed object and the selected field are held as Refs,
 * because callbacks may destroy them between events. Input is separate static state, whose edges
 * last until EndFrame.
 */
#include "platform/ui/EventSystem.h"

#include <functional>

#include "platform/engine/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/RectTransform.h"

namespace engine {
namespace {

// Mouse buttons share these sets with the keys, under names such as "mouse 0", so AnyKey counts
// them as well.
struct Keys {
    std::set<std::string> held, pressed, released;
    Vector2 mouse{};
    std::vector<Touch> touches;
};

std::string MouseKey(int button) { return "mouse " + std::to_string(button); }
Keys& K() {
    static Keys k;
    return k;
}

// Visits the drawn graphics of a canvas in draw order, with the clip in canvas units.
void Visit(GameObject& g, Rect clip, const std::function<void(Graphic&, const Rect&)>& f) {
    // Leaves out the whole subtree, not just this object.
    if (!g.ActiveInHierarchy() || ScaledAwayHere(g)) return;
    // The clip is a by-value parameter, so a mask narrows it for this object and its descendants
    // but not for its siblings.
    if (auto* rt = g.GetComponent<RectTransform>(); rt && g.GetComponent<RectMask>()) clip = Rect::Intersect(clip, rt->CanvasRect());
    for (Graphic* gr : g.GetComponents<Graphic>()) {
        if (gr->IsActiveAndEnabled()) f(*gr, clip);
    }
    // Children come after the object's own graphics, which makes a later visit mean drawn on top.
    for (std::size_t i = 0; i < g.ChildCount(); ++i) Visit(g.Child(i), clip, f);
}

}  // namespace

EventSystem& EventSystem::Current() {
    static EventSystem system;
    return system;
}

Graphic* EventSystem::Raycast(Vector2 screenPoint) {
    Graphic* hit = nullptr;
    for (Canvas* c : Canvas::AllInDrawOrder()) {
        // Each canvas has its own scale: at factor 2, screen point (200, 100) is (100, 50) in
        // canvas units.
        const Vector2 p = c->ScreenToCanvas(screenPoint);
        Visit(c->GetGameObject(), c->RootRect(), [&](Graphic& g, const Rect& clip) {
            if (!g.raycastTarget) return;
            const auto* rt = g.GetComponent<RectTransform>();
            if (!rt || !clip.Contains(p) || !rt->CanvasRect().Contains(p)) return;
            if (!CanvasGroup::BlocksRaycasts(g.GetGameObject())) return;
            // Overwritten by each later match, so the topmost graphic remains at the end.
            hit = &g;
        });
    }
    return hit;
}

void EventSystem::PointerDown(Vector2 screenPoint) {
    // A second press without a release first ends the earlier one at its last known position, so
    // its handler still gets OnPointerUp.
    if (down_) PointerUp(position_);
    down_ = true;
    position_ = screenPoint;
    pressPosition_ = screenPoint;
    handler_ = nullptr;
    // Cleared before the raycast, so a press that hits nothing or is refused also drops the text
    // selection.
    selected_ = nullptr;
    Graphic* hit = Raycast(screenPoint);
    pressedObject_ = hit ? &hit->GetGameObject() : nullptr;
    if (!hit || !CanvasGroup::Interactable(hit->GetGameObject())) return;
    const PointerEvent e{screenPoint, screenPoint, {}};
    for (GameObject* g = &hit->GetGameObject(); g; g = g->Parent()) {
        for (IPointerHandler* h : g->GetComponents<IPointerHandler>()) {
            // The first handler to accept ends the search; one that returns false has declined,
            // and the walk goes on upwards.
            if (h->OnPointerDown(e)) {
                handler_ = h;
                if (auto* field = dynamic_cast<InputField*>(h)) selected_ = field;
                return;
            }
        }
    }
}

InputField* EventSystem::SelectedField() const {
    InputField* field = selected_.Get();
    return field && field->GetGameObject().ActiveInHierarchy() && field->IsInteractable() ? field : nullptr;
}

void EventSystem::TypeText(const std::string& text) {
    if (InputField* field = SelectedField()) field->Type(text);
}

void EventSystem::DeleteBack() {
    if (InputField* field = SelectedField()) field->DeleteBack();
}

void EventSystem::SubmitText() {
    if (InputField* field = SelectedField()) field->Submit();
}

void EventSystem::PointerMove(Vector2 screenPoint) {
    const Vector2 delta{screenPoint.x - position_.x, screenPoint.y - position_.y};
    // Updated even with no button down, so that the next delta is measured from the latest
    // position.
    position_ = screenPoint;
    if (!down_ || !handler_) return;
    if (!handler_->TakesDrag()) {
        HandDragOn(screenPoint);
        return;
    }
    handler_->OnDrag({screenPoint, pressPosition_, delta});
}

void EventSystem::HandDragOn(Vector2 screenPoint) {
    const Vector2 moved{screenPoint.x - pressPosition_.x, screenPoint.y - pressPosition_.y};
    // Compares squares, which avoids a root. A move of (6, 8) gives 100, equal to the threshold
    // squared, and so hands the drag on.
    if (moved.x * moved.x + moved.y * moved.y < kDragThreshold * kDragThreshold) return;
    IPointerHandler* taker = nullptr;
    GameObject* from = nullptr;
    // IPointerHandler has no link to an object, so the cast to Component finds where the search
    // starts. A handler that is no component leaves nothing to search.
    if (auto* c = dynamic_cast<Component*>(handler_.Get())) from = &c->GetGameObject();
    const PointerEvent press{pressPosition_, pressPosition_, {}};
    for (GameObject* g = from; g && !taker; g = g->Parent()) {
        for (IPointerHandler* h : g->GetComponents<IPointerHandler>()) {
            // Starts on the handler's own object, so another component there can take over. The
            // taker is given the original press point and must accept it as it would a normal
            // press.
            if (h != handler_.Get() && h->TakesDrag() && h->OnPointerDown(press)) {
                taker = h;
                break;
            }
        }
    }
    if (!taker) return;
    // The press becomes the drag's: the first handler lets go and clicks nothing.
    Ref<IPointerHandler> released = handler_;
    handler_ = taker;
    // With no pressed object, PointerUp cannot produce a click for the new handler.
    pressedObject_ = nullptr;
    selected_ = nullptr;
    if (released) released->OnPointerUp({screenPoint, pressPosition_, {}});
    // The first drag carries the whole distance since the press, so the movement below the
    // threshold is not lost. The handler is checked again because the release callback may have
    // removed it.
    if (handler_) handler_->OnDrag({screenPoint, pressPosition_, moved});
}

void EventSystem::PointerUp(Vector2 screenPoint) {
    if (!down_) return;
    const Vector2 delta{screenPoint.x - position_.x, screenPoint.y - position_.y};
    position_ = screenPoint;
    down_ = false;
    if (!handler_) return;
    // Moved to a local and cleared first, so that the callbacks run with no press in progress. The
    // Ref is tested again before the click, since OnPointerUp may destroy the handler.
    Ref<IPointerHandler> h = handler_;
    handler_ = nullptr;
    const PointerEvent e{screenPoint, pressPosition_, delta};
    h->OnPointerUp(e);
    Graphic* hit = Raycast(screenPoint);
    if (hit && pressedObject_ && &hit->GetGameObject() == pressedObject_.Get() && h) h->OnPointerClick(e);
}

void EventSystem::Scroll(Vector2 screenPoint, Vector2 delta) {
    Graphic* hit = Raycast(screenPoint);
    for (GameObject* g = hit ? &hit->GetGameObject() : nullptr; g; g = g->Parent()) {
        if (auto* s = g->GetComponent<IScrollHandler>()) {
            s->OnScroll(screenPoint, delta);
            return;
        }
    }
}

void EventSystem::Reset() {
    down_ = false;
    handler_ = nullptr;
    pressedObject_ = nullptr;
    selected_ = nullptr;
}

void Input::SetKey(const std::string& key, bool down) {
    Keys& k = K();
    // Only real changes make an edge, so repeated down reports for a held key are ignored. A key
    // pressed and released within one frame shows both edges while GetKey is already false.
    if (down && !k.held.contains(key)) {
        k.held.insert(key);
        k.pressed.insert(key);
    } else if (!down && k.held.contains(key)) {
        k.held.erase(key);
        k.released.insert(key);
    }
}
bool Input::GetKey(const std::string& key) { return K().held.contains(key); }
bool Input::GetKeyDown(const std::string& key) { return K().pressed.contains(key); }
bool Input::GetKeyUp(const std::string& key) { return K().released.contains(key); }
bool Input::AnyKey() { return !K().held.empty(); }

void Input::SetMouseButton(int button, bool down) { SetKey(MouseKey(button), down); }
bool Input::GetMouseButton(int button) { return GetKey(MouseKey(button)); }
bool Input::GetMouseButtonDown(int button) { return GetKeyDown(MouseKey(button)); }
bool Input::GetMouseButtonUp(int button) { return GetKeyUp(MouseKey(button)); }
void Input::SetMousePosition(Vector2 screen) { K().mouse = screen; }
Vector2 Input::MousePosition() { return K().mouse; }

float Input::GetAxisRaw(const std::string& axis) {
    const auto side = [](const char* a, const char* b) { return GetKey(a) || GetKey(b) ? 1.0f : 0.0f; };
    // Two keys for the same side still count as 1, and opposite sides cancel: d and right with a
    // give 0.
    if (axis == "Horizontal") return side("d", "right") - side("a", "left");
    if (axis == "Vertical") return side("w", "up") - side("s", "down");
    return 0.0f;
}

bool Input::GetButton(const std::string& button) {
    if (button == "Fire1") return GetMouseButton(0) || GetKey("left ctrl");
    if (button == "Fire2") return GetMouseButton(1) || GetKey("left alt");
    return false;
}

bool Input::GetButtonDown(const std::string& button) {
    // Either binding going down counts, even while the other is already held.
    if (button == "Fire1") return GetMouseButtonDown(0) || GetKeyDown("left ctrl");
    if (button == "Fire2") return GetMouseButtonDown(1) || GetKeyDown("left alt");
    return false;
}
void Input::SetTouches(std::vector<Touch> touches) { K().touches = std::move(touches); }
const std::vector<Touch>& Input::Touches() { return K().touches; }

// Held keys and the mouse position carry over to the next frame; touches do not and have to be set
// again.
void Input::EndFrame() {
    K().pressed.clear();
    K().released.clear();
    K().touches.clear();
}
// Drops held keys without recording a release, so GetKeyUp does not report them.
void Input::Reset() { K() = Keys{}; }

}  // namespace engine
