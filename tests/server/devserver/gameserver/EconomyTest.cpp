// Hostile clients against the game server's money: each attack is played over the real room
// server on loopback and must be refused, with the other account of the match untouched and
// still answered.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "net/NetSystemManager.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "common/TreePaths.h"

namespace gameserver::test {
namespace {

std::string ReadConfigTable(const std::string& name) {
  std::ifstream in(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (name + ".txt"), std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class EconomyTest : public GameServerHarness {
 protected:
  void SetUp() override {
    GameServerHarness::SetUp();
    player = &LoggedInGuest("Pia");
    partner = &LoggedInGuest("Pax");
    uid = player->peer.AuthValues.UserId;
    partnerUid = partner->peer.AuthValues.UserId;
  }

  std::shared_ptr<net::C2S_Count> Count(const std::string& roomId, int diamond, int star, int crystal,
                                        const std::string& row = "") {
    auto count = std::make_shared<net::C2S_Count>();
    count->uid = uid;
    count->roomId = roomId;
    count->passCountConfig = row;
    count->moneyData = std::make_shared<net::MoneyData>();
    count->moneyData->diamond = diamond;
    count->moneyData->star = star;
    count->moneyData->crystal = crystal;
    return count;
  }

  // Sends the resend message and waits for its confirmation; the names it confirmed.
  std::shared_ptr<net::S2C_CountConfirm> Resend(net::C2S_ResendCount& resend) {
    resend.uid = uid;
    const size_t before = All<net::S2C_CountConfirm>(*player).size();
    Send(*player, resend);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_CountConfirm>(*player).size() > before; }));
    return Last<net::S2C_CountConfirm>(*player);
  }

  static size_t Size(const net::RecordArray<net::String>& list) { return list ? list->size() : 0; }
  static size_t Size(const std::optional<std::vector<net::String>>& list) { return list ? list->size() : 0; }

  Account Balances(const std::string& who) { return *game->store().Find(who); }

  // A time check answered: whatever the client sent before it has been handled.
  void RoundTrip(Client& c) {
    const size_t before = All<net::S2C_TimeCheck>(c).size();
    net::C2S_TimeCheck ping;
    Send(c, ping);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(c).size() > before; }));
  }

  // The client writes the room's level number, and with `scene` also moves the room into a
  // scene, as a level change does.
  void WriteRoomLevel(Client& c, int32_t level, const std::string& scene = "") {
    room::Hashtable t;
    t.Set(std::string("level"), level);
    if (!scene.empty()) t.Set(std::string("sceneName"), scene);
    c.peer.SetRoomCustomProperties(t);
    RoundTrip(c);
  }

  // The partner's account did not move and the server still answers it.
  void ExpectPartnerUndisturbed(const Account& before) {
    const Account now = Balances(partnerUid);
    EXPECT_EQ(now.diamond, before.diamond);
    EXPECT_EQ(now.star, before.star);
    EXPECT_EQ(now.crystal, before.crystal);
    EXPECT_EQ(now.vitality, before.vitality);
    net::C2S_TimeCheck ping;
    ping.cTime = 42;
    Send(*partner, ping);
    EXPECT_TRUE(PumpUntil([&] { return Last<net::S2C_TimeCheck>(*partner) != nullptr; }));
    EXPECT_TRUE(player->peer.connected());
  }

  // The developer option: the account of `named` at `num` of `figure`, asked by the player.
  void SetFigure(const std::string& named, const std::string& figure, int num) {
    net::C2S_AddMaterial2 m;
    m.uid = named;
    m.config = figure;
    m.num = num;
    Send(*player, m);
  }

  Client* player = nullptr;
  Client* partner = nullptr;
  std::string uid, partnerUid;
};

TEST_F(EconomyTest, SettlementsOfRoomsNeverPlayedCountNothing) {
  const Account partnerBefore = Balances(partnerUid);
  const Account before = Balances(uid);
  // 256 invented rooms in one resend, each claiming a run's worth.
  net::C2S_ResendCount resend;
  resend.countArray.emplace();
  for (int i = 0; i < 256; ++i) resend.countArray->push_back(Count("invented-" + std::to_string(i), 10000, 10000, 10000));
  auto confirm = Resend(resend);
  EXPECT_EQ(Size(confirm->countRoomNameArray), 256U) << "confirmed, so that the client lets them go";
  // A room of another match, and the partner's room before this account ever joined it.
  Client& third = LoggedInGuest("Pim");
  Client& fourth = LoggedInGuest("Pop");
  const std::string others = PlayMatch({&third, &fourth});
  net::C2S_ResendCount theirs;
  theirs.countArray.emplace().push_back(Count(others, 10, 0, 0));
  theirs.countArray->back()->gameType = 1;
  theirs.countArray->back()->level = 9;
  Resend(theirs);

  const Account after = Balances(uid);
  EXPECT_EQ(after.diamond, before.diamond);
  EXPECT_EQ(after.star, before.star);
  EXPECT_EQ(after.crystal, before.crystal);
  EXPECT_EQ(game->store().SettlementCount(uid), 0);
  EXPECT_TRUE(Last<net::S2C_RefreshPlayerData>(*player) == nullptr) << "no balance changed";
  ExpectPartnerUndisturbed(partnerBefore);

  // The room it did play still counts, once.
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {"Demo_Level1", "Demo_Level2"});
  net::C2S_ResendCount real;
  real.countArray.emplace().push_back(Count(played, 5, 0, 0, "Tower-2"));
  real.countArray->push_back(Count(played, 5, 0, 0, "Tower-2"));
  real.countArray->front()->gameType = 1;
  real.countArray->front()->level = 2;
  real.countArray->back()->level = 8;  // the repeat counts nothing, its level neither
  Resend(real);
  EXPECT_EQ(game->store().SettlementCount(uid), 1);
  // "Tower-2" for two players: 10 + 4 + 1 + first pass 5, whatever the settlement said.
  EXPECT_EQ(Balances(uid).diamond, before.diamond + 20);
  EXPECT_EQ(PlayerLedger(game->store()).Progress(uid), (std::map<int, int>{{1, 2}})) << "the level its run reached";
}

TEST_F(EconomyTest, SettlementAmountsAreBoundedByTheRunsCountRow) {
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {"Demo_Level1"});
  const Account before = Balances(uid);
  const Account partnerBefore = Balances(partnerUid);
  // "BigMapGrass-d" for two players: diamonds 10 + 5 + 2 + first pass 10; crystals 1 + first
  // pass 1. Stars are pick-ups without a row column: a level's worth, and the relay played one.
  net::C2S_ResendCount resend;
  resend.countArray.emplace().push_back(Count(played, 1000000, 50000, 10000, "BigMapGrass-d"));
  Resend(resend);
  const Account after = Balances(uid);
  EXPECT_EQ(after.diamond, before.diamond + 27);
  EXPECT_EQ(after.crystal, before.crystal + 2);
  EXPECT_EQ(after.star, before.star + 1000);
  ExpectPartnerUndisturbed(partnerBefore);
}

