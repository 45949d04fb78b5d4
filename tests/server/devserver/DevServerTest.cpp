// The devserver and the room client together, in one process, over loopback.

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/UrlEscape.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/RoomHarness.h"

namespace devserver::test {
namespace {

using room::Hashtable;
using room::Value;

std::vector<uint8_t> Bytes(std::initializer_list<uint8_t> b) { return std::vector<uint8_t>(b); }

// rtCode of a minimal login reply: int32 code 4, then int16 rtCode.
int LoginReplyCode(const Value& content) {
  const auto* b = content.As<std::vector<uint8_t>>();
  if (!b || b->size() < 6 || (*b)[3] != 4) return -1;
  return static_cast<int16_t>(((*b)[4] << 8) | (*b)[5]);
}

class DevServerTest : public RoomHarness {};

// ----- authentication and lobby

// Regression: the server's clock was the wall clock: a step back of it stopped every relay tick
// until it caught up, and each player's input queue overflowed meanwhile and closed it, all the
// server's players at once. Steps of the wall clock after the start leave the server's clock
// going as the steady clock goes.
int64_t gFakeWallUs = 0;
int64_t gFakeSteadyUs = 0;

TEST(SystemClockTest, WallClockStepsAfterTheStartDoNotMoveIt) {
  struct Case {
    const char* name;
    int64_t wallStepUs;
  };
  const Case cases[] = {{"a step back", -7'000'000}, {"a step forward", 3'600'000'000}, {"none", 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    gFakeWallUs = 1'700'000'000'000'000;
    gFakeSteadyUs = 5'000'000;
    SystemClock clock([] { return gFakeWallUs; }, [] { return gFakeSteadyUs; });
    EXPECT_EQ(clock.NowMs(), 1'700'000'000'000);
    int64_t last = clock.NowUs();
    for (int step = 0; step < 10; ++step) {
      gFakeWallUs += 20'000 + (step == 3 ? k.wallStepUs : 0);
      gFakeSteadyUs += 20'000;
      EXPECT_EQ(clock.NowUs() - last, 20'000) << "step " << step;
      last = clock.NowUs();
    }
    EXPECT_EQ(clock.NowMs(), 1'700'000'000'200);
  }
}

// At a test run's time scale the clock runs that many times as fast from the wall time it read
// at its start, and says so for the waits on the wall clock.
TEST(SystemClockTest, AtAScaleRunsThatManyTimesAsFastFromItsStart) {
  for (const int scale : {1, 4, 16}) {
    SCOPED_TRACE(scale);
    gFakeWallUs = 1'700'000'000'000'000;
    gFakeSteadyUs = 5'000'000;
    SystemClock clock([] { return gFakeWallUs; }, [] { return gFakeSteadyUs; }, scale);
    EXPECT_EQ(clock.Scale(), scale);
    EXPECT_EQ(clock.NowMs(), 1'700'000'000'000);
    gFakeSteadyUs += 20'000;
    gFakeWallUs += 20'000;
    EXPECT_EQ(clock.NowUs(), 1'700'000'000'000'000 + 20'000 * scale);
  }
  SystemClock unscaled([] { return gFakeWallUs; }, [] { return gFakeSteadyUs; }, 0);
  EXPECT_EQ(unscaled.Scale(), 1) << "no scale below 1";
}

TEST_F(DevServerTest, LoginBindsTheUidPushesTheReplyAndJoinsTheLobby) {
  TestClient& a = NewClient("u-1", "Ann", "0", "secret pass");
  ASSERT_TRUE(a.peer.ConnectUsingSettings("1.0"));
  EXPECT_FALSE(a.peer.CustomIsConnected());
  ASSERT_TRUE(PumpUntil([&] { return a.peer.insideLobby(); }));

  EXPECT_TRUE(a.peer.CustomIsConnected());
  EXPECT_TRUE(a.peer.IsEncryptionAvailable());
  EXPECT_EQ(a.peer.player()->UserId, "u-1");
  EXPECT_FALSE(a.peer.AuthValues.Token.empty()) << "the session secret is issued at login";
  EXPECT_EQ(a.recorder.lines, (std::vector<std::string>{"ConnectedToNuvon", "ConnectedToMaster", "JoinedLobby"}));
  auto replies = a.recorder.EventsWithCode(room::EventCode::GameProtocol);
  ASSERT_EQ(replies.size(), 1u);
  EXPECT_EQ(LoginReplyCode(replies[0].content), 2001);

  // The hook saw the key-values in order, the password among them.
  ASSERT_EQ(hook.logins.size(), 1u);
  EXPECT_EQ(hook.logins[0].Get("password"), "secret pass");
  EXPECT_EQ(hook.logins[0].parameters[0].first, "uid");
  EXPECT_EQ(hook.logins[0].appVersion, "1.0");
}

// Each lobby answer carries the server's one lobby with its players in the lobby and its rooms,
// counted for the client's own application version.
TEST_F(DevServerTest, TheLobbyAnswerCarriesTheLobbysPlayersAndRooms) {
  const auto statistics = [](const TestClient& c) {
    std::vector<std::string> out;
    for (const room::TypedLobbyInfo& l : c.peer.LobbyStatistics()) {
      out.push_back(l.Name + " " + std::to_string(l.Type) + " " + std::to_string(l.PlayerCount) + " " +
                    std::to_string(l.RoomCount));
    }
    return out;
  };
  TestClient& a = Login("u-1");
  EXPECT_EQ(statistics(a), (std::vector<std::string>{"default 0 1 0"}));
  ASSERT_TRUE(a.peer.JoinOrCreateRoom("r", {}, nullptr, false));
  ASSERT_TRUE(PumpUntil([&] { return a.peer.inRoom(); }));
  TestClient& b = Login("u-2");
  EXPECT_EQ(statistics(b), (std::vector<std::string>{"default 0 1 1"})) << "the room's player is not in the lobby";
  TestClient& other = NewClient("u-3");
  ASSERT_TRUE(other.peer.ConnectUsingSettings("2.0"));
  ASSERT_TRUE(PumpUntil([&] { return other.peer.insideLobby(); }));
  EXPECT_EQ(statistics(other), (std::vector<std::string>{"default 0 1 0"})) << "another version's lobby and rooms";
  // Back in the lobby, the room gone with its last player.
  ASSERT_TRUE(a.peer.LeaveRoom(false, false));
  ASSERT_TRUE(PumpUntil([&] { return a.peer.insideLobby(); }));
  EXPECT_EQ(statistics(a), (std::vector<std::string>{"default 0 2 0"}));
}

TEST_F(DevServerTest, RefusedLoginTravelsAsTheLoginReplyCode) {
  hook.onAuthenticate = [](const LoginRequest&) {
    LoginResult r;
    r.refusalMessage = "banned";
    r.loginReply = EncodeMinimalLoginReply(4019, "", "");
    return r;
  };
  TestClient& a = NewClient("u-1");
  ASSERT_TRUE(a.peer.ConnectUsingSettings("1.0"));
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("AuthFailed banned"); }));
  ASSERT_TRUE(PumpUntil([&] { return !a.recorder.EventsWithCode(180).empty(); }));
  EXPECT_EQ(LoginReplyCode(a.recorder.EventsWithCode(180)[0].content), 4019);
  Settle();
  EXPECT_FALSE(a.peer.insideLobby());
  EXPECT_FALSE(a.peer.CustomIsConnected());
  // Nothing but authentication is served to an unbound connection.
  EXPECT_FALSE(a.peer.JoinOrCreateRoom("r", {}, nullptr, false));
}

TEST_F(DevServerTest, ReloginByUidNeedsTheSessionSecretOfTheLastLogin) {
  TestClient& first = Login("u-7");
  std::string secret = first.peer.AuthValues.Token;
  first.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return first.recorder.Has("Disconnected"); }));

  struct Case {
    const char* name;
    std::string token;
    bool accepted;
  };
  for (const Case& c : {Case{"no secret", "", false}, Case{"wrong secret", std::string(64, 'a'), false},
                        Case{"the issued secret", secret, true}}) {
    SCOPED_TRACE(c.name);
    TestClient& again = NewClient("u-7", "", "-1");
    again.peer.AuthValues.Token = c.token;
    ASSERT_TRUE(again.peer.ConnectUsingSettings("1.0"));
    if (c.accepted) {
      ASSERT_TRUE(PumpUntil([&] { return again.peer.insideLobby(); }));
      EXPECT_NE(again.peer.AuthValues.Token, secret) << "every login issues a fresh secret";
    } else {
      ASSERT_TRUE(PumpUntil([&] { return !again.recorder.EventsWithCode(180).empty(); }));
      EXPECT_EQ(LoginReplyCode(again.recorder.EventsWithCode(180)[0].content), settings.reloginRefusedCode);
      EXPECT_FALSE(again.peer.insideLobby());
      again.peer.DisconnectFromServer();
    }
  }
  EXPECT_EQ(hook.logins.size(), 2u) << "refused re-logins never reach the game server";
}

