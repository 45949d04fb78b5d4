// The lockstep manager in a headless world: registration order and owners, the warm-up ticks,
// queued starts, deferred destruction, pause, and the server-paced catch-up.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "LockstepTestWorld.h"
#include "platform/engine/Transform.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/physics/TDPhysics2D.h"
#include "sim/physics/World.h"
#include "sim/lockstep/TileMapInit.h"

namespace sim::test {

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Probe : public TandemBehaviour {
public:
    std::string tag;
    std::function<void(Probe&)> onUpdate;
    // The call ("start", "update" or "late") that fails with a data error.
    std::string failIn;
    void OnSyncedStart() override { Note("start"); }
    void OnSyncedUpdate() override {
        Note("update");
        if (onUpdate) onUpdate(*this);
    }
    void OnSyncedLateUpdate() override { Note("late"); }

private:
    void Note(const std::string& call) {
        Journal().push_back(tag + "." + call);
        if (failIn == call) throw std::runtime_error("bad cell of " + tag);
    }
};

class OtherProbe final : public Probe {};

class CountingTileMap final : public engine::Behaviour, public IRefreshableTileMap {
public:
    int refreshes = 0;
    void RefreshAllTiles() override { ++refreshes; }
};

// Runs a callback as it is destroyed: placed before and after a collider, it looks at its
// neighbours while their destroy callbacks run.
struct DestroyWatch final : engine::Behaviour {
    std::function<void()> onDestroy;
    void OnDestroy() override {
        if (onDestroy) onDestroy();
    }
};

class Manager : public ::testing::Test {
protected:
    void SetUp() override {
        Journal().clear();
        scene = &world.AddScene("Level");
    }
    void TearDown() override {
        TandemManager::IsNewServer = false;
        TandemManager::isReconnectState = false;
        TandemManager::_IsPauseGame = false;
        TandemManager::TimelineItem = nullptr;
        TandemManager::realTimeMs = nullptr;
        TandemManager::sendWithFrames = false;
    }

    Probe& AddProbe(const std::string& name, const std::string& tag, int ownerIndex = -1,
                    engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.World().CreateObject(name, *scene);
        if (parent) o.SetParent(parent, false);
        Probe& p = o.AddComponent<Probe>();
        p.tag = tag;
        p.ownerIndex = ownerIndex;
        return p;
    }
    engine::GameObject& Object(const std::string& name, engine::GameObject* parent = nullptr) {
        engine::GameObject& o = world.World().CreateObject(name, *scene);
        if (parent) o.SetParent(parent, false);
        return o;
    }

    // The four ways a collider goes: alone or with its object, deferred or at once, with the
    // looks each gives (at the start, after a deferred call, at the end, in each watcher).
    struct ColliderGoes {
        bool wholeObject;
        bool immediate;
        std::size_t looks;
    };
    static inline const std::vector<ColliderGoes> kColliderGoes{
        {false, false, 5}, {false, true, 4}, {true, false, 4}, {true, true, 3}};
    // Takes the collider (or its object) away as the case says; a deferred destroy is looked at
    // before the frame that carries it out.
    template <class Collider>
    void TakeCollider(const ColliderGoes& c, engine::GameObject& object, Collider& collider, const std::function<void()>& look) {
        engine::World& w = world.World();
        if (c.immediate) {
            c.wholeObject ? w.DestroyImmediate(object) : w.DestroyImmediate(collider);
        } else {
            c.wholeObject ? w.Destroy(object) : w.Destroy(collider);
            look();
            world.Frame();
            manager->Lockstep()->WaitPhysics();
        }
    }

    // Local play: the in-process communicator on the manager's object.
    MyTandemManager& LocalManager() {
        engine::GameObject& o = world.World().CreateObject("Manager", *scene);
        o.AddComponent<MySimulationServerCommunicator>();
        manager = &o.AddComponent<MyTandemManager>();
        manager->services.room = &room;
        room.players = {{1, "me", true}};
        return *manager;
    }
    // Room play over a recording communicator.
    MyTandemManager& RoomManager(std::vector<RoomPlayer> players) {
        engine::GameObject& o = world.World().CreateObject("Manager", *scene);
        manager = &o.AddComponent<MyTandemManager>();
        room.players = std::move(players);
        manager->services.room = &room;
        manager->services.makeRoomCommunicator = [this] {
            auto c = std::make_unique<RecordingCommunicator>(true);
            communicator = c.get();
            return c;
        };
        return *manager;
    }
    // One tick outside the frame's pacing (after the warm-up the lockstep waits for its start).
    bool Step() {
        manager->Lockstep()->ForceSetSimulationStateRunning();
        return manager->Lockstep()->NewUpdate(true);
    }
    // Frames until the manager's start-up is done (the last warm-up step's physics must finish
    // first, which is up to the task's thread).
    void FramesUntilStarted() {
        for (int i = 0; i < 20 && manager->startState != StartState::STARTED; ++i) {
            if (manager->Lockstep()) manager->Lockstep()->WaitPhysics();
            world.Frame();
        }
        ASSERT_EQ(manager->startState, StartState::STARTED);
    }
    std::vector<std::string> Tags(const std::vector<TandemManagedBehaviour*>& list) {
        std::vector<std::string> out;
        for (auto* w : list) out.push_back(static_cast<Probe*>(w->Get())->tag);
        return out;
    }

