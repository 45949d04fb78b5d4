// A room is made only for a mode its maker may play: the lobby's modes behind their unlocks, with
// the configuration the mode's rooms carry. A refused room is not made and its maker hears why;
// a good one is made as written.

#include <gtest/gtest.h>

#include <mutex>
#include <optional>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver::test {
namespace {

using room::Hashtable;
using room::Value;

// Unlock items, in the client's numbering.
constexpr int kTower = 2, kDifficultLongMap = 13, kPuppetCity = 28, kPhantomTheatre = 29, kEndless = 33, kAbyss = 34,
              kTrainingRoom = 37;
// The nightmare map of the first kingdom (the demo's one kingdom, "BigMapGrass").
constexpr int kFirstKingdomNightmare = 6;

class RoomModeTest : public GameServerHarness {
 protected:
  void PassPrologue(const std::string& uid) {
    SqlQuery q(game->store().Handle(), "UPDATE accounts SET prologue_success = 1 WHERE uid = ?1;");
    q.Bind(1, uid);
    q.Row();
  }
  // Every request sent before has been handled once this returns.
  void Settle(Client& c) {
    const size_t before = All<net::S2C_TimeCheck>(c).size();
    net::C2S_TimeCheck ping;
    Send(c, ping);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(c).size() > before; }));
  }
  // Makes a room of `mode` with room for four; true once its maker is in it.
  bool Make(Client& maker, const std::string& name, const Hashtable& mode) {
    room::RoomOptions options;
    options.MaxPlayers = 4;
    options.CustomRoomProperties = mode;
    maker.peer.JoinOrCreateRoom(name, options, nullptr, false);
    return PumpUntil([&] { return maker.peer.inRoom() && maker.peer.room()->Name == name; });
  }
  // The reasons of the refused writes the room clients log.
  class Refusals {
   public:
    Refusals() {
      previous_ = room::SetLogSink([this](room::LogLevel level, const std::string& line) {
        static const std::string kPrefix = "Operation " + std::to_string(room::OperationCode::SetProperties) + " failed: " +
                                           std::to_string(devserver::kRoomModeRefused) + " ";
        if (line.rfind(kPrefix, 0) == 0) {
          std::lock_guard lock(mutex_);
          last_ = line.substr(kPrefix.size());
        }
        if (previous_) previous_(level, line);
      });
    }
    ~Refusals() { room::SetLogSink(previous_); }
    void Clear() {
      std::lock_guard lock(mutex_);
      last_.clear();
    }
    std::string Last() const {
      std::lock_guard lock(mutex_);
      return last_;
    }

   private:
    room::LogSink previous_;
    mutable std::mutex mutex_;
    std::string last_;
  };
  Refusals refusals;
  static Hashtable Mode(int32_t gameType, int32_t difficulty, const std::string& config) {
    return Hashtable{{std::string("GameType"), gameType}, {std::string("Difficulty"), difficulty},
                     {std::string("GameConfig"), config}};
  }
};

