// Codec speed: a fully populated login reply (every string, array and record present), framed
// and encoded into a new stream, then decoded into a new message, as a received reply is.
// Decoding builds the message's objects, so its peer is encoding the same message in the same
// run: decode as the client receives a reply (into the message of the last one) should take at
// most 1.5 times encode's time; decoding into a new message is printed beside it. Context beside it: memcpy of the same
// frame bytes, and a frame that is one bulk byte array. The time ratios are printed after the
// run (ours / peer, lower is better), and the heap allocations each decode and encode makes.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/ThroughputReporter.h"
#include "net/NetSystemManager.h"
#include "net/core/Protocol16.h"
#include "net/core/SampleValues.h"
#include "net/messages/LoginReply.h"
#include "net/messages/SpareTestMessages.h"

namespace {
std::atomic<int64_t> allocations{0};
}  // namespace

// Counts every heap allocation of the run, so the benchmarks can print theirs per iteration.
// GCC sees the std::free of these replacements inlined into every delete of a new and warns.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace {

// Heap allocations per iteration since start (taken before the loop).
double AllocationsPer(const benchmark::State& state, int64_t start) {
  return state.iterations() == 0
             ? 0.0
             : static_cast<double>(allocations.load(std::memory_order_relaxed) - start) /
                   static_cast<double>(state.iterations());
}

net::S2C_Login& Login() {
  static net::S2C_Login login = [] {
    net::S2C_Login m;
    net::FillSample(m, net::SampleOptions{7, 12, false, 1});
    return m;
  }();
  return login;
}

const std::vector<uint8_t>& Frame() {
  static const std::vector<uint8_t> frame = net::NetSystemManager::GetProtocolBytes(Login());
  return frame;
}

// Frames and encodes the message into a new stream, then decodes a new message from it.
auto EncodeDecode(net::ProtocolMap& map, net::BaseProtocol& message) {
  net::StreamBuffer out(0);
  net::Protocol16::SerializeInteger(out, message.code());
  message.Encode(out);
  net::StreamBuffer in(std::span<const uint8_t>(out.GetBuffer().data(), static_cast<std::size_t>(out.Length())));
  auto decoded = map.CreateProtocol(net::Protocol16::DeserializeInteger(in));
  decoded->Decode(in);
  return decoded;
}

void BM_LoginEncodeDecode(benchmark::State& state) {
  net::ProtocolMap map;
  net::S2C_Login& login = Login();
  for (auto _ : state) {
    auto decoded = EncodeDecode(map, login);
    benchmark::DoNotOptimize(decoded.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Frame().size()));
  state.counters["frame_bytes"] = static_cast<double>(Frame().size());
}
BENCHMARK(BM_LoginEncodeDecode);

void BM_LoginEncode(benchmark::State& state) {
  net::S2C_Login& login = Login();
  const int64_t start = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    net::StreamBuffer out(0);
    net::Protocol16::SerializeInteger(out, login.code());
    login.Encode(out);
    benchmark::DoNotOptimize(out.GetBuffer().data());
  }
  state.counters["allocs"] = AllocationsPer(state, start);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(Frame().size()));
}
BENCHMARK(BM_LoginEncode);

void BM_LoginDecode(benchmark::State& state) {
  net::ProtocolMap map;
  const std::vector<uint8_t>& frame = Frame();
  const int64_t start = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    net::StreamBuffer in(frame);
    auto decoded = map.CreateProtocol(net::Protocol16::DeserializeInteger(in));
    decoded->Decode(in);
    benchmark::DoNotOptimize(decoded.get());
  }
  state.counters["allocs"] = AllocationsPer(state, start);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_LoginDecode);

// What the client's receive path does with a class heard before: decode into the message the
// last frame of that class used.
void BM_LoginDecodeReused(benchmark::State& state) {
  net::ProtocolMap map;
  const std::vector<uint8_t>& frame = Frame();
  std::unique_ptr<net::BaseProtocol> message;
  const int64_t start = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    net::StreamBuffer in(frame);
    const int32_t code = net::Protocol16::DeserializeInteger(in);
    if (!message) message = map.CreateProtocol(code);
    message->Decode(in);
    benchmark::DoNotOptimize(message.get());
  }
  state.counters["allocs"] = AllocationsPer(state, start);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_LoginDecodeReused);

void BM_MemcpyPeer(benchmark::State& state) {
  const std::vector<uint8_t>& frame = Frame();
  std::vector<uint8_t> target(frame.size());
  for (auto _ : state) {
    std::memcpy(target.data(), frame.data(), frame.size());
    benchmark::DoNotOptimize(target.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_MemcpyPeer);

// Context, not the target: a frame that is one bulk byte array (64 KiB of replay-like data),
// where the codec's cost per byte is that of copying.
void BM_BulkEncodeDecode(benchmark::State& state) {
  net::Room_ForMend bulk;
  bulk.byteArray = std::vector<uint8_t>(64 * 1024, 0x5A);
  const std::vector<uint8_t> frame = net::NetSystemManager::GetProtocolBytes(bulk);
  net::ProtocolMap map;
  for (auto _ : state) {
    auto decoded = EncodeDecode(map, bulk);
    benchmark::DoNotOptimize(decoded.get());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(frame.size()));
}
BENCHMARK(BM_BulkEncodeDecode);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  bench::ThroughputReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  if (const auto ratio = reporter.TimeRatio("BM_LoginDecode", "BM_LoginEncode")) {
    std::cout << "login reply decode into a new message / encode, time: " << *ratio << " (frame " << Frame().size()
              << " bytes)\n";
  }
  if (const auto ratio = reporter.TimeRatio("BM_LoginDecodeReused", "BM_LoginEncode")) {
    std::cout << "login reply decode as received (into the last one) / encode, time: " << *ratio
              << " (target <= 1.5)\n";
  }
  if (const auto ratio = reporter.TimeRatio("BM_LoginEncodeDecode", "BM_MemcpyPeer")) {
    std::cout << "login reply encode+decode / memcpy, time: " << *ratio << " (context)\n";
  }
  benchmark::Shutdown();
  return 0;
}
