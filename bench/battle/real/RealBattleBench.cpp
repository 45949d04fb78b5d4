// The battle of record: four heroes against the crowd level's hundred monsters (ten spawners
// keeping ten each, melee and ranged trees), the committed record of data/crowd.replay replayed
// headless and unpaced through the client's own battle, every recorded state hash and checksum
// checked (a mismatch fails the run); and the same against two hundred (Demo_Crowd200: twenty
// spawners keeping ten each, data/crowd200.replay), and the shipped demo run of the tests'
// regression record, one benchmark per record. Reported for each, over the ticks after the
// warm-up (the first kWarmUpTicks of each level, while the spawners fill it):
//   ticks_per_cpu_s   ticks per second of the process's CPU time (every thread)
//   allocs_per_tick   allocations per tick (every thread)
//   allocs            the allocations of those ticks together
//   alloc_ticks_pct   the share of ticks with at least one allocation
//   level_change_allocs  the allocations of the ticks that ask for the next scene (a load's
//                     beginning, not among the ticks counted above)
//   bodies            the mean number of simulated bodies per tick
//   heroes_alive      the mean number of heroes with health left
//   <section>_pct     each section of the step (sim/lockstep/StepProfile.h) as a share of the
//                     process's CPU time; other_pct is the rest (the engine frame, the client's
//                     state record, the input records)
// and after the runs the growth: the cost of a tick with two hundred monsters over the cost with
// a hundred, from the same run's ticks_per_cpu_s.
// Targets: 2,000 ticks per CPU-second on one core with a hundred; a growth of at most 2.2 when
// the monsters double; and no allocation a tick once warm (last measured in the release build:
// none in any of the three, the demo run's popups built and shown as in the client; the
// README's performance table has the history). The records must be made again after a change
// to the battle's simulation: scripts/record-bench.sh (--level Demo_Crowd200 for the second).
//
// `--ticks=N` replays only each record's first N ticks (the warm-up then ends at half of them):
// the tests run that short slice as their check of the records' hashes. The program exits 1
// when a replay disagrees or fails.
// `--trace-allocations=N` prints, after each record, the N call stacks that allocated most often
// in the measured ticks (slow: every allocation's stack is taken).

#include <benchmark/benchmark.h>
#include <cxxabi.h>
#include <execinfo.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/ClientPanels.h"
#include "app/MatchRecord.h"
#include "app/ReplayRunner.h"
#include "common/CountingNew.h"
#include "common/RatioRuns.h"
#include "common/TreePaths.h"
#include "platform/engine/AssetStore.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "sim/lockstep/StepProfile.h"

namespace {

constexpr int kWarmUpTicks = 500;

int g_tickLimit = 0;  // 0: the whole record
int g_traceTop = 0;    // 0: no tracing
bool g_failed = false;

// The allocation tracer: stacks go into one block taken before tracing starts, so that taking
// them allocates nothing through operator new.
class AllocationTrace {
public:
    static constexpr int kFrames = 20;
    static constexpr std::size_t kCapacity = 400000;

    static void Start(int top) {
        top_ = top;
        if (!stacks_) {
            stacks_ = static_cast<Stack*>(std::calloc(kCapacity, sizeof(Stack)));
            void* warm[kFrames];
            backtrace(warm, kFrames);  // its first call loads the unwinder, which allocates
        }
        used_.store(0);
        mark_ = 0;
        if (top_ > 0) bench::g_allocationHook.store(&Take);
    }
    // After each tick: the stacks of a tick that is not measured are dropped.
    static void Ticked(bool measured) {
        if (top_ <= 0) return;
        if (!measured) used_.store(mark_);
        mark_ = used_.load();
    }
    static void Report(const char* what) {
        if (top_ <= 0) return;
        bench::g_allocationHook.store(nullptr);
        used_.store(mark_);  // what came after the last tick is not a tick's
        const std::size_t used = std::min(used_.load(), kCapacity);
        std::map<std::vector<void*>, int> counts;
        for (std::size_t i = 0; i < used; ++i) {
            // The first two frames are the tracer and operator new.
            const Stack& stack = stacks_[i];
            const int from = std::min(stack.depth, 2);
            ++counts[std::vector<void*>(stack.frames + from, stack.frames + stack.depth)];
        }
        std::vector<std::pair<int, const std::vector<void*>*>> order;
        for (const auto& [frames, count] : counts) order.emplace_back(count, &frames);
        std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        std::printf("\n%s: %zu allocations traced, %zu stacks\n", what, used, order.size());
        for (std::size_t i = 0; i < order.size() && i < static_cast<std::size_t>(top_); ++i) {
            std::printf("  %d times:\n", order[i].first);
            const std::vector<void*>& frames = *order[i].second;
            char** names = backtrace_symbols(frames.data(), static_cast<int>(frames.size()));
            for (std::size_t f = 0; f < frames.size(); ++f) std::printf("    %s\n", Demangled(names[f]).c_str());
            std::free(names);
        }
    }

private:
    struct Stack {
        void* frames[kFrames];
        int depth;
    };

