/*
 * Runs path searches in a test without a level: the fixture installs a fake host and a job pool in
 * JobPathFindManager, reseeds the random streams and collects logged errors, then takes the host,
 * pool and log hook out again after each test. A test calls Load before it searches, and can hand
 * Into(answer) to whatever takes a PathCallBack.
 */
#pragma once
// A level's path finding set up in code: node finder and core over a drawn grid, the lockstep's
// async switch, seeded random streams, a job pool and a record of logged errors.

#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/JobPool.h"
#include "platform/engine/Logger.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/pathfinding/PathTestGrid.h"

namespace sim::test {

class FakeLockstep final : public IPathFindHost {
public:
    bool async = false;
    [[nodiscard]] bool IsAsyncUpdate() const override { return async; }
};

class PathWorld : public ::testing::Test {
protected:
    static constexpr int Seed = 20240611;

    void SetUp() override {
        engine::Logger::SetConsoleOutput(false);
        hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
            if (type < engine::LogType::Error) return;
            // The pool's threads may log too, so the list is guarded here and copied out under the
            // same lock in Errors.
            std::lock_guard lock(mutex_);
            errors_.push_back(message);
        });
        // The seed is set before Init so that the streams start from it.
        TDRandom::RandomSeed = Seed;
        TDRandom::Init();
        JobPathFindManager::SetHost(&lockstep);
        JobPathFindManager::SetJobPool(&pool);
    }

    void TearDown() override {
        core.reset();
        finder.reset();
        JobPathFindManager::SetHost(nullptr);
        JobPathFindManager::SetJobPool(nullptr);
        engine::Logger::RemoveHook(hook_);
        engine::Logger::SetConsoleOutput(true);
    }

    void Load(const AuthoredGrid& grid) {
        // Drops the old core before its finder is replaced, the same order as in TearDown.
        core.reset();
        finder = std::make_unique<AstarFindNode>(grid);
        core = std::make_unique<AstarPath>(grid);
    }
    void Load(const AsciiGrid& grid) { Load(grid.authored); }

    std::vector<std::string> Errors() {
        std::lock_guard lock(mutex_);
        return errors_;
    }

    FakeLockstep lockstep;
    engine::JobPool pool{4};
    std::unique_ptr<AstarFindNode> finder;
    std::unique_ptr<AstarPath> core;

private:
    std::uint64_t hook_ = 0;
    std::mutex mutex_;
    std::vector<std::string> errors_;
};

// Records what a path callback received.
struct Answer {
    // Tells a callback that ran with no path from one that never ran; path is empty in both cases.
    bool called = false;
    std::optional<std::vector<TDVector2>> path;
};

inline PathCallBack Into(Answer& answer) {
    // Holds the answer by reference, so the Answer must outlive the search.
    return [&answer](std::optional<std::vector<TDVector2>> path) {
        answer.called = true;
        answer.path = std::move(path);
    };
}

}  // namespace sim::test
