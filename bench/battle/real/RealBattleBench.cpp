// The battle of record: four heroes against the crowd level's hundred monsters (ten spawners
// keeping ten each, melee and ranged trees), the committed record of data/crowd.replay replayed
// headless and unpaced through the client's own battle, every recorded state hash and checksum
// checked (a mismatch fails the run). Reported, over the ticks after the warm-up (the first
// kWarmUpTicks, while the spawners fill the level):
//   ticks_per_cpu_s   ticks per second of the process's CPU time (every thread)
//   allocs_per_tick   allocations per tick (every thread)
//   bodies            the mean number of simulated bodies per tick
//   heroes_alive      the mean number of heroes with health left
//   <section>_pct     each section of the step (sim/lockstep/StepProfile.h) as a share of the
//                     process's CPU time; other_pct is the rest (the engine frame, the client's
//                     state record, the input records)
// Target: 2,000 ticks per CPU-second on one core. The record must be made again after a change
// to the battle's simulation: scripts/record-bench.sh.

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <memory>
#include <string>

#include "app/MatchRecord.h"
#include "app/ReplayRunner.h"
#include "common/CountingNew.h"
#include "sim/lockstep/StepProfile.h"

namespace {

constexpr int kWarmUpTicks = 500;

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

const app::MatchRecord* Record(std::string& error) {
    static std::unique_ptr<app::MatchRecord> record;
    static std::string readError;
    if (!record && readError.empty()) {
        auto read = app::MatchRecord::ReadFile(REAL_BATTLE_RECORD, readError);
        if (read) record = std::make_unique<app::MatchRecord>(std::move(*read));
    }
    error = readError;
    return record.get();
}

void RealBattle(benchmark::State& state) {
    std::string error;
    const app::MatchRecord* record = Record(error);
    if (!record) {
        state.SkipWithError(("the battle's record does not read: " + error).c_str());
        return;
    }
    for (auto _ : state) {
        sim::StepProfile profile;
        double cpuAtWarmUp = 0;
        double cpuAtEnd = 0;
        std::uint64_t allocsAtWarmUp = 0;
        std::uint64_t allocsAtEnd = 0;
        std::int64_t sectionsAtWarmUp[static_cast<std::size_t>(sim::StepSection::kCount)] = {};
        double bodies = 0;
        int measured = 0;
        double heroes = 0;
        const app::ReplayTicked ticked = [&](const app::ReplayTick& tick) {
            const int ticksRun = tick.ticksRun;
            if (ticksRun == kWarmUpTicks) {
                allocsAtWarmUp = bench::g_allocations.load(std::memory_order_relaxed);
                cpuAtWarmUp = ProcessCpuSeconds();
                for (std::size_t i = 0; i < profile.nanoseconds.size(); ++i) sectionsAtWarmUp[i] = profile.nanoseconds[i].load();
            } else if (ticksRun > kWarmUpTicks) {
                // Up to the last tick: the battle's teardown is not a tick's work.
                allocsAtEnd = bench::g_allocations.load(std::memory_order_relaxed);
                cpuAtEnd = ProcessCpuSeconds();
                bodies += static_cast<double>(tick.bodies);
                heroes += tick.heroesAlive;
                ++measured;
            }
        };
        sim::StepProfile::installed.store(&profile);
        const app::ReplayResult result = app::ReplayMatch(*record, nullptr, {}, ticked);
        sim::StepProfile::installed.store(nullptr);
        const double cpu = cpuAtEnd - cpuAtWarmUp;
        const std::uint64_t allocs = allocsAtEnd - allocsAtWarmUp;
        if (result.code != app::ReplayResult::kAgree) {
            const std::string why = result.code == app::ReplayResult::kMismatch
                                        ? "the replay disagrees at tick " + std::to_string(result.mismatchTick) + " (" +
                                              result.mismatchWhat + "): record it again with scripts/record-bench.sh"
                                        : "the replay failed: " + result.error;
            state.SkipWithError(why.c_str());
            return;
        }
        if (measured == 0) {
            state.SkipWithError("the record is shorter than the warm-up");
            return;
        }
        state.counters["ticks"] = measured;
        state.counters["ticks_per_cpu_s"] = measured / cpu;
        state.counters["allocs_per_tick"] = static_cast<double>(allocs) / measured;
        state.counters["bodies"] = bodies / measured;
        state.counters["heroes_alive"] = heroes / measured;
        double sectionsPct = 0;
        for (std::size_t i = 0; i < profile.nanoseconds.size(); ++i) {
            const double pct = static_cast<double>(profile.nanoseconds[i].load() - sectionsAtWarmUp[i]) * 1e-9 / cpu * 100;
            sectionsPct += pct;
            state.counters[std::string(sim::StepSectionName(static_cast<sim::StepSection>(i))) + "_pct"] = pct;
        }
        state.counters["other_pct"] = 100 - sectionsPct;
    }
}
BENCHMARK(RealBattle)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
