#pragma once
// How fast the process's game time runs against the wall clock: 1 in play. A headless test run
// sets a factor N at start-up (`--time-scale N`) and its match then plays N times faster: the room
// server's ticks, the client's pacing by them, its play clocks and the waits of its screens all
// read this clock. Guards against a hung peer that must stay in real time read the steady clock.

#include <chrono>
#include <cstdint>

namespace engine {

class TimeScale {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr int kMaxFactor = 16;
    // Once, at start-up, before any clock reads it; false (nothing set) outside 1..kMaxFactor.
    static bool Set(int factor);
    [[nodiscard]] static int Factor();
    // The steady clock, running Factor() times as fast since the factor was set.
    [[nodiscard]] static Clock::time_point Now();
    [[nodiscard]] static std::int64_t NowMs();
    [[nodiscard]] static std::int64_t NowUs();
    // A span of game time as the wall clock's (for waits).
    [[nodiscard]] static Clock::duration ToWall(Clock::duration game);
};

}  // namespace engine
