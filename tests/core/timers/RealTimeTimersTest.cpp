/*
 * Drives RealTimeTimers from a clock the tests set by hand, so each firing happens at an exact,
 * repeatable time. A test sets timers, moves the clock and calls Advance, then compares what fired
 * and how many timers are left. Handles and pooled records are shared by all managers in the
 * process, so those tests compare against values read beforehand rather than fixed totals.
 */
#include "core/timers/RealTimeTimers.h"

#include <gtest/gtest.h>

#include <memory>

#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace core {
namespace {

// Read before any test can set a timer.
const int kFirstHandleOfProcess = RealTimeTimers::TimerIndex();

// The manager reads the clock through the lambda, so assigning `now` is enough to move time, but
// nothing fires until Advance runs.
class RealTimeTimersTest : public ::testing::Test {
protected:
    float now = 0;
    RealTimeTimers timers{[this] { return now; }};
    std::vector<float> fired;

    std::function<void()> RecordFire() {
        return [this] { fired.push_back(now); };
    }
    void FrameAt(float t) {
        now = t;
        timers.Advance();
    }
};

TEST_F(RealTimeTimersTest, HandlesStartAtOneAndStayUniqueAcrossManagers) {
    EXPECT_EQ(kFirstHandleOfProcess, 1);
    std::set<int> handles;
    int previous = 0;
    for (int scene = 0; scene < 3; ++scene) {
        RealTimeTimers perScene([this] { return now; });  // a new manager per scene load
        for (int i = 0; i < 5; ++i) {
            int h = perScene.SetTimer([] {}, 0);
            // The counter belongs to the process, not to the manager, so a handle kept from a
            // destroyed manager cannot match a timer of a later one.
            EXPECT_GT(h, previous);
            previous = h;
            handles.insert(h);
        }
    }
    EXPECT_EQ(handles.size(), 15u);
    EXPECT_EQ(handles.count(0), 0u);
}

TEST_F(RealTimeTimersTest, FinishedRecordsGoBackToTheSharedPoolCleaned) {
    auto pool = sim::ResourcePool<RealTimeTimers::Data>::GetPool(false);
    auto held = std::make_shared<int>(0);
    timers.SetTimer([held] {}, 0);
    timers.SetTimer([] {}, 5);
    // Read after both timers took their records, so the difference below comes only from the one
    // that finishes. The five-second timer keeps its record.
    const std::size_t freeBefore = pool->FreeCount();
    FrameAt(0);
    EXPECT_EQ(pool->FreeCount(), freeBefore + 1);
    // Only the test's own pointer is left. A pooled record that kept its callback would keep the
    // captured objects alive too.
    EXPECT_EQ(held.use_count(), 1);  // the finished callback is dropped at once
    timers.SetTimer([] {}, 0);  // takes the record back
    EXPECT_EQ(pool->FreeCount(), freeBefore);
}

TEST_F(RealTimeTimersTest, ZeroDelayFiresOnTheNextAdvanceOnce) {
    timers.SetTimer(RecordFire(), 0);
    FrameAt(0);
    FrameAt(0.5f);
    EXPECT_EQ(fired, (std::vector<float>{0}));
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(RealTimeTimersTest, RepeatingTimersTable) {
    struct Case {
        const char* what;
        float delay;
        int count;
        float interval;
        std::vector<float> frames;
        std::vector<float> expected;
        std::size_t liveAfter;
    };
    const std::vector<Case> cases = {
        {"three firings then dead", 1, 3, 0.5f, {0.5f, 0.75f, 1, 1.25f, 1.5f, 2, 2.5f, 3}, {1, 1.5f, 2}, 0},
        {"count 0 repeats", 1, 0, 0.5f, {1, 1.5f, 2, 2.5f, 3}, {1, 1.5f, 2, 2.5f, 3}, 1},
        {"count -1 repeats", 1, -1, 0.5f, {1, 1.5f, 2, 2.5f}, {1, 1.5f, 2, 2.5f}, 1},
        // After a long frame a repeating timer fires once per frame and catches up one interval each.
        {"catch-up", 1, 0, 0.5f, {3, 3.01f, 3.02f, 3.03f, 3.04f, 3.05f}, {3, 3.01f, 3.02f, 3.03f, 3.04f}, 1},
        {"single after a long frame", 1, 1, 0, {10, 11}, {10}, 0},
    };
    // Each due time follows from the previous due time, not from the frame that fired. In the
    // catch-up case 1, 1.5, 2, 2.5 and 3 are all due at the first frame, so five frames fire and
    // the one at 3.05 waits for 3.5.
    for (const Case& c : cases) {
        now = 0;
        fired.clear();
        // A new manager per case, because the endless timers of one case would otherwise fire into
        // the next.
        RealTimeTimers local([this] { return now; });
        local.SetTimer(RecordFire(), c.delay, c.count, c.interval);
        for (float t : c.frames) {
            now = t;
            local.Advance();
        }
        EXPECT_EQ(fired, c.expected) << c.what;
        EXPECT_EQ(local.Count(), c.liveAfter) << c.what;
    }
}

TEST_F(RealTimeTimersTest, RemoveCancelsAndIgnoresUnknownHandles) {
    int a = timers.SetTimer(RecordFire(), 1, 0, 1);
    // Records the negated time, which tells its firing from that of the first timer in the same
    // list.
    int b = timers.SetTimer([this] { fired.push_back(-now); }, 1, 1);
    FrameAt(1);
    EXPECT_EQ(fired, (std::vector<float>{1, -1}));
    // None of these names a live timer, and the repeating one must still fire at 2.
    timers.RemoveTimer(-1);
    timers.RemoveTimer(b);  // already finished
    timers.RemoveTimer(a + 1000);
    timers.RemoveTimer(0);
    FrameAt(2);
    EXPECT_EQ(fired, (std::vector<float>{1, -1, 2}));
    timers.RemoveTimer(a);
    timers.RemoveTimer(a);
    FrameAt(3);
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(RealTimeTimersTest, CallbackThatRemovesItselfIsNotCountedDownAndStops) {
    int handle = 0;
    int calls = 0;
    // The callback captures `handle` by reference and runs only in a later Advance, when the
    // assignment is done. Removal wins over the four firings left.
    handle = timers.SetTimer(
        [&] {
            ++calls;
            timers.RemoveTimer(handle);
        },
        0, 5, 0.1f);
    for (float t : {0.f, 0.5f, 1.f}) FrameAt(t);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(RealTimeTimersTest, TimerSetInACallbackFiresNextFrameNotInTheSameAdvance) {
    std::vector<std::string> order;
    timers.SetTimer(
        [&] {
            order.push_back("outer");
            // This timer is already due when it is set, yet the Advance in progress leaves it
            // alone. A callback that keeps setting zero-delay timers therefore cannot hold up a
            // frame forever.
            timers.SetTimer([&] { order.push_back("inner"); }, 0);
        },
        0);
    FrameAt(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer"}));
    FrameAt(0);
    EXPECT_EQ(order, (std::vector<std::string>{"outer", "inner"}));
}

TEST_F(RealTimeTimersTest, CallbackCancellingALaterTimerKeepsItFromFiring) {
    int later = 0;
    timers.SetTimer([&] { timers.RemoveTimer(later); }, 0);
    // Timers fire in the order they were set, so the canceller runs first although both are due in
    // the same Advance.
    later = timers.SetTimer(RecordFire(), 0);
    FrameAt(1);
    EXPECT_TRUE(fired.empty());
    EXPECT_EQ(timers.Count(), 0u);
}

TEST_F(RealTimeTimersTest, RecordListCollectsHandlesUntilTheyFire) {
    auto list = std::make_shared<std::vector<int>>();
    int before = timers.SetTimer([] {}, 5);
    timers.BeginRecord(list);
    int a = timers.SetTimer([] {}, 1);
    int b = timers.SetTimer([] {}, 2, 0, 1);
    try {
        // The refused call must leave the first list open and in use, which the handle `c` below
        // proves.
        timers.BeginRecord(std::make_shared<std::vector<int>>());
        FAIL() << "expected a second BeginRecord to fail";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "VessaTimerManager不能连续执行两次BeginRecord");
    }
    int c = timers.SetTimer([] {}, 3);  // the first list is still open
    timers.EndRecord();
    timers.EndRecord();  // closing twice is no failure
    int after = timers.SetTimer([] {}, 1);
    EXPECT_EQ(*list, (std::vector<int>{a, b, c}));

    // The list is still updated after EndRecord: each recorded timer takes its own handle out. The
    // unrecorded timer set last also fires here and changes nothing.
    FrameAt(1);
    EXPECT_EQ(*list, (std::vector<int>{b, c}));
    FrameAt(2);  // b leaves at its first firing; later firings find nothing
    FrameAt(3);
    EXPECT_TRUE(list->empty());
    (void)before;
    (void)after;
}

TEST_F(RealTimeTimersTest, ThrowingCallbackEndsTheAdvanceAndTheRestWaits) {
    std::vector<std::string> order;
    bool fail = true;
    timers.SetTimer([&] { order.push_back("first"); }, 0);
    timers.SetTimer(
        [&] {
            order.push_back("thrower");
            if (fail) throw std::runtime_error("boom");
        },
        0);
    timers.SetTimer([&] { order.push_back("third"); }, 0);
    now = 0;
    // The exception reaches the caller of Advance, and the third timer, though due, is not tried
    // in this pass.
    EXPECT_THROW(timers.Advance(), std::runtime_error);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "thrower"}));
    EXPECT_EQ(timers.Count(), 3u);  // the finished first timer is returned only by a later advance

    fail = false;
    order.clear();
    timers.Advance();
    // The thrower was not counted as fired, so it runs again, while the finished first timer does
    // not.
    EXPECT_EQ(order, (std::vector<std::string>{"thrower", "third"}));
    EXPECT_EQ(timers.Count(), 0u);
}

}  // namespace
}  // namespace core
