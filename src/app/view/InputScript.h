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
//   65 wheel 600 360 0 -2 the mouse wheel turned with the pointer at a window pixel, by steps
//                         sideways (right positive) and up (here two steps down)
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
//  150 gone MailNotification
//                         as wait, until no popup or panel so named shows (a closed one gone)
//  160 arrives Demo_Short1
//                         as wait, until the heroes stand in a level of the run (its battle shown
//                         and its heroes' carried data taken up); with the word, in that level
//  170 reads 邮箱或密码错误
//                         as wait, until a shown label's text holds the rest of the line (a
//                         server's reply shown)
//  175 becomes Bowman     as wait, until the player's own character is a row of that hero (the
//                         hall's hero swapped at a statue)
//  180 fight              from here on, in every level shown (not the map, not a popup over
//                         it), the person looks for enemies and goes at them: the pointer on
//                         the nearest one drawn, W A S D towards it until in reach, after the
//                         team-mate while none shows (app/view/PersonFight.h); the fire button
//                         stays the script's to hold
//  185 fight through      as fight, and with no enemy shown (nor a walk's place) the person
//                         goes on through the level by itself rather than after its team-mate:
//                         after the nearest living foe out of sight, and into the warp gate
//                         once it is open
//  190 fight off          the move keys let go, and no more of it
//  195 revive             from here on, whenever the person's own hero has fallen and the HUD
//                         shows its revive button, the person clicks that button where the
//                         window draws it and then the revive offer's confirm where that is
//                         drawn, once each fall (app/view/PersonRevive.h); an offer with no
//                         revive left, or one the diamonds do not pay (its warning shows), is
//                         not pressed again. A mode without revives shows no button: nothing
//                         is pressed
//  198 revive off         no more of it
//  200 walk GuideBagBottle
//                         as wait, until the hero stands at the scene's object so named (where
//                         the window draws it), walking there meanwhile as the fight walks: W A S
//                         D by the way around walls; while a fight is on, an enemy shown comes
//                         first. A place gone once it showed was taken up: the walk is over;
//                         so is one its scene held and no longer holds when the walk comes to it
//                         (taken up before), at once (WalkPlaces); a walk into a level's way
//                         out ends with its battle, once the place has gone with it
//  210 hunt Slime         as walk, after the nearest living character of that PropertyConfig
//                         row, until none lives (at once when none does): foes that wait out
//                         of sight are gone to, whichever came to the hero first
// Each wait is bounded: a wait that holds past its bound (kWaitSeconds of real time, or the
// seconds of a last "within SECONDS") ends the script as failed, naming the line and what it
// waited for (Expired()), so a step that never comes fails instead of hanging.
// The events before any "at" line count the frames since the battle was first shown (frames
// without a battle are not counted). "at SCREEN" begins a part of the script whose frames count
// from the run's next showing of that screen ("login", "lobby", "mode-choice", "room", ...: the
// names of the screen pictures) once the part before it has been played (a showing before that
// counts for nothing); "at battle", from the next battle frame then (for a person at the window
// the prologue's and the waiting room's sessions are drawn as battles too). A part waits for its
// screen however long it takes, so a script follows the run's screens rather than its timing. A
// person's run's end names its screens "finish", "end-of-run", "statistics" and "trophies".
// A run that ends with a part still waiting for its screen names that part (Waiting()): the
// step the person could not reach. A part's screen is waited for as a wait is, at most
// kScreenSeconds (a run's battle may come before it) or the seconds of "at SCREEN within SECONDS".

#include <functional>
#include <set>
#include <string>
#include <vector>

namespace app {

class InputScript {
public:
    static constexpr const char* kBattle = "battle";
    static constexpr double kWaitSeconds = 60;
    static constexpr double kScreenSeconds = 600;
    struct Event {
        int frame = 0;
        std::string action;
        std::string key;  // the key's name, the typed text; arrives: the level; reads: the text; walk: the place; hunt: the characters
        int x = 0;
        int y = 0;
        int turnX = 0;  // wheel: steps right and up
        int turnY = 0;
        std::string panel;  // shot, wait: what must be shown; gone: what must not
        std::string npc;    // wait: the NPC the talk box must ask (empty: any); hears: the speaker
        int line = 0;       // in the script's text
        double within = 0;  // a wait's bound in seconds (0: kWaitSeconds)
        [[nodiscard]] bool IsWait() const {
            return action == "wait" || action == "hears" || action == "gone" || action == "arrives" || action == "reads" ||
                   action == "becomes" || action == "walk" || action == "hunt";
        }
        // What a wait waits for: "for PANEL NPC", "to hear NPC", ...
        [[nodiscard]] std::string Awaited() const;
    };
    struct Part {
        std::string screen;  // what its frames count from
        std::vector<Event> events;  // in frame order
        int line = 0;  // of its "at" line (0: the battle part before any)
        double within = 0;  // its screen's bound in seconds (0: kScreenSeconds)
    };

