// devserver: the stand-in for the realtime room server with the game server behind it.
// Listens on loopback unless told otherwise; prints "listening on ADDRESS:PORT" once bound
// (port 0 picks a free one) and "beacons on ADDRESS:PORT" for the HTTP endpoint that records
// beacons and forwarded logs.
//
//   devserver [--address A] [--port N] [--app-id ID] [--step-ms N] [--data DIR]
//             [--http-port N] [--upload-port N] [--upload-token T] [--match-size N] [--no-game-server] [--content DIR] [--content-port N]
//             [--developer-rooms] [--developer-logins] [--config DIR] [--review-code CODE] [--no-demo-content]
//             [--guide-finished] [--factor-ready] [--pet-worn PET] [--deck-worn CARD,CARD...] [--ark-unlocked] [--training-unlocked]
//             [--extra-mails N] [--extra-friends N] [--stars N] [--time-scale N]
//
// --data DIR holds the account database "accounts.db" and the record file "beacons.log"
// (default: the folder "devserver-data" in the working directory). --no-game-server runs the
// room server alone, accepting every login as the uid it names. --content DIR serves that
// folder's version file and update packages over HTTP ("content on URL"). --developer-rooms marks
// every room it creates as a developer room (the room key "DeveloperMode"): developer builds of
// the client run console commands there, and lets the game server grant materials to the
// developer tools (C2S_AddMaterial, refused otherwise). --developer-logins lets the developer tools
// of a developer build log in as any uid they name (refused without it). --config DIR is the folder of the config tables the
// client ships: the game server's prices, rewards and task lists (default: assets/Config of the checkout that the
// build tree holding the program was configured from, or of $GAME_SOURCE_DIR).
// --payment-port N serves the payment web API (the channel's status callback) on --payment-address A
// (default: --address); the channel's notices are then posted to it over HTTP. --payment-address
// loopback takes the first 127.0.0.N whose port is free (runs sharing a machine, each with a host
// of its own for the fixed callback port); the line "payment web API on HOST:PORT/PATH" names it.
// --review-code CODE is the code the client's rate-the-app prompt redeems (none without it).
// --guide-finished makes new accounts with the beginner guide's stage already played (runs that
// test what follows it); --modes-unlocked makes them holding the tower's, endless mode's, puppet
// city's and phantom theatre's unlocks and a phantom theatre ticket (runs that play those modes).
// --factor-ready makes new accounts ready for the factor rooms: at the hunter rank that unlocks the
// difficult long map, two plates of the astrolabe open (two light factor slots) and one of each
// light factor owned (demo sessions and runs about the factor waiting room).
// --pet-worn PET makes new accounts owning and wearing that pet (a `PetConfig` id, "Wolf"), so
// that the lobby's hero comes with it (sessions and runs that look at a pet); a name that is no
// `PetConfig` row is refused at start-up, naming the rows there are.
// --deck-worn CARD,CARD... makes new accounts owning those cards (`NewCardPackageConfig` ids,
// "Ice_Card1,Guard_Card1,Speed_Card1") and wearing them as their first page: their runs activate them.
// --ark-unlocked makes them holding the ship effect's unlock: the hall's ark keeper "NPCSeeya"
// opens the ark window at once (runs that look at it).
// --training-unlocked makes them holding the training room's unlock: the hall's trainer
// "NPCAragornLobby" offers the training ground's room (runs that go there).
// --extra-mails N gives new accounts N more mails, "Mail 1" to "Mail N", after the welcome
// mails: the lobby's mail list is longer than its view (runs that look at its scrolling); from
// N = 2, mail N - 1 has a long text body and mail N a long body with ten rewards (the detail's
// body and reward row scroll).
// --extra-friends N makes new accounts start as friends of N more accounts, "Friend 1" to
// "Friend N", after the demo's two: the lobby's friend list is longer than its area (runs that
// look at its scrolling).
// --stars N makes new accounts holding N stars (runs that spend them, as the alchemist's healing
// potion at 20); without it a new account has none, and its first level's star chest opens the
// star tour.
// --no-demo-content leaves out the demo's welcome mails, announcement, loudspeaker lines, redeem
// codes, friend accounts and the account that accepts friend requests (gameserver/DemoContent.cpp).
// --time-scale N (1 to 16) runs the server's clock N times as fast as the wall clock: the relay's
// ticks, the time told to the clients and its timeouts (headless test runs whose clients take the
// same --time-scale; the game server's dates stay the wall clock's).
// --upload-token T is the token record uploads must carry;
// without it the upload endpoint refuses every upload ("uploads off").

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "core/treepaths/TreePaths.h"
#include "server/devserver/content/ContentServer.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/http/BeaconRecorder.h"
#include "server/devserver/channel/ChannelEndpoint.h"
#include "server/devserver/channel/PaymentWebApi.h"
#include "server/devserver/http/RecordUploadServer.h"