    // Before the world: the manager's send task may ask the room until the world destroys it.
    FakeRoom room;
    TestWorld world;
    engine::Scene* scene = nullptr;
    MyTandemManager* manager = nullptr;
    RecordingCommunicator* communicator = nullptr;
    LogRecorder log;
};

TEST_F(Manager, SceneComponentsSortByObjectKindAndParentNames) {
    engine::GameObject& p2 = Object("P2");
    engine::GameObject& p1 = Object("P1");
    AddProbe("C", "C-under-P2", -1, &p2);
    AddProbe("B", "B");
    AddProbe("C", "C-under-P1", -1, &p1);
    engine::GameObject& a = Object("A");
    a.AddComponent<Probe>().tag = "A-Probe";
    a.AddComponent<OtherProbe>().tag = "A-OtherProbe";
    LocalManager();
    world.Frame();
    EXPECT_EQ(Tags(manager->GeneralBehaviours()),
              (std::vector<std::string>{"A-OtherProbe", "A-Probe", "B", "C-under-P1", "C-under-P2"}));
    EXPECT_FALSE(log.Contains("上层名字相等"));
}

TEST_F(Manager, ComponentsThatTieAreReportedAsAnError) {
    engine::GameObject& q1 = Object("Q");
    engine::GameObject& q2 = Object("Q");
    AddProbe("D", "d1", -1, &q1);
    AddProbe("D", "d2", -1, &q2);
    LocalManager();
    world.Frame();
    EXPECT_TRUE(log.Contains("上层名字相等 D D Probe Probe"));
    EXPECT_EQ(manager->GeneralBehaviours().size(), 2u);
}

TEST_F(Manager, OwnersFromScenePositionsAndPlayerObjects) {
    AddProbe("First", "first", 0);
    AddProbe("Second", "second", 1);
    AddProbe("Nobody", "nobody", -1);
    AddProbe("Beyond", "beyond", 7);
    RoomManager({{9, "nine", false}, {5, "five", true}});
    manager->services.getInstantiatePlayerObject = [this](TDPlayer& player) {
        engine::GameObject& o = Object("made");
        o.AddComponent<Probe>().tag = "player" + std::to_string(player.Id());
        return &o;
    };
    world.Frame();
    // Players sort by actor number: 5 (local) then 9.
    ASSERT_EQ(manager->Lockstep()->Players().size(), 2u);
    EXPECT_EQ(manager->Lockstep()->Players()[0]->Id(), 5);
    EXPECT_EQ(manager->Lockstep()->Players()[0]->playerInfo->trueIndex, 1);
    EXPECT_EQ(Tags(manager->GeneralBehaviours()), (std::vector<std::string>{"beyond", "nobody"}));
    EXPECT_EQ(Tags(*manager->BehavioursOf(5)), (std::vector<std::string>{"player5", "first"}));
    EXPECT_EQ(Tags(*manager->BehavioursOf(9)), (std::vector<std::string>{"player9", "second"}));
    for (auto* w : manager->GeneralBehaviours()) EXPECT_EQ(w->Get()->ownerIndex, TandemBehaviour::kNoOwner);
    auto* first = static_cast<Probe*>((*manager->BehavioursOf(5))[1]->Get());
    EXPECT_EQ(first->ownerIndex, 5);
    EXPECT_TRUE(first->isLocalPlayer());
    auto* second = static_cast<Probe*>((*manager->BehavioursOf(9))[1]->Get());
    EXPECT_EQ(second->owner->id, 9);
    EXPECT_FALSE(second->isLocalPlayer());
    EXPECT_EQ(second->numberOfPlayers, 2);
    EXPECT_NE(world.World().Find("Player_5"), nullptr);
    EXPECT_NE(world.World().Find("Player_9"), nullptr);
}

TEST_F(Manager, KickedOutPlayersGetNoPlayerAndNamedAIFillUpToFour) {
    room.connections[3] = PlayerConnection::KickOut;
    room.names[50] = "AI-50";
    room.names[52] = "AI-52";
    room.connections[52] = PlayerConnection::AI;
    RoomManager({{2, "two", true}, {3, "three", false}, {4, "four", false}});
    world.Frame();
    std::vector<int> ids;
    std::vector<int> types;
    for (const auto& p : manager->Lockstep()->Players()) {
        ids.push_back(p->Id());
        types.push_back(p->playerInfo->playerType);
    }
    EXPECT_EQ(ids, (std::vector<int>{2, 4, 50, 52}));
    EXPECT_EQ(types, (std::vector<int>{0, 0, 0, 1}));
    EXPECT_EQ(manager->Lockstep()->Players()[1]->playerInfo->trueIndex, 3);  // its place in the room list
}

TEST_F(Manager, FifteenWarmUpTicksRunInTheFirstFrame) {
    Probe& p = AddProbe("P", "p");
    LocalManager();
    world.Frame();
    EXPECT_EQ(manager->Lockstep()->Ticks(), 15);
    EXPECT_EQ(TandemManager::TrueTicks(), 0);
    EXPECT_EQ(TandemManager::Ticks(), 15);
    EXPECT_EQ(TandemManager::Time().RawValue(), (manager->LockedTimeStep() * FP(15)).RawValue());
    ASSERT_GE(Journal().size(), 1u);
    EXPECT_EQ(Journal().front(), "p.start");
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "p.update"), 15);
    EXPECT_EQ(manager->startState, StartState::FIRST_UPDATE_CHECK_SERVER_TIME);
    ASSERT_TRUE(Step());
    EXPECT_EQ(TandemManager::TrueTicks(), 1);
    (void)p;
}

// The warm-up ticks' records are made by every peer itself from its record pool, whose records
// keep the mask of the tick they carried last (each peer's own history): nobody is active in
// those ticks on any peer, whatever the pool held.
TEST_F(Manager, NoPlayerIsActiveInTheWarmUpTicksWhateverMaskThePooledRecordsCarried) {
    std::vector<std::unique_ptr<SyncedData>> used;
    for (int i = 0; i < 64; ++i) {
        used.push_back(SyncedData::pool().GetNew());
        used.back()->activePlayer = 0b11;
    }
    for (auto& r : used) SyncedData::pool().GiveBack(std::move(r));
    std::vector<int> smallestActive;
    AddProbe("P", "p").onUpdate = [&smallestActive](Probe&) { smallestActive.push_back(TandemManager::smallestAndActiveId); };
    LocalManager();
    world.Frame();
    ASSERT_EQ(manager->Lockstep()->Ticks(), TandemManager::RunInFirstTick);
    EXPECT_EQ(smallestActive, std::vector<int>(TandemManager::RunInFirstTick, -1));
}

TEST_F(Manager, TileMapRefreshesWhenTheSimulationStarts) {
    engine::GameObject& map = Object("Map");
    CountingTileMap& tiles = map.AddComponent<CountingTileMap>();
    map.AddComponent<TileMapInit>();
    LocalManager();
    EXPECT_EQ(tiles.refreshes, 0);
    world.Frame();
    EXPECT_EQ(tiles.refreshes, 1);
}

TEST_F(Manager, LocalStartAnnouncementComesBackAndStartsThePlayClock) {
    TandemManager::realTimeMs = [] { return std::int64_t{0}; };
    LocalManager();
    FramesUntilStarted();
    EXPECT_FALSE(manager->HasPlayClock());
    world.Frame();  // announces the start
    EXPECT_FALSE(manager->HasPlayClock());
    world.Frame();  // the announcement comes back: the local player is ready and the clock runs
    EXPECT_TRUE(manager->HasPlayClock());
    EXPECT_TRUE(manager->SendTaskRunning());
    world.Frame();
    EXPECT_EQ(manager->Lockstep()->State(), SimulationState::RUNNING);
}

// The send task fills records while the main thread ticks, registers and destroys components of
// the local player (run under the thread sanitizer to check the sharing).
class LocalInputProbe final : public TandemBehaviour {
public:
    std::atomic<int> written{0};
    int seen = 0;
    void OnSyncedInput() override {
        TandemInput::SetInt(1, ++written);
        TandemInput::SetString(2, "走");
    }
    void OnSyncedUpdate() override {
        if (TandemInput::GetInt(1) != kIntMaxValue) ++seen;
    }
};