    static void Take(std::size_t) {
        thread_local bool inside = false;
        if (inside) return;
        inside = true;
        const std::size_t at = used_.fetch_add(1);
        if (at < kCapacity) stacks_[at].depth = backtrace(stacks_[at].frames, kFrames);
        inside = false;
    }
    // "lib.so(_ZN3fooEv+0x12) [0x...]": the mangled name demangled, the rest kept.
    static std::string Demangled(const char* symbol) {
        std::string line = symbol;
        const std::size_t open = line.find('(');
        const std::size_t plus = line.find('+', open);
        if (open == std::string::npos || plus == std::string::npos || plus == open + 1) return line;
        int status = 0;
        char* name = abi::__cxa_demangle(line.substr(open + 1, plus - open - 1).c_str(), nullptr, nullptr, &status);
        if (status != 0 || !name) return line;
        std::string out = name;
        std::free(name);
        if (out.size() > 220) out = out.substr(0, 220) + "...";
        return out + "  " + line.substr(plus);
    }

    static inline int top_ = 0;
    static inline Stack* stacks_ = nullptr;
    static inline std::atomic<std::size_t> used_{0};
    static inline std::size_t mark_ = 0;
};

double ProcessCpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) * 1e-6;
}

// Each record is read once: repetitions replay the same one.
const app::MatchRecord* Record(const std::string& path, std::string& error) {
    struct Read {
        std::unique_ptr<app::MatchRecord> record;
        std::string error;
    };
    static std::map<std::string, Read> reads;
    const auto [it, first] = reads.try_emplace(path);
    std::unique_ptr<app::MatchRecord>& record = it->second.record;
    std::string& readError = it->second.error;
    if (first) {
        auto read = app::MatchRecord::ReadFile(path, readError);
        if (read && g_tickLimit > 0) {
            const auto after = [](const auto& entry) { return entry.tick > g_tickLimit; };
            for (app::MatchRecord::Session& session : read->sessions) {
                std::erase_if(session.ticks, after);
                std::erase_if(session.hashes, after);
                std::erase_if(session.checksums, after);
                std::erase_if(session.stateChecksums, after);
            }
        }
        if (read) record = std::make_unique<app::MatchRecord>(std::move(*read));
    }
    error = readError;
    return record.get();
}

