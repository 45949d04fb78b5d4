/*
 * Tests the match process at two levels. The fixture runs two peers in one world, joined by a
 * relay, and a scripted list of deaths and revives plays inside both simulations; each peer's
 * recorder stamps what its process raises with the tick, and the two logs are compared. The
 * remaining tests call a bare ProcessManager directly for statistics, settlement, caps and tables.
 * Room data, config tables and the last settled run are process-wide, so tests set or clear the
 * ones they depend on before they act.
 */
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "battle/levelobjects/PickUpManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/MatchTestSupport.h"
#include "common/LogCapture.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CountConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/ReviveConfig.h"
#include "config/tables/SceneReplaceConfig.h"
#include "config/tables/SceneReplaceItemConfig.h"
#include "battle/level/LevelManager.h"
#include "net/messages/AllMessages.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TandemStateFrame.h"

namespace match {
namespace {

using sim::FP;
using sim::TandemManager;

// Records what one peer's match process raises, with the tick.
class RecordingServices final : public ProcessServices {
 public:
  std::string scene = "Level_01";
  std::map<std::string, std::string> sceneData;
  // Pairs of tick and event in the order raised. Comparing two of these lists therefore checks
  // order and timing as well as content.
  std::vector<std::pair<int, std::string>> log;
  std::vector<int> invincible;
  std::set<int> dead;

  std::string ActiveSceneName() override { return scene; }
  // Gives an empty string both for an absent key and for one stored empty. Only HasSceneData can
  // tell the two apart, which matters for flags that carry no value.
  std::string SceneData(const std::string& key) override {
    auto it = sceneData.find(key);
    return it == sceneData.end() ? std::string() : it->second;
  }
  bool HasSceneData(const std::string& key) override { return sceneData.contains(key); }
  void ChangeSceneAllPlayerDead() override { Add("pass"); }
  void DeliverCount(const std::shared_ptr<net::C2S_Count>& count, bool connected) override {
    (void)connected;
    delivered.push_back(count);
    Add("count");
  }
  LocalRunEnd LocalEnd() override { return local; }
  // The field behind this is optional so that a test can tell a call with false from no call at
  // all.
  void SetLobbyCanBegin(bool canBegin) override { lobbyCanBegin = canBegin; }
  std::optional<bool> lobbyCanBegin;
  // Logs only the file name. The search for a dot starts one character before the seven of
  // ".prefab", so it skips the extension's own dot: "UI.Black.prefab" has 15 characters, the
  // search starts at 7, finds the dot at 2 and leaves "Black.prefab". With no earlier dot, npos +
  // 1 is 0 and the whole path is kept.
  void HidePanel(const std::string& path) override { Add("hide " + path.substr(path.rfind('.', path.size() - 8) + 1)); }
  void CreateNpcManager() override { Add("npc"); }
  LocalRunEnd local;
  std::vector<std::shared_ptr<net::C2S_Count>> delivered;
  void PlayMusic(const std::string& name, bool loop) override { Add("music " + name + (loop ? " loop" : "")); }
  // Refuses a holder the scenario has put in dead. A script must insert the index before it
  // reports the death, or the dead player could be picked as the survivor.
  bool MakeInvincibleIfAlive(int holderIndex) override {
    if (dead.count(holderIndex)) return false;
    invincible.push_back(holderIndex);
    return true;
  }
  // The arbitration id is process-wide, so two peers in one process see each other's changes
  // during the warm-up: that event is left out of the comparison.
  void Raise(std::string_view name) override {
    if (name != "GameEventOnArbitrationPlayerChange") Add(std::string(name));
  }
  void Raise(std::string_view name, int value) override { Add(std::string(name) + " " + std::to_string(value)); }
  void Raise(std::string_view name, bool value) override { Add(std::string(name) + (value ? " true" : " false")); }
  void Raise(std::string_view name, int holder, int value) override {
    Add(std::string(name) + " " + std::to_string(holder) + " " + std::to_string(value));
  }

