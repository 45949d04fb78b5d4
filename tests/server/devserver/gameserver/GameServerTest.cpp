/*
 * Drives a game server through the clients of a shared harness and checks the replies, the stored
 * accounts and the rooms that result. A test makes a client with its login keys, logs it in and
 * sends typed messages; PumpUntil keeps the exchange running until the awaited reply has arrived,
 * and Last or All read what that client received. The harness shares one server and one list of
 * clients with the test body, so settings must be changed before StartServer, and clients that are
 * to use them are made after it. Most checks look twice: at the reply code and at the store behind
 * it, because a refusal must also leave the rows alone.
 */
#include "server/devserver/gameserver/GameServer.h"

#include <gtest/gtest.h>

#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver::test {
namespace {

// Adds nothing of its own: game, server, clients and adjustSettings come from the harness, and the
// subclass only gives these tests their suite name.
class GameServerTest : public GameServerHarness {};

TEST_F(GameServerTest, GuestFirstLoginCreatesAnAccountAndAsksForAName) {
  Client& c = NewClient(GuestKeys());
  // 2002 answers a login to an account that has no nickname yet; once a name is stored, logins in
  // the tests below get 2001.
  EXPECT_EQ(Login(c), 2002);
  auto reply = Last<net::S2C_Login>(c);
  // An ASSERT, since the lines after it dereference both the reply and its uid.
  ASSERT_TRUE(reply && reply->uid);
  EXPECT_EQ(reply->uid->size(), 17U) << "g + 16 hex digits";
  // The peer takes over the uid the server made up, so later messages can name the account through
  // AuthValues.
  EXPECT_EQ(c.peer.AuthValues.UserId, *reply->uid);
  EXPECT_EQ(c.peer.AuthValues.Token.size(), 64U) << "the session secret of the new account";
  EXPECT_TRUE(game->store().Find(*reply->uid));

  net::C2S_SubmitName name;
  name.uid = *reply->uid;
  name.nickname = std::string("Alice");
  Send(c, name);
  ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_SubmitName>(c) != nullptr; }));
  EXPECT_EQ(Last<net::S2C_SubmitName>(c)->rtCode, 2001);
  EXPECT_EQ(game->store().Find(*reply->uid)->nickname, "Alice");
}

// A guest's first name is refused only when another account holds it: the same submission
// again (its first reply lost with a cut connection) is answered as the first one was.
TEST_F(GameServerTest, AGuestsFirstNameIsTakenOnlyByAnotherAccount) {
  // Submits a name for the client's own account and returns the code of the reply to this very
  // submission.
  const auto submit = [&](Client& c, const std::string& nickname) {
    // Counting first tells a new reply from an old one: at the second "alice" Last already holds
    // the first answer, so waiting for a non-null reply would end at once.
    const size_t before = All<net::S2C_SubmitName>(c).size();
    net::C2S_SubmitName name;
    name.uid = c.peer.AuthValues.UserId;
    name.nickname = nickname;
    Send(c, name);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_SubmitName>(c).size() > before; }));
    const auto reply = Last<net::S2C_SubmitName>(c);
    // -1 equals none of the expected codes, so a missing reply fails the caller's comparison
    // instead of passing on an older answer.
    return reply && All<net::S2C_SubmitName>(c).size() > before ? reply->rtCode : int16_t{-1};
  };
  Client& first = NewClient(GuestKeys());
  ASSERT_EQ(Login(first), 2002);
  Client& second = NewClient(GuestKeys());
  ASSERT_EQ(Login(second), 2002);
  EXPECT_EQ(submit(first, "alice"), 2001);
  EXPECT_EQ(submit(first, "alice"), 2001) << "its own name again";
  EXPECT_EQ(game->store().Find(first.peer.AuthValues.UserId)->nickname, "alice");
  EXPECT_EQ(submit(second, "alice"), 4006) << "another account's name";
  // The refusal left the second account nameless, which is why "bob" still counts as its first
  // name below.
  EXPECT_EQ(game->store().Find(second.peer.AuthValues.UserId)->nickname, "");
  EXPECT_EQ(submit(second, "bob"), 2001);
}