// The row a settlement names must be one the levels the relay played can reach; without such a
// row (none named, an unknown one, one of more levels) it earns no diamonds or crystals by rows.
TEST_F(EconomyTest, ACountRowTheRunCouldNotReachPaysNothing) {
  struct Case {
    const char* row;
    std::vector<std::string> levels;
    int64_t diamond, crystal;
  };
  const std::vector<Case> cases = {
      {"", {"Demo_Level1"}, 0, 0},
      {"NoSuchRow-s", {"Demo_Level1"}, 0, 0},
      {"LongMap-sss", {"Demo_Level1"}, 0, 0},
      {"Tower-3", {"Demo_Level1", "Demo_Level2"}, 0, 0},
      // Three levels reach the tower's third floor: 15 + 6 + 2 + first pass 10; crystals 1 + 2
      // + first pass 1.
      {"Tower-3", {"Demo_Level1", "Demo_Level2", "Demo_Boss"}, 33, 4},
      {"BigMapGrass-c", {"Demo_Level1"}, 0, 0},
      {"BigMapGrass-c", {"Demo_Level1", "Demo_Level2"}, 53, 6},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.row) + " after " + std::to_string(k.levels.size()) + " levels");
    // Each run with two accounts of its own.
    player = &LoggedInGuest("Pia");
    partner = &LoggedInGuest("Pax");
    uid = player->peer.AuthValues.UserId;
    const std::string played = PlayMatch({player, partner});
    PlayLevels(played, k.levels);
    const Account before = Balances(uid);
    net::C2S_ResendCount resend;
    resend.countArray.emplace().push_back(Count(played, INT32_MAX, 0, INT32_MAX, k.row));
    Resend(resend);
    EXPECT_EQ(Balances(uid).diamond, before.diamond + k.diamond);
    EXPECT_EQ(Balances(uid).crystal, before.crystal + k.crystal);
  }
}

// A farm of settlements: two guests matched into one room join it and send settlements with every
// amount at its largest, no count row, every daily task and achievement at a million, and the
// master writes the room's level and scenes; nothing is played. Nothing is credited to either.
TEST_F(EconomyTest, ASettlementOfARoomNeverPlayedGrantsNothing) {
  adjustSettings = [](GameServerSettings& s) {
    s.dailyTaskIds = GameServer::TaskIdsOfTable(ReadConfigTable("DailyTaskConfig"));
    s.achievementIds = GameServer::TaskIdsOfTable(ReadConfigTable("AchievementConfig"));
  };
  clients.clear();
  StartServer(0);
  player = &LoggedInGuest("Pia");
  partner = &LoggedInGuest("Pax");
  uid = player->peer.AuthValues.UserId;
  partnerUid = partner->peer.AuthValues.UserId;
  ASSERT_FALSE(game->settings().dailyTaskIds.empty());
  const std::string room = PlayMatch({player, partner});
  WriteRoomLevel(*player, INT32_MAX, "Demo_Boss");
  WriteRoomLevel(*player, INT32_MAX, "Demo_Level1");
  for (Client* c : {player, partner}) {
    const std::string who = c->peer.AuthValues.UserId;
    const Account before = Balances(who);
    auto count = Count(room, INT32_MAX, INT32_MAX, INT32_MAX);
    count->uid = who;
    auto forged = [](const std::vector<int32_t>& ids) {
      std::vector<std::shared_ptr<net::C2S_DailyTask>> tasks;
      for (int32_t id : ids) {
        auto t = std::make_shared<net::C2S_DailyTask>();
        t->taskId = id;
        t->num = 1000000;
        t->extraData = std::vector<int32_t>{};
        tasks.push_back(t);
      }
      return tasks;
    };
    count->dailyTask = forged(game->settings().dailyTaskIds);
    count->achievemenetTask = forged(game->settings().achievementIds);
    FillAbsentRecords(*count);
    const size_t confirmed = All<net::S2C_CountConfirm>(*c).size();
    Send(*c, *count);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_CountConfirm>(*c).size() > confirmed; }));
    const Account after = Balances(who);
    EXPECT_EQ(after.diamond, before.diamond) << who;
    EXPECT_EQ(after.star, before.star) << who;
    EXPECT_EQ(after.crystal, before.crystal) << who;
    EXPECT_EQ(game->store().SettlementCount(who), 1) << "counted, with nothing: it cannot count later";
    EXPECT_EQ(game->store().MatchScenes(who, room), 0) << "the master's writes are no levels";
    for (const TaskProgress& t : game->store().Tasks(who, 0, PlayerDay())) EXPECT_EQ(t.num, 0) << t.taskId;
    for (const TaskProgress& t : game->store().Tasks(who, 1, PlayerDay())) EXPECT_EQ(t.num, 0) << t.taskId;
    EXPECT_TRUE(PlayerLedger(game->store()).Progress(who).empty());
  }
}

// A played run's task report counts no more than the run could give: a task of the run's end
// once, a task of passed levels one a level, any other no faster than its goal in two minutes
// of play; ids the server does not hold count nothing. Daily progress starts again each day.
TEST_F(EconomyTest, AForgedProgressReportGrantsNothingPastTheRunsOwnEvents) {
  adjustSettings = [](GameServerSettings& s) {
    s.dailyTaskIds = {20004, 20006, 20007, 30006};
    s.achievementIds = {10003};
  };
  clients.clear();
  StartServer(0);
  player = &LoggedInGuest("Pia");
  partner = &LoggedInGuest("Pax");
  uid = player->peer.AuthValues.UserId;
  // Two levels of 18 s each: 36 s of play, three tenths of two minutes and of a goal.
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {"Demo_Level1", "Demo_Level2"}, 18000);
  auto count = Count(played, 0, 0, 0);
  auto task = [](int32_t id, int32_t num) {
    auto t = std::make_shared<net::C2S_DailyTask>();
    t->taskId = id;
    t->num = num;
    t->extraData = std::vector<int32_t>{};
    return t;
  };
  count->dailyTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{
      task(20004, 1000000), task(20006, 1000000), task(20007, 1000000), task(30006, 1000000), task(20004, 5),
      task(99999, 1000000)};
  count->achievemenetTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{task(10003, 1000000), task(10004, 9)};
  net::C2S_ResendCount resend;
  resend.countArray.emplace().push_back(count);
  Resend(resend);
  ASSERT_EQ(game->store().MatchScenes(uid, played), 2);
  const std::map<int, int> expected = {
      {20004, 1},    // kill 5 normal enemies: three tenths of 5, 1.5
      {20006, 1},    // a finished run: once
      {20007, 2},    // the tower's fifth floor: one a level played
      {30006, 300},  // spend 1000 gold: three tenths of 1000
  };
  std::map<int, int> daily;
  for (const TaskProgress& t : game->store().Tasks(uid, 0, PlayerDay())) daily[t.taskId] = t.num;
  EXPECT_EQ(daily, expected);
  const std::vector<TaskProgress> achievements = game->store().Tasks(uid, 1, PlayerDay());
  ASSERT_EQ(achievements.size(), 1u) << "an achievement the server does not hold counts nothing";
  EXPECT_EQ(achievements[0].num, 0) << "a goal of 1 in two minutes: not in 36 s";
  // The next day the daily counts start again.
  EXPECT_TRUE(game->store().Tasks(uid, 0, PlayerDay() + 1).empty());
}

