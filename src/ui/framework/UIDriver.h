#pragma once
// Drives the UI as a player would, for tests and bots: widgets by path, clicks and drags through
// the event system at the widget's place on screen (so a widget under another one is not hit),
// typing into text entries, and reading a widget's text and state.
//
// Paths are names separated by '/' below the driver's root ("Buttons/Ok"); "" is the root.
// Inactive objects are found too, so their state can be read; acting on one fails. Every failure
// is a UIDriverError naming the path and what was wrong.

#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"

namespace engine {
class GameObject;
}

namespace ui {

class UIDriverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct WidgetState {
    bool active = false;        // active in the hierarchy
    bool interactable = false;  // a selectable that takes presses now
    bool visible = false;       // a popup element's visible flag; for other objects: active
    bool isOn = false;          // a toggle
    float value = 0.0f;         // a slider
};

class UIDriver {
public:
    explicit UIDriver(engine::GameObject& root);
    // The driver of a cached popup (its object is the root); UIDriverError when none is cached.
    static UIDriver ForPopup(std::string_view templatePath);

    [[nodiscard]] engine::GameObject* Find(std::string_view path) const;
    [[nodiscard]] engine::GameObject& Get(std::string_view path) const;
    [[nodiscard]] bool Exists(std::string_view path) const { return Find(path) != nullptr; }

    // Press and release at the widget's centre.
    void Click(std::string_view path) const;
    // Press at the widget's centre, move by delta (screen pixels) in steps, release there.
    void Drag(std::string_view path, engine::Vector2 delta, int steps = 4) const;
    // Press at the widget's centre (moved by offset) and keep the pointer down; Release lifts it
    // where it last was. A held press spans frames, as a thumb on a button does.
    void Press(std::string_view path, engine::Vector2 offset = {});
    void Release() const;
    // Types into the text entry at path (what its content type takes); false when nothing was taken.
    bool Type(std::string_view path, const std::string& text) const;
    void Submit(std::string_view path) const;
    // The text of the Text at path, or of the first Text below it, or of its text entry.
    [[nodiscard]] std::string ReadText(std::string_view path) const;
    [[nodiscard]] WidgetState State(std::string_view path) const;

    [[nodiscard]] engine::GameObject& Root() const;

private:
    [[nodiscard]] engine::Vector2 ScreenCentre(engine::GameObject& o, std::string_view path) const;
    engine::Ref<engine::GameObject> root_;
    engine::Vector2 pressedAt_{};
};

}  // namespace ui