TEST_F(GameServerTest, ReloginByUidNeedsTheSecretOfThatAccount) {
  // NewGuest hands back the uid with the session secret of that moment; both stay fixed for the
  // whole table although logins rotate the secret.
  auto [uid, secret] = NewGuest("Bob");
  auto [otherUid, otherSecret] = NewGuest("Carol");
  struct Case {
    const char* what;
    std::string loginType;
    std::string presented;
    int16_t expected;
  };
  // Order matters. The first case already rotates Bob's secret, so the fourth, which presents the
  // same old one, succeeds only through the grace period. The login type makes no difference: "-1"
  // and "0" both need the secret once a uid is named.
  const Case cases[] = {
      {"re-login with its secret", "-1", secret, 2001},
      {"re-login without a secret", "-1", "", 3001},
      {"re-login with another account's secret", "-1", otherSecret, 3001},
      {"plain login naming the uid with its secret", "0", secret, 2001},
      {"plain login naming the uid without a secret (takeover)", "0", "", 3001},
      {"plain login naming the uid with another's secret", "0", otherSecret, 3001},
  };
  for (const Case& k : cases) {
    // The second argument is the secret the client presents, kept apart from the keys that name
    // the account.
    Client& c = NewClient(GuestKeys(uid, k.loginType), k.presented);
    EXPECT_EQ(Login(c), k.expected) << k.what;
    if (k.expected == 2001) {
      // Checks the recorded callbacks as well as the code, so a login answered with 2001 but also
      // reported as failed would not pass.
      EXPECT_TRUE(c.recorder.lines.end() == std::find(c.recorder.lines.begin(), c.recorder.lines.end(), "AuthFailed"))
          << k.what;
      EXPECT_EQ(c.peer.AuthValues.Token.size(), 64U) << k.what;
      EXPECT_NE(c.peer.AuthValues.Token, secret) << k.what << ": each login rotates the secret";
      EXPECT_TRUE(game->CheckSessionSecret(uid, secret)) << k.what << ": the rotated secret lasts its grace";
    } else {
      // A refusal has to keep the client out of the lobby too. Nothing arrives that could be
      // waited for, so the check gives entry 100 ms to happen and expects the wait to run out.
      EXPECT_FALSE(PumpUntil([&] { return c.peer.insideLobby(); }, std::chrono::milliseconds(100))) << k.what;
    }
    // Ends this session before the next case logs in to the same uid, so that no case meets a
    // connection left by the one before.
    c.peer.DisconnectFromServer();
    PumpUntil([&] { return !c.peer.connected(); });
  }
}

TEST_F(GameServerTest, EmailAccountsProveThemselvesWithTheirPassword) {
  struct Case {
    const char* what;
    std::string email, password;
    bool isRegister;
    int16_t expected;
  };
  // The cases build on each other: the first creates the account that "register again" collides
  // with and that the later logins use. The right password gets 2002, not 2001, because this
  // account never submitted a nickname.
  const Case cases[] = {
      {"register", "a@b.example", "secret-1", true, 2002},
      {"register again", "a@b.example", "secret-1", true, 4016},
      {"not an address", "no-at-sign", "secret-1", true, 4014},
      {"short password", "c@d.example", "12345", true, 4015},
      {"right password", "a@b.example", "secret-1", false, 2002},
      // "邮箱或密码错误", one answer for both (never the token refusal's text).
      {"wrong password", "a@b.example", "secret-2", false, 4017},
      {"unknown address", "z@b.example", "secret-1", false, 4017},
  };
  for (const Case& k : cases) {
    Client& c = NewClient(EmailKeys(k.email, k.password, k.isRegister));
    EXPECT_EQ(Login(c), k.expected) << k.what;
    c.peer.DisconnectFromServer();
    PumpUntil([&] { return !c.peer.connected(); });
  }
  // Looked up by address after all the cases, so this is the account as the refused registrations
  // and logins left it.
  std::optional<Account> a = game->store().FindByEmail("a@b.example");
  ASSERT_TRUE(a);
  // rfind with position 0 can match only at the start, so a result of 0 means the stored text
  // begins with the Argon2id marker; elsewhere or absent gives npos.
  EXPECT_EQ(a->passwordHash.rfind("$argon2id$", 0), 0U) << "a password hash, never the password";
}