// A client back from a room logs in again on its connection (its way back to the lobby): that
// re-login of its own account is not counted against the connection's login bound, so a person
// plays any number of runs on one connection; a login of another account after a leave counts
// as ever, so leaving rooms mints no accounts.
TEST_F(DevServerTest, TheReloginBackFromARoomIsNotCountedButAnotherAccountsLoginIs) {
  TestClient& a = Login("u-1");
  // Its re-login by uid, with the secret each login hands out.
  a.peer.AuthValues.SetKeyValue("loginType", "-1");
  a.peer.AuthValues.RefreshAuthParameter();
  const auto replies = [&] { return a.recorder.EventsWithCode(180).size(); };
  const auto loginAgain = [&] {
    const size_t before = replies();
    return a.peer.CallAuthenticate() && PumpUntil([&] { return replies() > before; });
  };
  const auto playARoom = [&](const std::string& name) {
    return Join(a, name) && a.peer.LeaveRoom(false, false) && PumpUntil([&] { return a.peer.insideLobby(); });
  };
  for (size_t run = 0; run < settings.maxLoginsPerConnection + 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_TRUE(playARoom("run-" + std::to_string(run)));
    ASSERT_TRUE(loginAgain());
    EXPECT_EQ(LoginReplyCode(a.recorder.EventsWithCode(180).back().content), 2001);
  }
  // After a leave the logins of other accounts count: with the first login they reach the bound.
  ASSERT_TRUE(playARoom("last"));
  for (size_t mint = 1; mint < settings.maxLoginsPerConnection; ++mint) {
    a.peer.AuthValues.SetKeyValue("uid", "u-mint-" + std::to_string(mint));
    a.peer.AuthValues.SetKeyValue("loginType", "0");
    a.peer.AuthValues.RefreshAuthParameter();
    ASSERT_TRUE(loginAgain()) << mint;
  }
  EXPECT_FALSE(a.recorder.Has("Disconnected"));
  ASSERT_TRUE(a.peer.CallAuthenticate());
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("Disconnected"); }));
}

TEST_F(DevServerTest, GameProtocolRoundTripsInTheLobbyAndInARoom) {
  TestClient& a = Login("u-1");
  room::Parameters p;
  p.Set(room::ParameterCode::Data, Bytes({0, 0, 0, 29, 1, 2}));
  ASSERT_TRUE(a.peer.OpCustom(room::OperationCode::GameProtocol, p, true, 0, true));
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(180).size() == 2; }));  // login reply + echo
  EXPECT_EQ(*a.recorder.EventsWithCode(180)[1].content.As<std::vector<uint8_t>>(), Bytes({0, 0, 0, 29, 1, 2}));
  EXPECT_EQ(a.recorder.EventsWithCode(180)[1].sender, 0);

  ASSERT_TRUE(Join(a, "r1"));
  hook.onMessage = [](const std::string& uid, const Frame&, const std::string& roomName) {
    std::string text = uid + "@" + roomName;
    return std::vector<Frame>{Frame(text.begin(), text.end()), Frame{9}};
  };
  ASSERT_TRUE(a.peer.OpCustom(room::OperationCode::GameProtocol, p, true, 0, true));
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.EventsWithCode(180).size() == 4; }));
  auto replies = a.recorder.EventsWithCode(180);
  std::string text = "u-1@r1";
  EXPECT_EQ(*replies[2].content.As<std::vector<uint8_t>>(), std::vector<uint8_t>(text.begin(), text.end()));
  EXPECT_EQ(*replies[3].content.As<std::vector<uint8_t>>(), Bytes({9}));
  ASSERT_EQ(hook.received.size(), 2u);
  EXPECT_EQ(hook.received[0].roomName, "");
  EXPECT_EQ(hook.received[1].roomName, "r1");
}

// ----- rooms

TEST_F(DevServerTest, JoinOrCreateDeliversTheWholeRoomBeforeTheJoinedCallback) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  room::RoomOptions options;
  options.CustomRoomProperties.Set(std::string("level"), int32_t{1});
  options.CustomRoomProperties.Set(std::string("isNewServer"), false);
  // Only the server says a room is a developer room, and this one does not host them.
  options.CustomRoomProperties.Set(std::string("DeveloperMode"), true);
  a.peer.JoinOrCreateRoom("r1", options, nullptr, true);
  ASSERT_TRUE(PumpUntil([&] { return a.peer.inRoom(); }));
  ASSERT_TRUE(Join(b, "r1", options));

  EXPECT_TRUE(a.recorder.Has("CreatedRoom"));
  EXPECT_FALSE(b.recorder.Has("CreatedRoom"));
  ASSERT_FALSE(b.recorder.roomChanges.empty());
  const Hashtable& full = b.recorder.roomChanges.front();
  EXPECT_EQ(*full.Find(std::string("level")), Value(int32_t{1}));
  EXPECT_EQ(*full.Find(std::string("isNewServer")), Value(true)) << "the server paces the ticks";
  EXPECT_EQ(full.Find(std::string("DeveloperMode")), nullptr);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("PlayerConnected 2"); }));
  EXPECT_EQ(a.peer.player()->ID, 1);
  EXPECT_EQ(b.peer.player()->ID, 2);
  EXPECT_TRUE(a.peer.isMasterClient());
  EXPECT_FALSE(b.peer.isMasterClient());
  ASSERT_EQ(b.peer.playerList().size(), 2u);
  EXPECT_EQ(b.peer.playerList()[0]->NickName, "u-a");
  EXPECT_EQ(b.peer.PeerState(), room::NetworkingPeer::Joined);
  ASSERT_FALSE(hook.roomChanges.empty());
  EXPECT_TRUE(hook.roomChanges[0].isMatch) << "the match flag reaches the game server";
  EXPECT_FALSE(hook.roomChanges[1].isMatch);
}

