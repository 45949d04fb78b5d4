// Property holders inside the lockstep: the lifecycle of one holder as its observer sees it,
// and two peers fed the same inputs agreeing on every holder each tick (one changed input
// makes them part from that tick on).
//
// Each peer runs its own scene and manager behind a test relay. The players' heroes read one
// command per tick from their input record (speed up, kill the first living monster, stagger
// themselves); a spawner brings in the demo's monsters and boss in turn; a recorder hashes the
// state of every registered holder at the end of each tick.
#include <gtest/gtest.h>

#include <random>

#include "CharacterTestSupport.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TandemManager;

// The integer slot that carries a hero's command. PeerHero writes and reads it, and the tampering
// test adds its extra command under the same key.
constexpr std::uint8_t kCommandKey = 1;

// Hears the clone data of the dead-player marker.
class MarkerInit final : public sim::TandemBehaviour, public ICloneObj {
public:
    engine::Ref<PropertyHolder> from;
    void Init(const BaseCloneData& data) override {
        // The pointer form of dynamic_cast gives null for any other kind of clone data, so such
        // data leaves the reference empty instead of throwing.
        if (const auto* d = dynamic_cast<const PropertyHolderCloneData*>(&data)) from = d->holder;
    }
};

// Dead skills of the boss last 4 s; every other skill lasts nothing. Players are born at
// (3 x seat, -1), and the dead-player marker is a synced object.
class DemoServices final : public CharacterServices {
public:
    // Not owned. SetUp fills it before the peers start, because SyncInstantiate dereferences it
    // without a check.
    engine::GameObject* markerTemplate = nullptr;
    // Seat 2 gives (6, -1) at 90 degrees, which the born-point test at the end expects.
    bool GetPlayerBornPoint(int trueIndex, sim::TDVector2& position, FP& rotation) override {
        position = sim::TDVector2(FP(3 * trueIndex), FP(-1));
        rotation = FP(90);
        return true;
    }
    // The requested name is ignored, so whatever is asked for comes out as the marker. It is
    // created through the manager of the peer that is active at the time of the call.
    engine::GameObject* SyncInstantiate(const std::string&, const sim::TDVector2& position) override {
        return TandemManager::Instance()->SyncedInstantiate2D(*markerTemplate, position, FP::Zero);
    }
    void SyncReturn(engine::GameObject& object) override { TandemManager::Instance()->SyncedDestroy(object); }
    FP UseSkillOnce(PropertyHolder&, const std::string& skillId, bool) override {
        ++skillsUsed;
        // The 4 s outlast the 3 s after which a body goes when no dead skill lasts, so the boss
        // test can tell the two waits apart.
        return skillId == "Chest_Drop" ? FP(4) : FP(0);
    }
    // One services object serves both peers, so this counts the skills of both. Tests compare it
    // with an earlier reading or with zero.
    int skillsUsed = 0;
};

// Records the notifications of its holder with the tick they came in, into a log that
// outlives the holder's object.
struct LifecycleLog {
    // Both peers hold a monster with the same index. Without this filter each event would be
    // logged once per peer.
    const TandemManager* manager = nullptr;  // the peer whose holders are recorded
    int holderIndex = 0;
    std::vector<std::string> events;
    // Runs parallel to events: ticks[i] is the tick in which events[i] came in.
    std::vector<int> ticks;
};

class LifecycleObserver final : public sim::TandemBehaviour, public IPropertyHolderProcess {
public:
    // One log for the observers of both peers; null turns recording off. It points at a local of
    // the test, so it must be cleared before the world and its holders go.
    static inline LifecycleLog* log = nullptr;
    void Note(const std::string& e) {
        const auto* holder = GetComponent<PropertyHolder>();
        // The log is checked first because it is null in tests that record nothing. The manager
        // comparison relies on the active peer, so a test that calls a holder directly has to
        // activate that holder's peer beforehand.
        if (!log || TandemManager::Instance() != log->manager || holder->index != log->holderIndex) return;
        log->events.push_back(e);
        log->ticks.push_back(TandemManager::Ticks());
    }
    void InitAfterPropertyHolderStart() override { Note("start"); }
    void InitAfterPropertyHolderStartNextFrame() override { Note("next"); }
    void OnCharacterDead() override { Note("dead"); }
    void OnCharacterReborn() override { Note("reborn"); }
    void OnCharacterDestroy() override { Note("destroy"); }
};

// Takes the first match in the registry's own order. Both peers must walk it in the same order, or
// one kill command would hit different monsters. Empty references are skipped, and null means that
// no living monster is left.
PropertyHolder* FirstLivingMonster() {
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (h && !h->isPlayer() && !h->isDead()) return h;
    }
    return nullptr;
}