    // Reads a script; false with a reason naming the line when it cannot.
    static bool Parse(const std::string& text, InputScript& script, std::string& error);
    // Whether what a wait waits for is there.
    using Shown = std::function<bool(const Event& wait)>;
    // Once a drawn frame, before the window takes its events: pushes every event due by this
    // frame of the part being played (each once) into SDL's event queue. battle: the frame
    // shows the battle. The shots and resizes due this frame are given back for the view to do.
    // A wait due holds the part's frame until shown says it is met (none: never). now: real time
    // in seconds, against which the waits' bounds run; once one is past, nothing more is pushed.
    std::vector<Event> PushDue(bool battle, unsigned windowId, const Shown& shown = {}, double now = 0);
    // The run showed a screen (a part waiting for it begins to count).
    void OnScreen(const std::string& screen);
    [[nodiscard]] const std::vector<Part>& parts() const { return parts_; }
    [[nodiscard]] bool Done() const { return part_ >= parts_.size(); }
    // The part not played to its end, "at SCREEN (line N)" and the panel its frames wait for;
    // empty when done.
    [[nodiscard]] std::string Waiting() const;
    // Whether that part's screen showed (the client may end before its last events).
    [[nodiscard]] bool Begun() const { return !Done() && (screenSeen_ || clock_ >= 0); }
    // The wait that held past its bound, "line N: waited S s for ..."; empty while none did.
    [[nodiscard]] const std::string& Expired() const { return expired_; }
    // A "fight" was played and no "fight off" after it.
    [[nodiscard]] bool Fighting() const { return fighting_; }
    // That fight is a "fight through".
    [[nodiscard]] bool FightsThrough() const { return fighting_ && through_; }
    // A "revive" was played and no "revive off" after it.
    [[nodiscard]] bool Reviving() const { return reviving_; }
    // The walk or hunt the part's frames stand at while the hero is not there yet (null: none,
    // and once a wait has held past its bound).
    [[nodiscard]] const Event* Walking() const;

private:
    std::vector<Part> parts_;
    std::size_t part_ = 0;   // the part being played
    std::size_t next_ = 0;   // its next event
    int clock_ = -1;         // its frame; -1 while it waits for its screen
    bool screenSeen_ = false;
    // The last screen shown since the last battle frame (empty: none).
    std::string shownSinceBattle_;
    bool held_ = false;      // its next event is a wait not yet met: the frame stands
    double since_ = -1;      // when the wait for its screen or its held event began; -1: none
    std::string expired_;
    bool fighting_ = false;
    bool through_ = false;
    bool reviving_ = false;
    void NextPart();
    // Whether the wait begun at since_ is past its bound now (then expired_ says so).
    bool Expire(double now, double within, int line, const std::string& what);
};

// Where a script's walks stand with their places, as the view sees them: a place the scene shown
// held (when it came, or when a walk saw it) and holds no longer was taken up, so a walk to it is
// over at once instead of waiting out its bound. A place no scene has held yet may still come: a
// walk to it waits (and one misnamed fails at its bound).
class WalkPlaces {
public:
    enum class Walk {
        On,       // the hero is not there yet
        There,    // the hero stands at the place
        TakenUp,  // the place went while the walk saw it
        Left,     // the scene the walk saw its place in went, and the place with it
        Gone,     // the place had gone before the walk came to it
    };
    explicit WalkPlaces(const InputScript& script);
    // A new scene shows: which of the script's places it holds (holds says whether one is there).
    void OnScene(const std::function<bool(const std::string& place)>& holds);
    // A walk's frame: whether its place is there now, and the hero at it.
    Walk Judge(const InputScript::Event& walk, bool placeThere, bool heroThere);

private:
    std::vector<std::string> places_;  // the script's walks' places
    std::set<std::string> held_;       // those the scene shown has held
    int seenBy_ = 0;                   // the line of the walk that saw its place
    int scene_ = 0;                    // counts the scenes shown
    int seenIn_ = 0;                   // the scene that walk saw it in
};

}  // namespace app
