/*
 * Drives scene changes through room data managers and checks what each peer ends up holding. A
 * SceneChanges writes a property table through its manager's link; the in-memory room checks and
 * merges it, then hands it to both managers, whose load hooks record the scene to load. All of
 * that happens inside the write call, so the tests can assert right after it. Several tests act on
 * one peer and look at the other, where a value can only have come through the room. Replay
 * settings, unfilled-hook reports, registered serializers and the persistent folder are
 * process-wide, so a value left behind reaches the next test.
 */
#include <gtest/gtest.h>

#include "battle/match/MatchTestSupport.h"
#include "battle/match/SaveRecordManager.h"
#include "battle/match/SceneChanges.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewBigMapConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/log/UnfilledHook.h"
#include "platform/save/SaveFile.h"

#include <fstream>

namespace match {
namespace {

using room::Hashtable;
using room::Value;

// Two clients of one room: a write is applied at once on the writer and relayed, with its
// sender, to the other, as the room server does. Expected values are checked against the room.
class TwoClientRoom {
 public:
  // One client's end of the room. Client 1 is the master, and a write carries the client's id so
  // that the room can tell writer from receiver.
  class Link : public IRoomLink {
   public:
    Link(TwoClientRoom& room, int id) : room_(room), id_(id) {}
    bool InRoom() const override { return true; }
    bool IsMasterClient() const override { return id_ == 1; }
    int LocalPlayerId() const override { return id_; }
    int MasterClientId() const override { return 1; }
    std::vector<int> PlayerIds() const override { return {1, 2}; }
    // False means that the expected values did not match and nothing was written.
    bool SetRoomCustomProperties(const Hashtable& p, const Hashtable* expected) override {
      return room_.Write(id_, p, expected);
    }
    // Nothing to flush: Write has already delivered the table to both managers when it returns.
    void SendOutgoingCommands() override {}
    // Both links add to one counter, so a count of 1 means one clear for the two peers together.
    void ClearRoomCache() override { ++room_.cacheClears; }

   private:
    TwoClientRoom& room_;
    int id_;
  };

  // The managers keep pointers to the links and the hooks capture this, so a room must stay where
  // it was built and not be copied or moved.
  TwoClientRoom() {
    for (int i = 0; i < 2; ++i) {
      managers[i].ClearData();
      managers[i].SetLink(&links[i]);
      managers[i].hooks.activeSceneName = [this, i] { return activeScene[i]; };
      managers[i].hooks.raiseLoadScene = [this, i](const std::string& e) { loads[i].push_back(e); };
      // A fixed clock makes the random seed predictable: lockstep ticks of 915 give 915 + 4242 =
      // 5157.
      managers[i].hooks.clockSeed = [] { return 4242; };
    }
  }

  // A check-and-set write. The expected pairs are compared before anything is merged, so a refused
  // write leaves the properties as they were and calls no manager.
  bool Write(int sender, const Hashtable& p, const Hashtable* expected) {
    if (expected) {
      for (const auto& [k, v] : *expected) {
        const Value* cur = properties.Find(k);
        // A key the room does not hold matches only an expected null.
        if (!(cur ? *cur == v : v.IsNull())) return false;
      }
    }
    // Merged before the managers are told, so a write made from inside a callback is checked
    // against the new values.
    properties.Merge(p);
    const bool local = !expected || expected->empty();
    // Each manager is told once, in index order, with sender 0 for its own write and the writer's
    // id for the other's. For sender 1 without expected values, manager 0 gets 0 by the first
    // branch and manager 1 gets 1 by the second; with expected values both go through the second
    // branch and get the same ids.
    for (int i = 0; i < 2; ++i) {
      if (i + 1 == sender && local) managers[i].OnNuvonCustomRoomPropertiesChanged(p, 0);
      if (i + 1 != sender || !local) managers[i].OnNuvonCustomRoomPropertiesChanged(p, i + 1 == sender ? 0 : sender);
    }
    return true;
  }