class PeerHero final : public sim::TandemBehaviour {
public:
    // Static, so one assignment silences the heroes of both peers. Tests set it before the first
    // tick, and TearDown turns it back on for the next test.
    static inline bool commandsOn = true;
    std::mt19937* inputSource = nullptr;
    // This step just writes the command into the input and changes no game state. The state
    // changes in OnSyncedUpdate, from the record that the peers exchange.
    void OnSyncedInput() override {
        if (!commandsOn) return;
        // Rolls 1, 2 and 3 become commands, each with a chance of 1 in 16. Roll 0 and the rolls
        // from 4 to 15 all write 0, which does nothing, so about 3 ticks in 16 carry a command.
        const unsigned roll = (*inputSource)() % 16;
        sim::TandemInput::SetInt(kCommandKey, roll < 4 ? static_cast<int>(roll) : 0);
    }
    void OnSyncedUpdate() override {
        auto* holder = GetComponent<PropertyHolder>();
        switch (sim::TandemInput::GetInt(kCommandKey)) {
            // These additions pile up over the run, which makes a missed or doubled command
            // visible in the recorded addSpeed from then on.
            case 1: holder->ChangeAddSpeed(FP(1) / FP(4)); break;
            case 2:
                // With no living monster the command does nothing, on both peers alike.
                if (PropertyHolder* m = FirstLivingMonster()) m->DestroyProperty(true, true);
                break;
            case 3: holder->stateManager()->SetOpeationState(OperationMoveState::HardStraight, FP(1) / FP(2), true); break;
            case 5: holder->ChangeAddSpeed(FP(1)); break;  // only the tampered record says this
            default: break;
        }
    }
};

// It depends on the tick number and its own counter alone, so both peers spawn the same monster at
// the same place in the same tick.
class MonsterSpawner final : public sim::TandemBehaviour {
public:
    std::vector<engine::GameObject*> templates;
    int spawned = 0;
    void OnSyncedUpdate() override {
        if (TandemManager::Ticks() % 25 != 0) return;
        // Walks the templates in a cycle. The ninth spawn (spawned = 8) takes template 2, the
        // boss, and stands at x = 8 % 7 = 1. Monster indices follow this order, and the boss test
        // counts on it.
        engine::GameObject& t = *templates[static_cast<std::size_t>(spawned) % templates.size()];
        TandemManager::Instance()->SyncedInstantiate2D(t, sim::TDVector2(FP(spawned % 7), FP(3)), FP::Zero);
        ++spawned;
    }
};

// The late update comes after the updates in which heroes act and monsters appear, so an entry
// describes the finished tick. Holders are mixed in registry order, and that order is part of what
// is compared.
class HolderRecorder final : public sim::TandemBehaviour {
public:
    std::vector<std::uint64_t> trace;
    void OnSyncedLateUpdate() override {
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::int64_t v) {
            h ^= static_cast<std::uint64_t>(v);
            h *= 1099511628211ULL;
        };
        // With the tick in the hash, two peers whose traces are shifted against each other
        // disagree even while their holders look alike.
        mix(TandemManager::Ticks());
        for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
            const PropertyHolder* holder = ref.Get();
            if (!holder) continue;
            mix(index);
            mix(holder->isDead());
            mix(holder->isInvincible);
            mix(holder->isDestroied);
            // Both the sum of the modifiers and the resulting speed are mixed. GetSpeed is capped,
            // so two different sums can end in the same speed.
            mix(holder->addSpeed.RawValue());
            mix(holder->GetSpeed().RawValue());
            mix(holder->decayTime.RawValue());
            // The state is mixed only for holders that have a state manager; the others still
            // count with the values above.
            if (const BaseStateManager* s = holder->stateManager()) {
                mix(static_cast<int>(s->curOperationState()));
                mix(s->timeToNormalState.RawValue());
            }
        }
        trace.push_back(h);
    }
};

class CharacterPeers : public ::testing::Test {
protected:
    struct Peer {
        // The manager is given the address of this room, so a Peer must stay where it is once
        // MakePeer has run.
        sim::test::FakeRoom room;
        sim::MyTandemManager* manager = nullptr;
        HolderRecorder* recorder = nullptr;
        MonsterSpawner* spawner = nullptr;
    };