  // The tick is the simulation's at the moment of the call, so expected lists can be written as
  // script tick plus delay.
  void Add(const std::string& what) { log.emplace_back(TandemManager::Ticks(), what); }
};

struct Peer;

// A decoration with ten variants, some chosen in the simulation.
class Variant final : public engine::Behaviour, public IRandomVariant {
 public:
  bool inSimulation = true;
  // Lies outside the range of VariantMin and VariantMax, so -1 left after a run proves that
  // ChooseVariant was not called.
  int chosen = -1;
  bool ChoosesInSimulation() const override { return inSimulation; }
  int VariantMin() const override { return 0; }
  int VariantMax() const override { return 1000; }
  void ChooseVariant(int variant) override { chosen = variant; }
};

// Plays the deaths and revives of the scenario on fixed ticks, inside the simulation.
class DeathScript final : public sim::TandemBehaviour {
 public:
  // Points at the fixture's one function, which both peers share. Each peer's component calls it
  // with its own process and recorder, so the same deaths reach both; an empty function makes the
  // component idle.
  std::function<void(ProcessManager&, RecordingServices&, int)>* script = nullptr;
  ProcessManager* process = nullptr;
  RecordingServices* services = nullptr;
  void OnSyncedUpdate() override {
    if (script && *script) (*script)(*process, *services, TandemManager::Ticks());
  }
};

struct Peer {
  sim::test::FakeRoom room;
  sim::MyTandemManager* manager = nullptr;
  ProcessManager* process = nullptr;
  RecordingServices services;
  std::vector<Variant*> variants;
};

// Stands in for the run's task counters and reports an empty list, so settlements in these tests
// carry no daily tasks.
class NoRunTasks final : public IRunTasks {
 public:
  void Destroy() override {}
  std::vector<std::shared_ptr<net::C2S_DailyTask>> Report(CustomSerializeName, int) override { return {}; }
};

class MatchProcessPeers : public ::testing::Test {
 protected:
  void SetUp() override {
    config::BaseSettingConfig::LoadInstance("Limits$2000$3000$0$$$$\n");
    // Game type 0 gets revive prices 10 and 20, and game type 1 a row with none. A test picks
    // between a count-down and a quick loss through the room's gameType.
    config::ReviveConfig::LoadInstance("0$10;20\n1$\n");
    config::CountConfig::LoadInstance("");
    RoomCustomDataManager::Instance().ClearData();
    // The record of the settled run is static and outlives a test. Without clearing it, a run with
    // the same identity in a later test would be taken for one already delivered.
    ProcessManager::lastSettledRun.clear();
    TandemManager::IsNewServer = true;
    sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
    // The run's task counters: recorded when the process makes them.
    ProcessManager::runTasksFactory = [](ProcessManager& pm) -> std::unique_ptr<IRunTasks> {
      // The cast gives null for a process with another kind of services, which then gets its
      // counters without a log entry.
      if (auto* s = dynamic_cast<RecordingServices*>(&pm.GetServices())) s->Add("tasks");
      return std::make_unique<NoRunTasks>();
    };
  }
  void TearDown() override {
    // The peers' services go before the world that destroys the processes.
    for (Peer* p : {&a, &b}) {
      // A test that destroys a process itself sets the pointer to null, and that peer is skipped
      // here.
      if (p->process) p->process->SetServices(nullptr);
    }
    // These are statics, so they are put back here; left set, they would reach tests outside this
    // fixture.
    TandemManager::IsNewServer = false;
    ProcessManager::runTasksFactory = nullptr;
    RoomCustomDataManager::Instance().ClearData();
  }

  // Builds the relay and both peers, then turns frames until both locksteps run. The script, scene
  // data and room values must be in place before the call, since the process may read them during
  // the first frames.
  void Start(GameMode mode) {
    const int players = 2;
    std::vector<int> actors;
    for (int i = 1; i <= players; ++i) actors.push_back(i);
    relay = std::make_unique<sim::test::TestRelay>(actors);
    MakePeer(a, 1, "PeerA", mode, players);
    MakePeer(b, 2, "PeerB", mode, players);
    // Runs after both peers exist and before the first frame, so values set here are there when
    // the scene set-up reads them.
    if (beforeRun) {
      for (Peer* p : {&a, &b}) beforeRun(*p);
    }
    // The bound of 50 frames turns a start that never completes into a failed assertion instead of
    // an endless loop.
    for (int i = 0; i < 50 && !Running(); ++i) {
      for (Peer* p : {&a, &b}) {
        // Both peers live in the one world that the next line advances, so each lockstep that
        // already exists is waited for first.
        if (p->manager->Lockstep()) p->manager->Lockstep()->WaitPhysics();
      }
      world.Frame();
      // Messages the peers sent during the frame are passed on here. Each peer needs the other's
      // to get through the start.
      relay->Flush();
    }
    ASSERT_TRUE(Running());
  }

  // A peer whose lockstep has not been made yet counts as not running, so this can be called from
  // the first frame on.
  bool Running() const {
    for (const Peer* p : {&a, &b}) {
      if (!p->manager->Lockstep() || p->manager->Lockstep()->State() != sim::SimulationState::RUNNING) return false;
    }
    return true;
  }

  // Gives a peer its own scene, room and recorder. Both rooms list the same players and differ
  // only in which one is marked as local, and objects are created in the same order for each peer,
  // so a difference between the logs comes from the process and not from the set-up.
  void MakePeer(Peer& p, int actor, const std::string& sceneName, GameMode mode, int players) {
    for (int i = 1; i <= players; ++i) p.room.players.push_back({i, "p" + std::to_string(i), i == actor});
    p.room.syncedScene = "Peer";
    // Only this key is written, so entries a test added before Start survive. Normal mode stores
    // an empty value, and the other two are given in different letter case, which the mode parser
    // ignores.
    p.services.sceneData["GameMode"] = mode == GameMode::AllDeadPass ? "alldeadpass" : mode == GameMode::PKMode ? "PKMode" : "";
    engine::Scene& scene = world.AddScene(sceneName);
    engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
    p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
    p.manager->services.room = &p.room;
    p.manager->services.makeRoomCommunicator = [this, actor] { return relay->Connect(actor); };
    engine::GameObject& processObject = world.World().CreateObject("Process", scene);
    p.process = &processObject.AddComponent<ProcessManager>();
    // Has to come before Awake, so that the process already answers to this recorder when it
    // wakes.
    p.process->SetServices(&p.services);
    p.process->Awake();
    for (int i = 0; i < 3; ++i) {
      auto& v = world.World().CreateObject("Variant" + std::to_string(i), scene).AddComponent<Variant>();
      // The middle one of the three chooses outside the simulation; the first and last are drawn
      // inside it.
      v.inSimulation = i != 1;
      p.variants.push_back(&v);
    }
    auto& s = processObject.AddComponent<DeathScript>();
    s.script = &script;
    s.process = p.process;
    s.services = &p.services;
  }