  RoomCustomDataManager managers[2];
  Link links[2]{{*this, 1}, {*this, 2}};
  std::string activeScene[2] = {"Room", "Room"};
  std::vector<std::string> loads[2];
  // What expected values are compared with. Tests seed "level" here directly, which tells neither
  // manager.
  Hashtable properties;
  int cacheClears = 0;
};

class SceneChangeTest : public ::testing::Test {
 protected:
  // The replay mode is static and decides which way SetScene and LeaveRoom go, so each test starts
  // from ordinary play.
  void SetUp() override { sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY; }
  test::ReplayModeGuard modeGuard;
  testcommon::LogCapture logs;
};

TEST_F(SceneChangeTest, TheFirstLevelStartsOnlyWhileTheRoomIsAtLevelOne) {
  TwoClientRoom room;
  room.properties.Set(std::string("level"), int32_t{1});
  SceneChanges a(room.managers[0]);
  SceneChanges b(room.managers[1]);
  a.SetScene("Tower_Difficult_01", 3, 4);
  ASSERT_EQ(room.loads[0].size(), 1u);
  ASSERT_EQ(room.loads[1].size(), 1u);
  EXPECT_EQ(room.loads[1][0], "LoadSceneAsync_Name_LoadInNuvonTower_Difficult_01");
  // Read on the peer that has not called SetScene yet: type 1 and difficulty 1 follow from the
  // name Tower_Difficult_01, and 3 is the first number passed.
  EXPECT_EQ(room.managers[1].gameType, 1);
  EXPECT_EQ(room.managers[1].difficulty, 1);
  EXPECT_EQ(room.managers[1].towerCurrent, 3);
  // The level moved on before b's start arrived: b's start is refused.
  room.properties.Set(std::string("level"), int32_t{2});
  b.SetScene("Grass_01", 1, 1);
  // Still the one load from the first start: a refused write reaches no manager, so neither peer
  // leaves for Grass_01.
  EXPECT_EQ(room.loads[0].size(), 1u);
}

// A level standing in for a mode's scenes keeps the room's mode on both peers; a room of type 0,
// or a writer that does not keep it, takes the mode the scene's name gives.
TEST_F(SceneChangeTest, AStandInLevelKeepsTheRoomsModeWhenAsked) {
  const struct {
    int roomType, roomDifficulty;
    bool keep;
    const char* scene;
    int gameType, difficulty;
  } cases[] = {
      {1, 0, true, "Grass_01", 1, 0},       {5, 0, true, "Grass_01", 5, 0}, {2, 1, true, "Grass_01", 2, 1},
      {1, 0, false, "Grass_01", 0, 0},      {0, 0, true, "Tower_Difficult_01", 1, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.scene) + " in a room of type " + std::to_string(c.roomType) + (c.keep ? ", kept" : ""));
    // A new room for each row, because a start changes the managers and the loads it leaves
    // behind.
    TwoClientRoom room;
    room.properties.Set(std::string("level"), int32_t{1});
    // Both peers begin with the room's mode, so a kept mode shows as an unchanged value. In the
    // fourth row the mode is not kept, and type 1 turns into the 0 that Grass_01 gives.
    for (auto& m : room.managers) {
      m.gameType = c.roomType;
      m.difficulty = c.roomDifficulty;
    }
    SceneChanges writer(room.managers[0]);
    writer.keepRoomMode = c.keep;
    writer.SetScene(c.scene, 0, 0);
    for (const auto& m : room.managers) {
      EXPECT_EQ(m.gameType, c.gameType);
      EXPECT_EQ(m.difficulty, c.difficulty);
    }
  }
}

// ActivitySpecial_DeepDark also contains the DeepDark that gives DeepDark_01 its 5, yet it must
// give 6, so the longer mark has to win. A name with none of the marks, such as Grass_01, gives 0.
TEST_F(SceneChangeTest, GameTypeOfASceneByName) {
  const std::pair<const char*, int> cases[] = {
      {"ActivitySpecial_DeepDark", 6}, {"DeepDark_01", 5}, {"DreamDramaMap_1", 4}, {"SkyBattleMap_2", 3},
      {"Tower_3", 1}, {"Grass_01", 0},
  };
  for (const auto& [scene, type] : cases) EXPECT_EQ(SceneChanges::GameTypeOfScene(scene), type) << scene;
}

// A per-match manager whose state is one number.
struct Counter : ICustomSerializeInGameScene {
  int value = 0;
  CustomSerializeName GetCustomSerializeName() const override { return CustomSerializeName::DailyTaskManager; }
  // The state is one byte, so only values from 0 to 255 survive the round trip.
  std::vector<uint8_t> CustomSerialize() override { return {static_cast<uint8_t>(value)}; }
  // No byte can decode to -1, so an empty blob stays distinct from a stored 0.
  void CustomDeserialize(std::span<const uint8_t> bytes) override { value = bytes.empty() ? -1 : bytes[0]; }
};

// Only manager 0 starts the change. The checks run on both managers, so the peer's copy proves
// that the table carried the whole state and not just the scene's name.
TEST_F(SceneChangeTest, ALevelChangeCarriesEveryPlayersStateAndLoadsTheSceneLast) {
  TwoClientRoom room;
  room.activeScene[0] = room.activeScene[1] = "Grass_01";
  for (auto& m : room.managers) {
    m.level = 1;
    m.playerReviveTimeDic = {{1, 1}, {2, 0}};
    m.playerRoleDataDic[1] = std::make_shared<player::MyRoleData>();
    m.playerRoleDataDic[2] = std::make_shared<player::MyRoleData>();
  }
  Counter counter;
  counter.value = 7;
  // Registration is static and keeps a pointer to the local counter, so it has to be removed
  // before the counter goes out of scope.
  RoomCustomDataManager::RegisterCustomSerialize(&counter);
  int levelSeenAtLoad = 0;
  std::string blobAtLoad;
  // Replaces the recording hook, so it has to record the load itself as well. It looks at the
  // manager while the event is being raised: a load raised before the rest of the table was
  // applied would see level 1 or no blob.
  room.managers[1].hooks.raiseLoadScene = [&](const std::string& e) {
    room.loads[1].push_back(e);
    levelSeenAtLoad = room.managers[1].level;
    const auto* blob = room.managers[1].GetCustomSerialize(CustomSerializeName::DailyTaskManager);
    blobAtLoad = blob && *blob ? std::to_string((**blob)[0]) : "none";
  };
  SceneChanges writer(room.managers[0]);
  NextLevel next;
  next.scene = "Grass_02";
  next.trueTicks = 900;
  next.lockstepTicks = 915;
  next.players = {{1, "4@120$", 2, PlayerConnection::Normal, "", 0, 0, 0, -1},
                  {2, "4@75$", 0, PlayerConnection::HandUp, "HandUpTree", 0, 0, 0, 3}};
  writer.ChangeSceneInGame(next);
  RoomCustomDataManager::RemoveCustomSerialize(&counter);

  for (auto& m : room.managers) {
    EXPECT_EQ(m.level, 2);
    // The 1 set above plus the 2 in player 1's entry.
    EXPECT_EQ(m.playerReviveTimeDic.at(1), 3);
    // The entry's text "4@75$" is split into key 4 and value "75".
    EXPECT_EQ(m.playerDataDic.at(2)->at(4), "75");
    EXPECT_EQ(m.playerConnectionStateDic.at(2), PlayerConnection::HandUp);
    EXPECT_EQ(m.playerAIBehaviourTreeDic.at(2), std::optional<std::string>("HandUpTree"));
    // The 3 that ends player 2's entry arrives as a list of one card.
    EXPECT_EQ(m.playerSelectedCardPackageCardDic.at(2), (std::optional<std::vector<int32_t>>(std::vector<int32_t>{3})));
    // The two tick counts differ on purpose in the request: the total takes the 900 true ticks,
    // the seed below the 915 lockstep ticks.
    EXPECT_EQ(m.totalGameTicks, 900);
    EXPECT_EQ(m.randomSeed, 915 + 4242);
    EXPECT_EQ(m.passScene, 1);
    // The finished scene is the one that was active when the change began, not Grass_02, which is
    // being entered.
    EXPECT_EQ(m.finishSceneName, (std::optional<std::vector<net::String>>(std::vector<net::String>{"Grass_01"})));
    EXPECT_EQ(m.playTime, -1);
  }
  EXPECT_EQ(levelSeenAtLoad, 2);
  EXPECT_EQ(blobAtLoad, "7");
  ASSERT_EQ(room.loads[1].size(), 1u);
  EXPECT_EQ(room.loads[1][0], "LoadSceneAsync_Name_LoadInNuvonGrass_02");
  EXPECT_EQ(room.cacheClears, 1);
  // The next level's manager reads its state back.
  Counter restored;
  // Dereferences twice: the lookup gives a pointer to an optional blob, and both were found filled
  // when blobAtLoad came out as "7".
  restored.CustomDeserialize(**room.managers[1].GetCustomSerialize(CustomSerializeName::DailyTaskManager));
  EXPECT_EQ(restored.value, 7);
}

TEST_F(SceneChangeTest, LeavingTheMapForALevelKeepsTheMapInTheRoomsFile) {
  TwoClientRoom room;
  std::vector<std::string> saved;
  room.managers[0].roomName = std::string("room-7");
  room.managers[0].hooks.saveBigMapData = [&](const std::string& name) { saved.push_back(name); };
  SceneChanges writer(room.managers[0]);
  NextLevel next;
  next.scene = "BigMapGrass";
  writer.ChangeSceneInGame(next);
  EXPECT_TRUE(saved.empty()) << "coming to the map saves nothing";
  next.scene = "Grass_02";
  writer.ChangeSceneInGame(next);
  EXPECT_TRUE(saved.empty()) << "a level after a level saves nothing";
  // The target scene is the same as in the change before; this field of the request is what turns
  // the save on.
  next.adventureMapActive = true;
  writer.ChangeSceneInGame(next);
  EXPECT_EQ(saved, std::vector<std::string>{"room-7"});
}

// Two dots in a row are refused even inside a name, as in "a..b", as are both kinds of slash and
// control characters. In UTF-8 the name 房间 consists of bytes from 0x80 up, which are negative
// where char is signed; they must not be taken for control characters.
TEST_F(SceneChangeTest, NamesFromOutsideNeverLeaveTheirFolder) {
  const std::pair<const char*, bool> cases[] = {
      {"room-7", true}, {"Grass_01", true}, {"房间", true}, {"", false}, {"..", false}, {"a..b", false},
      {"a/b", false}, {"a\\b", false}, {"line\nbreak", false}, {"tab\t", false}, {".", false},
  };
  for (const auto& [name, safe] : cases) EXPECT_EQ(IsSafePathName(name), safe) << name;
}

// Encode appends to the snapshot's own buffer with no mark between the parts, so the first record
// starts where reading the snapshot stopped.
TEST_F(SceneChangeTest, AReplayLevelIsTheSnapshotFollowedByFrames) {
  RoomCustomDataManager source;
  source.ClearData();
  source.curScene = "Grass_01";
  std::vector<uint8_t> bytes = source.Serialize();
  sim::SyncedData r;
  r.Init(1, 30, "Grass_01");
  r.Encode(bytes);
  r.Init(2, 30, "Grass_01");
  r.Encode(bytes);
  RoomCustomDataManager target;
  SceneChanges changes(target);
  auto records = changes.SetRecordSyncedData(bytes);
  EXPECT_EQ(target.curScene, std::optional<std::string>("Grass_01"));
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[1]->OwnerId(), 2);
  // The records come from a shared pool and are handed back to it by move, which leaves the
  // vector's entries unusable.
  for (auto& rec : records) sim::SyncedData::pool().GiveBack(std::move(rec));
  // One byte less cuts the last record short. The whole level is then refused with an exception,
  // unlike the suspend file's loader, which keeps the whole records before a damaged tail.
  bytes.pop_back();
  EXPECT_THROW(changes.SetRecordSyncedData(bytes), std::runtime_error);
}