TEST_F(GameServerTest, ChannelLoginsAreRefusedWithoutVerification) {
  // The keys carry only a claimed channel id with nothing to prove it. The answer is 3002,
  // distinct from the 3001 given for a wrong session secret.
  Client& c = NewClient({{"uid", ""}, {"nickname", ""}, {"loginType", "2"}, {"cid", "someone-else"}});
  EXPECT_EQ(Login(c), 3002);
}

// The unlocks and materials the settings give new accounts are theirs from the first login; an
// account made before is left as it was.
TEST_F(GameServerTest, NewAccountsHoldTheUnlocksTheSettingsGiveThem) {
  Client& before = NewClient(GuestKeys());
  EXPECT_EQ(Login(before), 2002);
  // Copied out as a string because clearing the clients on the next line ends the life of the
  // object that "before" refers to.
  const std::string earlier = *Last<net::S2C_Login>(before)->uid;
  clients.clear();
  // Takes effect at the next StartServer; the account above was made while these settings were not
  // in force.
  adjustSettings = [](GameServerSettings& s) {
    s.newAccountUnlocks = {2, 33, 28};
    s.newAccountMaterials = {{9002, 1}};
  };
  StartServer(server->port());
  Client& fresh = NewClient(GuestKeys());
  EXPECT_EQ(Login(fresh), 2002);
  const auto reply = Last<net::S2C_Login>(fresh);
  ASSERT_TRUE(reply && reply->unlockItem);
  // The settings name 2, 33, 28 and the reply lists 2, 28, 33: unlocks come back in ascending
  // order, so the expectation must be written sorted.
  EXPECT_EQ(std::vector<int32_t>(reply->unlockItem->begin(), reply->unlockItem->end()), (std::vector<int32_t>{2, 28, 33}));
  ASSERT_TRUE(reply->materialData);
  std::vector<std::pair<int, int>> held;
  for (const auto& m : *reply->materialData) held.emplace_back(m->id, m->num);
  EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{9002, 1}}));
  // Reads the table directly, because a login of the earlier account could itself change what it
  // holds. COUNT(*) yields a row even when nothing matches, so Row() must succeed and the count is
  // 0.
  SqlQuery q(game->store().Handle(), "SELECT COUNT(*) FROM unlocks WHERE uid = ?1;");
  q.Bind(1, earlier);
  ASSERT_TRUE(q.Row());
  EXPECT_EQ(q.Int(0), 0);
}

TEST_F(GameServerTest, RestartKeepsAccountsAndTheirSecrets) {
  auto [uid, secret] = NewGuest("Dave");
  clients.clear();
  // Read before the restart, since StartServer replaces the server that knows it.
  const uint16_t port = server->port();
  StartServer(port);
  // Presents the secret issued before the restart. It can be accepted only if it was kept in the
  // store and not just in the old server's memory.
  Client& c = NewClient(GuestKeys(uid, "-1"), secret);
  EXPECT_EQ(Login(c), 2001);
  auto reply = Last<net::S2C_Login>(c);
  EXPECT_EQ(*reply->uid, uid);
  EXPECT_EQ(*reply->nickname, "Dave");
}

