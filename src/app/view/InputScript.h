#pragma once
// A scripted sequence of input events for the client's window: what a person at the keyboard
// and mouse would do, pushed into SDL's own event queue so that it takes the window's real path
// (the window's event loop, the SDL input device, the input records, the panels' buttons and
// text entries). A test aid of developer builds (`client --window --input-script FILE`).
//
// One event a line, "FRAME ACTION ARGUMENTS", FRAME counted in the window's drawn frames; '#'
// starts a comment:
//   12 keydown d          a key by its SDL name (SDL_GetKeyFromName, the rest of the line:
//                         "Left Ctrl"), down or up
//   40 keyup d
//   50 mousedown 480 270  the left mouse button at a window pixel, down or up
//   52 mouseup 480 270
//   60 mousemove 700 100  the pointer to a window pixel
//   70 text room-7        typed text (the rest of the line), as the keyboard's text events
//   90 shot mail Mail     a picture of the window named "mail" (with --screens), and a step that
//                         fails unless a shown popup or panel is named Mail (the object's name;
//                         the second word is optional)
//  120 resize 1600 1200  the window drawn to a new size in pixels, as a person drags its edge
//  130 wait UINewTalk NPCSmith
//                         the part's frames stop at 130 until a popup or panel named UINewTalk
//                         shows (as for shot; a talk box while it asks), then count on; with the
//                         third word, only a talk box asking the NPC whose object is so named.
//                         What is held meanwhile stays held: a walk lasts until the NPC asks,
//                         and its answer comes once the question shows
//  140 hears NPCAlchemist
//                         as wait, until the talk box shows a line the NPC whose object is so
//                         named says or its question: a walk past it stops as it greets, while
//                         the walker is still in its reach
// The events before any "at" line count the frames since the battle was first shown (frames
// without a battle are not counted). "at SCREEN" begins a part of the script whose frames count
// from the run's next showing of that screen ("login", "lobby", "mode-choice", "room", ...: the
// names of the screen pictures) once the part before it has been played (a showing before that
// counts for nothing); "at battle", from the next battle frame then (for a person at the window
// the prologue's and the waiting room's sessions are drawn as battles too). A part waits for its
// screen however long it takes, so a script follows the run's screens rather than its timing. A
// person's run's end names its screens "finish", "end-of-run", "statistics" and "trophies".
// A run that ends with a part still waiting for its screen names that part (Waiting()): the
// step the person could not reach.

#include <functional>
#include <string>
#include <vector>

namespace app {

class InputScript {
public:
    static constexpr const char* kBattle = "battle";
    struct Event {
        int frame = 0;
        std::string action;
        std::string key;  // the key's name, or the typed text
        int x = 0;
        int y = 0;
        std::string panel;  // shot, wait: what must be shown
        std::string npc;    // wait: the NPC the talk box must ask (empty: any); hears: the speaker
        int line = 0;       // in the script's text
    };
    struct Part {
        std::string screen;  // what its frames count from
        std::vector<Event> events;  // in frame order
        int line = 0;  // of its "at" line (0: the battle part before any)
    };

    // Reads a script; false with a reason naming the line when it cannot.
    static bool Parse(const std::string& text, InputScript& script, std::string& error);
    // Whether a wait's panel shows.
    using Shown = std::function<bool(const Event& wait)>;
    // Once a drawn frame, before the window takes its events: pushes every event due by this
    // frame of the part being played (each once) into SDL's event queue. battle: the frame
    // shows the battle. The shots and resizes due this frame are given back for the view to do.
    // A wait due holds the part's frame until shown says its panel shows (none: never).
    std::vector<Event> PushDue(bool battle, unsigned windowId, const Shown& shown = {});
    // The run showed a screen (a part waiting for it begins to count).
    void OnScreen(const std::string& screen);
    [[nodiscard]] const std::vector<Part>& parts() const { return parts_; }
    [[nodiscard]] bool Done() const { return part_ >= parts_.size(); }
    // The part not played to its end, "at SCREEN (line N)" and the panel its frames wait for;
    // empty when done.
    [[nodiscard]] std::string Waiting() const;
    // Whether that part's screen showed (the client may end before its last events).
    [[nodiscard]] bool Begun() const { return !Done() && (screenSeen_ || clock_ >= 0); }

private:
    std::vector<Part> parts_;
    std::size_t part_ = 0;   // the part being played
    std::size_t next_ = 0;   // its next event
    int clock_ = -1;         // its frame; -1 while it waits for its screen
    bool screenSeen_ = false;
    bool held_ = false;      // its next event is a wait not yet met: the frame stands
};

}  // namespace app