// A player alone goes on off the relay (its client leaves the room and announces each level it
// plays alone): the levels it played after the relay's count, one a start announced and no more
// than one a shortest level of the time it stayed connected; a room the relay never played counts
// none of it; a player left alone in a relayed level goes on in the same session, whose time
// alone bounds the levels it may have played.
class AloneTest : public EconomyTest {
 protected:
  void Alone(int type) {
    net::C2S_PlaySceneState state;
    state.uid = uid;
    state.type = type;
    Send(*player, state);
    RoundTrip(*player);
  }
  void Settle(const std::string& room, int level) {
    auto count = Count(room, 0, 100000, 0);
    count->level = level;
    count->gameResult = 1;
    net::C2S_ResendCount resend;
    resend.countArray.emplace().push_back(count);
    Resend(resend);
  }
  // Time passes with both clients answering (a silent connection is closed).
  void Wait(int64_t ms) {
    for (; ms > 0; ms -= 20'000) {
      clock.Advance(std::min<int64_t>(ms, 20'000));
      RoundTrip(*player);
      RoundTrip(*partner);
    }
  }
  void Leave() {
    for (Client* c : {player, partner}) {
      c->peer.LeaveRoom(false, false);
      ASSERT_TRUE(PumpUntil([&] { return !c->peer.inRoom() && c->peer.insideLobby(); }));
    }
  }
};

TEST_F(AloneTest, ARoomNeverRelayedPaysNothingForLevelsPlayedAlone) {
  const std::string unplayed = PlayMatch({player, partner});
  Leave();
  Alone(1);
  Wait(120'000);
  Settle(unplayed, 0);
  EXPECT_EQ(Balances(uid).star, 0);
  EXPECT_EQ(game->store().MatchScenes(uid, unplayed), 0);
}

TEST_F(AloneTest, ARunContinuedAloneSettlesTheLevelsPlayedAloneAndNoMore) {
  // The waiting room and one level relayed, then two levels alone (40 s each).
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {"Demo_Level1"});
  Leave();
  Alone(1);
  Wait(40'000);
  Alone(1);
  Wait(40'000);
  Settle(played, 4);
  EXPECT_EQ(Balances(uid).star, 0) << "a level past the three played is refused whole";
  EXPECT_EQ(game->store().SettlementCount(uid), 0);
  Settle(played, 3);
  EXPECT_EQ(Balances(uid).star, 3000) << "three levels: one relayed, two alone";
  EXPECT_EQ(PlayerLedger(game->store()).Progress(uid), (std::map<int, int>{{0, 3}}));
}

TEST_F(AloneTest, StartsFasterThanALevelAndTimeInTheLobbyCountNothing) {
  const std::string rushed = PlayMatch({player, partner});
  PlayLevels(rushed, {"Demo_Level1"});
  Leave();
  for (int i = 0; i < 50; ++i) Alone(1);
  Wait(4'000);
  Alone(0);
  Wait(600'000);
  Settle(rushed, 3);
  EXPECT_EQ(Balances(uid).star, 0) << "one relayed level and one of 4 s alone: not three";
  Settle(rushed, 2);
  EXPECT_EQ(Balances(uid).star, 2000);
}

TEST_F(AloneTest, APlayerLeftAloneInARelayedLevelMayHavePlayedOneLevelATenSecondsAlone) {
  const std::string leftAlone = PlayMatch({player, partner});
  PlayLevels(leftAlone, {});
  game->OnRoomSessionStarted(leftAlone, "-7", {"Demo_Level1", false});
  game->OnRoomTicksRelayed(leftAlone, 800, 20, 2);
  game->OnRoomTicksRelayed(leftAlone, 800 + 2500, 20, 1);
  Settle(leftAlone, 7);
  EXPECT_EQ(Balances(uid).star, 0) << "seven levels: past the six it could have played";
  Settle(leftAlone, 3);
  EXPECT_EQ(Balances(uid).star, 3000) << "a level's stars for each of the three it passed, not the six possible";
}

// A confirmed settlement credits the certificates of its own count row (its first pass adds the
// row's bonus once), whatever the settlement says it earned, and records the level reached in its
// game type; the next login carries the certificates, the rows passed and the progress.
TEST_F(EconomyTest, ConfirmedSettlementsMoveTheAccountsProgressAndTheNextLoginShowsIt) {
  // Each run with a partner of its own (a room of its own).
  int runs = 0;
  auto run = [&](const std::string& row, int level, int certificates) {
    Client& other = LoggedInGuest("Run" + std::to_string(++runs));
    const std::string room = PlayMatch({&other, player});
    PlayLevels(room, {"Demo_Level1", "Demo_Level2"});
    auto count = Count(room, 0, 0, 0, row);
    count->certificateNum = certificates;
    count->gameType = 0;
    count->level = level;
    net::C2S_ResendCount resend;
    resend.countArray.emplace().push_back(count);
    Resend(resend);
  };
  auto certificates = [&] {
    SqlQuery q(game->store().Handle(), "SELECT certificates FROM accounts WHERE uid = ?1;");
    q.Bind(1, uid);
    return q.Row() ? q.Int(0) : -1;
  };
  // "BigMapGrass-d": 1 certificate, 2 more on its first pass; the settlement's 1,000,000 counts for nothing.
  run("BigMapGrass-d", 2, 1000000);
  EXPECT_EQ(certificates(), 3);
  run("BigMapGrass-d", 1, 0);
  EXPECT_EQ(certificates(), 4) << "no second first pass";
  run("Tower-3", 2, 0);
  EXPECT_EQ(certificates(), 4) << "a row the two levels played cannot reach";
  run("NoSuchRow-b", 2, 0);
  EXPECT_EQ(certificates(), 4);

  const std::string secret = player->peer.AuthValues.Token;
  clients.clear();
  player = &NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(*player), 2001);
  const auto login = Last<net::S2C_Login>(*player);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->certificateNum, 4);
  ASSERT_TRUE(login->passedCountConfig);
  ASSERT_EQ(login->passedCountConfig->size(), 1u);
  EXPECT_EQ(TextOf((*login->passedCountConfig)[0]), "BigMapGrass-d");
  ASSERT_TRUE(login->processDataArray);
  ASSERT_EQ(login->processDataArray->size(), 1u);
  EXPECT_EQ((*login->processDataArray)[0]->totalGameType, 0);
  EXPECT_EQ((*login->processDataArray)[0]->level, 2);
}

// A room of one plays its whole run in its first relayed session (its scene changes stay with
// its client): that session's time alone bounds its levels too.
TEST_F(AloneTest, ARoomOfOnePlaysItsRunInItsFirstSessionAndSettlesIt) {
  const std::string room = PlayMatch({player, partner});
  game->OnRoomSessionStarted(room, "Demo_Level1-5", {"Room", false});
  game->OnRoomSceneWritten(room, "Demo_Level1");  // the run begins
  game->OnRoomTicksRelayed(room, 4000, 20, 1);  // 80 s alone
  Settle(room, 3);
  EXPECT_EQ(Balances(uid).star, 3000) << "three levels claimed, eight possible: the three";
}

// Regression: time alone in the waiting room counted toward the levels a player alone may have
// played there, so waiting ten minutes for a partner made room for sixty. Only the time after the
// room named a scene to go to counts (the relayed time before it stays out whatever is written).
TEST_F(AloneTest, TimeWaitingAloneInTheWaitingRoomIsNoPlay) {
  const std::string room = PlayMatch({player, partner});
  game->OnRoomSessionStarted(room, "Demo_Level1-5", {"Room", false});
  game->OnRoomTicksRelayed(room, 30000, 20, 1);  // ten minutes waiting alone
  Settle(room, 2);
  EXPECT_EQ(Balances(uid).star, 0) << "two levels: none played";
  game->OnRoomSceneWritten(room, "Demo_Level1");
  game->OnRoomTicksRelayed(room, 30000 + 1000, 20, 1);  // 20 s alone after the start
  Settle(room, 2);
  EXPECT_EQ(Balances(uid).star, 2000) << "two levels of 10 s";
}

// Regression: stars were bounded by the levels the server allowed (here eight of 80 s alone),
// whatever level the settlement said the run ended in; a run lost in its second level earned
// eight levels' worth. A lost run's stars are those of the levels it passed and the one it
// ended in.
TEST_F(AloneTest, StarsAreBoundedByTheLevelsTheRunSaysItPlayedWithinTheServersBound) {
  const std::string room = PlayMatch({player, partner});
  game->OnRoomSessionStarted(room, "Demo_Level1-5", {"Room", false});
  game->OnRoomSceneWritten(room, "Demo_Level1");
  game->OnRoomTicksRelayed(room, 4000, 20, 1);
  auto count = Count(room, 0, 100000, 0);
  count->level = 1;
  count->gameResult = 0;
  net::C2S_ResendCount resend;
  resend.countArray.emplace().push_back(count);
  Resend(resend);
  EXPECT_EQ(Balances(uid).star, 2000) << "one level passed, lost in the second";
}

// An adventure map's walks between levels are no levels: a relayed session of the map's scene
// counts nothing, and alone every other start is a walk.
TEST_F(EconomyTest, AdventureMapWalksAreNoLevels) {
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {});
  game->OnRoomSessionStarted(played, "-1", {"BigMapGrass", true});
  game->OnRoomTicksRelayed(played, 3000, 20);
  game->OnRoomSessionStarted(played, "-2", {"Demo_Level1", true});
  game->OnRoomTicksRelayed(played, 3000, 20);
  game->OnRoomSessionStarted(played, "-3", {"BigMapGrass", true});
  game->OnRoomTicksRelayed(played, 3000, 20);
  game->FlushRun(played);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 1) << "one level between two walks";
  // Alone: a walk, a level, a walk, the boss.
  for (int i = 0; i < 4; ++i) {
    net::C2S_PlaySceneState state;
    state.uid = uid;
    state.type = 1;
    Send(*player, state);
    RoundTrip(*player);
    for (int step = 0; step < 2; ++step) {
      clock.Advance(15'000);
      RoundTrip(*player);
      RoundTrip(*partner);
    }
  }
  auto count = Count(played, 0, 100000, 0);
  count->level = 3;
  count->gameResult = 1;
  net::C2S_ResendCount resend;
  resend.countArray.emplace().push_back(count);
  Resend(resend);
  EXPECT_EQ(Balances(uid).star, 3000) << "one level relayed, two alone";
}

TEST_F(EconomyTest, StarsAndTheLevelReachedAreBoundedByTheLevelsTheRelayPlayed) {
  const std::string played = PlayMatch({player, partner});
  const Account before = Balances(uid);
  const Account partnerBefore = Balances(partnerUid);
  // What the room's members write is no account of the run: neither the level number nor the
  // scene names count.
  WriteRoomLevel(*player, 9, "Level9");
  WriteRoomLevel(*partner, 9, "Level9");
  EXPECT_EQ(game->store().MatchScenes(uid, played), 0);
  // The relay's sessions: the waiting room (the room's first), a level too short as yet, the same
  // session begun again (after a restart), and a second level.
  game->OnRoomSessionStarted(played, "Demo_Level1-77");
  game->OnRoomTicksRelayed(played, 5000, 20);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 0) << "the waiting room is no level";
  game->OnRoomSessionStarted(played, "-944162501");
  game->OnRoomTicksRelayed(played, 100, 20);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 0) << "two seconds are no level yet";
  game->OnRoomTicksRelayed(played, 1500, 20);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 1);
  game->OnRoomSessionStarted(played, "-944162501");
  game->OnRoomTicksRelayed(played, 1500, 20);
  game->OnRoomSessionStarted(played, "-944129261");
  game->OnRoomTicksRelayed(played, 140, 20);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 1) << "under three seconds";
  game->OnRoomTicksRelayed(played, 600, 20);
  EXPECT_EQ(game->store().MatchScenes(uid, played), 2);
  EXPECT_EQ(game->store().MatchScenes(partnerUid, played), 2) << "the same run for every member";

  // A run claiming a level past the relay's is refused whole, and confirmed so that it is dropped.
  net::C2S_ResendCount past;
  past.countArray.emplace().push_back(Count(played, 5, 100, 0, "Tower-2"));
  past.countArray->back()->gameType = 1;
  past.countArray->back()->level = 3;
  auto confirm = Resend(past);
  EXPECT_EQ(Size(confirm->countRoomNameArray), 1U);
  EXPECT_EQ(game->store().SettlementCount(uid), 0);
  EXPECT_EQ(Balances(uid).star, before.star);
  EXPECT_TRUE(PlayerLedger(game->store()).Progress(uid).empty());

  // At the relay's levels it counts, its stars bounded by the two levels' worth; the time played
  // is the relay's, flushed for the settlement: 30 s, 30 s more of the level begun again, 12 s.
  net::C2S_ResendCount real;
  real.countArray.emplace().push_back(Count(played, 5, 1000000, 0, "Tower-2"));
  real.countArray->back()->gameType = 1;
  real.countArray->back()->level = 2;
  Resend(real);
  EXPECT_EQ(game->store().SettlementCount(uid), 1);
  EXPECT_EQ(Balances(uid).star, before.star + 2000);
  EXPECT_EQ(Balances(uid).diamond, before.diamond + 20) << "the row's, not the settlement's 5";
  EXPECT_EQ(PlayerLedger(game->store()).Progress(uid), (std::map<int, int>{{1, 2}}));
  EXPECT_EQ(game->store().MatchPlayedMs(uid, played), 30000 + 30000 + 12000);
  ExpectPartnerUndisturbed(partnerBefore);
}

