// The server clock over the room connection: half the round trip rounded to even, the answer
// taken when it comes, and the stopwatch between checks.

#include <gtest/gtest.h>

#include <cstdint>

#include "sim/roomlink/RoomServerClock.h"

namespace sim {
namespace {

struct FakeTransport {
    std::int64_t server = 0;  // 0: no ping answered yet
    int rtt = 0;
    std::int64_t local = 1000;
    bool connected = true;
    RoomServerClock::Source Source() {
        return {[this] { return server; }, [this] { return rtt; }, [this] { return local; }, [this] { return connected; }};
    }
};

TEST(RoomServerClock, HalfTheRoundTripRoundsHalvesToEven) {
    const struct {
        std::int64_t rtt;
        std::int64_t half;
    } cases[] = {{0, 0}, {1, 0}, {2, 1}, {3, 2}, {4, 2}, {5, 2}, {7, 4}, {9, 4}, {11, 6}, {100, 50}};
    for (const auto& c : cases) EXPECT_EQ(RoomServerClock::HalfRoundTrip(c.rtt), c.half) << c.rtt;
}

TEST(RoomServerClock, TakesTheTransportsAnswerAndRunsItsStopwatch) {
    FakeTransport t;
    RoomServerClock clock(t.Source());
    EXPECT_FALSE(clock.IsCheckServerTimeOnce());
    t.local += 40;
    EXPECT_EQ(clock.CurServerTime(), 40) << "without an answer the clock counts from 0";

    clock.CheckServerTime();  // asked before any ping came back: answered by a later query
    EXPECT_FALSE(clock.IsCheckServerTimeOnce());
    t.server = 1'700'000'000'000;
    t.rtt = 7;
    EXPECT_TRUE(clock.IsCheckServerTimeOnce());
    EXPECT_EQ(clock.CurServerTime(), 1'700'000'000'004);
    t.local += 250;
    t.server += 999;  // the transport's later answers matter only at the next check
    EXPECT_EQ(clock.CurServerTime(), 1'700'000'000'254);

    clock.CheckServerTime();
    EXPECT_EQ(clock.CurServerTime(), 1'700'000'000'999 + 4);
    t.connected = false;
    EXPECT_FALSE(clock.IsConnected());
}

}  // namespace
}  // namespace sim