TEST_F(Manager, SendTaskRunsBesideTheTicks) {
    std::int64_t nowMs = 0;
    TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    engine::GameObject& tpl = world.World().CreateTemplate("Echo");
    tpl.AddComponent<LocalInputProbe>();
    LocalInputProbe* mine = nullptr;
    LocalManager();
    manager->services.getInstantiatePlayerObject = [&](TDPlayer&) {
        engine::GameObject& o = Object("me");
        mine = &o.AddComponent<LocalInputProbe>();
        return &o;
    };
    FramesUntilStarted();
    std::vector<engine::Ref<engine::GameObject>> echoes;
    for (int frame = 0; frame < 300 && (mine->written.load() < 20 || frame < 100); ++frame) {
        nowMs += 20;
        world.Frame();
        if (frame % 7 == 0) {
            echoes.emplace_back(manager->SyncedInstantiate2D(tpl, TDVector2::zero, FP::Zero, TandemManager::LocalPlayer()));
        }
        if (frame % 11 == 0 && !echoes.empty() && echoes.front()) {
            manager->SyncedDestroy(*echoes.front());
            echoes.erase(echoes.begin());
        }
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    manager->StopSendTask();
    EXPECT_GT(mine->written.load(), 0);
    EXPECT_GT(mine->seen, 0);
    EXPECT_GT(TandemManager::TrueTicks(), 50);
}

// Local play on a manual clock runs its frames as fast as the machine allows: a send task on
// real time would give a level only a record now and then, and the local player's input (a card
// activation, a step) would reach the ticks late or never. Such play makes a record each frame.
TEST_F(Manager, LocalPlayOnTheFramesClockMakesTheLocalRecordEveryFrame) {
    std::int64_t nowMs = 0;
    TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    TandemManager::sendWithFrames = true;
    LocalInputProbe* mine = nullptr;
    LocalManager();
    manager->services.getInstantiatePlayerObject = [&](TDPlayer&) {
        engine::GameObject& o = Object("me");
        mine = &o.AddComponent<LocalInputProbe>();
        return &o;
    };
    FramesUntilStarted();
    std::vector<int> writtenPerFrame;
    for (int frame = 0; frame < 60; ++frame) {
        nowMs += 20;
        world.Frame();
        manager->Lockstep()->WaitPhysics();
        writtenPerFrame.push_back(mine->written.load());
    }
    TandemManager::sendWithFrames = false;
    EXPECT_FALSE(manager->SendTaskRunning());
    for (std::size_t i = 1; i < writtenPerFrame.size(); ++i) {
        if (writtenPerFrame[i - 1] > 0) {
            EXPECT_EQ(writtenPerFrame[i], writtenPerFrame[i - 1] + 1) << "frame " << i;
        }
    }
    // One tick a frame: every tick past the first few read a record of the local player.
    EXPECT_GT(mine->written.load(), 40);
    EXPECT_GT(mine->seen, 40);
}

// Regression: in local play nothing relays the records, and each one carried whatever mask its
// pooled record last held (mostly none): the person at the window was taken for away and the
// takeover tree played the hero. Once its first record is back, the local player is active on
// every tick, pressing nothing, whatever the pool's records carried before.
TEST_F(Manager, InLocalPlayThePlayerIsActiveOnEveryTickWhateverMaskThePooledRecordsCarried) {
    for (const int stale : {0, 0b10, -1}) {
        SCOPED_TRACE("pooled mask " + std::to_string(stale));
        std::vector<std::unique_ptr<SyncedData>> used;
        for (int i = 0; i < 64; ++i) {
            used.push_back(SyncedData::pool().GetNew());
            used.back()->activePlayer = stale;
        }
        for (auto& r : used) SyncedData::pool().GiveBack(std::move(r));
        std::int64_t nowMs = 0;
        TandemManager::realTimeMs = [&nowMs] { return nowMs; };
        TandemManager::sendWithFrames = true;
        std::vector<int> masks;
        Probe& probe = AddProbe("P", "p");
        probe.onUpdate = [&masks](Probe&) {
            const auto me = TandemManager::LocalPlayer();
            masks.push_back(me && me->isActive ? TandemManager::smallestAndActiveId : -1);
        };
        LocalManager();
        FramesUntilStarted();
        masks.clear();
        for (int frame = 0; frame < 200; ++frame) {
            nowMs += 20;
            world.Frame();
            manager->Lockstep()->WaitPhysics();
        }
        TandemManager::sendWithFrames = false;
        // The first ticks after the start run before the first record is back.
        const auto firstActive = std::find(masks.begin(), masks.end(), 1);
        ASSERT_NE(firstActive, masks.end());
        EXPECT_LT(firstActive - masks.begin(), 5);
        EXPECT_EQ(std::count(firstActive, masks.end(), 1), masks.end() - firstActive);
        EXPECT_GT(masks.end() - firstActive, 150);
        world.World().DestroyImmediate(manager->GetGameObject());
        world.World().DestroyImmediate(probe.GetGameObject());
        manager = nullptr;
    }
}

TEST_F(Manager, AnObjectMadeDuringATickStartsAtTheEndOfThatTick) {
    engine::GameObject& tpl = world.World().CreateTemplate("Bolt");
    tpl.AddComponent<Probe>().tag = "bolt";
    int updates = 0;
    Probe& spawner = AddProbe("Spawner", "spawner");
    engine::GameObject* made = nullptr;
    spawner.onUpdate = [&](Probe&) {
        if (++updates == 16) {
            made = manager->SyncedInstantiate2D(tpl, TDVector2::zero, FP::Zero);
            made->GetComponent<Probe>()->tag = "bolt";
        }
    };
    LocalManager();
    world.Frame();
    Journal().clear();
    ASSERT_TRUE(Step());  // update 16: the bolt is made
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->Name(), "Bolt_0");
    EXPECT_EQ(Journal(), (std::vector<std::string>{"spawner.update", "spawner.late", "bolt.start"}));
    Journal().clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"spawner.update", "bolt.update", "spawner.late", "bolt.late"}));
}

TEST_F(Manager, SinglePlayerRecordLoadedAtStartResumesOnceTheComponentIsEnabled) {
    // The loader re-simulates the saved ticks while the manager keeps still, then enables the
    // manager again; its per-frame work used to stay off for ever.
    room.loadSingleRecord = true;
    int frames = 0;
    LocalManager();
    manager->services.inputUpdate = [&frames] { ++frames; };
    world.Frame();
    world.Frame();
    EXPECT_FALSE(manager->Enabled());
    EXPECT_EQ(frames, 0);
    EXPECT_EQ(manager->Lockstep()->Ticks(), 0);
    manager->ForceStart();
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Step());
    room.loadSingleRecord = false;
    manager->SetEnabled(true);
    world.Frame();
    EXPECT_EQ(frames, 1);
    EXPECT_EQ(manager->Lockstep()->Ticks(), 3);
}

TEST_F(Manager, SyncedDisableOfAnObjectWithoutComponentsLeavesItsChildrenRunning) {
    engine::GameObject& holder = Object("Holder");
    AddProbe("Child", "child", -1, &holder);
    LocalManager();
    world.Frame();
    manager->SyncedDisableBehaviour(holder, false);
    Journal().clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"child.update", "child.late"}));
}

// A component that fails in its start or a pass stops its own object only: the objects after
// it start and run on in the same tick, and the failed one is never called again.
struct FailureCase {
    std::string failIn;
    std::vector<std::string> firstTick;
};
class ManagerFailure : public Manager, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(ManagerFailure, AFailingComponentStopsOnlyItsOwnObject) {
    const FailureCase& c = GetParam();
    AddProbe("a", "a");
    Probe& bad = AddProbe("b", "b");
    bad.failIn = c.failIn;
    bad.GetGameObject().AddComponent<OtherProbe>().tag = "b2";
    AddProbe("c", "c");
    LocalManager();
    world.Frame();
    // The failing component's object also holds "b2" (called before "b"): it stops with it.
    std::vector<std::string> journal = Journal();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "b2.update"), c.failIn == "start" ? 0 : 1);
    std::erase_if(journal, [](const std::string& l) { return l.starts_with("b2."); });
    ASSERT_GE(journal.size(), c.firstTick.size());
    EXPECT_EQ(std::vector<std::string>(journal.begin(), journal.begin() + static_cast<long>(c.firstTick.size())),
              c.firstTick);
    EXPECT_TRUE(log.Contains("lockstep On")) << "the failure is logged";
    EXPECT_TRUE(log.Contains("on b: bad cell of b"));
    Journal().clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"a.update", "c.update", "a.late", "c.late"}));
}

