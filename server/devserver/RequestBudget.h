#pragma once
// A token bucket on the server's millisecond clock: `burst` requests at once, refilled at
// `perSecond`. The devserver keeps one per connection and one per address for the requests that
// reach the game server, which run on the room thread.

#include <algorithm>
#include <cstdint>

namespace devserver {

struct RequestBudget {
  double tokens = -1;  // unset: full at the first look
  int64_t lastMs = 0;

  void Refill(int64_t nowMs, double perSecond, double burst) {
    if (tokens < 0) {
      tokens = burst;
    } else if (nowMs > lastMs) {
      tokens = std::min(burst, tokens + static_cast<double>(nowMs - lastMs) * perSecond / 1000.0);
    }
    lastMs = std::max(lastMs, nowMs);
  }
  bool HasOne() const { return tokens >= 1.0; }
  void TakeOne() { tokens -= 1.0; }
  bool Full(double burst) const { return tokens < 0 || tokens >= burst; }
};

}  // namespace devserver