// Leaving calls leaveRoom in both modes, hence the count of 2. Clearing the data and loading the
// home scene happen only in the second, ordinary leave; a single-player run keeps its room name
// and raises no load.
TEST_F(SceneChangeTest, LeavingKeepsTheDataOfASinglePlayerRun) {
  RoomCustomDataManager m;
  m.ClearData();
  m.roomName = "r";
  SceneChanges changes(m);
  int left = 0;
  changes.leaveRoom = [&] { ++left; };
  std::vector<std::string> loads;
  m.hooks.raiseLoadScene = [&](const std::string& e) { loads.push_back(e); };
  m.hooks.activeSceneName = [] { return std::string("Grass_01"); };
  changes.homeScene = [] { return std::string("Lobby"); };
  sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  changes.LeaveRoom();
  EXPECT_EQ(m.roomName, std::optional<std::string>("r"));
  EXPECT_TRUE(loads.empty());
  sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
  changes.LeaveRoom();
  EXPECT_FALSE(m.roomName.has_value());
  EXPECT_EQ(loads, std::vector<std::string>{"LoadSceneAsync_Name_LoadInNuvonLobby"});
  EXPECT_EQ(left, 2);
}

// A loaded suspend file starts its level through the scene load; where nobody hears the load
// (the client's lobby today) the resume reports itself instead of doing nothing.
TEST_F(SceneChangeTest, AResumedRunLoadsItsSavedLevelOrSaysNobodyLoadsIt) {
  RoomCustomDataManager m;
  m.ClearData();
  m.curScene = "DeepDark_Level_2";
  SceneChanges changes(m);
  // The reports are process-wide, so earlier ones are dropped before the exact list is compared.
  engine::UnfilledHook::Reset();
  changes.SetSceneSingleRecord();
  EXPECT_EQ(engine::UnfilledHook::Reported(), std::vector<std::string>{"RoomDataHooks.raiseLoadScene"});
  std::vector<std::string> loads;
  m.hooks.raiseLoadScene = [&](const std::string& e) { loads.push_back(e); };
  changes.SetSceneSingleRecord();
  // The event holds the saved scene's plain name, without the LoadInNuvon that the loads started
  // through the room put before it.
  EXPECT_EQ(loads, std::vector<std::string>{"LoadSceneAsync_Name_DeepDark_Level_2"});
  engine::UnfilledHook::Reset();
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// A long map of two drawn maps, a fixed scene after each: "After1" after the first, "Final"
// after the second.
class LongMapTest : public SceneChangeTest {
 protected:
  void SetUp() override {
    SceneChangeTest::SetUp();
    // LengthNum gives running ends: "2;4" makes Grass and Sand the candidates for the first map
    // and Snow and Fire those for the second. The weights of each group add up to 1000.
    config::LongBigMapConfig::LoadInstance(test::TableText(
        "LongBigMapConfig", {{"LM1", {{"LengthNum", "2;4"}, {"BigMap", "BigMapGrass;BigMapSand;BigMapSnow;BigMapFire"},
                                      {"Probability", "500;500;600;400"}, {"Num", "2"}, {"AfterBigMapSceneNum", "1;2"},
                                      {"SceneName", "After1;Final"}, {"Difficulty", "0"}}}}));
    // P9's UseType keeps it out of the route draw. A draw of 700, clamped to the last candidate,
    // would otherwise pick it, yet the second map still asks for the three buttons of P1.
    config::NewBigMapConfig::LoadInstance(test::TableText(
        "NewBigMapConfig", {{"P1", {{"UseType", "0"}, {"Level1", "3;1"}, {"Level2", "2"}, {"PathMapping", "1;2"}}},
                            {"P9", {{"UseType", "1"}, {"Level1", "3"}, {"PathMapping", "1;2"}}}}));
    // Rows are found by the map's name followed by the button's level type, so BigMapGrass with
    // type 3 reads BigMapGrass3.
    config::BigMapConfig::LoadInstance(test::TableText(
        "BigMapConfig", {{"BigMapGrass3", {{"SceneName", "G_A;G_B"}, {"Probability", "500;500"}}},
                         {"BigMapSnow3", {{"SceneName", "S_A;S_B"}, {"Probability", "500;500"}}},
                         {"BigMapFire3", {{"SceneName", "F_A"}, {"Probability", "1000"}}}}));
    for (auto& m : room.managers) {
      m.gameType = 2;
      m.level = 1;
    }
    room.properties.Set(std::string("level"), int32_t{1});
    // The upper bound is exclusive. Clamping lets one nextDraw serve draws of different sizes: 700
    // stays 700 in a range of 1000 and becomes 0 in a range of 1. The ranges asked for are kept in
    // call order.
    writer.random = [this](int min, int max) {
      draws.emplace_back(min, max);
      return std::clamp(nextDraw, min, max - 1);
    };
    // Only the writer's manager gets this hook, so the cards seen on the other peer must have come
    // through the room.
    room.managers[0].hooks.routeCardRewards = [this](const RoomCustomDataManager&, int value, const std::vector<int32_t>& chosen,
                                                     int difficulty) {
      rewardAsks.push_back({value, chosen, difficulty});
      return "c" + std::to_string(value);
    };
    writer.logEvent = [this](int id, const std::vector<std::string>& values) { events.emplace_back(id, values); };
  }

  TwoClientRoom room;
  // Built from the room's first manager, so it has to be declared after the room.
  SceneChanges writer{room.managers[0]};
  int nextDraw = 0;
  std::vector<std::pair<int, int>> draws;
  std::vector<std::pair<int, std::vector<std::string>>> events;
  struct RewardAsk {
    int levelType;
    std::vector<int32_t> chosenMaps;
    int difficulty;
    bool operator==(const RewardAsk&) const = default;
  };
  std::vector<RewardAsk> rewardAsks;  // the route's card-reward asks, in order
};

TEST_F(LongMapTest, TheFirstStepDrawsAMapARouteAndAScene) {
  room.managers[0].difficulty = 1;  // the long map's row names the route's difficulty, not the room
  writer.SetScene("LM1", 0, 0);
  // Each button asks once, in route order, with the map just chosen.
  EXPECT_EQ(rewardAsks, (std::vector<RewardAsk>{{3, {0}, 0}, {1, {0}, 0}, {2, {0}, 0}}));
  for (auto& m : room.managers) {
    EXPECT_EQ(m.specialMapRow, std::optional<std::string>("LM1"));
    EXPECT_EQ(m.specialMapIntArray, (net::IntArray(std::vector<int32_t>{0})));
    EXPECT_EQ(m.specialMapInt, 0);
    EXPECT_EQ(m.bigMapPathIndex, 3);
    EXPECT_EQ(m.bigMapName, std::optional<std::string>("BigMapGrass"));
    EXPECT_EQ(m.curPath, std::optional<std::string>("P1"));
    EXPECT_EQ(m.curScene, std::optional<std::string>("G_A"));
    // Each entry is the row, the place in the row and the card. Level1 "3;1" gives 0|0 with c3 and
    // 0|1 with c1, and Level2 "2" gives 1|0 with c2.
    EXPECT_EQ(m.allLevelConfig, (net::StringArray(std::vector<net::String>{"0|0|c3", "0|1|c1", "1|0|c2"})));
    EXPECT_EQ(m.curposIndex, (net::StringArray(std::vector<net::String>{"00"})));
    EXPECT_EQ(m.hookCardRewardRandomConfig, std::optional<std::string>("c3"));
  }
  EXPECT_FALSE(writer.IsLongBigMapEnd());
  EXPECT_EQ(room.loads[1], std::vector<std::string>{"LoadSceneAsync_Name_LoadInNuvonG_A"});
}

// Walks the whole long map: G_A on the first map, After1, F_A on the second map, then Final. Each
// step names no scene, so the writer has to choose it from the table.
TEST_F(LongMapTest, FixedScenesFollowEachMapUntilTheLongMapEnds) {
  writer.SetScene("LM1", 0, 0);
  room.activeScene[0] = room.activeScene[1] = "G_A";
  auto next = [&] {
    for (auto& m : room.managers) m.bigMapPathIndex = -1;  // the map's path is done: the long map chooses
    writer.ChangeSceneInGame(NextLevel{});
    // Taken from the other peer, so each step is also checked for having reached it.
    return room.managers[1].curScene.value_or("");
  };
  EXPECT_EQ(next(), "After1");
  EXPECT_EQ(room.managers[1].specialMapInt, 1);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].first, 40008);
  // The last value is the label LevelChangeLabel gives for type 2 at difficulty 0.
  EXPECT_EQ(events[0].second, (std::vector<std::string>{"0", "After1", "普通冒险"}));

  nextDraw = 700;  // past the first candidate's 600: the second map of the group
  EXPECT_EQ(next(), "F_A");
  EXPECT_EQ(room.managers[1].specialMapIntArray, (net::IntArray(std::vector<int32_t>{0, 3})));
  ASSERT_EQ(rewardAsks.size(), 6u);  // the second map's route asks with both maps
  EXPECT_EQ(rewardAsks.back(), (RewardAsk{2, {0, 3}, 0}));
  // A map step draws the map, then the route, then the scene, so the third draw from the end is
  // the map's, over 600 + 400.
  EXPECT_EQ(draws[draws.size() - 3], (std::pair<int, int>{0, 1000}));  // nothing excluded yet
  EXPECT_EQ(next(), "Final");
  EXPECT_TRUE(writer.IsLongBigMapEnd());
  Hashtable t;
  // Past the last fixed scene there is nothing to choose: the call says so and leaves the table
  // untouched.
  EXPECT_FALSE(writer.SelectLongMapNextScene(t));
  EXPECT_TRUE(t.empty());
}