INSTANTIATE_TEST_SUITE_P(
    Calls, ManagerFailure,
    ::testing::Values(
        FailureCase{"start", {"a.start", "b.start", "c.start", "a.update", "c.update", "a.late", "c.late"}},
        FailureCase{"update", {"a.start", "b.start", "c.start", "a.update", "b.update", "c.update", "a.late", "c.late"}},
        FailureCase{"late",
                    {"a.start", "b.start", "c.start", "a.update", "b.update", "c.update", "a.late", "b.late", "c.late"}}),
    [](const ::testing::TestParamInfo<FailureCase>& p) { return p.param.failIn; });

// The broadphase as the manager sees it: its calls, in order.
class JournalBroadphase final : public ILockstepBroadphase, public ILockstepStepJobs {
public:
    std::vector<std::string> calls;
    IPhysicsLockstep* lockstep = nullptr;
    void Init(IPhysicsLockstep& l) override {
        lockstep = &l;
        calls.push_back("init");
    }
    ILockstepStepJobs& StepJobs() override { return *this; }
    void Destroy() override { calls.push_back("destroy"); }
    void Schedule() override { calls.push_back("schedule"); }
    bool IsComplete() const override { return true; }
    void RunAfter() override { calls.push_back("after"); }
};

TEST_F(Manager, TheManagerMakesTheBroadphaseRunsItsJobsEveryStepAndDestroysIt) {
    JournalBroadphase broadphase;
    Probe& p = AddProbe("P", "p");
    p.onUpdate = [&](Probe&) { broadphase.calls.push_back("tick"); };
    LocalManager();
    manager->services.broadphase = &broadphase;
    world.Frame();
    ASSERT_EQ(broadphase.lockstep, manager);
    ASSERT_GE(manager->Lockstep()->stepJobs.size(), 2u);
    EXPECT_EQ(manager->Lockstep()->stepJobs.front(), &broadphase) << "the broadphase's results come first";
    ASSERT_TRUE(Step());
    broadphase.calls.clear();
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    // Each step delivers the last one's jobs before its own tick, then schedules its own.
    EXPECT_EQ(broadphase.calls,
              (std::vector<std::string>{"after", "tick", "schedule", "after", "tick", "schedule"}));
    broadphase.calls.clear();
    world.World().DestroyImmediate(manager->GetGameObject());
    EXPECT_EQ(broadphase.calls, (std::vector<std::string>{"destroy"}));
}

TEST_F(Manager, PathRequestsOfATickAreAnsweredBeforeTheNextTick) {
    AuthoredGrid grid;
    grid.originThousandths = {500, 500};
    AuthoredGraph graph;
    graph.width = 8;
    graph.depth = 3;
    graph.walkable.assign(24, 1);
    grid.graphs.push_back(graph);
    AstarPath core(grid);
    Probe& p = AddProbe("P", "p");
    bool asked = false;
    p.onUpdate = [&](Probe&) {
        if (asked) return;
        asked = true;
        JobPathFindManager::StartPath({FP::Half, FP::Half}, {FP(7) + FP::Half, FP::Half}, 1, false,
                                      [](std::optional<std::vector<TDVector2>> path) {
                                          Journal().push_back(path ? "path " + std::to_string(path->size()) : "none");
                                      });
        Journal().push_back("asked");
    };
    LocalManager();
    world.Frame();
    EXPECT_EQ(JobPathFindManager::Host(), manager);
    ASSERT_TRUE(asked);
    // Asked in the first warm-up tick, answered before the second one's updates.
    ASSERT_GE(Journal().size(), 6u);
    EXPECT_EQ(std::vector<std::string>(Journal().begin(), Journal().begin() + 6),
              (std::vector<std::string>{"p.start", "p.update", "asked", "p.late", "path 8", "p.update"}));
    world.World().DestroyImmediate(manager->GetGameObject());
    EXPECT_EQ(JobPathFindManager::Host(), nullptr);
}

// Records the object part of every contact report it gets.
class ContactJournal final : public engine::Behaviour, public ITandemCollideProcess {
public:
    struct Seen {
        std::string name;
        TDRigidBody2D* rigidbody;
        TDTransform2D* transform;
    };
    std::vector<Seen> seen;
    void Note(const TDCollision2D& other) {
        seen.push_back({other.collider && other.collider->Owner() ? other.collider->Owner()->GetObjectName() : "",
                        other.rigidbody, other.transform});
    }
    void OnSyncedCollisionEnter(const TDCollision2D& o) override { Note(o); }
    void OnSyncedCollisionStay(const TDCollision2D&) override {}
    void OnSyncedCollisionExit(const TDCollision2D&) override {}
    void OnSyncedTriggerEnter(const TDCollision2D& o) override { Note(o); }
    void OnSyncedTriggerStay(const TDCollision2D&) override {}
    void OnSyncedTriggerExit(const TDCollision2D&) override {}
};

TEST_F(Manager, ContactReportsCarryTheOtherObjectsRigidBodyAndTransform) {
    engine::GameObject& ball = Object("Ball");
    ball.AddComponent<TDTransform2D>();
    ball.AddComponent<TDCircleCollider2D>().radius = FP::One;
    ball.AddComponent<TDRigidBody2D>();
    ContactJournal& journal = ball.AddComponent<ContactJournal>();
    engine::GameObject& crate = Object("Crate");
    crate.AddComponent<TDTransform2D>().SetPosition(TDVector2(FP::Half, FP::Zero));
    crate.AddComponent<TDBoxCollider2D>().isTrigger = true;
    crate.AddComponent<TDRigidBody2D>();
    engine::GameObject& post = Object("Post");
    post.AddComponent<TDTransform2D>().SetPosition(TDVector2(-FP::Half, FP::Zero));
    post.AddComponent<TDBoxCollider2D>().isTrigger = true;
    LocalManager();
    world.Frame();
    manager->Lockstep()->WaitPhysics();
    world.Frame();
    std::map<std::string, ContactJournal::Seen> first;
    for (const auto& s : journal.seen) first.emplace(s.name, s);
    ASSERT_EQ(first.count("Crate"), 1u);
    ASSERT_EQ(first.count("Post"), 1u);
    EXPECT_EQ(first.at("Crate").rigidbody, crate.GetComponent<TDRigidBody2D>());
    EXPECT_EQ(first.at("Crate").transform, crate.GetComponent<TDTransform2D>());
    EXPECT_EQ(first.at("Post").rigidbody, nullptr) << "a static object has none";
    EXPECT_EQ(first.at("Post").transform, post.GetComponent<TDTransform2D>());
}

