#pragma once
// The background task of a lockstep's physics step, on one long-lived worker thread.
//
// Start hands the worker one piece of work; IsCompleted tells (any thread) whether the last one
// has finished; Join waits for it. One task at a time: Start joins first. A thread per step (or
// a job with a fresh closure) would cost a thread start or an allocation every tick. Ticks come
// in bursts when a client catches up, so both sides spin for a short while (kSpin) before they
// sleep on a condition variable: the next step is picked up, and its end seen, without the
// latency of a wake-up. The worker spins only while a burst lasts, so steady play sleeps. Join
// runs work the worker has not picked up yet itself. The work is a plain function pointer.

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

    PhysicsTask();
    ~PhysicsTask();  // joins the running work, then ends the worker
    PhysicsTask(const PhysicsTask&) = delete;
    PhysicsTask& operator=(const PhysicsTask&) = delete;

    void Start(Work work, void* context);
    [[nodiscard]] bool IsCompleted() const { return state_.load(std::memory_order_acquire) == kIdle; }
    // Waits for the running work; rethrows what it threw (once).
    void Join();
    // Whether any work was started since construction.
    [[nodiscard]] bool EverStarted() const { return started_; }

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
    std::exception_ptr error_;  // written by the worker before it goes idle
    std::thread thread_;
};

}  // namespace sim
