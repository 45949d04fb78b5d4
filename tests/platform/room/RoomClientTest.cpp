// The room client's own rules, without a server: offline mode, the replay-aware property setter,
// re-keying the player table, refusals and the notification order.

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "common/LogCapture.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/room/RoomLog.h"

namespace room {
namespace {

// Records the callbacks in the order they arrive. The inherited constructors register the object,
// either with the client passed in or with the static front's client.
class Lines : public KelBehaviour {
 public:
  using KelBehaviour::KelBehaviour;
  std::vector<std::string> lines;
  // Lets a test run code inside the callback, after the line has been recorded, for example to
  // destroy another listener in the middle of a notification.
  std::function<void()> onJoinedRoom;
  void OnConnectedToMaster() override { lines.push_back("ConnectedToMaster"); }
  void OnCreatedRoom() override { lines.push_back("CreatedRoom"); }
  void OnJoinedRoom() override {
    lines.push_back("JoinedRoom");
    if (onJoinedRoom) onJoinedRoom();
  }
  void OnLeftRoom() override { lines.push_back("LeftRoom"); }
  void OnNuvonCustomRoomPropertiesChanged(const Hashtable& t) override { lines.push_back("Props " + t.ToString()); }
};

TEST(RoomLog, WithoutASinkLinesGoToTheEngineLog) {
  const testcommon::LogCapture log;
  // SetLogSink returns the sink it replaces, and the test has to put that one back, since the sink
  // is shared by the whole process.
  const LogSink previous = SetLogSink(nullptr);
  Log(LogLevel::Info, "i");
  Log(LogLevel::Warning, "w");
  Log(LogLevel::Error, "e");
  SetLogSink(previous);
  EXPECT_EQ(log.Entries(), (std::vector<testcommon::LogCapture::Entry>{
                        {engine::LogType::Log, "i"}, {engine::LogType::Warning, "w"}, {engine::LogType::Error, "e"}}));
}

class RoomClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Info lines are left out, so logged.back() is the latest warning or error.
    previous_ = SetLogSink([this](LogLevel level, const std::string& text) {
      if (level != LogLevel::Info) logged.push_back(text);
    });
  }
  // The sink captures the fixture and writes to logged, which is destroyed before client. It must
  // go now, so that nothing client logs in its destructor reaches a dead vector.
  void TearDown() override { SetLogSink(previous_); }

  void GoOffline() {
    client.settings.HostType = HostingOption::OfflineMode;
    // A failed ASSERT in a helper leaves only the helper; the test that called it would run on.
    ASSERT_TRUE(client.ConnectUsingSettings("1.0"));
  }

  NetworkingPeer client;
  std::vector<std::string> logged;

 private:
  LogSink previous_;
};

TEST_F(RoomClientTest, OfflineModeRunsAOneRoomGameLocally) {
  Lines lines(client);
  GoOffline();
  RoomOptions options;
  options.CustomRoomProperties.Set(std::string("level"), int32_t{1});
  ASSERT_TRUE(client.JoinOrCreateRoom("solo", options, nullptr, false));
  // The order is what listeners rely on: the room's properties are heard before CreatedRoom, and
  // CreatedRoom before JoinedRoom.
  EXPECT_EQ(lines.lines, (std::vector<std::string>{"ConnectedToMaster", "Props {\"level\": 1}", "CreatedRoom", "JoinedRoom"}));
  EXPECT_TRUE(client.inRoom());
  EXPECT_TRUE(client.isMasterClient());
  EXPECT_EQ(client.masterClient(), client.player());
  EXPECT_FALSE(client.JoinOrCreateRoom("second", options, nullptr, false)) << "an offline room is still joined";
  EXPECT_FALSE(client.ReJoinRoom("solo"));
  EXPECT_EQ(logged.back(), "ReJoinRoom failed due to offline mode.");
  EXPECT_FALSE(client.OpRaiseEvent(1, Value(), true, RaiseEventOptions::Default)) << "offline sends nothing";
  ASSERT_TRUE(client.LeaveRoom(false, false));
  EXPECT_EQ(lines.lines.back(), "LeftRoom");
  EXPECT_FALSE(client.inRoom());
}

