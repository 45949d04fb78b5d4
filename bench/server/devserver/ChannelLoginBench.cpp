// The room thread's answer time while the stand-in channel makes new accounts: a devserver on
// loopback whose game server checks a channel token on the room thread for every request it
// answers (as a channel login does), beside 16 threads logging new named accounts in at the
// channel endpoint as fast as it answers (each a password hash at the default cost; the channel's
// per-address bounds raised so that all 16 hash at once). An honest client asks every 25 ms.
// Counters:
//   p50_us, p99_us, max_us   the honest round trips through the room thread
//   channel_logins           logins the channel answered while measured (made or refused)
//   load_1min                the machine's load average at the end (a shared machine skews it)

#include <benchmark/benchmark.h>
#include <enet/enet.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RoomBenchClient.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/ScriptedGameServerHook.h"
#include "server/devserver/channel/ChannelEndpoint.h"
#include "server/devserver/channel/ChannelService.h"

namespace {

using Clock = std::chrono::steady_clock;
using devserver::bench::RoomClient;

void BM_RoundTripBesideChannelLogins(benchmark::State& state) {
  const int loggers = static_cast<int>(state.range(0));
  enet_initialize();
  devserver::ChannelAccountSettings accounts;
  accounts.hashesAtOnce = 16;
  accounts.hashesPerAddress = 16;
  accounts.newAccountsPerAddressPerHour = 1u << 20;
  devserver::ChannelService channel({}, accounts);
  devserver::ChannelEndpoint endpoint(channel);
  if (!endpoint.Start("127.0.0.1", 0)) {
    state.SkipWithError("the channel endpoint did not start");
    return;
  }
  const auto known = channel.LoginGuest("bench-device");
  devserver::ServerSettings settings;
  settings.port = 0;
  devserver::ScriptedGameServerHook hook;
  hook.onMessage = [&](const std::string&, const devserver::Frame& frame, const std::string&) {
    // The channel login's check, on the room thread.
    benchmark::DoNotOptimize(channel.Verify(known ? known->token : std::string()));
    return std::vector<devserver::Frame>{frame};
  };
  devserver::SystemClock clock;
  auto server = std::make_unique<devserver::DevServer>(settings, hook, clock);
  if (!server->Start()) {
    state.SkipWithError("the devserver did not start");
    return;
  }
  std::atomic<bool> stop{false};
  std::thread room([&] {
    while (!stop) server->Service(1);
  });
  std::atomic<bool> measuring{false};
  std::atomic<uint64_t> answered{0};
  std::vector<std::thread> logins;
  for (int t = 0; t < loggers; ++t) {
    logins.emplace_back([&, t] {
      httplib::Client client("127.0.0.1", endpoint.port());
      client.set_read_timeout(30);
      for (uint64_t n = 0; !stop; ++n) {
        const std::string body = R"({"account":"bench-)" + std::to_string(t) + "-" + std::to_string(n) +
                                 R"(","password":"a password of the bench"})";
        if (client.Post("/channel/login", body, "application/json") && measuring) answered++;
      }
    });
  }

  RoomClient honest(server->port(), "127.0.0.1");
  if (!honest.Open("u-honest", settings.appId)) state.SkipWithError("the honest client could not log in");
  std::this_thread::sleep_for(std::chrono::milliseconds(loggers ? 1000 : 100));  // the logins under way
  measuring = true;
  std::vector<double> us;
  uint32_t n = 1;
  for (auto _ : state) {
    const auto sent = Clock::now();
    if (!honest.RoundTrip(n++, std::chrono::seconds(5))) {
      state.SkipWithError("an honest request went unanswered");
      break;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  measuring = false;
  stop = true;
  for (std::thread& t : logins) t.join();
  room.join();
  server->Stop();
  endpoint.Stop();
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.counters["channel_logins"] = static_cast<double>(answered.load());
  state.counters["load_1min"] = devserver::bench::LoadAverage();
}

BENCHMARK(BM_RoundTripBesideChannelLogins)->ArgName("loggers")->Arg(0)->Arg(16)->Iterations(200)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
