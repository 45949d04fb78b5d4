// 500 live bullets in an arena of walls with 100 targets, on a running local lockstep at 50
// ticks per second: bullets ticked per second, lockstep ticks per second and heap allocations
// per tick. Bullets fly straight, pass through targets (counted hits, a hit record each) and end
// at the walls through the predicted hits; every tick new ones replace the ended ones. The peer
// is the budget: the 20 ms of one tick, printed as the ratio ours / budget (below 1 keeps up).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "common/CountingNew.h"
#include "common/TickTimeReporter.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CloneData.h"
#include "battle/skills/SkillTestSupport.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/WeaponServices.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace {

using battle::weapons::BaseBullet;
using battle::weapons::WeaponServices;
using sim::FP;
using sim::TDVector2;

constexpr int kBullets = 500;
constexpr int kTargets = 100;
constexpr int kEnemyLayer = 10;
constexpr double kBudgetSeconds = 0.020;
// The template's name, made once: the harness's own allocations stay out of the count.
const std::string kBolt = "Assets.Bench.Bolt";
double gSecondsPerTick = 0;
double gAllocationsPerTick = 0;

class Turret final : public engine::Behaviour, public battle::IAttackLayerMask {
public:
    int GetAttackLayerMask() const override { return 1 << kEnemyLayer; }
    int GetAimLayerMask() const override { return 1 << kEnemyLayer; }
    int GetFriendAttackLayerMask() const override { return 0; }
    int GetFriendFindLayerMask() const override { return 0; }
    bool IsTarget(int target, const engine::GameObject& go, const battle::PropertyHolder*) const override {
        return target == 0 && go.Layer() == kEnemyLayer;
    }
    int GetLayerMask(int target) const override { return target == 0 ? 1 << kEnemyLayer : 0; }
    void RefreshLayerMask() override {}
    engine::GameObject* MaskObject() const override { return &GetGameObject(); }
    sim::TDCollider2D* MaskCollider() const override { return nullptr; }
};

// Keeps kBullets alive: each tick it fires as many as ended, from the centre, in a fan. Its own
// lookups keep their lists, so the allocations counted are the battle's.
class Spawner final : public sim::TandemBehaviour {
public:
    battle::CreatePrefabCloneData* record = nullptr;
    int fired = 0;
    void OnSyncedUpdate() override {
        // The bullets are made in the active scene.
        bullets_.clear();
        const engine::Scene& scene = GetGameObject().GetWorld().ActiveScene();
        for (std::size_t r = 0; r < scene.RootCount(); ++r) {
            scene.Root(r).VisitHierarchy([this](engine::GameObject& go) { go.AppendComponents(bullets_); }, false);
        }
        int live = 0;
        for (BaseBullet* b : bullets_) live += b->isDestroy ? 0 : 1;
        for (int i = live; i < kBullets; ++i) {
            const FP angle = FP(fired++ * 37 % 360);
            engine::GameObject* go = WeaponServices::Get().SyncInstantiate(kBolt, TDVector2(), angle, FP::Zero, nullptr);
            if (go == nullptr) continue;
            receivers_.clear();
            go->AppendComponents(receivers_);
            for (battle::ICloneObj* c : receivers_) c->Init(*record);
        }
    }

private:
    std::vector<BaseBullet*> bullets_;
    std::vector<battle::ICloneObj*> receivers_;
};

struct Arena {
    sim::test::TestWorld world;
    sim::test::FakeRoom room;
    engine::Scene* scene = nullptr;
    sim::MyTandemManager* manager = nullptr;
    battle::BaseDamage damage;
    battle::CreatePrefabCloneData record;