TEST_F(GameServerTest, SettlementResentThreeTimesCountsOnceAndIsConfirmedEachTime) {
  // The task ids used below must be listed here; the next test shows that an unlisted id is left
  // out.
  adjustSettings = [](GameServerSettings& s) {
    s.dailyTaskIds = {30006};
    s.achievementIds = {40002, 40007};
  };
  StartServer(0);
  Client& c = LoggedInGuest("Erin");
  Client& partner = LoggedInGuest("Ezra");
  const std::string uid = c.peer.AuthValues.UserId;
  // The settlement has to name a run these players really had, so the match is made and its levels
  // played before anything is reported. PlayMatch returns the room name that goes into roomId.
  const std::string room = PlayMatch({&c, &partner});
  PlayLevels(room, {"Demo_Level1", "Demo_Level2"}, 180000);
  // Taken after the match and before the settlement, so the difference at the end is the
  // settlement's reward alone.
  const int64_t before = game->store().Find(uid)->diamond;
  auto count = std::make_shared<net::C2S_Count>();
  count->uid = uid;
  count->roomId = room;
  count->passCountConfig = std::string("BigMapGrass-c");
  count->moneyData = std::make_shared<net::MoneyData>();
  // The client's own claim. It is set to a value other than the real reward so that the check
  // below can tell which of the two was credited.
  count->moneyData->diamond = 30;
  auto task = [](int id, int num, std::vector<int32_t> extra) {
    auto t = std::make_shared<net::C2S_DailyTask>();
    t->taskId = id;
    t->num = num;
    t->extraData = std::move(extra);
    return t;
  };
  count->dailyTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{task(30006, 120, {})};
  // Sent as 40007 then 40002 but read back by ascending id, so achievements[0] is the one reported
  // with -5.
  count->achievemenetTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{task(40007, 1, {2, 5}), task(40002, -5, {})};
  // Three separate messages carry the same settlement, as a client does that never saw its
  // confirmation.
  for (int i = 0; i < 3; ++i) {
    net::C2S_ResendCount resend;
    resend.uid = uid;
    resend.countArray.emplace().push_back(count);
    Send(c, resend);
  }
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_CountConfirm>(c).size() == 3; }));
  // Each resend is confirmed with the room name although only one counted; a reply without it
  // would not tell the client that the run is settled.
  for (const auto& confirm : All<net::S2C_CountConfirm>(c)) {
    EXPECT_EQ(confirm->rtCode, 2001);
    ASSERT_TRUE(confirm->countRoomNameArray);
    ASSERT_EQ(confirm->countRoomNameArray->size(), 1U);
    EXPECT_EQ(*(*confirm->countRoomNameArray)[0], room);
  }
  EXPECT_EQ(game->store().SettlementCount(uid), 1);
  // What "BigMapGrass-c" gives two players (20 + 10 + 3 + first pass 20), not the settlement's 30.
  EXPECT_EQ(game->store().Find(uid)->diamond, before + 53);
  // The run's task counts join the account's progress once, a negative count as 0.
  const auto daily = game->store().Tasks(uid, 0, PlayerDay());
  ASSERT_EQ(daily.size(), 1U);
  EXPECT_EQ(daily[0].taskId, 30006);
  // 120 is one report. Had each of the three messages been counted, this would read 360.
  EXPECT_EQ(daily[0].num, 120);
  const auto achievements = game->store().Tasks(uid, 1, PlayerDay());
  ASSERT_EQ(achievements.size(), 2U);
  EXPECT_EQ(achievements[0].taskId, 40002);
  EXPECT_EQ(achievements[0].num, 0);
  EXPECT_EQ(achievements[1].num, 1);
  // The extra numbers {2, 5} are stored as one text joined with semicolons.
  EXPECT_EQ(achievements[1].extra, "2;5");
}

