/*
 * Checks that actions posted from any thread wait in a queue until the main thread drains it, in
 * posting order. Each case first declares its own thread the main one, since that decides whether
 * RunOrPost runs or queues.
 */
#include "platform/engine/MainThreadQueue.h"

#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/engine/Logger.h"

namespace engine {
namespace {

TEST(MainThreadQueue, DrainsInPostingOrderPerThreadIncludingActionsPostedWhileDraining) {
    MainThread::SetCurrent();
    MainThreadQueue queue;
    std::vector<int> ran;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&queue, &ran, t] {
            // No lock on ran: posting just queues, and the bodies run one after another inside
            // Drain().
            for (int i = 0; i < 100; ++i) queue.Post([&ran, t, i] { ran.push_back(t * 1000 + i); });
        });
    }
    for (auto& th : threads) th.join();
    queue.Post([&] { queue.Post([&] { ran.push_back(-1); }); });
    EXPECT_EQ(queue.Pending(), 401u);
    // 4 * 100 posts and the outer action make 401; the action it posts while draining is the
    // 402nd.
    EXPECT_EQ(queue.Drain(), 402u);
    EXPECT_EQ(queue.Pending(), 0u);
    ASSERT_EQ(ran.size(), 401u);
    EXPECT_EQ(ran.back(), -1);
    std::vector<int> last(4, -1);
    // Stops before the final -1, which belongs to no thread. An entry such as 2057 is thread 2,
    // item 57.
    for (std::size_t i = 0; i + 1 < ran.size(); ++i) {
        const int t = ran[i] / 1000;
        EXPECT_GT(ran[i] % 1000, last[t]) << "thread " << t << " out of order";
        last[t] = ran[i] % 1000;
    }
}

TEST(MainThreadQueue, RunOrPostRunsAtOnceOnlyOnTheMainThread) {
    MainThread::SetCurrent();
    MainThreadQueue queue;
    int ranNow = 0;
    queue.RunOrPost([&] { ++ranNow; });
    EXPECT_EQ(ranNow, 1);
    int ranLater = 0;
    std::thread([&] { queue.RunOrPost([&] { ++ranLater; }); }).join();
    EXPECT_EQ(ranLater, 0);
    queue.Drain();
    EXPECT_EQ(ranLater, 1);
}

TEST(MainThreadQueue, ThrowingActionIsLoggedAndTheRestRuns) {
    MainThread::SetCurrent();
    Logger::SetConsoleOutput(false);
    std::vector<std::string> errors;
    const auto hook = Logger::AddHook([&](const std::string& m, const std::string&, LogType t) {
        if (t == LogType::Exception) errors.push_back(m);
    });
    MainThreadQueue queue;
    int after = 0;
    queue.Post([] { throw std::runtime_error("boom"); });
    queue.Post([&] { ++after; });
    queue.Drain();
    // The hook refers to the local errors, so it must go before they do.
    Logger::RemoveHook(hook);
    Logger::SetConsoleOutput(true);
    EXPECT_EQ(after, 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
}

}  // namespace
}  // namespace engine
