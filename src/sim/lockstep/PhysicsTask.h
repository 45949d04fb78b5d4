#pragma once
// The background task of a lockstep's physics step, on one long-lived worker thread.
//
// Start hands the worker one piece of work; IsCompleted tells (any thread) whether the last one
// has finished; Join waits for it. One task at a time: Start joins first. A thread per step (or
// a job with a fresh closure) would cost a thread start or an allocation every tick.
//
// The hand-off only pays when the caller has something else to do before it joins: in steady
// play a step is posted and joined a frame later. When a client catches up, steps come back to
// back and the caller joins within microseconds; waking the worker then costs a system call and
// moves the body data between cores twice, for nothing. So Start runs the work on the calling
// thread while the last post was joined within kInlineWindow of its start, and hands it to the
// worker again once a join comes later. Short work runs on the caller as well, however late the
// join: below kShortWork a step costs less than the wake-ups of a hand-off (a system call on
// each side, the worker's trip on and off a core), and an idle client would pay them every
// tick for a step it finishes in microseconds. Either way the same work runs on the same data, so
// results do not depend on the thread. The worker never spins: between posts it sleeps, so an
// idle client costs nothing. Join spins for a short while (kSpin) before it sleeps, and runs
// work the worker has not picked up yet itself. The work is a plain function pointer.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

namespace sim {

class PhysicsTask {
public:
    using Work = void (*)(void* context);
    static constexpr std::chrono::microseconds kSpin{100};
    static constexpr std::chrono::microseconds kInlineWindow{100};
    static constexpr std::chrono::microseconds kShortWork{100};

    // shortWork: work that last took less than this runs on the caller (zero: only the join
    // soon after the post decides).
    explicit PhysicsTask(std::chrono::nanoseconds shortWork = kShortWork);
    ~PhysicsTask();  // joins the running work, then ends the worker
    PhysicsTask(const PhysicsTask&) = delete;
    PhysicsTask& operator=(const PhysicsTask&) = delete;

    void Start(Work work, void* context);
    [[nodiscard]] bool IsCompleted() const { return state_.load(std::memory_order_acquire) == kIdle; }
    // Waits for the running work; rethrows what it threw (once).
    void Join();
    // Whether any work was started since construction.
    [[nodiscard]] bool EverStarted() const { return started_; }
    // Whether the next Start runs its work on the calling thread.
    [[nodiscard]] bool RunsInline() const { return runInline_; }
    // Posts handed to the worker (the rest ran on the caller, at Start or at Join).
    [[nodiscard]] std::int64_t HandedOff() const { return handedOff_; }

private:
    enum : int { kIdle = 0, kPosted = 1, kRunning = 2 };
    void Loop();
    std::exception_ptr Run();  // the posted work; what it threw

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Work work_ = nullptr;
    void* context_ = nullptr;
    std::atomic<int> state_{kIdle};
    std::atomic<bool> quit_{false};
    bool started_ = false;
    // Caller's side: when the last Start returned, and whether its first join is still to come.
    std::chrono::steady_clock::time_point startedAt_{};
    bool gapPending_ = false;
    bool runInline_ = false;
    std::int64_t handedOff_ = 0;
    std::chrono::nanoseconds shortWork_;
    std::exception_ptr error_;                   // written by the worker before it goes idle
    std::chrono::steady_clock::duration lastWork_{};  // how long the last work ran, likewise
    std::thread thread_;
};

}  // namespace sim
