/*
 * Owns an SDL window and connects it to the engine. Polling drains SDL's queue, offers events to
 * the onEvent listener first, then updates Input and the current EventSystem, or the stored size
 * and quit flag. Presenting copies a finished frame to the window's surface, and reading back
 * converts that surface into a texture. The stored height is used to flip pointer positions, so it
 * has to follow the resize events.
 */
#include "platform/window/Window.h"

#include <SDL.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "platform/ui/EventSystem.h"
#include "platform/ui/InputField.h"

namespace engine {
namespace {

// The name under which Input stores a key, such as "left shift" for SDL's "Left Shift". The lambda
// takes unsigned char because tolower is undefined for negative values.
std::string KeyName(SDL_Keycode key) {
    std::string n = SDL_GetKeyName(key);
    std::transform(n.begin(), n.end(), n.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return n;
}

}  // namespace

Window::Window(const std::string& title, int width, int height) : width_(width), height_(height) {
    // SDL counts the starts of a subsystem, so this one is matched by one quit: in the destructor,
    // or below when no window opens.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) throw std::runtime_error(std::string("no display: ") + SDL_GetError());
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    if (!window_) {
        // The reason is copied before the shutdown, which could change SDL's error text. The
        // shutdown is done here because a destructor does not run for an object whose constructor
        // throws.
        const std::string why = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        throw std::runtime_error("cannot open a window: " + why);
    }
    // Typed text arrives as text events (the keyboard layout's characters), for the text entries.
    SDL_StartTextInput();
}

Window::~Window() {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

unsigned Window::Id() const { return SDL_GetWindowID(window_); }

void Window::PollEvents() {
    SDL_Event e;
    EventSystem& ui = EventSystem::Current();
    // Maps a window pixel, y down, to the centre of that pixel with y up: at height 600, row 0
    // becomes 599.5 and row 599 becomes 0.5. The height is read at the call, so events queued
    // after a resize use the new one.
    const auto screen = [this](int x, int y) {
        return Vector2{static_cast<float>(x) + 0.5f, static_cast<float>(height_ - y) - 0.5f};
    };
    while (SDL_PollEvent(&e)) {
        // While a text entry is selected the keys typed are its own, not the game's (a key let go
        // still reaches the game, which may hold it from before).
        const bool typing = ui.SelectedField() != nullptr && e.type == SDL_KEYDOWN && e.key.keysym.sym != SDLK_ESCAPE;
        // The listener hears an event before Input and the UI change. Text events and the keys
        // typed into a field are held back from it.
        if (onEvent && !typing && e.type != SDL_TEXTINPUT) onEvent(e);
        switch (e.type) {
            case SDL_QUIT: quit_ = true; break;
            case SDL_WINDOWEVENT:
                // The person drew the window larger or smaller: the next frame is drawn at its size.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED && e.window.data1 > 0 && e.window.data2 > 0) {
                    // Sizes of zero are ignored by the test above, so the frame size taken from
                    // here stays positive.
                    width_ = e.window.data1;
                    height_ = e.window.data2;
                }
                break;
            case SDL_TEXTINPUT: ui.TypeText(e.text.text); break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                // True for key presses alone, so a release passes on to Input even while a field
                // is selected.
                if (typing) {
                    // Handled ahead of the repeat check, so holding backspace keeps deleting.
                    if (e.key.keysym.sym == SDLK_BACKSPACE) ui.DeleteBack();
                    if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) ui.SubmitText();
                    break;
                }
                // Auto-repeat is dropped, so a held key reaches Input as a single press.
                if (e.key.repeat) break;
                // Escape is excluded from typing, so it quits even with a field selected.
                if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_ESCAPE) quit_ = true;
                Input::SetKey(KeyName(e.key.keysym.sym), e.type == SDL_KEYDOWN);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                const bool down = e.type == SDL_MOUSEBUTTONDOWN;
                // Left is 0, right is 1, and the middle and any extra buttons share 2.
                const int button = e.button.button == SDL_BUTTON_LEFT ? 0 : e.button.button == SDL_BUTTON_RIGHT ? 1 : 2;
                // The position goes first, so Input already has the place of the click when the
                // button changes.
                Input::SetMousePosition(screen(e.button.x, e.button.y));
                Input::SetMouseButton(button, down);
                if (button == 0) {
                    if (down) ui.PointerDown(screen(e.button.x, e.button.y));
                    else ui.PointerUp(screen(e.button.x, e.button.y));
                }
                break;
            }
            case SDL_MOUSEMOTION:
                Input::SetMousePosition(screen(e.motion.x, e.motion.y));
                ui.PointerMove(screen(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEWHEEL:
                // Where the pointer was at the turn, as the event has it (a scripted turn has
                // no pointer of SDL's own).
                ui.Scroll(screen(e.wheel.mouseX, e.wheel.mouseY), {static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y)});
                break;
            default: break;
        }
    }
}

void Window::Resize(int width, int height) { SDL_SetWindowSize(window_, width, height); }

void Window::Present(const Texture& frame) {
    // Fetched anew for each frame because SDL invalidates the surface when the window is resized.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    // Wraps the frame's own memory without copying it, so the frame must outlive the blit. The
    // const_cast is for SDL's signature; the blit only reads from the source.
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(frame.Pixels().data()), frame.Width(),
                                                          frame.Height(), 32, frame.Width() * 4, SDL_PIXELFORMAT_RGBA8888);
    if (!src) return;
    // Without this the frame's alpha would mix it with the picture already on the surface.
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    // Copied unscaled from the top left corner; whatever exceeds the window is cut off.
    SDL_BlitSurface(src, nullptr, surface, nullptr);
    SDL_FreeSurface(src);
    SDL_UpdateWindowSurface(window_);
}

std::shared_ptr<Texture> Window::ReadBack() const {
    // This surface belongs to the window and must not be freed here, unlike the converted copy
    // below. The result is null when either cannot be had.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return nullptr;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA8888, 0);
    if (!rgba) return nullptr;
    std::vector<std::uint32_t> px(static_cast<std::size_t>(rgba->w) * rgba->h);
    const auto* rows = static_cast<const unsigned char*>(rgba->pixels);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * rgba->pitch);
        for (int x = 0; x < rgba->w; ++x) px[static_cast<std::size_t>(y) * rgba->w + x] = row[x] | 0xFFu;  // the window is opaque
    }
    auto t = std::make_shared<Texture>("window", rgba->w, rgba->h, std::move(px));
    SDL_FreeSurface(rgba);
    return t;
}

}  // namespace engine