TEST_F(Manager, SyncedDestroyStopsCallbacksAtOnceAndDestroysAtTheNextTick) {
    Probe& victim = AddProbe("Victim", "victim");
    Probe& killer = AddProbe("Killer", "killer");
    engine::Ref<engine::GameObject> victimObject(&victim.GetGameObject());
    bool kill = false;
    killer.onUpdate = [&](Probe&) {
        if (kill) {
            manager->SyncedDestroy(*victimObject);
            kill = false;
        }
    };
    LocalManager();
    world.Frame();
    Journal().clear();
    kill = true;
    ASSERT_TRUE(Step());
    // Killer updates before victim (name order), so the victim's callbacks of this tick are skipped.
    EXPECT_EQ(Journal(), (std::vector<std::string>{"killer.update", "killer.late"}));
    EXPECT_TRUE(victimObject);
    EXPECT_FALSE(victimObject->IsDestroying());
    EXPECT_FALSE(manager->IsInTandem(*victimObject));
    ASSERT_TRUE(Step());
    EXPECT_TRUE(victimObject->IsDestroying());
    EXPECT_EQ(Tags(manager->GeneralBehaviours()), std::vector<std::string>{"killer"});
}

// Objects made one after another, each destroyed before the next: the later ones (whose
// bookkeeping takes the place the destroyed ones left) start, run and end exactly as the first,
// with names counted on; a destroyed object reads as gone. An object only taken off the lists
// lives on and can be started again.
TEST_F(Manager, ObjectsMadeAfterDestroyedOnesRunAsTheFirstDid) {
    engine::GameObject& tpl = world.World().CreateTemplate("Bolt");
    tpl.AddComponent<Probe>();
    tpl.AddComponent<OtherProbe>();
    Probe& kept = AddProbe("Kept", "kept");
    LocalManager();
    world.Frame();
    std::vector<std::vector<std::string>> rounds;
    for (int round = 0; round < 4; ++round) {
        engine::GameObject* made = manager->SyncedInstantiate2D(tpl, TDVector2::zero, FP::Zero);
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->Name(), "Bolt_" + std::to_string(round));
        const std::uint64_t id = made->InstanceId();
        const std::vector<Probe*> probes = made->GetComponents<Probe>();
        ASSERT_EQ(probes.size(), 2u);
        probes[0]->tag = "bolt";
        probes[1]->tag = "other";
        Journal().clear();
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step());
        manager->SyncedDestroy(*made);
        ASSERT_TRUE(Step());
        world.Frame();
        manager->Lockstep()->WaitPhysics();
        ASSERT_TRUE(Step());
        ASSERT_TRUE(Step());
        EXPECT_FALSE(manager->IsObjectAlive(id));
        std::vector<std::string> own;
        for (const std::string& line : Journal()) {
            if (!line.starts_with("kept.")) own.push_back(line);
        }
        rounds.push_back(own);
    }
    EXPECT_NE(std::find(rounds[0].begin(), rounds[0].end(), "bolt.update"), rounds[0].end());
    for (std::size_t i = 1; i < rounds.size(); ++i) EXPECT_EQ(rounds[i], rounds[0]) << "round " << i;
    EXPECT_EQ(Tags(manager->GeneralBehaviours()), std::vector<std::string>{"kept"});

    manager->RemoveFromList(kept.GetGameObject());
    ASSERT_TRUE(Step());
    ASSERT_TRUE(Step());
    EXPECT_TRUE(manager->IsObjectAlive(kept.GetGameObject().InstanceId()));
    Journal().clear();
    manager->SyncedRestartBehaviour(kept.GetGameObject(), true);
    EXPECT_EQ(Journal(), std::vector<std::string>{"kept.start"});
}

// A callback that takes a component out of the general list mid-pass: the rest of the pass
// calls what a walk of the list by index calls (one taken out behind the walk shifts the next
// one under the index, so that one waits for the next pass).
class ManagerPassWalk : public Manager {
protected:
    // Probes a..d in list order; the remover's first update of the tick takes out the removed.
    std::vector<std::string> TickTakingOut(const std::string& remover, const std::string& removed) {
        std::map<std::string, Probe*> probes;
        for (const std::string tag : {"a", "b", "c", "d"}) probes[tag] = &AddProbe("Probe" + tag, tag);
        engine::GameObject& object = probes.at(removed)->GetGameObject();
        bool armed = false;
        probes.at(remover)->onUpdate = [&](Probe&) {
            if (!armed) return;
            armed = false;
            manager->RemoveFromList(object);
        };
        LocalManager();
        world.Frame();
        Journal().clear();
        armed = true;
        if (!Step()) return {"no step"};
        return Journal();
    }
};

TEST_F(ManagerPassWalk, TakingOutTheNextComponentSkipsIt) {
    EXPECT_EQ(TickTakingOut("a", "b"),
              (std::vector<std::string>{"a.update", "c.update", "d.update", "a.late", "c.late", "d.late"}));
}

TEST_F(ManagerPassWalk, TakingOutItselfShiftsTheNextUnderTheIndex) {
    EXPECT_EQ(TickTakingOut("b", "b"),
              (std::vector<std::string>{"a.update", "b.update", "d.update", "a.late", "c.late", "d.late"}));
}

class PreProbe final : public Probe {
public:
    void OnPreSyncedUpdate() override { Journal().push_back(tag + ".pre"); }
};
class Silent final : public TandemBehaviour {};
// An override that calls the empty default still runs.
class BaseCallingProbe final : public TandemBehaviour {
public:
    void OnSyncedLateUpdate() override {
        TandemBehaviour::OnSyncedLateUpdate();
        Journal().push_back("base.late");
    }
};

TEST_F(Manager, TheTickCallsEveryPassAClassGivesABodyInOrder) {
    Probe& a = AddProbe("A", "a");
    engine::GameObject& b = Object("B");
    PreProbe& pre = b.AddComponent<PreProbe>();
    pre.tag = "b";
    Silent& silent = Object("C").AddComponent<Silent>();
    BaseCallingProbe& base = Object("D").AddComponent<BaseCallingProbe>();
#if defined(__GNUC__) && !defined(__clang__)
    EXPECT_EQ(OverriddenPasses(a), kSyncedUpdate | kSyncedLateUpdate);
    EXPECT_EQ(OverriddenPasses(pre), kAllSyncedPasses);
    EXPECT_EQ(OverriddenPasses(silent), 0);
    EXPECT_EQ(OverriddenPasses(base), kSyncedLateUpdate);
#else
    (void)a;
    (void)silent;
    (void)base;
#endif
    LocalManager();
    world.Frame();
    Journal().clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), (std::vector<std::string>{"b.pre", "a.update", "b.update", "a.late", "b.late", "base.late"}));
}

// The tick calls each pass through the function it resolved once per component. Whatever the
// class's shape (the pass interface at another offset behind a base of its own, an override of
// an override, an override calling the empty default), that call must do what the virtual call
// does, pass by pass.
class Leading {
public:
    virtual ~Leading() = default;
    virtual void Lead() { Journal().push_back("lead"); }
    int weight = 7;
};
class LeadingProbe final : public Leading, public Probe {};
class GrandProbe final : public Probe {
public:
    void OnSyncedUpdate() override { Journal().push_back(tag + ".grand"); }
};

