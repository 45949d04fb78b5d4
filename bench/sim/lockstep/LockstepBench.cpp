// Ticks per second of a lockstep with 4 players and 200 simulated components doing fixed-point
// work, and heap allocations per tick (this program replaces the global operator new to count
// them). Each tick: four relayed input records arrive as one room event each (decoded from
// bytes, stored per player), the tick runs every component, and the physics world steps on the
// background task beside the next tick's arrival.
//
// Targets: at least 20,000 ticks per second (a reconnecting client catches up a minute of play,
// 3,000 ticks, in well under a second) and no allocation per tick in steady state. The
// checksum tick (every 500th) builds its text and digest; its allocations are part of the
// average reported.

#include <benchmark/benchmark.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <memory>
#include <new>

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

struct Match {
    Match() : relay("lockstep_bench") {
        engine::World& world = *relay.world;
        engine::Scene& scene = *relay.scene;
        for (int i = 0; i < 200; ++i) {
            world.CreateObject("Worker" + std::to_string(1000 + i), scene).AddComponent<BenchWorker>();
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

void BM_LockstepTick(benchmark::State& state) {
    Match match;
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

}  // namespace sim::bench

BENCHMARK_MAIN();
