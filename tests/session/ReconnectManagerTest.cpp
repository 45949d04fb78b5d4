#include "session/ReconnectManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "platform/room/NuvonNetwork.h"
#include "session/LiveSession.h"

namespace session::test {
namespace {

class ReconnectManagerTest : public LiveSession {};

// Counts the room client's disconnect notifications beside the manager.
struct DisconnectCounter : room::KelBehaviour {
  using room::KelBehaviour::KelBehaviour;
  void OnDisconnectedFromNuvon() override { ++count; }
  int count = 0;
};

// The manager once backed off (0.5 s doubling to 8 s) and gave up after 8 attempts; the
// reconnection has no timer and no limit. The room client cannot start these attempts (never
// connected), so the notifications are the test's own: over 40 s each makes one attempt at its
// own moment, the popup stays up, and nothing gives up or leaves the scene.
TEST_F(ReconnectManagerTest, EveryDisconnectNotificationMakesOneImmediateAttemptWithoutLimit) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  std::vector<std::string> scenes, warnings;
  std::string shown;
  hooks.loadScene = [&](const std::string& s) { scenes.push_back(s); };
  hooks.showWarning = [&](const std::string&, const std::string& t, bool) { warnings.push_back(shown = t); };
  hooks.shownWarning = [&] { return shown; };
  hooks.isLobbyScene = [] { return true; };
  hooks.activeScene = [] { return std::string("Room"); };
  int64_t now = 1000;
  ReconnectManager reconnect(peer, net, hooks, [&] { return now; });
  room::NuvonNetwork::IsReconnectMasterServer = true;
  reconnect.Init();

  // Two in a row, then one each time a transport's connect would time out, well past 31 s.
  const std::vector<int64_t> notifications = {1000, 1000, 16500, 32000, 36000, 41000};
  for (int64_t at : notifications) {
    now = at;
    reconnect.OnDisconnectedFromNuvon();
  }
  EXPECT_EQ(reconnect.attempts(), notifications);
  EXPECT_TRUE(reconnect.isReconnect());
  EXPECT_EQ(warnings, std::vector<std::string>{"正在尝试重连"}) << "shown once, never a failure";
  EXPECT_TRUE(scenes.empty());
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
  ReconnectManager reconnect(peer, net, hooks, [&] { return now; });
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

// The server is away for longer than the old back-off's 8 attempts (about 31 s): every
// disconnect notification (each failed attempt's connect time-out ends in one) makes one attempt
// at once, none gives up, and the client is back in the lobby once the server answers.
TEST_F(ReconnectManagerTest, AServerAwayLongerThanTheOldLimitIsRejoinedOnceItAnswers) {
  SessionClient& c = NewClient("Gus");
  DisconnectCounter disconnects(c.peer);
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !c.scenes.empty() && c.peer.insideLobby(); }));
  const std::string uid = c.uid();
  const uint16_t port = server->port();

  const size_t scenes = c.scenes.size();
  server.reset();  // nothing answers
  const auto cut = std::chrono::steady_clock::now();
  bool oneEach = true;
  // The transport's connect time-out ends each attempt after about 15.5 s of real time (its
  // 10 s bound is looked at when a resend falls due), whatever the machine's load.
  ASSERT_TRUE(PumpUntil([&] {
    nowMs += 10;
    oneEach = oneEach && c.reconnect.attempts().size() == static_cast<size_t>(disconnects.count);
    return std::chrono::steady_clock::now() - cut > std::chrono::seconds(32) && disconnects.count >= 3;
  }, std::chrono::seconds(90)));
  EXPECT_TRUE(oneEach) << "one attempt for each notification, at once";
  EXPECT_EQ(std::count(c.warnings.begin(), c.warnings.end(), std::string("连接失败")), 0);
  EXPECT_EQ(c.shown, "正在尝试重连");
  EXPECT_TRUE(c.reconnect.isReconnect());

  StartServer(port);
  ASSERT_TRUE(PumpUntil([&] {
    nowMs += 10;
    return c.peer.insideLobby() && !c.reconnect.isReconnect();
  }, std::chrono::seconds(30)));
  EXPECT_EQ(c.uid(), uid);
  EXPECT_TRUE(c.shown.empty()) << "the popup is closed";
  EXPECT_EQ(c.reconnect.attempts().size(), 0U) << "a success starts the record over";
  // (The login the reconnection repeats enters its first scene again.)
  EXPECT_EQ(std::count(c.scenes.begin() + static_cast<std::ptrdiff_t>(scenes), c.scenes.end(), std::string("Main")), 0)
      << "no way back to the main menu was taken";
}