TEST_F(EconomyTest, ABalanceNearThe32BitLimitRefusesTheSettlementAndIsNeverReportedNegative) {
  const std::string played = PlayMatch({player, partner});
  PlayLevels(played, {"Demo_Level1"});
  const int64_t start = Balances(uid).diamond;
  ASSERT_TRUE(game->store().Apply(uid, {{0, INT32_MAX - 10 - start}}));
  net::C2S_ResendCount resend;
  resend.countArray.emplace().push_back(Count(played, 27, 0, 0, "BigMapGrass-d"));
  auto confirm = Resend(resend);
  EXPECT_EQ(Size(confirm->countRoomNameArray), 1U);
  EXPECT_EQ(Balances(uid).diamond, INT32_MAX - 10) << "refused whole";
  EXPECT_EQ(game->store().SettlementCount(uid), 0);
  EXPECT_FALSE(game->GrantCurrency(uid, 0, 11));
  EXPECT_EQ(game->DiamondMessage(uid).diamond, INT32_MAX - 10);
}

TEST_F(EconomyTest, RevivesArePricedFromTheRowsByTheRevivesAlreadyBoughtAndNeedTheDiamonds) {
  const Account partnerBefore = Balances(partnerUid);
  ASSERT_EQ(Balances(uid).diamond, 100);
  // Game type 5 sells revives at 30, 60 and 90; the client claims each is its first.
  net::C2S_ResendCount resend;
  resend.reviveArray.emplace();
  for (int i = 0; i < 4; ++i) {
    auto revive = std::make_shared<net::C2S_Revive>();
    revive->uid = uid;
    revive->gameType = 5;
    revive->reviveTime = 0;
    revive->id = "revive-" + std::to_string(i);
    resend.reviveArray->push_back(revive);
  }
  auto unsold = std::make_shared<net::C2S_Revive>();
  unsold->uid = uid;
  unsold->gameType = 99;
  unsold->id = std::string("revive-unsold");
  resend.reviveArray->push_back(unsold);
  auto confirm = Resend(resend);
  ASSERT_EQ(Size(confirm->reviveId), 2U) << "30 and 60 are paid; 90 is more than the 10 left";
  EXPECT_EQ(*(*confirm->reviveId)[0], "revive-0");
  EXPECT_EQ(*(*confirm->reviveId)[1], "revive-1");
  ASSERT_EQ(Size(confirm->reviveRefusedId), 3U) << "named as refused, so that the buyer revives nobody";
  EXPECT_EQ(*(*confirm->reviveRefusedId)[0], "revive-2");
  EXPECT_EQ(*(*confirm->reviveRefusedId)[1], "revive-3");
  EXPECT_EQ(*(*confirm->reviveRefusedId)[2], "revive-unsold");
  EXPECT_EQ(Balances(uid).diamond, 10);
  ASSERT_TRUE(Last<net::S2C_DiamondChange>(*player));
  EXPECT_EQ(Last<net::S2C_DiamondChange>(*player)->diamond, 10);
  ExpectPartnerUndisturbed(partnerBefore);
}

