#pragma once
// The stored settings as the account store applies them at start (its Init): what a window
// shows them on.

#include <array>

namespace app {

struct DisplaySettings {
    int framesPerSecond = 60;
    bool showFps = false;
    int resolutionLevel = 0;
    std::array<int, 3> effectLimits{20, 20, 15};  // live Effect, UIFlyNum and SelfEffect objects
};

}  // namespace app
