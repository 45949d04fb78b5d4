// Grid path finding throughput on a 256 x 256 grid with 20% obstacles and random pairs of cells
// of the same area: paths per second and node expansions per second, searched one by one on this
// thread and as queued requests through the job pool. Target: at least 10 million expansions per
// second per core.
//
// Counters: "paths/s" and "expansions/s" are rates over the benchmark's time; "expansions/s/core"
// divides the expansions by the CPU time of all threads of the process (workers and the main
// thread, which runs jobs while it waits).
//
// Peer: a plain A* written here (std::priority_queue, stale entries skipped, reopening a closed
// cell reached more cheaply) on the same grid, step costs and heuristic, over the same pairs. The
// program ends with the time ratio ours / peer over all pairs (lower is better) and the
// expansions per second of each.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <map>
#include <memory>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "common/RatioRuns.h"
#include "platform/engine/JobPool.h"
#include "platform/engine/Logger.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/pathfinding/PathFindDataStruct.h"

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

// Every pair once per iteration, one by one on this thread: ours through the path finder.
void BM_ABPathAllPairs_Ours(benchmark::State& state) {
    Level& level = TheLevel();
    level.lockstep.async = false;
    long long paths = 0;
    const long long before = JobPathFindManager::ExpandedNodeCount();
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        for (const auto& [s, e] : level.pairs) {
            JobPathFindManager::StartPath(s, e, 1, true, [](std::optional<std::vector<TDVector2>> p) {
                benchmark::DoNotOptimize(p);
            });
        }
        paths += static_cast<long long>(level.pairs.size());
    }
    Report(state, paths, JobPathFindManager::ExpandedNodeCount() - before, ProcessCpuSeconds() - cpu0);
}

// The peer: textbook A* over the same cells, costs and heuristic (Manhattan distance of the cell
// centres in thousandths, the path finder's A-to-B weight of 1).
class PlainAStar {
public:
    explicit PlainAStar(const GridGraph& graph)
        : graph_(graph),
          g_(graph.nodes.size()),
          parent_(graph.nodes.size()),
          seen_(graph.nodes.size(), 0) {}

    // Cell centres from start to goal into out; the number of cells expanded. Like the path
    // finder's, a search that expands more than maxCount cells ends at the cell nearest the goal
    // by the heuristic.
    long long Search(int start, int goal, int maxCount, std::vector<TDVector2>& out) {
        ++stamp_;
        long long expanded = 0;
        const int w = graph_.width;
        const int gx = goal % w;
        const int gz = goal / w;
        const auto h = [&](int i) {
            return static_cast<std::uint32_t>((std::abs(i % w - gx) + std::abs(i / w - gz)) * 1000);
        };
        // (F << 32 | ~g, cell): smallest F first, and of equal F the deepest cell, as is usual.
        using Entry = std::pair<std::uint64_t, int>;
        std::priority_queue<Entry, std::vector<Entry>, std::greater<>> open;
        seen_[static_cast<std::size_t>(start)] = stamp_;
        g_[static_cast<std::size_t>(start)] = 0;
        parent_[static_cast<std::size_t>(start)] = -1;
        open.emplace((static_cast<std::uint64_t>(h(start)) << 32) | 0xFFFFFFFFu, start);
        int end = -1;
        int best = start;
        std::uint32_t bestH = h(start);
        while (!open.empty()) {
            const auto [key, cell] = open.top();
            open.pop();
            const auto g = ~static_cast<std::uint32_t>(key & 0xFFFFFFFFu);
            if (g != g_[static_cast<std::size_t>(cell)]) continue;  // superseded by a cheaper entry
            if (cell == goal) {
                end = goal;
                break;
            }
            if (expanded > maxCount) {
                end = best;
                break;
            }
            if (h(cell) < bestH) {
                best = cell;
                bestH = h(cell);
            }
            ++expanded;
            const GridNode& node = graph_.nodes[static_cast<std::size_t>(cell)];
            for (int dir = 0; dir < GridDirections::Count; ++dir) {
                if (!node.HasConnectionInDirection(dir)) continue;
                const int other = cell + graph_.neighbourOffsets[static_cast<std::size_t>(dir)];
                if (!graph_.nodes[static_cast<std::size_t>(other)].Walkable()) continue;
                const std::uint32_t ng = g + graph_.neighbourCosts[static_cast<std::size_t>(dir)];
                const auto o = static_cast<std::size_t>(other);
                if (seen_[o] == stamp_ && ng >= g_[o]) continue;
                seen_[o] = stamp_;
                g_[o] = ng;
                parent_[o] = cell;
                open.emplace((static_cast<std::uint64_t>(ng + h(other)) << 32) | ~ng, other);
            }
        }
        out.clear();
        for (int i = end; i >= 0; i = parent_[static_cast<std::size_t>(i)]) {
            out.push_back(graph_.nodes[static_cast<std::size_t>(i)].tandemWorldPosition());
        }
        std::reverse(out.begin(), out.end());
        return expanded;
    }

private:
    const GridGraph& graph_;
    std::vector<std::uint32_t> g_;
    std::vector<int> parent_;
    std::vector<std::uint32_t> seen_;
    std::uint32_t stamp_ = 0;
};

void BM_ABPathAllPairs_PlainAStar(benchmark::State& state) {
    Level& level = TheLevel();
    const GridGraph& graph = *level.core->gridGraph(0);
    const GridView view = graph.View();
    PlainAStar peer(graph);
    std::vector<std::pair<int, int>> cells;
    for (const auto& [s, e] : level.pairs) cells.emplace_back(view.GetNodeIndex(s), view.GetNodeIndex(e));
    std::vector<TDVector2> path;
    long long paths = 0;
    long long expansions = 0;
    long long found = 0;
    const double cpu0 = ProcessCpuSeconds();
    for (auto _ : state) {
        for (const auto& [a, b] : cells) {
            expansions += peer.Search(a, b, PathJob::MaxSearchTime, path);
            found += path.empty() ? 0 : 1;
            benchmark::DoNotOptimize(path.data());
        }
        paths += static_cast<long long>(cells.size());
    }
    Report(state, paths, expansions, ProcessCpuSeconds() - cpu0);
    state.counters["found"] = static_cast<double>(found) / static_cast<double>(paths);
}

BENCHMARK(BM_ABPathOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ABPathSamePairWarm)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_RandomPathOneThread)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ABPathJobPool)->Arg(3)->Arg(7)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_ABPathAllPairs_Ours)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ABPathAllPairs_PlainAStar)->Unit(benchmark::kMillisecond);

// Prints, after the runs, our time over the plain A*'s for all pairs and each one's expansions/s.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto name = bench::RatioName(run);
            if (!name) continue;
            time_[*name] = run.GetAdjustedCPUTime();
            const auto it = run.counters.find("expansions/s/core");
            if (it != run.counters.end()) rate_[*name] = it->second;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const std::string ours = "BM_ABPathAllPairs_Ours";
        const std::string peer = "BM_ABPathAllPairs_PlainAStar";
        if (time_.count(ours) == 0 || time_.count(peer) == 0) return;
        std::printf("\nA-to-B over all %d pairs, CPU time ours / plain A* (lower is better): %.2f\n", kPairs,
                    time_[ours] / time_[peer]);
        std::printf("  expansions/s per core: ours %.2fM, plain A* %.2fM (target: ours >= 10M)\n", rate_[ours] * 1e-6,
                    rate_[peer] * 1e-6);
    }

private:
    std::map<std::string, double> time_;
    std::map<std::string, double> rate_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