// A revive is priced by the server alone: with an active month card every revive is free, and a
// resend of a paid one is confirmed again without a second charge.
TEST_F(EconomyTest, RevivesAreFreeWithAnActiveCardAndChargedOnceWhateverTheResends) {
  const auto revive = [&](const std::string& id) {
    auto r = std::make_shared<net::C2S_Revive>();
    r->uid = uid;
    r->gameType = 5;
    r->reviveTime = 0;
    r->id = id;
    return r;
  };
  net::C2S_ResendCount first;
  first.reviveArray.emplace();
  first.reviveArray->push_back(revive("paid"));
  auto confirm = Resend(first);
  ASSERT_EQ(Size(confirm->reviveId), 1U);
  EXPECT_EQ(Balances(uid).diamond, 70) << "30 diamonds, the row's first price";
  confirm = Resend(first);
  ASSERT_EQ(Size(confirm->reviveId), 1U) << "a resend is confirmed";
  EXPECT_EQ(Balances(uid).diamond, 70) << "and not charged again";

  ASSERT_TRUE(AddCardDays(*game, uid, 1, 30));
  net::C2S_ResendCount carded;
  carded.reviveArray.emplace();
  for (const char* id : {"carded-0", "carded-1"}) carded.reviveArray->push_back(revive(id));
  confirm = Resend(carded);
  EXPECT_EQ(Size(confirm->reviveId), 2U);
  EXPECT_EQ(Size(confirm->reviveRefusedId), 0U);
  EXPECT_EQ(Balances(uid).diamond, 70) << "free with the card";
}

// The developer tools' material grant is served only by a server with the developer flag.
TEST_F(EconomyTest, TheMaterialGrantIsRefusedWithoutTheDeveloperFlag) {
  constexpr int32_t kMaterial = 1001;
  net::C2S_AddMaterial grant;
  grant.uid = uid;
  grant.materialId = kMaterial;
  grant.num = 1000;
  Send(*player, grant);
  RoundTrip(*player);
  EXPECT_EQ(PlayerLedger(game->store()).Balance(uid, kMaterial), 0);
}

class DeveloperServerTest : public EconomyTest {
 protected:
  void SetUp() override {
    adjustSettings = [](GameServerSettings& s) { s.developerTools = true; };
    EconomyTest::SetUp();
  }
};

// The developer option puts the session's own account at a rank, a player level and a balance,
// only on a developer server; the next login shows them.

TEST_F(EconomyTest, TheDeveloperAccountSettingIsRefusedWithoutTheDeveloperFlag) {
  SetFigure(uid, "hunterLevel", 5);
  SetFigure(uid, "diamond", 5000);
  RoundTrip(*player);
  EXPECT_EQ(PlayerLedger(game->store()).HunterLevel(uid), 0);
  EXPECT_EQ(Balances(uid).diamond, 100);
}

TEST_F(DeveloperServerTest, TheDeveloperAccountSettingPutsTheOwnAccountAtARankLevelAndBalance) {
  SetFigure(uid, "hunterLevel", 5);
  SetFigure(uid, "certificateNum", 40);
  SetFigure(uid, "diamond", 5000);
  SetFigure(uid, "crystal", 70);
  SetFigure(partnerUid, "diamond", 9000);  // another account: refused
  SetFigure(uid, "nonsense", 1);
  SetFigure(uid, "star", -1);
  RoundTrip(*player);
  EXPECT_EQ(Balances(partnerUid).diamond, 100);
  const std::string secret = player->peer.AuthValues.Token;
  clients.clear();
  player = &NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(*player), 2001);
  const auto login = Last<net::S2C_Login>(*player);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->hunterLevel, 5);
  EXPECT_EQ(login->certificateNum, 40);
  EXPECT_EQ(login->moneyData->diamond, 5000);
  EXPECT_EQ(login->moneyData->crystal, 70);
  EXPECT_EQ(login->moneyData->star, 0);
  ASSERT_TRUE(login->unopenPlayerLevelItem);
  EXPECT_EQ(*login->unopenPlayerLevelItem, (std::vector<int32_t>{2, 4, 6, 8, 10, 12, 14})) << "the level road's rewards reached";
}

TEST_F(DeveloperServerTest, TheMaterialGrantAddsMaterialsOnlyForTheSendersOwnAccount) {
  constexpr int32_t kMaterial = 1001;
  struct Case {
    const char* what;
    bool ownUid;
    int32_t materialId;
    int32_t num;
    int expected;
  };
  const Case cases[] = {
      {"a grant", true, kMaterial, 1000, 1000},
      {"for another account", false, kMaterial, 1000, 1000},
      {"a currency", true, 0, 1000, 1000},
      {"a negative amount", true, kMaterial, -5, 1000},
      {"another grant", true, kMaterial, 1000, 2000},
  };
  for (const Case& c : cases) {
    net::C2S_AddMaterial grant;
    grant.uid = c.ownUid ? uid : partnerUid;
    grant.materialId = c.materialId;
    grant.num = c.num;
    Send(*player, grant);
    RoundTrip(*player);
    EXPECT_EQ(PlayerLedger(game->store()).Balance(uid, kMaterial), c.expected) << c.what;
    EXPECT_EQ(PlayerLedger(game->store()).Balance(partnerUid, kMaterial), 0) << c.what;
  }
  EXPECT_EQ(Balances(uid).diamond, 100) << "no currency granted";
}

