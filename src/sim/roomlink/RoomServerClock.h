#pragma once
// The lockstep's server clock over the room connection. The room client's transport pings the
// server about once a second and keeps the server's time from the last answer; a time check
// takes that answer as the server's time at the moment it was sent, plus half the round trip
// (rounded to the nearest millisecond, halves to even), and runs a local stopwatch from there:
//   CurServerTime = serverTime + ms elapsed on the stopwatch since the last check.
// A check asked before the transport has any answer is answered by the first query after one
// arrives; until the first answer the clock counts from 0.
//
// Main thread only (the manager asks it from its frame callback and its tick).

#include <cstdint>
#include <functional>

#include "platform/room/NetworkingPeer.h"
#include "sim/lockstep/LockstepServices.h"

namespace sim {

class RoomServerClock final : public IServerClock {
public:
    // What the clock reads; the room client fills it (tests give their own).
    struct Source {
        // Server ms since 1970 from the last ping answer, advanced by local time since; 0 before one.
        std::function<std::int64_t()> serverTimeMs;
        std::function<int()> roundTripMs;
        // Local monotonic ms.
        std::function<std::int64_t()> localMs;
        std::function<bool()> connected;
    };

    explicit RoomServerClock(room::NetworkingPeer& peer);
    explicit RoomServerClock(Source source);

    void CheckServerTime() override;
    [[nodiscard]] bool IsCheckServerTimeOnce() const override;
    [[nodiscard]] std::int64_t CurServerTime() const override;
    [[nodiscard]] bool IsConnected() const override;

    // Half of a round trip, to the nearest ms, halves to even.
    [[nodiscard]] static std::int64_t HalfRoundTrip(std::int64_t roundTripMs);

private:
    void TakeAnswerIfPending() const;

    Source source_;
    mutable bool pending_ = false;
    mutable bool answered_ = false;
    mutable std::int64_t serverTime_ = 0;
    mutable std::int64_t stopwatchStart_ = 0;
};

}  // namespace sim