// The client learns its daily tasks' progress from the settlement: a counted one pushes the
// record of each reported daily task as the account now holds it.
TEST_F(GameServerTest, ACountedSettlementPushesTheRecordsOfItsDailyTasks) {
  // 99999, reported below, is missing here on purpose.
  adjustSettings = [](GameServerSettings& s) { s.dailyTaskIds = {20001, 30000}; };
  StartServer(0);
  Client& c = LoggedInGuest("Pia");
  Client& partner = LoggedInGuest("Poe");
  const std::string uid = c.peer.AuthValues.UserId;
  const std::string room = PlayMatch({&c, &partner});
  PlayLevels(room, {"Demo_Level1"}, 180000);
  auto count = std::make_shared<net::C2S_Count>();
  count->uid = uid;
  count->roomId = room;
  count->moneyData = std::make_shared<net::MoneyData>();
  auto task = [](int id, int num) {
    auto t = std::make_shared<net::C2S_DailyTask>();
    t->taskId = id;
    t->num = num;
    t->extraData = std::vector<int32_t>{};
    return t;
  };
  // Two listed tasks and one the server does not have. The unlisted one must neither be pushed nor
  // make the settlement fail.
  count->dailyTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{task(20001, 5), task(30000, 2), task(99999, 4)};
  count->achievemenetTask = std::vector<std::shared_ptr<net::C2S_DailyTask>>{};
  for (int i = 0; i < 2; ++i) {
    net::C2S_ResendCount resend;
    resend.uid = uid;
    resend.countArray.emplace().push_back(count);
    Send(c, resend);
  }
  // Waits for both confirmations before counting pushes, so the resend has been handled by the
  // time the list is read.
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_CountConfirm>(c).size() == 2; }));
  const auto pushed = All<net::S2C_DailyTaskData>(c);
  ASSERT_EQ(pushed.size(), 2U) << "the server's daily tasks only, and once: the resend counts nothing";
  EXPECT_EQ(pushed[0]->taskId, 20001);
  EXPECT_EQ(pushed[0]->num, 5);
  // Five counts finish 20001 while two leave 30000 open. Finishing does not collect the reward, so
  // isReceive stays false.
  EXPECT_TRUE(pushed[0]->isFinish);
  EXPECT_FALSE(pushed[0]->isReceive);
  EXPECT_EQ(pushed[1]->taskId, 30000);
  EXPECT_EQ(pushed[1]->num, 2);
  EXPECT_FALSE(pushed[1]->isFinish);
}

// The login reply used to carry no task lists, so the client published none into its room and a
// run counted nothing: every account holds the task tables' tasks, with its progress so far.
TEST_F(GameServerTest, LoginListsTheTablesTasksWithTheAccountsProgress) {
  // The id is the first cell of a row. The blank row and the row starting with "x" are passed
  // over, so a malformed table line costs only itself.
  EXPECT_EQ(GameServer::TaskIdsOfTable("20001$5$0\n20002$5$1\n\nx$1\n"), (std::vector<int32_t>{20001, 20002}));
  adjustSettings = [](GameServerSettings& s) {
    s.dailyTaskIds = {20001, 20002};
    s.achievementIds = {10003};
  };
  StartServer(0);
  auto [uid, secret] = NewGuest("Tia");
  // Progress goes straight into the store, 0 marking a daily task and 1 an achievement. 20001 gets
  // none, so its entry below shows that a task without a row is still listed, with 0.
  game->store().AddTaskProgress(uid, 0, 20002, 3, "", PlayerDay());
  game->store().AddTaskProgress(uid, 1, 10003, 1, "", PlayerDay());
  Client& c = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(c), 2001);
  const auto reply = Last<net::S2C_Login>(c);
  ASSERT_TRUE(reply->dailyTaskData);
  ASSERT_EQ(reply->dailyTaskData->size(), 2U);
  EXPECT_EQ((*reply->dailyTaskData)[0]->taskId, 20001);
  EXPECT_EQ((*reply->dailyTaskData)[0]->num, 0);
  EXPECT_EQ((*reply->dailyTaskData)[1]->num, 3);
  EXPECT_FALSE((*reply->dailyTaskData)[1]->isFinish);
  ASSERT_TRUE(reply->achievementData);
  ASSERT_EQ(reply->achievementData->size(), 1U);
  EXPECT_EQ((*reply->achievementData)[0]->achievementId, 10003);
  EXPECT_EQ((*reply->achievementData)[0]->finishNum, 1);
}

TEST_F(GameServerTest, LoginCarriesTheMaterialsTheAccountHolds) {
  StartServer(0);
  auto [uid, secret] = NewGuest("Ula");
  PlayerLedger ledger(game->store());
  // Added out of order on purpose: the reply must list 1200 before 3002.
  ASSERT_TRUE(ledger.Add(uid, 3002, 4));
  ASSERT_TRUE(ledger.Add(uid, 1200, 7));
  ASSERT_TRUE(ledger.Add(uid, 3001, 2));
  ASSERT_TRUE(ledger.Spend(uid, {{3001, 2}}));  // spent down to none: not listed
  Client& c = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(c), 2001);
  const auto reply = Last<net::S2C_Login>(c);
  ASSERT_TRUE(reply->materialData);
  std::vector<std::pair<int, int>> held;
  for (const auto& m : *reply->materialData) held.emplace_back(m->id, m->num);
  EXPECT_EQ(held, (std::vector<std::pair<int, int>>{{1200, 7}, {3002, 4}}));
}

