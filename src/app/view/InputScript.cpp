#include "app/view/InputScript.h"

#include <SDL.h>

#include <algorithm>
#include <sstream>

namespace app {

bool InputScript::Parse(const std::string& text, InputScript& script, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    std::vector<Event> events;
    while (std::getline(lines, line)) {
        ++number;
        if (const auto hash = line.find('#'); hash != std::string::npos) line.erase(hash);
        std::istringstream in(line);
        Event e;
        if (!(in >> e.frame)) {
            if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
            error = "line " + std::to_string(number) + ": no frame";
            return false;
        }
        bool ok = e.frame >= 0 && static_cast<bool>(in >> e.action);
        if (ok && (e.action == "keydown" || e.action == "keyup")) {
            // The rest of the line: SDL's key names may hold spaces ("Left Ctrl").
            std::getline(in >> std::ws, e.key);
            while (!e.key.empty() && (e.key.back() == ' ' || e.key.back() == '\t' || e.key.back() == '\r')) e.key.pop_back();
            ok = !e.key.empty() && SDL_GetKeyFromName(e.key.c_str()) != SDLK_UNKNOWN;
        } else if (ok && (e.action == "mousedown" || e.action == "mouseup" || e.action == "mousemove")) {
            ok = static_cast<bool>(in >> e.x >> e.y) && e.x >= 0 && e.y >= 0;
        } else {
            ok = false;
        }
        if (!ok) {
            error = "line " + std::to_string(number) + ": not FRAME keydown|keyup KEY or FRAME mousedown|mouseup|mousemove X Y";
            return false;
        }
        events.push_back(std::move(e));
    }
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.frame < b.frame; });
    script.events_ = std::move(events);
    script.next_ = 0;
    return true;
}

void InputScript::PushDue(int frame, unsigned windowId) {
    for (; next_ < events_.size() && events_[next_].frame <= frame; ++next_) {
        const Event& e = events_[next_];
        SDL_Event out{};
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
}

}  // namespace app