TEST_F(EconomyTest, VitalityChargesNeedTheBalanceAndAPositiveCost) {
  const Account partnerBefore = Balances(partnerUid);
  ASSERT_EQ(Balances(uid).vitality, 100);
  struct Case {
    const char* what;
    int num, type;
    bool taken;
  };
  // The shipped rows: level costs 5;5;10, abyss costs 10;10;20, redraws by locks 0;5;10;20;40;80.
  const Case cases[] = {
      {"more than the balance", 1000, 0, false},
      {"nothing", 0, 0, false},
      {"negative", -50, 0, false},
      {"an unknown kind", 5, 7, false},
      {"a level charge", 10, 0, true},
      {"not a listed level cost", 60, 0, false},
      {"past the dearest dark-factor cost", 60, 1, false},
      {"a redraw price no lock count has", 15, 1, false},
      {"the redraw price with two locks", 10, 1, true},
      {"a dark-factor charge", 20, 1, true},
      {"another", 20, 1, true},
      {"and another", 20, 1, true},
      {"past what is left", 40, 1, false},
      {"what is left", 20, 1, true},
  };
  int i = 0;
  for (const Case& k : cases) {
    net::C2S_UseVitality use;
    use.uid = uid;
    use.num = k.num;
    use.type = k.type;
    use.id = "vitality-" + std::to_string(i++);
    const size_t before = All<net::S2C_UseVitality>(*player).size();
    Send(*player, use);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_UseVitality>(*player).size() > before; })) << k.what;
    EXPECT_EQ(Last<net::S2C_UseVitality>(*player)->rtCode, k.taken ? 2001 : 4001) << k.what;
  }
  EXPECT_EQ(Balances(uid).vitality, 0);
  ExpectPartnerUndisturbed(partnerBefore);
}

TEST_F(EconomyTest, QueuedModeEntriesAndMaterialUsesAreChargedOnce) {
  const Account partnerBefore = Balances(partnerUid);
  auto entry = std::make_shared<net::C2S_EnterAffixation>();
  entry->uid = uid;
  entry->affixationId = std::string("DreamDrama");
  entry->id = std::string("room-1da");
  auto material = std::make_shared<net::C2S_UseMaterial>();
  material->uid = uid;
  material->capUid = uid;
  auto pair = std::make_shared<net::MaterialData>();
  pair->id = 9001;
  pair->num = 1;
  material->materialData = std::vector<std::shared_ptr<net::MaterialData>>{pair};
  material->id = std::string("use-1");
  auto resendBoth = [&] {
    net::C2S_ResendCount resend;
    resend.enterAffixationArray.emplace().push_back(entry);
    resend.materialArray.emplace().push_back(material);
    return Resend(resend);
  };
  // Without a ticket "DreamDrama" costs 50 crystals and 10 diamonds; the account has no crystal
  // and no material 9001: neither is confirmed nor charged.
  auto confirm = resendBoth();
  EXPECT_EQ(Size(confirm->enterAffixation), 0U);
  EXPECT_EQ(Size(confirm->useMaterial), 0U);
  EXPECT_EQ(Balances(uid).diamond, 100);

  ASSERT_TRUE(game->GrantCurrency(uid, 4, 60));
  PlayerLedger(game->store()).Add(uid, 9001, 2);
  for (int i = 0; i < 3; ++i) {
    confirm = resendBoth();
    EXPECT_EQ(Size(confirm->enterAffixation), 1U) << i;
    EXPECT_EQ(Size(confirm->useMaterial), 1U) << i;
  }
  EXPECT_EQ(Balances(uid).crystal, 10);
  EXPECT_EQ(Balances(uid).diamond, 90);
  EXPECT_EQ(PlayerLedger(game->store()).Balance(uid, 9001), 1);
  ExpectPartnerUndisturbed(partnerBefore);
}

TEST_F(EconomyTest, AnOrderOutlivesARestartAndIsGrantedOnceWithTheWholeGiftPackList) {
  net::C2S_PlaceAnOrder place;
  place.uid = uid;
  place.gifpackID = 1000013;
  place.gifpackNum = 2;
  Send(*player, place);
  ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_PlaceAnOrder>(*player) != nullptr; }));
  const std::string number = *Last<net::S2C_PlaceAnOrder>(*player)->orderNumber;
  ASSERT_FALSE(number.empty());
  const std::string secret = player->peer.AuthValues.Token;

  clients.clear();
  StartServer(server->port());
  EXPECT_EQ(game->orders().PriceOf(number), 198);
  Client& c = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(c), 2001);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
  // Paid once the player is in (paid before, the login would have granted it).
  EXPECT_TRUE(game->orders().NotifyPaid(number, 198));
  auto confirm = [&] {
    const size_t before = All<net::S2C_PaymentSuccessful>(c).size();
    net::C2S_PaymentSuccessful paid;
    paid.uid = uid;
    paid.orderNumber = number;
    Send(c, paid);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_PaymentSuccessful>(c).size() > before; }));
    return Last<net::S2C_PaymentSuccessful>(c);
  };
  // A grant that would take the balance past 32 bits is refused and the order stays paid.
  ASSERT_TRUE(game->store().Apply(uid, {{0, INT32_MAX - 100 - 5}}));
  EXPECT_EQ(confirm()->rtCode, 4001);
  ASSERT_TRUE(game->store().Apply(uid, {{0, -(INT32_MAX - 100 - 5)}}));
  const auto granted = confirm();
  EXPECT_EQ(granted->rtCode, 2001);
  ASSERT_TRUE(granted->giftpackArray);
  EXPECT_EQ(granted->giftpackArray->size(), game->settings().giftPacks.size()) << "the complete list, never empty";
  ASSERT_TRUE(granted->numArray);
  EXPECT_EQ(*granted->numArray, std::vector<int32_t>{20});
  // Confirmed again (the reply lost): answered as granted, with its goods, and granted once.
  const auto again = confirm();
  EXPECT_EQ(again->rtCode, 2001);
  ASSERT_TRUE(again->numArray);
  EXPECT_EQ(*again->numArray, std::vector<int32_t>{20});
  EXPECT_EQ(Balances(uid).diamond, 100 + 20);
  EXPECT_TRUE(All<net::S2C_DiamondChange>(c).empty()) << "the reply's change is the only word of the gain";
}