TEST_F(GameServerTest, RequestsNamingAnotherAccountAreNotCounted) {
  auto [uid, secret] = NewGuest("Finn");
  auto [victim, victimSecret] = NewGuest("Gail");
  Client& c = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(c), 2001);
  net::C2S_Count count;
  // The request travels on Finn's connection but names Gail, so the server has to compare the uid
  // with the logged-in sender.
  count.uid = victim;
  count.roomId = std::string("run-x");
  Send(c, count);
  ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_CountConfirm>(c) != nullptr; }));
  // A confirmation still comes, but it may name no run. An absent array and an empty one both mean
  // that.
  EXPECT_TRUE(!Last<net::S2C_CountConfirm>(c)->countRoomNameArray ||
              Last<net::S2C_CountConfirm>(c)->countRoomNameArray->empty());
  EXPECT_EQ(game->store().SettlementCount(victim), 0);
}

TEST_F(GameServerTest, TwoWaitingRoomsOfOneMatchTypeAreMatchedIntoOneRoom) {
  // Keeps the addresses of clients while more are made, which relies on the harness not moving a
  // client once NewClient has returned it.
  std::vector<Client*> players;
  for (const char* name : {"Hana", "Ivan"}) {
    Client& c = NewClient(GuestKeys("", "0", name));
    Login(c);
    ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
    // Each player sits in a waiting room of their own, "wait-Hana" and "wait-Ivan", so the match
    // has to bring two rooms together.
    c.peer.JoinOrCreateRoom(std::string("wait-") + name, room::RoomOptions{}, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom(); }));
    players.push_back(&c);
  }
  for (Client* c : players) {
    net::C2S_Match match;
    // The request must name the room the sender is in; the next test shows one that names another
    // room being left out.
    match.gameId = c->peer.room()->Name;
    match.UserList = std::vector<net::String>{c->peer.AuthValues.UserId};
    match.matchType = 0;  // the adventure map: a mode every account may play
    Send(*c, match);
  }
  ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_Match>(*players[0]) && Last<net::S2C_Match>(*players[1]); }));
  auto a = Last<net::S2C_Match>(*players[0]);
  auto b = Last<net::S2C_Match>(*players[1]);
  EXPECT_EQ(a->rtCode, 2001);
  EXPECT_EQ(*a->gameId, *b->gameId);
  // Matched rooms leave the queue. One left behind could be matched a second time.
  EXPECT_EQ(game->WaitingRooms(), 0U);
}

TEST_F(GameServerTest, MatchRequestsSpeakOnlyForTheSendersOwnRoom) {
  Client& c = NewClient(GuestKeys("", "0", "Jo"));
  Login(c);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
  net::C2S_Match match;
  match.gameId = std::string("someone-elses-room");
  match.UserList = std::vector<net::String>{c.peer.AuthValues.UserId};
  Send(c, match);
  // No reply is expected, so there is no condition to wait for; thirty rounds give the server time
  // to read the request before the queue is checked.
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(game->WaitingRooms(), 0U);
}

TEST_F(GameServerTest, CheckUserTellsWhetherThePlayerHoldsAPlaceInTheRoom) {
  Client& c = NewClient(GuestKeys("", "0", "Kim"));
  Login(c);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
  room::RoomOptions options;
  options.PlayerTtl = 60000;
  c.peer.JoinOrCreateRoom("kept", options, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom(); }));
  // Replies come in the order of the requests, so index 0 below belongs to "kept" and index 1 to
  // "elsewhere".
  for (const char* roomName : {"kept", "elsewhere"}) {
    net::C2S_CheckUser check;
    check.uid = c.peer.AuthValues.UserId;
    check.gameId = std::string(roomName);
    Send(c, check);
  }
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_CheckUser>(c).size() == 2; }));
  EXPECT_TRUE(All<net::S2C_CheckUser>(c)[0]->isIn);
  EXPECT_FALSE(All<net::S2C_CheckUser>(c)[1]->isIn);
}