// With G_A already entered only G_B's weight of 500 is left, so the range shrinks to 500 and even
// a draw of 0 gives G_B.
TEST_F(LongMapTest, EnteredScenesAndChosenMapsLeaveTheDraw) {
  room.managers[0].bigMapEnterSceneNameInfo = std::vector<net::String>{"G_A"};
  EXPECT_EQ(writer.GetSetScenen("BigMapGrass3"), "G_B");
  EXPECT_EQ(draws.back(), (std::pair<int, int>{0, 500}));
}

// Light factors matter only for type 2 at difficulties 1 and 2. At difficulty 2, two factors give
// label 1, three give label 2, and none, five or a missing list give label 3; at difficulty 1, one
// factor gives 1 and four give 2.
TEST(LevelChangeLabel, ByGameTypeDifficultyAndLightFactors) {
  using V = std::vector<int32_t>;
  struct Case {
    int gameType, difficulty;
    net::IntArray light;
    std::string label;
  };
  // Parentheses and braces differ here: V(5, 1) is five factors of 1, while V{1, 2} is the two
  // factors 1 and 2.
  const Case cases[] = {
      {1, 2, V{1}, "历练"},         {2, 0, V{1, 2, 3}, "普通冒险"}, {2, 2, std::nullopt, "深渊冒险3"},
      {2, 2, V{1, 2}, "深渊冒险1"}, {2, 2, V{1, 2, 3}, "深渊冒险2"}, {2, 2, V{}, "深渊冒险3"},
      {2, 2, V(5, 1), "深渊冒险3"}, {2, 1, V{1}, "噩梦冒险1"},    {2, 1, V(4, 1), "噩梦冒险2"},
      {2, 1, std::nullopt, "噩梦冒险3"}, {5, 0, std::nullopt, "暗黑残响"}, {0, 0, std::nullopt, "傀儡之城"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SceneChanges::LevelChangeLabel(c.gameType, c.difficulty, c.light), c.label) << c.gameType << " " << c.difficulty;
  }
}

