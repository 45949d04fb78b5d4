#pragma once
// Runs one round of a test's main loop (server and clients in this process) until a condition
// holds or a time limit passes; no sleeps. True when the condition held.

#include <chrono>
#include <functional>

namespace testcommon {

inline bool PumpUntil(const std::function<void()>& pump, const std::function<bool()>& done,
                      std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    pump();
    if (done()) return true;
  }
  return done();
}

}  // namespace testcommon
