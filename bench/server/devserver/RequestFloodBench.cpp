// An honest client's game-protocol round trip to a devserver on loopback, quiet and beside 32
// connections that flood the game server with requests as fast as they can (from another
// loopback address, reconnecting and logging in again whenever the server closes them); the
// honest client asks every 25 ms, inside its own budget. The
// server runs its room thread on a thread of its own with the real clock; its game server echoes
// each frame. Counters:
//   p50_us, p99_us, max_us   the honest round trips
//   flood_sent               requests the flooders sent while measured
//   flood_reconnects         times the server closed a flooder (its budget's queue overflowed)
//   deferred                 requests that waited for their budget
//   load_1min                the machine's load average at the end (a shared machine skews it)

#include <benchmark/benchmark.h>
#include <enet/enet.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "RoomBenchClient.h"
#include "platform/room/Codes.h"
#include "server/devserver/Clock.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/ScriptedGameServerHook.h"

namespace {

using devserver::bench::Bytes;
using devserver::bench::Clock;
using devserver::bench::GameRequest;
using devserver::bench::LoadAverage;
using Client = devserver::bench::RoomClient;

void BM_HonestRoundTripBesideAFlood(benchmark::State& state) {
  const int flooders = static_cast<int>(state.range(0));
  enet_initialize();
  devserver::ServerSettings settings;
  settings.port = 0;
  devserver::ScriptedGameServerHook hook;
  devserver::SystemClock clock;
  auto server = std::make_unique<devserver::DevServer>(settings, hook, clock);
  if (!server->Start()) {
    state.SkipWithError("the devserver did not start");
    return;
  }
  const uint16_t port = server->port();
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> deferred{0};
  std::thread room([&] {
    while (!stop) {
      server->Service(1);
      deferred = server->RequestsDeferred();
    }
  });

  std::atomic<uint64_t> floodSent{0}, reconnects{0};
  std::atomic<bool> measuring{false};
  std::thread flood([&] {
    if (flooders == 0) return;
    std::vector<std::unique_ptr<Client>> conns(static_cast<size_t>(flooders));
    uint64_t logins = 0;
    std::vector<room::Message> sink;
    while (!stop) {
      for (auto& c : conns) {
        if (!c || c->closed) {
          if (c && measuring) reconnects++;
          c = std::make_unique<Client>(port, "127.0.0.2");
          if (!c->Open("u-flood-" + std::to_string(logins++), settings.appId)) c.reset();
          continue;
        }
        for (int i = 0; i < 16; ++i) c->Send(GameRequest(0));
        if (measuring) floodSent += 16;
        sink.clear();
        c->Poll(sink, 0);
      }
    }
  });

  Client honest(port, "127.0.0.1");
  if (!honest.Open("u-honest", settings.appId)) {
    state.SkipWithError("the honest client could not log in");
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(flooders ? 1000 : 100));  // the flood under way
  measuring = true;
  std::vector<double> us;
  std::vector<room::Message> got;
  uint32_t n = 1;
  for (auto _ : state) {
    const uint32_t mine = n++;
    const auto sent = Clock::now();
    honest.Send(GameRequest(mine));
    bool back = false;
    while (!back && !honest.closed && Clock::now() - sent < std::chrono::seconds(5)) {
      got.clear();
      honest.Poll(got, 1);
      for (const room::Message& m : got) {
        const auto* data = m.type == room::MessageType::Event ? m.event.parameters.Get<Bytes>(room::ParameterCode::Data) : nullptr;
        back = back || (data && *data == Bytes{uint8_t(mine), uint8_t(mine >> 8), uint8_t(mine >> 16), uint8_t(mine >> 24)});
      }
    }
    if (!back) {
      state.SkipWithError("an honest request went unanswered");
      break;
    }
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
    // A client asks now and then: well inside its budget (50 a second).
    std::this_thread::sleep_for(std::chrono::milliseconds(25));
  }
  measuring = false;
  stop = true;
  flood.join();
  room.join();
  server->Stop();
  if (us.empty()) return;
  std::sort(us.begin(), us.end());
  state.counters["p50_us"] = us[us.size() / 2];
  state.counters["p99_us"] = us[us.size() * 99 / 100];
  state.counters["max_us"] = us.back();
  state.counters["flood_sent"] = static_cast<double>(floodSent.load());
  state.counters["flood_reconnects"] = static_cast<double>(reconnects.load());
  state.counters["deferred"] = static_cast<double>(deferred.load());
  state.counters["load_1min"] = LoadAverage();
}

BENCHMARK(BM_HonestRoundTripBesideAFlood)->ArgName("flooders")->Arg(0)->Arg(32)->Iterations(1000)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
