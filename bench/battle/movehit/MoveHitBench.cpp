// The characters' movement and hit pipeline alone: ticks per second of 4 players and 100
// monsters that move (speed sources, facing, bodies stepped by the physics world) and take
// damage (the whole hit pipeline), with no trees, skills or weapons (the real battle, with all
// of them, is bench/battle/real), against the same
// lockstep without characters (the empty tick: four relayed records and the physics step) in
// the same run, printed as the time ratio characters / empty. Heap allocations per tick are
// counted by replacing the global operator new.

#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <map>
#include <memory>
#include <string>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "common/CountingNew.h"
#include "common/RelayMatch.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDVector2.h"

namespace battle::bench {

using sim::FP;
using sim::TDVector2;

// Walks in a slowly turning direction and every 10th tick hits the next monster.
class MonsterDriver final : public sim::TandemBehaviour {
public:
    // Phase of this monster's strikes: it hits on ticks where tick + seed is a multiple of 10, so
    // seed 3 strikes at ticks 7, 17, 27. Seeds 0 to 99 spread the load to ten strikers a tick
    // instead of a hundred at once.
    int seed = 0;
    void OnSyncedUpdate() override {
        PropertyHolder* self = GetGameObject().GetComponent<PropertyHolder>();
        auto* physics = GetGameObject().GetComponent<BasePhysicsController>();
        const int tick = sim::TandemManager::Ticks();
        // The turn accumulates in the member from tick to tick, and movement comes before the
        // early return, so a monster moves on the ticks it does not strike too.
        direction = TDVector2::RotateByOrigin(direction, FP(7));
        if (physics) physics->Move(direction);
        if (!self || (tick + seed) % 10 != 0) return;
        // The victim is whoever holds the next index; the null checks drop the strike when there
        // is no such holder or it carries no CharacterHealth.
        PropertyHolder* target = PropertyManager::Instance().GetHolder(self->index + 1);
        auto* health = target ? target->GetGameObject().GetComponent<CharacterHealth>() : nullptr;
        if (!health) return;
        // The one param member is refilled for each strike, so no DamageParam is constructed here;
        // a field not assigned below keeps what the last strike left in it.
        DamageParam& p = param;
        p.holderIndex = self->index;
        p.damageMin = 1;
        p.damageMax = 5;
        p.beatBackSpeed = (target->pos() - self->pos()).normalized();
        p.beHurtCol = {health, target, target->pos()};
        DamageManager::Instance().Damage(p);
        // Refilling right after the hit keeps the target able to take damage for the whole run,
        // however many ticks are measured.
        if (health->curHP() <= 10) health->RestoreFullHealth();
    }

private:
    TDVector2 direction{FP::One, FP::Zero};
    DamageParam param;
};

void AddCharacter(engine::GameObject& o, const char* row) {
    o.AddComponent<BaseStateManager>();
    o.AddComponent<CharacterHealth>();
    o.AddComponent<PropertyHolder>().propertyConfigId = row;
    o.AddComponent<BasePhysicsController>();
}

// One match in two variants: both have the lockstep, the players' bodies and the same input. Only
// the monsters and the character components differ, so the time ratio isolates those.
struct Battle {
    explicit Battle(bool withCharacters) : match("characters_bench") {
        engine::World& world = *match.world;
        engine::Scene& scene = *match.scene;
        if (withCharacters) {
            for (int i = 0; i < 100; ++i) {
                engine::GameObject& o = world.CreateObject("Monster" + std::to_string(1000 + i), scene);
                // A ten by ten grid with a spacing of 3: i = 37 stands at (21, 9).
                o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(i % 10) * FP(3), FP(i / 10) * FP(3)));
                o.AddComponent<sim::TDCircleCollider2D>();
                o.AddComponent<sim::TDRigidBody2D>();
                AddCharacter(o, "Slime");
                o.AddComponent<MonsterDriver>().seed = i;
            }
        }
        match.Start(
            [&world, &scene, withCharacters](sim::TDPlayer& player) {
                engine::GameObject& o = world.CreateObject("Hero" + std::to_string(player.Id()), scene);
                // Player 2 stands at (10, -5), below the monsters' lowest row at y = 0.
                o.GetTransform().SetPosition({static_cast<float>(player.Id()) * 5.0f, -5.0f, 0.0f});
                o.AddComponent<sim::TDTransform2D>();
                o.AddComponent<sim::TDCircleCollider2D>();
                o.AddComponent<sim::TDRigidBody2D>();
                if (withCharacters) {
                    AddCharacter(o, "BloodMage");
                    o.AddComponent<BaseInputController>();
                }
                return &o;
            },
            [](sim::SyncedData& r) {
                // Filled in for the empty run too, so both variants relay records of the same
                // content.
                r.inputData.AddTDVector2(InputKey::CharacterMoveKey, TDVector2(FP::One, FP::Zero));
                r.inputData.AddByte(InputKey::Button1Key, 2);
            });
    }
    bool Tick() { return match.Tick(); }

    ::bench::RelayMatch match;
};

