#pragma once
// A devserver with the game server on an ephemeral loopback port and room clients in this
// process; the database lives in a temp folder so that a test can restart the server on it.

#include <gtest/gtest.h>
#include <sodium.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "common/PumpUntil.h"
#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/RoomHarness.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "server/devserver/gameserver/TestGiftPacks.h"

namespace gameserver::test {

using devserver::test::Recorder;

inline std::vector<std::pair<std::string, std::string>> GuestKeys(const std::string& uid = "",
                                                                  const std::string& loginType = "0",
                                                                  const std::string& nickname = "") {
  return {{"uid", uid}, {"loginType", loginType}, {"nickname", nickname}, {"cid", ""}, {"email", ""},
          {"isRegister", "0"}, {"password", ""}};
}

inline std::vector<std::pair<std::string, std::string>> EmailKeys(const std::string& email, const std::string& password,
                                                                  bool isRegister) {
  return {{"uid", ""}, {"nickname", ""}, {"loginType", "1"}, {"cid", ""}, {"email", email},
          {"isRegister", isRegister ? "1" : "0"}, {"password", password}};
}

struct Client {
  room::NetworkingPeer peer;
  Recorder recorder{peer};
};

class GameServerHarness : public ::testing::Test {
 protected:
  void SetUp() override { StartServer(0); }
  void TearDown() override {
    clients.clear();
    server.reset();
    game.reset();
  }

  // Changes to the game server's settings before it starts.
  std::function<void(GameServerSettings&)> adjustSettings;
  // Starts (or restarts) the devserver and the game server on the same database.
  void StartServer(uint16_t port) {
    server.reset();
    game.reset();
    waitedIn_.clear();
    GameServerSettings s;
    s.databasePath = (folder.Path() / "accounts.db").string();
    s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    s.giftPacks = TestGiftPacks();
    // The count rows' random additions at their highest: a run's rewards are known.
    s.countDraw = [](int64_t, int64_t high) { return high; };
    if (adjustSettings) adjustSettings(s);
    game = std::make_unique<GameServer>(s);
    devserver::ServerSettings settings;
    settings.port = port;
    server = std::make_unique<devserver::DevServer>(settings, *game, clock);
    ASSERT_TRUE(server->Start());
  }

  void Pump() {
    server->Service(1);
    for (auto& c : clients) c->peer.Service();
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return testcommon::PumpUntil([this] { Pump(); }, done, limit);
  }

  // A client whose authentication carries these key-values (in order) and secret.
  Client& NewClient(const std::vector<std::pair<std::string, std::string>>& keys, const std::string& secret = "") {
    clients.push_back(std::make_unique<Client>());
    Client& c = *clients.back();
    c.peer.settings.HostType = room::HostingOption::SelfHosted;
    c.peer.settings.ServerAddress = "127.0.0.1";
    c.peer.settings.ServerPort = server->port();
    c.peer.settings.AppID = "roguelike";
    c.peer.AuthValues.authType = room::CustomAuthenticationType::EditorLogin;
    for (const auto& [k, v] : keys) c.peer.AuthValues.SetKeyValue(k, v);
    c.peer.AuthValues.Token = secret;
    c.peer.AuthValues.RefreshAuthParameter();
    return c;
  }

  // Connects and waits for the login reply; the reply's rtCode.
  int16_t Login(Client& c) {
    EXPECT_TRUE(c.peer.ConnectUsingSettings("1.0"));
    std::shared_ptr<net::S2C_Login> reply;
    PumpUntil([&] { return (reply = Last<net::S2C_Login>(c)) != nullptr; });
    return reply ? reply->rtCode : -1;
  }

  // The messages of class T the game server pushed to the client, in order.
  template <class T>
  std::vector<std::shared_ptr<T>> All(Client& c) {
    std::vector<std::shared_ptr<T>> out;
    for (const auto& e : c.recorder.EventsWithCode(180)) {
      const auto* bytes = e.content.As<std::vector<uint8_t>>();
      if (!bytes || bytes->size() < 4) continue;
      int32_t code = ((*bytes)[0] << 24) | ((*bytes)[1] << 16) | ((*bytes)[2] << 8) | (*bytes)[3];
      if (code != T::kCode) continue;
      std::unique_ptr<net::BaseProtocol> m = net.GetProtocol(*bytes);
      out.push_back(std::shared_ptr<T>(static_cast<T*>(m.release())));
    }
    return out;
  }
  template <class T>
  std::shared_ptr<T> Last(Client& c) {
    auto all = All<T>(c);
    return all.empty() ? nullptr : all.back();
  }