TEST_F(Manager, AResolvedPassCallsWhatTheVirtualCallCalls) {
    engine::GameObject& o = Object("Shapes");
    std::vector<TandemBehaviour*> shapes{&o.AddComponent<Probe>(),          &o.AddComponent<PreProbe>(),
                                         &o.AddComponent<Silent>(),         &o.AddComponent<BaseCallingProbe>(),
                                         &o.AddComponent<LeadingProbe>(),   &o.AddComponent<GrandProbe>(),
                                         &o.AddComponent<OtherProbe>()};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        if (auto* p = dynamic_cast<Probe*>(shapes[i])) p->tag = "p" + std::to_string(i);
    }
    using I = ITandemBehaviourGamePlay;
    const std::vector<std::pair<std::uint8_t, void (I::*)()>> passes{
        {kPreSyncedUpdate, &I::OnPreSyncedUpdate}, {kSyncedUpdate, &I::OnSyncedUpdate}, {kSyncedLateUpdate, &I::OnSyncedLateUpdate}};
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        I& behaviour = *shapes[i];
        const TandemManagedBehaviour wrapper(*shapes[i], nullptr);
        EXPECT_EQ(wrapper.GamePlay(), &behaviour);
        for (const auto& [bit, pass] : passes) {
            SCOPED_TRACE(testing::Message() << "shape " << i << " pass " << int(bit));
            Journal().clear();
            (behaviour.*pass)();
            const std::vector<std::string> byVirtualCall = Journal();
            Journal().clear();
            ResolvePass(behaviour, bit)(&behaviour);
            EXPECT_EQ(Journal(), byVirtualCall);
            EXPECT_EQ(wrapper.PassFn(bit), ResolvePass(behaviour, bit));
            // A pass the tick skips is one the virtual call leaves empty.
            if (!wrapper.Runs(bit)) {
                EXPECT_TRUE(byVirtualCall.empty());
            }
        }
    }
    EXPECT_EQ(static_cast<Leading*>(static_cast<LeadingProbe*>(shapes[4]))->weight, 7);
}

// A callback that stops a component further down the list within the pass: the stopped one is
// not called from then on, whether it was disabled, destroyed at once, or synced-destroyed.
enum class MidPassStop { Disable, DestroyNow, SyncedDestroy };
class ManagerMidPassStop : public ManagerPassWalk, public testing::WithParamInterface<MidPassStop> {};

TEST_P(ManagerMidPassStop, AComponentStoppedMidPassIsNotCalledAgain) {
    std::map<std::string, Probe*> probes;
    for (const std::string tag : {"a", "b", "c", "d"}) probes[tag] = &AddProbe("Probe" + tag, tag);
    engine::GameObject& victim = probes.at("c")->GetGameObject();
    bool armed = false;
    probes.at("b")->onUpdate = [&](Probe&) {
        if (!armed) return;
        armed = false;
        switch (GetParam()) {
            case MidPassStop::Disable: manager->SyncedDisableBehaviour(victim, true); break;
            case MidPassStop::DestroyNow: world.World().DestroyImmediate(victim); break;
            case MidPassStop::SyncedDestroy: manager->SyncedDestroy(victim); break;
        }
    };
    LocalManager();
    world.Frame();
    Journal().clear();
    armed = true;
    const std::vector<std::string> withoutC{"a.update", "b.update", "d.update", "a.late", "b.late", "d.late"};
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), withoutC);
    Journal().clear();
    ASSERT_TRUE(Step());
    EXPECT_EQ(Journal(), withoutC);
}

INSTANTIATE_TEST_SUITE_P(Stops, ManagerMidPassStop,
                         testing::Values(MidPassStop::Disable, MidPassStop::DestroyNow, MidPassStop::SyncedDestroy));

// Whether the lockstep plays on the last tick's input: in local play with the in-process
// server, except while a single-player record loads; never in a room.
// Regression: a player whose teammate left went on alone in the next level; its tables were
// re-keyed to player 1, but the local lockstep player kept its number in the room it was leaving.
TEST_F(Manager, AGameGoneSingleHasPlayerOneWhateverTheRoomNumberedIt) {
    struct Case {
        ReplayMode mode;
        int expected;
    };
    for (const Case c : {Case{ReplayMode::SINGLE_PLAYER, 1}, Case{ReplayMode::NO_REPLAY, 2}}) {
        const ReplayMode before = ReplayRecord::replayMode;
        ReplayRecord::replayMode = c.mode;
        LocalManager();
        room.players = {{2, "me", true}};
        world.Frame();
        ReplayRecord::replayMode = before;
        ASSERT_EQ(manager->Lockstep()->Players().size(), 1u);
        EXPECT_EQ(manager->Lockstep()->Players()[0]->Id(), c.expected);
        ASSERT_NE(manager->Lockstep()->LocalPlayer(), nullptr);
        EXPECT_EQ(manager->Lockstep()->LocalPlayer()->Id(), c.expected);
        world.World().DestroyImmediate(manager->GetGameObject());
    }
}

TEST_F(Manager, TheLastTickModeFollowsTheCommunicatorAndTheRecordLoad) {
    LocalManager();
    world.Frame();
    EXPECT_TRUE(manager->IsUseLastTick());
    EXPECT_TRUE(TandemManager::IsUseLastTickMode());
    room.loadSingleRecord = true;
    EXPECT_FALSE(manager->IsUseLastTick());
    room.loadSingleRecord = false;
    EXPECT_TRUE(manager->IsUseLastTick());
}

TEST_F(Manager, TheLastTickModeIsOffInARoom) {
    RoomManager({{1, "me", true}, {2, "you", false}});
    world.Frame();
    ASSERT_NE(communicator, nullptr);
    EXPECT_FALSE(manager->IsUseLastTick());
}

// The transform keeps a shortcut to its collider's body. Whichever way the collider goes, it
// must give what the collider's reference gives at that moment: the body while destroy
// callbacks run, the stored position once the reference reads null.
TEST_F(Manager, TransformReadsTheColliderBodyExactlyWhileTheColliderReferenceDoes) {
    const auto& cases = kColliderGoes;
    struct Crate {
        engine::GameObject* object;
        TDTransform2D* transform;
        DestroyWatch* before;
        TDBoxCollider2D* collider;
        DestroyWatch* after;
    };
    std::vector<Crate> crates;
    for (std::size_t i = 0; i < cases.size(); ++i) {  // made before the match: it makes their bodies
        engine::GameObject& o = Object("Crate" + std::to_string(i));
        Crate crate{&o, &o.AddComponent<TDTransform2D>(), &o.AddComponent<DestroyWatch>(), &o.AddComponent<TDBoxCollider2D>(),
                    &o.AddComponent<DestroyWatch>()};
        crate.transform->SetPosition(TDVector2(FP(4), FP(5)));
        crate.collider->center = TDVector2(FP::One, FP::Zero);
        crates.push_back(crate);
    }
    LocalManager();
    world.Frame();
    manager->Lockstep()->WaitPhysics();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ColliderGoes& c = cases[i];
        const Crate& crate = crates[i];
        SCOPED_TRACE(testing::Message() << c.wholeObject << c.immediate);
        TDTransform2D& transform = *crate.transform;
        const engine::Ref<TDCollider2D> ref(crate.collider);
        const auto byReference = [&] {
            TDCollider2D* t = ref.Get();
            Body* b = t ? t->BodyIfCreated() : nullptr;
            return b ? b->GetPosition() - t->ScaledCenter() : transform.StoredPosition();
        };
        std::vector<std::pair<TDVector2, TDVector2>> seen;
        const auto look = [&] { seen.emplace_back(transform.position(), byReference()); };
        Body* body = crate.collider->BodyIfCreated();
        ASSERT_NE(body, nullptr);
        body->SetPosition(TDVector2(FP(7), FP(9)));  // the body has moved away from the stored pose
        look();
        crate.before->onDestroy = look;
        crate.after->onDestroy = look;
        TakeCollider(c, *crate.object, *crate.collider, look);
        if (!c.wholeObject) {
            look();
            EXPECT_EQ(seen.back().first, TDVector2(FP(4), FP(5)));
            world.World().DestroyImmediate(*crate.object);  // the watchers look once more
        }
        ASSERT_EQ(seen.size(), c.looks);
        EXPECT_EQ(seen.front().first, TDVector2(FP(6), FP(9)));
        for (const auto& [got, expected] : seen) {
            EXPECT_EQ(got.x.RawValue(), expected.x.RawValue());
            EXPECT_EQ(got.y.RawValue(), expected.y.RawValue());
        }
    }
}