TEST_F(EconomyTest, SessionSecretsRotateAndExpire) {
  const std::string first = player->peer.AuthValues.Token;
  clients.clear();
  Client& again = NewClient(GuestKeys(uid, "-1"), first);
  ASSERT_EQ(Login(again), 2001);
  const std::string second = again.peer.AuthValues.Token;
  EXPECT_NE(second, first);
  EXPECT_TRUE(game->CheckSessionSecret(uid, first)) << "within its grace";
  sqlite3* db = game->store().Handle();
  auto age = [&](int64_t seconds) {
    const std::string sql = "UPDATE secrets SET created_at = created_at - " + std::to_string(seconds) + ";";
    ASSERT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  };
  age(game->settings().secretRotationGraceSeconds + 1);
  EXPECT_FALSE(game->CheckSessionSecret(uid, first)) << "rotated out";
  EXPECT_TRUE(game->CheckSessionSecret(uid, second));
  age(game->settings().secretLifetimeSeconds);
  EXPECT_FALSE(game->CheckSessionSecret(uid, second)) << "expired";
  Client& late = NewClient(GuestKeys(uid, "-1"), second);
  EXPECT_EQ(Login(late), 3001);
}

TEST_F(EconomyTest, SecretGuessesAreThrottledPerConnectionAndPerAddress) {
  const std::string secret = player->peer.AuthValues.Token;
  std::string wrong(64, '0');
  // One connection: its guesses end with the connection.
  Client& guesser = NewClient(GuestKeys(partnerUid, "-1"), wrong);
  EXPECT_EQ(Login(guesser), 3001);
  for (int i = 1; i < 5 && guesser.peer.connected(); ++i) {
    guesser.peer.CallAuthenticate();
    for (int k = 0; k < 20; ++k) Pump();
  }
  EXPECT_TRUE(PumpUntil([&] { return !guesser.peer.connected(); })) << "closed at its fifth refused login";
  // New connections from the same address: past 30 refusals in the window, even the right
  // secret is not checked.
  for (int i = 5; i < 30; ++i) {
    Client& c = NewClient(GuestKeys(partnerUid, "-1"), wrong);
    EXPECT_EQ(Login(c), 3001) << i;
    c.peer.DisconnectFromServer();
    clients.pop_back();
  }
  Client& right = NewClient(GuestKeys(uid, "-1"), secret);
  right.peer.ConnectUsingSettings("1.0");
  EXPECT_FALSE(PumpUntil([&] { return right.peer.insideLobby(); }, std::chrono::milliseconds(500)));
  EXPECT_TRUE(partner->peer.insideLobby()) << "logged-in connections are left alone";
  net::C2S_TimeCheck ping;
  Send(*partner, ping);
  EXPECT_TRUE(PumpUntil([&] { return Last<net::S2C_TimeCheck>(*partner) != nullptr; }));
  // Once the window is over the address logs in again.
  clock.Advance(60 * 1000);
  Client& later = NewClient(GuestKeys(uid, "-1"), secret);
  EXPECT_EQ(Login(later), 2001);
}

TEST_F(EconomyTest, APlayersHeroPetFrameAndEffectsInTheRoomAreWhatItsAccountOwns) {
  PlayMatch({player, partner});
  const std::string key = "PlayerRoleData" + std::to_string(player->peer.player()->ID);
  auto record = [](const std::string& hero, int level) {
    net::S2C_RoleData role;
    role.role = hero;
    role.roleLevel = level;
    FillAbsentRecords(role);
    return room::Value(net::NetSystemManager::GetProtocolBytes(role));
  };
  struct Case {
    const char* what;
    room::Value value;
    bool accepted;
  };
  // The account owns BloodMage at level 0 only.
  const Case cases[] = {
      {"a hero it does not own", record("Lillian", 0), false},
      {"its hero above its level", record("BloodMage", 5), false},
      {"not a role record", room::Value(std::vector<uint8_t>{0, 0, 0, 33, 1}), false},
      {"a text", room::Value(std::string("BloodMage")), false},
      {"its own hero", record("BloodMage", 0), true},
  };
  auto play = [&](const std::string& property, const Case& k) {
    player->peer.SetRoomCustomProperties(room::Hashtable{{property, k.value}});
    for (int i = 0; i < 30; ++i) Pump();
    const room::Value* seen = partner->peer.room()->CustomProperties.Find(property);
    EXPECT_EQ(seen && *seen == k.value, k.accepted) << property << ": " << k.what;
  };
  for (const Case& k : cases) play(key, k);
  // The server keeps no pets, head frames or ship effects for an account: only none is its own.
  auto pet = [](const std::string& id) {
    net::S2C_PetData p;
    p.petid = id;
    FillAbsentRecords(p);
    return room::Value(net::NetSystemManager::GetProtocolBytes(p));
  };
  const std::string id = std::to_string(player->peer.player()->ID);
  play("PlayerPetData" + id, {"a pet it does not own", pet("Dragon"), false});
  play("PlayerPetData" + id, {"no pet", pet(""), true});
  play("PlayerHeadFrame" + id, {"a frame it does not own", room::Value(std::string("GoldFrame")), false});
  play("PlayerHeadFrame" + id, {"no frame", room::Value(std::string()), true});
  play("PlayerShipEffect" + id,
       {"effects it does not own", room::Value(std::vector<std::string>{"", "Comet"}), false});
  play("PlayerShipEffect" + id, {"no effects", room::Value(std::vector<std::string>{}), true});
  net::C2S_TimeCheck ping;
  Send(*partner, ping);
  EXPECT_TRUE(PumpUntil([&] { return Last<net::S2C_TimeCheck>(*partner) != nullptr; }));
  EXPECT_TRUE(player->peer.inRoom() && partner->peer.inRoom());
}

TEST_F(EconomyTest, APlayersWeaponTextInTheRoomNamesWeaponRowsOwnedSkinsAndNoMoreThanItCanCarry) {
  PlayMatch({player, partner});
  const std::string key = "PlayerWeapon" + std::to_string(player->peer.player()->ID);
  HeroRecords(game->store()).AddSkin(uid, 0, 1);  // BloodMage1
  struct Case {
    const char* what;
    std::string text;
    bool accepted;
  };
  // The shipped rows: four weapons, one extra weapon a character.
  const Case cases[] = {
      {"a weapon without a row", "1^$Laser^", false},
      {"a main weapon without a row", "Laser^$Pistol^", false},
      {"a skin without a row", "1^$Pistol^NoSuchSkin", false},
      {"a skin it does not own", "1^$Pistol^BloodMage2", false},
      {"two extra weapons", "1^$Pistol^%Sword^", false},
      {"an entry of three parts", "1^$Pistol^^", false},
      {"an empty extra entry", "1^$", true},
      {"an extra without a name", "1^$^BloodMage1", false},
      {"not a text", "", false},
      {"the doll machine's weapon", "1^$Claw^", true},
      {"a weapon in its own skin", "Shotgun^BloodMage1$Pistol^BloodMage1", true},
      {"none", "", true},
  };
  for (const Case& k : cases) {
    const room::Value value = std::string(k.what) == "not a text" ? room::Value(int32_t{7}) : room::Value(k.text);
    player->peer.SetRoomCustomProperties(room::Hashtable{{key, value}});
    for (int i = 0; i < 30; ++i) Pump();
    const room::Value* seen = partner->peer.room()->CustomProperties.Find(key);
    EXPECT_EQ(seen && *seen == value, k.accepted) << k.what;
  }
  // Regression: the player's own table took a copy of the key unchecked (a made-up weapon, a
  // skin it does not own); it is held to the room table's rule.
  const int id = player->peer.player()->ID;
  for (const Case& k : cases) {
    const room::Value value = std::string(k.what) == "not a text" ? room::Value(int32_t{7}) : room::Value(k.text);
    player->peer.SetPlayerCustomProperties(*player->peer.player(), room::Hashtable{{key, value}}, nullptr);
    for (int i = 0; i < 30; ++i) Pump();
    const room::Value* seen = partner->peer.room()->Players.at(id)->CustomProperties.Find(key);
    EXPECT_EQ(seen && *seen == value, k.accepted) << "player table: " << k.what;
  }
  net::C2S_TimeCheck ping;
  Send(*partner, ping);
  EXPECT_TRUE(PumpUntil([&] { return Last<net::S2C_TimeCheck>(*partner) != nullptr; }));
  EXPECT_TRUE(player->peer.inRoom() && partner->peer.inRoom());
}

