/*
 * Gives each test its own running devserver plus helpers that create clients, log them in and
 * bring them into rooms. Each client is paired with a recorder that turns its callbacks into text
 * lines and lists, which tests search after pumping. The usual order is SetUp(), then any change
 * to the client defaults, then Login() or NewClient(), then Join(). A client needs the server's
 * real port, so none can be made before the server has started.
 */
#pragma once
// A devserver on an ephemeral loopback port with clients in the same process. The test thread
// is everyone's main thread: Pump() services the server and every client in turn, and
// PumpUntil() repeats that until a condition holds or a deadline passes (no sleeps).

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/PumpUntil.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/ScriptedGameServerHook.h"

namespace devserver::test {

// Records every notification of one client as a line of text, and every room event.
class Recorder : public room::KelBehaviour {
 public:
  // The content is held by value, so an event can be examined long after its callback returned.
  struct Event {
    uint8_t code;
    room::Value content;
    int sender;
  };

  explicit Recorder(room::NetworkingPeer& peer) : room::KelBehaviour(peer) {
    // Room events come through a separate callback rather than a KelBehaviour override, so they
    // need a registration of their own. They go to `events` and add nothing to `lines`.
    handle_ = peer.AddEventCallback([this](uint8_t code, const room::Value& content, int sender) {
      events.push_back({code, content, sender});
    });
  }
  // The callback captures `this`; left registered, it would write into a destroyed recorder.
  ~Recorder() override { client().RemoveEventCallback(handle_); }

  std::vector<std::string> lines;
  std::vector<Event> events;
  std::vector<room::Hashtable> roomChanges;
  std::vector<room::InviteInfo> invites;
  int16_t lastJoinFailure = 0;
  std::string lastJoinFailureMessage;

  // Compares whole lines: "PlayerConnected 2" is not found in "PlayerConnected 21", and a failed
  // authentication must be asked for with its message.
  bool Has(const std::string& line) const {
    for (const auto& l : lines) {
      if (l == line) return true;
    }
    return false;
  }
  size_t Count(const std::string& line) const {
    size_t n = 0;
    // The comparison yields 0 or 1, so the sum is the number of equal lines.
    for (const auto& l : lines) n += l == line;
    return n;
  }
  std::vector<Event> EventsWithCode(uint8_t code) const {
    std::vector<Event> out;
    for (const auto& e : events) {
      if (e.code == code) out.push_back(e);
    }
    return out;
  }

  void OnConnectedToNuvon() override { lines.push_back("ConnectedToNuvon"); }
  void OnConnectedToMaster() override { lines.push_back("ConnectedToMaster"); }
  void OnJoinedLobby() override { lines.push_back("JoinedLobby"); }
  void OnLeftLobby() override { lines.push_back("LeftLobby"); }
  void OnCreatedRoom() override { lines.push_back("CreatedRoom"); }
  void OnJoinedRoom() override { lines.push_back("JoinedRoom"); }
  void OnLeftRoom() override { lines.push_back("LeftRoom"); }
  void OnDisconnectedFromNuvon() override { lines.push_back("Disconnected"); }
  void OnCustomAuthenticationFailed(const std::string& m) override { lines.push_back("AuthFailed " + m); }
  // The line holds only the code, so a test can match it without knowing the message text. The two
  // fields keep the latest failure alone, while `lines` keeps them all in order.
  void OnNuvonJoinRoomFailed(int16_t code, const std::string& message) override {
    lastJoinFailure = code;
    lastJoinFailureMessage = message;
    lines.push_back("JoinRoomFailed " + std::to_string(code));
  }
  void OnNuvonPlayerConnected(const room::NuvonPlayer& p) override { lines.push_back("PlayerConnected " + std::to_string(p.ID)); }
  void OnNuvonPlayerDisconnected(const room::NuvonPlayer& p) override {
    lines.push_back("PlayerDisconnected " + std::to_string(p.ID));
  }
  void OnNuvonPlayerActivityChanged(const room::NuvonPlayer& p) override {
    // Gives for example "PlayerActivity 2 inactive", and "PlayerActivity 2 active" once the player
    // is back.
    lines.push_back("PlayerActivity " + std::to_string(p.ID) + (p.IsInactive ? " inactive" : " active"));
  }
  void OnMasterClientSwitched(const room::NuvonPlayer& p) override { lines.push_back("MasterSwitched " + std::to_string(p.ID)); }
  // Kept as a table with no line of text, so Has() and Count() never see a room property change.
  void OnNuvonCustomRoomPropertiesChanged(const room::Hashtable& t) override { roomChanges.push_back(t); }
  void OnNuvonPlayerPropertiesChanged(const room::NuvonPlayer& p, const room::Hashtable&) override {
    lines.push_back("PlayerProperties " + std::to_string(p.ID));
  }
  void OnUpdatedFriendList() override { lines.push_back("UpdatedFriendList"); }
  void OnBeInvited(const room::InviteInfo& info) override {
    invites.push_back(info);
    lines.push_back("BeInvited");
  }
  void OnBeginJoinRandomRoom() override { lines.push_back("BeginJoinRandomRoom"); }

