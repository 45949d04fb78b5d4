// The task managers: restoring counters from the players' lists and from the task-state blob,
// the report, the level change between two peers, and the settlement.
#include <gtest/gtest.h>

#include "TaskTestSupport.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/tasks/DailyTaskManager.h"
#include "common/LogCapture.h"
#include "config/tables/AchievementConfig.h"
#include "config/tables/CountConfig.h"
#include "config/tables/DailyTaskConfig.h"
#include "config/tables/MaterialConfig.h"
#include "net/core/Protocol16.h"
#include "net/messages/AllMessages.h"

namespace battle::tasks::test {
namespace {

// An extra list that is absent and one that is present but empty are different results here, so
// the optional must not be flattened to a vector.
struct Restored {
  int id;
  std::optional<std::vector<int32_t>> extra;
};

// Copies what a player's counters hold, so the result does not depend on the manager afterwards.
// It also checks that the counts start at 0, since a player's list brings ids and extras but no
// counts.
std::vector<Restored> Tasks(const DailyTaskManager& m, int playerId) {
  std::vector<Restored> out;
  auto it = m.dic.find(playerId);
  // A player without an entry and a player with no tasks both give an empty vector; the caller has
  // to check the key itself when the difference matters.
  if (it == m.dic.end()) return out;
  for (const auto& t : it->second) {
    EXPECT_EQ(t->num, 0);
    out.push_back({t->id, t->extraDataList});
  }
  return out;
}

// Writes an expected blob as a row of numbers, four bytes each, through the same integer writer
// the network code has. A test can then spell out the layout instead of raw bytes.
std::vector<uint8_t> Words(const std::vector<int32_t>& words) {
  net::StreamBuffer s(0);
  for (int32_t w : words) net::Protocol16::SerializeInteger(s, w);
  return s.ToArray();
}

// A group is a length n, a task id and then n - 1 extras. {3, 40007, 5, 9, 1, 40000} reads as
// 40007 with 5 and 9, then 40000 with none. Length 1 gives no extra list, while length 0 still has
// an id behind it and gives an empty list.
TEST(TaskManagerRestore, PlayerListsAreReadGroupByGroup) {
  using V = std::vector<int32_t>;
  struct Case {
    const char* name;
    bool achievement;
    V list;
    std::vector<Restored> expected;
  };
  // In the unknown id case the extra 7 must be skipped too, or it would be taken for the next
  // length. The last group promises three extras and has one, which is kept.
  const Case cases[] = {
      {"two daily ids", false, {1, 20004, 1, 30006}, {{20004, std::nullopt}, {30006, std::nullopt}}},
      {"extras then none", true, {3, 40007, 5, 9, 1, 40000}, {{40007, V{5, 9}}, {40000, std::nullopt}}},
      {"an unknown id is passed over with its extras", true, {2, 99999, 7, 1, 40000}, {{40000, std::nullopt}}},
      {"n 0: a present, empty extra list", true, {0, 40000, 1, 40001}, {{40000, V{}}, {40001, std::nullopt}}},
      {"every daily record finished", false, {}, {}},
      {"a group cut short keeps what is there", true, {4, 40003, 1001}, {{40003, V{1001}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PeerWorld world;
    (c.achievement ? world.room.playerAchievemenetTaskDic : world.room.playerDailyTaskDic)[1] = c.list;
    std::unique_ptr<DailyTaskManager> m =
        c.achievement ? std::make_unique<AchievementTaskManager>(&world) : std::make_unique<DailyTaskManager>(&world);
    m->Init();
    // Tasks cannot tell a missing player from one without tasks, so the entry is checked here:
    // even an empty list has to leave one.
    ASSERT_EQ(m->dic.count(1), 1u);
    const auto got = Tasks(*m, 1);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].id, c.expected[i].id);
      EXPECT_EQ(got[i].extra, c.expected[i].extra);
    }
    m->Destroy();
  }
}

// Serialises one manager, restores a second from the blob and serialises again. Equal bytes show
// that nothing is lost on the way, the negative count included.
TEST(TaskManagerRestore, BlobRoundTripsAndReportsClampAtZero) {
  PeerWorld world;
  world.players = {{1, 1}, {2, 2}};
  world.room.playerAchievemenetTaskDic[1] = std::vector<int32_t>{3, 40007, 3, 4, 1, 40002};
  world.room.playerAchievemenetTaskDic[2] = std::vector<int32_t>{1, 40002};
  AchievementTaskManager first(&world);
  first.Init();
  // Set directly, without events. The -1 is there to separate the two outputs: the blob must keep
  // it, while the report shows 0.
  first.dic[1][0]->num = -1;
  first.dic[1][1]->num = 250;
  const std::vector<uint8_t> blob = first.Serialize();
  // count 2; player 1: 2 tasks (40007 -1 [3 4], 40002 250 []); player 2: 1 task (40002 0 []).
  EXPECT_EQ(blob, Words({2, 1, 2, 40007, -1, 2, 3, 4, 40002, 250, 0, 2, 1, 40002, 0, 0}));
  // Ends the first manager before the second starts, since both use the same world and its bus.
  first.Destroy();

  // Key 4 belongs to the achievements; the daily tasks have key 2, as the next test shows.
  world.room.customSerializeDic[4] = blob;
  world.room.playerAchievemenetTaskDic.clear();  // the blob is all that is read
  AchievementTaskManager next(&world);
  next.Init();
  EXPECT_EQ(next.Serialize(), blob);
  const auto report = next.GetDailyTask(1);
  ASSERT_EQ(report.size(), 2u);
  EXPECT_EQ(report[0]->taskId, 40007);
  EXPECT_EQ(report[0]->num, 0);
  EXPECT_EQ(report[0]->extraData, (std::vector<int32_t>{3, 4}));
  EXPECT_EQ(report[1]->num, 250);
  // A task without extras is reported with an empty list, matching the count word 0 in the blob.
  EXPECT_EQ(report[1]->extraData, std::vector<int32_t>{});
  EXPECT_TRUE(next.GetDailyTask(7).empty());
  next.Destroy();

  // Init is never called, so there are no players: the blob is the single count word 0 and not an
  // empty array.
  DailyTaskManager empty(&world);
  EXPECT_EQ(empty.Serialize(), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// The layout is player count, then for a player the id and task count, then for a task the id,
// count, extra count and extras. Counts read from the blob can be far larger than the bytes behind
// them, so they cannot be believed before reading on.
TEST(TaskManagerRestore, DamagedBlobsEndTheRestoreWithoutCounters) {
  struct Case {
    const char* name;
    std::vector<uint8_t> blob;
  };
  const Case cases[] = {
      {"an id no class answers", Words({1, 1, 1, 99999, 0, 0})},
      {"cut inside a task", Words({1, 1, 1, 20004})},
      {"an extra count beyond the bytes", Words({1, 1, 1, 20004, 0, 100000})},
      {"a player count beyond the bytes", Words({1000000})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testcommon::LogCapture logs;
    PeerWorld world;
    world.room.customSerializeDic[2] = c.blob;
    DailyTaskManager m(&world);
    m.Init();
    // Not even an entry for player 1 may remain, although three of the blobs name that player
    // before they go wrong.
    EXPECT_TRUE(m.dic.empty());
    EXPECT_TRUE(m.GetDailyTask(1).empty());
    m.Destroy();
  }
}

// The two families take their target from different tables and columns: Num for daily tasks and
// NeedNum for achievements.
TEST(TaskManagerRestore, TheConsoleCompletesATaskByItsConfigTarget) {
  config::DailyTaskConfig::LoadInstance(match::test::TableText("DailyTaskConfig", {{"30006", {{"Num", "1000"}}}}));
  config::AchievementConfig::LoadInstance(match::test::TableText("AchievementConfig", {{"40002", {{"NeedNum", "500"}}}}));
  PeerWorld world;
  world.room.playerDailyTaskDic[1] = std::vector<int32_t>{1, 30006};
  world.room.playerAchievemenetTaskDic[1] = std::vector<int32_t>{1, 40002};
  DailyTaskManager daily(&world);
  AchievementTaskManager achievements(&world);
  daily.Init();
  achievements.Init();
  EXPECT_TRUE(daily.CompleteTask(1, 30006));
  EXPECT_TRUE(achievements.CompleteTask(1, 40002));
  // Player 1 does not hold this task, and in the next line player 2 holds none: both give false
  // and create nothing that the checks below would see.
  EXPECT_FALSE(daily.CompleteTask(1, 20004));
  EXPECT_FALSE(daily.CompleteTask(2, 30006));
  EXPECT_EQ(daily.GetDailyTask(1)[0]->num, 1000);
  EXPECT_EQ(achievements.GetDailyTask(1)[0]->num, 500);
  const std::string dump = daily.DebugData();
  // One line for the player, one for the task with its count, and one for the number of extras,
  // indented by one tab more each time.
  EXPECT_EQ(dump, "1\n\t30006 1000\n\t\tcount:0\n");
  daily.Destroy();
  achievements.Destroy();
}

// Player 9 has a task list but no entry among the world's players, so no character index can be
// found for that counter.
TEST(TaskManagerRestore, PlayersWithoutALockstepPlayerKeepUnstartedCounters) {
  PeerWorld world;
  world.players = {{1, 1}};
  world.room.playerDailyTaskDic[1] = std::vector<int32_t>{1, 30006};
  world.room.playerDailyTaskDic[9] = std::vector<int32_t>{1, 30006};
  DailyTaskManager m(&world);
  m.Init();
  world.bus.Dispatcher("DailyTaskEventOnSpendGold", 1, 10);
  // Index 0 is what the unstarted counter holds. Had it been started with that value, this event
  // would match it and add 10.
  world.bus.Dispatcher("DailyTaskEventOnSpendGold", 0, 10);
  EXPECT_EQ(m.dic[1][0]->num, 10);
  EXPECT_EQ(m.dic[9][0]->holderIndex, 0);
  EXPECT_EQ(m.dic[9][0]->num, 0);
  m.Destroy();
}

// Two clients of one room: A (player 1) is the master, B (player 2) is not. Each has its own
// bus, room data and room link; a write of one reaches the other as the room delivers it.
class LevelChange : public ::testing::Test {
 protected:
  // The world stands first because the link and the tasks refer to it: members are destroyed in
  // reverse order, so it goes last.
  struct Peer {
    PeerWorld world;
    std::unique_ptr<match::test::FakeRoomLink> link;
    std::unique_ptr<RunTasks> tasks;
  };

  void SetUp() override {
    for (int i = 0; i < 2; ++i) {
      Peer& p = peers_[i];
      p.world.players = {{1, 1}, {2, 2}};
      p.world.localId = i + 1;
      p.world.room.gameType = 2;
      p.link = std::make_unique<match::test::FakeRoomLink>(p.world.room);
      p.link->localId = i + 1;
      p.link->masterId = 1;
      p.world.room.SetLink(p.link.get());
      // Both clients get the lists of both players, so each of them counts for the other player as
      // well.
      for (int id : {1, 2}) {
        p.world.room.playerDailyTaskDic[id] = std::vector<int32_t>{1, 20010, 1, 30006};
        p.world.room.playerAchievemenetTaskDic[id] = std::vector<int32_t>{1, 30004, 1, 40002};
      }
    }
  }

  // A new RunTasks takes up its state while it is being built, with no further call here. Anything
  // it should restore must be in the room data before this.
  void StartLevel() {
    for (Peer& p : peers_) p.tasks = std::make_unique<RunTasks>(&p.world);
  }
  // The master writes the blobs; every client leaves the level; each client's writes reach the
  // other from their sender.
  void ChangeLevel() {
    // The master's blobs are taken before the loop below, which destroys the managers they come
    // from.
    Peer& master = peers_[0];
    room::Hashtable t;
    t.Set(match::PlayerKey(match::keys::CustomSerialize, 2), master.tasks->dailyTaskManager.CustomSerialize());
    t.Set(match::PlayerKey(match::keys::CustomSerialize, 4), master.tasks->achievementTaskManager.CustomSerialize());
    master.world.room.Write(t);
    for (Peer& p : peers_) {
      p.tasks->Destroy();
      p.tasks.reset();
    }
    // Delivery starts after both clients have left, so what they write while leaving is carried
    // over too. The sender id is from + 1, and it matters to keys that belong to one player.
    for (int from = 0; from < 2; ++from) {
      for (const room::Hashtable& w : peers_[from].link->writes) {
        peers_[1 - from].world.room.OnNuvonCustomRoomPropertiesChanged(w, from + 1);
      }
      // Without this the next level change would deliver the old writes again over newer ones.
      peers_[from].link->writes.clear();
    }
  }
  // An event every peer sees (raised in the simulation).
  template <class... A>
  void Everywhere(std::string_view name, A... args) {
    // Arguments are taken by value and passed on as copies, because the same ones go to two buses;
    // forwarding could empty a string at the first.
    for (Peer& p : peers_) p.world.bus.Dispatcher(name, args...);
  }
  // Asks a client for its own player's report, as the settlement does. Reported counts do not go
  // below 0, so -999 can just mean that the task is not there.
  int Reported(int peer, match::CustomSerializeName family, int taskId) {
    for (const auto& r : peers_[peer].tasks->Report(family, peer + 1)) {
      if (r->taskId == taskId) return r->num;
    }
    return -999;
  }

  Peer peers_[2];
};

// Gold spent by player 2 is seen by both clients: 40 + 2 = 42. Card activations of player 2 reach
// that client alone, so the master's copy has 0 for them, and the 2 + 1 = 3 depends on the
// client's own record being used.
TEST_F(LevelChange, CountsSurviveForMasterAndNonMaster) {
  using F = match::CustomSerializeName;
  StartLevel();
  Everywhere("DailyTaskEventOnSpendGold", 1, 100);
  Everywhere("DailyTaskEventOnSpendGold", 2, 40);
  Everywhere("DailyTaskEventOnPlayerGetGold", 2, 7);
  // Card activations are raised on the acting player's own client only.
  peers_[0].world.bus.Dispatcher("DailyTaskEventOnActiveCard", 1);
  peers_[1].world.bus.Dispatcher("DailyTaskEventOnActiveCard", 2);
  peers_[1].world.bus.Dispatcher("DailyTaskEventOnActiveCard", 2);
  ChangeLevel();

  StartLevel();
  Everywhere("DailyTaskEventOnSpendGold", 2, 2);
  peers_[1].world.bus.Dispatcher("DailyTaskEventOnActiveCard", 2);
  EXPECT_EQ(Reported(0, F::DailyTaskManager, 30006), 100);
  EXPECT_EQ(Reported(1, F::DailyTaskManager, 30006), 42);
  EXPECT_EQ(Reported(0, F::DailyTaskManager, 20010), 1);
  // The non-master's own activations of the first level are not lost to the master's copy.
  EXPECT_EQ(Reported(1, F::DailyTaskManager, 20010), 3);
  EXPECT_EQ(Reported(1, F::AchievemenetManager, 40002), 7);
  ChangeLevel();

  // No events are raised in this level, so 3 and 42 must come back unchanged: neither lost nor
  // added twice.
  StartLevel();
  EXPECT_EQ(Reported(1, F::DailyTaskManager, 20010), 3);
  EXPECT_EQ(Reported(1, F::DailyTaskManager, 30006), 42);
  for (Peer& p : peers_) p.tasks->Destroy();
}

// The same table is delivered twice with different senders, so the sender alone decides. Its
// content is a valid blob with no players, and it belongs to player 2.
TEST_F(LevelChange, OwnTaskStateIsTakenOnlyFromItsOwner) {
  testcommon::LogCapture logs;
  room::Hashtable forged;
  forged.Set(match::PlayerKey(match::keys::DailyTaskState, 2), std::vector<uint8_t>{0, 0, 0, 0});
  peers_[1].world.room.OnNuvonCustomRoomPropertiesChanged(forged, 1);
  EXPECT_EQ(peers_[1].world.room.playerDailyTaskStateDic.count(2), 0u);
  peers_[1].world.room.OnNuvonCustomRoomPropertiesChanged(forged, 2);
  EXPECT_EQ(peers_[1].world.room.playerDailyTaskStateDic.count(2), 1u);
}

TEST(TaskSettlement, TheSettlementCarriesTheLocalPlayersReports) {
  testcommon::LogCapture logs;
  config::CountConfig::LoadInstance(match::test::TableText("CountConfig", {{"DreamDrama", {{"ExpBaseNum", "100"}, {"DiamondBaseNum", "50"},
      {"CertificateBaseNum", "3"}, {"FirstPassCertificateNum", "1"}, {"DiamondFirstPass", "5"}, {"ExpFirstPass", "6"},
      {"AddRange", "0;0"}, {"PlayerNumAdd", "2"}, {"DollMachineCoinAddRange", "0;0"}, {"DollMachineCoinPlayerNumAdd", "0"},
      {"CrystalAddRange", "0;0"}, {"CrystalPlayerNumAdd", "0"}, {"SummonStoneAddRange", "0;0"}, {"SummonStonePlayerNumAdd", "0"}}}}));
  config::MaterialConfig::LoadInstance(match::test::TableText("MaterialConfig", {{"500", {}}}));
  // Process-wide data that outlives this test, so it is cleared before and after. The counters do
  // not read it: they work on the room data inside the PeerWorld.
  match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
  room.ClearData();
  room.gameType = 4;
  // Also static: a run settled by an earlier test would otherwise still be remembered.
  match::ProcessManager::lastSettledRun.clear();
  struct Services final : match::ProcessServices {
    std::string ActiveSceneName() override { return "DeepDark_01"; }
    int32_t TakeDeepDarkTime() override { return 5 * 60000; }
    match::LocalRunEnd LocalEnd() override {
      match::LocalRunEnd e;
      e.userId = "u1";
      e.roomPlayerId = 1;
      e.holderIndex = 1;
      return e;
    }
  } services;
  PeerWorld world;
  world.room.gameType = 5;
  world.room.playerDailyTaskDic[1] = std::vector<int32_t>{1, 30006};
  world.room.playerAchievemenetTaskDic[1] = std::vector<int32_t>{1, 60006, 1, 40002};
  world.room.playerAchievemenetTaskDic[2] = std::vector<int32_t>{1, 40002};
  world.players = {{1, 1}, {2, 2}};
  match::ProcessManager pm;
  pm.SetServices(&services);
  // The counters have to be listening before the first event below, or it would be missed.
  pm.runTasks = std::make_unique<RunTasks>(&world);
  world.bus.Dispatcher("DailyTaskEventOnSpendGold", 1, 30);
  world.bus.Dispatcher("DailyTaskEventOnPlayerGetGold", 2, 99);
  // The win comes before the time. Task 60006 needs both, and the time is raised by the settlement
  // itself.
  world.bus.Dispatcher("DailyTaskEventOnGameFinish", true);
  // The settlement raises the run time on the process-wide bus; this peer hears it from there.
  auto relay = core::EventDispatcher::Instance().AddListener("DailyTaskEventOnPlaerGameTime", [&](const core::EventArgs& a) {
    world.bus.DispatcherDelegate("DailyTaskEventOnPlaerGameTime", a);
  });
  // The run time is raised inside this call, so the relay must already be in place, and the
  // reports must be read after that event. With 5 * 60000 = 300000 ms, the won run is under 20
  // minutes and 60006 ends at 1.
  auto count = pm.SendCountToServer(false);
  // The relay refers to the local world, while the process-wide bus lives on, so it must be
  // removed before the test returns.
  core::EventDispatcher::Instance().RemoveListener("DailyTaskEventOnPlaerGameTime", relay);
  ASSERT_NE(count, nullptr);
  ASSERT_TRUE(count->dailyTask);
  ASSERT_EQ(count->dailyTask->size(), 1u);
  EXPECT_EQ((*count->dailyTask)[0]->taskId, 30006);
  EXPECT_EQ((*count->dailyTask)[0]->num, 30);
  ASSERT_TRUE(count->achievemenetTask);
  // Two entries, both from player 1's list: the achievement held by player 2 is not sent along.
  ASSERT_EQ(count->achievemenetTask->size(), 2u);
  EXPECT_EQ((*count->achievemenetTask)[0]->taskId, 60006);
  EXPECT_EQ((*count->achievemenetTask)[0]->num, 1);  // won in 5 minutes
  EXPECT_EQ((*count->achievemenetTask)[1]->num, 0);  // the other player's gold is not ours
  pm.runTasks->Destroy();
  room.ClearData();
}

}  // namespace
}  // namespace battle::tasks::test
