// Logins and matchmaking on the devserver with its game server: 1,000 guest accounts (the
// database in a temp folder, WAL, as the program runs it), the devserver on its own thread,
// room clients in this process, 100 at a time. Reported:
//   first logins     a guest without an account: account, heroes and a session secret made
//   re-logins        the same 1,000 by uid and session secret
//   peer             the same logins against the room server alone (the minimal game server:
//                    no accounts), so ours/peer is what the accounts cost per login
//   match_p50_ms, match_p99_ms
//                    from the second waiting room's match request to both rooms' players
//                    holding S2C_Match, over 500 pairs
// A bounded run: not part of CI. LOGIN_BENCH_ACCOUNTS (default 1000) shortens it.

#include <benchmark/benchmark.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/NetworkingPeer.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DefaultGameServerHook.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/gameserver/GameServer.h"

namespace {

using Clock = std::chrono::steady_clock;
// Also sizes the server's connection limit below. It must stay even, because matchmaking pairs the
// clients within one batch.
constexpr size_t kBatch = 100;

// Rounds down to an even number of at least 2, so that everyone has a partner: 7 gives 6, while 1
// or text that is not a number gives 2.
int Accounts() {
  const char* v = std::getenv("LOGIN_BENCH_ACCOUNTS");
  return v ? std::max(2, std::atoi(v)) / 2 * 2 : 1000;
}

// Pushes of the game server (event 180) as decoded messages.
struct Client {
  room::NetworkingPeer peer;
  std::vector<std::shared_ptr<net::BaseProtocol>> pushed;
  int handle = 0;
  Client() {
    // The callback captures `this`, so a Client must not move while registered; the benchmarks
    // hold each one through a unique_ptr, and the destructor removes the callback.
    handle = peer.AddEventCallback([this](uint8_t code, const room::Value& content, int) {
      const auto* bytes = content.As<std::vector<uint8_t>>();
      if (code != 180 || !bytes) return;
      try {
        // A payload that fails to decode is dropped, and the client goes on with the next event.
        pushed.push_back(std::shared_ptr<net::BaseProtocol>(Net().GetProtocol(*bytes)));
      } catch (const std::exception&) {
      }
    });
  }
  ~Client() { peer.RemoveEventCallback(handle); }
  static net::NetSystemManager& Net() {
    // One decoder for all clients, constructed on first use.
    static net::NetSystemManager net;
    return net;
  }
  // True once a message with T's code has arrived at any time in this client's life, since
  // `pushed` is not cleared. That suits matchmaking because each client takes part in one pair
  // only and every batch makes new clients.
  template <class T>
  bool Got() const {
    return std::any_of(pushed.begin(), pushed.end(), [](const auto& m) { return m && m->code() == T::kCode; });
  }
  void Send(net::BaseProtocol& m) {
    room::Parameters p;
    p.Set(245, net::NetSystemManager::GetProtocolBytes(m));
    peer.OpCustom(180, p, true, 0, false);
  }
};

// Runs a DevServer on a thread of its own, which alone calls Service after Start. The hook is held
// by reference and must outlive this object, so callers declare the hook first.
class Server {
 public:
  explicit Server(devserver::GameServerHook& hook) {
    devserver::ServerSettings settings;
    // With port 0 the system picks a free one; clients read it back through port().
    settings.port = 0;
    // 216 connections: a full batch can connect even while the server still holds those of the
    // batch before it.
    settings.maxConnections = kBatch * 2 + 16;
    server_ = std::make_unique<devserver::DevServer>(settings, hook, clock_);
    if (!server_->Start()) std::abort();
    thread_ = std::thread([this] {
      while (!stop_.load()) server_->Service(1);
    });
  }
  ~Server() {
    // The thread uses server_, so it has to be stopped and joined before the members are
    // destroyed.
    stop_ = true;
    thread_.join();
  }
  uint16_t port() const { return server_->port(); }