    // The order matters: the input generators must exist before a hero looks one up, and the
    // templates must be complete before MakePeer copies the list into each spawner. StartPeers
    // comes last, when both managers are set up.
    void SetUp() override {
        LoadCharacterSamples();
        CharacterServices::Set(&services);
        TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        // A fixed seed per actor (104729 and 209458) gives the two players different commands and
        // every run the same ones.
        for (int actor : {1, 2}) inputs.emplace(actor, std::mt19937(static_cast<unsigned>(actor) * 104729u));
        // This order is the spawn order, so the slime gets the first monster index, the goblin the
        // second and the boss the third.
        for (const char* row : {"Slime", "RageGoblin", "Samael"}) {
            engine::GameObject& t = world.World().CreateTemplate(row);
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<LifecycleObserver>();
            t.AddComponent<BaseStateManager>();
            t.AddComponent<PropertyHolder>().propertyConfigId = row;
            templates.push_back(&t);
        }
        engine::GameObject& marker = world.World().CreateTemplate("DeadLayer");
        marker.AddComponent<sim::TDTransform2D>();
        marker.AddComponent<MarkerInit>();
        services.markerTemplate = &marker;
        MakePeer(a, 1, "CharA");
        MakePeer(b, 2, "CharB");
        // A fatal failure here makes the test framework skip the test body, so no test runs with
        // peers that never started. TearDown still runs.
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
    }
    // These are process-wide settings that would otherwise leak into the next test. It runs before
    // the fixture's members are destroyed, so the services are unregistered and the log is cleared
    // before the world takes its objects down.
    void TearDown() override {
        TandemManager::IsNewServer = false;
        CharacterServices::Set(nullptr);
        PeerHero::commandsOn = true;
        LifecycleObserver::log = nullptr;
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName) {
        // Both rooms list the same two players in the same order. Only the third field differs: it
        // is true for the peer's own actor.
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.manager->services.room = &p.room;
        // The actor is captured by value because the parameter is gone by the time a later call
        // runs this function.
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        // Each peer builds its own hero object for each player the manager asks for, in its own
        // scene.
        p.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("Hero" + std::to_string(player.Id()), scene);
            o.AddComponent<sim::TDTransform2D>();
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<BaseStateManager>();
            o.AddComponent<PropertyHolder>().propertyConfigId = "BloodMage";
            // at() throws for a player without a generator. The pointer stays good because
            // elements of a std::map do not move when others are inserted.
            o.AddComponent<PeerHero>().inputSource = &inputs.at(player.Id());
            return &o;
        };
        engine::GameObject& tools = world.World().CreateObject("Tools", scene);
        p.spawner = &tools.AddComponent<MonsterSpawner>();
        p.spawner->templates = templates;
        p.recorder = &tools.AddComponent<HolderRecorder>();
    }

    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    // Runs at least one block and then blocks of 100 rounds, so it can go well past the tick asked
    // for. Tests that need an exact moment use StepTo or the ticks kept in the log.
    void RunTo(int ticks) {
        Block(1);
        while (a.manager->Lockstep()->Ticks() < ticks) Block(100);
    }
    // One server tick at a time, so the run stops at the tick asked for.
    void StepTo(int ticks) {
        while (a.manager->Lockstep()->Ticks() < ticks) Block(1);
    }

    DemoServices services;
    sim::test::TestWorld world;
    // The actor numbers must match those given to MakePeer, which connects through them.
    sim::test::TestRelay relay{{1, 2}};
    std::map<int, std::mt19937> inputs;
    std::vector<engine::GameObject*> templates;
    Peer a;
    Peer b;
};

TEST_F(CharacterPeers, SameInputsAgreeOnEveryHolderEveryTick) {
    RunTo(900);
    // Equal lengths come first: the loop reads both traces with one index.
    ASSERT_EQ(a.recorder->trace.size(), b.recorder->trace.size());
    for (std::size_t i = 0; i < a.recorder->trace.size(); ++i) {
        // Stops at the first difference, since the entries after it would mostly repeat the same
        // divergence.
        ASSERT_EQ(a.recorder->trace[i], b.recorder->trace[i]) << "first difference at trace entry " << i;
    }
    // The registry and the clock belong to the active peer. Running blocks drives both peers, so
    // each test picks peer a again before it looks anything up.
    a.manager->Activate();
    // 900 ticks hold 36 multiples of 25, so 30 leaves some slack. With three templates in turn,
    // each kind has then appeared at least ten times.
    EXPECT_GE(a.spawner->spawned, 30);
    EXPECT_GT(services.skillsUsed, 0);
    // Players take their seat as index, monsters count up from 100.
    EXPECT_NE(PropertyManager::Instance().GetHolder(1), nullptr);
    EXPECT_NE(PropertyManager::Instance().GetHolder(2), nullptr);
    EXPECT_EQ(PropertyManager::Instance().GetHolder(0), nullptr);
    // The counter moves once per monster. Players do not use it up and dead monsters do not give
    // their number back, so it equals 100 plus all spawns.
    EXPECT_EQ(PropertyManager::Instance().index, 100 + a.spawner->spawned);
}

