// The physics step's background task: every posted piece of work runs exactly once before Join
// returns, whether the worker or the joining thread ran it, and a failure comes back once.

#include <gtest/gtest.h>

#include <atomic>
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

TEST(PhysicsTask, EveryPostRunsOnceBeforeJoinReturnsWhoeverRunsIt) {
    PhysicsTask task;
    Counter c;
    constexpr int kPosts = 2000;
    for (int i = 0; i < kPosts; ++i) {
        task.Start(&Count, &c);
        // Every other post is left to the worker (it alone can finish it while nobody joins);
        // the rest are joined at once, which may run them here.
        if (i % 2 == 0) {
            while (!task.IsCompleted()) std::this_thread::yield();
        }
        task.Join();
        ASSERT_EQ(c.runs.load(), i + 1);
        ASSERT_TRUE(task.IsCompleted());
    }
    EXPECT_LE(c.ranOnCaller.load(), kPosts / 2) << "work the worker finished never runs again here";
}

TEST(PhysicsTask, AFailureIsRethrownByJoinOnceOnEitherThread) {
    PhysicsTask task;
    Counter c;
    c.throwEvery = 3;
    int failures = 0;
    for (int i = 0; i < 600; ++i) {
        task.Start(&Count, &c);
        if (i % 2 == 0) {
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
