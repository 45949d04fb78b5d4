// Simulation-time timers: order, counts, cancellation, record lists, hooks.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "sim/lockstep/SyncTimer.h"

namespace sim {
namespace {

// Drives a timer from a hand-stepped clock and checks which callbacks fire, in what order and how
// often, and what becomes of their handles, record lists and captures. The fixture owns the clock
// value and the timer reads it through a lambda, so a test moves time by changing `now`. The usual
// path is to set timers or hooks, call Tick, then read `fired`, to which the callbacks made by
// Note append their names. Handles, failure counts and the clock carry on from one Tick to the
// next within a test, so expected values depend on the order of calls.
class SyncTimerTest : public ::testing::Test {
protected:
    FP now;
    SyncTimer timer{nullptr, "timer", [this] { return now; }};
    std::vector<std::string> fired;
    const FP step = FP::EN2 * FP(2);  // 0.02 s

    // One tick: the clock advances, then the timers run (as in the manager's tick).
    void Tick() {
        // The clock has to move before Update: a timer set with a delay of one step is then due on
        // the very next Tick, which the tests count on when they work out ticks from delays.
        now += step;
        timer.Update();
    }
    SyncTimer::Callback Note(std::string name) {
        // The name is captured by value because the callback runs long after the argument is gone.
        // The handle passed in is ignored.
        return [this, name](int) { fired.push_back(name); };
    }
};

TEST_F(SyncTimerTest, HandlesStartAtOneAndAreNeverReused) {
    EXPECT_EQ(timer.SetTimer(Note("a"), FP::Zero), 1);
    EXPECT_EQ(timer.SetTimer(Note("b"), FP::Zero), 2);
    Tick();
    EXPECT_EQ(timer.Timers().size(), 0u);
    // Handles 1 and 2 have fired and left the list, yet the count goes on to 3 instead of filling
    // the gap.
    EXPECT_EQ(timer.SetTimer(Note("c"), FP::Zero), 3);
    timer.RemoveTimer(3);
    // Neither -1 nor 42 was handed out here, so both removals must do nothing; the next handle is
    // still 4.
    timer.RemoveTimer(-1);
    timer.RemoveTimer(42);
    Tick();
    EXPECT_EQ(timer.SetTimer(Note("d"), FP::Zero), 4);
}

// With a step of 0.02, the first two timers are due at 0.02 and 0 and both fire on the first tick,
// in the order they were set. The third is due at 0.04 and waits for the second tick.
TEST_F(SyncTimerTest, SameTickTimersFireInCreationOrderWhateverTheirDueTimes) {
    timer.SetTimer(Note("later-due"), step);
    timer.SetTimer(Note("earlier-due"), FP::Zero);
    timer.SetTimer(Note("not-yet"), step * FP(2));
    Tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"later-due", "earlier-due"}));
    Tick();
    EXPECT_EQ(fired.back(), "not-yet");
}

TEST_F(SyncTimerTest, DueAtExactlyNowFires) {
    // Due time and clock are equal after one Tick, so the due check has to include equality; a
    // strict comparison would fire this one tick late.
    timer.SetTimer(Note("exact"), step);
    Tick();
    EXPECT_EQ(fired, std::vector<std::string>{"exact"});
}

TEST_F(SyncTimerTest, ZeroDelayFromACallbackFiresInTheSamePass) {
    timer.SetTimer(
        [this](int) {
            fired.push_back("outer");
            // The new timer is added while Update is walking the list and is due at the current
            // clock value, so the pass has to reach entries appended after it began.
            timer.SetTimer(Note("inner"), FP::Zero);
        },
        FP::Zero);
    Tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"outer", "inner"}));
}

// One row of the table: `deltaTicks` is the repeat interval in steps, and `ticks` is how many
// updates are run, often more than needed so that extra firings would show.
struct RepeatCase {
    int count;
    int deltaTicks;
    int ticks;
    int expectedFirings;
};