TEST_F(CharacterPeers, OneChangedInputMakesThePeersPart) {
    const int tamperedServerTick = 300;
    // Only the copy of player 1's record that goes to peer 2 is changed. Peer a keeps the real
    // one, so from there on the hero's added speed differs by 1 between the peers.
    relay.tamper = [&](int recipient, sim::SyncedData& r) {
        if (recipient == 2 && r.OwnerId() == 1 && r.tick == tamperedServerTick) r.inputData.AddInt(kCommandKey, 5);
    };
    RunTo(600);
    std::size_t first = 0;
    while (first < a.recorder->trace.size() && a.recorder->trace[first] == b.recorder->trace[first]) ++first;
    // Reaching the end of the trace would mean that the peers never parted.
    ASSERT_LT(first, a.recorder->trace.size());
    // Entries 0 to 314 agree and entry 315 is the first to differ. An earlier entry would mean
    // that something else had split the peers, a later one that the hash had missed the speed
    // change.
    EXPECT_EQ(first, static_cast<std::size_t>(tamperedServerTick + 15));
}

TEST_F(CharacterPeers, ObserverSeesTheLifeOfAMonster) {
    // With commands on, a hero could kill the slime before the test does.
    PeerHero::commandsOn = false;
    LifecycleLog log;
    log.manager = a.manager;
    log.holderIndex = PropertyManager::kFirstIndex;  // the first monster of the scene: a slime
    LifecycleObserver::log = &log;
    RunTo(40);
    a.manager->Activate();
    PropertyHolder* slime = PropertyManager::Instance().GetHolder(PropertyManager::kFirstIndex);
    ASSERT_NE(slime, nullptr);
    EXPECT_EQ(slime->propertyConfigId, "Slime");
    // Fatal, because the next line indexes both entries.
    ASSERT_EQ(log.events, (std::vector<std::string>{"start", "next"}));
    EXPECT_EQ(log.ticks[1], log.ticks[0] + 1);
    EXPECT_EQ(slime->miniMapShowType, MiniMapShowType::MiniMapRangeShow);
    // Called between ticks, on peer a's slime alone. The peers no longer agree after this, so the
    // rest of the test looks at peer a only.
    slime->DestroyProperty(true, true);
    EXPECT_TRUE(slime->isDead());
    slime->DestroyProperty(true, true);  // already dead: nothing
    ASSERT_EQ(log.events.size(), 3u);
    // The body goes 3 s later (no dead skills last); the holder leaves the registry then.
    const int deadTick = log.ticks[2];
    RunTo(deadTick + 200);
    ASSERT_EQ(log.events, (std::vector<std::string>{"start", "next", "dead", "destroy"}));
    const int waited = log.ticks[3] - deadTick;
    // Taken from the manager's own tick length, so the test follows a change of the tick rate. The
    // window of one extra tick covers a timer that ends between two ticks.
    const int threeSeconds = (FP(3) / TandemManager::DeltaTime()).AsInt();
    EXPECT_GE(waited, threeSeconds);
    EXPECT_LE(waited, threeSeconds + 1);
    a.manager->Activate();
    EXPECT_EQ(PropertyManager::Instance().GetHolder(PropertyManager::kFirstIndex), nullptr);
}

