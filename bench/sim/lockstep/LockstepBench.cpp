// Ticks per second of a lockstep with 4 players and 200 simulated components doing fixed-point
// work, and heap allocations per tick (this program replaces the global operator new to count
// them). Each tick: four relayed input records arrive as one room event each (decoded from
// bytes, stored per player), the tick runs every component, and the physics world steps on the
// background task beside the next tick's arrival.
//
// A second benchmark adds dynamic bodies (4 to 3,200) and prints how the time per tick grows
// with their number against linear growth, and the CPU time of all threads per tick
// (cpu_us_per_tick): on a loaded machine the wall time includes the time the thread waited for
// a core, the CPU time does not.
//
// Targets: at least 20,000 ticks per second (a reconnecting client catches up a minute of play,
// 3,000 ticks, in well under a second) and no allocation per tick in steady state. The
// checksum tick (every 500th) builds its text and digest; its allocations are part of the
// average reported.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <new>
#include <vector>

#include <time.h>

#include "common/RelayMatch.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDMath.h"

namespace {
std::atomic<std::uint64_t> g_allocations{0};
// Allocations on the benchmark's (main) thread: the tick itself, without the physics task.
std::atomic<std::uint64_t> g_mainAllocations{0};
thread_local bool t_isMain = false;
volatile bool g_trapAllocations = false;
}  // namespace

// Not inlined: GCC would otherwise pair the inlined free with the call site's new and warn.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (t_isMain) {
        g_mainAllocations.fetch_add(1, std::memory_order_relaxed);
        // Set LOCKSTEP_TRAP_ALLOCATIONS to stop in a debugger at the first main-thread allocation.
        if (g_trapAllocations) __builtin_trap();
    }
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
[[gnu::noinline]] void* operator new[](std::size_t size) { return operator new(size); }
[[gnu::noinline]] void operator delete(void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept { std::free(p); }
[[gnu::noinline]] void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace sim::bench {

// A player's character: reads its owner's record and moves.
class BenchMover final : public TandemBehaviour {
public:
    void OnSyncedUpdate() override {
        TDVector2 dir = TandemInput::GetTDVector2(1);
        if (dir == TDVector2(FP::MaxValue, FP::MaxValue)) dir = TDVector2::zero;
        const FP speed = TandemInput::GetFP(2);
        TDTransform2D* t = tdTransform2D();
        TDVector2 p = t->position() + dir * (speed == FP::MaxValue ? FP::Zero : speed) * TandemManager::DeltaTime();
        p.x = TDMath::Clamp(p.x, FP(-100), FP(100));
        p.y = TDMath::Clamp(p.y, FP(-100), FP(100));
        t->SetPosition(p);
    }
};

// A simulated component doing a little fixed-point work every tick: a turn (table sine and
// cosine), a move, a heading (Atan2) and a distance test.
class BenchWorker final : public TandemBehaviour {
public:
    TDVector2 position{FP(3), FP(4)};
    TDVector2 velocity{FP::Half, FP::EN1};
    FP heading;
    void OnSyncedUpdate() override {
        velocity = TDVector2::RotateByOrigin(velocity, FP(3));
        position += velocity * TandemManager::DeltaTime();
        heading = TDMath::Atan2(velocity.y, velocity.x);
        if (position.LengthSquared() > FP(2500)) position = position.normalized();
    }
    void OnSyncedLateUpdate() override { heading += TDVector2::DistanceSquared(position, velocity) * FP::EN3; }
};

// A dynamic body that steers itself every tick: its velocity turns slowly and points back home
// once it strays, so bodies keep moving, meet their neighbours now and then, and stay in place.
class BenchBody final : public TandemBehaviour {
public:
    TDVector2 home;
    TDVector2 velocity{FP::One, FP::Zero};
    void OnSyncedUpdate() override {
        velocity = TDVector2::RotateByOrigin(velocity, FP(5));
        TDTransform2D* t = tdTransform2D();
        const TDVector2 away = t->position() - home;
        if (!body) body = GetGameObject().GetComponent<TDRigidBody2D>();
        body->SetVelocity(away.LengthSquared() > FP(4) ? -away : velocity);
    }

private:
    TDRigidBody2D* body = nullptr;
};

struct Match {
    explicit Match(int bodies = 0) : relay("lockstep_bench") {
        engine::World& world = *relay.world;
        engine::Scene& scene = *relay.scene;
        for (int i = 0; i < 200; ++i) {
            world.CreateObject("Worker" + std::to_string(1000 + i), scene).AddComponent<BenchWorker>();
        }
        // Bodies on a grid 3 units apart, each with its own circle and steering.
        const int side = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(std::max(bodies, 1)))));
        for (int i = 0; i < bodies; ++i) {
            engine::GameObject& o = world.CreateObject("Body" + std::to_string(1000 + i), scene);
            const TDVector2 at(FP(i % side) * FP(3), FP(i / side) * FP(3) + FP(10));
            o.AddComponent<TDTransform2D>().SetPosition(at);
            o.AddComponent<TDCircleCollider2D>();
            o.AddComponent<TDRigidBody2D>();
            auto& body = o.AddComponent<BenchBody>();
            body.home = at;
            body.velocity = TDVector2::RotateByOrigin(body.velocity, FP(i * 37 % 360));
        }
        relay.Start(
            [&world, &scene](TDPlayer& player) {
                engine::GameObject& o = world.CreateObject("p", scene);
                o.GetTransform().SetPosition({static_cast<float>(player.Id()) * 5.0f, 0.0f, 0.0f});
                o.AddComponent<TDTransform2D>();
                o.AddComponent<TDCircleCollider2D>();
                o.AddComponent<TDRigidBody2D>()._isKinematic = true;
                o.AddComponent<BenchMover>();
                return &o;
            },
            [](SyncedData& r) {
                r.inputData.AddTDVector2(1, TDVector2(FP::One, FP::Zero));
                r.inputData.AddFP(2, FP(2));
                r.inputData.AddByte(3, 2);
            });
    }
    // One relayed tick: the four records arrive, then the tick runs.
    bool Tick() { return relay.Tick(); }

    ::bench::RelayMatch relay;
};