  // Runs at least one block even when the target is already reached, then goes on until the slower
  // peer is there. The faster one may end past the target, so tests compare the recorded ticks and
  // not where the run stopped. Callers add a few ticks so that an event due on the last one is in
  // the log.
  void RunTo(int ticks) {
    sim::test::RunPeersBlock(world, *relay, a.manager, b.manager, 1);
    while (a.manager->Lockstep()->Ticks() < ticks || b.manager->Lockstep()->Ticks() < ticks) {
      sim::test::RunPeersBlock(world, *relay, a.manager, b.manager, 1);
    }
  }

  // A timer set during tick t with delay d is due on the first pass at or after t + d ticks,
  // which is the pass of the tick after.
  static int TicksOf(FP seconds) { return (seconds / TandemManager::DeltaTime()).AsInt() + 1; }

  // What the simulation decided: the settlement itself is per process (both peers share one
  // here), so its delivery is left out.
  static std::vector<std::pair<int, std::string>> Simulated(const Peer& p) {
    std::vector<std::pair<int, std::string>> out;
    for (const auto& e : p.services.log) {
      if (e.second != "count") out.push_back(e);
    }
    return out;
  }

  // Finds the first entry only. Ticks start at 0, so -1 can stand for an event that never came,
  // and "happened" is tested as at least 0.
  static int TickOf(const Peer& p, const std::string& what) {
    for (const auto& [tick, name] : p.services.log) {
      if (name == what) return tick;
    }
    return -1;
  }