TEST_F(RoomModeTest, ARoomIsMadeOnlyForAModeItsMakerHasUnlockedWithTheModesOwnConfig) {
  Client& fresh = LoggedInGuest("Fresh");
  Client& veteran = LoggedInGuest("Veteran");
  Client& ranked = LoggedInGuest("Ranked");
  const std::string veteranUid = veteran.peer.AuthValues.UserId;
  for (const int item :
       {kTower, kDifficultLongMap, kPuppetCity, kPhantomTheatre, kEndless, kAbyss, kTrainingRoom, kFirstKingdomNightmare}) {
    GrantUnlock(veteranUid, item);
  }
  PassPrologue(veteranUid);
  // The difficult long map by the rank rows alone (the shipped rows open the abyss before it, the
  // endless mode after it).
  int rank = 0;
  while (rank <= game->config().HunterRanks() && !game->config().RankUnlocks(rank, kDifficultLongMap)) ++rank;
  ASSERT_LE(rank, game->config().HunterRanks()) << "a rank row unlocks the difficult long map";
  ASSERT_TRUE(game->config().RankUnlocks(rank, kAbyss));
  ASSERT_FALSE(game->config().RankUnlocks(rank, kEndless));
  PlayerLedger(game->store()).SetHunterLevel(ranked.peer.AuthValues.UserId, rank);

  struct Case {
    const char* what;
    Client* maker;
    Hashtable props;
    // Empty: made as written; else the reply's reason after "room '<name>' may not be made: ".
    std::string refusal;
  };
  const Case cases[] = {
      {"nothing written: the adventure map", &fresh, {}, ""},
      {"the adventure map", &fresh, Mode(0, 0, ""), ""},
      {"the anniversary's map", &fresh, Mode(6, 0, ""), ""},
      {"the anniversary's map with its row", &fresh, Mode(6, 0, "ActivitySpecial"), ""},
      {"the training ground", &veteran, Mode(0, 1, ""), ""},
      {"the tower", &veteran, Mode(1, 0, ""), ""},
      {"the long map past the prologue", &veteran, Mode(2, 0, ""), ""},
      {"the difficult long map", &veteran, Mode(2, 1, "1"), ""},
      {"the difficult long map, matched (no config)", &veteran, Mode(2, 1, ""), ""},
      {"the abyss", &veteran, Mode(2, 2, "2"), ""},
      {"the puppet city", &veteran, Mode(3, 0, "SkyBattle"), ""},
      {"the phantom theatre", &veteran, Mode(4, 0, "DreamDrama"), ""},
      {"the endless mode", &veteran, Mode(5, 0, ""), ""},
      {"the difficult long map by rank", &ranked, Mode(2, 1, "1"), ""},
      {"the abyss by an earlier rank", &ranked, Mode(2, 2, "2"), ""},
      {"locked training ground", &fresh, Mode(0, 1, ""),
       "game type 0, difficulty 1, game config '': the account has not unlocked it (unlock item 37)"},
      {"locked tower", &fresh, Mode(1, 0, ""),
       "game type 1, difficulty 0, game config '': the account has not unlocked it (unlock item 2)"},
      {"long map before the prologue", &fresh, Mode(2, 0, ""),
       "game type 2, difficulty 0, game config '': the account has not passed the prologue"},
      {"locked difficult long map", &fresh, Mode(2, 1, "1"),
       "game type 2, difficulty 1, game config '1': the account has not unlocked it (unlock item 13)"},
      {"locked abyss", &fresh, Mode(2, 2, "2"),
       "game type 2, difficulty 2, game config '2': the account has not unlocked it (unlock item 34)"},
      {"the endless mode, a later rank's", &ranked, Mode(5, 0, ""),
       "game type 5, difficulty 0, game config '': the account has not unlocked it (unlock item 33)"},
      {"locked puppet city", &fresh, Mode(3, 0, "SkyBattle"),
       "game type 3, difficulty 0, game config 'SkyBattle': the account has not unlocked it (unlock item 28)"},
      {"locked phantom theatre", &fresh, Mode(4, 0, "DreamDrama"),
       "game type 4, difficulty 0, game config 'DreamDrama': the account has not unlocked it (unlock item 29)"},
      {"locked endless mode", &fresh, Mode(5, 0, ""),
       "game type 5, difficulty 0, game config '': the account has not unlocked it (unlock item 33)"},
      {"a row that does not exist", &veteran, Mode(3, 0, "NoSuchRow"),
       "game type 3, difficulty 0, game config 'NoSuchRow': the game config is not the mode's own ('SkyBattle')"},
      {"another mode's row", &veteran, Mode(3, 0, "DreamDrama"),
       "game type 3, difficulty 0, game config 'DreamDrama': the game config is not the mode's own ('SkyBattle')"},
      {"another difficulty's config", &veteran, Mode(2, 1, "2"),
       "game type 2, difficulty 1, game config '2': the game config is not the mode's own ('1')"},
      {"a config where the mode takes none", &veteran, Mode(1, 0, "1"),
       "game type 1, difficulty 0, game config '1': the mode takes no game config"},
      {"no such difficulty", &veteran, Mode(2, 3, ""),
       "game type 2, difficulty 3, game config '': no such difficulty of the game type"},
      {"a negative difficulty", &veteran, Mode(2, -1, ""),
       "game type 2, difficulty -1, game config '': no such difficulty of the game type"},
      {"no such game type", &veteran, Mode(9, 0, ""), "game type 9, difficulty 0, game config '': no such game type"},
      {"a game type as text", &veteran, Hashtable{{std::string("GameType"), std::string("3")}}, "'GameType' is no number"},
      {"a config as a number", &veteran, Hashtable{{std::string("GameConfig"), int32_t{1}}}, "'GameConfig' is no text"},
      {"on a kingdom's map", &fresh, Hashtable{{std::string("sceneName"), std::string("BigMapGrass")}}, ""},
      {"on a kingdom's nightmare map, unlocked", &veteran,
       Hashtable{{std::string("sceneName"), std::string("Difficult_BigMapGrass")}}, ""},
      {"on a kingdom's nightmare map, locked", &fresh,
       Hashtable{{std::string("sceneName"), std::string("Difficult_BigMapGrass")}},
       "scene 'Difficult_BigMapGrass': the account has not unlocked it (unlock item 6)"},
  };
  int n = 0;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Client& c = *k.maker;
    const std::string name = "mode-room-" + std::to_string(n++);
    const size_t roomsBefore = server->RoomCount();
    room::RoomOptions options;
    options.MaxPlayers = 2;
    options.CustomRoomProperties = k.props;
    c.recorder.lastJoinFailure = 0;
    c.peer.JoinOrCreateRoom(name, options, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom() || c.recorder.lastJoinFailure != 0; }));
    if (!k.refusal.empty()) {
      EXPECT_FALSE(c.peer.inRoom());
      EXPECT_EQ(c.recorder.lastJoinFailure, devserver::kRoomModeRefused);
      EXPECT_EQ(c.recorder.lastJoinFailureMessage, "room '" + name + "' may not be made: " + k.refusal);
      EXPECT_EQ(server->RoomCount(), roomsBefore) << "no room was made";
      EXPECT_FALSE(server->JoinableRoomNamed(name));
      EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); })) << "its maker stays in the lobby";
      continue;
    }
    ASSERT_TRUE(c.peer.inRoom());
    EXPECT_EQ(c.peer.room()->Name, name);
    // Made as written: what a joiner by its code is told it plays.
    const auto joinable = server->JoinableRoomNamed(name);
    ASSERT_TRUE(joinable);
    const Value* type = k.props.Find(std::string("GameType"));
    const Value* config = k.props.Find(std::string("GameConfig"));
    EXPECT_EQ(joinable->gameType, type ? type->AsInteger(-1) : 0);
    EXPECT_EQ(joinable->gameConfig, config ? *config->As<std::string>() : std::string());
    c.peer.LeaveRoom(false, false);
    ASSERT_TRUE(PumpUntil([&] { return !c.peer.inRoom() && c.peer.insideLobby(); }));
  }
  // A maker refused before makes a room it may play at once.
  fresh.peer.JoinOrCreateRoom("mode-room-after", room::RoomOptions{}, nullptr, false);
  EXPECT_TRUE(PumpUntil([&] { return fresh.peer.inRoom(); }));
}

