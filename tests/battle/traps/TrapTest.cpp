// Traps on two peers: periodic and phased skill uses on the simulation clock, a trap sliding
// along its way points, and the layer masks a trap hits with.
#include "battle/ai/CampManager.h"
#include "battle/characters/WallHealth.h"
#include "config/tables/StaticSceneObjConfig.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "battle/level/LevelPeers.h"
#include "battle/skills/SkillHolder.h"
#include "battle/traps/BaseTrap.h"
#include "battle/traps/MoveTrap.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/TrapConfig.h"
#include "platform/render/SpriteRenderer.h"
#include "battle/level/LevelObjects.h"
#include "sim/pathfinding/AstarPath.h"

namespace battle::traps::test {

namespace ai = battle::ai;
namespace {

using level::test::LevelPeers;
using level::test::Peer;
using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

// (tick, holder row, container) of one use.
using Use = std::tuple<int, std::string, int>;

// A container that only records its uses.
class RecordingContainer final : public skills::ISkillContainer {
public:
    // Static because the containers are made by the manager's factory and a test never holds one;
    // a single hook therefore hears the uses of both peers. It captures the fixture, so it has to
    // be cleared before the fixture goes.
    static inline std::function<void(const std::string&, int)> onUse;
    void Init(const config::SkillContainerConfigRow&, skills::SkillHolder& holder, std::string name) override {
        holder_ = &holder;
        // Takes the number after the fixed prefix: "SkillContainer0" gives 0. A name without
        // digits there makes stoi throw, which fails the test loudly.
        index_ = std::stoi(name.substr(std::string("SkillContainer").size()));
    }
    void InitUseObj(const skills::SkillUser* user) override { user_ = user; }
    void AddTracking() override {}
    void ChangeStateAttackObj(const void*) override {}
    void SetPropertyHolder(PropertyHolder*) override {}
    void Destroy() override {}
    void Use(int holderIndex) override {
        EXPECT_EQ(holderIndex, 0) << "the trap itself uses its skills";
        // The assertion returns from Use when InitUseObj has not run before, so the null user is
        // not dereferenced on the next line and no use is recorded.
        ASSERT_NE(user_, nullptr);
        EXPECT_EQ(user_->kind, skills::SkillUserKind::Trap);
        if (onUse) onUse(holder_->row->Id, index_);
    }
    void Stop(int) override {}
    void StopAccumlate(int) override {}

private:
    skills::SkillHolder* holder_ = nullptr;
    const skills::SkillUser* user_ = nullptr;
    int index_ = 0;
};

// Runs the same trap scene on two peers and records what happens on each: uses, phase changes,
// positions and tick times, in maps keyed by peer. Tests compute the expected ticks from the
// recorded times after RunTo, then compare them with the records and compare the peers with each
// other.
class Traps : public LevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        // Periodic entries are pairs of container and period in milliseconds: "0;1000;0;1500" is
        // container 0 every 1 s and, separately, container 0 every 1.5 s. In the phased row,
        // container 0 is followed by the lengths of its four phases: 500, 1000, 500 and 2000 ms.
        config::TrapConfig::LoadInstance(
            "Trap_Twice$$Shotgun_Holder$0;1000;0;1500$$$\n"
            "Trap_Phase$$$$$Pistol_Holder$0;500;1000;500;2000;0\n"
            "Trap_Move$$Pistol_Holder$0;1000$$$\n");
        // The factory puts the recorder in place of real skill containers, so a use leaves a
        // record and has no other effect.
        manager = std::make_unique<skills::SkillHolderManager>(skillWorld, [] { return std::make_unique<RecordingContainer>(); });
        RecordingContainer::onUse = [this](const std::string& holder, int container) {
            uses[Current()].emplace_back(TandemManager::Ticks(), holder, container);
        };
        script = [this](Peer& p, int tick) {
            // Recorded even when the trap is gone, because FirstTickAt still needs the times of
            // later ticks.
            times[&p][tick] = TandemManager::Time();
            if (auto* t = p.Get<BaseTrap>("Trap")) {
                const TDVector2 at = t->GetComponent<sim::TDTransform2D>()->position();
                // Raw fixed-point values make the comparison between peers exact to the last bit.
                path[&p].emplace_back(tick, at.x.RawValue(), at.y.RawValue());
            }
        };
    }
    void TearDown() override {
        // The hook captures this fixture, so it goes first; a use during the rest of the teardown
        // then finds an empty function and is skipped.
        RecordingContainer::onUse = nullptr;
        manager.reset();
        LevelPeers::TearDown();
    }