// Cut off while its room stands: the server is not served for longer than the old back-off's
// 8 attempts (its rooms and players' time-to-live run on its own clock, which stands still), so
// the room and the player's place in it stay. Each disconnect notification makes one attempt to
// rejoin at once, none gives up, and once the server answers the client is back in the same
// room as the same actor.
TEST_F(ReconnectManagerTest, AClientCutOffWhileItsRoomStandsRejoinsItOnceTheServerAnswers) {
  SessionClient& c = NewClient("Ida");
  DisconnectCounter disconnects(c.peer);
  ASSERT_TRUE(c.login.VisitorLogin());
  ASSERT_TRUE(PumpUntil([&] { return !c.scenes.empty() && c.peer.insideLobby(); }));
  c.menu.JoinOrCreateRoom("standing", false);
  ASSERT_TRUE(PumpUntil([&] { return c.peer.inRoom(); }));
  c.active = "Room";
  const std::string uid = c.uid();
  const std::string room = c.peer.room()->Name;
  const int actor = c.peer.player()->ID;

  const auto cut = std::chrono::steady_clock::now();
  bool oneEach = true;
  // Only the client is served: nothing answers it.
  ASSERT_TRUE(testcommon::PumpUntil(
      [&] {
        c.Service();
        nowMs += 10;
      },
      [&] {
        oneEach = oneEach && c.reconnect.attempts().size() == static_cast<size_t>(disconnects.count);
        return std::chrono::steady_clock::now() - cut > std::chrono::seconds(32) && disconnects.count >= 3;
      },
      std::chrono::seconds(90)));
  EXPECT_TRUE(oneEach) << "one attempt for each notification, at once";
  EXPECT_FALSE(c.peer.inRoom());
  EXPECT_EQ(std::count(c.warnings.begin(), c.warnings.end(), std::string("连接失败")), 0);
  EXPECT_EQ(c.shown, "正在尝试重连");
  EXPECT_TRUE(c.reconnect.isReconnect());

  ASSERT_TRUE(PumpUntil([&] {
    nowMs += 10;
    return c.peer.inRoom() && !c.reconnect.isReconnect();
  }, std::chrono::seconds(30)));
  EXPECT_EQ(c.uid(), uid);
  EXPECT_EQ(c.peer.room()->Name, room);
  EXPECT_EQ(c.peer.player()->ID, actor) << "its own place in the room";
  EXPECT_TRUE(c.shown.empty()) << "the popup is closed";
  EXPECT_TRUE(c.reconnect.attempts().empty()) << "a success starts the record over";
  EXPECT_EQ(std::count(c.scenes.begin(), c.scenes.end(), std::string("Main")), 0) << "no way back to the main menu";
}

TEST_F(ReconnectManagerTest, ADeliberateDisconnectDisarmsIt) {
  room::NetworkingPeer peer;
  net::NetSystemManager net;
  SessionHooks hooks;
  int64_t now = 0;
  ReconnectManager reconnect(peer, net, hooks, [&] { return now; });
  reconnect.Init();
  reconnect.OnDisconnectedFromNuvon();  // refused at once: never connected
  ASSERT_EQ(reconnect.attempts().size(), 1U);
  reconnect.isNeedReconnect(false);
  EXPECT_FALSE(reconnect.isReconnect());
  EXPECT_TRUE(reconnect.attempts().empty());
  reconnect.OnDisconnectedFromNuvon();
  EXPECT_TRUE(reconnect.attempts().empty());
}

}  // namespace
}  // namespace session::test