// A write that changes a made room's mode is checked as a new room's mode would be, over the
// mode the room then names, with the writer's unlocks: the mode alone, the configuration, or a
// scene of another mode. A run's scene changes pass: those that write the mode they stay in,
// and those whose scene names its own difficulty within the room's game type.
TEST_F(RoomModeTest, AModeWrittenIntoAMadeRoomIsCheckedUnlessItsSceneNamesIt) {
  Client& fresh = LoggedInGuest("Fresh");
  Client& veteran = LoggedInGuest("Veteran");
  Client& novice = LoggedInGuest("Novice");
  for (const int item : {kPhantomTheatre, kPuppetCity}) GrantUnlock(veteran.peer.AuthValues.UserId, item);
  PassPrologue(novice.peer.AuthValues.UserId);
  GrantUnlock(novice.peer.AuthValues.UserId, kTower);
  GrantUnlock(fresh.peer.AuthValues.UserId, kFirstKingdomNightmare);
  ASSERT_TRUE(Make(fresh, "plain", Mode(0, 0, "")));
  ASSERT_TRUE(Make(veteran, "city", Mode(3, 0, "SkyBattle")));
  ASSERT_TRUE(Make(novice, "long", Mode(2, 0, "")));

  const auto scene = [](const std::string& name, int32_t gameType, int32_t difficulty) {
    return Hashtable{{std::string("sceneName"), name}, {std::string("GameType"), gameType},
                     {std::string("Difficulty"), difficulty}};
  };
  const auto longMapRow = [](const std::string& row, int32_t gameType, int32_t difficulty) {
    return Hashtable{{std::string("SpecialMapRow"), row}, {std::string("GameType"), gameType},
                     {std::string("Difficulty"), difficulty}};
  };
  struct Case {
    const char* what;
    Client* writer;
    Hashtable write;
    // Empty: written; else the reason after "the room's mode may not be written: ".
    std::string refusal;
    // The room's, after the write.
    int64_t gameType, difficulty;
    const char* gameConfig;
  };
  const Case cases[] = {
      {"a locked mode with its row", &fresh,
       Hashtable{{std::string("GameType"), int32_t{3}}, {std::string("GameConfig"), std::string("SkyBattle")}},
       "game type 3, difficulty 0, game config 'SkyBattle': the account has not unlocked it (unlock item 28)", 0, 0, ""},
      {"a row into a mode that takes none", &fresh, Hashtable{{std::string("GameConfig"), std::string("SkyBattle")}},
       "game type 0, difficulty 0, game config 'SkyBattle': the mode takes no game config", 0, 0, ""},
      {"a locked game type alone", &fresh, Hashtable{{std::string("GameType"), int32_t{1}}},
       "game type 1, difficulty 0, game config '': the account has not unlocked it (unlock item 2)", 0, 0, ""},
      {"a locked difficulty alone", &fresh, Hashtable{{std::string("Difficulty"), int32_t{1}}},
       "game type 0, difficulty 1, game config '': the account has not unlocked it (unlock item 37)", 0, 0, ""},
      {"a game type as text", &fresh, Hashtable{{std::string("GameType"), std::string("1")}}, "'GameType' is no number", 0, 0,
       ""},
      {"the scene of a locked mode", &fresh, scene("TowerSnow_001", 1, 0),
       "game type 1, difficulty 0, game config '': the account has not unlocked it (unlock item 2)", 0, 0, ""},
      {"a difficulty its scene does not name", &fresh, scene("Difficult_BigMap", 0, 2),
       "game type 0, difficulty 2, game config '': no such difficulty of the game type", 0, 0, ""},
      {"a waiting room names no difficulty", &fresh, scene("RoomFactor", 0, 1),
       "game type 0, difficulty 1, game config '': the account has not unlocked it (unlock item 37)", 0, 0, ""},
      {"a difficult scene of no kingdom", &fresh, scene("Difficult_Nowhere", 0, 1),
       "game type 0, difficulty 1, game config '': the account has not unlocked it (unlock item 37)", 0, 0, ""},
      {"the adventure's nightmare map", &fresh, scene("Difficult_BigMapGrass", 0, 1), "", 0, 1, ""},
      {"the next level, the mode kept", &fresh, scene("Demo_Level1", 0, 1), "", 0, 1, ""},
      {"a plain level again", &fresh, scene("Demo_Level1", 0, 0), "", 0, 0, ""},
      {"another mode's row", &veteran, Hashtable{{std::string("GameConfig"), std::string("DreamDrama")}},
       "game type 3, difficulty 0, game config 'DreamDrama': the game config is not the mode's own ('SkyBattle')", 3, 0,
       "SkyBattle"},
      {"a difficult sky battle", &veteran, scene("Difficult_SkyBattleMap01", 3, 1), "", 3, 1, "SkyBattle"},
      {"a plain sky battle", &veteran, scene("SkyBattleMap01", 3, 0), "", 3, 0, "SkyBattle"},
      {"an unlocked mode with its row", &veteran,
       Hashtable{{std::string("GameType"), int32_t{4}}, {std::string("GameConfig"), std::string("DreamDrama")}}, "", 4, 0,
       "DreamDrama"},
      {"the long map's row of the room's difficulty", &novice, longMapRow("LongMap", 2, 0), "", 2, 0, ""},
      {"the long map's row of a locked difficulty", &novice, longMapRow("LongMapDifficultyDP", 2, 2),
       "game type 2, difficulty 2, game config '': the account has not unlocked it (unlock item 34)", 2, 0, ""},
      {"an unlocked game type alone", &novice, Hashtable{{std::string("GameType"), int32_t{1}}}, "", 1, 0, ""},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Client& w = *k.writer;
    const std::string room = w.peer.room()->Name;
    refusals.Clear();
    w.peer.SetRoomCustomProperties(k.write);
    Settle(w);
    EXPECT_EQ(refusals.Last(), k.refusal.empty() ? "" : "the room's mode may not be written: " + k.refusal);
    const auto joinable = server->JoinableRoomNamed(room);
    ASSERT_TRUE(joinable);
    EXPECT_EQ(joinable->gameType, k.gameType);
    EXPECT_EQ(server->RoomIntPropertyOf(w.peer.AuthValues.UserId, "Difficulty").value_or(-1), k.difficulty);
    EXPECT_EQ(joinable->gameConfig, k.gameConfig);
    // A refused write is taken back on its writer too.
    const Value* type = w.peer.room()->CustomProperties.Find(std::string("GameType"));
    EXPECT_EQ(type ? type->AsInteger(-1) : -1, k.gameType);
    EXPECT_TRUE(w.peer.inRoom()) << "a refused write leaves its writer in the room";
  }
}