    // Adds a trap named "Trap" at the origin with its config row name, and hooks its start and
    // phase callbacks to the records of this peer. The name matters: the script and the tests look
    // the trap up by it.
    BaseTrap& AddTrap(Peer& p, engine::Scene& scene, bool moving, const std::string& row, const char* delayMs) {
        engine::GameObject& o = Add(p, scene, "Trap", TDVector2(FP(0), FP(0)));
        auto& data = o.AddComponent<level::SerializeData>();
        data.Set("TrapConfig", row);
        // A null delay leaves the key out entirely, which is a different input from a delay of
        // "0".
        if (delayMs) data.Set("DelayTime", delayMs);
        BaseTrap* t = moving ? static_cast<BaseTrap*>(&o.AddComponent<MoveTrap1>()) : &o.AddComponent<BaseTrap>();
        t->onSyncedStart = [this, &p] {
            // The trap's own start is the zero point of the expected times, so tests don't depend
            // on how many ticks pass before it starts.
            startTick[&p] = TandemManager::Ticks();
            startTime[&p] = TandemManager::Time();
        };
        t->onKeepSkillHolderStateChangeAction = [this](int entry, BaseTrap::KeepSkillHolderState state) {
            // The phased row used here has one entry, so its index has to be 0.
            EXPECT_EQ(entry, 0);
            phases[Current()].emplace_back(TandemManager::Ticks(), static_cast<int>(state));
        };
        return *t;
    }
    // The first tick after the trap's start whose update runs at or after simulation time `at`.
    int FirstTickAt(Peer& p, FP at) {
        // The map is ordered by tick, so the first match is the earliest. The start tick itself is
        // excluded: asking for the start time gives the tick after it. If the run ended before the
        // time was reached the result is -1, which the callers' loops use as their end.
        for (const auto& [tick, time] : times[&p]) {
            if (tick > startTick[&p] && time >= at) return tick;
        }
        return -1;
    }

    // Declared before manager, which is built on it, so that it is destroyed after manager.
    skills::SkillWorld skillWorld;
    std::unique_ptr<skills::SkillHolderManager> manager;
    std::map<Peer*, std::vector<Use>> uses;
    std::map<Peer*, std::map<int, FP>> times;
    std::map<Peer*, int> startTick;
    std::map<Peer*, FP> startTime;
    std::map<Peer*, std::vector<std::pair<int, int>>> phases;
    std::map<Peer*, std::vector<std::tuple<int, std::int64_t, std::int64_t>>> path;
};

TEST_F(Traps, PeriodicUsesStartAtTheDelayAndTwoEntriesOfOneContainerRunApart) {
    Start([this](Peer& p, engine::Scene& scene) { AddTrap(p, scene, false, "Trap_Twice", "2000"); });
    RunTo(400);
    for (Peer* p : {&a, &b}) {
        ASSERT_TRUE(startTick.count(p));
        // The "2000" passed as DelayTime is in milliseconds, hence 2 s after the start.
        const FP begin = startTime[p] + FP(2);
        // Each entry: first use at the first tick at or after the begin, then period after the
        // tick of its last use.
        std::vector<Use> expected;
        // Counts uses per tick because the two entries produce identical records. On the first
        // tick both fire, so its count is 2 and the same tuple is expected twice in a row; the map
        // also merges the two series into tick order.
        std::map<int, int> perTick;
        for (const FP period : {FP(1), FP(3) / FP(2)}) {
            int tick = FirstTickAt(*p, begin);
            while (tick != -1 && tick <= 400) {
                ++perTick[tick];
                // The next use counts from the recorded time of the last use's tick, not from
                // begin plus a multiple of the period. Rounding up to a whole tick therefore
                // carries over into the following uses.
                tick = FirstTickAt(*p, times[p][tick] + period);
            }
        }
        for (const auto& [tick, n] : perTick) {
            for (int i = 0; i < n; ++i) expected.emplace_back(tick, "Shotgun_Holder", 0);
        }
        EXPECT_EQ(uses[p], expected);
        // Keeps the comparison above from passing on two empty lists, and makes the two element
        // reads below valid.
        ASSERT_GE(expected.size(), 6u);
        EXPECT_EQ(std::get<0>(expected[0]), std::get<0>(expected[1])) << "both entries start together";
    }
    EXPECT_EQ(uses[&a], uses[&b]);
}

