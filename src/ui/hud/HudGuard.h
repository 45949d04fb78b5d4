#pragma once
// HUD handlers that the simulation's own notifications call (a character's creation, a hit, a
// health change) run inside the tick: a fault of the HUD is logged there, never thrown into it.

#include <exception>
#include <string>

#include "platform/engine/Logger.h"

namespace ui {

template <class F>
void HudGuarded(const char* what, F&& f) noexcept {
    try {
        f();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("HUD: ") + what + ": " + e.what());
    } catch (...) {
        engine::Logger::Error(std::string("HUD: ") + what + ": unknown error");
    }
}

}  // namespace ui