// With a delta of 0 a timer is due again at once, so the limit of one firing per update is what
// spreads it out: the row with count 3 and 6 ticks fires on ticks 1, 2 and 3, then stays quiet for
// three.
TEST_F(SyncTimerTest, RepeatingTimersFireAtMostOncePerUpdate) {
    const std::vector<RepeatCase> cases = {
        {3, 0, 6, 3},   // delta 0: every tick until the count runs out
        {3, 2, 10, 3},  // every second tick
        {2, 2, 3, 2},   // fires on ticks 1 and 3
        {0, 1, 7, 7},   // count 0: until cancelled
        {-1, 0, 5, 5},
    };
    for (const RepeatCase& c : cases) {
        SyncTimer t(nullptr, "timer", [this] { return now; });
        // The clock goes back to zero before SetTimer, since the due time is reckoned from the
        // clock; a fresh timer per row keeps entries of earlier rows out of it.
        now = FP::Zero;
        int firings = 0;
        const int handle = t.SetTimer([&firings](int) { ++firings; }, FP::Zero, c.count, step * FP(c.deltaTicks));
        for (int i = 0; i < c.ticks; ++i) {
            now += step;
            t.Update();
        }
        EXPECT_EQ(firings, c.expectedFirings) << "count " << c.count << " delta " << c.deltaTicks;
        // For counts 0 and -1 this cancel is what ends the timer; for the rows that ran out it
        // finds nothing. The list is checked after one more Update, so a removal may wait for that
        // pass.
        t.RemoveTimer(handle);
        t.Update();
        EXPECT_TRUE(t.Timers().empty());
    }
}

TEST_F(SyncTimerTest, ATimerCancelledByItsOwnCallbackStops) {
    int handle = 0;
    int firings = 0;
    handle = timer.SetTimer(
        [&](int h) {
            ++firings;
            // Cancels the timer while its own callback is running. With count 5 and delta 0 it
            // would otherwise fire again on the second tick, making two firings instead of one.
            timer.RemoveTimer(h);
        },
        FP::Zero, 5, FP::Zero);
    Tick();
    Tick();
    EXPECT_EQ(firings, 1);
    EXPECT_TRUE(timer.Timers().empty());
    (void)handle;
}

// On the first tick "c" fires and leaves while "b" is already cancelled, so entries go from the
// middle of the list. "a" and "d" are both due on the second tick and must still run in that
// order, which filling a gap with the last entry would break.
TEST_F(SyncTimerTest, SurvivorsKeepCreationOrderAfterRemovals) {
    timer.SetTimer(Note("a"), step * FP(2));
    const int b = timer.SetTimer(Note("b"), step * FP(2));
    timer.SetTimer(Note("c"), FP::Zero);
    timer.SetTimer(Note("d"), step * FP(2));
    timer.RemoveTimer(b);
    Tick();
    Tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"c", "a", "d"}));
}

TEST_F(SyncTimerTest, SecondBeginRecordThrowsAndTheOpenRecordStays) {
    auto first = std::make_shared<std::vector<int>>();
    auto second = std::make_shared<std::vector<int>>();
    timer.BeginRecord(first);
    try {
        timer.BeginRecord(second);
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "SyncTimer连续执行了两次BeginRecord");
    }
    // Set after the failed call, this handle shows which list is open: it lands in `first`, so the
    // throw must come before the open list is replaced.
    const int h = timer.SetTimer(Note("x"), FP::Zero);
    timer.EndRecord();
    EXPECT_EQ(*first, std::vector<int>{h});
    EXPECT_TRUE(second->empty());
    timer.BeginRecord(second);  // accepted after EndRecord
    timer.EndRecord();
}

// The timer with count 3 fires on ticks 1, 2 and 3 and its handle stays listed until the third,
// while the one-shot leaves on tick 1.
TEST_F(SyncTimerTest, RecordListsLoseHandlesOnTheLastFiringOnly) {
    auto owned = std::make_shared<std::vector<int>>();
    const std::vector<int>& record = *owned;
    timer.BeginRecord(owned);
    const int once = timer.SetTimer(Note("once"), FP::Zero);
    const int thrice = timer.SetTimer(Note("thrice"), FP::Zero, 3, FP::Zero);
    const int cancelled = timer.SetTimer(Note("cancelled"), step * FP(5));
    timer.EndRecord();
    EXPECT_EQ(record, (std::vector<int>{once, thrice, cancelled}));
    Tick();
    EXPECT_EQ(record, (std::vector<int>{thrice, cancelled}));
    Tick();
    EXPECT_EQ(record, (std::vector<int>{thrice, cancelled}));
    Tick();
    EXPECT_EQ(record, (std::vector<int>{cancelled}));
    timer.RemoveTimer(cancelled);
    Tick();
    EXPECT_EQ(record, (std::vector<int>{cancelled}));  // cancelling leaves the handle listed
}

