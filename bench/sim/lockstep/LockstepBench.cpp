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
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <unistd.h>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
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

class BenchCommunicator final : public ICommunicator {
public:
    int RoundTripTime() override { return 0; }
    void OpRaiseEvent(std::uint8_t, std::span<const std::uint8_t>, bool, std::span<const int>) override {}
    void OpRaiseEventInThread(std::uint8_t, std::span<const std::uint8_t>, std::span<const int>) override {}
    void EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) override {}
    void AddEventListener(OnEventReceived a, OnEventReceived) override { listener = std::move(a); }
    void Close() override {}
    bool IsRoomCommunicator() const override { return true; }
    OnEventReceived listener;
};

class Room final : public IRoomState {
public:
    bool InRoom() const override { return true; }
    std::vector<RoomPlayer> PlayerList() const override { return {{1, "a", true}, {2, "b", false}, {3, "c", false}, {4, "d", false}}; }
    bool HasSessionManager() const override { return false; }
    int RoleCount() const override { return 4; }
    int RandomSeed() const override { return 7; }
    std::int64_t StartTime() const override { return 0; }
    std::string SyncedDataSceneName() const override { return "Bench"; }
    PlayerConnection GetPlayerConnection(std::uint8_t) const override { return PlayerConnection::Normal; }
    std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }
};

struct Match {
    Match() {
        engine::Logger::SetConsoleOutput(false);
        root = std::filesystem::temp_directory_path() / ("lockstep_bench_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root / "Assets" / "Scenes");
        std::ofstream(root / "Assets" / "Scenes" / "Bench.scene") << R"({"objects": []})";
        store = std::make_unique<engine::AssetStore>(root.string());
        world = std::make_unique<engine::World>(clock);
        world->SetAssetStore(store.get());
        engine::Scene& scene = world->LoadScene("Bench");
        for (int i = 0; i < 200; ++i) {
            world->CreateObject("Worker" + std::to_string(1000 + i), scene).AddComponent<BenchWorker>();
        }
        engine::GameObject& m = world->CreateObject("Manager", scene);
        manager = &m.AddComponent<MyTandemManager>();
        manager->services.room = &room;
        manager->services.makeRoomCommunicator = [this] {
            auto c = std::make_unique<BenchCommunicator>();
            communicator = c.get();
            return c;
        };
        manager->services.getInstantiatePlayerObject = [this, &scene](TDPlayer& player) {
            engine::GameObject& o = world->CreateObject("p", scene);
            o.GetTransform().SetPosition({static_cast<float>(player.Id()) * 5.0f, 0.0f, 0.0f});
            o.AddComponent<TDTransform2D>();
            o.AddComponent<TDCircleCollider2D>();
            o.AddComponent<TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<BenchMover>();
            return &o;
        };
        clock.Advance(0.02);
        world->RunFrame();  // start and warm-up
        for (int id = 1; id <= 4; ++id) {
            SyncedData r;
            r.Init(static_cast<std::uint8_t>(id), 0, "Bench");
            r.activePlayer = 15;
            r.inputData.AddTDVector2(1, TDVector2(FP::One, FP::Zero));
            r.inputData.AddFP(2, FP(2));
            r.inputData.AddByte(3, 2);
            r.Encode(records[static_cast<std::size_t>(id - 1)]);
        }
        manager->Lockstep()->ForceSetSimulationStateRunning();
    }
    ~Match() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }
    // One relayed tick: the four records arrive, then the tick runs.
    bool Tick() {
        for (auto& bytes : records) {
            const auto t = static_cast<std::uint32_t>(serverTick);
            for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(t >> (8 * i));
            communicator->listener(SendCode, bytes, bytes[4]);
        }
        ++serverTick;
        return manager->Lockstep()->NewUpdate(true);
    }

    std::filesystem::path root;
    engine::ManualClock clock;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<engine::World> world;
    Room room;
    MyTandemManager* manager = nullptr;
    BenchCommunicator* communicator = nullptr;
    std::array<std::vector<std::uint8_t>, 4> records;
    int serverTick = 0;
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
    match.manager->Lockstep()->WaitPhysics();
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
    state.counters["components"] = static_cast<double>(match.manager->GeneralBehaviours().size() + 4);
}
// Rates are per wall-clock second: the physics task's share of a tick counts.
BENCHMARK(BM_LockstepTick)->Unit(benchmark::kMicrosecond)->Iterations(20000)->UseRealTime();
BENCHMARK(BM_LockstepTick)->Unit(benchmark::kMicrosecond)->Iterations(499)->UseRealTime()->Name("BM_LockstepTick_BetweenChecksums");

}  // namespace sim::bench

BENCHMARK_MAIN();
