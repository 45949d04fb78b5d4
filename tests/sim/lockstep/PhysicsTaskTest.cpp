// The physics step's background task: every posted piece of work runs exactly once before Join
// returns, whether the worker, Start or Join ran it, and a failure comes back once; steps posted
// back to back run on the caller, one joined a while after its post sends the next to the worker
// unless the work is short.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "sim/lockstep/PhysicsTask.h"

namespace sim {
namespace {

struct Counter {
    std::atomic<int> runs{0};
    int throwEvery = 0;  // 0: never
    std::atomic<int> ranOnCaller{0};
    std::thread::id caller = std::this_thread::get_id();
};

void Count(void* context) {
    auto& c = *static_cast<Counter*>(context);
    const int n = c.runs.fetch_add(1) + 1;
    if (std::this_thread::get_id() == c.caller) c.ranOnCaller.fetch_add(1);
    if (c.throwEvery != 0 && n % c.throwEvery == 0) throw std::runtime_error("step failed");
}

// Tasks that only the join's timing sends to the caller (the counting work is always short).
constexpr std::chrono::nanoseconds kNoShortWork{0};

TEST(PhysicsTask, EveryPostRunsOnceBeforeJoinReturnsWhoeverRunsIt) {
    PhysicsTask task(kNoShortWork);
    Counter c;
    constexpr int kPosts = 1000;
    for (int i = 0; i < kPosts; ++i) {
        task.Start(&Count, &c);
        if (i % 2 == 0) {
            // Joined late: the next post goes to the worker...
            std::this_thread::sleep_for(PhysicsTask::kInlineWindow * 2);
        } else {
            // ...which alone can finish it while nobody joins.
            while (!task.IsCompleted()) std::this_thread::yield();
        }
        task.Join();
        ASSERT_EQ(c.runs.load(), i + 1);
        ASSERT_TRUE(task.IsCompleted());
    }
    EXPECT_LE(c.ranOnCaller.load(), kPosts / 2) << "work the worker finished never runs again here";
}

TEST(PhysicsTask, AFailureIsRethrownByJoinOnceOnEitherThread) {
    PhysicsTask task(kNoShortWork);
    Counter c;
    c.throwEvery = 3;
    int failures = 0;
    for (int i = 0; i < 600; ++i) {
        const bool atStart = task.RunsInline();
        task.Start(&Count, &c);
        if (atStart) {
            EXPECT_TRUE(task.IsCompleted()) << "ran on the caller at Start";
        }
        if (i % 2 == 0) {
            std::this_thread::sleep_for(PhysicsTask::kInlineWindow * 2);  // the next post: the worker's
        } else {
            while (!task.IsCompleted()) std::this_thread::yield();
        }
        try {
            task.Join();
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "step failed");
            ++failures;
        }
        EXPECT_NO_THROW(task.Join()) << "collected once";
    }
    EXPECT_EQ(c.runs.load(), 600);
    EXPECT_EQ(failures, 200);
}

// Steps posted back to back run on the caller; one joined late sends the next to the worker.
TEST(PhysicsTask, BackToBackPostsRunOnTheCallerAndALateJoinHandsTheNextOff) {
    PhysicsTask task(kNoShortWork);
    Counter c;
    EXPECT_FALSE(task.RunsInline()) << "the first post goes to the worker";
    constexpr int kPosts = 200;
    int inlineAfterQuickJoin = 0;
    for (int i = 0; i < kPosts; ++i) {
        task.Start(&Count, &c);
        task.Join();
        if (task.RunsInline()) ++inlineAfterQuickJoin;
    }
    EXPECT_EQ(c.runs.load(), kPosts);
    // A join right after the post is quick unless the machine takes the thread away in between.
    EXPECT_GE(inlineAfterQuickJoin, kPosts / 2);
    EXPECT_LT(task.HandedOff(), kPosts / 2);

    task.Start(&Count, &c);
    std::this_thread::sleep_for(PhysicsTask::kInlineWindow * 20);
    task.Join();
    EXPECT_FALSE(task.RunsInline()) << "a frame between post and join: the worker takes the next";
    const std::int64_t handedOff = task.HandedOff();
    task.Start(&Count, &c);
    EXPECT_EQ(task.HandedOff(), handedOff + 1);
    while (!task.IsCompleted()) std::this_thread::yield();
    task.Join();
    EXPECT_EQ(c.runs.load(), kPosts + 2);
}

struct Sleeper {
    std::chrono::microseconds work{0};
    int runs = 0;
};

void Sleep(void* context) {
    auto& s = *static_cast<Sleeper*>(context);
    ++s.runs;
    if (s.work.count() > 0) std::this_thread::sleep_for(s.work);
}

// Joined a frame after the post, as in steady play: short work stays on the caller (no hand-off
// at all after the first), work that took longer than the bound goes back to the worker.
TEST(PhysicsTask, ShortWorkStaysOnTheCallerHoweverLateTheJoinAndLongWorkIsHandedOff) {
    PhysicsTask task;
    Sleeper s;
    constexpr int kPosts = 20;
    for (int i = 0; i < kPosts; ++i) {
        task.Start(&Sleep, &s);
        std::this_thread::sleep_for(PhysicsTask::kInlineWindow * 3);
        task.Join();
        EXPECT_TRUE(task.RunsInline()) << "post " << i;
    }
    EXPECT_EQ(task.HandedOff(), 1) << "only the first post, before any work was timed";

    s.work = PhysicsTask::kShortWork * 3;
    task.Start(&Sleep, &s);  // runs here, and is found long
    std::this_thread::sleep_for(PhysicsTask::kInlineWindow * 3);
    task.Join();
    EXPECT_FALSE(task.RunsInline());
    task.Start(&Sleep, &s);
    EXPECT_EQ(task.HandedOff(), 2);
    task.Join();
    EXPECT_EQ(s.runs, kPosts + 2);
}

TEST(PhysicsTask, TheEndRunsWorkNobodyJoined) {
    Counter c;
    {
        PhysicsTask task;
        task.Start(&Count, &c);
    }
    EXPECT_EQ(c.runs.load(), 1);
}

}  // namespace
}  // namespace sim