  sim::test::TestWorld world;
  std::unique_ptr<sim::test::TestRelay> relay;
  // Called once per synced update on each peer. It should depend on nothing but its arguments, or
  // the two simulations would be fed different events.
  std::function<void(ProcessManager&, RecordingServices&, int)> script;
  // Each peer once made, before the run starts.
  std::function<void(Peer&)> beforeRun;
  Peer a;
  Peer b;
};

TEST_F(MatchProcessPeers, TheSceneSetUpIsAlikeOnBothPeers) {
  Start(GameMode::Normal);
  a.manager->Activate();
  // Runs one second past the server's start time, by which the black panel must have been hidden
  // on both peers.
  RunTo(TicksOf(TandemManager::ServerGameStartBeginTime + FP(1)) + 5);
  EXPECT_EQ(Simulated(a), Simulated(b));
  const int hidden = TickOf(a, "hide BlackNotification.prefab");
  EXPECT_GT(hidden, 0);
  EXPECT_EQ(hidden, TickOf(b, "hide BlackNotification.prefab"));
  EXPECT_GE(TickOf(a, "tasks"), 0);
  EXPECT_GE(TickOf(a, "npc"), 0);
  for (size_t i = 0; i < a.variants.size(); ++i) {
    EXPECT_EQ(a.variants[i]->chosen, b.variants[i]->chosen) << i;
  }
  EXPECT_EQ(a.variants[1]->chosen, -1);  // chooses outside the simulation
  EXPECT_NE(a.variants[0]->chosen, -1);
  EXPECT_NE(a.variants[0]->chosen, a.variants[2]->chosen);  // two draws, not one
  // Each peer's pick-up manager is tracked under its own process.
  for (Peer* p : {&a, &b}) {
    auto* pickUps = p->manager->GetGameObject().GetComponent<battle::level::PickUpManager>();
    ASSERT_NE(pickUps, nullptr);
    EXPECT_EQ(pickUps->parent, p->process);
    EXPECT_EQ(pickUps->inParentValueName, "PickUpManager");
  }
  // With true there is a single key with all bits set, so everything shares one tree. With false
  // there are eleven masks, and a mask may join several bits: entry 4 holds bits 16, 18, 19 and
  // 26.
  EXPECT_EQ(ProcessManager::BroadphaseTreeKeys(true), std::vector<int>{-1});
  const auto keys = ProcessManager::BroadphaseTreeKeys(false);
  ASSERT_EQ(keys.size(), 11u);
  EXPECT_EQ(keys[0], 1 << 8);
  EXPECT_EQ(keys[4], (1 << 16) | (1 << 18) | (1 << 19) | (1 << 26));
  EXPECT_EQ(keys[9], (1 << 0) | (1 << 20) | (1 << 21) | (1 << 24) | (1 << 25));
  EXPECT_EQ(keys[10], 1 << 22);
}

// Difficulty and dark factors come from the room, which any member writes: values past the key's
// range key the scene's replacement with the tables' wrapped key, alike on both peers.
TEST_F(MatchProcessPeers, ARoomsOutOfRangeDifficultyKeysTheSceneReplacementAlikeOnBothPeers) {
  // Takes the key from the same function the lookup depends on, so the table row carries the
  // wrapped number whatever it comes to. The row leads from Level_01 to the group "Big", and that
  // group replaces "A" with "A1".
  const int32_t key = config::SceneReplaceKey(30000000, 40000);
  config::SceneReplaceConfig::LoadInstance("Level_01$" + std::to_string(key) + "$Big");
  config::SceneReplaceItemConfig::LoadInstance("Big$$$A$A1$$$$");
  // The level's values as its set-up read them from the room.
  beforeRun = [](Peer& p) {
    engine::GameObject& o = p.manager->GetGameObject();
    auto* host = o.GetComponent<battle::level::LevelManagerHost>();
    // Reuses a level host the object already has and adds one otherwise, since a second host would
    // leave two sets of level values on the object.
    battle::level::LevelManager& level = (host ? *host : o.AddComponent<battle::level::LevelManagerHost>()).manager;
    level.IsNeedCalculate = true;
    level.difficulty = 30000000;
    level.darkFactorNum = 40000;
  };
  Start(GameMode::Normal);
  a.manager->Activate();
  RunTo(TicksOf(TandemManager::ServerGameStartBeginTime + FP(1)) + 5);
  // Getting "A1" back needs both tables to match: the scene and key to find "Big", then "A" inside
  // it. An unwrapped key on either peer would miss the first row.
  for (Peer* p : {&a, &b}) EXPECT_EQ(p->process->GetAIBornConfigReplace("A"), "A1");
}

TEST_F(MatchProcessPeers, PkHasNoNpcManager) {
  Start(GameMode::PKMode);
  a.manager->Activate();
  RunTo(5);
  // The task counters show that the scene set-up got under way, so the missing "npc" entry below
  // is not merely a run cut too short.
  EXPECT_GE(TickOf(a, "tasks"), 0);
  EXPECT_EQ(TickOf(a, "npc"), -1);
  EXPECT_EQ(a.process->npcManager, nullptr);
}

TEST_F(MatchProcessPeers, ASceneThatCarriesNoNpcHasNoNpcManager) {
  // Present without a value still counts.
  a.services.sceneData["NoSerializeNPC"] = "";
  b.services.sceneData["NoSerializeNPC"] = "";
  Start(GameMode::Normal);
  a.manager->Activate();
  RunTo(5);
  EXPECT_EQ(TickOf(a, "npc"), -1);
  EXPECT_EQ(a.process->npcManager, nullptr);
}

namespace {
// The list is static and shared by both peers, so one remaining manager is enough for true. A
// false at the end of a test means that both have left.
bool NpcManagerInRoomData() {
  for (const ICustomSerializeInGameScene* m : RoomCustomDataManager::CustomSerializeList) {
    if (m->GetCustomSerializeName() == CustomSerializeName::NPCManager) return true;
  }
  return false;
}
}  // namespace

// The manager joins the room data while the scene runs, reads what the last level stored a tenth
// of a second after the start (a player missing here is logged, his NPC not made), and leaves the
// room data with the process.
TEST_F(MatchProcessPeers, TheNpcManagerReadsTheLastLevelsNpcsAndLeavesWithTheProcess) {
  // Holder 9 is not among the room's players 1 and 2, so this record can only lead to the log line
  // about a missing player.
  const battle::talk::NPCManager::Record lost{9, "Npc_Dog", "6@1$"};
  // Stored after SetUp, which clears the room data, and before Start, so it looks like what a
  // previous level left behind. Both peers read this one entry.
  RoomCustomDataManager::Instance().customSerializeDic[static_cast<int32_t>(CustomSerializeName::NPCManager)] =
      battle::talk::NPCManager::Encode(std::span(&lost, 1));
  // Has to exist before the run, since it counts the lines logged while the stored records are
  // read.
  testcommon::LogCapture logs;
  Start(GameMode::Normal);
  a.manager->Activate();
  RunTo(TicksOf(FP::EN1) + 3);
  ASSERT_NE(a.process->npcManager, nullptr);
  ASSERT_NE(b.process->npcManager, nullptr);
  EXPECT_EQ(a.process->npcManager->parent, a.process);
  EXPECT_EQ(a.process->npcManager->inParentValueName, "NpcManager");
  EXPECT_TRUE(NpcManagerInRoomData());
  int missing = 0;
  // Adds 1 for each line that names the missing holder 9 and his NPC. Two peers reading the one
  // stored record give 2.
  for (const auto& [type, line] : logs.Entries()) missing += line.find("没有9玩家 Npc_Dog") != std::string::npos;
  EXPECT_EQ(missing, 2) << "once on each peer";
  for (Peer* p : {&a, &b}) {
    p->manager->Activate();
    world.World().DestroyImmediate(p->process->GetGameObject());
    // The object is gone, so the pointer is cleared to keep TearDown from calling into it.
    p->process = nullptr;
  }
  EXPECT_FALSE(NpcManagerInRoomData());
}

TEST_F(MatchProcessPeers, DeathsAReviveAndGameOverLandOnTheSameTicksOnBothPeers) {
  // Two players are alive at the start. Ticks 20 and 22 bring that to 0, the revive at 40 to 1,
  // and the death at 50 back to 0, which opens a second full count-down.
  script = [](ProcessManager& pm, RecordingServices& s, int tick) {
    if (tick == 20) pm.PlayerDead();
    if (tick == 22) pm.PlayerDead();  // everybody down: the 10 s count-down
    if (tick == 40) pm.PlayerReborn();  // a team-mate's revive cancels it
    if (tick == 50) pm.PlayerDead();    // down again; nobody helps
    (void)s;
  };
  Start(GameMode::Normal);
  a.manager->Activate();
  const int countdown = TicksOf(FP(10));
  // Far enough for the second count-down, which ends at tick 50 + countdown. The cancelled first
  // one would have ended at 22 + countdown, so a loss from it would show in the log too.
  RunTo(60 + countdown + 5);

  EXPECT_EQ(Simulated(a), Simulated(b));
  EXPECT_EQ(a.process->isGameOver, true);
  EXPECT_EQ(b.process->isGameOver, true);
  EXPECT_EQ(a.process->livePlayer, 0);
  EXPECT_EQ(a.process->CustomSerialize(), b.process->CustomSerialize());

  const std::vector<std::pair<int, std::string>> expected = {
      {22, "GameEventOnReviveCount 10"},
      {40, "GameEventOnCloseReviveCount"},
      {50, "GameEventOnReviveCount 10"},
      {50 + countdown, "music gameFail"},
      {50 + countdown, "DailyTaskEventOnGameFinish false"},
      {50 + countdown, "count"},
      {50 + countdown, "GameEventOnFinish false"},
  };
  // A copy of the first peer's log without the set-up entries, which belong to the scene start and
  // not to the rules under test. The count stays in, because this peer is the one that delivers
  // it.
  auto rules = a.services.log;
  std::erase_if(rules, [](const auto& e) { return e.second == "tasks" || e.second == "npc" || e.second.rfind("hide ", 0) == 0; });
  EXPECT_EQ(rules, expected);
}

TEST_F(MatchProcessPeers, WithoutARevivePriceTheMatchIsLostHalfASecondLater) {
  // Set after SetUp cleared the room and before the start, so the process finds the row without
  // prices when the last player falls.
  RoomCustomDataManager::Instance().gameType = 1;  // its row has no prices
  script = [](ProcessManager& pm, RecordingServices&, int tick) {
    if (tick == 20 || tick == 21) pm.PlayerDead();
  };
  Start(GameMode::Normal);
  a.manager->Activate();
  RunTo(21 + TicksOf(FP::Half) + 3);
  EXPECT_EQ(Simulated(a), Simulated(b));
  EXPECT_EQ(TickOf(a, "GameEventOnReviveCount 10"), -1);
  // The second death at tick 21 starts the half second; the one at 20 leaves a player alive and
  // starts nothing.
  EXPECT_EQ(TickOf(a, "count"), 21 + TicksOf(FP::Half));
}

TEST_F(MatchProcessPeers, AllDeadPassPassesTheLevelAfterTwoSeconds) {
  script = [](ProcessManager& pm, RecordingServices&, int tick) {
    if (tick == 20 || tick == 21) pm.PlayerDead();
  };
  Start(GameMode::AllDeadPass);
  a.manager->Activate();
  RunTo(21 + TicksOf(FP(2)) + 3);
  // The raw logs can be compared here because a passed level delivers no count, the one entry that
  // differs between peers sharing a process.
  EXPECT_EQ(a.services.log, b.services.log);
  EXPECT_EQ(TickOf(a, "pass"), 21 + TicksOf(FP(2)));
  EXPECT_EQ(TickOf(a, "count"), -1);
  EXPECT_FALSE(a.process->isGameOver);
}

TEST_F(MatchProcessPeers, PkMakesTheLastSurvivorInvincibleAndCountsNoRevive) {
  script = [](ProcessManager& pm, RecordingServices& s, int tick) {
    if (tick == 20) {
      // Marks holder 1 as dead in each peer's own recorder, so the search for a survivor passes
      // over him and lands on holder 2.
      s.dead.insert(1);
      pm.PlayerDead();
    }
    if (tick == 25) pm.PlayerReborn();  // not counted in PK
  };
  Start(GameMode::PKMode);
  a.manager->Activate();
  RunTo(35);
  // Two players less one death. The revive at tick 25 would have made it 2 again if this mode
  // counted it.
  EXPECT_EQ(a.process->livePlayer, 1);
  EXPECT_EQ(a.services.invincible, std::vector<int>{2});
  EXPECT_EQ(b.services.invincible, std::vector<int>{2});
  EXPECT_FALSE(a.process->isGameOver);
  EXPECT_EQ(a.process->curGameMode, GameMode::PKMode);
}

TEST_F(MatchProcessPeers, TheSettlementGoesOutOncePerRun) {
  RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  room.roomName = "room-9";
  room.firstRandomSeed = 77;
  room.gameType = 1;
  room.level = 3;
  room.finishSceneName = std::vector<net::String>{"Tower_1", "Tower_2"};
  script = [](ProcessManager& pm, RecordingServices&, int tick) {
    if (tick == 20) pm.PlayerGameOver();
  };
  Start(GameMode::Normal);
  a.manager->Activate();
  RunTo(25);
  // Stops the test when nothing was delivered, since the first element is read further down.
  ASSERT_EQ(a.services.delivered.size(), 1u);
  // The lobby waits for its go-ahead again after a settled run.
  EXPECT_EQ(a.services.lobbyCanBegin, std::optional<bool>(false));
  // The leave button after the game over builds it again for the screens, queues nothing.
  a.manager->Activate();
  // Asks as a forced exit, which gives result 2 where the delivered count has 1. The message is
  // still built and returned, while the number delivered stays at 1.
  auto again = a.process->SendCountToServer(true);
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->gameResult, 2);
  // b is another client in this process: the same run, queued once there as well in real life;
  // here the process-wide guard already holds the run.
  EXPECT_EQ(a.services.delivered.size(), 1u);
  const auto& count = *a.services.delivered[0];
  EXPECT_EQ(count.roomId, std::optional<std::string>("room-9"));
  EXPECT_EQ(count.gameResult, 1);  // both alive
  EXPECT_EQ(count.level, 3);
  EXPECT_EQ(count.rewardMulArray, (std::optional<std::vector<int32_t>>(std::vector<int32_t>{3, 0, 0, 1})));
}

// ---- rules without a simulation ----

TEST(MatchProcessRules, StatisticsSlotsAndTheEightPlaceBossRecord) {
  testcommon::LogCapture logs;
  RoomCustomDataManager::Instance().ClearData();
  RoomCustomDataManager::Instance().gameType = 2;
  ProcessManager pm;
  // Creates the row of eight zeros that the calls below add to.
  pm.countDic[1] = {};
  pm.KillEnemy(1);
  pm.KillCaptainEnemy(1);
  pm.HurtEnemy(1, 30);
  pm.HurtBoss(1, 20);
  pm.GetGold(1, 5);
  pm.BeHurt(1, 7);
  pm.Save(1);
  pm.KillEnemy(0);  // nobody to count for
  // Nine kills with the values 40 to 48. The kill counter in slot 6 reaches 9, while the record
  // under key -1 has eight places and keeps 40 to 47, so the last value is not stored.
  for (int i = 0; i < 9; ++i) pm.KillBoss(1, true, 40 + i);
  // The distinct amounts show which slot each call feeds: damage to enemies 30 in slot 2, to
  // bosses 20 in slot 3, gold 5 in slot 4, damage taken 7 in slot 5.
  EXPECT_EQ(pm.countDic[1], (std::array<int32_t, 8>{1, 1, 30, 20, 5, 7, 9, 1}));
  EXPECT_EQ(pm.countDic[-1], (std::array<int32_t, 8>{40, 41, 42, 43, 44, 45, 46, 47}));
  size_t warnings = 0;
  for (const auto& [type, line] : logs.Entries()) warnings += type == engine::LogType::Warning;
  EXPECT_EQ(warnings, 1u);

  // Gold also goes to the match log's total of the player, at holder index - 1.
  struct GoldLog final : ProcessServices {
    std::vector<std::pair<int, int>> added;
    void AddMatchLogGold(int position, int num) override { added.emplace_back(position, num); }
  } goldLog;
  pm.SetServices(&goldLog);
  pm.GetGold(1, 4);
  EXPECT_EQ(goldLog.added, (std::vector<std::pair<int, int>>{{0, 4}}));

  ProcessManager pk;
  pk.curGameMode = GameMode::PKMode;
  pk.countDic[2] = {};
  pk.KillEnemy(2);
  pk.HurtEnemy(2, 5);
  pk.GetGold(2, 3);
  // In PK the kill and the damage leave no trace and only the gold is counted, in slot 4.
  EXPECT_EQ(pk.countDic[2], (std::array<int32_t, 8>{0, 0, 0, 0, 3, 0, 0, 0}));
  RoomCustomDataManager::Instance().ClearData();
}

// Restored room states replay events the master client has already counted: on state frames a
// peer counts no gold and no death, and raises no daily-task event for gold or hurt.
TEST(MatchProcessRules, StateFramesCountNoGoldDeathsOrTaskEvents) {
  struct Raised final : ProcessServices {
    using ProcessServices::Raise;
    std::vector<std::string> names;
    // Only the form with a holder and a value is recorded. The using declaration keeps the other
    // overloads visible, which this override would otherwise hide.
    void Raise(std::string_view name, int holder, int value) override {
      (void)holder;
      (void)value;
      names.emplace_back(name);
    }
  };
  for (const bool stateFrame : {false, true}) {
    Raised raised;
    ProcessManager pm;
    pm.SetServices(&raised);
    pm.countDic[1] = {};
    pm.livePlayer = 2;
    sim::TandemStateFrame::isStateFrame = stateFrame;
    pm.GetGold(1, 5);
    pm.BeHurt(1, 7);
    pm.PlayerDead();
    // The flag is static, so it is lowered before the checks; the next pass and later tests must
    // not run as state frames.
    sim::TandemStateFrame::isStateFrame = false;
    EXPECT_EQ(pm.countDic[1][4], stateFrame ? 0 : 5) << stateFrame;
    EXPECT_EQ(pm.countDic[1][5], 7) << "the damage taken still counts";
    EXPECT_EQ(pm.livePlayer, stateFrame ? 2 : 1);
    const std::vector<std::string> expected =
        stateFrame ? std::vector<std::string>{}
                   : std::vector<std::string>{"DailyTaskEventOnPlayerGetGold", "DailyTaskEventOnPlayerOnBeHurt"};
    EXPECT_EQ(raised.names, expected);
  }
}

TEST(MatchProcessRules, SettlementOfAForcedExitWithoutASimulation) {
  testcommon::LogCapture logs;
  // Every add range is 0;0, so no range contributes and the sums below can be worked out exactly.
  config::CountConfig::LoadInstance(test::TableText("CountConfig", {{"DreamDrama", {{"ExpBaseNum", "100"}, {"DiamondBaseNum", "50"},
      {"CertificateBaseNum", "3"}, {"FirstPassCertificateNum", "1"}, {"DiamondFirstPass", "5"}, {"ExpFirstPass", "6"},
      {"AddRange", "0;0"}, {"PlayerNumAdd", "2"}, {"DollMachineCoinAddRange", "0;0"}, {"DollMachineCoinPlayerNumAdd", "0"},
      {"CrystalAddRange", "0;0"}, {"CrystalPlayerNumAdd", "0"}, {"SummonStoneAddRange", "0;0"}, {"SummonStonePlayerNumAdd", "0"}}}}));
  config::MaterialConfig::LoadInstance(test::TableText("MaterialConfig", {{"500", {}}, {"501", {}}}));
  RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  room.ClearData();
  room.gameType = 4;
  room.roomName = "dd";
  // Filed under room player id 3, the id LocalEnd reports, and not under holder index 1. The last
  // value holds two pairs of material and number, of which the second is empty.
  room.level = 2;
  room.playerDataDic[3] = std::make_shared<battle::PlayerDataMap>(battle::PlayerDataMap{
      {4, "40"}, {11, "2"}, {17, "9"}, {16, "1"}, {21, "1%4^0%0"}});
  ProcessManager::lastSettledRun.clear();
  struct Services final : ProcessServices {
    LocalRunEnd LocalEnd() override {
      LocalRunEnd e;
      e.userId = "u3";
      e.roomPlayerId = 3;
      e.holderIndex = 1;
      e.roomUserIds = {"u3"};
      return e;
    }
    void DeliverCount(const std::shared_ptr<net::C2S_Count>&, bool) override { ++delivered; }
    int delivered = 0;
  } services;
  ProcessManager pm;
  pm.SetServices(&services);
  auto count = pm.SendCountToServer(true);
  ASSERT_NE(count, nullptr);
  EXPECT_EQ(count->passCountConfig, std::optional<std::string>("DreamDrama"));
  EXPECT_EQ(count->gameResult, 2);
  // The room stands at level 2, but the player left before finishing it, so the count reports 1.
  EXPECT_EQ(count->level, 1);
  // Factor 2 is the carried gold: 40 x 0.25 = 10 diamonds of the run's own, replaced by the row.
  EXPECT_EQ(pm.rewardMulArray->at(2), 40);
  EXPECT_EQ(count->certificateNum, 3 + 1);              // first pass
  // Comes to 66, and the experience below to 109. The last term of each is what the player
  // carried: 9 under key 17 and 1 under key 16.
  EXPECT_EQ(count->totalReward, 50 + 2 + 5 + 9);        // row + players add + first pass + carried diamonds
  EXPECT_EQ(count->exp, 100 + 2 + 6 + 1);
  EXPECT_EQ(count->moneyData->star, 2);
  EXPECT_EQ(count->moneyData->diamond, count->totalReward);
  // The pair "1%4" picks the second table row, id 501, four times. The pair "0%0" has number 0 and
  // adds no entry for id 500.
  ASSERT_EQ(count->materialData->size(), 1u);
  EXPECT_EQ((*count->materialData)[0]->id, 501);
  EXPECT_EQ((*count->materialData)[0]->num, 4);
  EXPECT_EQ(services.delivered, 1);
  room.ClearData();
}

TEST(MatchProcessRules, ScaleCapsAndStatisticsBlob) {
  config::BaseSettingConfig::LoadInstance("Limits$2000$3000$0$$$$\n");
  ProcessManager pm;
  // Runs after the table is loaded, because the caps compared below come from its Limits row.
  pm.Awake();
  EXPECT_EQ(pm.GetBulletScale(FP(1)), FP(1));
  EXPECT_EQ(pm.GetBulletScale(FP(5)), pm.maxBulletScale);
  // Compared as raw values, so the cap must match to the last bit. Peers that rounded it
  // differently would drift apart.
  EXPECT_EQ(pm.maxCharacterScale.RawValue(), 3000LL * 0x418937);
  EXPECT_EQ(pm.GetCharacterScale(pm.maxCharacterScale), pm.maxCharacterScale);

  pm.countDic[1] = {1, 2, 3, 4, 5, 6, 7, 8};
  pm.countDic[-1] = {9, 0, 0, 0, 0, 0, 0, 0};
  const auto bytes = pm.CustomSerialize();
  // A leading count of 4 bytes, then 18 integers: two rows, each a key followed by its eight
  // values, which makes 76 bytes.
  EXPECT_EQ(bytes.size(), 4u + 18u * 4u);
  ProcessManager back;
  back.CustomDeserialize(bytes);
  EXPECT_EQ(back.countDic, pm.countDic);
  EXPECT_EQ(back.GetDebugCountDic(), "-1: 9 0 0 0 0 0 0 0 \n1: 1 2 3 4 5 6 7 8 \n");
}

TEST(MatchProcessRules, DamagedStatisticsAreRefused) {
  testcommon::LogCapture logs;
  // Integers are written high byte first. The first blob announces 2 values and does hold 2, but a
  // row needs 9, the key and its eight slots.
  const std::vector<std::vector<uint8_t>> cases = {
      {0x00, 0x00, 0x00, 0x02, 0, 0, 0, 1, 0, 0, 0, 2},  // not a whole group of 9
      {0x7F, 0xFF, 0xFF, 0xFF},                          // a count beyond the data
      {0x00, 0x00},                                      // cut short
  };
  for (const auto& bytes : cases) {
    ProcessManager pm;
    pm.countDic[4] = {1};
    pm.CustomDeserialize(bytes);
    // The old row is gone as well: a refused blob leaves the statistics empty and does not keep
    // what was there before.
    EXPECT_EQ(pm.countDic.count(4), 0u);
  }
  size_t errors = 0;
  for (const auto& [type, line] : logs.Entries()) errors += type == engine::LogType::Error;
  // One error for each blob, so three in all; a refusal is neither silent nor reported twice.
  EXPECT_EQ(errors, cases.size());
}

TEST(MatchProcessRules, PkCampTablesCoverSixCampsAndLeaveTheRestEmpty) {
  const auto aim = ProcessManager::PkAimTable();
  const auto attack = ProcessManager::PkAttackTable();
  EXPECT_EQ(aim[0].size(), 4u);
  EXPECT_TRUE(aim[4].empty());
  EXPECT_EQ(attack[5].size(), 6u);
  // The tables have eight places, and the two past the sixth camp hold empty lists, so they can be
  // indexed without a separate check.
  EXPECT_TRUE(aim[6].empty() && aim[7].empty() && attack[6].empty() && attack[7].empty());
}

TEST(MatchProcessRules, GameModeNamesIgnoreCase) {
  GameMode m = GameMode::Normal;
  EXPECT_TRUE(ParseGameMode("pkmode", m));
  EXPECT_EQ(m, GameMode::PKMode);
  EXPECT_FALSE(ParseGameMode("Arena", m));
  // A name that is not known returns false and leaves the mode as it was, so a caller keeps its
  // default by setting it first.
  EXPECT_EQ(m, GameMode::PKMode);
}

}  // namespace
}  // namespace match

