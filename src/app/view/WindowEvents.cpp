/*
 * Fills SDL key, motion and left-button events by hand and appends them to SDL's queue, so nothing
 * reacts until the event loop polls them.
 */
#include "app/view/WindowEvents.h"

#include <SDL.h>

namespace app::window_events {

void PushKey(int key, bool down, unsigned windowId) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    // Looked up in the current keyboard layout, so code reading scancodes sees the same key as
    // code reading sym.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

void PushPointer(int x, int y, unsigned windowId) {
    // Zeroed first, so fields left unset, such as xrel and yrel, read 0.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId;
    e.motion.x = x;
    e.motion.y = y;
    SDL_PushEvent(&e);
}

void PushButton(bool down, int x, int y, unsigned windowId) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

}  // namespace app::window_events