// A server started to host developer rooms marks every room it creates, whatever the creator
// asked for; nobody can take the mark off.
class DeveloperRoomsTest : public RoomHarness {
 protected:
  void SetUp() override {
    settings.developerRooms = true;
    RoomHarness::SetUp();
  }
};

TEST_F(DeveloperRoomsTest, EveryRoomIsADeveloperRoomAndClientsCannotChangeIt) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  room::RoomOptions options;
  options.CustomRoomProperties.Set(std::string("DeveloperMode"), false);
  a.peer.JoinOrCreateRoom("r1", options, nullptr, true);
  ASSERT_TRUE(PumpUntil([&] { return a.peer.inRoom(); }));
  ASSERT_TRUE(Join(b, "r1"));
  ASSERT_FALSE(b.recorder.roomChanges.empty());
  EXPECT_EQ(*b.recorder.roomChanges.front().Find(std::string("DeveloperMode")), Value(true));
  a.peer.SetRoomCustomProperties(Hashtable{{std::string("DeveloperMode"), false}});
  Settle();
  EXPECT_EQ(*b.peer.room()->CustomProperties.Find(std::string("DeveloperMode")), Value(true));
}

TEST_F(DevServerTest, CompareAndSetRefusesAStaleExpectedValueAndNobodySeesAChange) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(a, "r1"));
  ASSERT_TRUE(Join(b, "r1"));
  const Value key = std::string("SyncedDataSceneName");

  a.peer.SetRoomCustomProperties(Hashtable{{key, "100"}});
  EXPECT_EQ(*a.peer.room()->CustomProperties.Find(key), Value("100")) << "applied before the call returns";
  ASSERT_TRUE(PumpUntil([&] { return b.peer.room()->CustomProperties.Contains(key); }));

  // A write with expected values lands everywhere, the writer included, only via the server.
  Hashtable expected{{key, "100"}};
  b.peer.SetRoomCustomProperties(Hashtable{{key, "200"}}, &expected);
  EXPECT_EQ(*b.peer.room()->CustomProperties.Find(key), Value("100"));
  ASSERT_TRUE(PumpUntil([&] {
    return *a.peer.room()->CustomProperties.Find(key) == Value("200") &&
           *b.peer.room()->CustomProperties.Find(key) == Value("200");
  }));

  size_t seenByA = a.recorder.roomChanges.size();
  size_t seenByB = b.recorder.roomChanges.size();
  Hashtable stale{{key, "100"}};
  a.peer.SetRoomCustomProperties(Hashtable{{key, "300"}, {std::string("other"), int32_t{5}}}, &stale);
  Settle();
  EXPECT_EQ(a.recorder.roomChanges.size(), seenByA);
  EXPECT_EQ(b.recorder.roomChanges.size(), seenByB);
  EXPECT_EQ(*a.peer.room()->CustomProperties.Find(key), Value("200"));
  EXPECT_FALSE(b.peer.room()->CustomProperties.Contains(std::string("other")));
}

TEST_F(DevServerTest, PropertiesKeepEveryValueTypeAndReachEveryMemberOnce) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(a, "r1"));
  ASSERT_TRUE(Join(b, "r1"));
  Hashtable nested{{std::string("x"), int32_t{1}}, {int32_t{2}, std::vector<std::string>{"a", ""}}};
  Hashtable values{
      {std::string("int"), int32_t{-7}},
      {std::string("long"), int64_t{1} << 40},
      {std::string("bool"), true},
      {std::string("text"), "文本"},
      {std::string("bytes"), Bytes({0, 255, 3})},
      {std::string("ints"), std::vector<int32_t>{30, 0, -1}},
      {std::string("texts"), std::vector<std::string>{"Room", "BigMap"}},
      {std::string("table"), nested},
  };
  size_t before = a.recorder.roomChanges.size();
  a.peer.SetRoomCustomProperties(values);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.roomChanges.size() >= 2; }));
  EXPECT_EQ(b.recorder.roomChanges.back(), values);
  Settle();
  EXPECT_EQ(a.recorder.roomChanges.size(), before + 1) << "the writer's echo does not notify it twice";

  // Setting a key to null removes it, and the handlers receive the null.
  a.peer.SetRoomCustomProperties(Hashtable{{std::string("int"), Value()}});
  ASSERT_TRUE(PumpUntil([&] { return !b.peer.room()->CustomProperties.Contains(std::string("int")); }));
  EXPECT_TRUE(b.recorder.roomChanges.back().Find(std::string("int"))->IsNull());
}