TEST_F(CharacterPeers, ABossRevivedThenKilledWaitsForItsDeadSkills) {
    PeerHero::commandsOn = false;
    LifecycleLog log;
    log.manager = a.manager;
    log.holderIndex = PropertyManager::kFirstIndex + 2;  // slime, goblin, then the boss
    LifecycleObserver::log = &log;
    // The third spawn, the boss, comes at tick 75.
    RunTo(120);
    a.manager->Activate();
    PropertyHolder* boss = PropertyManager::Instance().GetHolder(log.holderIndex);
    ASSERT_NE(boss, nullptr);
    ASSERT_EQ(boss->propertyConfigId, "Samael");
    EXPECT_EQ(boss->miniMapShowType, MiniMapShowType::AlwaysShow) << "bosses always show";
    // Read just before the kill, because other holders may have used skills already.
    const int used = services.skillsUsed;
    boss->DestroyProperty(true, true);
    EXPECT_EQ(services.skillsUsed, used + 1) << "its dead skill";
    // Death, revival and second death all happen between two ticks. The event list below holds a
    // single destroy, so the wait started by the first death must not remove the revived boss.
    boss->Reborn(true, true);
    EXPECT_FALSE(boss->isDead());
    EXPECT_EQ(boss->stateManager()->curOperationState(), OperationMoveState::SuperArmorCanMove)
        << "revival returns to the row's resting state";
    boss->DestroyProperty(true, true);
    const int deadTick = TandemManager::Ticks();
    RunTo(deadTick + 260);
    ASSERT_EQ(log.events, (std::vector<std::string>{"start", "next", "dead", "reborn", "dead", "destroy"}));
    // The sixth event is the destroy. The boss waits the 4 s of its Chest_Drop skill where the
    // slime waited 3 s.
    const int waited = log.ticks[5] - deadTick;
    const int fourSeconds = (FP(4) / TandemManager::DeltaTime()).AsInt();
    EXPECT_GE(waited, fourSeconds);
    EXPECT_LE(waited, fourSeconds + 1);
}

TEST_F(CharacterPeers, ARelocatedPlayerGetsItsPlaceLockBackOnTheSimulationClock) {
    PeerHero::commandsOn = false;
    RunTo(40);
    a.manager->Activate();
    PropertyHolder* hero = PropertyManager::Instance().GetHolder(1);
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(hero->isPlayer());
    EXPECT_FALSE(hero->isInvincible) << "the entrance is over";
    EXPECT_TRUE(hero->isFinishShowOffEffect);
    EXPECT_EQ(hero->miniMapShowType, MiniMapShowType::AlwaysShow);
    EXPECT_EQ(hero->GetMiniMapSprite(), "CommonUI/gps_1");
    sim::TDTransform2D* t = hero->tdTransform2D();
    // Sets a restriction that Relocate has to lift for the jump and put back one second later.
    t->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    const int tick = TandemManager::Ticks();
    hero->Relocate(sim::TDVector2(FP(4), FP(-2)));
    EXPECT_EQ(t->position(), sim::TDVector2(FP(4), FP(-2)));
    EXPECT_EQ(t->mapLogicPositionPower(), sim::MapLogicPositionPower::None);
    EXPECT_TRUE(hero->isInvincible) << "it plays its entrance again";
    const int oneSecond = (FP(1) / TandemManager::DeltaTime()).AsInt();
    // StepTo and not RunTo: a block of 100 rounds could jump over the moment. The lock must still
    // be off two ticks before the second is up and back on two ticks after it.
    StepTo(tick + oneSecond - 2);
    a.manager->Activate();
    EXPECT_EQ(t->mapLogicPositionPower(), sim::MapLogicPositionPower::None);
    StepTo(tick + oneSecond + 2);
    a.manager->Activate();
    EXPECT_EQ(t->mapLogicPositionPower(), sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    EXPECT_FALSE(hero->isInvincible);
}

TEST_F(CharacterPeers, APlayerIsBornAtItsPointAndLeavesAMarkerWhileDead) {
    PeerHero::commandsOn = false;
    RunTo(40);
    a.manager->Activate();
    PropertyHolder* hero = PropertyManager::Instance().GetHolder(2);
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(hero->tdTransform2D()->position(), sim::TDVector2(FP(6), FP(-1)));
    // The body keeps its angle in radians, so degrees come back within a few raw units.
    EXPECT_LT(FP::Abs(hero->tdTransform2D()->rotation() - FP(90)), FP::EN3);
    // The marker has to exist as soon as the call returns; no tick runs before it is read.
    hero->DestroyProperty(true, true);
    EXPECT_TRUE(hero->isDead());
    engine::GameObject* marker = hero->deadLayerObj.Get();
    ASSERT_NE(marker, nullptr);
    // The reference arrived through the clone data, so this checks that the marker knows whose
    // death it marks.
    EXPECT_EQ(marker->GetComponent<MarkerInit>()->from.Get(), hero);
    // 500 ticks are well past the delay after which a dead monster's body is removed, so a player
    // treated like a monster would be gone by now.
    StepTo(TandemManager::Ticks() + 10 * 50);  // a dead player stays, with its marker
    a.manager->Activate();
    EXPECT_EQ(PropertyManager::Instance().GetHolder(2), hero);
    EXPECT_TRUE(hero->deadLayerObj);
    hero->Reborn(true, true);
    EXPECT_FALSE(hero->isDead());
    // Revival must take the marker away, or each death would leave another one behind.
    EXPECT_FALSE(hero->deadLayerObj);
}

}  // namespace
}  // namespace battle::test
