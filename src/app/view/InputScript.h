#pragma once
// A scripted sequence of input events for the client's window: what a person at the keyboard
// and mouse would do, pushed into SDL's own event queue so that it takes the window's real path
// (the window's event loop, the SDL input device, the input records). A test aid of developer
// builds (`client --window --input-script FILE`).
//
// One event a line, "FRAME ACTION ARGUMENTS", FRAME counted in the window's frames since the
// battle was first shown; '#' starts a comment:
//   12 keydown d          a key by its SDL name (SDL_GetKeyFromName, the rest of the line:
//                         "Left Ctrl"), down or up
//   40 keyup d
//   50 mousedown 480 270  the left mouse button at a window pixel, down or up
//   52 mouseup 480 270
//   60 mousemove 700 100  the pointer to a window pixel

#include <string>
#include <vector>

namespace app {

class InputScript {
public:
    struct Event {
        int frame = 0;
        std::string action;
        std::string key;
        int x = 0;
        int y = 0;
    };

    // Reads a script; false with a reason naming the line when it cannot.
    static bool Parse(const std::string& text, InputScript& script, std::string& error);
    // Pushes every event due by this frame (each once) into SDL's event queue.
    void PushDue(int frame, unsigned windowId);
    [[nodiscard]] const std::vector<Event>& events() const { return events_; }
    [[nodiscard]] bool Done() const { return next_ >= events_.size(); }

private:
    std::vector<Event> events_;  // in frame order
    std::size_t next_ = 0;
};

}  // namespace app
