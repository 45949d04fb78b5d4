// What a datagram costs the devserver to decode when a hostile client fills it with the longest
// table it can hold (distinct int keys, no values; once with keys that agree in their low bits)
// against a well-formed request of the same size (a room property write of the kind a match
// makes: per-player keys with numbers and short texts). All are the plain messages the server
// decodes after opening a sealed frame. Printed: the time per datagram of each hostile input over
// that of the well-formed one, per size (target: within 2x).

#include <benchmark/benchmark.h>

#include <iostream>
#include <string>
#include <vector>

#include "common/ThroughputReporter.h"
#include "platform/room/Codes.h"
#include "platform/room/Message.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes SetPropertiesRequest(room::Hashtable table) {
  room::OperationRequest request;
  request.code = room::OperationCode::SetProperties;
  request.parameters.Set(room::ParameterCode::Properties, room::Value(std::move(table)));
  return room::EncodeRequest(request);
}

// Distinct int keys with null values until the message reaches `bytes`; `shift` spaces them so
// that they agree in their low bits.
Bytes Hostile(size_t bytes, int shift) {
  const size_t empty = SetPropertiesRequest(room::Hashtable{}).size();
  const size_t perKey = SetPropertiesRequest(room::Hashtable{{int32_t{1}, room::Value()}}).size() - empty;
  const size_t keys = (bytes - empty) / perKey;
  room::Hashtable t;
  t.Reserve(keys);
  for (size_t i = 0; i < keys; ++i) t.AppendNew(static_cast<int32_t>(i << shift), room::Value());
  return SetPropertiesRequest(std::move(t));
}

// The match's per-player keys: a revive time (a number) and a name (a short text) per player id,
// about `bytes` long in all.
Bytes WellFormed(size_t bytes) {
  const size_t empty = SetPropertiesRequest(room::Hashtable{}).size();
  const size_t perPair = SetPropertiesRequest(room::Hashtable{{std::string("PlayerReviveTime10000"), int32_t{1}},
                                                              {std::string("PlayerName10000"), std::string("player-ten")}})
                             .size() -
                         empty;
  room::Hashtable t;
  const size_t pairs = (bytes - empty) / perPair;
  t.Reserve(2 * pairs);
  for (size_t i = 0; i < pairs; ++i) {
    const std::string id = std::to_string(10000 + i);
    t.AppendNew("PlayerReviveTime" + id, static_cast<int32_t>(i));
    t.AppendNew("PlayerName" + id, std::string("player-ten"));
  }
  return SetPropertiesRequest(std::move(t));
}

void Decode(benchmark::State& state, const Bytes& message) {
  for (auto _ : state) {
    room::Message m;
    std::string error;
    const bool ok = room::DecodeMessage(message, m, error);
    benchmark::DoNotOptimize(ok);
    benchmark::DoNotOptimize(m.request.parameters.size());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(message.size()));
  state.counters["datagram_bytes"] = static_cast<double>(message.size());
}

constexpr size_t kSizes[] = {16 << 10, 256 << 10, 1 << 20};

void BM_HostileTable(benchmark::State& state) {
  const Bytes message = Hostile(static_cast<size_t>(state.range(0)), 0);
  Decode(state, message);
}
void BM_HostileLowBits(benchmark::State& state) {
  const Bytes message = Hostile(static_cast<size_t>(state.range(0)), 12);
  Decode(state, message);
}
void BM_WellFormed(benchmark::State& state) {
  const Bytes message = WellFormed(static_cast<size_t>(state.range(0)));
  Decode(state, message);
}
BENCHMARK(BM_HostileTable)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);
BENCHMARK(BM_HostileLowBits)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);
BENCHMARK(BM_WellFormed)->Arg(kSizes[0])->Arg(kSizes[1])->Arg(kSizes[2]);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (size_t size : kSizes) {
    const std::string arg = "/" + std::to_string(size);
    for (const char* hostile : {"BM_HostileTable", "BM_HostileLowBits"}) {
      if (const auto ratio = reporter.TimeRatio(hostile + arg, "BM_WellFormed" + arg)) {
        std::cout << hostile << " / well-formed decode time per datagram of " << size << " bytes: " << *ratio
                  << " (target <= 2)\n";
      }
    }
  }
  benchmark::Shutdown();
  return 0;
}
