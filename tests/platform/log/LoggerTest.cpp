/*
 * Exercises the logger's filter, its hooks on one and several threads, hook removal and logging
 * from inside a hook, then the once-only reports for hooks nobody filled. A test registers a
 * recording hook through the fixture, logs, and compares what the recorder gathered. Logger and
 * UnfilledHook keep process-wide state, so the fixture puts the filter, console output and hooks
 * back after a test, and the unfilled-hook tests call Reset before they report anything.
 */
#include "platform/log/Logger.h"

#include <gtest/gtest.h>
#include <mutex>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/log/MainThread.h"
#include "platform/log/UnfilledHook.h"

namespace engine {
namespace {

// Add locks because a hook registered for any thread runs on the thread that logged. The tests
// read messages without the lock, which is sound only once the worker has been joined.
struct Seen {
    std::mutex mutex;
    std::vector<std::pair<LogType, std::string>> messages;
    void Add(LogType t, const std::string& m) {
        std::lock_guard lock(mutex);
        messages.emplace_back(t, m);
    }
};

class LoggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        MainThread::SetCurrent();
        Logger::SetConsoleOutput(false);
        Logger::SetFilter(LogType::Log);
    }
    void TearDown() override {
        // An id that a test removed itself is still in this list, so RemoveHook has to accept an
        // id it no longer knows.
        for (auto id : hooks_) Logger::RemoveHook(id);
        Logger::SetFilter(LogType::Log);
        Logger::SetConsoleOutput(true);
    }
    std::uint64_t Hook(Seen& seen, HookThread thread) {
        // The hook keeps a reference to seen, a local of the test body, so nothing may be logged
        // between the end of the body and the removal in TearDown.
        hooks_.push_back(Logger::AddHook(
            [&seen](const std::string& m, const std::string&, LogType t) { seen.Add(t, m); }, thread));
        return hooks_.back();
    }
    std::vector<std::uint64_t> hooks_;
};

TEST_F(LoggerTest, FilterDropsLowerLevelsBeforeHooks) {
    Seen seen;
    Hook(seen, HookThread::Any);
    Logger::SetFilter(LogType::Error);
    Logger::Info("info");
    Logger::Warning("warning");
    // Under an Error filter Assert is dropped while Exception passes, so two of the five messages
    // remain.
    Logger::Write(LogType::Assert, "assert");
    Logger::Error("error");
    Logger::Exception("exception");
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[0], std::make_pair(LogType::Error, std::string("error")));
    EXPECT_EQ(seen.messages[1], std::make_pair(LogType::Exception, std::string("exception")));
}

TEST_F(LoggerTest, ThreadedHookSeesEveryThreadMainHookOnlyTheMainThread) {
    Seen any;
    Seen main;
    Hook(any, HookThread::Any);
    Hook(main, HookThread::Main);
    std::thread worker([] { Logger::Error("from worker"); });
    worker.join();
    Logger::Error("from main");
    ASSERT_EQ(any.messages.size(), 2u);
    EXPECT_EQ(any.messages[0].second, "from worker");
    ASSERT_EQ(main.messages.size(), 1u);
    EXPECT_EQ(main.messages[0].second, "from main");
}

TEST_F(LoggerTest, RemovedHookHearsNothingAndHookMayLog) {
    Seen seen;
    const auto id = Hook(seen, HookThread::Any);
    Logger::RemoveHook(id);
    Logger::Error("unheard");
    EXPECT_TRUE(seen.messages.empty());

    // A hook that logs must not deadlock; it hears its own message as well.
    int depth = 0;
    hooks_.push_back(Logger::AddHook([&](const std::string& m, const std::string&, LogType) {
        // Only the outermost call logs. The nested call finds depth at 1 and stops, or the echo
        // would echo itself without end.
        if (depth++ == 0) Logger::Warning("echo " + m);
    }));
    // Registered after the echoing hook, so the nested "echo x" reaches seen before the outer "x"
    // does.
    Hook(seen, HookThread::Any);
    Logger::Error("x");
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[0].second, "echo x");
    EXPECT_EQ(seen.messages[1].second, "x");
}

}  // namespace
}  // namespace engine

namespace engine {
namespace {

TEST_F(LoggerTest, UnfilledHookLogsOnceNamingTheHookAndItsFiller) {
    UnfilledHook::Reset();
    Seen seen;
    Hook(seen, HookThread::Any);
    EXPECT_TRUE(UnfilledHook::Report("Characters.UseSkillOnce", "the match services"));
    EXPECT_FALSE(UnfilledHook::Report("Characters.UseSkillOnce", "the match services"));
    EXPECT_TRUE(UnfilledHook::Report("Input.WeaponSlotCount", "the match services"));
    ASSERT_EQ(seen.messages.size(), 2u);
    EXPECT_EQ(seen.messages[0].first, LogType::Error);
    EXPECT_EQ(seen.messages[0].second, "unfilled hook: Characters.UseSkillOnce (filled by the match services)");
    EXPECT_EQ(UnfilledHook::Reported(), (std::vector<std::string>{"Characters.UseSkillOnce", "Input.WeaponSlotCount"}));
    UnfilledHook::Reset();
    EXPECT_TRUE(UnfilledHook::Reported().empty());
}

// A required hook's guard lets a filled hook through silently and names an empty one.
TEST_F(LoggerTest, ARequiredHookCalledEmptyReportsItsNameAndIsNotCalled) {
    UnfilledHook::Reset();
    std::function<void(int)> hook;
    int calls = 0;
    // The guard returns false for the empty function, which skips a call that would throw
    // std::bad_function_call.
    if (RequiredHook(hook, "Panel.open", "the client")) hook(1);
    EXPECT_EQ(UnfilledHook::Reported(), (std::vector<std::string>{"Panel.open"}));
    // Clears the first report, so that an empty list at the end proves the filled hook added none.
    UnfilledHook::Reset();
    hook = [&calls](int n) { calls += n; };
    if (RequiredHook(hook, "Panel.open", "the client")) hook(2);
    EXPECT_EQ(calls, 2);
    EXPECT_TRUE(UnfilledHook::Reported().empty());
}

}  // namespace
}  // namespace engine
