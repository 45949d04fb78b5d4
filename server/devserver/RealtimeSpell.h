#pragma once
// A thread's real-time priority (SCHED_RR), taken when the process may and bounded by the
// thread's own busy time: a thread that keeps its core busy (a flood, a fault) goes back to
// time-sharing for a rest, so that it cannot hold a core from the rest of the machine.

#include <cstdint>
#include <string>

namespace devserver {

class RealtimeSpell {
 public:
  // A window busy more than kBusyPercent of it ends the spell for the rest. Not half: the room
  // logic of 200 rooms of four relays about 40,000 records a second, half a core's work, and at
  // half it went time-shared for 10 s in a quiet run (then late on every tick of a busy
  // machine). A thread that does not sleep (a fault, a flood it cannot keep up with) still ends it.
  static constexpr int64_t kWindowUs = 1'000'000;
  static constexpr int64_t kBusyPercent = 90;
  static constexpr int64_t kRestUs = 10'000'000;

  // On the thread itself: takes `priority` (clamped to SCHED_RR's range) when the thread runs
  // time-shared and the process may, with SCHED_RESET_ON_FORK (threads and processes it starts
  // are time-shared). A thread under another policy (idle, real-time) is left as it is. A
  // refusal is logged as "devserver: `who` stays time-shared ..." unless `quiet`. A thread that
  // began it before gives it back.
  void Begin(int priority, const std::string& who, bool quiet = false);
  // Often, on the same thread (it reads the thread's processor time once a window).
  void Check();
  // The thread back to its time-shared policy, nice value kept; from another thread of the
  // process too, while the one it was taken on is alive.
  void End();
  bool on() const { return on_; }

 private:
  bool Enter();
  int priority_ = 0;
  int tid_ = 0;
  bool on_ = false;
  int timeSharedPolicy_ = 0;
  int64_t windowStartUs_ = 0;  // steady clock
  int64_t windowCpuUs_ = 0;    // the thread's processor time at the window's start
  int64_t restUntilUs_ = -1;   // time-shared after a busy window until then; -1: not resting
  std::string who_;
  bool quiet_ = false;
};

}  // namespace devserver
