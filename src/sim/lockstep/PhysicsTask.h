#pragma once
// The background task of a lockstep's physics step, on one long-lived worker thread.
//
// Start hands the worker one piece of work; IsCompleted tells (any thread) whether the last one
// has finished; Join waits for it. One task at a time: Start joins first. A thread per step (or
// a job with a fresh closure) would cost a thread start or an allocation every tick; the worker
// is woken through a condition variable instead, and the work is a plain function pointer.

#include <atomic>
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

    PhysicsTask();
    ~PhysicsTask();  // joins the running work, then ends the worker
    PhysicsTask(const PhysicsTask&) = delete;
    PhysicsTask& operator=(const PhysicsTask&) = delete;

    void Start(Work work, void* context);
    [[nodiscard]] bool IsCompleted() const { return !busy_.load(std::memory_order_acquire); }
    // Waits for the running work; rethrows what it threw (once).
    void Join();
    // Whether any work was started since construction.
    [[nodiscard]] bool EverStarted() const { return started_; }

private:
    void Loop();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    Work work_ = nullptr;
    void* context_ = nullptr;
    bool hasWork_ = false;
    bool quit_ = false;
    bool started_ = false;
    std::atomic<bool> busy_{false};
    std::exception_ptr error_;
    std::thread thread_;
};

}  // namespace sim
