/*
 * Estimates the server's time from one sampled answer plus the local time elapsed since.
 * CheckServerTime only marks a request as pending; the sample is taken there if the source has an
 * answer, or else by a later query. That is why the const queries may change the mutable state.
 */
#include "sim/roomlink/RoomServerClock.h"

#include <chrono>

#include "platform/log/TimeScale.h"

namespace sim {
namespace {

// Game time: the room server's clock runs at the same scale.
std::int64_t SteadyMs() { return engine::TimeScale::NowMs(); }

}  // namespace

RoomServerClock::RoomServerClock(room::NetworkingPeer& peer)
    : RoomServerClock(Source{[&peer] { return peer.ServerTimeMs(); }, [&peer] { return peer.RoundTripTime(); },
                             [] { return SteadyMs(); }, [&peer] { return peer.CustomIsConnected(); }}) {}

// Starting the stopwatch here makes the clock count from 0 until a sample arrives.
RoomServerClock::RoomServerClock(Source source) : source_(std::move(source)) { stopwatchStart_ = source_.localMs(); }

std::int64_t RoomServerClock::HalfRoundTrip(std::int64_t roundTripMs) {
    std::int64_t half = roundTripMs / 2;
    const std::int64_t rest = roundTripMs % 2;
    // Only an odd half is rounded up: 5 gives 2 and stays 2, while 7 gives 3 and becomes 4.
    if (rest != 0 && (half % 2) != 0) half += rest;
    return half;
}

void RoomServerClock::CheckServerTime() {
    pending_ = true;
    TakeAnswerIfPending();
}

void RoomServerClock::TakeAnswerIfPending() const {
    if (!pending_) return;
    const std::int64_t server = source_.serverTimeMs();
    // Zero means no answer yet, so the request stays pending and the old base remains in use.
    if (server == 0) return;
    pending_ = false;
    answered_ = true;
    // The round trip is the network's, in wall milliseconds; the server's time is game time.
    serverTime_ = server + HalfRoundTrip(source_.roundTripMs() * engine::TimeScale::Factor());
    stopwatchStart_ = source_.localMs();
}

bool RoomServerClock::IsCheckServerTimeOnce() const {
    TakeAnswerIfPending();
    return answered_;
}

std::int64_t RoomServerClock::CurServerTime() const {
    TakeAnswerIfPending();
    return serverTime_ + (source_.localMs() - stopwatchStart_);
}

bool RoomServerClock::IsConnected() const { return source_.connected(); }

}  // namespace sim