TEST_F(EconomyTest, APlayersDeckInTheRoomHoldsOnlyCardsItsAccountOwns) {
  PlayMatch({player, partner});
  const std::string key = "NewCardPackage" + std::to_string(player->peer.player()->ID);
  const auto& rows = game->config().cardRows().rowList();
  ASSERT_GE(rows.size(), 3u);
  CardRecords(game->store()).SetCardLevel(player->peer.AuthValues.UserId, rows[1]->ID, 0);
  CardRecords(game->store()).SetCardLevel(player->peer.AuthValues.UserId, rows[2]->ID, 1);
  struct Case {
    const char* what;
    Client* writer;
    std::vector<int32_t> rows;
    bool accepted;
  };
  const int32_t past = static_cast<int32_t>(rows.size());
  const Case cases[] = {
      {"a card it does not own", player, {0}, false},
      {"a row past the table", player, {past}, false},
      {"a negative row", player, {-1}, false},
      {"more than a page", player, {1, 2, 1, 2}, false},
      {"its own cards", player, {1, 2}, true},
      {"the partner filling it", partner, {1}, false},
      {"the partner clearing it", partner, {}, true},
  };
  for (const Case& k : cases) {
    k.writer->peer.SetRoomCustomProperties(room::Hashtable{{key, room::Value(k.rows)}});
    for (int i = 0; i < 30; ++i) Pump();
    // Seen by the other client (a writer's own copy changes as it writes).
    Client* viewer = k.writer == player ? partner : player;
    const room::Value* seen = viewer->peer.room()->CustomProperties.Find(key);
    EXPECT_EQ(seen && *seen == room::Value(k.rows), k.accepted) << k.what;
  }
  EXPECT_TRUE(player->peer.inRoom() && partner->peer.inRoom());
}

}  // namespace
}  // namespace gameserver::test

namespace gameserver::test {
namespace {

// Small bounds, so that the attack needs only a few requests: two rows a connection and three
// an address, a minute.
class GrowthBoundTest : public EconomyTest {
 protected:
  void SetUp() override {
    adjustSettings = [](GameServerSettings& s) {
      s.maxNewOrdersPerConnectionPerMinute = s.maxNewRevivesPerConnectionPerMinute = 2;
      s.maxNewOrdersPerAddressPerMinute = s.maxNewRevivesPerAddressPerMinute = 3;
    };
    EconomyTest::SetUp();
  }

  // Whether an order of `who` gets a number.
  bool PlaceOrder(Client& who) {
    const size_t before = All<net::S2C_PlaceAnOrder>(who).size();
    net::C2S_PlaceAnOrder place;
    place.uid = who.peer.AuthValues.UserId;
    place.gifpackID = 1000013;
    place.gifpackNum = 1;
    Send(who, place);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_PlaceAnOrder>(who).size() > before; }));
    const auto reply = Last<net::S2C_PlaceAnOrder>(who);
    return reply && reply->rtCode == 2001 && reply->orderNumber && !reply->orderNumber->empty();
  }

  // The revive ids the server confirmed of one resend holding `ids` revives of game type 5.
  size_t Revives(Client& who, const std::string& prefix, int ids) {
    net::C2S_ResendCount resend;
    resend.uid = who.peer.AuthValues.UserId;
    resend.reviveArray.emplace();
    for (int i = 0; i < ids; ++i) {
      auto revive = std::make_shared<net::C2S_Revive>();
      revive->uid = who.peer.AuthValues.UserId;
      revive->gameType = 5;
      revive->id = prefix + std::to_string(i);
      resend.reviveArray->push_back(revive);
    }
    const size_t before = All<net::S2C_CountConfirm>(who).size();
    Send(who, resend);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_CountConfirm>(who).size() > before; }));
    const auto confirm = Last<net::S2C_CountConfirm>(who);
    return confirm ? Size(confirm->reviveId) : 0;
  }

  // A minute on the server's clock, with both clients heard often enough to stay connected.
  void PassAMinute() {
    for (int step = 0; step < 4; ++step) {
      clock.Advance(15'000);
      for (Client* c : {player, partner}) {
        const size_t before = All<net::S2C_TimeCheck>(*c).size();
        net::C2S_TimeCheck ping;
        Send(*c, ping);
        EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(*c).size() > before; }));
      }
    }
  }
};

TEST_F(GrowthBoundTest, OrdersAreBoundedPerConnectionAndPerAddressWithinAMinute) {
  const Account partnerBefore = Balances(partnerUid);
  struct Case {
    const char* name;
    Client* who;
    bool placed;
  };
  const std::vector<Case> cases = {
      {"first of the connection", player, true},   {"second of the connection", player, true},
      {"past the connection's bound", player, false}, {"another connection", partner, true},
      {"past the address's bound", partner, false},
  };
  for (const Case& c : cases) EXPECT_EQ(PlaceOrder(*c.who), c.placed) << c.name;
  PassAMinute();
  EXPECT_TRUE(PlaceOrder(*player)) << "a minute later";
  ExpectPartnerUndisturbed(partnerBefore);
}

TEST_F(GrowthBoundTest, PaidRevivesAreBoundedPerConnectionAndPerAddressWithinAMinute) {
  ASSERT_TRUE(game->store().Apply(uid, {{0, 10'000}}));
  ASSERT_TRUE(game->store().Apply(partnerUid, {{0, 10'000}}));
  const Account partnerBefore = Balances(partnerUid);
  EXPECT_EQ(Revives(*player, "p-", 3), 2U) << "the connection's bound";
  EXPECT_EQ(Balances(uid).diamond, 10'100 - 30 - 60);
  EXPECT_EQ(Revives(*player, "p-", 2), 2U) << "a resend of counted revives adds no row: confirmed past the bound";
  EXPECT_EQ(Balances(uid).diamond, 10'100 - 30 - 60);
  EXPECT_EQ(Revives(*partner, "q-", 2), 1U) << "the address's bound";
  EXPECT_EQ(Balances(partnerUid).diamond, partnerBefore.diamond - 30);
  PassAMinute();
  EXPECT_EQ(Revives(*player, "p-", 3), 3U) << "a minute later: two repeated, the third bought";
  EXPECT_EQ(Balances(uid).diamond, 10'100 - 30 - 60 - 90);
  ExpectPartnerUndisturbed(Balances(partnerUid));
}

}  // namespace
}  // namespace gameserver::test
