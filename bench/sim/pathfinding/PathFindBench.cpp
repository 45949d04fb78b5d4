// Grid path finding throughput on a 256 x 256 grid with 20% obstacles and random pairs of cells
// of the same area: paths per second and node expansions per second, searched one by one on this
// thread and as queued requests through the job pool. Target: at least 10 million expansions per
// second per core.
//
// Counters: "paths/s" and "expansions/s" are rates over the benchmark's time; "expansions/s/core"
// divides the expansions by the CPU time of all threads of the process (workers and the main
// thread, which runs jobs while it waits).

#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/engine/JobPool.h"
#include "platform/engine/Logger.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"

namespace {

using namespace sim;

constexpr int kSide = 256;
constexpr int kPairs = 4096;
constexpr int kPerTick = 160;

class AsyncSwitch final : public IPathFindHost {
public:
    bool async = false;
    bool IsAsyncUpdate() const override { return async; }
};

struct Level {
    AuthoredGrid grid;
    std::vector<std::pair<TDVector2, TDVector2>> pairs;
    std::unique_ptr<AstarFindNode> finder;
    std::unique_ptr<AstarPath> core;
    AsyncSwitch lockstep;

    Level() {
        std::mt19937 rng(256);
        AuthoredGraph g;
        g.width = kSide;
        g.depth = kSide;
        g.walkable.resize(static_cast<std::size_t>(kSide * kSide));
        for (auto& cell : g.walkable) cell = rng() % 100 < 20 ? 0 : 1;
        grid.originThousandths = {500, 500};
        grid.graphs.push_back(std::move(g));
        finder = std::make_unique<AstarFindNode>(grid);
        core = std::make_unique<AstarPath>(grid);
        const GridGraph& graph = *core->gridGraph(0);
        const auto centre = [](int i) {
            return TDVector2(FP(i % kSide) + FP::Half, FP(i / kSide) + FP::Half);
        };
        while (static_cast<int>(pairs.size()) < kPairs) {
            const int a = static_cast<int>(rng() % (kSide * kSide));
            const int b = static_cast<int>(rng() % (kSide * kSide));
            const GridNode& na = graph.nodes[static_cast<std::size_t>(a)];
            const GridNode& nb = graph.nodes[static_cast<std::size_t>(b)];
            if (a == b || !na.Walkable() || !nb.Walkable() || na.Area() != nb.Area()) continue;
            pairs.emplace_back(centre(a), centre(b));
        }
        JobPathFindManager::SetHost(&lockstep);
        TDRandom::RandomSeed = 7;
        TDRandom::Init();
    }
};

Level& TheLevel() {
    static Level level;
    return level;
}

// CPU seconds of the whole process (all threads).
double ProcessCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Report(benchmark::State& state, long long paths, long long expansions, double cpuSeconds) {
    state.counters["paths/s"] = benchmark::Counter(static_cast<double>(paths), benchmark::Counter::kIsRate);
    state.counters["expansions/s"] = benchmark::Counter(static_cast<double>(expansions), benchmark::Counter::kIsRate);
    // Per core: over the CPU time all threads spent, not the wall time.
    state.counters["expansions/s/core"] = static_cast<double>(expansions) / cpuSeconds;
    state.counters["expansions/path"] = static_cast<double>(expansions) / static_cast<double>(paths);
}

void PathsOnOneThread(benchmark::State& state, PathType type) {
    Level& level = TheLevel();
    level.lockstep.async = false;
    std::size_t next = 0;
    long long paths = 0;
    long long found = 0;
    const long long before = JobPathFindManager::ExpandedNodeCount();
    const double cpu0 = ProcessCpuSeconds();
    const auto got = [&found](std::optional<std::vector<TDVector2>> p) { found += p ? 1 : 0; };
    for (auto _ : state) {
        const auto& [s, e] = level.pairs[next];
        next = (next + 1) % level.pairs.size();
        if (type == PathType::ABPath) {
            JobPathFindManager::StartPath(s, e, 1, true, got);
        } else {
            JobPathFindManager::StartRandomPath(s, e, 1, true, got);
        }
        ++paths;
    }
    Report(state, paths, JobPathFindManager::ExpandedNodeCount() - before, ProcessCpuSeconds() - cpu0);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(paths);
}

void BM_ABPathOneThread(benchmark::State& state) { PathsOnOneThread(state, PathType::ABPath); }
void BM_RandomPathOneThread(benchmark::State& state) { PathsOnOneThread(state, PathType::RandomPath); }

// One tick: kPerTick requests queued, searched as one job over the pool, answered in order.
void BM_ABPathJobPool(benchmark::State& state) {
    Level& level = TheLevel();
    engine::JobPool pool(static_cast<unsigned>(state.range(0)));
    JobPathFindManager::SetJobPool(&pool);
    level.lockstep.async = true;
    std::size_t next = 0;
    long long paths = 0;
    const long long before = JobPathFindManager::ExpandedNodeCount();
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        for (int i = 0; i < kPerTick; ++i) {
            const auto& [s, e] = level.pairs[next];
            next = (next + 1) % level.pairs.size();
            JobPathFindManager::StartPath(s, e, 1, false, {});
        }
        JobPathFindManager::RunJob();
        JobPathFindManager::RunAfterJob();
        paths += kPerTick;
    }
    Report(state, paths, JobPathFindManager::ExpandedNodeCount() - before, ProcessCpuSeconds() - cpu0);
    level.lockstep.async = false;
    JobPathFindManager::SetJobPool(nullptr);
}

// The same pair over and over: the search with its work space in cache, for comparison.
void BM_ABPathSamePairWarm(benchmark::State& state) {
    Level& level = TheLevel();
    level.lockstep.async = false;
    const long long before = JobPathFindManager::ExpandedNodeCount();
    const double cpu0 = ProcessCpuSeconds();
    long long paths = 0;
    for (auto _ : state) {
        const auto& [s, e] = level.pairs[1];
        JobPathFindManager::StartPath(s, e, 1, true, {});
        ++paths;
    }
    Report(state, paths, JobPathFindManager::ExpandedNodeCount() - before, ProcessCpuSeconds() - cpu0);
}

BENCHMARK(BM_ABPathOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ABPathSamePairWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomPathOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ABPathJobPool)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