namespace {
std::atomic<bool> g_stop{false};
void OnSignal(int) { g_stop = true; }

// The unlock item of the ship and birth effects.
constexpr int kShipEffectUnlock = 30;
constexpr int kTrainingRoomUnlock = 37;
// As the client's --time-scale takes.
constexpr int kMaxTimeScale = 16;

constexpr const char* kUsage =
    "usage: devserver [--address A] [--port N] [--app-id ID] [--step-ms N] [--data DIR]\n"
    "                 [--http-port N] [--upload-port N] [--upload-token T] [--match-size N] [--no-game-server]\n"
    "                 [--content DIR] [--content-port N] [--channel-port N] [--developer-rooms] [--developer-logins]\n"
    "                 [--transport-threads N] [--room-thread-nice N] [--config DIR] [--review-code CODE]\n"
    "                 [--no-demo-content] [--guide-finished] [--modes-unlocked] [--factor-ready] [--pet-worn PET]\n"
    "                 [--deck-worn CARD,CARD...] [--ark-unlocked] [--training-unlocked] [--extra-mails N] [--extra-friends N]\n"
    "                 [--stars N] [--payment-port N] [--payment-address A] [--no-room-thread-realtime] [--time-scale N]\n";

int Usage() {
  std::fputs(kUsage, stderr);
  return 2;
}
}  // namespace

