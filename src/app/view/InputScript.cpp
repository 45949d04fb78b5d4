#include "app/view/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <sstream>

namespace app {
namespace {

std::string RestOfLine(std::istringstream& in) {
    std::string rest;
    std::getline(in >> std::ws, rest);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t' || rest.back() == '\r')) rest.pop_back();
    return rest;
}

void Push(const InputScript::Event& e, unsigned windowId) {
    SDL_Event out{};
    if (e.action == "text") {
        // A text event holds a few bytes: longer text goes in pieces, whole characters each.
        constexpr std::size_t kRoom = sizeof(out.text.text) - 1;
        for (std::size_t at = 0; at < e.key.size();) {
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
        out.type = e.action == "keydown" ? SDL_KEYDOWN : SDL_KEYUP;
        out.key.windowID = windowId;
        out.key.state = e.action == "keydown" ? SDL_PRESSED : SDL_RELEASED;
        out.key.keysym.sym = SDL_GetKeyFromName(e.key.c_str());
        out.key.keysym.scancode = SDL_GetScancodeFromKey(out.key.keysym.sym);
    } else if (e.action == "mousemove") {
        out.type = SDL_MOUSEMOTION;
        out.motion.windowID = windowId;
        out.motion.x = e.x;
        out.motion.y = e.y;
    } else {
        out.type = e.action == "mousedown" ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        out.button.windowID = windowId;
        out.button.button = SDL_BUTTON_LEFT;
        out.button.state = e.action == "mousedown" ? SDL_PRESSED : SDL_RELEASED;
        out.button.clicks = 1;
        out.button.x = e.x;
        out.button.y = e.y;
    }
    SDL_PushEvent(&out);
}

}  // namespace

bool InputScript::Parse(const std::string& text, InputScript& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<Part> parts{{kBattle, {}}};
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        std::string first;
        if (!(in >> first)) continue;
        if (first == "at") {
            const std::string screen = RestOfLine(in);
            if (screen.empty() || screen.find_first_of(" \t") != std::string::npos) {
                error = "line " + std::to_string(number) + ": not at SCREEN";
                return false;
            }
            parts.push_back({screen, {}, number});
            continue;
        }
        Event e;
        e.line = number;
        std::istringstream frame(first);
        if (!(frame >> e.frame) || !frame.eof()) {
            error = "line " + std::to_string(number) + ": no frame";
            return false;
        }
        bool ok = e.frame >= 0 && static_cast<bool>(in >> e.action);
        if (ok && (e.action == "keydown" || e.action == "keyup")) {
            // The rest of the line: SDL's key names may hold spaces ("Left Ctrl").
            e.key = RestOfLine(in);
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
        } else if (ok && e.action == "wait") {
            std::string more;
            ok = static_cast<bool>(in >> e.panel);
            in >> e.npc;
            ok = ok && !(in >> more);
        } else if (ok && e.action == "hears") {
            std::string more;
            e.panel = "UINewTalk";
            ok = static_cast<bool>(in >> e.npc) && !(in >> more);
        } else if (ok && e.action == "resize") {
            std::string more;
            ok = static_cast<bool>(in >> e.x >> e.y) && e.x >= 320 && e.y >= 240 && e.x <= 4096 && e.y <= 4096 && !(in >> more);
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) +
                    ": not FRAME keydown|keyup KEY, FRAME mousedown|mouseup|mousemove X Y, FRAME text TEXT, FRAME shot NAME [PANEL], FRAME wait PANEL [NPC], FRAME hears NPC or FRAME resize W H";
            return false;
        }
        parts.back().events.push_back(std::move(e));
    }
    // The first part is the battle's only when events come before any "at".
    if (parts.front().events.empty() && parts.size() > 1) parts.erase(parts.begin());
    for (Part& part : parts) {
        std::stable_sort(part.events.begin(), part.events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    }
    script.parts_ = std::move(parts);
    script.part_ = 0;
    script.next_ = 0;
    script.clock_ = -1;
    script.screenSeen_ = false;
    script.held_ = false;
    return true;
}

void InputScript::OnScreen(const std::string& screen) {
    if (part_ < parts_.size() && parts_[part_].screen == screen) screenSeen_ = true;
}

std::string InputScript::Waiting() const {
    if (part_ >= parts_.size()) return {};
    const Part& part = parts_[part_];
    std::string waiting = "at " + part.screen + " (line " + std::to_string(part.line) + ")" + (Begun() ? ", begun" : ", its screen never shown");
    if (held_) {
        const Event& wait = part.events[next_];
        const std::string what = wait.action == "hears" ? "to hear " + wait.npc : "for " + wait.panel + (wait.npc.empty() ? "" : " " + wait.npc);
        waiting += ", waiting " + what + " (line " + std::to_string(wait.line) + ")";
    }
    return waiting;
}

std::vector<InputScript::Event> InputScript::PushDue(bool battle, unsigned windowId, const Shown& shown) {
    std::vector<Event> shots;
    if (part_ >= parts_.size()) return shots;
    const Part& part = parts_[part_];
    if (part.screen == kBattle) {
        if (!battle) return shots;  // the battle's frames only
    } else if (!screenSeen_) {
        return shots;
    }
    if (!held_) ++clock_;
    held_ = false;
    for (; next_ < part.events.size() && part.events[next_].frame <= clock_; ++next_) {
        if (part.events[next_].action == "wait" || part.events[next_].action == "hears") {
            held_ = !shown || !shown(part.events[next_]);
            if (held_) return shots;
        } else if (part.events[next_].action == "shot" || part.events[next_].action == "resize") {
            shots.push_back(part.events[next_]);
        } else {
            Push(part.events[next_], windowId);
        }
    }
    if (next_ < part.events.size()) return shots;
    // Played: the next part waits for its screen from the next frame on.
    ++part_;
    next_ = 0;
    clock_ = -1;
    screenSeen_ = false;
    return shots;
}

}  // namespace app