TEST_F(DevServerTest, PerPlayerKeysOfAnotherPlayerAreRefused) {
  TestClient& master = Login("u-a");
  TestClient& other = Login("u-b");
  ASSERT_TRUE(Join(master, "r1"));
  ASSERT_TRUE(Join(other, "r1"));
  struct Case {
    TestClient* writer;
    std::string key;
    bool accepted;
  };
  const Case cases[] = {
      {&other, "PlayerName2", true},            // its own
      {&other, "PlayerName1", false},           // the master's
      {&other, "PlayerRoleData50", false},      // a computer player, not the master
      {&master, "PlayerRoleData50", true},      // a computer player, the master
      {&master, "PlayerHeadFrame2", false},     // not even the master writes a human player's own keys
      {&master, "PlayerName60", false},         // beyond the computer players
      {&other, "PlayerReviveTime1", true},      // match state of the level change
      {&other, "playerData1", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    Value key = c.key;
    int32_t marker = c.accepted ? 1 : 2;
    Hashtable expectedAbsent{{key, Value()}};
    c.writer->peer.SetRoomCustomProperties(Hashtable{{key, marker}}, &expectedAbsent);
    Settle();
    EXPECT_EQ(master.peer.room()->CustomProperties.Contains(key), c.accepted);
    EXPECT_EQ(other.peer.room()->CustomProperties.Contains(key), c.accepted);
  }
  // Its own player table takes the same per-player keys as the room's: a copy of another
  // player's there is refused as well.
  for (const Case& c : cases) {
    if (c.writer != &other) continue;
    SCOPED_TRACE("player table " + c.key);
    other.peer.SetPlayerCustomProperties(*other.peer.player(), Hashtable{{Value(c.key), int32_t{3}}}, nullptr);
    Settle();
    EXPECT_EQ(master.peer.room()->Players.at(2)->CustomProperties.Contains(Value(c.key)), c.accepted);
  }
  // Player properties of another actor are refused too.
  auto remote = other.peer.room()->Players.at(1);
  other.peer.SetPlayerCustomProperties(*remote, Hashtable{{std::string("k"), int32_t{1}}}, nullptr);
  Settle();
  EXPECT_FALSE(master.peer.player()->CustomProperties.Contains(std::string("k")));
}

// A write applied at once by its writer and then refused is taken back there: the writer holds
// what the room holds, and hears the change back.
TEST_F(DevServerTest, ARefusedLocallyAppliedWriteIsTakenBackByItsWriter) {
  TestClient& master = Login("u-a");
  TestClient& other = Login("u-b");
  ASSERT_TRUE(Join(master, "r1"));
  ASSERT_TRUE(Join(other, "r1"));
  const Value masterKey = std::string("PlayerName1");
  const Value ownKey = std::string("PlayerName2");
  master.peer.SetRoomCustomProperties(Hashtable{{masterKey, std::string("Ann")}});
  other.peer.SetRoomCustomProperties(Hashtable{{ownKey, std::string("Bob")}});
  ASSERT_TRUE(PumpUntil([&] { return other.peer.room()->CustomProperties.Contains(masterKey); }));
  Settle();
  struct Case {
    const char* what;
    Hashtable write;
    std::string masterName;  // what the writer holds afterwards for the master's key ("-": none)
    std::string ownName;
  };
  const Case cases[] = {
      {"another's key over its value", Hashtable{{masterKey, std::string("Mallory")}}, "Ann", "Bob"},
      {"a refused write takes its own keys back with it", Hashtable{{masterKey, std::string("M")}, {ownKey, std::string("Eve")}},
       "Ann", "Bob"},
      {"a computer player's key, absent before", Hashtable{{std::string("PlayerRoleData50"), int32_t{1}}}, "Ann", "Bob"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    other.recorder.roomChanges.clear();
    other.peer.SetRoomCustomProperties(c.write);
    Settle();
    const Hashtable& held = other.peer.room()->CustomProperties;
    ASSERT_NE(held.Find(masterKey), nullptr);
    EXPECT_EQ(*held.Find(masterKey), Value(c.masterName));
    ASSERT_NE(held.Find(ownKey), nullptr);
    EXPECT_EQ(*held.Find(ownKey), Value(c.ownName));
    EXPECT_FALSE(held.Contains(std::string("PlayerRoleData50")));
    EXPECT_EQ(held.size(), master.peer.room()->CustomProperties.size()) << "the writer holds the room's table";
    ASSERT_EQ(other.recorder.roomChanges.size(), 2u) << "the write, then its taking back";
  }

  // Two writes of one key in flight, the first refused: the second settles the key.
  other.peer.SetRoomCustomProperties(Hashtable{{masterKey, std::string("X")}});
  other.peer.SetRoomCustomProperties(Hashtable{{ownKey, std::string("Bo")}});
  other.peer.SetRoomCustomProperties(Hashtable{{ownKey, std::string("Bobby")}});
  Settle();
  EXPECT_EQ(*other.peer.room()->CustomProperties.Find(masterKey), Value(std::string("Ann")));
  EXPECT_EQ(*other.peer.room()->CustomProperties.Find(ownKey), Value(std::string("Bobby")));
  EXPECT_EQ(*master.peer.room()->CustomProperties.Find(ownKey), Value(std::string("Bobby")));
}

// A checked write and a plain one of the same key sent one after the other (the waiting room's
// reset of the start keys, then the scene change naming the next session): the room takes them in
// that order, and the writer never holds the first value again once it wrote the second, however
// the first one's echo falls between its frames; the others end on the second too.
TEST_F(DevServerTest, TheWritersLaterWriteOfAKeyStandsThroughTheEchoOfItsEarlierCheckedOne) {
  const Value key = std::string("SyncedDataSceneName");
  TestClient& master = Login("u-a");
  TestClient& other = Login("u-b");
  ASSERT_TRUE(Join(master, "r1"));
  ASSERT_TRUE(Join(other, "r1"));
  master.peer.SetRoomCustomProperties(Hashtable{{key, std::string("start")}});
  Settle();
  struct Case {
    const char* what;
    bool checkedRefused;  // the checked write expects a value the room no longer holds
    std::string held;     // what every member holds afterwards
  };
  const Case cases[] = {
      {"both taken", false, "second"},
      {"the checked one refused", true, "second"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Value before = *master.peer.room()->CustomProperties.Find(key);
    Hashtable expected{{key, c.checkedRefused ? Value(std::string("gone")) : before}};
    master.recorder.roomChanges.clear();
    master.peer.SetRoomCustomProperties(Hashtable{{key, std::string("first")}}, &expected);
    master.peer.SetRoomCustomProperties(Hashtable{{key, std::string("second")}});
    ASSERT_EQ(*master.peer.room()->CustomProperties.Find(key), Value(std::string("second")));
    // Every frame until both are answered, the writer holds its last value.
    for (int frame = 0; frame < 200; ++frame) {
      Pump();
      ASSERT_EQ(*master.peer.room()->CustomProperties.Find(key), Value(std::string("second"))) << "frame " << frame;
    }
    Settle();
    for (const Hashtable& change : master.recorder.roomChanges) {
      const Value* v = change.Find(key);
      EXPECT_TRUE(v == nullptr || *v == Value(std::string("second"))) << "the writer heard an older value";
    }
    EXPECT_EQ(*master.peer.room()->CustomProperties.Find(key), Value(c.held));
    EXPECT_EQ(*other.peer.room()->CustomProperties.Find(key), Value(c.held));
  }
}

TEST_F(DevServerTest, EventsGoToOthersOrToAll) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(a, "r1"));
  ASSERT_TRUE(Join(b, "r1"));
  a.peer.OpRaiseEvent(192, Value(Bytes({1, 2})), true, room::RaiseEventOptions::Default);
  room::RaiseEventOptions all;
  all.Receivers = room::ReceiverGroup::All;
  a.peer.OpRaiseEvent(193, Value(Bytes({3})), true, all);
  room::RaiseEventOptions toMaster;
  toMaster.TargetActors = {1};
  b.peer.OpRaiseEvent(194, Value(int32_t{4}), true, toMaster);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.EventsWithCode(193).size() == 1 && a.recorder.EventsWithCode(194).size() == 1; }));
  Settle();
  EXPECT_EQ(b.recorder.EventsWithCode(192).size(), 1u);
  EXPECT_EQ(b.recorder.EventsWithCode(192)[0].sender, 1);
  EXPECT_EQ(a.recorder.EventsWithCode(192).size(), 0u) << "others only";
  EXPECT_EQ(a.recorder.EventsWithCode(193).size(), 1u) << "all includes the sender";
  EXPECT_EQ(a.recorder.EventsWithCode(194)[0].content, Value(int32_t{4}));
  EXPECT_EQ(b.recorder.EventsWithCode(194).size(), 0u);

  // The game server's event code and the server's own codes cannot be raised.
  a.peer.OpRaiseEvent(180, Value(Bytes({0, 0, 0, 4})), true, all);
  Settle();
  EXPECT_EQ(b.recorder.EventsWithCode(180).size(), 1u) << "only b's own login reply";
}

