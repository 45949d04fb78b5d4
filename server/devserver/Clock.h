#pragma once
// Time source of the devserver, in ms since 1970-01-01 UTC. Tests drive a manual clock so that
// the input relay's ticks come exactly when the test says.

#include <atomic>
#include <chrono>
#include <cstdint>

namespace devserver {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int64_t NowMs() const = 0;
  // The same clock in microseconds, where it has them (for waits that end on a due tick).
  virtual int64_t NowUs() const { return NowMs() * 1000; }
  // How many of its microseconds pass in one of the wall clock's (a test run's time scale).
  virtual int Scale() const { return 1; }
};

// The wall clock as read at construction, advanced by the steady clock from then on: a step of
// the wall clock (a time sync) neither stops the relay's ticks (a step back held every tick
// until the clock caught up, while each player's input queue overflowed and closed it) nor
// bursts them. The steady clock follows the wall clock's slewing, so only steps are left out.
// At a scale N (--time-scale) it runs N times as fast from its start: every time of the server
// with it, the relay's ticks, the time its answers tell the clients and its timeouts alike.
class SystemClock final : public Clock {
 public:
  using Source = int64_t (*)();  // microseconds
  static int64_t WallUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
  }
  static int64_t SteadyUs() {
    return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // Other sources: for tests.
  explicit SystemClock(Source wall = &WallUs, Source steady = &SteadyUs, int scale = 1)
      : steady_(steady), scale_(scale > 1 ? scale : 1), startWallUs_(wall()), startSteadyUs_(steady()) {}
  int64_t NowMs() const override { return NowUs() / 1000; }
  int64_t NowUs() const override { return startWallUs_ + (steady_() - startSteadyUs_) * scale_; }
  int Scale() const override { return scale_; }

 private:
  Source steady_;
  int scale_;
  int64_t startWallUs_;
  int64_t startSteadyUs_;
};

class ManualClock final : public Clock {
 public:
  explicit ManualClock(int64_t startMs = 1'700'000'000'000) : now_(startMs) {}
  int64_t NowMs() const override { return now_.load(); }
  void Advance(int64_t ms) { now_ += ms; }
  void Set(int64_t ms) { now_ = ms; }

 private:
  std::atomic<int64_t> now_;
};

}  // namespace devserver