 private:
  int handle_ = 0;
};

// The order of the members matters: the recorder registers with the peer when built and
// unregisters when destroyed, so the peer must be built first and destroyed last.
struct TestClient {
  room::NetworkingPeer peer;
  Recorder recorder{peer};
};

class RoomHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    // Port 0 lets the system choose a free one, so test programs running side by side don't
    // collide. Any port set earlier is overwritten here.
    settings.port = 0;
    server = std::make_unique<DevServer>(settings, hook, clock);
    ASSERT_TRUE(server->Start());
    ASSERT_NE(server->port(), 0);
  }

  void TearDown() override {
    // Clients go before the server, so their destructors run while it still exists.
    clients.clear();
    server.reset();
  }

  void Pump() {
    server->Service(1);
    for (auto& c : clients) c->peer.Service();
  }

  // Returns the result of the wait and fails no test by itself, so callers must check it.
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return testcommon::PumpUntil([this] { Pump(); }, done, limit);
  }

  // Pumps for a few rounds so that anything already sent has arrived; for "nothing happened".
  void Settle() {
    for (int i = 0; i < 30; ++i) Pump();
  }

  // Only configures the client; connecting is left to the caller, which lets a test change its
  // settings first. The reference stays valid when more clients are added, because the vector
  // holds pointers, and ends with TearDown().
  TestClient& NewClient(const std::string& uid, const std::string& nickname = "",
                        const std::string& loginType = "0", const std::string& password = "") {
    clients.push_back(std::make_unique<TestClient>());
    TestClient& c = *clients.back();
    // Any negative value keeps the peer's own default, while 0 is a real override. It is read here
    // only, so it must be set before the client is created.
    if (clientAcknowledgementHoldMs >= 0) c.peer.acknowledgementHoldMs = clientAcknowledgementHoldMs;
    c.peer.settings.HostType = room::HostingOption::SelfHosted;
    c.peer.settings.ServerAddress = "127.0.0.1";
    // The port comes from the running server, since settings.port is still 0.
    c.peer.settings.ServerPort = server->port();
    c.peer.settings.AppID = settings.appId;
    c.peer.AuthValues.authType = room::CustomAuthenticationType::EditorLogin;
    c.peer.AuthValues.SetKeyValue("uid", uid);
    c.peer.AuthValues.SetKeyValue("nickname", nickname);
    c.peer.AuthValues.SetKeyValue("loginType", loginType);
    c.peer.AuthValues.SetKeyValue("password", password);
    c.peer.AuthValues.RefreshAuthParameter();
    return c;
  }

  // The clients' acknowledgement hold, if not their default.
  int clientAcknowledgementHoldMs = -1;

  // Without a nickname the uid serves as one: Login("u1") plays as "u1". Failures are recorded
  // with EXPECT, because ASSERT cannot be used in a function that returns a value; the caller gets
  // the client even when the login failed.
  TestClient& Login(const std::string& uid, const std::string& nickname = "") {
    TestClient& c = NewClient(uid, nickname.empty() ? uid : nickname);
    EXPECT_TRUE(c.peer.ConnectUsingSettings("1.0"));
    // A login's handshake (key exchange, authentication) is the slowest step under the sanitizers
    // on a loaded machine: it gets more time; the wait ends as soon as the lobby is joined.
    EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }, std::chrono::seconds(20))) << "login of " << uid;
    c.peer.SetPlayerName(nickname.empty() ? uid : nickname);
    return c;
  }

  // Creates the room if it doesn't exist, so the first caller makes it and later ones join it.
  // `options` are passed on each call. False means the client was not in a room within the default
  // five seconds.
  bool Join(TestClient& c, const std::string& roomName, const room::RoomOptions& options = {}) {
    c.peer.JoinOrCreateRoom(roomName, options, nullptr, false);
    return PumpUntil([&] { return c.peer.inRoom(); });
  }

  // Members are destroyed in reverse order, so the clients and the server go before the settings,
  // clock and hook that the server was built with.
  ServerSettings settings;
  ManualClock clock;
  ScriptedGameServerHook hook;
  std::unique_ptr<DevServer> server;
  std::vector<std::unique_ptr<TestClient>> clients;
};

}  // namespace devserver::test