TEST_F(DevServerTest, SendsFromSeveralThreadsAllArriveEachThreadsInOrder) {
  // A send goes out on the sending thread when the link is free and through the network thread
  // otherwise; both paths at once, while the connection also receives, lose or reorder nothing.
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(a, "r1"));
  ASSERT_TRUE(Join(b, "r1"));
  constexpr int kThreads = 3;
  constexpr int kEach = 200;
  std::vector<std::thread> senders;
  for (int t = 0; t < kThreads; ++t) {
    senders.emplace_back([&a, t] {
      for (int i = 0; i < kEach; ++i) {
        room::Parameters p;
        p.Set(room::ParameterCode::Code, uint8_t{30});
        p.Set(room::ParameterCode::Data, int32_t{t * 1000 + i});
        a.peer.OpCustom(room::OperationCode::RaiseEvent, p, true, 0, false);
      }
    });
  }
  const bool all = PumpUntil([&] { return b.recorder.EventsWithCode(30).size() >= kThreads * kEach; });
  for (std::thread& s : senders) s.join();
  ASSERT_TRUE(all);
  Settle();
  const auto events = b.recorder.EventsWithCode(30);
  ASSERT_EQ(events.size(), static_cast<std::size_t>(kThreads * kEach));
  std::vector<int> next(kThreads, 0);
  for (const auto& e : events) {
    const int32_t* v = e.content.As<int32_t>();
    ASSERT_NE(v, nullptr);
    const int t = *v / 1000;
    ASSERT_TRUE(t >= 0 && t < kThreads) << *v;
    EXPECT_EQ(*v % 1000, next[static_cast<std::size_t>(t)]++) << "thread " << t;
  }
}

TEST_F(DevServerTest, MessagesHeldBackByASilentServerShowAsUnsentUntilItAnswers) {
  TestClient& a = Login("u-a");
  ASSERT_TRUE(Join(a, "r1"));
  Settle();
  EXPECT_FALSE(a.peer.HasUnsentMessages());
  // The server is not serviced: nothing is acknowledged and the transport's send window fills.
  for (int i = 0; i < 200; ++i) {
    a.peer.OpRaiseEvent(21, Value(std::vector<uint8_t>(1000, 1)), true, room::RaiseEventOptions::Default);
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  EXPECT_TRUE(a.peer.HasUnsentMessages());
  EXPECT_TRUE(PumpUntil([&] { return !a.peer.HasUnsentMessages(); }));
}

// The pool outlives the clients: the harness drops them in TearDown.
class SharedNetworkThreadsTest : public RoomHarness {
 protected:
  // Two pooled clients that notify `arrived`, in one room, with what came so far served.
  void JoinNotifyingPair() {
    for (int i = 0; i < 2; ++i) {
      TestClient& c = NewClient("u-" + std::to_string(i));
      c.peer.UseNetworkThreads(&pool);
      c.peer.NotifyIncomingTo(&arrived);
      ASSERT_TRUE(c.peer.ConnectUsingSettings("1.0"));
      notifying.push_back(&c);
    }
    ASSERT_TRUE(PumpUntil([&] { return notifying[0]->peer.insideLobby() && notifying[1]->peer.insideLobby(); }));
    for (TestClient* c : notifying) ASSERT_TRUE(Join(*c, "r1"));
    Settle();
    arrived.WaitUntil(std::chrono::steady_clock::now());
  }
  // Serves the server until `arrived` is notified (a few seconds at most).
  bool ServeUntilNoticed() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      server->Service(1);
      if (arrived.WaitUntil(std::chrono::steady_clock::now() + std::chrono::milliseconds(1))) return true;
    }
    return false;
  }

  room::IncomingSignal arrived;  // outlives the clients too
  room::NetworkThreadPool pool{2};
  std::vector<TestClient*> notifying;
};

TEST_F(SharedNetworkThreadsTest, FiveClientsOnTwoThreadsPlayOneRoomAndOneReconnects) {
  std::vector<TestClient*> members;
  for (int i = 0; i < 5; ++i) {
    TestClient& c = NewClient("u-" + std::to_string(i));
    c.peer.UseNetworkThreads(&pool);
    ASSERT_TRUE(c.peer.ConnectUsingSettings("1.0"));
    members.push_back(&c);
  }
  const auto everyone = [&](auto done) { return std::all_of(members.begin(), members.end(), done); };
  ASSERT_TRUE(PumpUntil([&] { return everyone([](TestClient* c) { return c->peer.insideLobby(); }); }));
  for (TestClient* c : members) ASSERT_TRUE(Join(*c, "r1"));
  room::RaiseEventOptions all;
  all.Receivers = room::ReceiverGroup::All;
  for (int i = 0; i < 5; ++i) members[static_cast<std::size_t>(i)]->peer.OpRaiseEvent(20, Value(int32_t{i}), true, all);
  ASSERT_TRUE(PumpUntil([&] { return everyone([](TestClient* c) { return c->recorder.EventsWithCode(20).size() == 5; }); }));

  // A closed connection opens again on the pool.
  TestClient& first = *members[0];
  first.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return first.recorder.Has("Disconnected"); }));
  ASSERT_TRUE(first.peer.ConnectUsingSettings("1.0"));
  ASSERT_TRUE(PumpUntil([&] { return first.peer.insideLobby(); }));
  EXPECT_THROW(first.peer.UseNetworkThreads(nullptr), std::logic_error) << "only while disconnected";
}

// One notice stands for everything queued before it; the waiter then serves all its peers.
TEST(IncomingSignal, ANoticeEndsOneWaitAndNoticesBeforeItMerge) {
  room::IncomingSignal signal;
  const auto now = [] { return std::chrono::steady_clock::now(); };
  EXPECT_FALSE(signal.WaitUntil(now())) << "nothing noticed yet";
  signal.Notify();
  signal.Notify();
  EXPECT_TRUE(signal.WaitUntil(now() + std::chrono::seconds(5)));
  EXPECT_FALSE(signal.WaitUntil(now())) << "both notices were taken by one wait";
  std::thread other([&] { signal.Notify(); });
  EXPECT_TRUE(signal.WaitUntil(now() + std::chrono::seconds(5)));
  other.join();
}

// A thread serving several pooled clients sleeps on one signal until any of them has something.
TEST_F(SharedNetworkThreadsTest, ClientsTellTheirServingThreadWhatArrived) {
  ASSERT_NO_FATAL_FAILURE(JoinNotifyingPair());

  notifying[0]->peer.OpRaiseEvent(20, Value(int32_t{7}), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(ServeUntilNoticed());
  notifying[1]->peer.Service();
  ASSERT_EQ(notifying[1]->recorder.EventsWithCode(20).size(), 1u) << "the notice came after the event was queued";
}

// A notice that came while a level load paused the queue found nothing to serve; the resume
// tells the serving thread again.
TEST_F(SharedNetworkThreadsTest, ResumingAPausedQueueTellsTheServingThreadAgain) {
  ASSERT_NO_FATAL_FAILURE(JoinNotifyingPair());
  const auto now = [] { return std::chrono::steady_clock::now(); };
  room::NetworkingPeer& paused = notifying[1]->peer;
  paused.StopReceiveMessage();
  notifying[0]->peer.OpRaiseEvent(20, Value(int32_t{7}), true, room::RaiseEventOptions::Default);
  ASSERT_TRUE(ServeUntilNoticed());
  paused.Service();
  ASSERT_TRUE(notifying[1]->recorder.EventsWithCode(20).empty()) << "held while paused";

  paused.StartReceiveMessage();
  EXPECT_TRUE(arrived.WaitUntil(now())) << "what waits in the queue is noticed again";
  paused.Service();
  EXPECT_EQ(notifying[1]->recorder.EventsWithCode(20).size(), 1u);
  paused.StopReceiveMessage();
  paused.StartReceiveMessage();
  EXPECT_FALSE(arrived.WaitUntil(now())) << "nothing queued, nothing to tell";
}

// The short time slice is asked for under the thread's own policy; other policies keep theirs.
TEST(TightenTimerSlack, KeepsTheThreadsSchedulingPolicy) {
  for (const int policy : {SCHED_OTHER, SCHED_BATCH, SCHED_IDLE}) {
    int after = policy;  // stays when the machine refuses the policy itself
    std::thread([&] {
      const sched_param none{};
      if (pthread_setschedparam(pthread_self(), policy, &none) != 0) return;
      DevServer::TightenTimerSlack();
      after = sched_getscheduler(0);
    }).join();
    EXPECT_EQ(after, policy) << policy;
  }
}

int NiceOfThread(long tid) {
  errno = 0;
  const int nice = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  return errno == 0 ? nice : 99;
}

long ThisThreadId() { return syscall(SYS_gettid); }

// The nice values of this process's threads whose names start with `prefix`.
std::vector<int> NiceOfThreadsNamed(const std::string& prefix) {
  std::vector<int> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) == 0) found.push_back(NiceOfThread(std::stol(task.path().filename().string())));
  }
  return found;
}

