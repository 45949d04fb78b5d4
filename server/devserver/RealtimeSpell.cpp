#include "server/devserver/RealtimeSpell.h"

#include <sched.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>

#include "platform/room/RoomLog.h"
#include "server/devserver/DevServer.h"

namespace devserver {

namespace {

int64_t SteadyUs() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t ThreadCpuUs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<int64_t>(t.tv_sec) * 1'000'000 + t.tv_nsec / 1000;
}

int ThisThreadId() { return static_cast<int>(syscall(SYS_gettid)); }

}  // namespace

void RealtimeSpell::Begin(int priority, const std::string& who, bool quiet) {
  End();  // a thread that took it before gives it back: only the one that serves now has it
  if (priority <= 0) return;
  priority_ = priority;
  tid_ = ThisThreadId();
  who_ = who;
  quiet_ = quiet;
  restUntilUs_ = -1;
  Enter();
}

bool RealtimeSpell::Enter() {
  const int policy = sched_getscheduler(tid_) & ~SCHED_RESET_ON_FORK;
  if (policy != SCHED_OTHER && policy != SCHED_BATCH) {
    priority_ = 0;  // not ours to change
    return false;
  }
  sched_param param{};
  param.sched_priority = std::clamp(priority_, sched_get_priority_min(SCHED_RR), sched_get_priority_max(SCHED_RR));
  if (sched_setscheduler(tid_, SCHED_RR | SCHED_RESET_ON_FORK, &param) != 0) {
    if (restUntilUs_ < 0 && !quiet_) {
      room::Log(room::LogLevel::Info, "devserver: " + who_ + " stays time-shared (not permitted a real-time priority)");
    }
    priority_ = 0;  // not asked again
    return false;
  }
  on_ = true;
  timeSharedPolicy_ = policy;
  windowStartUs_ = SteadyUs();
  windowCpuUs_ = ThreadCpuUs();
  restUntilUs_ = -1;
  return true;
}

void RealtimeSpell::Check() {
  if (priority_ <= 0) return;
  const int64_t now = SteadyUs();
  if (!on_) {
    // Back after the rest.
    if (restUntilUs_ >= 0 && now >= restUntilUs_) Enter();
    return;
  }
  if (now - windowStartUs_ < kWindowUs) return;
  const int64_t cpu = ThreadCpuUs();
  const int64_t busy = cpu - windowCpuUs_;
  if (busy * 100 > (now - windowStartUs_) * kBusyPercent) {
    room::Log(room::LogLevel::Warning, "devserver: " + who_ + " was busy " + std::to_string(busy / 1000) + " ms of " +
                                           std::to_string((now - windowStartUs_) / 1000) + ", time-shared for " +
                                           std::to_string(kRestUs / 1'000'000) + " s");
    End();
    restUntilUs_ = now + kRestUs;
    return;
  }
  windowStartUs_ = now;
  windowCpuUs_ = cpu;
}

void RealtimeSpell::End() {
  if (!on_) return;
  on_ = false;
  const bool own = tid_ == ThisThreadId();
  // A thread id is reused once its thread ended: only a thread of this process is changed.
  if (!own && syscall(SYS_tgkill, getpid(), tid_, 0) != 0) return;
  sched_param param{};
  // The nice value stays as it was; the short time slice is asked for again.
  sched_setscheduler(tid_, timeSharedPolicy_, &param);
  if (own) DevServer::TightenTimerSlack();
}

}  // namespace devserver