TEST_F(SyncTimerTest, RecordedTimerOutlivingItsOwnerFiresWithoutTouchingTheList) {
    // A skill records its timers, then is destroyed (its list with it) before they fire.
    auto record = std::make_shared<std::vector<int>>();
    timer.BeginRecord(record);
    timer.SetTimer(Note("late"), step * FP(2));
    timer.SetTimer(Note("repeat"), step, 2, step);
    timer.EndRecord();
    record.reset();
    Tick();
    Tick();
    Tick();
    // "repeat" is due from the first tick and "late" from the second. On the second tick both
    // fire, and "late" comes first because it was set first.
    EXPECT_EQ(fired, (std::vector<std::string>{"repeat", "late", "repeat"}));
}

TEST_F(SyncTimerTest, ARecordedTimerLeavesItsListAfterItsLastFiringWhateverItsCallbackDid) {
    // The handle goes after the last firing even when the callback cancelled the timer or
    // ended the list's owner; a recorded timer without a callback still fires and leaves.
    auto owner = std::make_shared<std::vector<int>>();
    // A plain pointer, so that the test adds no owner of its own. It may be read until the second
    // Tick, whose callback resets `owner`; after that it must not be followed.
    const std::vector<int>* record = owner.get();
    int selfCancelling = -1;
    timer.BeginRecord(owner);
    // The callback takes `selfCancelling` by reference because the handle is known only once
    // SetTimer has returned.
    selfCancelling = timer.SetTimer(
        [this, &selfCancelling](int h) {
            EXPECT_EQ(h, selfCancelling);
            timer.RemoveTimer(h);
            fired.push_back("cancels itself");
        },
        FP::Zero, 3, step);
    const int empty = timer.SetTimer(nullptr, FP::Zero);
    const int ending = timer.SetTimer(
        [this, &owner](int) {
            owner.reset();  // the owner and its list go inside the callback
            fired.push_back("ends its owner");
        },
        step * FP(2));
    timer.EndRecord();
    EXPECT_EQ(*record, (std::vector<int>{selfCancelling, empty, ending}));
    ASSERT_EQ(timer.Timers().size(), 3u);
    // Index 1 is the timer without a callback, as the list is in creation order. A search from
    // position 0 that returns 0 means the text starts with that prefix.
    EXPECT_EQ(timer.Timers()[1]->ToString().rfind(std::to_string(empty) + "_callback_", 0), 0u);

    Tick();  // the repeating one cancels itself on its first firing: not its last, so it stays listed
    EXPECT_EQ(*record, (std::vector<int>{selfCancelling, ending}));
    Tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"cancels itself", "ends its owner"}));
    EXPECT_TRUE(timer.Timers().empty());
}