// The thread that services the server lowers its nice value to the setting when the process may,
// never raises it, and the transport threads keep theirs; 0 leaves the caller alone.
TEST(RoomThreadPriority, OnlyTheServicingThreadIsLoweredAndOnlyWhenPermitted) {
  // Whether this process may lower a thread's nice value at all (a privilege or RLIMIT_NICE).
  bool permitted = false;
  std::thread([&] { permitted = setpriority(PRIO_PROCESS, static_cast<id_t>(ThisThreadId()), -3) == 0; }).join();
  // New threads start at the nice value of the thread that made them, whatever the test runs under.
  const int ownNice = NiceOfThread(ThisThreadId());
  const int lowered = permitted ? std::min(ownNice, -3) : ownNice;
  struct Case {
    int setting;
    int transports;
    int startAt;  // the servicing thread's nice before, when set (a lower one only when permitted)
    int expected;
  };
  const Case cases[] = {
      {-3, 1, 0, lowered},
      {-3, 3, 0, lowered},
      {0, 3, 0, ownNice},
      {-3, 3, permitted ? -5 : 0, permitted ? -5 : ownNice},
  };
  for (const Case& c : cases) {
    ServerSettings settings;
    settings.port = 0;
    settings.roomThreadNice = c.setting;
    settings.transportThreads = c.transports;
    DefaultGameServerHook hook;
    ManualClock clock;
    DevServer server(settings, hook, clock);
    ASSERT_TRUE(server.Start());
    int after = 99;
    std::thread([&] {
      if (c.startAt != 0) setpriority(PRIO_PROCESS, static_cast<id_t>(ThisThreadId()), c.startAt);
      server.Service(0);
      server.Service(0);
      after = NiceOfThread(ThisThreadId());
    }).join();
    EXPECT_EQ(after, c.expected) << c.setting << " " << c.transports << " " << c.startAt;
    for (int nice : NiceOfThreadsNamed("devserver-net")) EXPECT_EQ(nice, ownNice) << "a transport thread";
    server.Stop();
  }
  EXPECT_EQ(NiceOfThread(ThisThreadId()), ownNice) << "the thread that made the server";
}

// The thread's policy, without the flag of whether threads it starts inherit it.
int PolicyOfThread(long tid) { return sched_getscheduler(static_cast<pid_t>(tid)) & ~SCHED_RESET_ON_FORK; }

// The policies of this process's threads whose names start with `prefix`.
std::vector<int> PolicyOfThreadsNamed(const std::string& prefix) {
  std::vector<int> found;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    std::getline(comm, name);
    if (name.rfind(prefix, 0) == 0) found.push_back(PolicyOfThread(std::stol(task.path().filename().string())));
  }
  return found;
}

// The policies of the server's transport threads once all `count` run under `expected` (each
// names itself and takes its policy as it starts), or as they are after a while.
std::vector<int> TransportPoliciesOnceSettled(size_t count, int expected) {
  const auto settled = [&](const std::vector<int>& found) {
    return found.size() == count && std::all_of(found.begin(), found.end(), [&](int p) { return p == expected; });
  };
  std::vector<int> found = PolicyOfThreadsNamed("devserver-net");
  for (int i = 0; i < 200 && !settled(found); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    found = PolicyOfThreadsNamed("devserver-net");
  }
  return found;
}