  // A guest's first login: its uid and the session secret the room server handed out.
  std::pair<std::string, std::string> NewGuest(const std::string& nickname = "") {
    Client& c = NewClient(GuestKeys("", "0", nickname));
    Login(c);
    EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
    return {c.peer.AuthValues.UserId, c.peer.AuthValues.Token};
  }

  // A new guest, logged in and in the lobby.
  Client& LoggedInGuest(const std::string& nickname) {
    Client& c = NewClient(GuestKeys("", "0", nickname));
    Login(c);
    EXPECT_TRUE(PumpUntil([&] { return c.peer.insideLobby(); }));
    return c;
  }

  // The clients, each from a waiting room of its own, ask the game server for a match and join
  // the room it names (the server's match size is two): the matched room's name.
  std::string PlayMatch(std::vector<Client*> players) {
    for (Client* c : players) {
      c->peer.JoinOrCreateRoom("wait-" + c->peer.AuthValues.UserId, room::RoomOptions{}, nullptr, false);
      EXPECT_TRUE(PumpUntil([&] { return c->peer.inRoom(); }));
      net::C2S_Match match;
      match.gameId = c->peer.room()->Name;
      match.UserList = std::vector<net::String>{c->peer.AuthValues.UserId};
      match.matchType = 0;  // the adventure map: a mode every account may play
      Send(*c, match);
    }
    EXPECT_TRUE(PumpUntil([&] {
      return std::all_of(players.begin(), players.end(), [&](Client* c) { return Last<net::S2C_Match>(*c) != nullptr; });
    }));
    const std::string gameId = *Last<net::S2C_Match>(*players[0])->gameId;
    for (Client* c : players) {
      c->peer.LeaveRoom(false, false);
      EXPECT_TRUE(PumpUntil([&] { return !c->peer.inRoom() && c->peer.insideLobby(); }));
      c->peer.JoinOrCreateRoom(gameId, room::RoomOptions{}, nullptr, false);
      EXPECT_TRUE(PumpUntil([&] { return c->peer.inRoom() && c->peer.room()->Name == gameId; }));
    }
    return gameId;
  }

  // The room's relay played its waiting room (once) and then these level sessions, `ms` of play
  // each: all the game server pays a settlement of the room for (what its clients write into the
  // room counts for nothing).
  void PlayLevels(const std::string& room, const std::vector<std::string>& scenes, int64_t ms = 60000) {
    if (waitedIn_.insert(room).second) {
      game->OnRoomSessionStarted(room, "waiting-room");
      game->OnRoomTicksRelayed(room, 5000, 20);
    }
    for (const std::string& scene : scenes) {
      game->OnRoomSessionStarted(room, scene);
      game->OnRoomTicksRelayed(room, static_cast<int>(ms / 20), 20);
    }
  }

  // The account holds the unlock item (as one earned outside its rank's rows).
  void GrantUnlock(const std::string& uid, int item) {
    SqlQuery q(game->store().Handle(), "INSERT OR IGNORE INTO unlocks (uid, item) VALUES (?1, ?2);");
    q.Bind(1, uid).Bind(2, static_cast<int64_t>(item));
    q.Row();
  }

  void Send(Client& c, net::BaseProtocol& m) {
    room::Parameters p;
    FillAbsentRecords(m);
    p.Set(245, net::NetSystemManager::GetProtocolBytes(m));
    c.peer.OpCustom(180, p, true, 0, false);
  }

  std::set<std::string> waitedIn_;
  testcommon::TempFolder folder{"gameserver"};
  devserver::ManualClock clock;
  net::NetSystemManager net;
  std::unique_ptr<GameServer> game;
  std::unique_ptr<devserver::DevServer> server;
  std::vector<std::unique_ptr<Client>> clients;
};

}  // namespace gameserver::test
