// A room is made only for a mode its maker may play: the lobby's modes behind their unlocks, with
// the configuration the mode's rooms carry. A refused room is not made and its maker hears why;
// a good one is made as written.

#include <gtest/gtest.h>

#include "server/devserver/DevServer.h"
#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver::test {
namespace {

using room::Hashtable;
using room::Value;

// Unlock items, in the client's numbering.
constexpr int kTower = 2, kDifficultLongMap = 13, kPuppetCity = 28, kPhantomTheatre = 29, kEndless = 33, kAbyss = 34,
              kTrainingRoom = 37;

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
  for (const int item : {kTower, kDifficultLongMap, kPuppetCity, kPhantomTheatre, kEndless, kAbyss, kTrainingRoom}) {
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

// No client writes a room's configuration once the room is made: a later write of it is checked
// as a new room's mode would be, over the mode the room then names. Writes of the room's mode
// without its configuration (the scene changes of a run write the game type) are not.
TEST_F(RoomModeTest, AConfigWrittenIntoAMadeRoomIsCheckedAsTheRoomsMode) {
  Client& fresh = LoggedInGuest("Fresh");
  Client& veteran = LoggedInGuest("Veteran");
  GrantUnlock(veteran.peer.AuthValues.UserId, kPhantomTheatre);
  GrantUnlock(veteran.peer.AuthValues.UserId, kPuppetCity);
  room::RoomOptions plain;
  plain.MaxPlayers = 2;
  plain.CustomRoomProperties = Mode(0, 0, "");
  fresh.peer.JoinOrCreateRoom("plain", plain, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return fresh.peer.inRoom(); }));
  room::RoomOptions city;
  city.MaxPlayers = 2;
  city.CustomRoomProperties = Mode(3, 0, "SkyBattle");
  veteran.peer.JoinOrCreateRoom("city", city, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return veteran.peer.inRoom(); }));

  struct Case {
    const char* what;
    Client* writer;
    const char* room;
    Hashtable write;
    int32_t gameType;  // the room's, after the write
    const char* gameConfig;
  };
  const Case cases[] = {
      {"a locked mode with its row", &fresh, "plain",
       Hashtable{{std::string("GameType"), int32_t{3}}, {std::string("GameConfig"), std::string("SkyBattle")}}, 0, ""},
      {"a row into a mode that takes none", &fresh, "plain", Hashtable{{std::string("GameConfig"), std::string("SkyBattle")}}, 0,
       ""},
      {"the game type alone", &fresh, "plain", Hashtable{{std::string("GameType"), int32_t{1}}}, 1, ""},
      {"another mode's row", &veteran, "city", Hashtable{{std::string("GameConfig"), std::string("DreamDrama")}}, 3,
       "SkyBattle"},
      {"an unlocked mode with its row", &veteran, "city",
       Hashtable{{std::string("GameType"), int32_t{4}}, {std::string("GameConfig"), std::string("DreamDrama")}}, 4,
       "DreamDrama"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    k.writer->peer.SetRoomCustomProperties(k.write);
    Settle(*k.writer);
    const auto joinable = server->JoinableRoomNamed(k.room);
    ASSERT_TRUE(joinable);
    EXPECT_EQ(joinable->gameType, k.gameType);
    EXPECT_EQ(joinable->gameConfig, k.gameConfig);
  }
  EXPECT_TRUE(fresh.peer.inRoom()) << "a refused write leaves its writer in the room";
}

}  // namespace
}  // namespace gameserver::test