// The thread that services the server takes the real-time priority while it serves, when the
// process may, and only that thread: a thread it starts and the thread that made the server stay
// time-shared, and so do the transport threads unless their own setting asks for it; a thread
// under another policy keeps it; a servicing thread that keeps its core busy goes back to
// time-sharing; Stop() gives the priority back.
TEST(RoomThreadPriority, OnlyTheServicingThreadTurnsRealTimeAndOnlyWhenPermitted) {
  bool permitted = false;
  std::thread([&] {
    const sched_param one{1};
    permitted = pthread_setschedparam(pthread_self(), SCHED_RR, &one) == 0;
  }).join();
  const int ownPolicy = PolicyOfThread(ThisThreadId());
  const int serving = permitted ? SCHED_RR : ownPolicy;
  struct Case {
    int setting;
    int transportSetting;
    int transports;
    int startPolicy;  // the servicing thread's before (when the machine allows it)
    bool busy;        // keeps its core busy between two calls
    int expected;     // the servicing thread's after its calls
  };
  const Case cases[] = {
      {1, 0, 1, SCHED_OTHER, false, serving},
      {1, 0, 3, SCHED_OTHER, false, serving},
      {1, 1, 3, SCHED_OTHER, false, serving},
      {0, 1, 3, SCHED_OTHER, false, SCHED_OTHER},
      {1, 0, 3, SCHED_BATCH, false, permitted ? SCHED_RR : SCHED_BATCH},
      {0, 0, 3, SCHED_OTHER, false, SCHED_OTHER},
      {1, 0, 3, SCHED_IDLE, false, SCHED_IDLE},
      {1, 0, 3, SCHED_FIFO, false, SCHED_FIFO},
      {1, 0, 3, SCHED_OTHER, true, SCHED_OTHER},
  };
  for (const Case& c : cases) {
    ServerSettings settings;
    settings.port = 0;
    settings.roomThreadRealtimePriority = c.setting;
    settings.transportThreadRealtimePriority = c.transportSetting;
    settings.transportThreads = c.transports;
    DefaultGameServerHook hook;
    ManualClock clock;
    DevServer server(settings, hook, clock);
    ASSERT_TRUE(server.Start());
    const int transportsExpected = c.transportSetting > 0 && permitted ? SCHED_RR : ownPolicy;
    int after = -1;
    int started = -1;
    int stopped = -1;
    std::vector<int> transportPolicies;
    bool startable = true;
    std::thread([&] {
      const sched_param param{c.startPolicy == SCHED_FIFO ? 1 : 0};
      if (c.startPolicy != SCHED_OTHER && pthread_setschedparam(pthread_self(), c.startPolicy, &param) != 0) {
        startable = false;
        return;
      }
      server.Service(0);
      if (c.busy) {
        const auto from = std::chrono::steady_clock::now();
        volatile uint64_t x = 1;
        while (std::chrono::steady_clock::now() - from < std::chrono::milliseconds(1100)) x = x * 3 + 1;
      }
      server.Service(0);
      after = PolicyOfThread(ThisThreadId());
      transportPolicies = TransportPoliciesOnceSettled(c.transports > 1 ? static_cast<size_t>(c.transports) : 0u,
                                                       transportsExpected);
      std::thread([&] { started = PolicyOfThread(ThisThreadId()); }).join();
      server.Stop();
      stopped = PolicyOfThread(ThisThreadId());
    }).join();
    if (!startable) continue;  // the machine refuses that policy to this process
    const std::string which = std::to_string(c.setting) + " " + std::to_string(c.transportSetting) + " " +
                              std::to_string(c.transports) + " " + std::to_string(c.startPolicy) + (c.busy ? " busy" : "");
    EXPECT_EQ(after, c.expected) << which;
    EXPECT_NE(started, SCHED_RR) << which << ": a thread it started";
    EXPECT_EQ(stopped, c.startPolicy) << which << ": after Stop()";
    EXPECT_EQ(transportPolicies.size(), c.transports > 1 ? static_cast<size_t>(c.transports) : 0u) << which;
    for (int policy : transportPolicies) EXPECT_EQ(policy, transportsExpected) << which << ": a transport thread";
  }
  // Another thread that services the same server takes it over; the first, still alive, gives
  // it back.
  ServerSettings settings;
  settings.port = 0;
  settings.roomThreadRealtimePriority = 1;
  DefaultGameServerHook hook;
  ManualClock clock;
  DevServer server(settings, hook, clock);
  ASSERT_TRUE(server.Start());
  std::atomic<long> firstId{0};
  std::atomic<bool> firstMayEnd{false};
  std::thread first([&] {
    server.Service(0);
    firstId = ThisThreadId();
    while (!firstMayEnd) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  });
  while (firstId == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_EQ(PolicyOfThread(firstId), serving);
  int second = -1;
  std::thread([&] {
    server.Service(0);
    second = PolicyOfThread(ThisThreadId());
  }).join();
  EXPECT_EQ(second, serving) << "the thread that serves now";
  EXPECT_EQ(PolicyOfThread(firstId), ownPolicy) << "the thread that served before";
  firstMayEnd = true;
  first.join();
  server.Stop();
  EXPECT_EQ(PolicyOfThread(ThisThreadId()), ownPolicy) << "the thread that made the server";
}

// A port served by several hosts is this server's alone: another server (of this process or
// any other of the same user) is refused it, whether it serves it with one host or several, and
// a server asking for any port is never given it (it would take a share of the first one's
// clients).
TEST(SharedPort, AServersPortIsRefusedToEveryOtherServer) {
  DefaultGameServerHook hook;
  ManualClock clock;
  ServerSettings first;
  first.port = 0;
  first.transportThreads = 3;
  DevServer owner(first, hook, clock);
  ASSERT_TRUE(owner.Start());
  ASSERT_NE(owner.port(), 0);
  for (const int transports : {1, 2, 4}) {
    SCOPED_TRACE(transports);
    ServerSettings settings;
    settings.port = owner.port();
    settings.transportThreads = transports;
    DefaultGameServerHook otherHook;
    DevServer other(settings, otherHook, clock);
    EXPECT_FALSE(other.Start()) << "a second server on the taken port";
  }
  // Servers given ports by the kernel while the first one holds its own.
  std::vector<std::unique_ptr<DefaultGameServerHook>> hooks;
  std::vector<std::unique_ptr<DevServer>> others;
  for (int i = 0; i < 64; ++i) {
    ServerSettings settings;
    settings.port = 0;
    settings.transportThreads = 2;
    hooks.push_back(std::make_unique<DefaultGameServerHook>());
    others.push_back(std::make_unique<DevServer>(settings, *hooks.back(), clock));
    ASSERT_TRUE(others.back()->Start());
    EXPECT_NE(others.back()->port(), owner.port());
    for (size_t j = 0; j + 1 < others.size(); ++j) EXPECT_NE(others.back()->port(), others[j]->port());
  }
}

TEST_F(DevServerTest, CachedEventsReachLateJoinersUntilTheirOwnerLeaves) {
  TestClient& a = Login("u-a");
  ASSERT_TRUE(Join(a, "r1"));
  room::RaiseEventOptions cached;
  cached.CachingOption = room::EventCaching::AddToRoomCache;
  room::RaiseEventOptions global;
  global.CachingOption = room::EventCaching::AddToRoomCacheGlobal;
  a.peer.OpRaiseEvent(7, Value(int32_t{70}), true, cached);
  a.peer.OpRaiseEvent(8, Value(int32_t{80}), true, global);
  a.peer.OpRaiseEvent(9, Value(int32_t{90}), true, cached);

  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(b, "r1"));
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.events.size() >= 4; }));  // login reply + three cached
  EXPECT_EQ(b.recorder.events[1].code, 7);
  EXPECT_EQ(b.recorder.events[2].code, 8);
  EXPECT_EQ(b.recorder.events[3].code, 9);
  EXPECT_EQ(b.recorder.events[1].sender, 1);

  // Removing by code; then the owner leaves and its remaining non-global event goes with it.
  room::RaiseEventOptions remove;
  remove.CachingOption = room::EventCaching::RemoveFromRoomCache;
  b.peer.OpRaiseEvent(9, Value(), true, remove);
  a.peer.LeaveRoom(false, false);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("PlayerDisconnected 1"); }));
  TestClient& c = Login("u-c");
  ASSERT_TRUE(Join(c, "r1"));
  Settle();
  ASSERT_EQ(c.recorder.events.size(), 2u);
  EXPECT_EQ(c.recorder.events[1].code, 8) << "a global cached event outlives its owner";

  b.peer.OpRemoveCompleteCache();
  TestClient& d = Login("u-d");
  Settle();
  ASSERT_TRUE(Join(d, "r1"));
  Settle();
  EXPECT_EQ(d.recorder.events.size(), 1u);
}

