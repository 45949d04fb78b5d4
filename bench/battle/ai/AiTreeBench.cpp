// 200 monsters on the demo trees around a few players: trees ticked per second and heap
// allocations per tick. The peer is the budget: a tenth of the 20 ms lockstep tick, printed as
// the ratio ours / budget (below 1 meets the target).

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "common/CountingNew.h"
#include "common/TickTimeReporter.h"
#include "battle/ai/HeadlessAiScene.h"
#include "common/TreePaths.h"

namespace {

using battle::ai::HeadlessAiScene;
using sim::FP;
using sim::TDVector2;

constexpr int kMonsters = 200;
constexpr double kBudgetSeconds = 0.020 / 10;
double gSecondsPerTick = 0;
double gAllocationsPerTick = 0;

void Populate(HeadlessAiScene& scene) {
    std::string error;
    if (!scene.LoadTreeDirectory(tree_paths::SourceDir() + "/assets/AITree", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
    for (int p = 0; p < 4; ++p) {
        auto& player = scene.AddUnit("player" + std::to_string(p), TDVector2(FP(p * 20), FP(0)), 8);
        player.hp = player.maxHp = 1 << 30;
    }
    const char* trees[] = {"Assets.Resources.AITree.Monster.MeleeChaser.asset", "Assets.Resources.AITree.Monster.PackCaller.asset",
                           "Assets.Resources.AITree.Boss.Boss.asset"};
    for (int i = 0; i < kMonsters; ++i) {
        auto& m = scene.AddUnit("monster" + std::to_string(i), TDVector2(FP(i % 20 * 4 - 10), FP(i / 20 * 3 - 15)), 10);
        scene.AddController(m, trees[i % 10 == 9 ? 2 : i % 2]);
    }
}

void BM_Tick200Monsters(benchmark::State& state) {
    HeadlessAiScene scene(99);
    Populate(scene);
    for (int i = 0; i < 100; ++i) scene.Tick();  // past start-up: everyone has found a target
    const std::uint64_t before = bench::g_allocations.load();
    long long ticks = 0;
    for (auto _ : state) {
        scene.Tick();
        ++ticks;
    }
    gAllocationsPerTick = static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(ticks);
    state.SetItemsProcessed(ticks * kMonsters);
    state.counters["allocs_per_tick"] = gAllocationsPerTick;
}
BENCHMARK(BM_Tick200Monsters)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    gSecondsPerTick = bench::RunForTickTime(argc, argv);
    std::printf("trees ticked per second: %.0f\n", gSecondsPerTick > 0 ? kMonsters / gSecondsPerTick : 0.0);
    std::printf("allocations per tick: %.1f\n", gAllocationsPerTick);
    std::printf("ratio ours/budget (200 monsters vs 2 ms): %.3f\n", gSecondsPerTick / kBudgetSeconds);
    return 0;
}
