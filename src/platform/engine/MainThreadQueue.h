#pragma once
// The main thread and a queue of actions that any thread may post to it.

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

#include "platform/log/MainThread.h"

namespace engine {

class MainThreadQueue {
public:
    using Action = std::function<void()>;

    // Any thread: appends the action; it runs at the next Drain, in posting order.
    void Post(Action action);
    // Runs the action at once on the main thread, otherwise posts it.
    void RunOrPost(Action action);
    // Main thread: takes actions out one by one and runs each until the queue is empty, actions
    // posted meanwhile included. An action that throws (anything at all) is logged as an
    // exception and the drain goes on. Returns the number of actions run.
    std::size_t Drain();
    std::size_t Pending() const;

private:
    mutable std::mutex mutex_;
    std::deque<Action> actions_;
};

}  // namespace engine
