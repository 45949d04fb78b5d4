// 100 characters, each firing a hit skill through its skill controller every 10 ticks (staggered,
// ten per tick) at a ring of targets: skills fired per second and heap allocations per tick. The
// peer is the budget: a tenth of the 20 ms lockstep tick, printed as the ratio ours / budget
// (below 1 meets the target). The area casts answer from the characters' positions, as in the
// skill tests, so the cost is the skills' own plus the damage pipeline's.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>

#include "common/CountingNew.h"
#include "common/TickTimeReporter.h"
#include "platform/log/Logger.h"
#include "SkillSceneSupport.h"

namespace {

using battle::skills::test::SkillScene;
using sim::FP;
using sim::TDVector2;

constexpr int kHolders = 100;
constexpr int kEvery = 10;
constexpr double kBudgetSeconds = 0.020 / 10;
double gSecondsPerTick = 0;
double gAllocationsPerTick = 0;

void LoadRows() {
    namespace t = battle::skills::test;
    t::LoadTable("SkillConfig", {{"Strike", {{"ClassName", "HitSkill"}, {"Target", "0"}, {"Damage", "100;1;1"},
                                             {"CollisionType", "2"}, {"Radius", "1500"}}}});
    t::LoadTable("SkillConditionConfig", {});
    t::LoadTable("SkillContainerConfig", {{"Strike", {{"Skill", "Strike"}}}});
    t::LoadTable("SkillHolderConfig", {{"Striker", {{"SkillContainerName", "Strike"}}}});
}

void BM_HundredHoldersStrikeEveryTenTicks(benchmark::State& state) {
    // The states' clock complains on every strike without the lockstep manager; kept off the
    // console (its message still costs an allocation or two per strike).
    engine::Logger::SetConsoleOutput(false);
    LoadRows();
    SkillScene scene;
    scene.recordCasts = false;
    for (int i = 0; i < kHolders; ++i) {
        scene.Add(100 + i, battle::skills::test::kMonsterLayer, TDVector2(FP(i % 10 * 3), FP(i / 10 * 3)), 1 << 30, "Striker");
    }
    for (int i = 0; i < 20; ++i) {
        scene.Add(1 + i, battle::skills::test::kHeroLayer, TDVector2(FP(i % 10 * 3) + FP::Half, FP(i / 10 * 15)), 1 << 30);
    }
    long long tick = 0;
    long long fired = 0;
    auto step = [&] {
        for (int i = 0; i < kHolders; ++i) {
            if ((tick + i) % kEvery == 0) {
                scene.At(100 + i).controller->StartSkillAccumlate(0);
                ++fired;
            }
        }
        scene.Tick();
        ++tick;
    };
    for (int i = 0; i < 50; ++i) step();  // every holder has fired and landed a strike
    const std::uint64_t before = bench::g_allocations.load();
    const long long firedBefore = fired;
    long long ticks = 0;
    for (auto _ : state) {
        step();
        ++ticks;
    }
    gAllocationsPerTick = static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(ticks);
    state.SetItemsProcessed(fired - firedBefore);
    state.counters["allocs_per_tick"] = gAllocationsPerTick;
}
BENCHMARK(BM_HundredHoldersStrikeEveryTenTicks)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    gSecondsPerTick = bench::RunForTickTime(argc, argv);
    const double perTick = static_cast<double>(kHolders) / kEvery;
    std::printf("skills fired per second: %.0f\n", gSecondsPerTick > 0 ? perTick / gSecondsPerTick : 0.0);
    std::printf("allocations per tick: %.1f\n", gAllocationsPerTick);
    std::printf("ratio ours/budget (100 holders vs 2 ms): %.3f\n", gSecondsPerTick / kBudgetSeconds);
    return 0;
}