// Regression: a delay such as "2m" was read as 2 ms and a word threw out of the tick; both are
// now logged with the trap and the key, and the trap starts without a delay on both peers.
class TrapsWithABadDelay : public Traps, public ::testing::WithParamInterface<const char*> {};

TEST_P(TrapsWithABadDelay, StartAtOnce) {
    sim::test::LogRecorder log;
    Start([this](Peer& p, engine::Scene& scene) { AddTrap(p, scene, false, "Trap_Twice", GetParam()); });
    RunTo(5);
    EXPECT_TRUE(log.Contains("Trap: \"DelayTime\" is not a whole number"));
    for (Peer* p : {&A(), &b}) {
        p->manager->Activate();
        BaseTrap* t = p->Get<BaseTrap>("Trap");
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isBegin);
        // The rejected text leaves a delay of exactly zero, not a part of the number such as the 2
        // of "2m".
        EXPECT_EQ(t->delayTime.RawValue(), 0);
    }
}

// Different ways to fail as a whole number: trailing text, no digits, a fraction, and a value
// beyond the 2147483647 a 32-bit int can hold.
INSTANTIATE_TEST_SUITE_P(Values, TrapsWithABadDelay, ::testing::Values("2m", "soon", "1.5", "99999999999"));

TEST_F(Traps, APhasedEntryHoldsForItsTimeUsingItsContainerEveryTenthOfASecond) {
    Start([this](Peer& p, engine::Scene& scene) { AddTrap(p, scene, false, "Trap_Phase", nullptr); });
    RunTo(400);
    for (Peer* p : {&a, &b}) {
        const FP t0 = startTime[p];
        // Phase times do not drift: start, +0.5, +1.5, +2, +4, +4.5...
        const std::vector<std::pair<FP, int>> at = {{t0, 1},
                                                    {t0 + FP::Half, 2},
                                                    {t0 + FP(3) / FP(2), 3},
                                                    {t0 + FP(2), 4},
                                                    {t0 + FP(4), 1},
                                                    {t0 + FP(4) + FP::Half, 2},
                                                    {t0 + FP(11) / FP(2), 3},
                                                    {t0 + FP(6), 4}};
        // The times above add the row's phase lengths one after another: 0.5 + 1 + 0.5 + 2 makes a
        // cycle of 4 s, so state 1 returns at t0 + 4. Each is turned into a tick separately, so
        // rounding does not build up as it does for periodic uses.
        std::vector<std::pair<int, int>> expected;
        for (const auto& [time, state] : at) {
            const int tick = FirstTickAt(*p, time);
            // Phases that would begin after the last simulated tick are dropped, as the trap
            // cannot have reported them.
            if (tick != -1 && tick <= 400) expected.emplace_back(tick, state);
        }
        EXPECT_EQ(phases[p], expected);
        // Uses only while holding, each the first tick 0.1 s after the last.
        std::vector<Use> hold;
        // Stops one short of the end, since a hold is bounded by the tick of the phase after it.
        // That tick is excluded: the change to state 3 ends the uses.
        for (std::size_t i = 0; i + 1 < expected.size(); ++i) {
            if (expected[i].second != 2) continue;
            int tick = expected[i].first;
            while (tick != -1 && tick < expected[i + 1].first) {
                hold.emplace_back(tick, "Pistol_Holder", 0);
                // Within a hold the spacing works like a period, measured from the tick of the
                // last use and rounded up to a tick.
                tick = FirstTickAt(*p, times[p][tick] + FP(1) / FP(10));
            }
        }
        EXPECT_EQ(uses[p], hold);
        // Both holds of 1 s have to be covered: at 0.1 s apart one hold alone gives far fewer than
        // 18 uses.
        EXPECT_GE(hold.size(), 18u);
    }
    EXPECT_EQ(phases[&a], phases[&b]);
}