// A joiner of another's room (an invited friend, a room's code) plays the room's mode, so it must
// be one the joiner may play: the mode the room was made for, or a checked write moved it to;
// a scene naming its own difficulty does not make it another mode to join.
TEST_F(RoomModeTest, AJoinerOfAnothersRoomMayPlayItsMode) {
  Client& stranger = LoggedInGuest("Stranger");
  Client& friendOfTower = LoggedInGuest("Friend");
  Client& ranked = LoggedInGuest("Ranked");
  Client& adventurer = LoggedInGuest("Adventurer");
  Client& climber = LoggedInGuest("Climber");
  Client& pilot = LoggedInGuest("Pilot");
  Client& walker = LoggedInGuest("Walker");
  Client& mover = LoggedInGuest("Mover");
  GrantUnlock(friendOfTower.peer.AuthValues.UserId, kTower);
  GrantUnlock(climber.peer.AuthValues.UserId, kTower);
  GrantUnlock(pilot.peer.AuthValues.UserId, kPuppetCity);
  GrantUnlock(walker.peer.AuthValues.UserId, kDifficultLongMap);
  GrantUnlock(mover.peer.AuthValues.UserId, kTower);
  GrantUnlock(adventurer.peer.AuthValues.UserId, kFirstKingdomNightmare);
  int rank = 0;
  while (rank <= game->config().HunterRanks() && !game->config().RankUnlocks(rank, kDifficultLongMap)) ++rank;
  ASSERT_LE(rank, game->config().HunterRanks());
  PlayerLedger(game->store()).SetHunterLevel(ranked.peer.AuthValues.UserId, rank);
  ASSERT_TRUE(Make(adventurer, "j-adventure", Mode(0, 0, "")));
  ASSERT_TRUE(Make(climber, "j-tower", Mode(1, 0, "")));
  ASSERT_TRUE(Make(pilot, "j-city", Mode(3, 0, "SkyBattle")));
  ASSERT_TRUE(Make(walker, "j-long-hard", Mode(2, 1, "1")));
  ASSERT_TRUE(Make(mover, "j-moved", Mode(0, 0, "")));
  // Moved by a checked write to the tower; the adventure to its nightmare map by its scene.
  mover.peer.SetRoomCustomProperties(Hashtable{{std::string("GameType"), int32_t{1}}});
  Settle(mover);
  ASSERT_EQ(server->JoinableRoomNamed("j-moved")->gameType, 1);
  adventurer.peer.SetRoomCustomProperties(Hashtable{{std::string("sceneName"), std::string("Difficult_BigMapGrass")},
                                                    {std::string("GameType"), int32_t{0}},
                                                    {std::string("Difficulty"), int32_t{1}}});
  Settle(adventurer);
  ASSERT_EQ(server->RoomIntPropertyOf(adventurer.peer.AuthValues.UserId, "Difficulty").value_or(-1), 1);

  struct Case {
    const char* what;
    Client* joiner;
    const char* room;
    // Empty: joined; else the reason after "room '<name>' may not be joined: ".
    std::string refusal;
  };
  const Case cases[] = {
      {"the adventure map on its nightmare map", &stranger, "j-adventure", ""},
      {"the tower, unlocked", &friendOfTower, "j-tower", ""},
      {"the difficult long map by rank", &ranked, "j-long-hard", ""},
      {"the room moved to the tower, unlocked", &friendOfTower, "j-moved", ""},
      {"the tower, locked", &stranger, "j-tower",
       "game type 1, difficulty 0, game config '': the account has not unlocked it (unlock item 2)"},
      {"the puppet city, locked", &friendOfTower, "j-city",
       "game type 3, difficulty 0, game config 'SkyBattle': the account has not unlocked it (unlock item 28)"},
      {"the difficult long map, locked", &stranger, "j-long-hard",
       "game type 2, difficulty 1, game config '1': the account has not unlocked it (unlock item 13)"},
      {"the room moved to a locked mode", &stranger, "j-moved",
       "game type 1, difficulty 0, game config '': the account has not unlocked it (unlock item 2)"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Client& c = *k.joiner;
    c.recorder.lastJoinFailure = 0;
    c.peer.JoinOrCreateRoom(k.room, room::RoomOptions{}, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom() || c.recorder.lastJoinFailure != 0; }));
    if (!k.refusal.empty()) {
      EXPECT_FALSE(c.peer.inRoom());
      EXPECT_EQ(c.recorder.lastJoinFailure, devserver::kRoomModeRefused);
      EXPECT_EQ(c.recorder.lastJoinFailureMessage, "room '" + std::string(k.room) + "' may not be joined: " + k.refusal);
      EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); })) << "the joiner stays in the lobby";
      continue;
    }
    ASSERT_TRUE(c.peer.inRoom());
    EXPECT_EQ(c.peer.room()->Name, k.room);
    c.peer.LeaveRoom(false, false);
    ASSERT_TRUE(PumpUntil([&] { return !c.peer.inRoom() && c.peer.insideLobby(); }));
  }
}