// `file` is the record's path from the checkout's root.
void RealBattle(benchmark::State& state, const char* file) {
    const std::string path = tree_paths::SourceDir() + "/" + file;
    std::string error;
    const app::MatchRecord* record = Record(path, error);
    if (!record) {
        state.SkipWithError(("the battle's record does not read: " + error).c_str());
        g_failed = true;
        return;
    }
    const int warmUp = g_tickLimit > 0 ? std::min(kWarmUpTicks, g_tickLimit / 2) : kWarmUpTicks;
    for (auto _ : state) {
        sim::StepProfile profile;
        constexpr std::size_t kSections = static_cast<std::size_t>(sim::StepSection::kCount);
        // Every level of the record warms up alike; only the ticks after its warm-up count, each
        // as the difference from the tick before it (a level's loading is not a tick's work).
        std::size_t session = ~std::size_t{0};
        int levelTicks = 0;
        double cpuBefore = 0;
        std::uint64_t allocsBefore = 0;
        std::int64_t sectionsBefore[kSections] = {};
        double cpu = 0;
        std::uint64_t allocs = 0;
        std::int64_t sections[kSections] = {};
        int allocatingTicks = 0;
        std::uint64_t levelChangeAllocs = 0;
        double bodies = 0;
        int measured = 0;
        double heroes = 0;
        const app::ReplayTicked ticked = [&](const app::ReplayTick& tick) {
            if (tick.session != session) {
                session = tick.session;
                levelTicks = 0;
            }
            ++levelTicks;
            const double cpuNow = ProcessCpuSeconds();
            const std::uint64_t allocsNow = bench::g_allocations.load(std::memory_order_relaxed);
            // The tick that asks for the next scene begins a load (the heroes' carried records
            // are written for the next level): it is counted apart from the level's ticks.
            const bool counted = levelTicks > warmUp && !tick.levelChange;
            if (tick.levelChange) levelChangeAllocs += allocsNow - allocsBefore;
            if (counted) {
                cpu += cpuNow - cpuBefore;
                allocs += allocsNow - allocsBefore;
                if (allocsNow != allocsBefore) ++allocatingTicks;
                for (std::size_t i = 0; i < kSections; ++i) sections[i] += profile.nanoseconds[i].load() - sectionsBefore[i];
                bodies += static_cast<double>(tick.bodies);
                heroes += tick.heroesAlive;
                ++measured;
            }
            cpuBefore = cpuNow;
            allocsBefore = allocsNow;
            for (std::size_t i = 0; i < kSections; ++i) sectionsBefore[i] = profile.nanoseconds[i].load();
            AllocationTrace::Ticked(counted);
        };
        AllocationTrace::Start(g_traceTop);
        sim::StepProfile::installed.store(&profile);
        const app::ReplayResult result = app::ReplayMatch(*record, nullptr, {}, ticked);
        sim::StepProfile::installed.store(nullptr);
        AllocationTrace::Report(path.c_str());
        if (result.code != app::ReplayResult::kAgree) {
            const std::string level = record->levels.empty() ? "?" : record->levels.front();
            const std::string why = result.code == app::ReplayResult::kMismatch
                                        ? "the replay disagrees at tick " + std::to_string(result.mismatchTick) + " (" +
                                              result.mismatchWhat + "): record " + level + " again"
                                        : "the replay failed: " + result.error;
            state.SkipWithError(why.c_str());
            g_failed = true;
            return;
        }
        if (measured == 0) {
            state.SkipWithError("the record is shorter than the warm-up");
            g_failed = true;
            return;
        }
        state.counters["ticks"] = measured;
        state.counters["ticks_per_cpu_s"] = measured / cpu;
        state.counters["allocs_per_tick"] = static_cast<double>(allocs) / measured;
        state.counters["allocs"] = static_cast<double>(allocs);
        state.counters["alloc_ticks_pct"] = 100.0 * allocatingTicks / measured;
        state.counters["level_change_allocs"] = static_cast<double>(levelChangeAllocs);
        state.counters["bodies"] = bodies / measured;
        state.counters["heroes_alive"] = heroes / measured;
        double sectionsPct = 0;
        for (std::size_t i = 0; i < kSections; ++i) {
            const double pct = static_cast<double>(sections[i]) * 1e-9 / cpu * 100;
            sectionsPct += pct;
            state.counters[std::string(sim::StepSectionName(static_cast<sim::StepSection>(i))) + "_pct"] = pct;
        }
        state.counters["other_pct"] = 100 - sectionsPct;
    }
}
BENCHMARK_CAPTURE(RealBattle, crowd, "bench/battle/real/data/crowd.replay")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
BENCHMARK_CAPTURE(RealBattle, crowd200, "bench/battle/real/data/crowd200.replay")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();
// The shipped demo run (the tests' regression record: two players through two demo levels, with
// the monsters' weapons, traps, kills and drops).
BENCHMARK_CAPTURE(RealBattle, demo, "tests/app/data/regression.replay")->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Prints the growth from a hundred monsters to two hundred after the runs.
class GrowthReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto name = bench::RatioName(run);
            if (!name) continue;
            const auto ticks = run.counters.find("ticks_per_cpu_s");
            const auto bodies = run.counters.find("bodies");
            if (ticks == run.counters.end() || ticks->second.value <= 0 || bodies == run.counters.end()) continue;
            // "RealBattle/crowd200/iterations:1/real_time": the record's part of the name.
            const std::size_t from = name->find('/') + 1;
            figures_[name->substr(from, name->find('/', from) - from)] = {ticks->second.value, bodies->second.value};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto hundred = figures_.find("crowd");
        const auto twoHundred = figures_.find("crowd200");
        if (hundred == figures_.end() || twoHundred == figures_.end()) return;
        std::printf("\ngrowth from crowd to crowd200 (bodies %.1f -> %.1f, x%.2f)\n", hundred->second.bodies,
                    twoHundred->second.bodies, twoHundred->second.bodies / hundred->second.bodies);
        std::printf("  cost per tick x%.2f (target: <= 2.2)\n", hundred->second.ticksPerCpuSecond / twoHundred->second.ticksPerCpuSecond);
#ifndef NDEBUG
        std::printf("\nnote: built without NDEBUG; the target applies to the release preset\n");
#endif
    }

private:
    struct Figures {
        double ticksPerCpuSecond = 0;
        double bodies = 0;
    };
    std::map<std::string, Figures> figures_;
};

}  // namespace

int main(int argc, char** argv) {
    // Our own option first: the benchmark library refuses what it does not know.
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (std::strncmp(argv[i], "--ticks=", 8) == 0) {
            char* end = nullptr;
            const long ticks = std::strtol(argv[i] + 8, &end, 10);
            if (end == argv[i] + 8 || *end != '\0' || ticks < 2 || ticks > 1000000) {
                std::fprintf(stderr, "real_battle_bench: --ticks wants a tick count from 2, not %s\n", argv[i] + 8);
                return 2;
            }
            g_tickLimit = static_cast<int>(ticks);
        } else if (std::strncmp(argv[i], "--trace-allocations=", 20) == 0) {
            g_traceTop = std::atoi(argv[i] + 20);
        } else {
            argv[kept++] = argv[i];
        }
    }
    argc = kept;
    // As the client starts: every panel known, so that the battle's popups (the shop's select
    // popup, the toasts) are built from their templates as they are in the client.
    app::RegisterClientPanels();
    // And its language source, so that the battle's texts are translated as in the client (a
    // missing term is noted once per process, a block the ticks would take).
    const std::string languages = tree_paths::AssetsDir() + "/Languages.asset";
    const std::optional<std::string> source = engine::ReadWholeFile(languages);
    if (!source) {
        std::fprintf(stderr, "real_battle_bench: %s does not read\n", languages.c_str());
        return 2;
    }
    localization::LocalizationManager::AddSource(
        localization::LanguageSource::Parse(*source, std::string(localization::LocalizationManager::kDefaultSourceName)));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 2;
    GrowthReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return g_failed ? 1 : 0;
}
