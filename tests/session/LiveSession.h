/*
 * Drives both sides of a connection by hand: Pump services the server once and then each client,
 * and PumpUntil repeats that until a condition holds or the limit passes. A client's services
 * share one peer, one net system and one set of hooks, and the hooks write into plain fields that
 * tests read. The fixture starts a server in SetUp; a test that needs other settings changes the
 * fields and calls StartServer again before it makes clients.
 */
#pragma once
// The client's session services over a devserver with the game server, all in this process:
// each SessionClient is one room client with its messaging front-end, hooks that record what
// the presentation would show, and the login, lobby, reconnection and resend services.

#include <sodium.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/PumpUntil.h"
#include "net/NetSystemManager.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/TestGiftPacks.h"
#include "session/LoginManager.h"
#include "session/PeerRoomTransport.h"
#include "session/ReconnectManager.h"
#include "session/ResendCountManager.h"
#include "session/SessionFixture.h"
#include "session/TutorialMenuMgr.h"

namespace session::test {

// The constructor hands out lambdas that capture this and pointers to sibling members, so an
// object must stay at its address. Members are initialised in declaration order, which puts peer,
// net and hooks before the services that take them.
struct SessionClient {
  SessionClient(uint16_t port, std::function<int64_t()> now)
      : transport(peer), reconnect(peer, net, hooks, std::move(now)), login(peer, net, hooks),
        menu(peer, net, hooks, [this] { return seconds; }), resend(net, nullptr) {
    peer.settings.HostType = room::HostingOption::SelfHosted;
    peer.settings.ServerAddress = "127.0.0.1";
    peer.settings.ServerPort = port;
    peer.settings.AppID = "roguelike";
    net.Init(transport);
    // warnings keeps the whole history, while shown is just the text now on screen; hideWarning
    // clears shown and leaves the history.
    hooks.showWarning = [this](const std::string&, const std::string& text, bool) {
      warnings.push_back(text);
      shown = text;
    };
    hooks.hideWarning = [this] { shown.clear(); };
    hooks.shownWarning = [this] { return shown; };
    hooks.loadScene = [this](const std::string& scene) {
      scenes.push_back(scene);
      active = scene;
    };
    hooks.activeScene = [this] { return active; };
    // Answers inside the call itself. With an empty name the dialog is counted but left
    // unanswered, so a login that needs a name stops there.
    hooks.showNameDialog = [this](std::function<void(const std::string&, const std::string&)> confirm,
                                  std::function<void()>) {
      ++nameDialogs;
      if (!name.empty()) confirm(name, "");
    };
    login.reconnect = &reconnect;
    login.resend = &resend;
    login.disconnect = [this] { menu.Disconnect(); };
    menu.reconnect = &reconnect;
    menu.baseRoomOptions = [](const std::string&, int gameType, int difficulty, const std::string&) {
      room::RoomOptions o;
      o.PlayerTtl = 60000;
      o.EmptyRoomTtl = 1000;
      o.CustomRoomProperties.Set(std::string("MatchingTime"), int32_t{-1});
      o.CustomRoomProperties.Set(std::string("GameType"), static_cast<int32_t>(gameType));
      o.CustomRoomProperties.Set(std::string("Difficulty"), static_cast<int32_t>(difficulty));
      return o;
    };
    resend.Init();
  }

  // The menu is updated after the peer, so it acts on what this round has just received.
  void Service() {
    peer.Service();
    menu.Update();
  }
  std::string uid() const { return peer.player() ? peer.player()->UserId : std::string(); }

  room::NetworkingPeer peer;
  PeerRoomTransport transport;
  net::NetSystemManager net;
  SessionHooks hooks;
  ReconnectManager reconnect;
  LoginManager login;
  TutorialMenuMgr menu;
  ResendCountManager resend;

  std::string name;  // typed into the name dialog
  double seconds = 0;
  std::vector<std::string> warnings, scenes;
  std::string shown, active = "Login";
  int nameDialogs = 0;
};

class LiveSession : public SessionFixture {
 protected:
  void SetUp() override {
    SessionFixture::SetUp();
    StartServer(0);
  }
  void TearDown() override {
    // Clients go first, then the server, which was given a reference to *game, and the game server
    // last.
    clients.clear();
    server.reset();
    game.reset();
    SessionFixture::TearDown();
  }

  // Also serves as a restart: the old pair is destroyed before the same accounts.db is opened
  // again, so accounts outlive it. requireRealName and adjustSettings are read here, and later
  // changes to them have no effect until the next call.
  void StartServer(uint16_t port) {
    server.reset();
    game.reset();
    gameserver::GameServerSettings s;
    s.databasePath = (serverFolder.Path() / "accounts.db").string();
    // The lowest libsodium costs keep password hashing quick in tests.
    s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
    s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
    s.requireRealName = requireRealName;
    s.giftPacks = gameserver::test::TestGiftPacks();
    if (adjustSettings) adjustSettings(s);
    game = std::make_unique<gameserver::GameServer>(s);
    devserver::ServerSettings settings;
    settings.port = port;
    server = std::make_unique<devserver::DevServer>(settings, *game, clock);
    ASSERT_TRUE(server->Start());
  }

  // The reference stays valid while more clients are added, because the vector holds pointers;
  // clients.clear() ends it. The port is asked from the running server, since StartServer(0) names
  // none.
  SessionClient& NewClient(const std::string& name = "") {
    clients.push_back(std::make_unique<SessionClient>(server ? server->port() : 0, [this] { return nowMs; }));
    clients.back()->name = name;
    return *clients.back();
  }

  void Pump() {
    if (server) server->Service(1);
    for (auto& c : clients) c->Service();
  }
  bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
    return testcommon::PumpUntil([this] { Pump(); }, done, limit);
  }
  // A fresh install: no stored guest id (the stored preferences are shared by the clients of
  // one process, as by the runs of one device).
  void ForgetGuest() {
    core::PlayerPrefsManager::SavePlayerPrefs<std::string>(core::PlayerPrefsKey::ClientVisitorUid, "");
  }

  testcommon::TempFolder serverFolder{"session_server"};
  devserver::ManualClock clock;
  bool requireRealName = false;
  // Changes to the game server's settings before it starts (a fixture's own hooks).
  std::function<void(gameserver::GameServerSettings&)> adjustSettings;
  int64_t nowMs = 0;
  std::unique_ptr<gameserver::GameServer> game;
  std::unique_ptr<devserver::DevServer> server;
  std::vector<std::unique_ptr<SessionClient>> clients;
};

}  // namespace session::test
