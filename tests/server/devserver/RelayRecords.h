#pragma once
// Lockstep start announcements and input records as the clients write them, for relay tests.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace devserver::test {

using Bytes = std::vector<uint8_t>;

inline void PutI32(Bytes& b, int32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// One record as the lockstep writes it, with one int input entry (key 3) when `input` is set.
inline Bytes Record(int owner, const std::string& scene, std::optional<int32_t> input, int32_t tick = 0) {
  Bytes b;
  PutI32(b, tick);
  b.push_back(static_cast<uint8_t>(owner));
  b.push_back(0);
  b.push_back(0);
  PutI32(b, 0);
  PutI32(b, static_cast<int32_t>(scene.size()));
  b.insert(b.end(), scene.begin(), scene.end());
  if (!input) {
    b.push_back(0);
    return b;
  }
  b.push_back(1);
  b.push_back(3);
  b.push_back(2);
  PutI32(b, *input);
  return b;
}

inline Bytes Start(int player, const std::string& scene) {
  Bytes b{static_cast<uint8_t>(player)};
  PutI32(b, static_cast<int32_t>(scene.size()));
  b.insert(b.end(), scene.begin(), scene.end());
  return b;
}

}  // namespace devserver::test
