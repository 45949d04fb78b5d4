/*
 * Parses a text script of timed input into parts, one per screen, and plays them in order, one
 * PushDue call a frame. Input events go into SDL's queue as if a person made them, while shots and
 * resizes are handed back for the caller to carry out. A wait stops the part's frame clock until
 * the caller's Shown callback says it is met, or until its bound in seconds passes and the whole
 * script stops. OnScreen has to report the screens, since a part other than the battle's begins
 * only after its own was shown. WalkPlaces judges how a walk stands from the places each scene
 * held.
 */
#include "app/view/InputScript.h"

#include <SDL.h>

#include "app/view/WindowEvents.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace app {
namespace {

// Blanks before and after the rest go, and so does the carriage return of a CRLF file; blanks
// inside it stay, as key names and label texts may hold them.
std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

// A last "within SECONDS" of a wait's line: taken off the line into within.
bool TakeWithin(std::string& rest, double& within) {
    // The last " within " counts, so earlier ones stay part of the text. For "gate within 20", at
    // is 4, the number is read from offset 12, and "gate" is left. A rest that is nothing but
    // "within 20" has no blank before the word, so it is matched at its start and leaves an empty
    // rest.
    const std::size_t at = rest.rfind(" within ");
    if (at == std::string::npos && rest.rfind("within ", 0) != 0) return true;
    const std::size_t word = at == std::string::npos ? 0 : at + 1;
    std::istringstream in(rest.substr(word + 7));
    double seconds = 0;
    std::string more;
    if (!(in >> seconds) || (in >> more)) return true;  // no bound: words of the line
    // Zero or a negative bound makes the line an error; callers read a within of 0 as "none given"
    // and use their default.
    if (!(seconds > 0)) return false;
    within = seconds;
    rest.erase(word == 0 ? 0 : at);
    return true;
}

std::vector<std::string> Words(const std::string& text) {
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    return words;
}

void Push(const InputScript::Event& e, unsigned windowId) {
    SDL_Event out{};
    if (e.action == "text") {
        // A text event holds a few bytes: longer text goes in pieces, whole characters each.
        constexpr std::size_t kRoom = sizeof(out.text.text) - 1;
        for (std::size_t at = 0; at < e.key.size();) {
            // The piece is zeroed and kRoom is one byte short of its buffer, so the text stays
            // null-terminated. A cut that would fall inside a UTF-8 character moves back over the
            // continuation bytes (10xxxxxx) to that character's first byte.
            std::size_t end = std::min(e.key.size(), at + kRoom);
            while (end < e.key.size() && end > at && (static_cast<unsigned char>(e.key[end]) & 0xC0) == 0x80) --end;
            SDL_Event piece{};
            piece.type = SDL_TEXTINPUT;
            piece.text.windowID = windowId;
            std::memcpy(piece.text.text, e.key.data() + at, end - at);
            SDL_PushEvent(&piece);
            at = end;
        }
        return;
    }
    if (e.action == "keydown" || e.action == "keyup") {
        window_events::PushKey(SDL_GetKeyFromName(e.key.c_str()), e.action == "keydown", windowId);
        return;
    }
    if (e.action == "mousemove") {
        window_events::PushPointer(e.x, e.y, windowId);
        return;
    }
    if (e.action == "mousedown" || e.action == "mouseup") {
        window_events::PushButton(e.action == "mousedown", e.x, e.y, windowId);
        return;
    }
    if (e.action == "wheel") {
        // The pointer's place goes with the turn, as SDL gives it with a real wheel's.
        out.type = SDL_MOUSEWHEEL;
        out.wheel.windowID = windowId;
        out.wheel.x = e.turnX;
        out.wheel.y = e.turnY;
        out.wheel.preciseX = static_cast<float>(e.turnX);
        out.wheel.preciseY = static_cast<float>(e.turnY);
        out.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
        out.wheel.mouseX = e.x;
        out.wheel.mouseY = e.y;
        SDL_PushEvent(&out);
    }
}

}  // namespace