// The questions come as a chain, each answer leading to the next: the start tick, which is also
// sent to the room, then the player, then the speed, and only then the load. The callbacks are
// stored instead of being answered at once, so the test can look at the state between steps.
TEST_F(SceneChangeTest, AWatchedReplayAsksForTheStartTickAndThePlayerToWatch) {
  testcommon::TempFolder folder{"replay_watch"};
  RoomCustomDataManager source;
  source.curScene = std::string("Grass_01");
  source.playerNameDic = {{1, std::string("A")}, {2, std::string("B")}, {3, std::string("C")}};
  source.playerConnectionStateDic[2] = PlayerConnection::KickOut;
  const std::vector<uint8_t> bytes = source.Serialize();
  {
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the replay is read.
    std::ofstream(folder.Path() / "x_Level1.data", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                          static_cast<std::streamsize>(bytes.size()));
  }
  sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
  sim::ReplayRecord::ReplayPath = folder.Path().string();
  sim::ReplayRecord::ReplayLevel = 1;
  sim::ReplayRecord::IsDeepLoadRecord = true;

  TwoClientRoom room;
  SceneChanges changes(room.managers[0]);
  std::vector<std::string> asked;
  std::function<void(const std::string&)> confirmTick;
  std::function<void(int)> pick;
  std::function<void(bool)> answer;
  std::vector<std::string> labels;
  std::vector<std::shared_ptr<net::BaseProtocol>> sent;
  // Reads the real file, so the path built from ReplayPath and ReplayLevel has to lead to
  // x_Level1.data; a wrong one would yield no bytes.
  changes.readReplayFile = [](const std::string& path) -> std::optional<std::vector<uint8_t>> {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  };
  changes.askInteger = [&](const std::string& title, std::function<void(const std::string&)> f) {
    asked.push_back(title);
    confirmTick = std::move(f);
  };
  changes.chooseButton = [&](const std::string& title, const std::vector<std::string>& l, std::function<void(int)> f) {
    asked.push_back(title);
    labels = l;
    pick = std::move(f);
  };
  changes.confirm = [&](const std::string&, const std::string& text, std::function<void(bool)> f) {
    asked.push_back(text);
    answer = std::move(f);
  };
  changes.sendRoomMessage = [&](const std::shared_ptr<net::BaseProtocol>& m) { sent.push_back(m); };

  // The name passed in does not matter here: the scene comes from the replay's snapshot, which
  // holds Grass_01.
  changes.SetScene("anything", 0, 0);
  ASSERT_EQ(asked, std::vector<std::string>{"从第几帧开始"});
  confirmTick("12");
  EXPECT_EQ(sim::ReplayRecord::DeepStateStartTick, 12);
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(dynamic_cast<net::Room_ReplayData&>(*sent[0]).startTick, 12);
  EXPECT_EQ(labels, (std::vector<std::string>{"A", "C"}));  // the kicked-out player is not offered
  pick(1);
  ASSERT_EQ(asked.back(), "是否采用慢速播放至调失帧");
  answer(true);
  EXPECT_TRUE(sim::ReplayRecord::IsSlowSpeedToDeepLoadRecord);
  // The index of the chosen button is kept, 1 for C, not C's player id 3.
  EXPECT_EQ(room.managers[0].recordLocalPlayerSelect, 1);
  EXPECT_EQ(room.loads[0].back(), "LoadSceneAsync_Name_LoadInNuvonGrass_01");
  sim::ReplayRecord::IsDeepLoadRecord = false;
  sim::ReplayRecord::IsSlowSpeedToDeepLoadRecord = false;
  sim::ReplayRecord::ReplayPath.clear();
  sim::ReplayRecord::DeepStateStartTick = 0;
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// A watcher sent the master's replay level keeps it as its own file of that level (unless it has
// one), and with one player left to watch it starts at once.
TEST_F(SceneChangeTest, AReplayLevelSentByTheMasterIsKeptOnceAndWatchedWithoutAChoice) {
  testcommon::TempFolder folder{"replay_received"};
  // The callback refers to this test's folder, so it is removed again at the end, before the
  // folder is gone.
  SaveRecordManager::persistentFolder = [&folder] { return folder.Path().string(); };
  RoomCustomDataManager source;
  source.ClearData();
  source.roomName = "room-3";
  source.curScene = "Grass_02";
  // This number ends the expected file name, Grass_02_Level2.data.
  source.passScene = 2;
  source.playerNameDic = {{1, std::string("A")}, {2, std::string("B")}};
  source.playerConnectionStateDic[2] = PlayerConnection::KickOut;
  std::vector<uint8_t> bytes = source.Serialize();
  sim::SyncedData r;
  r.Init(1, 30, "Grass_02");
  r.EncodeStored(bytes);

  TwoClientRoom room;
  RoomCustomDataManager& watcher = room.managers[1];
  watcher.roomName = "room-3";
  SceneChanges changes(watcher);
  int choices = 0;
  changes.chooseButton = [&](const std::string&, const std::vector<std::string>&, std::function<void(int)>) { ++choices; };
  net::Room_ReplayData message;
  message.replayData = bytes;
  message.startTick = 5;
  changes.OnRoomReplayData(message);

  // The message itself switches the watcher to replay; the test has not set the mode.
  EXPECT_EQ(sim::ReplayRecord::replayMode, sim::ReplayMode::LOAD_REPLAY);
  EXPECT_EQ(choices, 0);  // the kicked-out player leaves one to watch
  EXPECT_EQ(watcher.recordLocalPlayerSelect, 0);
  EXPECT_EQ(room.loads[1].back(), "LoadSceneAsync_Name_LoadInNuvonGrass_02");
  ASSERT_EQ(changes.recordSyncedDataList.size(), 1u);
  const std::string own = folder.Path().string() + "/RecordReplay/room-3/Grass_02_Level2.data";
  EXPECT_EQ(SaveRecordManager::GetLevelPath(watcher), own);
  // The file holds the message's bytes unchanged, snapshot and record together.
  EXPECT_EQ(save::SaveFile::LoadRawBytes(own), bytes);

  // A file of its own is kept as it is.
  save::SaveFile::SaveRaw(own, std::string_view("mine"));
  // The same message again: had it been written a second time, the file would hold the replay's
  // bytes instead of "mine".
  changes.OnRoomReplayData(message);
  EXPECT_EQ(save::SaveFile::LoadRawBytes(own), (std::vector<uint8_t>{'m', 'i', 'n', 'e'}));
  for (auto& rec : changes.recordSyncedDataList) sim::SyncedData::pool().GiveBack(std::move(rec));
  changes.recordSyncedDataList.clear();
  SaveRecordManager::persistentFolder = nullptr;
  sim::ReplayRecord::DeepStateStartTick = 0;
}

}  // namespace
}  // namespace match
