#pragma once
// The SDL2 window: presents frames drawn by FrameRenderer and routes input. Mouse buttons and
// motion go to engine::Input and (the left button) to the UI's EventSystem (y flipped to
// screen space, y up), the wheel to its scroll, keys to engine::Input by their SDL names in
// lower case; typed text, backspace and return to the text entry the last press selected
// (EventSystem::SelectedField), whose keys then reach neither Input nor onEvent. Closing the window (or
// Escape) sets QuitRequested. ReadBack gives the pixels the window shows now, for screenshots
// of the real window.

#include <functional>
#include <memory>
#include <string>

#include "platform/render/Sprite.h"

struct SDL_Window;
union SDL_Event;

namespace engine {

class Window {
public:
    // Opens a window; throws std::runtime_error with SDL's reason when there is no display.
    Window(const std::string& title, int width, int height);
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // The window's size now: a person may resize it (PollEvents hears the new size).
    int Width() const { return width_; }
    // SDL's id of the window (events name it).
    unsigned Id() const;
    int Height() const { return height_; }
    // Handles pending events; call once per frame (before the frame's logic).
    void PollEvents();
    // Also hears every event PollEvents takes (an input device of the game).
    std::function<void(const SDL_Event&)> onEvent;
    bool QuitRequested() const { return quit_; }
    // Asks for a new size, as a person dragging the window's edge would; a later PollEvents
    // takes it.
    void Resize(int width, int height);
    void Present(const Texture& frame);
    std::shared_ptr<Texture> ReadBack() const;

private:
    SDL_Window* window_ = nullptr;
    int width_;
    int height_;
    bool quit_ = false;
};

}  // namespace engine