// Fills script only when every line is good: on the first bad one it returns false with the line's
// number in error and leaves script as it was. Success also resets all playing state, so the
// script starts from its first part.
bool InputScript::Parse(const std::string& text, InputScript& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<Part> parts{{kBattle, {}}};
    while (std::getline(lines, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, so typed text and label words can't hold one.
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        if (first == "at") {
            std::string rest = RestOfLine(in);
            double within = 0;
            // A bad bound yields no words, so it ends in the same error as a missing or second
            // screen name.
            const std::vector<std::string> words = TakeWithin(rest, within) ? Words(rest) : std::vector<std::string>{};
            if (words.size() != 1) {
                error = "line " + std::to_string(number) + ": not at SCREEN [within SECONDS]";
                return false;
            }
            parts.push_back({words[0], {}, number, within});
            continue;
        }
        Event e;
        e.line = number;
        std::istringstream frame(first);
        // The eof check refuses a number with something stuck to it, such as "12x".
        if (!(frame >> e.frame) || !frame.eof()) {
            error = "line " + std::to_string(number) + ": no frame";
            return false;
        }
        bool ok = e.frame >= 0 && static_cast<bool>(in >> e.action);
        if (ok && (e.action == "keydown" || e.action == "keyup")) {
            // The rest of the line: SDL's key names may hold spaces ("Left Ctrl").
            e.key = RestOfLine(in);
            // Checked here so that a misspelt key stops the script at parsing instead of pushing
            // an unknown key later.
            ok = !e.key.empty() && SDL_GetKeyFromName(e.key.c_str()) != SDLK_UNKNOWN;
        } else if (ok && e.action == "text") {
            e.key = RestOfLine(in);
            ok = !e.key.empty();
        } else if (ok && e.action == "shot") {
            ok = static_cast<bool>(in >> e.key);
            in >> e.panel;
            std::string more;
            ok = ok && !(in >> more) && e.key.find_first_of("/\\.") == std::string::npos;
        } else if (ok && (e.action == "mousedown" || e.action == "mouseup" || e.action == "mousemove")) {
            ok = static_cast<bool>(in >> e.x >> e.y) && e.x >= 0 && e.y >= 0;
        } else if (ok && e.action == "wheel") {
            std::string more;
            ok = static_cast<bool>(in >> e.x >> e.y >> e.turnX >> e.turnY) && e.x >= 0 && e.y >= 0 &&
                 (e.turnX != 0 || e.turnY != 0) && !(in >> more);
        } else if (ok && e.IsWait()) {
            std::string rest = RestOfLine(in);
            ok = TakeWithin(rest, e.within);
            const std::vector<std::string> words = Words(rest);
            if (e.action == "wait") {
                ok = ok && (words.size() == 1 || words.size() == 2);
                if (ok) e.panel = words[0];
                if (ok && words.size() == 2) e.npc = words[1];
            } else if (e.action == "hears") {
                ok = ok && words.size() == 1;
                // Hearing an NPC is a wait on the talk box with the NPC filled in; the action's
                // name still tells the two apart.
                e.panel = "UINewTalk";
                if (ok) e.npc = words[0];
            } else if (e.action == "gone") {
                ok = ok && words.size() == 1;
                if (ok) e.panel = words[0];
            } else if (e.action == "arrives") {
                ok = ok && words.size() <= 1;
                if (ok && !words.empty()) e.key = words[0];
            } else if (e.action == "becomes" || e.action == "walk" || e.action == "hunt") {
                ok = ok && words.size() == 1;
                if (ok) e.key = words[0];
            } else {
                ok = ok && !words.empty();
                // Kept as one string, not as words, so that the label's inner spacing survives;
                // the bound is already off it.
                e.key = rest;
            }
        } else if (ok && e.action == "fight") {
            std::string more;
            // A bare "fight" leaves the key empty, which PushDue takes as on.
            if (in >> e.key) ok = (e.key == "off" || e.key == "through") && !(in >> more);
        } else if (ok && e.action == "revive") {
            std::string more;
            if (in >> e.key) ok = e.key == "off" && !(in >> more);
        } else if (ok && e.action == "resize") {
            std::string more;
            ok = static_cast<bool>(in >> e.x >> e.y) && e.x >= 320 && e.y >= 240 && e.x <= 4096 && e.y <= 4096 && !(in >> more);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) +
                    ": not FRAME keydown|keyup KEY, FRAME mousedown|mouseup|mousemove X Y, FRAME wheel X Y DX DY, FRAME text TEXT, FRAME shot NAME [PANEL], FRAME wait PANEL [NPC], FRAME hears NPC, FRAME gone PANEL, FRAME arrives [LEVEL], FRAME becomes HERO, FRAME walk PLACE, FRAME hunt NAME, FRAME reads TEXT (a wait, with an optional last \"within SECONDS\"), FRAME fight [off|through], FRAME revive [off] or FRAME resize W H";
            return false;
        }
        parts.back().events.push_back(std::move(e));
    }
    // The first part is the battle's only when events come before any "at".
    if (parts.front().events.empty() && parts.size() > 1) parts.erase(parts.begin());
    for (Part& part : parts) {
        // PushDue stops at the first event past its clock, so frames must ascend. The stable sort
        // keeps the written order within a frame: a mousemove written before a mousedown at frame
        // 10 still goes first.
        std::stable_sort(part.events.begin(), part.events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    }
    script.parts_ = std::move(parts);
    script.part_ = 0;
    script.next_ = 0;
    script.clock_ = -1;
    script.screenSeen_ = false;
    script.held_ = false;
    script.since_ = -1;
    script.expired_.clear();
    script.fighting_ = false;
    script.through_ = false;
    script.reviving_ = false;
    return true;
}

void InputScript::OnScreen(const std::string& screen) {
    // The flag stays set once the current part's screen has shown, even if another screen follows.
    // A screen shown before its part's turn doesn't count for it, save for the case in PushDue
    // where a walk ends the battle.
    if (part_ < parts_.size() && parts_[part_].screen == screen) screenSeen_ = true;
    shownSinceBattle_ = screen;
}

std::string InputScript::Event::Awaited() const {
    if (action == "hears") return "to hear " + npc;
    if (action == "gone") return "for " + panel + " to go";
    if (action == "arrives") return "for the heroes to arrive" + (key.empty() ? std::string() : " in " + key);
    if (action == "reads") return "for a label reading " + key;
    if (action == "becomes") return "for the hero to become " + key;
    if (action == "walk") return "for the hero to reach " + key;
    if (action == "hunt") return "for no " + key + " to live";
    return "for " + panel + (npc.empty() ? "" : " " + npc);
}

// Empty once every part is played; otherwise names the current part, whether it began, and the
// wait holding it.
std::string InputScript::Waiting() const {
    if (part_ >= parts_.size()) return {};
    const Part& part = parts_[part_];
    std::string waiting = "at " + part.screen + " (line " + std::to_string(part.line) + ")" + (Begun() ? ", begun" : ", its screen never shown");
    if (held_) {
        const Event& wait = part.events[next_];
        waiting += ", waiting " + wait.Awaited() + " (line " + std::to_string(wait.line) + ")";
    }
    return waiting;
}

const InputScript::Event* InputScript::Walking() const {
    // A walk or hunt is under way only while it is the wait being held, and no longer once the
    // script has expired.
    if (!held_ || part_ >= parts_.size() || !expired_.empty()) return nullptr;
    const Event& e = parts_[part_].events[next_];
    return e.action == "walk" || e.action == "hunt" ? &e : nullptr;
}

// The first call starts the timer and later ones measure from it, so since_ must go back to -1
// whenever a wait ends. With a bound of 20 first asked at 100 s, 120 s still passes and anything
// later expires. A set expired_ makes PushDue do nothing from then on.
bool InputScript::Expire(double now, double within, int line, const std::string& what) {
    if (since_ < 0) since_ = now;
    if (now - since_ <= within) return false;
    std::ostringstream text;
    text << "line " << line << ": waited " << within << " s " << what;
    expired_ = text.str();
    return true;
}

// Call once per drawn frame: each call moves the clock by at most one frame. battle tells whether
// a battle is on this frame.
std::vector<InputScript::Event> InputScript::PushDue(bool battle, unsigned windowId, const Shown& shown, double now) {
    std::vector<Event> shots;
    if (part_ >= parts_.size() || !expired_.empty()) return shots;
    const Part& part = parts_[part_];
    if (battle) shownSinceBattle_.clear();
    // The battle's part counts the battle's frames only; any other waits for its screen.
    if (part.screen == kBattle ? !battle : !screenSeen_) {
        if (part.screen == kBattle && clock_ >= 0 && held_ && part.events[next_].action == "walk") {
            // A walk into the way out of a level (the prologue's gate): the battle went as the
            // hero got there, and the walk is over once its place went with it. The screen the
            // battle gave way to may have shown before a frame saw the place gone: it is the next
            // part's showing all the same.
            if (shown && shown(part.events[next_])) {
                held_ = false;
                since_ = -1;
                if (++next_ == part.events.size()) {
                    NextPart();
                    if (part_ < parts_.size() && parts_[part_].screen == shownSinceBattle_) screenSeen_ = true;
                }
            }
        } else if (clock_ < 0) {
            Expire(now, part.within > 0 ? part.within : kScreenSeconds, part.line,
                   part.line == 0 ? std::string("for the battle") : "for the screen " + part.screen);
        }
        return shots;
    }
    // The time spent waiting for the screen must not count against the part's first wait.
    if (clock_ < 0) since_ = -1;
    // The clock stands still while a wait holds, so later frames count from the wait's end: after
    // a wait at 10, a shot at 15 comes five frames after it is met, however long that took. The
    // first frame is 0.
    if (!held_) ++clock_;
    held_ = false;
    for (; next_ < part.events.size() && part.events[next_].frame <= clock_; ++next_) {
        const Event& e = part.events[next_];
        if (e.IsWait()) {
            // Without a callback no wait can be met, and it runs into its bound.
            held_ = !shown || !shown(e);
            if (held_) {
                Expire(now, e.within > 0 ? e.within : kWaitSeconds, e.line, e.Awaited());
                return shots;
            }
            // Cleared so that another wait due on this same frame gets its full bound.
            since_ = -1;
        } else if (e.action == "shot" || e.action == "resize") {
            shots.push_back(e);
        } else if (e.action == "fight") {
            // A plain "fight" also ends an earlier "through". These switches outlast their part,
            // as NextPart leaves them alone.
            fighting_ = e.key != "off";
            through_ = e.key == "through";
        } else if (e.action == "revive") {
            reviving_ = e.key != "off";
        } else {
            Push(e, windowId);
        }
    }
    if (next_ < part.events.size()) return shots;
    NextPart();
    return shots;
}

void InputScript::NextPart() {
    // Played: the next part waits for its screen from the next frame on.
    ++part_;
    next_ = 0;
    clock_ = -1;
    screenSeen_ = false;
    since_ = -1;
}

// Collects each place the script walks to once; a hunt's name is not a place.
WalkPlaces::WalkPlaces(const InputScript& script) {
    for (const InputScript::Part& part : script.parts()) {
        for (const InputScript::Event& e : part.events) {
            if (e.action == "walk" && std::find(places_.begin(), places_.end(), e.key) == places_.end()) places_.push_back(e.key);
        }
    }
}

void WalkPlaces::OnScene(const std::function<bool(const std::string& place)>& holds) {
    // The new number lets Judge tell a place that vanished within a scene from one left behind
    // with it. seenBy_ and seenIn_ are kept for that.
    ++scene_;
    held_.clear();
    for (const std::string& place : places_) {
        if (holds(place)) held_.insert(place);
    }
}

WalkPlaces::Walk WalkPlaces::Judge(const InputScript::Event& walk, bool placeThere, bool heroThere) {
    if (placeThere) {
        held_.insert(walk.key);
        seenBy_ = walk.line;
        seenIn_ = scene_;
        return heroThere ? Walk::There : Walk::On;
    }
    if (seenBy_ == walk.line) return seenIn_ == scene_ ? Walk::TakenUp : Walk::Left;
    return held_.contains(walk.key) ? Walk::Gone : Walk::On;
}

}  // namespace app