// A destroyed trap is hidden and inert at once and leaves the scene on the simulation timer.
TEST_F(Traps, ADestroyedTrapHidesItsSpritesAndStopsAtOnce) {
    Start([this](Peer& p, engine::Scene& scene) {
        BaseTrap& trap = AddTrap(p, scene, false, "Trap_Twice", nullptr);
        trap.GetGameObject().AddComponent<engine::SpriteRenderer>();
        engine::GameObject& blade = Add(p, scene, "Blade", TDVector2(FP(0), FP(1)));
        // The blade is a separate object with its own sprite, so hiding just the trap's own
        // renderer would not pass.
        blade.SetParent(&trap.GetGameObject());
        blade.AddComponent<engine::SpriteRenderer>();
    });
    std::map<Peer*, std::vector<bool>> shown;  // trap and blade sprites right after the call
    // Copied before script is replaced, so that the new function can still run the recorder.
    // Calling script itself from inside would recurse without end.
    const auto base = script;
    script = [&, base](Peer& p, int tick) {
        base(p, tick);
        if (tick != 50) return;
        BaseTrap* trap = p.Get<BaseTrap>("Trap");
        trap->Destroy();
        // The second call checks that destroying an already destroyed trap does no harm.
        trap->Destroy();
        // Read within the same tick, while the object can still be found; by the end of the run it
        // has left the scene.
        shown[&p] = {trap->GetComponent<engine::SpriteRenderer>()->Enabled(),
                     p.Get<engine::SpriteRenderer>("Blade")->Enabled()};
    };
    RunTo(60);
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(shown[p], (std::vector<bool>{false, false}));
        // A use on tick 50 itself is allowed, since the trap was still active until the call in
        // that tick.
        EXPECT_LE(std::get<0>(uses[p].back()), 50) << "no uses once destroyed";
        EXPECT_EQ(p->Get<BaseTrap>("Trap"), nullptr);
    }
    EXPECT_EQ(uses[&a], uses[&b]);
}

// Breaking leaves its traces on the character services: sound, effect, loot.
class BreakServices final : public CharacterServices {
public:
    // One list for both peers, so a break that happens once on each appears twice here.
    std::vector<std::string> calls;
    void PlayEffectSound(const std::string& sound) override { calls.push_back("sound " + sound); }
    void SpawnLocalEffect(const std::string& path, const TDVector2&) override { calls.push_back("effect " + path); }
    void WallFall(const config::StaticSceneObjConfig::Row& row, const TDVector2&, int lastHurtHolderIndex) override {
        calls.push_back("fall " + row.ID + " " + std::to_string(lastHurtHolderIndex));
    }
};

