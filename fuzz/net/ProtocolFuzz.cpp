// Decodes arbitrary bytes as a frame and as the body of a registered message class.
//
// Besides "never crashes, never leaks, never allocates without bound" it checks one property
// of everything that decodes: encoding it and decoding that again gives the same bytes once
// more (a decode can normalise, e.g. a bool byte 02 or ill-formed UTF-8, but only once).
//
// Seeds: with FUZZ_SEED_DIR set, every class is written there once as a fully populated
// frame, so the fuzzer starts from well-formed input of every shape.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/core/Protocol16.h"
#include "net/core/ProtocolErrors.h"
#include "net/core/SampleValues.h"
#include "net/messages/ProtocolTable.h"

namespace {

using net::BaseProtocol;
using net::StreamBuffer;

std::vector<uint8_t> Body(BaseProtocol& message) {
  StreamBuffer s(0);
  message.Encode(s);
  return s.ToArray();
}

[[noreturn]] void Fail(const BaseProtocol& message, const char* what) {
  std::fprintf(stderr, "%s: %s\n", std::string(message.ClassName()).c_str(), what);
  std::abort();
}

net::NetSystemManager& Front() {
  static net::NetSystemManager front;
  static bool quiet = [] {
    front.SetLogSink([](net::NetLogLevel, const std::string&) {});
    return true;
  }();
  (void)quiet;
  return front;
}

void CheckStable(BaseProtocol& decoded, int32_t code) {
  (void)decoded.ToString();  // every record is present after a decode
  std::vector<uint8_t> first;
  try {
    first = Body(decoded);
  } catch (const net::NotSupportedError&) {
    return;  // ill-formed UTF-8 expanded to U+FFFD past the 32767-byte limit
  }
  auto again = Front().protocolMap.CreateProtocol(code);
  StreamBuffer in(first);
  again->Decode(in);
  if (in.ReadPastEnd() || in.Remaining() != 0) Fail(decoded, "its own encoding does not decode exactly");
  if (Body(*again) != first) Fail(decoded, "re-encoding changed the bytes");
}

void WriteSeeds(const char* dir) {
  int index = 0;
  const auto& table = net::ProtocolTable();
  for (size_t position = 0; position < table.size(); ++position) {
    const auto& entry = table[position];
    for (const net::SampleOptions& options : {net::SampleOptions{1, 3, false, 1}, net::SampleOptions{0, 0, false, 2}}) {
      auto message = entry.create();
      net::FillSample(*message, options);
      const std::vector<uint8_t> frame = net::NetSystemManager::GetProtocolBytes(*message);
      const std::string stem = std::to_string(entry.code) + "-" + std::to_string(index++);
      std::ofstream out(std::string(dir) + "/seed-" + stem, std::ios::binary);
      out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
      // The same body behind the two bytes that pick its class in the body path.
      std::vector<uint8_t> picked{static_cast<uint8_t>(position >> 8), static_cast<uint8_t>(position)};
      picked.insert(picked.end(), frame.begin() + 4, frame.end());
      std::ofstream body(std::string(dir) + "/body-" + stem, std::ios::binary);
      body.write(reinterpret_cast<const char*>(picked.data()), static_cast<std::streamsize>(picked.size()));
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* dir = std::getenv("FUZZ_SEED_DIR")) WriteSeeds(dir);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> bytes(data, size);

  // As a frame: code, then body; what arrives as room event 180 or 192.
  try {
    auto message = Front().GetProtocol(bytes);
    CheckStable(*message, message->code());
  } catch (const net::ProtocolFormatError&) {
  } catch (const net::KeyNotFoundError&) {
  }
  Front().OnEvent(180, net::EventContent::Bytes(bytes), 0);  // never throws

  // As the body of one class, picked by the first two bytes: decoding every input as all of
  // the classes made each run hundreds of times slower without finding more.
  const auto& table = net::ProtocolTable();
  if (size >= 2 && !table.empty()) {
    const auto& entry = table[((size_t{data[0]} << 8) | data[1]) % table.size()];
    auto message = entry.create();
    StreamBuffer in(bytes.subspan(2));
    try {
      message->Decode(in);
      CheckStable(*message, entry.code);
    } catch (const net::ProtocolFormatError&) {
    }
  }
  return 0;
}