TEST_F(RoomClientTest, PropertySetterHonoursTheReplayMode) {
  Lines lines(client);
  GoOffline();
  ASSERT_TRUE(client.JoinOrCreateRoom("solo", {}, nullptr, false));
  std::vector<Hashtable> looped;
  client.AddSinglePlayerPropertiesReceiver([&](const Hashtable& t) { looped.push_back(t); });
  ReplayModeForRoom mode = ReplayModeForRoom::SinglePlayer;
  // Reads mode through a reference, so the test changes the replay mode by assigning to the
  // variable.
  client.ReplayMode = [&] { return mode; };
  // Connecting and joining have already left lines, so the check compares counts instead of
  // expecting an empty list.
  size_t notified = lines.lines.size();

  Hashtable write{{std::string("LightFactor"), std::vector<int32_t>{4, 5}}};
  ASSERT_TRUE(client.SetRoomCustomProperties(write));
  ASSERT_EQ(looped.size(), 1u) << "handed over inside the call";
  EXPECT_EQ(looped[0], write);
  EXPECT_EQ(lines.lines.size(), notified) << "single-player writes reach only the loop-back receiver";
  EXPECT_FALSE(client.room()->CustomProperties.Contains(std::string("LightFactor")));

  mode = ReplayModeForRoom::LoadReplay;
  // While a replay loads, the write is refused outright: neither the room nor the loop-back
  // receiver gets it.
  EXPECT_FALSE(client.SetRoomCustomProperties(write));
  EXPECT_EQ(looped.size(), 1u);

  mode = ReplayModeForRoom::NoReplay;
  ASSERT_TRUE(client.SetRoomCustomProperties(write));
  EXPECT_EQ(lines.lines.back(), "Props {\"LightFactor\": [4,5]}") << "applied and heard before returning";
  EXPECT_TRUE(client.room()->CustomProperties.Contains(std::string("LightFactor")));
}

TEST_F(RoomClientTest, RefreshActorsReKeysPlayersWhoseNumberChanged) {
  GoOffline();
  ASSERT_TRUE(client.JoinOrCreateRoom("solo", {}, nullptr, false));
  auto& players = client.room()->Players;
  // The offline room holds only the local player, under key 1; a second one is put in by hand so
  // that its number can be changed.
  auto other = std::make_shared<NuvonPlayer>();
  other->ID = 3;
  players[3] = other;
  std::map<int, NuvonPlayer*> before;
  for (auto& [k, p] : players) before[k] = p.get();
  client.RefreshActors();
  EXPECT_EQ(players.size(), 2u);
  // For a key that was not there before, before[k] gives null, so an added or moved player fails
  // the comparison too.
  for (auto& [k, p] : players) EXPECT_EQ(before[k], p.get()) << "keys that match stay";

  // The number changes while the entry still sits under 3. RefreshActors has to move that same
  // object to 7 and leave the local player under 1.
  other->ID = 7;
  client.RefreshActors();
  EXPECT_EQ(players.count(3), 0u);
  ASSERT_EQ(players.count(7), 1u);
  EXPECT_EQ(players[7], other);
  EXPECT_EQ(players[1], client.player());
}

TEST_F(RoomClientTest, RefusalsOutsideTheRightState) {
  EXPECT_FALSE(client.CustomIsConnected());
  EXPECT_FALSE(client.InviteUser("u-2", 1)) << "outside a room nothing is sent";
  EXPECT_FALSE(client.FindFriends(nullptr));
  EXPECT_FALSE(client.SetRoomCustomProperties(Hashtable{{std::string("k"), int32_t{1}}}));
  EXPECT_FALSE(client.JoinOrCreateRoom("", {}, nullptr, false));
  EXPECT_FALSE(client.JoinOrCreateRoom("r", {}, nullptr, false)) << "not on the master server";
  EXPECT_FALSE(client.Reconnect());
  // rfind from position 0 tests for a prefix, because the message ends with the current state,
  // which is not checked.
  EXPECT_EQ(logged.back().rfind("Reconnect() failed. It seems the client wasn't connected before?! Current state: ", 0), 0u);
  EXPECT_FALSE(client.ReconnectAndRejoin());
  EXPECT_EQ(logged.back(), "ReconnectAndRejoin() failed. It seems the client wasn't connected to a game server before (no address).");
  EXPECT_FALSE(client.ConnectUsingSettings("1.0")) << "no hosting type";
  try {
    Parameters p;
    // Unlike the refusals above, which return false, this one throws.
    client.OpCustom(180, p, true, 0, true);
    FAIL() << "an encrypted send before the key exchange must throw";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Can't use encryption yet. Exchange keys first.");
  }
  NuvonPlayer remote;
  // This setter and the two below are checked only through the error they log.
  client.SetNickName(remote, "x");
  EXPECT_EQ(logged.back(), "Error: Cannot change the name of a remote player!");
  client.SetRoomIsOpen(false);
  EXPECT_EQ(logged.back(), "Can't set open when not in that room.");
  client.SetRoomIsVisible(false);
  EXPECT_EQ(logged.back(), "Can't set visible when not in that room.");
}