// The sample spike trap: a body of three hits (any damage), a stab every 1.5 s, an explosion when
// its body breaks, hidden 0.6 s after the last hit and gone after its explosion's time.
TEST_F(Traps, ASpikeTrapStabsUntilItsBodyBreaksAndThenExplodesAndLeaves) {
    // Replaces the fixture's hand-written trap rows with the sample table, which holds the
    // Trap_Spike row.
    battle::test::LoadSample<config::TrapConfig>("TrapConfig");
    battle::test::LoadSample<config::StaticSceneObjConfig>("StaticSceneObjConfig");
    BreakServices services;
    CharacterServices::Set(&services);
    Start([this](Peer& p, engine::Scene& scene) {
        // Built by hand and not through AddTrap, because the body and the physics item are
        // attached before the BaseTrap component.
        engine::GameObject& o = Add(p, scene, "Trap", TDVector2(FP(0), FP(0)));
        o.AddComponent<level::SerializeData>().Set("TrapConfig", "Trap_Spike");
        o.AddComponent<engine::SpriteRenderer>();
        o.AddComponent<sim::FastPhysicsItem>().size = TDVector2(FP(1), FP(1));
        o.AddComponent<WallHealth>();
        auto& trap = o.AddComponent<BaseTrap>();
        trap.onSyncedStart = [this, &p] {
            startTick[&p] = TandemManager::Ticks();
            startTime[&p] = TandemManager::Time();
        };
    });
    const std::vector<int> hitTicks = {20, 40, 41, 60};  // the third one breaks it; the fourth finds nothing
    std::map<Peer*, std::vector<int>> hp;                  // after each hit
    std::map<Peer*, std::vector<bool>> hidden;             // per tick from the third hit on
    std::map<Peer*, int> brokenAt;
    const auto base = script;
    script = [&, base](Peer& p, int tick) {
        base(p, tick);
        BaseTrap* trap = p.Get<BaseTrap>("Trap");
        // Once the trap has left the scene the recording stops, so hidden ends at its last tick in
        // the scene.
        if (!trap) return;
        if (tick == 2) {
            EXPECT_EQ(trap->wallHealth, trap->GetComponent<WallHealth>());
            EXPECT_EQ(trap->wallHealth->curHP(), 3);
            EXPECT_EQ(trap->GetComponent<sim::FastPhysicsItem>()->customData3.Get(), trap->wallHealth)
                << "a hit found in the broadphase leads to the trap's body";
        }
        if (std::find(hitTicks.begin(), hitTicks.end(), tick) != hitTicks.end()) {
            DamageParam hit;
            // This index has to come back as the last attacker in the "fall ... 7" records at the
            // end.
            hit.holderIndex = 7;
            // The first hit does 1000 damage and the others 1, yet each takes one point: 3 goes to
            // 2, 1 and 0. The hit on tick 60 then leaves it at 0.
            hit.damageMin = hit.damageMax = tick == 20 ? 1000 : 1;
            trap->wallHealth->Damage(hit);
            hp[&p].push_back(trap->wallHealth->curHP());
            // Keeps the first tick at zero; without the count check the hit on tick 60 would
            // overwrite 41.
            if (trap->wallHealth->curHP() == 0 && !brokenAt.count(&p)) brokenAt[&p] = tick;
        }
        if (tick >= 41) hidden[&p].push_back(trap->isDestroy);
    };
    RunTo(400);
    ASSERT_EQ(services.calls.size(), 6u) << "each peer: sound, effect, loot";
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(hp[p], (std::vector<int>{2, 1, 0, 0}));
        EXPECT_EQ(brokenAt[p], 41);
        // Stabs from the start, every 1.5 s, until the body is hidden; the explosion at the break.
        const int hiddenAt = FirstTickAt(*p, times[p][41] + FP(6) / FP(10));
        std::vector<Use> expected;
        // The stabs go on past the break at tick 41 and end with the tick on which the trap is
        // hidden, which is itself excluded.
        for (int tick = FirstTickAt(*p, startTime[p]); tick != -1 && tick < hiddenAt;
             tick = FirstTickAt(*p, times[p][tick] + FP(3) / FP(2))) {
            expected.emplace_back(tick, "Trap_Spike_Holder", 0);
        }
        // The explosion is used on the very tick of the breaking hit, without waiting for the trap
        // to be hidden.
        expected.emplace_back(41, "Trap_Explode_Holder", 0);
        // The explosion was appended after stabs that may come later, so both lists are sorted: by
        // tick first, then by holder name. This also leaves the order of two uses within one tick
        // open.
        std::sort(expected.begin(), expected.end());
        std::vector<Use> got = uses[p];
        std::sort(got.begin(), got.end());
        EXPECT_EQ(got, expected);
        ASSERT_FALSE(hidden[p].empty());
        // Entry i belongs to tick 41 + i. The flag has to be false before hiddenAt and true from
        // it on, so hiding too early fails just like hiding too late.
        for (std::size_t i = 0; i < hidden[p].size(); ++i) EXPECT_EQ(hidden[p][i], 41 + static_cast<int>(i) >= hiddenAt) << i;
        EXPECT_EQ(p->Get<BaseTrap>("Trap"), nullptr) << "removed after its explosion's time";
    }
    // Sorting removes the order in which the two peers made their calls; equal records from both
    // end up side by side.
    std::sort(services.calls.begin(), services.calls.end());
    EXPECT_EQ(services.calls, (std::vector<std::string>{"effect Assets.Resources.Prefab.Effect.TrapBreak.prefab",
                                                        "effect Assets.Resources.Prefab.Effect.TrapBreak.prefab",
                                                        "fall Static_Trap_Spike 7", "fall Static_Trap_Spike 7",
                                                        "sound Sound_TrapBreak", "sound Sound_TrapBreak"}));
    EXPECT_EQ(uses[&a], uses[&b]);
    CharacterServices::Set(nullptr);
}

