#include "sim/lockstep/PhysicsTask.h"

#include <pthread.h>

namespace sim {
namespace {

inline void CpuRelax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#else
    std::this_thread::yield();
#endif
}

// Spins until pred() holds or kSpin has passed; true when it holds.
template <class Pred>
bool SpinFor(Pred pred, std::chrono::microseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    for (int i = 0;; ++i) {
        if (pred()) return true;
        if ((i & 63) == 63 && std::chrono::steady_clock::now() >= until) return false;
        CpuRelax();
    }
}

}  // namespace

PhysicsTask::PhysicsTask(std::chrono::nanoseconds shortWork) : shortWork_(shortWork), thread_([this] { Loop(); }) {}

PhysicsTask::~PhysicsTask() {
    try {
        Join();
    } catch (...) {
        // A failure nobody collected: the task is over either way.
    }
    quit_.store(true, std::memory_order_release);
    {
        std::lock_guard lock(mutex_);
    }
    wake_.notify_one();
    thread_.join();
}

void PhysicsTask::Start(Work work, void* context) {
    Join();
    work_ = work;
    context_ = context;
    started_ = true;
    if (runInline_) {
        error_ = Run();  // collected by the next Join, as from the worker
    } else {
        ++handedOff_;
        state_.store(kPosted, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);  // a worker about to sleep sees the post or the notify
        }
        wake_.notify_one();
    }
    startedAt_ = std::chrono::steady_clock::now();
    gapPending_ = true;
}

void PhysicsTask::Join() {
    const bool decide = std::exchange(gapPending_, false);
    // Came back soon after the post: the next one runs here.
    const bool soon = decide && std::chrono::steady_clock::now() - startedAt_ < kInlineWindow;
    // Work the worker has not picked up yet runs here: waiting for a worker that is asleep or
    // off its core would cost a wake-up, and the body data would cross cores twice.
    int posted = kPosted;
    if (state_.compare_exchange_strong(posted, kRunning, std::memory_order_acquire)) {
        error_ = Run();
        state_.store(kIdle, std::memory_order_release);
    } else if (posted != kIdle &&
               !SpinFor([this] { return state_.load(std::memory_order_acquire) == kIdle; }, kSpin)) {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return state_.load(std::memory_order_acquire) == kIdle; });
    }
    if (decide) runInline_ = soon || lastWork_ < shortWork_;
    if (std::exception_ptr error = std::exchange(error_, nullptr)) std::rethrow_exception(error);
}

std::exception_ptr PhysicsTask::Run() {
    const auto begin = std::chrono::steady_clock::now();
    std::exception_ptr error;
    try {
        work_(context_);
    } catch (...) {
        error = std::current_exception();
    }
    lastWork_ = std::chrono::steady_clock::now() - begin;
    return error;
}

void PhysicsTask::Loop() {
    pthread_setname_np(pthread_self(), "physics-step");
    const auto posted = [this] { return state_.load(std::memory_order_acquire) == kPosted; };
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return posted() || quit_.load(std::memory_order_acquire); });
        }
        int expected = kPosted;
        if (!state_.compare_exchange_strong(expected, kRunning, std::memory_order_acquire)) {
            if (quit_.load(std::memory_order_acquire)) return;  // quit with nothing posted
            continue;  // the joining thread took the work
        }
        error_ = Run();
        state_.store(kIdle, std::memory_order_release);
        {
            std::lock_guard lock(mutex_);
        }
        done_.notify_all();
    }
}

}  // namespace sim