// Filled by RatioReporter under the full benchmark name and read by main once the runs are over.
std::map<std::string, double> g_secondsPerTick;

void Run(benchmark::State& state, bool withCharacters) {
    battle::test::LoadCharacterSamples();
    Battle battle(withCharacters);
    // Start-up work stays out of the figures: these ticks run before the timed loop and before the
    // allocation count is read.
    for (int i = 0; i < 200; ++i) {
        if (!battle.Tick()) state.SkipWithError("a tick was refused");
    }
    const std::uint64_t before = ::bench::g_allocations.load();
    std::int64_t ticks = 0;
    for (auto _ : state) {
        if (!battle.Tick()) {
            state.SkipWithError("a tick was refused");
            // SkipWithError only marks the run as failed; leaving the loop is up to the caller.
            break;
        }
        ++ticks;
    }
    // Comes after the timed loop but before the second read of the allocation counter, so
    // allocations made up to its return are still counted.
    battle.match.manager->Lockstep()->WaitPhysics();
    // With no tick completed, 1 stands in as the divisor to avoid dividing by zero.
    const double n = ticks > 0 ? static_cast<double>(ticks) : 1.0;
    state.counters["ticks_per_s"] = benchmark::Counter(static_cast<double>(ticks), benchmark::Counter::kIsRate);
    state.counters["allocs_per_tick"] = static_cast<double>(::bench::g_allocations.load() - before) / n;
}

void BM_CharactersMovingAndHit(benchmark::State& state) { Run(state, true); }
void BM_EmptyTick(benchmark::State& state) { Run(state, false); }
// The fixed count gives both variants the same 3000 ticks. Iterations and UseRealTime also add
// "/iterations:3000/real_time" to the name, which main looks up literally: change either here and
// the strings there must follow, or no ratio is printed.
BENCHMARK(BM_EmptyTick)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();
BENCHMARK(BM_CharactersMovingAndHit)->Unit(benchmark::kMicrosecond)->Iterations(3000)->UseRealTime();

// Keeps the real time per iteration of each run for the ratio.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            // Run is the reporter's nested type here, not the function above. The accumulated time
            // is in seconds for all iterations: 0.6 s over 3000 gives 0.0002 s a tick, whatever
            // unit the console shows.
            if (run.iterations > 0) g_secondsPerTick[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        }
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace battle::bench

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    battle::bench::RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto& t = battle::bench::g_secondsPerTick;
    const auto ours = t.find("BM_CharactersMovingAndHit/iterations:3000/real_time");
    const auto peer = t.find("BM_EmptyTick/iterations:3000/real_time");
    // A filter on the command line can leave out either benchmark, and then the ratio is skipped.
    // With 300 against 60 microseconds it prints 5.00.
    if (ours != t.end() && peer != t.end() && peer->second > 0) {
        std::printf("time per tick, characters / empty tick: %.2f\n", ours->second / peer->second);
    }
    benchmark::Shutdown();
    return 0;
}