 private:
  devserver::SystemClock clock_;
  std::unique_ptr<devserver::DevServer> server_;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

// Services the clients on the calling thread until `done` holds or 60 seconds have passed; the
// caller is not told which. The condition is checked once per pass, so a time measured around this
// call includes up to one pass and its 200-microsecond sleep.
template <class F>
void PumpUntil(std::vector<std::unique_ptr<Client>>& clients, F done) {
  const auto deadline = Clock::now() + std::chrono::seconds(60);
  while (!done() && Clock::now() < deadline) {
    // Clients that are already finished are serviced too, which keeps their connections alive
    // while the others catch up.
    for (auto& c : clients) c->peer.Service();
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

// Only prepares the client; the caller starts the connection. An empty uid and secret with type
// "0" make a new guest, while a re-login passes type "-1" with the uid and secret saved from the
// first login.
std::unique_ptr<Client> MakeClient(uint16_t port, const std::string& uid, const std::string& loginType,
                                   const std::string& secret, const std::string& nickname) {
  auto c = std::make_unique<Client>();
  c->peer.settings.HostType = room::HostingOption::SelfHosted;
  c->peer.settings.ServerAddress = "127.0.0.1";
  c->peer.settings.ServerPort = port;
  c->peer.settings.AppID = "roguelike";
  c->peer.AuthValues.authType = room::CustomAuthenticationType::EditorLogin;
  c->peer.AuthValues.SetKeyValue("uid", uid);
  c->peer.AuthValues.SetKeyValue("loginType", loginType);
  c->peer.AuthValues.SetKeyValue("nickname", nickname);
  c->peer.AuthValues.Token = secret;
  c->peer.AuthValues.RefreshAuthParameter();
  return c;
}

struct Guest {
  std::string uid, secret;
};

// Logs every account in once, kBatch at a time; returns the seconds spent.
double LoginAll(uint16_t port, std::vector<Guest>& guests, bool first) {
  // Sums only the time from creating a batch's clients until the last of them is in the lobby;
  // disconnecting is not counted. A run with `first` set fills `guests`, and the later run without
  // it needs those values.
  double seconds = 0;
  for (size_t start = 0; start < guests.size(); start += kBatch) {
    std::vector<std::unique_ptr<Client>> clients;
    const size_t end = std::min(guests.size(), start + kBatch);
    const auto t0 = Clock::now();
    for (size_t i = start; i < end; ++i) {
      std::string nickname = "p";
      nickname += std::to_string(i);
      clients.push_back(first ? MakeClient(port, "", "0", "", nickname)
                              : MakeClient(port, guests[i].uid, "-1", guests[i].secret, ""));
      clients.back()->peer.ConnectUsingSettings("1.0");
    }
    PumpUntil(clients, [&] {
      return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->peer.insideLobby(); });
    });
    seconds += std::chrono::duration<double>(Clock::now() - t0).count();
    for (size_t i = start; i < end; ++i) {
      Client& c = *clients[i - start];
      // Read before disconnecting: the uid and session secret the client holds after its login,
      // which the re-login sends back.
      if (first) guests[i] = {c.peer.AuthValues.UserId, c.peer.AuthValues.Token};
      c.peer.DisconnectFromServer();
    }
    // Pumps the disconnects through before the clients are destroyed and the next batch connects.
    PumpUntil(clients, [&] {
      return std::none_of(clients.begin(), clients.end(), [](const auto& c) { return c->peer.connected(); });
    });
  }
  return seconds;
}

// Returns the file's path inside a new folder; callers remove the parent folder, which takes the
// WAL's side files with it.
std::filesystem::path TempDatabase() {
  std::string pattern = (std::filesystem::temp_directory_path() / "login_bench_XXXXXX").string();
  if (!mkdtemp(pattern.data())) std::abort();
  return std::filesystem::path(pattern) / "accounts.db";
}

gameserver::GameServerSettings Settings(const std::filesystem::path& db) {
  gameserver::GameServerSettings s;
  s.databasePath = db.string();
  return s;
}

// Seconds, not rates. They outlive the benchmark so that main can print the ratios, and stay 0
// when BM_Logins is filtered out.
double gOursFirst = 0, gOursRelogin = 0, gPeer = 0;

void BM_Logins(benchmark::State& state) {
  const int n = Accounts();
  for (auto _ : state) {
    const auto db = TempDatabase();
    {
      // Declared before Server, so at the end of the block the service thread is joined first and
      // the game server goes after it. The block also ends before the peer run, so the two servers
      // never compete for the machine.
      gameserver::GameServer game(Settings(db));
      Server server(game);
      std::vector<Guest> guests(static_cast<size_t>(n));
      gOursFirst = LoginAll(server.port(), guests, true);
      gOursRelogin = LoginAll(server.port(), guests, false);
    }
    {
      devserver::DefaultGameServerHook minimal;
      Server server(minimal);
      std::vector<Guest> guests(static_cast<size_t>(n));
      gPeer = LoginAll(server.port(), guests, true);
    }
    std::filesystem::remove_all(db.parent_path());
  }
  state.counters["first_logins_per_s"] = n / gOursFirst;
  state.counters["relogins_per_s"] = n / gOursRelogin;
  state.counters["peer_logins_per_s"] = n / gPeer;
}
BENCHMARK(BM_Logins)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_Matchmaking(benchmark::State& state) {
  const int n = Accounts();
  std::vector<double> latencies;
  for (auto _ : state) {
    const auto db = TempDatabase();
    gameserver::GameServer game(Settings(db));
    Server server(game);
    for (int start = 0; start < n; start += static_cast<int>(kBatch)) {
      std::vector<std::unique_ptr<Client>> clients;
      const int end = std::min(n, start + static_cast<int>(kBatch));
      for (int i = start; i < end; ++i) {
        std::string nickname = "m";
        nickname += std::to_string(i);
        clients.push_back(MakeClient(server.port(), "", "0", "", nickname));
        clients.back()->peer.ConnectUsingSettings("1.0");
      }
      PumpUntil(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->peer.insideLobby(); });
      });
      for (size_t i = 0; i < clients.size(); ++i) {
        // Each client gets a waiting room of its own, and the number runs on across batches, so no
        // name recurs within a run.
        std::string roomName = "wait-";
        roomName += std::to_string(start + static_cast<int>(i));
        clients[i]->peer.JoinOrCreateRoom(roomName, room::RoomOptions{}, nullptr, false);
      }
      PumpUntil(clients, [&] {
        return std::all_of(clients.begin(), clients.end(), [](const auto& c) { return c->peer.inRoom(); });
      });
      // Pairs one after another: the first waits, the second completes the match.
      for (size_t i = 0; i + 1 < clients.size(); i += 2) {
        for (size_t k = i; k < i + 2; ++k) {
          net::C2S_Match match;
          // Each request names one room with one player, so a match needs the requests of two
          // rooms.
          match.gameId = clients[k]->peer.room()->Name;
          match.UserList = std::vector<net::String>{clients[k]->peer.AuthValues.UserId};
          match.matchType = 0;
          // Taken anew for each request, so the recorded latency starts at the second room's send
          // and leaves out the pause after the first.
          const auto t0 = Clock::now();
          clients[k]->Send(match);
          if (k == i) {
            // Give the server the first request before the second comes (the game server is the
            // server thread's alone, so it is not asked).
            const auto until = Clock::now() + std::chrono::milliseconds(3);
            // The condition looks only at the clock, so this simply keeps every client serviced
            // for 3 ms.
            PumpUntil(clients, [&] { return Clock::now() >= until; });
            continue;
          }
          PumpUntil(clients, [&] {
            return clients[i]->Got<net::S2C_Match>() && clients[i + 1]->Got<net::S2C_Match>();
          });
          // One sample per pair. A pair still unmatched when the pump gives up is recorded too, at
          // about 60,000 ms.
          latencies.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
      }
      for (auto& c : clients) c->peer.DisconnectFromServer();
      PumpUntil(clients, [&] {
        return std::none_of(clients.begin(), clients.end(), [](const auto& c) { return c->peer.connected(); });
      });
    }
    std::filesystem::remove_all(db.parent_path());
  }
  std::sort(latencies.begin(), latencies.end());
  auto at = [&](double q) {
    // Clamped to the last sample, and 0 when there are none. With 500 pairs, p50 is index 250 and
    // p99 is index 495.
    return latencies.empty() ? 0.0 : latencies[std::min(latencies.size() - 1, static_cast<size_t>(q * latencies.size()))];
  };
  state.counters["matches"] = static_cast<double>(latencies.size());
  state.counters["match_p50_ms"] = at(0.50);
  state.counters["match_p99_ms"] = at(0.99);
}
BENCHMARK(BM_Matchmaking)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // libsodium has to be initialised before its other functions are used; a negative result means
  // it failed.
  if (sodium_init() < 0) return 1;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Both runs log in the same number of accounts, so the ratio of total times is also the ratio
  // per login: 2.00 means a login takes twice as long with accounts.
  if (gPeer > 0 && gOursFirst > 0) {
    std::printf("first login time ours/peer: %.2f\n", gOursFirst / gPeer);
    std::printf("re-login time ours/peer: %.2f\n", gOursRelogin / gPeer);
  }
  return 0;
}