// The rigid body keeps a shortcut to its collider's physics part on its way to the body: it must
// read and write what the collider's reference reaches at that moment, however the collider goes.
TEST_F(Manager, RigidBodyReachesTheColliderBodyExactlyWhileTheColliderReferenceDoes) {
    const auto& cases = kColliderGoes;
    struct Crate {
        engine::GameObject* object;
        DestroyWatch* before;
        TDCircleCollider2D* collider;
        TDRigidBody2D* body;
        DestroyWatch* after;
    };
    std::vector<Crate> crates;
    for (std::size_t i = 0; i < cases.size(); ++i) {  // made before the match: it makes their bodies
        engine::GameObject& o = Object("Crate" + std::to_string(i));
        o.AddComponent<TDTransform2D>().SetPosition(TDVector2(FP(20 * static_cast<int>(i)), FP(5)));
        Crate crate{&o, &o.AddComponent<DestroyWatch>(), &o.AddComponent<TDCircleCollider2D>(), &o.AddComponent<TDRigidBody2D>(),
                    &o.AddComponent<DestroyWatch>()};
        crate.body->_mass = FP(3);
        crates.push_back(crate);
    }
    LocalManager();
    world.Frame();
    manager->Lockstep()->WaitPhysics();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const ColliderGoes& c = cases[i];
        const Crate& crate = crates[i];
        SCOPED_TRACE(testing::Message() << c.wholeObject << c.immediate);
        TDRigidBody2D& rb = *crate.body;
        const engine::Ref<TDCollider2D> ref(crate.collider);
        const auto bodyByReference = [&]() -> Body* {
            TDCollider2D* t = ref.Get();
            return t ? t->BodyIfCreated() : nullptr;
        };
        struct Seen {
            TDVector2 velocity, expectedVelocity;
            FP mass, expectedMass;
            bool kinematic, expectedKinematic;
        };
        std::vector<Seen> seen;
        int step = 0;
        const auto look = [&] {
            ++step;
            rb.SetVelocity(TDVector2(FP(step), FP(-step)));
            Body* b = bodyByReference();
            seen.push_back({rb.velocity(), b ? b->GetLinearVelocity() : TDVector2::zero, rb.mass(), b ? b->GetMass() : rb._mass,
                            rb.isKinematic(), b ? b->GetType() == BodyType::Kinematic : rb._isKinematic});
        };
        ASSERT_NE(crate.collider->BodyIfCreated(), nullptr);
        look();
        crate.before->onDestroy = look;
        crate.after->onDestroy = look;
        TakeCollider(c, *crate.object, *crate.collider, look);
        if (!c.wholeObject) {
            look();
            EXPECT_EQ(seen.back().velocity, TDVector2::zero);
            EXPECT_EQ(seen.back().mass.RawValue(), FP(3).RawValue());
            world.World().DestroyImmediate(*crate.object);  // the watchers look once more
        }
        ASSERT_EQ(seen.size(), c.looks);
        EXPECT_EQ(seen.front().velocity, TDVector2(FP(1), FP(-1)));
        for (const Seen& s : seen) {
            EXPECT_EQ(s.velocity.x.RawValue(), s.expectedVelocity.x.RawValue());
            EXPECT_EQ(s.velocity.y.RawValue(), s.expectedVelocity.y.RawValue());
            EXPECT_EQ(s.mass.RawValue(), s.expectedMass.RawValue());
            EXPECT_EQ(s.kinematic, s.expectedKinematic);
        }
    }
}

// Game code destroys most objects from the after-physics callbacks (cast results, contact
// reports), which run once the lockstep's tick counter has moved on. The body must still go at
// the start of the next tick, before the object, whether or not a frame ends between the ticks,
// and only once when the object is destroyed twice.
TEST_F(Manager, SyncedDestroyFromAnAfterPhysicsCallbackRemovesTheBodyAtTheNextTick) {
    Probe& crate = AddProbe("Crate", "crate");
    crate.GetGameObject().AddComponent<TDTransform2D>();
    auto& collider = crate.GetGameObject().AddComponent<TDBoxCollider2D>();
    engine::Ref<engine::GameObject> crateObject(&crate.GetGameObject());
    bool cast = false;
    int hits = 0;
    crate.onUpdate = [&](Probe&) {
        if (!cast) return;
        cast = false;
        TDPhysics2D::Instance()->OverlapBoxAll(
            TDVector2::zero, TDVector2(FP(2), FP(2)), FP::Zero,
            [&](const std::vector<Collider2D*>* found) {
                if (!found) return;
                ++hits;
                manager->SyncedDestroy(*crateObject);
                manager->SyncedDestroy(*crateObject);  // a second hit in the same pass
            },
            -1);
    };
    LocalManager();
    world.Frame();
    ASSERT_NE(collider.BodyIfCreated(), nullptr);
    const std::size_t bodies = manager->Lockstep()->PhysicsManager()->GetWorld()->GetBodies().size();
    cast = true;
    ASSERT_TRUE(Step());  // the cast is queued for the physics task
    manager->Lockstep()->WaitPhysics();
    world.Frame();  // its result is polled: the crate is destroyed after the tick
    ASSERT_EQ(hits, 1);
    ASSERT_TRUE(Step());  // the next tick takes the body out, then the object
    EXPECT_EQ(collider.BodyIfCreated(), nullptr);
    EXPECT_EQ(manager->Lockstep()->PhysicsManager()->GetWorld()->GetBodies().size(), bodies - 1);
    EXPECT_TRUE(crateObject->IsDestroying());
    manager->Lockstep()->WaitPhysics();
    world.Frame();  // the object goes
    EXPECT_FALSE(crateObject);
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(Step());
        manager->Lockstep()->WaitPhysics();
        world.Frame();
    }
    EXPECT_EQ(manager->Lockstep()->PhysicsManager()->GetWorld()->GetBodies().size(), bodies - 1);
}