TEST(TrapBody, ADestructibleTrapWithoutABodyFailsAtStart) {
    battle::test::LoadSample<config::TrapConfig>("TrapConfig");
    battle::test::LoadSample<config::StaticSceneObjConfig>("StaticSceneObjConfig");
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Bodiless");
    engine::GameObject& o = world.World().CreateObject("Trap", scene);
    o.AddComponent<level::SerializeData>().Set("TrapConfig", "Trap_Spike");
    auto& trap = o.AddComponent<BaseTrap>();
    // Started directly, without peers or ticks, so the exception reaches the test. The object has
    // the destructible trap's row but no WallHealth.
    EXPECT_THROW(trap.OnSyncedStart(), std::runtime_error);
}

struct MoveCase {
    const char* name;
    bool loop;
    // Null leaves DelayTime unset, and the test then counts with a delay of zero.
    const char* delayMs;
};

class MovingTraps : public Traps, public ::testing::WithParamInterface<MoveCase> {};

// Checks the trap at the moments where its motion changes: leaving, reaching point 0, leaving it,
// and reaching point 1. Without a delay these lie near 0, 1, 1.5 and 2.5 s after the start; with
// 600 ms they move to 0.6, 1.6, 2.1 and 3.1 s, each rounded up to a tick.
TEST_P(MovingTraps, AMovingTrapFollowsItsWayPoints) {
    const MoveCase c = GetParam();
    Start([this, c](Peer& p, engine::Scene& scene) {
        BaseTrap& trap = AddTrap(p, scene, true, "Trap_Move", c.delayMs);
        // Set on the data after the trap component was added, which works because the trap reads
        // it later, at its start.
        if (c.loop) trap.GetComponent<level::SerializeData>()->Set("IsLoop", "1");
        int n = 0;
        for (const auto& [at, needMs, waitMs] :
             {std::tuple{TDVector2(FP(2), FP(0)), "1000", "500"}, std::tuple{TDVector2(FP(2), FP(2)), "1000", "0"}}) {
            engine::GameObject& point = Add(p, scene, "MovePos" + std::to_string(n++), at);
            // The points are children of the trap and numbered from 0 in travel order. Each
            // carries the time of the leg leading to it and the wait after arriving.
            point.SetParent(&trap.GetGameObject());
            point.AddComponent<level::SerializeData>().Set("MoveNeedTime", needMs).Set("WaitTime", waitMs);
        }
    });
    RunTo(400);
    EXPECT_EQ(path[&a], path[&b]);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        auto* trap = p->Get<MoveTrap1>("Trap");
        const FP t0 = startTime[p];
        const FP delay = c.delayMs ? FP(std::stoi(c.delayMs)) / FP(1000) : FP::Zero;
        // Where the trap stands after a tick's update (the script records before the trap moves).
        const auto at = [&](int tick) {
            for (const auto& [t, x, y] : path[p]) {
                // The script runs before the trap moves, so the position left by tick 20 is in the
                // record of tick 21.
                if (t == tick + 1) return TDVector2(FP::FromRaw(x), FP::FromRaw(y));
            }
            // A place off the route, so a missing record fails the equality checks instead of
            // matching a way point.
            return TDVector2(FP(-99), FP(-99));
        };
        // Still at the start until the delay is over, exactly on point 0 on arrival.
        const int leave = FirstTickAt(*p, t0 + delay);
        // Without a delay the trap leaves on the first tick after its start, so there is no
        // waiting tick to check.
        if (leave - 1 > startTick[p]) {
            EXPECT_EQ(at(leave - 1), TDVector2(FP(0), FP(0)));
        }
        const int first = FirstTickAt(*p, t0 + delay + FP(1));
        EXPECT_EQ(at(first), TDVector2(FP(2), FP(0)));
        // It waits 0.5 s there before the second leg.
        const int second = FirstTickAt(*p, times[p][first] + FP::Half);
        // One tick before the second leg the trap still has to stand exactly on point 0.
        EXPECT_EQ(at(second - 1), TDVector2(FP(2), FP(0)));
        // Measured from the recorded arrival tick, with the 0.5 s wait and the 1 s leg added
        // before rounding to a tick.
        const int last = FirstTickAt(*p, times[p][first] + FP::Half + FP(1));
        EXPECT_EQ(at(last), TDVector2(FP(2), FP(2)));
        if (!c.loop) {
            EXPECT_EQ(trap->path.curTargetPoint, level::WayPointMove::kFinished);
            // Tick 399 is the latest that can be asked for, as its position comes from the record
            // of tick 400.
            EXPECT_EQ(at(399), TDVector2(FP(2), FP(2))) << "it stops at its last point";
            EXPECT_EQ(std::get<0>(uses[p].back()), FirstTickAt(*p, times[p][std::get<0>(uses[p][uses[p].size() - 2])] + FP(1)))
                << "and keeps using its skills";
        } else {
            // Before heading for point 0 again it waits the delay on the last point.
            const int again = FirstTickAt(*p, times[p][last] + delay);
            // With the 600 ms delay the trap rests 0.6 s on the last point, and the very next tick
            // has to show it moving.
            EXPECT_EQ(at(again - 1), TDVector2(FP(2), FP(2)));
            EXPECT_NE(at(again), TDVector2(FP(2), FP(2)));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, MovingTraps,
                         ::testing::Values(MoveCase{"Once", false, nullptr}, MoveCase{"LoopWithDelay", true, "600"}),
                         [](const ::testing::TestParamInfo<MoveCase>& i) { return std::string(i.param.name); });

// A moving trap marks the cells under its drawn box, where it stands now, as blocked (with the
// ring around them, as every blocking update does).
TEST_F(Traps, AMovingTrapBlocksThePathGridUnderItsBox) {
    sim::AuthoredGrid grid;
    grid.originThousandths = {500, 500};
    sim::AuthoredGraph g;
    g.width = g.depth = 12;
    // One entry for each of the 12 x 12 cells, all walkable, so a blocked cell in the result comes
    // from the trap.
    g.walkable.assign(144, 1);
    grid.graphs.push_back(g);
    sim::AstarPath core(grid);
    Start([this](Peer& p, engine::Scene& scene) {
        BaseTrap& trap = AddTrap(p, scene, true, "Trap_Move", nullptr);
        // Moves the trap from the origin to the middle of the grid. It gets no MovePos children
        // here, so there is no route to carry it away.
        trap.GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(5), FP(5)));
        trap.GetGameObject().AddComponent<level::SizeSerialize>().size = TDVector2(FP(2), FP(2));
    });
    const auto script0 = script;
    script = [&, script0](Peer& p, int tick) {
        script0(p, tick);
        // One peer is enough, because the test has a single grid.
        if (tick == 20 && &p == &a) p.Get<MoveTrap1>("Trap")->UpdatePathFinderGraph();
    };
    RunTo(30);
    // The size of 2 by 2 is stored as a half size of 1 by 1, so the box around (5, 5) reaches from
    // 4 to 6 on both axes.
    EXPECT_EQ(a.Get<MoveTrap1>("Trap")->halfHitSize, TDVector2(FP::One, FP::One));
    std::vector<bool> walkable;
    // The first three cells lie at or next to the trap and have to be blocked; (1, 1) and (9, 9)
    // lie well outside the box and its ring and have to stay walkable.
    for (const auto& [x, z] : {std::pair{4, 4}, std::pair{5, 5}, std::pair{4, 5}, std::pair{1, 1}, std::pair{9, 9}}) {
        walkable.push_back(core.gridGraph(0)->GetNode(x, z)->Walkable());
    }
    EXPECT_EQ(walkable, (std::vector<bool>{false, false, false, true, true}));
}

