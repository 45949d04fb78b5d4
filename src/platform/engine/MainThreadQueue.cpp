/*
 * Hands work from other threads to the main thread through a deque guarded by one mutex, which is
 * held only while the deque is touched, not while an action runs.
 */
#include "platform/engine/MainThreadQueue.h"

#include <exception>
#include <string>

#include "platform/engine/Logger.h"

namespace engine {
void MainThreadQueue::Post(Action action) {
    std::lock_guard lock(mutex_);
    actions_.push_back(std::move(action));
}

void MainThreadQueue::RunOrPost(Action action) {
    if (MainThread::IsCurrent()) {
        action();
    } else {
        Post(std::move(action));
    }
}

std::size_t MainThreadQueue::Drain() {
    std::size_t ran = 0;
    for (;;) {
        Action action;
        {
            // The lock ends before the action runs, so an action may itself call Post without
            // deadlocking on the non-recursive mutex.
            std::lock_guard lock(mutex_);
            if (actions_.empty()) break;
            action = std::move(actions_.front());
            actions_.pop_front();
        }
        // Counted before the call, so empty and throwing actions are included.
        ++ran;
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Logger::Exception(std::string("main-thread action failed: ") + e.what());
        } catch (...) {
            Logger::Exception("main-thread action failed: it threw something that is no std::exception");
        }
    }
    return ran;
}

std::size_t MainThreadQueue::Pending() const {
    std::lock_guard lock(mutex_);
    return actions_.size();
}

}  // namespace engine