namespace match {
namespace {

TEST(MatchProcessRules, TheLongMapBannerOpensAtItsStep) {
  struct Services final : ProcessServices {
    void ShowLongMapAnimation(bool begin) override { shown.push_back(begin ? "Begin" : "Middle"); }
    std::vector<std::string> shown;
  };
  struct Case {
    int gameType, difficulty, pathIndex;
    std::optional<std::vector<int32_t>> special;
    std::vector<std::string> shown;
  };
  // Two things decide. The path index must be 4 at difficulty 1 but 3 at difficulty 0, as the
  // first and third rows show with the same array. Then the array's length picks the banner: one
  // entry gives "Begin", two or three give "Middle", and a missing array shows nothing.
  const Case cases[] = {
      {2, 1, 4, std::vector<int32_t>{1}, {"Begin"}},
      {2, 1, 4, std::vector<int32_t>{1, 2, 3}, {"Middle"}},
      {2, 1, 3, std::vector<int32_t>{1}, {}},        // step 4 at difficulty 1 and more
      {2, 0, 3, std::vector<int32_t>{1, 2}, {"Middle"}},
      {0, 2, 3, std::vector<int32_t>{1, 2, 3, 4}, {}},  // longer arrays show nothing
      {2, 1, 4, std::nullopt, {}},
  };
  RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  for (const Case& c : cases) {
    // The room is shared by the whole process, so each case starts from an empty one and sets all
    // four values it depends on.
    room.ClearData();
    room.gameType = c.gameType;
    room.difficulty = c.difficulty;
    room.bigMapPathIndex = c.pathIndex;
    room.specialMapIntArray = c.special;
    Services services;
    ProcessManager pm;
    pm.SetServices(&services);
    pm.SetAnimator();
    EXPECT_EQ(services.shown, c.shown) << c.gameType << " " << c.difficulty << " " << c.pathIndex;
  }
  room.ClearData();
}

}  // namespace
}  // namespace match

