/*
 * Drives a RoomCustomDataManager with room property changes, room messages, departures and its own
 * setters, then checks the tables, hook calls and writes that result. In the fixture the manager
 * sits between a FakeRoomLink, which records what it writes, and hook lambdas, which record what
 * it asks of the game. Changes come in through OnNuvonCustomRoomPropertiesChanged, optionally with
 * a sender; setters go out through the link or, in single-player mode, straight into the manager's
 * fields. Later tests put a real NetSystemManager, NetworkingPeer or NuvonRoomLink in front of the
 * manager, or relay writes between two managers by hand. The replay mode is static state shared
 * between tests, so it is set before a manager is exercised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "battle/match/AIRandomManager.h"
#include "battle/match/MatchTestSupport.h"
#include "battle/match/NuvonRoomLink.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NetworkingPeer.h"
#include "common/LogCapture.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/messages/AllMessages.h"
#include "net/RecordingRoomTransport.h"
#include "common/TreePaths.h"

namespace match {
namespace {

using room::Hashtable;
using room::Value;
using test::FakeRoomLink;

// Encodes a role record into the bytes that a PlayerRoleData key carries. The level is fixed at 2,
// which the reading test looks for after decoding, and an empty name builds the record that takes
// an entry away.
std::vector<uint8_t> RoleFrame(const std::string& name) {
  player::MyRoleData r;
  r.role = name;
  r.roleLevel = 2;
  r.skinArray = std::vector<int32_t>{};
  return net::NetSystemManager::GetProtocolBytes(r);
}

// Gives each test a fresh manager, cleared and joined to a recording link, with hooks that append
// to vectors the test reads. The starting state is a client in scene "Room" with no replay
// running.
class RoomDataTest : public ::testing::Test {
 protected:
  // ClearData comes before the link and the hooks are attached, so the clearing itself leaves
  // nothing in the recorded writes, loads or events.
  void SetUp() override {
    sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
    m.ClearData();
    m.SetLink(&link);
    // Reads the field at call time, so a test can assign activeScene later and the manager sees
    // the new scene.
    m.hooks.activeSceneName = [this] { return activeScene; };
    m.hooks.raiseLoadScene = [this](const std::string& e) {
      loads.push_back(e);
      // Copies the level at the moment of the load, which shows whether the other keys of the same
      // change had been applied by then.
      levelAtLoad = m.level;
    };
    m.hooks.raiseEvent = [this](const std::string& e) { events.push_back(e); };
    m.hooks.setPlayTime = [this](int t) { playTimes.push_back(t); };
    // A constant seed makes generated scene tokens predictable: the tests expect the text "12345".
    m.hooks.clockSeed = [] { return 12345; };
  }

  test::ReplayModeGuard modeGuard;
  testcommon::LogCapture logs;
  // Must stay declared before link: members are built in declaration order, and link is given a
  // reference to this manager.
  RoomCustomDataManager m;
  FakeRoomLink link{m};
  std::string activeScene = "Room";
  std::vector<std::string> loads;
  std::vector<std::string> events;
  std::vector<int> playTimes;
  // Minus one means that no load was raised, since 0 is a level the manager can really hold.
  int levelAtLoad = -1;

  // Counts entries of type Error alone, so log lines of other types do not disturb tests that
  // compare the count before and after a call.
  size_t Errors() const {
    size_t n = 0;
    for (const auto& [type, line] : logs.Entries()) n += type == engine::LogType::Error;
    return n;
  }
};

// The scene name is listed first on purpose: the load must still come after the level is stored,
// because whoever handles the load may read the level. The event is a fixed prefix followed by the
// scene name.
TEST_F(RoomDataTest, SceneLoadsLastAfterEveryOtherKey) {
  m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"sceneName", "Level_02"}, {"level", int32_t{5}}, {"playTime", int32_t{-1}}});
  ASSERT_EQ(loads, std::vector<std::string>{"LoadSceneAsync_Name_LoadInNuvonLevel_02"});
  EXPECT_EQ(levelAtLoad, 5);
  EXPECT_EQ(playTimes, std::vector<int>{-1});
  // The master leaves the waiting room: the room state is cleared once.
  ASSERT_EQ(link.writes.size(), 1u);
  // The key is present with a null value, which is how a room property is cleared; a missing key
  // would leave the old state in the room.
  EXPECT_TRUE(link.writes[0].Find(Value("RoomState"))->IsNull());
  EXPECT_EQ(link.flushes, 1);
}

// The play clock has no silent default: a change of "playTime" with nothing to start reports the
// hook, and the value is still kept.
TEST_F(RoomDataTest, APlayTimeWithoutItsHookReportsTheHook) {
  // The list of reported hooks is global, so it is emptied first to drop reports from earlier
  // tests and again at the end to leave none behind.
  engine::UnfilledHook::Reset();
  m.hooks.setPlayTime = nullptr;
  m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"playTime", int32_t{1500}}});
  EXPECT_EQ(m.playTime, 1500);
  EXPECT_EQ(engine::UnfilledHook::Reported(), std::vector<std::string>{"RoomDataHooks.setPlayTime"});
  engine::UnfilledHook::Reset();
}

// A scene name equal to the active scene is stored in curScene but starts no load. Without a load
// nobody leaves the waiting room, so no null RoomState is written either.
TEST_F(RoomDataTest, TheActiveSceneLoadsNothingAndKeepsTheRoomState) {
  m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"sceneName", "Room"}});
  EXPECT_EQ(m.curScene, std::optional<std::string>("Room"));
  EXPECT_TRUE(loads.empty());
  EXPECT_TRUE(link.writes.empty());
}

// Four names go in and two stay. Id 2 belongs to a player in the room and 55 to the computer
// players; 7 is no longer in the room and 60 is not accepted as a computer id.
TEST_F(RoomDataTest, PerPlayerKeysOfPlayersInTheRoomAndOfComputerIds) {
  m.OnNuvonCustomRoomPropertiesChanged(
      Hashtable{{"PlayerName2", "b"}, {"PlayerName7", "gone"}, {"PlayerName55", "bot"}, {"PlayerName60", "no"}});
  EXPECT_EQ(m.playerNameDic.size(), 2u);
  EXPECT_EQ(m.playerNameDic.at(2), std::optional<std::string>("b"));
  EXPECT_EQ(m.playerNameDic.at(55), std::optional<std::string>("bot"));
}

// Null and empty mean different things for indexed keys. An empty array erases the entry, as for
// setting 3, while null keeps an entry that has no value, as for blob 2, so count is 1 but
// has_value is false. Blob 5 arrives with data and still gets no entry.
TEST_F(RoomDataTest, IndexedKeysStoreNullAndRemoveOnEmpty) {
  m.editorCustomSettingDic[3] = std::vector<uint8_t>{1};
  m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"EditorRoomCustomSetting3", std::vector<uint8_t>{}},
                                                 {"CustomSerialize2", Value()},
                                                 {"CustomSerialize5", std::vector<uint8_t>{9}}});
  EXPECT_EQ(m.editorCustomSettingDic.count(3), 0u);
  ASSERT_EQ(m.customSerializeDic.count(2), 1u);
  EXPECT_FALSE(m.customSerializeDic.at(2).has_value());
  EXPECT_EQ(m.customSerializeDic.count(5), 0u);
  EXPECT_EQ(m.GetCustomSerialize(CustomSerializeName::ProcessManager), nullptr);
}

TEST_F(RoomDataTest, ARoleRecordWithAnEmptyNameOrNoneRemovesTheEntry) {
  // An empty name, and no record at all (a refused write of this client's taken back).
  for (const Value& gone : {Value(RoleFrame("")), Value()}) {
    // Each pass puts the entry back first, so the second removal is tested against a filled table
    // and not against what the first pass left.
    m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"PlayerRoleData2", RoleFrame("Bowman")}});
    ASSERT_EQ(m.playerRoleDataDic.count(2), 1u);
    EXPECT_EQ(m.playerRoleDataDic.at(2)->roleLevel, 2);
    m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"PlayerRoleData2", gone}});
    EXPECT_EQ(m.playerRoleDataDic.count(2), 0u);
  }
}

// While a recording is being watched, the tables belong to the replay. A live change, a departure
// and a local setter must therefore all leave them as they are, and the setter must not reach the
// room.
TEST_F(RoomDataTest, WatchingAReplayIgnoresChangesDeparturesAndWrites) {
  m.playerNameDic[2] = "b";
  sim::ReplayRecord::replayMode = sim::ReplayMode::LOAD_REPLAY;
  m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{"level", int32_t{9}}});
  m.OnNuvonPlayerDisconnected(2);
  m.SetLightFactor({1});
  EXPECT_EQ(m.level, 0);
  EXPECT_EQ(m.playerNameDic.count(2), 1u);
  EXPECT_TRUE(link.writes.empty());
}

// Single-player mode has no room to relay a write back, so the setter applies its value directly
// and the link records nothing.
TEST_F(RoomDataTest, SinglePlayerWritesApplyBeforeTheSetterReturns) {
  sim::ReplayRecord::replayMode = sim::ReplayMode::SINGLE_PLAYER;
  m.SetLightFactor({4, 5});
  EXPECT_EQ(m.lightFactor, (std::optional<std::vector<int32_t>>(std::vector<int32_t>{4, 5})));
  EXPECT_TRUE(link.writes.empty());
}

TEST_F(RoomDataTest, SetterForms) {
  m.curposIndex = std::vector<net::String>{"12", "13"};
  // An empty config is written as "$", so the key still holds a non-empty text. The position "00"
  // starts the path over: the old "12" and "13" are dropped instead of being extended.
  m.SetBigMapConfig("", "00");
  EXPECT_EQ(*link.writes.back().Find(Value("HookCardRewardRandomConfig")), Value("$"));
  EXPECT_EQ(*link.writes.back().Find(Value("curposindex")), Value(std::vector<std::string>{"00"}));
  m.SetBigMapConfig("cfg", "21");
  // Any later position is appended to the current path, so "21" after "00" gives two entries. This
  // relies on the previous write having been applied already.
  EXPECT_EQ(*link.writes.back().Find(Value("curposindex")), Value(std::vector<std::string>{"00", "21"}));
  // Minus one for both numbers is written as it stands, and the empty config again becomes "$".
  m.SetBigMapPos(-1, -1, "");
  EXPECT_EQ(*link.writes.back().Find(Value("BigMapPathIndex")), Value(int32_t{-1}));
  EXPECT_EQ(*link.writes.back().Find(Value("HookCardRewardRandomConfig")), Value("$"));
  m.SetBigMapPos(2, 8, "Set_A%%");
  EXPECT_EQ(*link.writes.back().Find(Value("BigMapPathPosIndex")), Value(int32_t{8}));
  EXPECT_EQ(*link.writes.back().Find(Value("HookCardRewardRandomConfig")), Value("Set_A%%"));
  // Bottles are joined with "%" into one text under the local player's key, here id 1. No bottles
  // give an empty text, and "a" with "b" gives "a%b".
  m.SetPlayerBottle({});
  EXPECT_EQ(*link.writes.back().Find(Value("PlayerForgingBottle1")), Value(""));
  m.SetPlayerBottle({"a", "b"});
  EXPECT_EQ(*link.writes.back().Find(Value("PlayerForgingBottle1")), Value("a%b"));
}

// The token change is a compare-and-set: the new token "12345" is sent together with the expected
// old one "777". If two clients reset at once, the room can accept only the write whose
// expectation still matches.
TEST_F(RoomDataTest, ResetServerPropertyExpectsTheCurrentSceneToken) {
  m.syncedDataSceneName = "777";
  m.ResetServerProperty(true);
  EXPECT_TRUE(link.closed);
  ASSERT_EQ(link.writes.size(), 2u);
  // Passing true adds this write of the time-to-live and closes the room; the batch test below
  // passes false and gets the token write alone.
  EXPECT_EQ(*link.writes[0].Find(Value("CustomPlayerTtl")), Value(int32_t{-1}));
  EXPECT_EQ(*link.writes[1].Find(Value("SyncedDataSceneName")), Value("12345"));
  EXPECT_EQ(*link.expectedWrites[1].Find(Value("SyncedDataSceneName")), Value("777"));
  // Applied only when the room relays it.
  EXPECT_EQ(m.syncedDataSceneName, std::optional<std::string>("777"));
}

// The writes of a batch go to the room as one change at its Send, an inner batch's with the
// outer one's; a write expecting values goes at once; a batch ended unsent hands nothing over.
TEST_F(RoomDataTest, TheWritesOfABatchReachTheRoomAsOneChange) {
  {
    // Setters called while a batch is alive gather in it instead of going to the link. The scopes
    // matter here: a batch ends at its closing brace, sent or not.
    RoomCustomDataManager::WriteBatch outer(m);
    m.SetPlayerBottle({"a"});
    {
      RoomCustomDataManager::WriteBatch inner(m);
      m.SetPlayerHeadFrame("12001");
      inner.Send();
    }
    EXPECT_TRUE(link.writes.empty()) << "the inner batch goes with the outer one";
    m.syncedDataSceneName = "777";
    m.ResetServerProperty(false);
    ASSERT_EQ(link.writes.size(), 1u) << "a write expecting values waits for no batch";
    EXPECT_NE(link.writes[0].Find(Value("SyncedDataSceneName")), nullptr);
    // The same key is written twice in the outer batch, and the later value "b" replaces "a". The
    // combined change therefore holds two keys, not three.
    m.SetPlayerBottle({"b"});
    outer.Send();
  }
  ASSERT_EQ(link.writes.size(), 2u);
  const Hashtable& together = link.writes[1];
  EXPECT_EQ(together.size(), 2u) << together.ToString();
  EXPECT_EQ(*together.Find(Value("PlayerForgingBottle1")), Value("b"));
  EXPECT_EQ(*together.Find(Value("PlayerHeadFrame1")), Value("12001"));
  EXPECT_EQ(m.PlayerHeadFrameDic.at(1), std::optional<std::string>("12001"));
  {
    RoomCustomDataManager::WriteBatch unsent(m);
    m.SetPlayerHeadFrame("12002");
  }
  // A write after the abandoned batch shows that nothing leaks from it: this change has one key,
  // and the head frame stays "12001" because "12002" was neither sent nor applied.
  m.SetPlayerBottle({"c"});
  ASSERT_EQ(link.writes.size(), 3u);
  EXPECT_EQ(link.writes[2].size(), 1u) << link.writes[2].ToString();
  EXPECT_EQ(m.PlayerHeadFrameDic.at(1), std::optional<std::string>("12001"));
}

// In the first half id 1 already has a role, so nothing moves. In the second half the only player
// is 7, and the entries move to 1 in each table that has one; tables without an entry stay empty.
TEST_F(RoomDataTest, ResortMovesASinglePlayersEntriesToIdOne) {
  m.playerRoleDataDic[1] = std::make_shared<player::MyRoleData>();
  m.playerNameDic[1] = "a";
  m.ResortPlayerDic();
  EXPECT_EQ(m.playerNameDic.count(1), 1u);

  m.ClearData();
  m.playerRoleDataDic[7] = std::make_shared<player::MyRoleData>();
  m.playerNameDic[7] = "g";
  m.playerReviveTimeDic[7] = 2;
  m.ResortPlayerDic();
  EXPECT_EQ(m.playerRoleDataDic.count(1), 1u);
  EXPECT_EQ(m.playerRoleDataDic.count(7), 0u);
  EXPECT_EQ(m.playerNameDic.at(1), std::optional<std::string>("g"));
  EXPECT_EQ(m.playerReviveTimeDic.at(1), 2);
  EXPECT_TRUE(m.playerWeaponDic.empty());
}

TEST_F(RoomDataTest, ClearDataResetsTheMirrorAndKeepsTheLevel) {
  m.level = 6;
  m.matchingTime = 5;
  m.roomName = "r";
  std::string deleted;
  // Clearing must hand over the room name before it resets it, otherwise the map data of room "r"
  // could not be found by name.
  m.hooks.deleteBigMapData = [&](const std::string& name) { deleted = name; };
  m.ClearData();
  EXPECT_EQ(m.level, 6);
  EXPECT_EQ(m.matchingTime, -1);
  EXPECT_EQ(m.towerCurrent, 1);
  EXPECT_EQ(m.deepDarkCurrent, 1);
  EXPECT_EQ(deleted, "r");
  EXPECT_FALSE(m.roomName.has_value());
}

// Game type 0 at difficulty 1 replaces the active scene with the training scene. The second call
// changes the game type alone to 2, and the room then starts in "Lobby".
TEST_F(RoomDataTest, BaseRoomOptionsOfTheTrainingRoom) {
  activeScene = "Lobby";
  const auto options = m.GetBaseRoomOptions("r1", 0, 1, "cfg", 66, 3, 2, 4);
  EXPECT_EQ(*options.CustomRoomProperties.Find(Value("sceneName")), Value("TrainingRoom1"));
  EXPECT_EQ(*options.CustomRoomProperties.Find(Value("SyncedDataSceneName")), Value("12345"));
  EXPECT_EQ(*options.CustomRoomProperties.Find(Value("IsRoomSceneEnter")), Value(true));
  EXPECT_EQ(*options.CustomRoomProperties.Find(Value("BigMapMoveNodeInfo")), Value(std::vector<int32_t>{30, 0}));
  EXPECT_EQ(options.PlayerTtl, 10000);
  const auto other = m.GetBaseRoomOptions("r1", 2, 1, "cfg", 66, 3, 2, 4);
  EXPECT_EQ(*other.CustomRoomProperties.Find(Value("sceneName")), Value("Lobby"));
}

// Only game type 0 at difficulty 1 opens in the training ground; every other room starts in
// the scene it is made from, whichever that is.
TEST_F(RoomDataTest, OnlyTheTrainingRoomStartsInTheTrainingGroundWhateverSceneIsActive) {
  struct Case {
    int gameType;
    int difficulty;
    const char* active;
    const char* scene;
  };
  const Case cases[] = {
      {0, 1, "Lobby", "TrainingRoom1"}, {0, 1, "Demo_ClientLobby", "TrainingRoom1"}, {0, 1, "RoomFactor", "TrainingRoom1"},
      {0, 0, "Lobby", "Lobby"},         {0, 2, "Lobby", "Lobby"},                    {1, 1, "Demo_ClientLobby", "Demo_ClientLobby"},
      {6, 1, "Room", "Room"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.gameType) + "/" + std::to_string(c.difficulty) + " from " + c.active);
    activeScene = c.active;
    EXPECT_EQ(match::RoomCustomDataManager::StartSceneOf(c.gameType, c.difficulty, c.active), c.scene);
    const auto options = m.GetBaseRoomOptions("r1", c.gameType, c.difficulty, "", 66, 3, 2, 4);
    EXPECT_EQ(*options.CustomRoomProperties.Find(Value("sceneName")), Value(std::string(c.scene)));
    // The flag depends on the scene the room is made from and not on the one it opens in: it is
    // true for exactly "Lobby", so "Demo_ClientLobby" gives false even when the room opens in
    // "TrainingRoom1".
    EXPECT_EQ(*options.CustomRoomProperties.Find(Value("IsRoomSceneEnter")), Value(std::string(c.active) == "Lobby"));
  }
}

TEST_F(RoomDataTest, DepartureThinsTheTablesAndTheChat) {
  m.playerNameDic[2] = "b";
  m.playerNameDic[1] = "a";
  // The last two lines of player 2 stand side by side, so a removal that skips the element after
  // an erased one would leave one of them. The line of type 1 sent afterwards must not remain in
  // the list either.
  for (int id : {2, 1, 2, 2}) {
    net::C2S_Chat chat;
    chat.id = id;
    chat.type = 0;
    chat.content = "hi";
    m.OnChat(chat);
  }
  net::C2S_Chat other;
  other.type = 1;
  m.OnChat(other);
  m.OnNuvonPlayerDisconnected(2);
  EXPECT_EQ(m.playerNameDic.count(2), 0u);
  ASSERT_EQ(m.chatList.size(), 1u);
  EXPECT_EQ(m.chatList[0]->id, 1);
}

TEST_F(RoomDataTest, TheChatKeepsItsNewestLinesOnly) {
  const size_t most = match::RoomCustomDataManager::kChatHistoryLines;
  for (size_t i = 0; i < most + 5; ++i) {
    net::C2S_Chat chat;
    chat.id = 1;
    chat.type = 0;
    chat.content = std::to_string(i);
    m.OnChat(chat);
  }
  ASSERT_EQ(m.chatList.size(), most);
  EXPECT_EQ(*m.chatList.front()->content, "5");
  EXPECT_EQ(*m.chatList.back()->content, std::to_string(most + 4));
}

// ---- outside input ----

TEST_F(RoomDataTest, AKeyOfTheWrongTypeIsSkippedAndTheOthersApply) {
  struct Case {
    const char* key;
    Value value;
  };
  // Types must match exactly: a 64-bit 3 is not narrowed for "level", nor is a 32-bit one widened
  // for "startTime". The role bytes {0, 0} have the right type and fail because they do not decode
  // to a record.
  const Case cases[] = {
      {"level", Value("3")},
      {"level", Value(int64_t{3})},
      {"startTime", Value(int32_t{3})},
      {"isNewServer", Value(int32_t{1})},
      {"sceneName", Value(int32_t{1})},
      {"BigMapLevelInfo", Value(std::vector<std::string>{"a"})},
      {"RoomState", Value("x")},
      {"PlayerName2", Value(int32_t{4})},
      {"PlayerReviveTime2", Value(Value())},
      {"PlayerRoleData2", Value(std::vector<uint8_t>{0, 0})},
      {"PlayerConnectionState2", Value(int32_t{17})},
      {"CustomSerialize1", Value(int32_t{1})},
  };
  for (const auto& c : cases) {
    m.ClearData();
    const size_t before = Errors();
    // Two good keys travel with the bad one, which shows that a refusal drops a single key and not
    // the whole change.
    m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{c.key, c.value}, {"GameType", int32_t{4}}, {"PlayerName1", "a"}});
    // The count is taken after ClearData, so exactly one error must come from the refused key.
    EXPECT_EQ(Errors(), before + 1) << c.key;
    EXPECT_EQ(m.gameType, 4) << c.key;
    EXPECT_EQ(m.playerNameDic.at(1), std::optional<std::string>("a")) << c.key;
    EXPECT_TRUE(loads.empty()) << c.key;
  }
}

// The sender decides who may set a player's account data: the player itself, or the master for a
// computer id. Sender 0 means the change did not come from another client, and it is accepted.
TEST_F(RoomDataTest, AccountKeysAreTakenOnlyFromTheirOwnerOrTheMasterForComputers) {
  struct Case {
    const char* key;
    int sender;
    bool applied;
  };
  const Case cases[] = {
      {"PlayerName2", 2, true},    // own
      {"PlayerName2", 1, false},   // the master writing another human's account data
      {"PlayerName55", 1, true},   // the master for a computer player
      {"PlayerName55", 2, false},  // not the master
      {"PlayerName2", 0, true},    // a local write or the table at a join
      {"PlayerReviveTime2", 1, true},  // match state: written for everyone at a level change
  };
  for (const auto& c : cases) {
    m.ClearData();
    m.OnNuvonCustomRoomPropertiesChanged(Hashtable{{c.key, std::string(c.key).rfind("PlayerName", 0) == 0 ? Value("n") : Value(int32_t{1})}},
                                         c.sender);
    // Every case starts from cleared tables and touches one key, so the two sizes add up to 1 if
    // it was applied and to 0 if it was refused.
    const bool has = m.playerNameDic.size() + m.playerReviveTimeDic.size() == 1;
    EXPECT_EQ(has, c.applied) << c.key << " from " << c.sender;
  }
}

// Both conditions must hold together. The first three messages each miss one of them and start
// nothing; the fourth comes from master 2 in developer mode and starts the replay.
TEST_F(RoomDataTest, ReplayDataIsTakenOnlyFromTheMasterInDeveloperMode) {
  int started = 0;
  bool developer = false;
  m.hooks.startWatchingReplay = [&](const net::Room_ReplayData&) { ++started; };
  m.hooks.isDeveloperMode = [&] { return developer; };
  link.masterId = 2;
  net::Room_ReplayData replay;
  m.OnRoomCustomDataReceive(&replay, 2);  // not a developer build
  developer = true;
  m.OnRoomCustomDataReceive(&replay, 3);  // not the master
  m.OnRoomCustomDataReceive(&replay, 0);  // no sender
  EXPECT_EQ(started, 0);
  m.OnRoomCustomDataReceive(&replay, 2);
  EXPECT_EQ(started, 1);
}

// The start-up registration: chat from the game server, room messages with their sender, and
// writes made through the room client in single-player mode all reach the manager, once each
// even after a second Init, and nothing after the release.
TEST_F(RoomDataTest, InitRegistersTheListenersOnce) {
  net::testing::RecordingRoomTransport transport;
  net::NetSystemManager front;
  front.Init(transport);
  room::NetworkingPeer peer;
  // This is the room client's own mode setting, separate from the static replay mode that SetUp
  // leaves at NO_REPLAY. It makes the client hand a write back locally without a connected room.
  peer.ReplayMode = [] { return room::ReplayModeForRoom::SinglePlayer; };
  int started = 0;
  m.hooks.startWatchingReplay = [&](const net::Room_ReplayData&) { ++started; };
  m.hooks.isDeveloperMode = [] { return true; };
  link.masterId = 2;
  m.Init(front, peer);
  m.Init(front, peer);

  net::C2S_Chat chat;
  chat.content = "hi";
  // A listener registered twice would store this line twice, so a chat list of size 1 also proves
  // that the second Init added nothing.
  transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(chat));
  ASSERT_EQ(m.chatList.size(), 1u);
  EXPECT_EQ(m.chatList[0]->content, "hi");

  net::Room_ReplayData replay;
  const std::vector<uint8_t> replayFrame = net::NetSystemManager::GetProtocolBytes(replay);
  transport.Receive(net::NetSystemManager::kRoomEventCode, replayFrame, 3);  // not the master: refused
  transport.Receive(net::NetSystemManager::kRoomEventCode, replayFrame, 2);
  EXPECT_EQ(started, 1);

  Hashtable write;
  write.Set(Value(std::string(keys::playTime)), int32_t{42});
  ASSERT_TRUE(peer.SetRoomCustomProperties(write, nullptr));
  EXPECT_EQ(m.playTime, 42);

  // After the release the same three inputs are repeated. The play time is sent as 7 this time,
  // because a repeated 42 could not be told apart from a value that was ignored.
  m.ReleaseListeners();
  transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(chat));
  transport.Receive(net::NetSystemManager::kRoomEventCode, replayFrame, 2);
  write.Set(Value(std::string(keys::playTime)), int32_t{7});
  peer.SetRoomCustomProperties(write, nullptr);
  EXPECT_EQ(m.chatList.size(), 1u);
  EXPECT_EQ(started, 1);
  EXPECT_EQ(m.playTime, 42);
}

// Regression: loading a snapshot reset what the snapshot does not hold, the developer-room flag
// and the listener registration, so ReleaseListeners left the listeners in place.
TEST_F(RoomDataTest, LoadingASnapshotKeepsTheDeveloperFlagAndTheRegistration) {
  net::testing::RecordingRoomTransport transport;
  net::NetSystemManager front;
  front.Init(transport);
  room::NetworkingPeer peer;
  peer.ReplayMode = [] { return room::ReplayModeForRoom::SinglePlayer; };
  m.Init(front, peer);
  m.developerMode = true;
  // A second manager makes the snapshot, so its level 3 can only reach m through Deserialize.
  RoomCustomDataManager saved;
  saved.ClearData();
  saved.level = 3;
  const auto bytes = saved.Serialize();
  EXPECT_EQ(m.Deserialize(bytes), bytes.size());
  EXPECT_EQ(m.level, 3);
  EXPECT_TRUE(m.developerMode);

  // Works only if the registration survived the load; otherwise the chat line and the play time 7
  // below would still arrive.
  m.ReleaseListeners();
  net::C2S_Chat chat;
  chat.content = "late";
  transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(chat));
  Hashtable write;
  write.Set(Value(std::string(keys::playTime)), int32_t{7});
  peer.SetRoomCustomProperties(write, nullptr);
  EXPECT_TRUE(m.chatList.empty());
  EXPECT_NE(m.playTime, 7);
}

// A start message carries the token of the scene it was meant for. Token "4" does not match the
// current "5" and is ignored as belonging to another scene, so only the second message opens the
// countdown.
TEST_F(RoomDataTest, RoomStartOpensTheCountdownForTheCurrentSceneToken) {
  int shown = 0;
  m.hooks.showRoomStartCountdown = [&] { ++shown; };
  m.syncedDataSceneName = "5";
  net::Room_RoomStart start;
  start.syncedDataSceneName = "4";
  m.OnRoomCustomDataReceive(&start, 1);
  start.syncedDataSceneName = "5";
  m.OnRoomCustomDataReceive(&start, 1);
  EXPECT_EQ(shown, 1);
  // Only the master's start counts: another player's, or one the room did not name a sender of.
  m.OnRoomCustomDataReceive(&start, 2);
  m.OnRoomCustomDataReceive(&start, 0);
  EXPECT_EQ(shown, 1);
  link.masterId = 2;
  m.OnRoomCustomDataReceive(&start, 2);
  EXPECT_EQ(shown, 2);
}

}  // namespace
}  // namespace match

namespace match {
namespace {

// The real room client in its offline mode: the room's base options reach the manager through
// the join's complete table, and an own write is applied before the setter returns.
// Two peers of a developer room: the master adds an AI player and later gives it another tree
// of the AI list; every write reaches the other peer as the room server relays it. A tree
// outside the list, and a change by the other player, are refused alike on both peers (the
// writer's own early apply included), so their room states stay byte for byte the same.
TEST(AiPlayerTreeTest, TwoPeersAgreeOnAnAiPlayersTreeChangedAfterItWasAdded) {
  test::ReplayModeGuard modeGuard;
  sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
  testcommon::LogCapture logs;
  struct Peer {
    RoomCustomDataManager m;
    // Each peer's link is tied to its own manager, so a write reaches the other peer only when the
    // test relays it.
    test::FakeRoomLink link{m};
  };
  Peer master, other;
  master.link.localId = 1;
  other.link.localId = 2;
  for (Peer* p : {&master, &other}) {
    p->m.ClearData();
    p->m.SetLink(&p->link);
    // Both peers are given the same list of offered trees. They must judge a change alike, or one
    // would apply what the other refuses and the states would drift apart.
    p->m.hooks.isOfferedAiTree = [](const std::string& tree) {
      return tree == "NormalPlayerAITree" || tree == "OfflinePlayerAITree";
    };
  }
  // The writer applied its write already; the server relays it to the other peer.
  const auto relay = [&](Peer& from, Peer& to) { to.m.OnNuvonCustomRoomPropertiesChanged(from.link.writes.back(), from.link.localId); };
  // Comparing whole snapshots also catches a difference in fields that the test does not name.
  const auto agree = [&](const char* step) {
    EXPECT_EQ(master.m.Serialize(), other.m.Serialize()) << step;
  };

  player::MyRoleData role;
  role.role = "Hero";
  role.skinArray = std::vector<int32_t>{};
  master.m.Write(AIRandomManager::AIPlayerProperties(50, role, "w", "电脑!1", {}));
  relay(master, other);
  agree("added");
  for (Peer* p : {&master, &other}) EXPECT_EQ(p->m.playerAIBehaviourTreeDic.at(50), std::optional<std::string>("NormalPlayerAITree"));

  master.m.SetAIBehaviourTree(50, "OfflinePlayerAITree");
  relay(master, other);
  agree("changed by the master");
  for (Peer* p : {&master, &other}) EXPECT_EQ(p->m.playerAIBehaviourTreeDic.at(50), std::optional<std::string>("OfflinePlayerAITree"));

  const size_t errorsBefore = logs.Entries().size();
  other.m.SetAIBehaviourTree(50, "NormalPlayerAITree");
  relay(other, master);
  master.m.SetAIBehaviourTree(50, "../../Boss/Dragon");
  relay(master, other);
  agree("a forged change and a tree outside the list");
  for (Peer* p : {&master, &other}) EXPECT_EQ(p->m.playerAIBehaviourTreeDic.at(50), std::optional<std::string>("OfflinePlayerAITree"));
  // Two refused changes, each judged once by its writer and once by the receiver, make four
  // entries. The count covers log entries of every type, so other logging in these steps would
  // break it.
  EXPECT_EQ(logs.Entries().size(), errorsBefore + 4) << "each refusal is logged on both peers";
  // An id outside the computer players is a mistake by the caller and throws, unlike the refusals
  // above, which are only logged.
  EXPECT_THROW(master.m.SetAIBehaviourTree(2, "NormalPlayerAITree"), std::out_of_range) << "a human player's id";
}

// The AI list file is split at every "|" with nothing trimmed; the shipped list offers the tree
// an added AI player starts with.
TEST(AiPlayerTreeTest, TheAiListIsSplitAtEveryBarAsItStands) {
  struct Case {
    std::string text;
    std::vector<std::string> trees;
  };
  // The empty text still gives one empty name, and "A|| B\n" keeps the empty middle part, the
  // blank and the line break.
  for (const Case& c : std::vector<Case>{{"A|B", {"A", "B"}}, {"", {""}}, {"A|| B\n", {"A", "", " B\n"}}, {"One", {"One"}}}) {
    EXPECT_EQ(AIRandomManager::ParseAiList(c.text), c.trees) << c.text;
  }
  std::ifstream in(tree_paths::SourceDir() + "/assets/AITree/PlayerAITree/List.txt");
  // The extra parentheses keep this from being read as a function declaration. If the file cannot
  // be opened the text is empty, and the search below fails.
  const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::vector<std::string> trees = AIRandomManager::ParseAiList(shipped);
  EXPECT_NE(std::find(trees.begin(), trees.end(), "NormalPlayerAITree"), trees.end()) << shipped;
}

TEST(NuvonRoomLinkTest, TheRoomClientFeedsTheManager) {
  test::ReplayModeGuard modeGuard;
  sim::ReplayRecord::replayMode = sim::ReplayMode::NO_REPLAY;
  room::NetworkingPeer peer;
  peer.settings.HostType = room::HostingOption::OfflineMode;
  RoomCustomDataManager m;
  m.ClearData();
  m.hooks.activeSceneName = [] { return std::string("Lobby"); };
  m.hooks.clockSeed = [] { return 5; };
  std::vector<std::string> loads;
  m.hooks.raiseLoadScene = [&](const std::string& e) { loads.push_back(e); };
  {
    // Lives in its own scope so that the end of the test can check that its destructor detaches it
    // from the manager; peer and m outlive it.
    NuvonRoomLink link(peer, m);
    ASSERT_TRUE(peer.ConnectUsingSettings("1.0"));
    ASSERT_TRUE(peer.JoinOrCreateRoom("room-1", m.GetBaseRoomOptions("room-1", 2, 0, "cfg", 66, 3, 7, 8), nullptr, false));
    EXPECT_EQ(m.roomName, std::optional<std::string>("room-1"));
    EXPECT_EQ(m.gameType, 2);
    EXPECT_EQ(m.towerCurrent, 7);
    EXPECT_EQ(m.syncedDataSceneName, std::optional<std::string>("5"));
    EXPECT_EQ(loads, std::vector<std::string>{});  // the room starts in the active scene
    EXPECT_EQ(link.LocalPlayerId(), 1);
    EXPECT_TRUE(link.IsMasterClient());
    // One setter fills two tables, the name and the astrolabe level, under the local id 1.
    m.SetPlayerName("me", 3);
    EXPECT_EQ(m.playerNameDic.at(1), std::optional<std::string>("me"));
    EXPECT_EQ(m.playerAstrolabeLevelDic.at(1), 3);
  }
  EXPECT_EQ(m.link(), nullptr);
}

}  // namespace
}  // namespace match
