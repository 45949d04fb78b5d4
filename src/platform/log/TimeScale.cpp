/*
 * Gives a clock that runs a whole number of times faster than Clock, counted from the last
 * accepted Set. Set stores the factor and its starting moment, Now stretches the time passed since
 * then, and ToWall divides a scaled duration back.
 */
#include "platform/log/TimeScale.h"

#include <atomic>

namespace engine {
namespace {
std::atomic<int> g_factor{1};
std::atomic<TimeScale::Clock::rep> g_origin{0};
}  // namespace

bool TimeScale::Set(int factor) {
    // A refused factor changes nothing, and the range keeps ToWall from dividing by zero.
    if (factor < 1 || factor > kMaxFactor) return false;
    // The origin is published with the factor: a reader that sees the factor sees its origin.
    g_origin.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    g_factor.store(factor, std::memory_order_release);
    return true;
}

int TimeScale::Factor() { return g_factor.load(std::memory_order_relaxed); }

TimeScale::Clock::time_point TimeScale::Now() {
    const Clock::time_point now = Clock::now();
    const int factor = g_factor.load(std::memory_order_acquire);
    if (factor == 1) return now;
    const Clock::time_point origin{Clock::duration{g_origin.load(std::memory_order_relaxed)}};
    // At factor 4, ten seconds after Set, this gives origin + 40 s, and ToWall turns those 40 s
    // back into 10.
    return origin + (now - origin) * factor;
}

std::int64_t TimeScale::NowMs() { return std::chrono::duration_cast<std::chrono::milliseconds>(Now().time_since_epoch()).count(); }

std::int64_t TimeScale::NowUs() { return std::chrono::duration_cast<std::chrono::microseconds>(Now().time_since_epoch()).count(); }

TimeScale::Clock::duration TimeScale::ToWall(Clock::duration game) { return game / Factor(); }

}  // namespace engine
