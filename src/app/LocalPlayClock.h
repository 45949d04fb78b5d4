#pragma once
// A battle played alone on a manual clock (the guide's scenes, the lobby): while the scope lives
// the lockstep's play clock reads the frames' clock, so such a battle's time is the frames it ran,
// and the local player's record is made once a frame (a send task on real time would give such
// fast frames a record only now and then); the three settings are put back afterwards.

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/engine/Clock.h"
#include "sim/lockstep/TandemManager.h"

namespace app {

class LocalPlayClock {
public:
    explicit LocalPlayClock(engine::ManualClock& clock)
        : realTime_(sim::TandemManager::realTimeMs),
          newServer_(sim::TandemManager::IsNewServer),
          sendWithFrames_(sim::TandemManager::sendWithFrames) {
        sim::TandemManager::sendWithFrames = true;
        sim::TandemManager::realTimeMs = [&clock] { return static_cast<std::int64_t>(std::llround(clock.Now() * 1000.0)); };
    }
    ~LocalPlayClock() {
        sim::TandemManager::realTimeMs = realTime_;
        sim::TandemManager::IsNewServer = newServer_;
        sim::TandemManager::sendWithFrames = sendWithFrames_;
    }
    LocalPlayClock(const LocalPlayClock&) = delete;
    LocalPlayClock& operator=(const LocalPlayClock&) = delete;

    // One frame of such a battle.
    static constexpr double kFrameSeconds = 0.02;

private:
    std::function<std::int64_t()> realTime_;
    bool newServer_;
    bool sendWithFrames_;
};

}  // namespace app
