#pragma once
// A Dear ImGui context without a display or a renderer: frames are built and dropped, so tests
// (and headless runs) can draw windows and assert on what was drawn and on widget state. Mouse
// input is set directly; a click is a frame with the button down followed by one with it up.
//
// One context at a time, on the main thread. Windows are looked up by their ImGui name
// ("Console###123456" for a window titled "Console" with id 123456).

#include <functional>
#include <optional>
#include <string_view>

struct ImGuiContext;

namespace gui {

struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    float CenterX() const { return x + width / 2; }
    float CenterY() const { return y + height / 2; }
};

class HeadlessContext {
public:
    explicit HeadlessContext(float width = 1280, float height = 720);
    ~HeadlessContext();
    HeadlessContext(const HeadlessContext&) = delete;
    HeadlessContext& operator=(const HeadlessContext&) = delete;

    // One frame: NewFrame, draw, Render.
    void Frame(const std::function<void()>& draw, float deltaTime = 1.0f / 60.0f);
    // Two frames with the mouse at (x, y): pressed in the first, released in the second.
    void Click(float x, float y, const std::function<void()>& draw);
    void SetMouse(float x, float y, bool down);

    // The window was begun in the last frame.
    static bool WindowDrawn(std::string_view name);
    static std::optional<ScreenRect> WindowRect(std::string_view name);

    ImGuiContext* Context() const { return context_; }

private:
    ImGuiContext* context_ = nullptr;
};

}  // namespace gui