TEST_F(RoomClientTest, ConnectWhileConnectingWarnsAndRefuses) {
  client.settings.HostType = HostingOption::SelfHosted;
  client.settings.ServerAddress = "127.0.0.1";
  client.settings.ServerPort = 9;  // nobody answers; the attempt stays under way
  // True means that the attempt has begun, not that a connection exists, as the last check shows.
  ASSERT_TRUE(client.ConnectUsingSettings("1.0"));
  EXPECT_FALSE(client.ConnectUsingSettings("1.0"));
  EXPECT_NE(logged.back().find("ConnectUsingSettings() failed"), std::string::npos);
  EXPECT_FALSE(client.CustomIsConnected());
}

TEST_F(RoomClientTest, MessageQueuePausesForALevelLoadOnly) {
  std::vector<std::string> loaded;
  client.LoadSceneHook = [&](const std::string& scene) { loaded.push_back(scene); };
  client.LoadLevelAsync("Main");
  EXPECT_EQ(loaded, std::vector<std::string>{"Main"});
  EXPECT_FALSE(client.isMessageQueueRunning);
  client.StartReceiveMessage();
  EXPECT_TRUE(client.isMessageQueueRunning);
  // A pause set directly, with no level load behind it, has to survive StartReceiveMessage.
  client.isMessageQueueRunning = false;
  client.StartReceiveMessage();
  EXPECT_FALSE(client.isMessageQueueRunning) << "resumes only what a level load paused";
}

TEST_F(RoomClientTest, ABehaviourDestroyedByACallbackIsNotCalledAfterwards) {
  // first registers before second and so hears JoinedRoom first. Its callback destroys second
  // while the notification is still going round, and the client must then pass over the dead
  // entry.
  auto first = std::make_unique<Lines>(client);
  auto second = std::make_unique<Lines>(client);
  first->onJoinedRoom = [&] { second.reset(); };
  GoOffline();
  ASSERT_TRUE(client.JoinOrCreateRoom("solo", {}, nullptr, false));
  EXPECT_EQ(first->lines.back(), "JoinedRoom");
  EXPECT_EQ(client.KelCallBackList().size(), 1u);
}

TEST_F(RoomClientTest, StaticFrontInitialisesOnceAndNeedsInstalledSettings) {
  auto own = std::make_shared<NetworkingPeer>();
  NuvonNetwork::SetClient(own);
  // These statics may have been set earlier in the process, so they are put back for CustomInit to
  // run as if for the first time.
  NuvonNetwork::isCustomInit = false;
  NuvonNetwork::NuvonServerSettings.reset();
  NuvonNetwork::CustomInit();
  EXPECT_TRUE(NuvonNetwork::isCustomInit);
  EXPECT_EQ(own->QuickResendAttempts, 3);
  EXPECT_EQ(own->SentCountAllowance, 7);
  // Without installed settings there is nothing to connect with, and the call returns false.
  EXPECT_FALSE(NuvonNetwork::ConnectUsingSettings("1.0"));
  {
    // The inner scope ends this registration while the front still has its client.
    Lines viaFront;  // registers with the front's client
    EXPECT_EQ(&viaFront.client(), own.get());
  }
  // The front would otherwise keep the peer for the tests that follow.
  NuvonNetwork::SetClient(nullptr);
}

// The keys' status reaches the main thread after the network thread queued it; a link lost in
// between has taken the keys, so the login waits for the disconnect that follows instead of
// throwing out of the service loop.
class LateKeysPeer : public NetworkingPeer {
 public:
  // Delivers the status by hand, as the service loop would, so the test needs no network.
  void KeysArrived() { OnStatusChanged(StatusCode::EncryptionEstablished, DisconnectCause::None); }
};

TEST(RoomClientKeys, KeysWhoseLinkIsAlreadyGoneSendNoLogin) {
  // A new peer has no link and no keys, the same situation as a link lost before the status is
  // handled.
  LateKeysPeer peer;
  EXPECT_NO_THROW(peer.KeysArrived());
  EXPECT_FALSE(peer.HasUnsentMessages());
}

}  // namespace
}  // namespace room

