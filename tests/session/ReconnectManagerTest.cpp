#include "session/ReconnectManager.h"

#include <gtest/gtest.h>

#include "platform/room/NuvonNetwork.h"
#include "session/LiveSession.h"

namespace session::test {
namespace {

class ReconnectManagerTest : public LiveSession {};

// The room client cannot start an attempt (never connected): each refusal counts as a failed
// attempt, so the schedule and the limit show without waiting for a transport.
TEST_F(ReconnectManagerTest, AttemptsBackOffDoublingToTheCapThenGiveUpToTheLobby) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  std::vector<std::string> scenes, warnings;
  hooks.loadScene = [&](const std::string& s) { scenes.push_back(s); };
  hooks.showWarning = [&](const std::string&, const std::string& t, bool) { warnings.push_back(t); };
  hooks.isLobbyScene = [] { return true; };
  hooks.activeScene = [] { return std::string("Room"); };
  ReconnectSettings settings;
  settings.firstRetryMs = 100;
  settings.maxRetryMs = 500;
  settings.maxAttempts = 6;
  int64_t now = 1000;
  ReconnectManager reconnect(peer, net, hooks, settings, [&] { return now; });
  room::NuvonNetwork::IsReconnectMasterServer = true;
  reconnect.Init();

  reconnect.OnDisconnectedFromNuvon();
  for (int ms = 0; ms < 3000 && !reconnect.gaveUp(); ms += 10) {
    now += 10;
    reconnect.Update();
  }
  // At once, then 100, 200, 400 and twice the cap of 500 after the one before.
  const std::vector<int64_t> expected = {1000, 1100, 1300, 1700, 2200, 2700};
  EXPECT_EQ(reconnect.attempts(), expected);
  EXPECT_TRUE(reconnect.gaveUp());
  EXPECT_FALSE(reconnect.isReconnect());
  EXPECT_EQ(scenes, std::vector<std::string>{"Lobby"});
  EXPECT_EQ(warnings.front(), "正在尝试重连");
  EXPECT_EQ(warnings.back(), "连接失败");

  // Given up: further notifications start nothing.
  reconnect.OnDisconnectedFromNuvon();
  now += 5000;
  reconnect.Update();
  EXPECT_EQ(reconnect.attempts().size(), expected.size());
}

TEST_F(ReconnectManagerTest, DelaysAreTheDocumentedSchedule) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  ReconnectManager reconnect(peer, net, hooks, ReconnectSettings{500, 8000, 8}, [] { return int64_t{0}; });
  const int expected[] = {0, 500, 1000, 2000, 4000, 8000, 8000, 8000};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(reconnect.DelayBefore(i), expected[i]) << i;
}

TEST_F(ReconnectManagerTest, DisarmedOrSinglePlayerDisconnectsBehaveAsDocumented) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  int popups = 0;
  bool single = false;
  hooks.showWarning = [&](const std::string&, const std::string&, bool) { ++popups; };
  hooks.singlePlayerRun = [&] { return single; };
  int64_t now = 0;
  ReconnectManager reconnect(peer, net, hooks, {}, [&] { return now; });
  reconnect.isNeedReconnect(false);
  reconnect.OnDisconnectedFromNuvon();
  EXPECT_TRUE(reconnect.attempts().empty());
  EXPECT_EQ(popups, 0);

  reconnect.Init();
  single = true;
  reconnect.OnDisconnectedFromNuvon();
  EXPECT_EQ(reconnect.attempts().size(), 1U);
  EXPECT_EQ(popups, 0) << "a single-player run reconnects silently";
}

TEST_F(ReconnectManagerTest, JoinFailuresShowTheTextOfTheirCode) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  std::vector<std::string> warnings;
  hooks.showWarning = [&](const std::string&, const std::string& t, bool) { warnings.push_back(t); };
  ReconnectManager reconnect(peer, net, hooks);
  for (int16_t code : {32758, 32764, 32765, 32766}) reconnect.OnNuvonJoinRoomFailed(code, "");
  EXPECT_EQ(warnings, (std::vector<std::string>{"房间不存在", "房间已解散", "房间已满", "加入房间失败"}));
}

TEST_F(ReconnectManagerTest, AServerRestartIsRepairedByLoggingInAgainWithTheSessionSecret) {
  SessionClient& c = NewClient("Rita");
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !c.scenes.empty() && c.peer.insideLobby(); }));
  const std::string uid = c.uid();
  const uint16_t port = server->port();

  StartServer(port);  // the old server says goodbye to its connections
  ASSERT_TRUE(PumpUntil([&] { return !c.reconnect.attempts().empty(); }));
  EXPECT_EQ(c.shown, "正在尝试重连");
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.reconnect.isReconnect(); }));
  EXPECT_EQ(c.uid(), uid) << "the same account, by uid and session secret";
  EXPECT_TRUE(c.shown.empty()) << "the popup is closed";
  EXPECT_TRUE(c.reconnect.attempts().empty()) << "a success starts the count over";
}

// Gave up once while the server was away; the player logged in again later: the next cut is
// repaired, not ignored as if the manager were still out of attempts.
TEST_F(ReconnectManagerTest, ACutAfterAGiveUpAndALoginIsReconnected) {
  SessionClient& c = NewClient("Gus", ReconnectSettings{10, 20, 1});
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !c.scenes.empty() && c.peer.insideLobby(); }));
  const std::string uid = c.uid();
  const uint16_t port = server->port();

  server.reset();  // the first cut: nothing answers
  // The transport's connect time-out ends the one attempt: its 10 s bound is looked at when a
  // resend of the connect falls due (0.5, 1.5, 3.5, 7.5, 15.5 s), so the attempt lasts about
  // 15.5 s of real time, whatever the machine's load; the wait leaves room beyond that.
  ASSERT_TRUE(PumpUntil([&] {
    nowMs += 10;
    return c.reconnect.gaveUp();
  }, std::chrono::seconds(60)));
  EXPECT_EQ(c.warnings.back(), "连接失败");

  StartServer(port);
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
  EXPECT_FALSE(c.reconnect.gaveUp()) << "the login's Init arms it again";
  EXPECT_TRUE(c.reconnect.attempts().empty());

  StartServer(port);  // the second cut
  ASSERT_TRUE(PumpUntil([&] {
    nowMs += 10;
    return !c.reconnect.attempts().empty();
  }));
  ASSERT_TRUE(PumpUntil([&] { return c.peer.insideLobby() && !c.reconnect.isReconnect(); }));
  EXPECT_EQ(c.uid(), uid);
  EXPECT_FALSE(c.reconnect.gaveUp());
}

TEST_F(ReconnectManagerTest, ADeliberateDisconnectForgetsAGiveUp) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  int64_t now = 0;
  ReconnectManager reconnect(peer, net, hooks, ReconnectSettings{10, 10, 1}, [&] { return now; });
  reconnect.Init();
  reconnect.OnDisconnectedFromNuvon();  // refused at once: never connected
  reconnect.OnDisconnectedFromNuvon();
  ASSERT_TRUE(reconnect.gaveUp());
  reconnect.isNeedReconnect(false);
  EXPECT_FALSE(reconnect.gaveUp());
  EXPECT_TRUE(reconnect.attempts().empty());
}

}  // namespace
}  // namespace session::test