std::map<int, double> g_secondsPerTickByBodies;

// CPU seconds of every thread of the process: with the wall time it shows how much of a tick
// the machine's load took, and what the physics task's hand-off costs beyond the work.
double ProcessCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

void RunTicks(benchmark::State& state, Match& match);

void BM_LockstepTick(benchmark::State& state) {
    Match match;
    RunTicks(state, match);
}

// The same lockstep with as many extra dynamic bodies as the argument: the cost of the physics
// world and the transforms per body. The curve is printed after the run.
void BM_LockstepBodies(benchmark::State& state) {
    const int bodies = static_cast<int>(state.range(0));
    Match match(bodies);
    std::int64_t ticks = 0;
    for (int i = 0; i < 200; ++i) match.Tick();  // the bodies settle into their steering
    const double cpuBefore = ProcessCpuSeconds();
    const std::int64_t handedOffBefore = match.relay.manager->Lockstep()->StepsHandedOff();
    for (auto _ : state) {
        if (!match.Tick()) {
            state.SkipWithError("a tick was refused");
            break;
        }
        ++ticks;
    }
    match.relay.manager->Lockstep()->WaitPhysics();
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["cpu_us_per_tick"] = (ProcessCpuSeconds() - cpuBefore) * 1e6 / static_cast<double>(std::max<std::int64_t>(ticks, 1));
    state.counters["bodies"] = bodies;
    // Steps the physics worker ran, per tick: the rest ran on the ticking thread.
    state.counters["handoffs_per_tick"] =
        static_cast<double>(match.relay.manager->Lockstep()->StepsHandedOff() - handedOffBefore) /
        static_cast<double>(std::max<std::int64_t>(ticks, 1));
}

void RunTicks(benchmark::State& state, Match& match) {
    for (int i = 0; i < 1000; ++i) {  // steady state: pools, rings and lists at their size
        if (!match.Tick()) state.SkipWithError("a tick was refused");
    }
    t_isMain = true;
    if (std::getenv("LOCKSTEP_TRAP_ALLOCATIONS")) g_trapAllocations = true;
    const std::uint64_t before = g_allocations.load();
    const std::uint64_t mainBefore = g_mainAllocations.load();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!match.Tick()) {
            state.SkipWithError("a tick was refused");
            break;
        }
        ++ticks;
    }
    match.relay.manager->Lockstep()->WaitPhysics();
    g_trapAllocations = false;
    t_isMain = false;
    const std::uint64_t allocations = g_allocations.load() - before;
    const std::uint64_t mainAllocations = g_mainAllocations.load() - mainBefore;
    state.SetItemsProcessed(ticks);
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    const double n = ticks > 0 ? static_cast<double>(ticks) : 1.0;
    // All threads (the physics world's own step included), and the tick on the main thread.
    state.counters["allocs_per_tick"] = static_cast<double>(allocations) / n;
    state.counters["tick_allocs_per_tick"] = static_cast<double>(mainAllocations) / n;
    state.counters["components"] = static_cast<double>(match.relay.manager->GeneralBehaviours().size() + 4);
}
// Rates are per wall-clock second: the physics task's share of a tick counts.
BENCHMARK(BM_LockstepTick)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_LockstepTick)->Unit(benchmark::kMicrosecond)->Iterations(499)->UseRealTime()->Name("BM_LockstepTick_BetweenChecksums");
BENCHMARK(BM_LockstepBodies)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(0.3)->Arg(4)->Arg(200)->Arg(800)->Arg(3200);

// Keeps each body count's real time per tick for the curve printed at the end.
class CurveReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // With repetitions the median stands for the count; the other aggregates are no times.
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name != "median") continue;
            const auto it = run.counters.find("bodies");
            if (run.iterations > 0 && it != run.counters.end()) {
                g_secondsPerTickByBodies[static_cast<int>(it->second.value)] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace sim::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    sim::bench::CurveReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // Growth per step of the curve: time per tick at n bodies over the time at the previous
    // count, beside the ratio of the counts (linear growth matches it).
    const auto& curve = sim::bench::g_secondsPerTickByBodies;
    for (auto it = curve.begin(); it != curve.end() && std::next(it) != curve.end(); ++it) {
        const auto next = std::next(it);
        std::printf("bodies %d -> %d: time per tick x%.2f (linear x%.2f)\n", it->first, next->first,
                    next->second / it->second, static_cast<double>(next->first) / it->first);
    }
    return 0;
}