int main(int argc, char** argv) {
  devserver::ServerSettings settings;
  settings.transportThreads = 4;  // the port served by four hosts, each sending on its own thread
  settings.roomThreadNice = devserver::kProgramRoomThreadNice;
  settings.roomThreadRealtimePriority = devserver::kProgramRealtimePriority;
  gameserver::GameServerSettings gameSettings;
  bool demoContent = true;
  std::filesystem::path dataDir = "devserver-data";
  int httpPort = 0;
  int channelPort = 0;
  int paymentPort = -1;  // the payment web API over HTTP: off unless asked for
  std::string paymentAddress;  // its address; empty: --address
  int uploadPort = 0;
  // A deployment setting with no built-in value: without one, every upload is refused.
  std::string uploadToken;
  bool withGameServer = true;
  std::string contentDir;
  // The client's task tables: every account holds their daily tasks and achievements. Empty:
  // the checkout's, found once the options are read.
  std::filesystem::path tablesDir;
  int contentPort = 8080;
  int extraMails = 0;
  int extraFriends = 0;
  int timeScale = 1;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "--no-game-server") {
      withGameServer = false;
      continue;
    }
    if (arg == "--developer-rooms") {
      settings.developerRooms = true;
      gameSettings.developerTools = true;
      continue;
    }
    if (arg == "--no-room-thread-realtime") {
      settings.roomThreadRealtimePriority = 0;
      continue;
    }
    if (arg == "--no-demo-content") {
      demoContent = false;
      continue;
    }
    if (arg == "--guide-finished") {
      gameSettings.newAccountsFinishedGuide = true;
      continue;
    }
    if (arg == "--modes-unlocked") {
      // The unlock items of the tower (2), endless mode (33), puppet city (28) and phantom theatre (29).
      gameSettings.newAccountUnlocks.insert(gameSettings.newAccountUnlocks.end(), {2, 33, 28, 29});
      // And one free entry of the phantom theatre (its ticket, material 9002), whose paid entry
      // asks for crystals a new account does not have.
      gameSettings.newAccountMaterials = {{9002, 1}};
      continue;
    }
    if (arg == "--ark-unlocked") {
      gameSettings.newAccountUnlocks.push_back(kShipEffectUnlock);
      continue;
    }
    if (arg == "--training-unlocked") {
      gameSettings.newAccountUnlocks.push_back(kTrainingRoomUnlock);
      continue;
    }
    if (arg == "--factor-ready") {
      gameSettings.newAccountsFactorReady = true;
      continue;
    }
    if (arg == "--developer-logins") {
      gameSettings.acceptDeveloperLogins = true;
      continue;
    }
    if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (i + 1 >= argc) return Usage();
    std::string value = argv[++i];
    try {
      if (arg == "--address") {
        settings.address = value;
      } else if (arg == "--port") {
        settings.port = static_cast<uint16_t>(std::stoi(value));
      } else if (arg == "--app-id") {
        settings.appId = value;
      } else if (arg == "--time-scale") {
        timeScale = std::stoi(value);
        if (timeScale < 1 || timeScale > kMaxTimeScale) return Usage();
      } else if (arg == "--step-ms") {
        settings.defaultStepMs = std::stoi(value);
      } else if (arg == "--data") {
        dataDir = value;
      } else if (arg == "--http-port") {
        httpPort = std::stoi(value);
      } else if (arg == "--upload-port") {
        uploadPort = std::stoi(value);
      } else if (arg == "--upload-token") {
        uploadToken = value;
      } else if (arg == "--match-size") {
        gameSettings.matchSize = std::stoi(value);
      } else if (arg == "--content") {
        contentDir = value;
      } else if (arg == "--channel-port") {
        channelPort = std::stoi(value);
      } else if (arg == "--payment-port") {
        paymentPort = std::stoi(value);
      } else if (arg == "--payment-address") {
        paymentAddress = value;
      } else if (arg == "--room-thread-nice") {
        settings.roomThreadNice = std::stoi(value);
      } else if (arg == "--transport-threads") {
        settings.transportThreads = std::stoi(value);
      } else if (arg == "--config") {
        gameSettings.configDirectory = value;
        tablesDir = value;
      } else if (arg == "--review-code") {
        gameSettings.reviewRewardCode = value;
      } else if (arg == "--pet-worn") {
        gameSettings.newAccountWornPet = value;
      } else if (arg == "--deck-worn") {
        std::stringstream cards(value);
        for (std::string card; std::getline(cards, card, ',');) gameSettings.newAccountWornDeck.push_back(card);
      } else if (arg == "--extra-mails") {
        extraMails = std::stoi(value);
        if (extraMails < 0) return Usage();
      } else if (arg == "--extra-friends") {
        extraFriends = std::stoi(value);
        if (extraFriends < 0) return Usage();
      } else if (arg == "--stars") {
        gameSettings.startStar = std::stoi(value);
        if (gameSettings.startStar < 0) return Usage();
      } else if (arg == "--content-port") {
        contentPort = std::stoi(value);
      } else {
        return Usage();
      }
    } catch (const std::exception&) {
      return Usage();
    }
  }
  if (channelPort < 0 || channelPort > 65535 || paymentPort < -1 || paymentPort > 65535 || httpPort < 0 || httpPort > 65535 || uploadPort < 0 || uploadPort > 65535 ||
      gameSettings.matchSize < 1 || settings.transportThreads < 1 || settings.transportThreads > 64 ||
      settings.roomThreadNice < -20 || settings.roomThreadNice > 0)
    return Usage();
  std::error_code ec;
  std::filesystem::create_directories(dataDir, ec);  // also for the record file
  if (ec) {
    std::fprintf(stderr, "devserver: cannot make the data folder %s: %s\n", dataDir.c_str(), ec.message().c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::signal(SIGPIPE, SIG_IGN);  // a reader of stdout that went away must not end the server
  devserver::SystemClock clock(&devserver::SystemClock::WallUs, &devserver::SystemClock::SteadyUs, timeScale);
  std::unique_ptr<devserver::GameServerHook> hook;
  // The stand-in publishing channel: its tokens are verified for channel logins, its payment
  // notices pay the game server's orders.
  // The key of the channel's signed notices: the setting, or one drawn for this process.
  const std::string paymentKey = devserver::PaymentWebApi::KeyFromSetting();
  std::unique_ptr<devserver::ChannelService> channelService;
  std::unique_ptr<devserver::PaymentWebApi> paymentApi;
  try {
    devserver::ChannelAccountSettings channelAccounts;
    channelAccounts.databasePath = (dataDir / "channel.db").string();
    channelService = std::make_unique<devserver::ChannelService>(devserver::ChannelSettings{.notifyKey = paymentKey},
                                                                 std::move(channelAccounts));
    devserver::ChannelService& channel = *channelService;
    if (withGameServer) {
      gameSettings.databasePath = (dataDir / "accounts.db").string();
      gameSettings.verifyChannelToken = [&channel](const std::string& token) { return channel.Verify(token); };
      gameSettings.verifySignInToken = [&channel](const std::string& idToken) { return channel.VerifySignIn(idToken); };
      const auto tableText = [&tablesDir](const char* name) {
        std::ifstream in(tablesDir / name, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
      };
      if (tablesDir.empty()) {
        const core::TreeLookup tables = core::RunningTablesDir();
        if (!tables) throw std::runtime_error("cannot find the config tables (give --config DIR): " + tables.error);
        tablesDir = tables.dir;
        gameSettings.configDirectory = tablesDir.string();
      }
      gameSettings.dailyTaskIds = gameserver::GameServer::TaskIdsOfTable(tableText("DailyTaskConfig.txt"));
      gameSettings.achievementIds = gameserver::GameServer::TaskIdsOfTable(tableText("AchievementConfig.txt"));
      if (demoContent) gameSettings.demo = gameserver::DefaultDemoContent();
      for (int n = 1; n <= extraMails; ++n) {
        const std::string title = "Mail " + std::to_string(n);
        gameSettings.demo.welcomeMails.push_back({title, title, "系统", {}});
      }
      for (int n = 1; n <= extraFriends; ++n) {
        gameSettings.demo.friends.push_back({"demo_friend_" + std::to_string(n), "Friend " + std::to_string(n)});
      }
      // The last two are longer than the detail's views: a text body, then a body with a row of
      // rewards wider than its view.
      if (extraMails >= 2) {
        std::string body;
        for (int line = 1; line <= 30; ++line) body += "Line " + std::to_string(line) + "\n";
        auto& text = gameSettings.demo.welcomeMails[gameSettings.demo.welcomeMails.size() - 2];
        auto& gifts = gameSettings.demo.welcomeMails.back();
        text.content = text.title + "\n" + body;
        gifts.content = gifts.title + "\n" + body;
        for (int i = 1; i <= 10; ++i) gifts.items.push_back({i % 2 == 0 ? 4 : 0, "", i * 10});
      }
      auto game = std::make_unique<gameserver::GameServer>(gameSettings);
      devserver::PaymentWebApiHooks hooks;
      hooks.paid = [orders = &game->orders()](const std::string& order, int64_t fen) {
        return orders->NotifyPaid(order, fen);
      };
      hooks.advertWatched = [orders = &game->orders(), type = gameSettings.channelLoginType](const std::string& account) {
        return orders->NotifyAdvert(type, account);
      };
      paymentApi = std::make_unique<devserver::PaymentWebApi>(paymentKey, std::move(hooks));
      channel.SetPaymentNotice([api = paymentApi.get()](const std::string& notice) { return api->Accept(notice); });
      hook = std::move(game);
    } else {
      hook = std::make_unique<devserver::DefaultGameServerHook>();
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "devserver: %s\n", e.what());
    return 1;
  }
  devserver::ChannelService& channel = *channelService;
  devserver::DevServer server(settings, *hook, clock);
  if (!server.Start()) return 1;
  devserver::ContentServer content;
  if (!contentDir.empty()) {
    if (!content.Start(contentDir, settings.address, contentPort)) return 1;
    std::printf("content on %s\n", content.BaseUrl().c_str());
  }
  devserver::BeaconRecorder beacons(dataDir / "beacons.log");
  if (!beacons.Start(settings.address, static_cast<uint16_t>(httpPort))) return 1;
  devserver::ChannelEndpoint channelEndpoint(channel);
  if (withGameServer) {
    if (!channelEndpoint.Start(settings.address, static_cast<uint16_t>(channelPort))) return 1;
    std::printf("channel on %s:%u\n", settings.address.c_str(), static_cast<unsigned>(channelEndpoint.port()));
  }
  if (paymentApi && paymentPort >= 0) {
    const std::string& at = paymentAddress.empty() ? settings.address : paymentAddress;
    const bool started = at == "loopback"
                             ? paymentApi->StartOnFreeLoopback(static_cast<uint16_t>(paymentPort), static_cast<unsigned>(::getpid()))
                             : paymentApi->Start(at, static_cast<uint16_t>(paymentPort));
    if (!started) return 1;
    // Served over HTTP, the channel's notices go there as the channel's would: posted to the pay
    // request's status callback, which must be this address.
    channel.SetPaymentPost([api = paymentApi.get()](const std::string& url, const std::string& notice) {
      return api->PostNotice(url, notice);
    });
    std::printf("payment web API on %s:%u%s\n", paymentApi->Address().c_str(), static_cast<unsigned>(paymentApi->port()),
                devserver::PaymentWebApi::kPath);
  }
  devserver::RecordUploadServer uploads(dataDir / "uploads", uploadToken);
  if (!uploads.Start(settings.address, static_cast<uint16_t>(uploadPort))) return 1;
  std::printf("listening on %s:%u\n", settings.address.c_str(), static_cast<unsigned>(server.port()));
  std::printf("beacons on %s:%u\n", settings.address.c_str(), static_cast<unsigned>(beacons.port()));
  std::printf("uploads on %s:%u%s%s\n", settings.address.c_str(), static_cast<unsigned>(uploads.port()),
              devserver::RecordUploadServer::kPath, uploadToken.empty() ? " (uploads off: no --upload-token)" : "");
  std::fflush(stdout);
  // A short wait: the relay's ticks are due every few milliseconds.
  devserver::DevServer::TightenTimerSlack();
  while (!g_stop) server.Service(1);
  server.Stop();
  beacons.Stop();
  channelEndpoint.Stop();
  if (paymentApi) paymentApi->Stop();
  uploads.Stop();
  return 0;
}
