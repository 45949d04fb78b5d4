#pragma once
// The UI package's game-event broadcast, as far as start-up needs it: a game event is a string
// raised on the main thread; every event also reaches the scene loader.

#include <string>

#include "platform/engine/Signal.h"

namespace boot {

class UIGameEvent {
public:
    static engine::Signal<const std::string&>& Broadcast() {
        static engine::Signal<const std::string&> signal;
        return signal;
    }
    static void Raise(const std::string& gameEvent) { Broadcast().Emit(gameEvent); }
};

}  // namespace boot