namespace match {
namespace {

TEST(MatchProcessRules, ALongMapSettlementChargesTheFactorsMarksTheUploadAndReports) {
  testcommon::LogCapture logs;
  config::BaseSettingConfig::LoadInstance("Limits$2000$3000$0$$$$\n");
  config::CountConfig::LoadInstance("");
  RoomCustomDataManager& room = RoomCustomDataManager::Instance();
  room.ClearData();
  // A local object that the process-wide room points to from the next line on, so the room has to
  // let go of it before this test returns.
  test::FakeRoomLink link(room);
  room.SetLink(&link);
  room.roomName = std::string("LM");
  room.gameType = 2;
  room.playerSelectLightFactorDic[1] = std::vector<int32_t>{31, 32, 31};
  ProcessManager::lastSettledRun.clear();
  struct Services final : ProcessServices {
    std::string scene = "Grass_01";
    std::string ActiveSceneName() override { return scene; }
    LocalRunEnd LocalEnd() override {
      LocalRunEnd e;
      e.userId = "u1";
      e.roomPlayerId = 1;
      e.holderIndex = 1;
      return e;
    }
    void SendPlain(const std::shared_ptr<net::BaseProtocol>& m) override { log.push_back("plain " + Material(*m)); }
    void DeliverCount(const std::shared_ptr<net::C2S_Count>& c, bool) override { log.push_back("count " + std::to_string(c->gameTime)); }
    void MarkUploadRecord(const std::string& name, int state) override { log.push_back("upload " + name + " " + std::to_string(state)); }
    void OnRewardDiamond(int32_t, int reason) override { log.push_back("diamond " + std::to_string(reason)); }
    int32_t TakeDeepDarkTime() override { return 4321; }
    void ForgetDeepDarkRun(const std::string& uid) override { log.push_back("forget " + uid); }
    using ProcessServices::Raise;
    void Raise(std::string_view name, int value) override { log.push_back(std::string(name) + " " + std::to_string(value)); }
    // Turns a material message into one line of text. The cast to a reference throws on any other
    // message type, so an unexpected plain message cannot pass unnoticed.
    static std::string Material(const net::BaseProtocol& m) {
      const auto& use = dynamic_cast<const net::C2S_UseMaterial&>(m);
      std::string out = use.id.value_or("") + ":" + use.capUid.value_or("");
      for (const auto& r : *use.materialData) out += " " + std::to_string(r->id) + "x" + std::to_string(r->num);
      return out;
    }
    std::vector<std::string> log;
  } services;

  {
    ProcessManager pm;
    pm.SetServices(&services);
    (void)pm.SendCountToServer(false);
  }
  // The chosen factors 31, 32, 31 are charged as amounts per id, two of 31 and one of 32. The
  // charge goes out before the count, and the time is 0 because this scene does not take the
  // deep-dark time.
  EXPECT_EQ(services.log, (std::vector<std::string>{"plain LMFactor:u1 31x2 32x1", "upload LM 1", "diamond 3", "count 0"}));

  // A finished deep-dark level: its time comes from the account and the run is forgotten.
  services.log.clear();
  services.scene = "DeepDark_03";
  room.gameType = 5;
  // The room keeps its name and the last settled run is not cleared, yet this settlement has to go
  // out, so the run must differ in more than the name.
  room.firstRandomSeed = 2;
  link.masterId = 2;  // not the master: no charge
  {
    ProcessManager pm;
    pm.SetServices(&services);
    (void)pm.SendCountToServer(false);
  }
  // The run is forgotten last, after its time of 4321 has gone into both the task event and the
  // count.
  EXPECT_EQ(services.log, (std::vector<std::string>{"DailyTaskEventOnPlaerGameTime 4321", "upload LM 1", "diamond 3",
                                                    "count 4321", "forget u1"}));
  room.SetLink(nullptr);
  room.ClearData();
}

}  // namespace
}  // namespace match