TEST_F(DevServerTest, LeaveInactiveAndRejoinWithinThePlayerTtlOnly) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  room::RoomOptions options;
  options.PlayerTtl = 10000;
  options.EmptyRoomTtl = 60000;
  ASSERT_TRUE(Join(a, "r1", options));
  ASSERT_TRUE(Join(b, "r1", options));
  b.peer.SetRoomCustomProperties(Hashtable{{std::string("k"), int32_t{1}}});

  b.peer.LeaveRoom(true, false);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("PlayerActivity 2 inactive") && b.peer.insideLobby(); }));
  EXPECT_TRUE(b.recorder.Has("LeftRoom"));
  EXPECT_EQ(a.peer.playerList().size(), 2u) << "an inactive player keeps its place";

  clock.Advance(9999);
  ASSERT_TRUE(b.peer.ReJoinRoom("r1"));
  ASSERT_TRUE(PumpUntil([&] { return b.peer.inRoom(); }));
  EXPECT_EQ(b.peer.player()->ID, 2);
  EXPECT_EQ(*b.peer.room()->CustomProperties.Find(std::string("k")), Value(int32_t{1}));
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("PlayerActivity 2 active"); }));
  EXPECT_FALSE(a.recorder.Has("PlayerConnected 2") && a.recorder.Count("PlayerConnected 2") > 1);

  // A lost connection makes the player inactive too; after the time-to-live its place is gone.
  b.peer.DisconnectFromServer();
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Count("PlayerActivity 2 inactive") == 2; }));
  clock.Advance(10000);
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("PlayerDisconnected 2"); }));
  TestClient& back = Login("u-b");
  ASSERT_TRUE(back.peer.ReJoinRoom("r1"));
  ASSERT_TRUE(PumpUntil([&] { return back.recorder.lastJoinFailure != 0; }));
  EXPECT_EQ(back.recorder.lastJoinFailure, room::ErrorCode::JoinFailedRejoinerNotFound);
}

TEST_F(DevServerTest, JoinFailuresCarryTheRoomServerCodes) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  TestClient& c = Login("u-c");
  room::RoomOptions two;
  two.MaxPlayers = 2;
  ASSERT_TRUE(Join(a, "full", two));
  ASSERT_TRUE(Join(b, "full", two));
  c.peer.JoinOrCreateRoom("full", two, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return c.recorder.lastJoinFailure != 0; }));
  EXPECT_EQ(c.recorder.lastJoinFailure, room::ErrorCode::GameFull);

  b.peer.LeaveRoom(false, false);
  ASSERT_TRUE(PumpUntil([&] { return b.peer.insideLobby(); }));
  ASSERT_TRUE(Join(b, "closed"));
  b.peer.SetRoomIsOpen(false);
  Settle();
  c.recorder.lastJoinFailure = 0;
  c.peer.JoinOrCreateRoom("closed", {}, nullptr, false);
  ASSERT_TRUE(PumpUntil([&] { return c.recorder.lastJoinFailure != 0; }));
  EXPECT_EQ(c.recorder.lastJoinFailure, room::ErrorCode::GameClosed);

  c.recorder.lastJoinFailure = 0;
  c.peer.ReJoinRoom("nowhere");
  ASSERT_TRUE(PumpUntil([&] { return c.recorder.lastJoinFailure != 0; }));
  EXPECT_EQ(c.recorder.lastJoinFailure, room::ErrorCode::GameDoesNotExist);
  EXPECT_TRUE(c.peer.insideLobby()) << "a failed join leaves the client where it was";
}

TEST_F(DevServerTest, MasterHandsOverToTheLowestActivePlayerWhenTheMasterLeaves) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  TestClient& c = Login("u-c");
  ASSERT_TRUE(Join(a, "r1"));
  ASSERT_TRUE(Join(b, "r1"));
  ASSERT_TRUE(Join(c, "r1"));
  a.peer.LeaveRoom(false, false);
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("MasterSwitched 2") && c.recorder.Has("MasterSwitched 2"); }));
  EXPECT_TRUE(b.peer.isMasterClient());
  EXPECT_FALSE(c.peer.isMasterClient());
  EXPECT_EQ(c.peer.masterClient()->ID, 2);
  EXPECT_TRUE(c.peer.masterClient()->IsMasterClient);
  // The new master may now write computer players' keys.
  b.peer.SetRoomCustomProperties(Hashtable{{std::string("PlayerName50"), "bot"}});
  ASSERT_TRUE(PumpUntil([&] { return c.peer.room()->CustomProperties.Contains(std::string("PlayerName50")); }));
}

// ----- friends and invitations

TEST_F(DevServerTest, FriendQueryMapsItsParametersWithEscapedNames) {
  hook.friends["u-a"] = {"u-b", "u-c", "u-z"};
  hook.profiles["u-b"] = {"Bé & Co/2", "head7", "frame3"};
  hook.profiles["u-c"] = {"丙", "", ""};
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  Login("u-c");
  ASSERT_TRUE(Join(b, "room of b"));

  ASSERT_TRUE(a.peer.FindFriends(nullptr));
  EXPECT_FALSE(a.peer.FindFriends(nullptr)) << "one query at a time";
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Has("UpdatedFriendList"); }));
  ASSERT_EQ(a.peer.FriendsCount(), 3);
  const auto& f = *a.peer.Friends();
  EXPECT_EQ(f[0].UserId, "u-b");
  EXPECT_EQ(f[0].Name, "Bé & Co/2");
  EXPECT_EQ(f[0].State, 2);
  EXPECT_EQ(f[0].Room, "room of b");
  EXPECT_EQ(f[0].Playerhead, "head7");
  EXPECT_EQ(f[0].PlayerheadFrame, "frame3");
  EXPECT_EQ(f[1].Name, "丙");
  EXPECT_EQ(f[1].State, 1);
  EXPECT_EQ(f[2].State, 0);

  // An explicit list is answered as given.
  std::vector<std::string> ids{"u-c"};
  ASSERT_TRUE(a.peer.FindFriends(&ids));
  ASSERT_TRUE(PumpUntil([&] { return a.recorder.Count("UpdatedFriendList") == 2; }));
  ASSERT_EQ(a.peer.FriendsCount(), 1);
  EXPECT_EQ((*a.peer.Friends())[0].UserId, "u-c");
}

TEST_F(DevServerTest, InvitationCarriesTheInviterRoomAndGameWithAnEscapedName) {
  TestClient& a = Login("u-a", "Ann & 安");
  TestClient& b = Login("u-b");
  EXPECT_FALSE(a.peer.InviteUser("u-b", 3)) << "outside a room nothing is sent";
  room::RoomOptions options;
  options.CustomRoomProperties.Set(std::string("GameType"), int32_t{3});
  options.CustomRoomProperties.Set(std::string("GameConfig"), "affix-12");
  ASSERT_TRUE(Join(a, "party", options));
  ASSERT_TRUE(a.peer.InviteUser("u-b", 3));
  ASSERT_TRUE(PumpUntil([&] { return b.recorder.Has("BeInvited"); }));
  const room::InviteInfo& info = b.recorder.invites.at(0);
  EXPECT_EQ(info.inviterUesrId, "u-a");
  EXPECT_EQ(info.inviterName, "Ann & 安");
  EXPECT_EQ(info.roomName, "party");
  EXPECT_EQ(info.totalGameType, 3);
  EXPECT_EQ(info.gameConfig, "affix-12");
  EXPECT_TRUE(a.recorder.invites.empty());
}

TEST_F(DevServerTest, ARandomJoinBegunByTheGameServerJoinsTheRoom) {
  TestClient& a = Login("u-a");
  TestClient& b = Login("u-b");
  ASSERT_TRUE(Join(a, "matched"));
  server->BeginRandomJoin("u-b", "matched");
  ASSERT_TRUE(PumpUntil([&] { return b.peer.inRoom(); }));
  EXPECT_TRUE(b.recorder.Has("BeginJoinRandomRoom"));
  EXPECT_EQ(b.peer.room()->Name, "matched");
}

}  // namespace
}  // namespace devserver::test
