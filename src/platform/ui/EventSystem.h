#pragma once
// Pointer and keyboard input of the UI, fed by the window backend (or by tests).
//
// A pointer press raycasts the canvases from the top: the last-drawn active Graphic with
// raycastTarget whose rectangle (clipped by RectMasks above it) holds the point, unless a
// CanvasGroup above it blocks no raycasts. The press goes to the nearest IPointerHandler on
// that object or its parents that accepts it; drags and the release go to the same handler,
// and a release over the same object also clicks it. A handler that takes no drags (a button
// cell of a list) hands a press that moves kDragThreshold pixels or more to the nearest handler
// above it that does (the list's scroll view): it is released without a click, and the drag and
// the release go to that one. Scroll goes to the nearest IScrollHandler under the pointer.
//
// Keyboard and mouse state (`Input`) is per frame: the backend reports key, mouse button and
// pointer changes, the frame reads GetKey / GetKeyDown / GetKeyUp (and the mouse forms), and
// EndFrame clears the per-frame edges. Keys are named as SDL names them in lower case ("w",
// "space", "left", "return", "1"). The engine's virtual axes and buttons are bound to them:
//   "Horizontal"  d or right: +1, a or left: -1 (both: 0)
//   "Vertical"    w or up: +1, s or down: -1
//   "Fire1"       left mouse button or left ctrl
//   "Fire2"       right mouse button or left alt

#include <set>
#include <string>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {

class Graphic;
class GameObject;
class InputField;

struct PointerEvent {
    Vector2 position;       // screen pixels, y up
    Vector2 pressPosition;  // where the press was
    Vector2 delta;          // since the last event
    int pointerId = -1;     // -1 the mouse; touches carry their finger id
};

// Touches of a touch screen in this frame (the backend or a test sets them; EndFrame clears them).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
struct Touch {
    int fingerId = 0;
    Vector2 position;  // screen pixels, y up
    TouchPhase phase = TouchPhase::Began;
};

class IPointerHandler {
public:
    virtual ~IPointerHandler() = default;
    // false: not taking the press (the search goes on up the parents).
    virtual bool OnPointerDown(const PointerEvent& e) = 0;
    // true: the moves of its press are its own (a scroll view, slider, joystick, dragged item).
    virtual bool TakesDrag() const { return false; }
    virtual void OnDrag(const PointerEvent&) {}
    virtual void OnPointerUp(const PointerEvent&) {}
    virtual void OnPointerClick(const PointerEvent&) {}
};

class IScrollHandler {
public:
    virtual ~IScrollHandler() = default;
    virtual void OnScroll(Vector2 screenPosition, Vector2 scrollDelta) = 0;
};

class EventSystem {
public:
    static EventSystem& Current();
    // Screen pixels a press moves before a handler that takes no drags hands it on.
    static constexpr float kDragThreshold = 10.0f;

    // The topmost raycast target at a screen point, or null.
    static Graphic* Raycast(Vector2 screenPoint);

    void PointerDown(Vector2 screenPoint);
    void PointerMove(Vector2 screenPoint);
    void PointerUp(Vector2 screenPoint);
    void Scroll(Vector2 screenPoint, Vector2 delta);
    bool IsPointerDown() const { return down_; }
    Vector2 PointerPosition() const { return position_; }
    // Forgets a press in progress and the selected text entry (scene loads call it).
    void Reset();

    // The text entry the last press went to takes the keyboard's text (the window hands it
    // over); a press anywhere else lets it go. Null while none is selected, or once it is gone,
    // hidden or not interactable.
    InputField* SelectedField() const;
    // Typed text, a backspace (the last character) and a return (the end of the edit), for the
    // selected entry; nothing without one.
    void TypeText(const std::string& text);
    void DeleteBack();
    void SubmitText();

private:
    void HandDragOn(Vector2 screenPoint);
    Ref<InputField> selected_;
    bool down_ = false;
    Vector2 position_{};
    Vector2 pressPosition_{};
    Ref<GameObject> pressedObject_;
    Ref<IPointerHandler> handler_;  // the component that took the press
};

class Input {
public:
    static void SetKey(const std::string& key, bool down);
    static bool GetKey(const std::string& key);
    static bool GetKeyDown(const std::string& key);
    static bool GetKeyUp(const std::string& key);
    static bool AnyKey();

    // Mouse buttons: 0 left, 1 right, 2 middle. The position is in screen pixels, y up.
    static void SetMouseButton(int button, bool down);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButtonUp(int button);
    static void SetMousePosition(Vector2 screen);
    static Vector2 MousePosition();

    // Virtual axes and buttons (bindings above); unknown names read 0 / false.
    static float GetAxisRaw(const std::string& axis);
    static bool GetButton(const std::string& button);
    static bool GetButtonDown(const std::string& button);

    static void SetTouches(std::vector<Touch> touches);
    static const std::vector<Touch>& Touches();
    static void EndFrame();
    static void Reset();
};

}  // namespace engine