// A body queued to go at the next tick can go another way first (the engine destroys its
// object), and the world hands its slot to the next body made. The queued removal must then
// leave every other body alone: one made disabled in the freed slot, or, with the slot still
// free, the last body of the world.
TEST_F(Manager, ABodyThatGoesAnotherWayBeforeItsTickTakesNoOtherBodyWithIt) {
    std::vector<engine::GameObject*> crates;
    for (int i = 0; i < 2; ++i) {  // made before the match: it makes their bodies
        engine::GameObject& o = Object("Crate" + std::to_string(i));
        o.AddComponent<TDTransform2D>();
        o.AddComponent<TDBoxCollider2D>();
        crates.push_back(&o);
    }
    engine::GameObject& last = Object("Last");
    last.AddComponent<TDTransform2D>().SetPosition(TDVector2(FP(10), FP::Zero));
    last.AddComponent<TDBoxCollider2D>();
    LocalManager();
    world.Frame();
    manager->Lockstep()->WaitPhysics();
    World& physics = *manager->Lockstep()->PhysicsManager()->GetWorld();
    Body* lastBody = last.GetComponent<TDBoxCollider2D>()->BodyIfCreated();
    ASSERT_NE(lastBody, nullptr);
    for (const bool remade : {false, true}) {
        SCOPED_TRACE(remade ? "a disabled body takes the slot" : "the slot stays free");
        engine::GameObject& crate = *crates[remade ? 1 : 0];
        const std::size_t bodies = physics.GetBodies().size();
        manager->SyncedDestroy(crate);
        world.World().DestroyImmediate(crate);
        ASSERT_EQ(physics.GetBodies().size(), bodies - 1);
        Body* fresh = nullptr;
        if (remade) {
            BodyDef def;
            def.enabled = false;
            fresh = physics.CreateBody(def);
        }
        ASSERT_TRUE(Step());
        manager->Lockstep()->WaitPhysics();
        world.Frame();
        EXPECT_EQ(physics.GetBodies().size(), bodies - 1 + (remade ? 1 : 0));
        EXPECT_EQ(physics.GetBodies().back(), remade ? fresh : lastBody);
        if (fresh) {
            EXPECT_EQ(physics.FindBody(fresh->Id()), fresh);
        }
    }
    // No slot was freed twice: two new bodies get two places.
    Body* a = physics.CreateBody(BodyDef{});
    Body* b = physics.CreateBody(BodyDef{});
    EXPECT_NE(a, b);
    EXPECT_EQ(physics.FindBody(a->Id()), a);
    EXPECT_EQ(physics.FindBody(b->Id()), b);
}

TEST_F(Manager, AManagerMadeWhileAnotherRunsLeavesItsRandomStreamsAlone) {
    LocalManager();
    world.Frame();
    MyTandemManager& running = *manager;
    for (int i = 0; i < 3; ++i) (void)TDRandom::Range(0, 1000, RandomSeedType::Skill);
    TDRandom normal = TDRandom::Stream(RandomSeedType::Normal);
    TDRandom skill = TDRandom::Stream(RandomSeedType::Skill);
    world.World().CreateObject("SecondManager", *scene).AddComponent<MyTandemManager>();
    running.Activate();
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).genrand_int32(), normal.genrand_int32());
        EXPECT_EQ(TDRandom::Stream(RandomSeedType::Skill).genrand_int32(), skill.genrand_int32());
    }
    EXPECT_EQ(TandemManager::Instance(), &running);
}

TEST_F(Manager, PauseConsumesTicksWithoutTimeOrCallbacks) {
    AddProbe("P", "p");
    LocalManager();
    world.Frame();
    struct Timeline final : ITimelineItem {
        int ticks = 0;
        bool Tick() override { return ++ticks < 100; }
        engine::GameObject* Object() const override { return nullptr; }
    } timeline;
    const FP time = TandemManager::Time();
    const int ticks = TandemManager::Ticks();
    Journal().clear();
    TandemManager::SetIsPauseGame(true);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(Step());
    TandemManager::SetIsPauseGame(false);
    TandemManager::TimelineItem = &timeline;  // a running timeline also pauses, and gets its ticks
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(Step());
    EXPECT_EQ(timeline.ticks, 2);
    EXPECT_EQ(manager->Lockstep()->Ticks(), 20);
    EXPECT_EQ(TandemManager::Time(), time);
    EXPECT_EQ(TandemManager::Ticks(), ticks);
    EXPECT_TRUE(Journal().empty());
    TandemManager::TimelineItem = nullptr;
    ASSERT_TRUE(Step());
    EXPECT_EQ(TandemManager::Ticks(), ticks + 1);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"p.update", "p.late"}));
}

// Gap d = server tick - lockstep tick - sync window (10) before a frame -> ticks run in it.
TEST_F(Manager, ServerPacedCatchUp) {
    std::int64_t nowMs = 0;
    TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    TandemManager::IsNewServer = true;
    room.inRoom = false;  // the send task sends nothing
    room.connections[7] = PlayerConnection::AI;  // an AI player is always ready
    RoomManager({{7, "seven", false}});
    FramesUntilStarted();
    {
        SyncedInfo start;
        start.playerId = 7;
        start.sceneName = "Level";
        std::vector<std::uint8_t> bytes;
        start.EncodeStart(bytes);
        communicator->Receive(SyncedGameStartCode, bytes, 7);
    }
    world.Frame();
    ASSERT_EQ(manager->Lockstep()->State(), SimulationState::RUNNING);
    manager->SetPlayTime(0);

    struct Case {
        int gap;
        int ticks;
        bool reconnectingAfter;
    };
    const std::vector<Case> cases = {
        {0, 0, false},  {-5, 0, false}, {1, 1, false},  {3, 1, false},  {4, 4, false},
        {49, 49, false}, {50, 50, true}, {30, 30, true}, {11, 11, true}, {10, 10, false}, {2, 1, false},
    };
    for (const Case& c : cases) {
        manager->Lockstep()->WaitPhysics();
        const int before = manager->Lockstep()->Ticks();
        const int serverTick = before + TandemManager::CurSyncWindow() + c.gap;
        nowMs = static_cast<std::int64_t>(serverTick - TandemManager::RunInFirstTick) * TandemManager::DeltaMilliTime();
        ASSERT_EQ(manager->ServerTick(), serverTick);
        world.Frame();
        EXPECT_EQ(manager->Lockstep()->Ticks() - before, c.ticks) << "gap " << c.gap;
        EXPECT_EQ(TandemManager::IsReconnecting(), c.reconnectingAfter) << "gap " << c.gap;
    }
}

TEST_F(Manager, ServerTickIsElapsedOverTickLengthPlusFifteen) {
    std::int64_t nowMs = 1000;
    TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    LocalManager();
    world.Frame();
    TandemManager::IsNewServer = true;
    manager->SetPlayTime(0);
    EXPECT_EQ(manager->ServerTick(), 15);
    nowMs += 39;
    EXPECT_EQ(manager->ServerTick(), 16);
    manager->SetOffsetServerMillisecondsTime(200);
    EXPECT_EQ(manager->ServerTick(), 26);
}

// A stopped play clock lets no time pass; restarted, it goes on from where it stopped instead of
// catching up the stopped time.
TEST_F(Manager, AStoppedPlayClockResumesWhereItStopped) {
    std::int64_t nowMs = 1000;
    TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    LocalManager();
    world.Frame();
    manager->ForceResume();  // no stopwatch yet: nothing to restart
    EXPECT_FALSE(manager->HasPlayClock());
    TandemManager::IsNewServer = true;
    manager->SetPlayTime(0);
    nowMs += 100;
    EXPECT_EQ(manager->ServerTick(), 20);
    manager->ForeceStop();
    nowMs += 60000;
    EXPECT_EQ(manager->ServerTick(), 20);
    manager->ForceResume();
    manager->ForceResume();  // a second restart keeps the running clock
    EXPECT_EQ(manager->ServerTick(), 20);
    nowMs += 40;
    EXPECT_EQ(manager->ServerTick(), 22);
}

}  // namespace sim::test