    Arena() {
        battle::skills::test::LoadTable(
            "BulletConfig", {{"B_bench", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "10000"}, {"PenetrateNum", "1000"}}}});
        scene = &world.AddScene("Arena");
        engine::GameObject& t = world.World().CreateTemplate("Assets.Bench.Bolt");
        t.AddComponent<sim::TDTransform2D>();
        t.AddComponent<sim::FastPhysicsTrigger>().isStatic = true;
        auto& b = t.AddComponent<BaseBullet>();
        b.bulletConfig = "B_bench";
        b.triggerWidth = 500;
        b.triggerHeight = 500;
        WeaponServices::Get().RegisterTemplate("Assets.Bench.Bolt", t);
        // Four walls around a 40 x 40 arena.
        const TDVector2 walls[4][2] = {{TDVector2(FP(21), FP::Zero), TDVector2(FP(1), FP(44))},
                                       {TDVector2(FP(-21), FP::Zero), TDVector2(FP(1), FP(44))},
                                       {TDVector2(FP::Zero, FP(21)), TDVector2(FP(44), FP(1))},
                                       {TDVector2(FP::Zero, FP(-21)), TDVector2(FP(44), FP(1))}};
        for (const auto& w : walls) {
            engine::GameObject& o = world.World().CreateObject("Wall", *scene);
            o.AddComponent<sim::TDTransform2D>().SetPosition(w[0]);
            o.AddComponent<sim::TDBoxCollider2D>().size = w[1];
        }
        for (int i = 0; i < kTargets; ++i) {
            engine::GameObject& o = world.World().CreateObject("Target" + std::to_string(i), *scene);
            o.SetLayer(kEnemyLayer);
            o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(i % 10 * 4 - 18), FP(i / 10 * 4 - 18)));
            o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
            auto& h = o.AddComponent<battle::CharacterHealth>();
            h.maxHP = 1 << 30;
            h.SetCurHP(1 << 30);
        }
        engine::GameObject& turret = world.World().CreateObject("Turret", *scene);
        turret.AddComponent<sim::TDTransform2D>();
        record.attackLayerMask = &turret.AddComponent<Turret>();
        damage.damageParam.damageMin = damage.damageParam.damageMax = 1;
        record.damage = &damage;
        turret.AddComponent<Spawner>().record = &record;
        sim::FastPhysicsManager::Hooks().treeKeys = {1 << kEnemyLayer};
        engine::GameObject& m = world.World().CreateObject("Manager", *scene);
        m.AddComponent<sim::MySimulationServerCommunicator>();
        manager = &m.AddComponent<sim::MyTandemManager>();
        room.players = {{1, "me", true}};
        manager->services.room = &room;
        manager->services.broadphase = &sim::FastPhysicsManager::Hooks();
        world.Frame();
    }
    void Tick() {
        manager->Lockstep()->ForceSetSimulationStateRunning();
        world.Frame(manager->Lockstep()->NewUpdate(true) ? 0.0 : 0.02);
    }
};

void BM_500BulletsAgainstWallsAnd100Targets(benchmark::State& state) {
    engine::Logger::SetConsoleOutput(false);
    Arena arena;
    for (int i = 0; i < 150; ++i) arena.Tick();  // past start-up: bullets on every course
    const std::uint64_t before = bench::g_allocations.load();
    const int ticksBefore = sim::TandemManager::Ticks();
    for (auto _ : state) arena.Tick();
    const int ticks = std::max(sim::TandemManager::Ticks() - ticksBefore, 1);
    gAllocationsPerTick = static_cast<double>(bench::g_allocations.load() - before) / static_cast<double>(ticks);
    state.SetItemsProcessed(static_cast<std::int64_t>(ticks) * kBullets);
    state.counters["allocs_per_tick"] = gAllocationsPerTick;
    state.counters["ticks_per_iteration"] = static_cast<double>(ticks) / static_cast<double>(state.iterations());
    sim::FastPhysicsManager::Hooks().treeKeys.clear();
}
BENCHMARK(BM_500BulletsAgainstWallsAnd100Targets)->Unit(benchmark::kMicrosecond);

// The runs' mean time per tick; under --benchmark_repetitions the aggregates are left out.
class Reporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("ticks_per_iteration");
            const double perIteration = it != run.counters.end() && it->second.value > 0 ? it->second.value : 1.0;
            mean_.Add(run, run.GetAdjustedRealTime() / 1e6 / perIteration);
        }
        gSecondsPerTick = mean_.Mean();
        ConsoleReporter::ReportRuns(runs);
    }

private:
    bench::RunMean mean_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    Reporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("bullets ticked per second: %.0f\n", gSecondsPerTick > 0 ? kBullets / gSecondsPerTick : 0.0);
    std::printf("allocations per tick: %.1f\n", gAllocationsPerTick);
    std::printf("ratio ours/budget (500 bullets vs one 20 ms tick): %.3f\n", gSecondsPerTick / kBudgetSeconds);
    return 0;
}
