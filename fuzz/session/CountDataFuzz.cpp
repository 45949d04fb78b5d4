// Decodes arbitrary bytes as the resend queue's file. Besides "never crashes, never allocates
// without bound" it checks that whatever decodes encodes to bytes that decode and encode to the
// same bytes again.
//
// Seeds: with FUZZ_SEED_DIR set, a queue with a revive and a vitality charge is written there.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "session/ResendCountManager.h"

namespace {
net::NetSystemManager& Net() {
  static net::NetSystemManager net;
  return net;
}
session::ResendCountManager& Queue() {
  static session::ResendCountManager queue(Net(), nullptr);
  return queue;
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  const char* dir = std::getenv("FUZZ_SEED_DIR");
  if (dir == nullptr) return 0;
  auto revive = std::make_shared<net::C2S_Revive>();
  revive->uid = std::string("g1");
  revive->id = std::string("r1");
  auto vitality = std::make_shared<net::C2S_UseVitality>();
  vitality->uid = std::string("g1");
  vitality->id = std::string("v1");
  session::ResendCountManager::Queue seed = {{"g1", {revive, vitality}}, {"g2", {}}};
  std::vector<std::uint8_t> bytes = session::ResendCountManager::Serialize(seed);
  std::ofstream(std::string(dir) + "/count", std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  session::ResendCountManager::Queue queue;
  try {
    queue = Queue().Parse({data, size});
  } catch (const std::exception&) {
    return 0;
  }
  std::vector<std::uint8_t> once;
  try {
    once = session::ResendCountManager::Serialize(queue);
  } catch (const std::exception&) {
    return 0;  // a decoded message that cannot be encoded again (a null record): refused on write
  }
  std::vector<std::uint8_t> twice = session::ResendCountManager::Serialize(Queue().Parse(once));
  if (once != twice) {
    std::fprintf(stderr, "Count.data encoding is not a fixed point\n");
    std::abort();
  }
  return 0;
}
