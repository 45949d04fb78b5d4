#include "sim/lockstep/PhysicsTask.h"

namespace sim {

PhysicsTask::PhysicsTask() : thread_([this] { Loop(); }) {}

PhysicsTask::~PhysicsTask() {
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !hasWork_ && !busy_.load(); });
        quit_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PhysicsTask::Start(Work work, void* context) {
    Join();
    {
        std::lock_guard lock(mutex_);
        work_ = work;
        context_ = context;
        hasWork_ = true;
        started_ = true;
        busy_.store(true, std::memory_order_release);
    }
    wake_.notify_one();
}

void PhysicsTask::Join() {
    std::exception_ptr error;
    {
        std::unique_lock lock(mutex_);
        done_.wait(lock, [this] { return !hasWork_ && !busy_.load(); });
        error = std::exchange(error_, nullptr);
    }
    if (error) std::rethrow_exception(error);
}

void PhysicsTask::Loop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return hasWork_ || quit_; });
        if (quit_ && !hasWork_) return;
        Work work = work_;
        void* context = context_;
        hasWork_ = false;
        lock.unlock();
        std::exception_ptr error;
        try {
            work(context);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        error_ = error;
        busy_.store(false, std::memory_order_release);
        done_.notify_all();
    }
}

}  // namespace sim