TEST_F(SyncTimerTest, CallbacksOfEverySizeKeepTheirCapturesUntilTheirTimerIsDone) {
    // Small captures stay in the timer, large ones go to a heap block: both are called with
    // their own values, kept while the timer runs, and let go of once when the dead timer's
    // record is taken again from the pool (the next timer set).
    struct Case {
        const char* name;
        bool large;
        bool cancel;
        int count;
    };
    const Case cases[] = {{"small once", false, false, 1},
                          {"large once", true, false, 1},
                          {"small repeating", false, false, 3},
                          {"large repeating", true, false, 3},
                          {"small cancelled", false, true, 3},
                          {"large cancelled", true, true, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto token = std::make_shared<int>(7);
        int calls = 0;
        int handle = -1;
        if (c.large) {
            // 24 values of 8 bytes make 192 bytes of captures, enough to push the callback out of
            // the inline space; the static_assert stops the build if that space ever grows to hold
            // it.
            std::array<std::int64_t, 24> padding{};
            padding[23] = 5;
            auto f = [token, padding, &calls](int) { calls += *token + static_cast<int>(padding[23]) > 0 ? 1 : 0; };
            static_assert(!SyncTimer::Callback::FitsInline<decltype(f)>);
            handle = timer.SetTimer(std::move(f), step, c.count, step);
        } else {
            auto f = [token, &calls](int) { calls += *token > 0 ? 1 : 0; };
            static_assert(SyncTimer::Callback::FitsInline<decltype(f)>);
            handle = timer.SetTimer(std::move(f), step, c.count, step);
        }
        // The two owners are the test's `token` and the callback held by the timer. The lambda was
        // moved in, so the local `f` no longer counts.
        EXPECT_EQ(token.use_count(), 2);
        Tick();
        EXPECT_EQ(calls, 1);
        if (c.cancel) {
            timer.RemoveTimer(handle);
            Tick();
            EXPECT_EQ(calls, 1);
        } else {
            for (int i = 1; i < c.count; ++i) {
                EXPECT_EQ(token.use_count(), 2);
                Tick();
            }
            EXPECT_EQ(calls, c.count);
        }
        EXPECT_TRUE(timer.Timers().empty());
        // Setting another timer reuses the dead one's record, which is when the old captures are
        // released and the count falls from 2 to 1.
        const int next = timer.SetTimer(Note("next"), step);
        EXPECT_EQ(token.use_count(), 1);
        // Cancelled and ticked away so that the next case starts with an empty list.
        timer.RemoveTimer(next);
        Tick();
    }
}

TEST_F(SyncTimerTest, HooksRunAfterTheTimersAndNullKeepsTheHook) {
    timer.SetTimer(Note("timer"), FP::Zero);
    timer.DreamAction([this] { fired.push_back("temp"); });
    timer.DreamLevelAction([this] { fired.push_back("level"); });
    // Passing null must leave the hook set above in place, so "temp" still runs, after the timer
    // and before "level".
    timer.DreamAction(nullptr);
    Tick();
    EXPECT_EQ(fired, (std::vector<std::string>{"timer", "temp", "level"}));
}

// Regression: a throw inside a callback (a missing row) left the pass before the timer counted
// down, so the same timer threw again on every tick and the tick never completed.
TEST_F(SyncTimerTest, AThrowingCallbackIsDroppedAndThePassGoesOn) {
    struct Case {
        const char* name;
        int count;  // 1: one-shot
    };
    for (const Case& c : {Case{"one-shot", 1}, Case{"repeating", 3}, Case{"until cancelled", 0}}) {
        SCOPED_TRACE(c.name);
        fired.clear();
        int calls = 0;
        auto record = std::make_shared<std::vector<int>>();
        timer.SetTimer(Note("first"), FP::Zero);
        timer.BeginRecord(record);
        const auto thrower = [&](int) {
            ++calls;
            throw std::out_of_range("GoldConfig Gold_Missing 找不到");
        };
        const int handle = c.count == 1 ? timer.SetTimer(thrower, FP::Zero) : timer.SetTimer(thrower, FP::Zero, c.count, FP::Zero);
        timer.EndRecord();
        // Set after EndRecord, so the record holds just the throwing timer's handle and its being
        // empty later proves that handle was taken out.
        timer.SetTimer(Note("after"), FP::Zero);
        // The failure count keeps growing across the three cases, so each one compares with its
        // own starting value.
        const std::uint64_t failures = timer.Failures();
        testcommon::LogCapture log;
        Tick();
        EXPECT_EQ(fired, (std::vector<std::string>{"first", "after"}));
        ASSERT_EQ(log.Entries().size(), 1u);
        EXPECT_EQ(log.Entries()[0].second,
                  "lockstep timer " + std::to_string(handle) + ": GoldConfig Gold_Missing 找不到; the timer is dropped");
        EXPECT_EQ(timer.Failures(), failures + 1);
        EXPECT_TRUE(record->empty()) << "the dropped timer left its record";
        Tick();
        Tick();
        EXPECT_EQ(calls, 1) << "dropped, never called again";
        EXPECT_TRUE(timer.Timers().empty());
        timer.RemoveTimer(handle);  // the owner's later cancel finds nothing
    }
}

// Unlike a throwing timer callback, a throwing hook is kept: it is called on both ticks and
// counted as two failures, though the repeated message is logged once. The level hook after it
// still runs each time.
TEST_F(SyncTimerTest, AThrowingHookSkipsItsTickAndRunsOnTheNext) {
    int calls = 0;
    timer.DreamAction([&] {
        ++calls;
        throw std::runtime_error("no such row");
    });
    timer.DreamLevelAction([this] { fired.push_back("level"); });
    testcommon::LogCapture log;
    Tick();
    Tick();
    EXPECT_EQ(log.Entries().size(), 1u) << "told once while the error stays the same";
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(fired, (std::vector<std::string>{"level", "level"}));
    EXPECT_EQ(timer.Failures(), 2u);
}

}  // namespace
}  // namespace sim