TEST_F(GameServerTest, MalformedOrUnknownFramesAreDroppedWithoutAReply) {
  Client& c = NewClient(GuestKeys("", "0", "Lee"));
  Login(c);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
  // The login may already have produced such events, so the test compares with this count and not
  // with zero.
  const size_t before = c.recorder.EventsWithCode(180).size();
  for (const std::vector<uint8_t>& frame :
       {std::vector<uint8_t>{0, 0}, std::vector<uint8_t>{0, 0, 0, 25, 0}, std::vector<uint8_t>{0x7f, 0, 0, 1}}) {
    room::Parameters p;
    p.Set(245, frame);
    // Sends the raw bytes through the custom operation, because the typed Send could only produce
    // well-formed messages.
    c.peer.OpCustom(180, p, true, 0, false);
  }
  for (int i = 0; i < 30; ++i) Pump();
  EXPECT_EQ(c.recorder.EventsWithCode(180).size(), before);
  // Dropping a bad frame must not cost the client its connection.
  EXPECT_TRUE(c.peer.connected());
}

// Needs no server or client, hence a plain TEST on a registry of its own.
TEST(HandlerRegistryTest, ASecondHandlerForOneCodeIsAProgrammingError) {
  HandlerRegistry r;
  r.Register<net::C2S_TimeCheck>([](HandlerContext&, net::C2S_TimeCheck&) {});
  // The code comes from the message type, so registering the same type twice is enough to collide.
  // Throwing makes the clash show at registration instead of one handler silently replacing the
  // other.
  EXPECT_THROW(r.Register<net::C2S_TimeCheck>([](HandlerContext&, net::C2S_TimeCheck&) {}), std::logic_error);
}

TEST_F(GameServerTest, ARoomCodeNamesAnOpenRoomWithAPlaceAndWhatItPlays) {
  Client& host = LoggedInGuest("Host");
  // The difficult long map, which the host has unlocked.
  GrantUnlock(host.peer.AuthValues.UserId, 13);
  room::RoomOptions options;
  // Two places, so the guest's join further down fills the room.
  options.MaxPlayers = 2;
  // The property values are typed explicitly; the reply must return this one as gameType 2 and
  // GameConfig as the text "1".
  options.CustomRoomProperties.Set(std::string("GameType"), std::int32_t{2});
  options.CustomRoomProperties.Set(std::string("Difficulty"), std::int32_t{1});
  options.CustomRoomProperties.Set(std::string("GameConfig"), std::string("1"));
  host.peer.JoinOrCreateRoom("code-room", options, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return host.peer.inRoom(); }));
  Client& guest = LoggedInGuest("Guest");
  // A joiner plays the room's mode: the guest has unlocked it too.
  GrantUnlock(guest.peer.AuthValues.UserId, 13);
  struct Ask {
    std::string uid, code;
  };
  const std::string me = guest.peer.AuthValues.UserId;
  // Only the first ask may succeed. The others vary one thing each: an unknown code, an empty one,
  // another account's uid, and a code of 65 characters.
  const std::vector<Ask> asks = {
      {me, "code-room"}, {me, "no-such-room"}, {me, ""}, {host.peer.AuthValues.UserId, "code-room"}, {me, std::string(65, 'x')}};
  for (const Ask& a : asks) {
    net::C2S_JoinRoom ask;
    ask.uid = a.uid;
    ask.roomCode = a.code;
    Send(guest, ask);
  }
  // Refused asks are answered as well, which lets the test wait for one reply per ask and match
  // them by index.
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_JoinRoom>(guest).size() == asks.size(); }));
  const auto replies = All<net::S2C_JoinRoom>(guest);
  EXPECT_EQ(replies[0]->rtCode, 2001);
  EXPECT_EQ(replies[0]->gameID.value_or(""), "code-room");
  EXPECT_EQ(replies[0]->gameType, 2);
  EXPECT_EQ(replies[0]->gameConfig.value_or(""), "1");
  for (size_t i = 1; i < replies.size(); ++i) {
    EXPECT_NE(replies[i]->rtCode, 2001) << i;
    // A refusal must not give away a room name, whichever way it is expressed: absent and empty
    // are treated alike.
    EXPECT_EQ(replies[i]->gameID.value_or(""), "") << i;
  }

  // Once the room is full or closed its code finds nothing.
  guest.peer.JoinOrCreateRoom("code-room", room::RoomOptions{}, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return guest.peer.inRoom(); }));
  Client& third = LoggedInGuest("Third");
  net::C2S_JoinRoom ask;
  ask.uid = third.peer.AuthValues.UserId;
  ask.roomCode = std::string("code-room");
  Send(third, ask);
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_JoinRoom>(third).size() == 1; }));
  EXPECT_NE(All<net::S2C_JoinRoom>(third)[0]->rtCode, 2001);
}