class PkServices final : public CharacterServices {
public:
    // Switched between rows while the service stays registered, so the trap has to ask again at
    // each refresh.
    bool pk = false;
    bool IsPKMode() override { return pk; }
};

TEST(TrapMasks, ACampTrapHitsTheEnemiesOfItsCampAndEveryCampInPkMode) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Masks");
    PkServices services;
    CharacterServices::Set(&services);
    auto& trap = world.World().CreateObject("Trap", scene).AddComponent<BaseTrap>();
    // Layer bits expected in the attack mask of all four rows, whatever the target or mode.
    constexpr int special = (1 << 18) | (1 << 19) | (1 << 26);
    const int camp2 = static_cast<int>(ai::CampName::Camp_2);
    struct Row {
        BaseTrap::Target target;
        bool pk;
        int attack;
        int friendFind;
    };
    // The expected masks come from CampManager, so the test checks which camps the trap picks, not
    // the bit layout of the camps.
    const int camp2Attack = ai::CampManager::GetCampLayerMask(ai::CampManager::GetAttackEnemy(camp2));
    const int camp2Friends = ai::CampManager::GetCampLayerMask(ai::CampManager::GetNormalFriend(camp2));
    for (const Row& r : {Row{BaseTrap::Target::AllCamp, false, ai::CampManager::AllCampMask | special, 0},
                         Row{BaseTrap::Target::PlayerCamp, false, camp2Attack | special, camp2Friends},
                         Row{BaseTrap::Target::PlayerCamp, true, ai::CampManager::AllCampMask | special, 0},
                         Row{BaseTrap::Target::EnemyCamp, true, ai::CampManager::AllCampMask | special, 0}}) {
        trap.target = r.target;
        services.pk = r.pk;
        // The same trap is reused for all rows, so a refresh has to replace the old masks. The
        // second row sets a friend mask, and the third expects it to be 0 again in PK mode.
        trap.RefreshLayerMask();
        EXPECT_EQ(trap.GetAttackLayerMask(), r.attack);
        EXPECT_EQ(trap.GetFriendFindLayerMask(), r.friendFind);
        EXPECT_EQ(trap.GetLayerMask(0), r.attack);
        EXPECT_EQ(trap.GetLayerMask(2), r.friendFind);
    }
    // Indexes other than 0 and 2: -1 and 9 give an empty mask, while 4 gives -1, which has all
    // bits set.
    EXPECT_EQ(trap.GetLayerMask(-1), 0);
    EXPECT_EQ(trap.GetLayerMask(4), -1);
    EXPECT_EQ(trap.GetLayerMask(9), 0);
    // The trap's own object with a null last argument: the first argument alone decides between
    // these two results.
    EXPECT_TRUE(trap.IsTarget(1, trap.GetGameObject(), nullptr));
    EXPECT_FALSE(trap.IsTarget(6, trap.GetGameObject(), nullptr));
    // The registered services are a local of this test, so the pointer is cleared before they go
    // out of scope.
    CharacterServices::Set(nullptr);
}

}  // namespace
}  // namespace battle::traps::test