// A kingdom's map of the adventure is entered with the unlock the map chooser shows it behind:
// normal for the first kingdom open, its nightmare map behind its own unlock, asked of the writer
// whatever mode the write names. Once the room entered a map, coming back to it is the run's own
// scene change, written by whichever member moves the room on.
TEST_F(RoomModeTest, AKingdomsMapIsEnteredWithTheWritersUnlockOnce) {
  Client& master = LoggedInGuest("Master");
  Client& knight = LoggedInGuest("Knight");
  Client& squire = LoggedInGuest("Squire");
  GrantUnlock(knight.peer.AuthValues.UserId, kFirstKingdomNightmare);
  ASSERT_TRUE(Make(master, "k-plain", Mode(0, 0, "")));
  ASSERT_TRUE(Make(knight, "k-knight", Mode(0, 0, "")));
  squire.peer.JoinOrCreateRoom("k-knight", room::RoomOptions{}, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return squire.peer.inRoom() && squire.peer.room()->Players.size() == 2; }));

  const auto scene = [](const std::string& name, std::optional<int32_t> difficulty) {
    Hashtable t{{std::string("sceneName"), name}};
    if (difficulty) {
      t.Set(std::string("GameType"), int32_t{0});
      t.Set(std::string("Difficulty"), *difficulty);
    }
    return t;
  };
  struct Case {
    const char* what;
    Client* writer;
    Hashtable write;
    // Empty: written; else the reason after "the room's scene may not be written: ".
    std::string refusal;
    // The room's scene and difficulty after the write.
    const char* sceneName;
    int64_t difficulty;
  };
  const std::string locked = "scene 'Difficult_BigMapGrass': the account has not unlocked it (unlock item 6)";
  const Case cases[] = {
      {"a nightmare map, locked", &master, scene("Difficult_BigMapGrass", 1), locked, "", 0},
      {"a nightmare map without its mode, locked", &master, scene("Difficult_BigMapGrass", std::nullopt), locked, "", 0},
      {"the first kingdom's map, open", &master, scene("BigMapGrass", 0), "", "BigMapGrass", 0},
      {"a nightmare map, still locked from its normal map", &master, scene("Difficult_BigMapGrass", 1), locked,
       "BigMapGrass", 0},
      {"a level of no kingdom", &master, scene("Grass_Level_1", 0), "", "Grass_Level_1", 0},
      {"a nightmare map, unlocked", &knight, scene("Difficult_BigMapGrass", 1), "", "Difficult_BigMapGrass", 1},
      {"its level", &knight, scene("Grass_Level_1", std::nullopt), "", "Grass_Level_1", 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Client& w = *k.writer;
    refusals.Clear();
    w.peer.SetRoomCustomProperties(k.write);
    Settle(w);
    EXPECT_EQ(refusals.Last(), k.refusal.empty() ? "" : "the room's scene may not be written: " + k.refusal);
    const Value* written = w.peer.room()->CustomProperties.Find(std::string("sceneName"));
    EXPECT_EQ(written && written->As<std::string>() ? *written->As<std::string>() : std::string(), k.sceneName);
    EXPECT_EQ(server->RoomIntPropertyOf(w.peer.AuthValues.UserId, "Difficulty").value_or(-1), k.difficulty);
    EXPECT_TRUE(w.peer.inRoom()) << "a refused write leaves its writer in the room";
  }

  // The knight leaves: the squire, without the unlock, moves the run back to the map it entered.
  knight.peer.LeaveRoom(false, false);
  ASSERT_TRUE(PumpUntil([&] { return !knight.peer.inRoom() && squire.peer.room()->Players.size() == 1; }));
  refusals.Clear();
  squire.peer.SetRoomCustomProperties(scene("Difficult_BigMapGrass", 1));
  Settle(squire);
  EXPECT_EQ(refusals.Last(), "");
  const Value* back = squire.peer.room()->CustomProperties.Find(std::string("sceneName"));
  ASSERT_TRUE(back && back->As<std::string>());
  EXPECT_EQ(*back->As<std::string>(), "Difficult_BigMapGrass");
  // In a room of its own that never entered it, the same map is the squire's to unlock.
  squire.peer.LeaveRoom(false, false);
  ASSERT_TRUE(PumpUntil([&] { return !squire.peer.inRoom() && squire.peer.insideLobby(); }));
  ASSERT_TRUE(Make(squire, "k-squire", Mode(0, 0, "")));
  refusals.Clear();
  squire.peer.SetRoomCustomProperties(scene("Difficult_BigMapGrass", 1));
  Settle(squire);
  EXPECT_EQ(refusals.Last(), "the room's scene may not be written: " + locked);
}