// A long-map level charge from inside the room costs the server's entry for the room's
// difficulty (shipped: levels 5;5;10, abyss 10;10;20), whatever amount the client names; the
// same charge again takes nothing more.
TEST_F(GameServerTest, ALongMapLevelChargeInTheRoomCostsTheServersEntryForTheRoomsDifficulty) {
  struct Case {
    const char* what;
    int difficulty;
    const char* suffix;
    int asked;
    int charged;
  };
  // With level prices 5;5;10, suffix 1 costs 5 and suffix 3 costs 10; the abyss prices 10;10;20
  // make its first level 10. Asking for 1 still costs 5, and asking for 5 still costs 10.
  const Case cases[] = {
      {"the entry of the difficult map, asked cheaper", 1, "1", 1, 5},
      {"its third level", 1, "3", 5, 10},
      {"the abyss entry", 2, "1", 5, 10},
  };
  // Numbers the hosts and rooms, Host0 with long-room-0 and so on, so no case inherits a charge or
  // spent vitality from another.
  int n = 0;
  for (const Case& k : cases) {
    Client& host = LoggedInGuest("Host" + std::to_string(n));
    const std::string roomName = "long-room-" + std::to_string(n++);
    // The long map's harder pages, which the host has unlocked.
    GrantUnlock(host.peer.AuthValues.UserId, 13);
    GrantUnlock(host.peer.AuthValues.UserId, 34);
    room::RoomOptions options;
    options.MaxPlayers = 2;
    options.CustomRoomProperties.Set(std::string("GameType"), std::int32_t{2});
    options.CustomRoomProperties.Set(std::string("Difficulty"), std::int32_t{k.difficulty});
    host.peer.JoinOrCreateRoom(roomName, options, nullptr, false);
    ASSERT_TRUE(PumpUntil([&] { return host.peer.inRoom(); })) << k.what;
    // Sends an identical charge twice; the id is what marks the second as a repeat.
    for (int again = 0; again < 2; ++again) {
      net::C2S_UseVitality use;
      use.uid = host.peer.AuthValues.UserId;
      use.num = k.asked;
      use.type = 0;
      // Room name and level number run together: the first case sends "long-room-01", which is
      // long-room-0, level 1.
      use.id = roomName + k.suffix;
      use.time = 0;
      Send(host, use);
      // Waits for each reply before sending again, so replies[0] is the real charge and replies[1]
      // the repeat.
      ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_UseVitality>(host).size() == static_cast<size_t>(again + 1); })) << k.what;
    }
    const auto replies = All<net::S2C_UseVitality>(host);
    EXPECT_EQ(replies[0]->rtCode, 2001) << k.what;
    EXPECT_EQ(replies[0]->costVitality, k.charged) << k.what;
    EXPECT_EQ(replies[1]->costVitality, 0) << k.what << ": charged once";
    // Equal vitality in both replies shows the repeat took nothing, beyond merely reporting a cost
    // of 0.
    EXPECT_EQ(replies[0]->vitalityData->curVitality, replies[1]->vitalityData->curVitality) << k.what;
  }
}

}  // namespace
}  // namespace gameserver::test