// A match request names the mode of the matched room (game type + 100 x difficulty): every member
// it speaks for must be one who may play it, as a room's maker and joiners are. A refused request
// is answered with a cancel naming why, ends the room's waiting, and is matched with no one.
TEST_F(RoomModeTest, AMatchIsAskedOnlyForAModeEveryMemberMayPlay) {
  Client& fresh = LoggedInGuest("Fresh");
  Client& walker = LoggedInGuest("Walker");
  Client& pilot = LoggedInGuest("Pilot");
  const std::string freshUid = fresh.peer.AuthValues.UserId, walkerUid = walker.peer.AuthValues.UserId,
                    pilotUid = pilot.peer.AuthValues.UserId;
  PassPrologue(walkerUid);
  GrantUnlock(walkerUid, kDifficultLongMap);
  GrantUnlock(pilotUid, kPuppetCity);
  ASSERT_TRUE(Make(fresh, "w-fresh", Mode(0, 0, "")));
  ASSERT_TRUE(Make(walker, "w-walker", Mode(2, 1, "1")));
  ASSERT_TRUE(Make(pilot, "w-pair", Mode(0, 0, "")));
  Client& partner = LoggedInGuest("Partner");
  partner.peer.JoinOrCreateRoom("w-pair", room::RoomOptions{}, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return partner.peer.inRoom() && pilot.peer.room()->Players.size() == 2; }));
  const std::string partnerUid = partner.peer.AuthValues.UserId;

  struct Case {
    const char* what;
    Client* sender;
    std::vector<std::string> users;
    int32_t matchType;
    // Empty: waiting for partners; else the cancel's text.
    std::string refusal;
    size_t waitingAfter;
  };
  const std::string noUnlock = ": the account has not unlocked it (unlock item ";
  const Case cases[] = {
      {"the adventure map", &fresh, {freshUid}, 0, "", 1},
      {"a locked mode ends the waiting", &fresh, {freshUid}, 3,
       "match type 3 (game type 3, difficulty 0) refused for " + freshUid + noUnlock + "28)", 0},
      {"the long map before the prologue", &fresh, {freshUid}, 2,
       "match type 2 (game type 2, difficulty 0) refused for " + freshUid + ": the account has not passed the prologue", 0},
      {"no such game type", &fresh, {freshUid}, 9, "match type 9 (game type 9, difficulty 0) refused for " + freshUid +
                                                       ": no such game type", 0},
      {"no such difficulty", &fresh, {freshUid}, 1000,
       "match type 1000 (game type 0, difficulty 10) refused for " + freshUid + ": no such difficulty of the game type", 0},
      {"a negative type", &fresh, {freshUid}, -1,
       "match type -1 (game type -1, difficulty 0) refused for " + freshUid + ": no such game type", 0},
      {"the difficult long map, unlocked", &walker, {walkerUid}, 102, "", 1},
      {"its abyss, locked", &walker, {walkerUid}, 202,
       "match type 202 (game type 2, difficulty 2) refused for " + walkerUid + noUnlock + "34)", 0},
      {"a mode one member has not unlocked", &pilot, {pilotUid, partnerUid}, 3,
       "match type 3 (game type 3, difficulty 0) refused for " + partnerUid + noUnlock + "28)", 0},
      {"the same mode for its sender alone", &pilot, {pilotUid}, 3, "", 1},
      {"the mode both may play: two players make a match", &pilot, {pilotUid, partnerUid}, 0, "", 0},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    Client& c = *k.sender;
    const size_t cancels = All<net::S2C_MatchCancel>(c).size();
    net::C2S_Match match;
    match.gameId = c.peer.room()->Name;
    std::vector<net::String> users;
    for (const std::string& u : k.users) users.emplace_back(u);
    match.UserList = users;
    match.matchType = k.matchType;
    Send(c, match);
    Settle(c);
    EXPECT_EQ(game->WaitingRooms(), k.waitingAfter);
    if (k.refusal.empty()) {
      EXPECT_EQ(All<net::S2C_MatchCancel>(c).size(), cancels);
      continue;
    }
    ASSERT_EQ(All<net::S2C_MatchCancel>(c).size(), cancels + 1);
    const auto cancel = Last<net::S2C_MatchCancel>(c);
    EXPECT_EQ(cancel->rtCode, rt::kMatchModeRefused);
    EXPECT_EQ(cancel->dgMessage.value_or(""), k.refusal);
  }
  EXPECT_FALSE(Last<net::S2C_Match>(fresh) || Last<net::S2C_Match>(walker)) << "no refused request was matched";
  ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_Match>(pilot) && Last<net::S2C_Match>(partner); }));
  EXPECT_EQ(Last<net::S2C_Match>(pilot)->rtCode, rt::kOk);
}

}  // namespace
}  // namespace gameserver::test
