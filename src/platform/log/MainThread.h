#pragma once
// Which thread is the main thread: the logger's main-thread hooks and the engine's main-thread
// queue ask it.

#include <thread>

namespace engine {

class MainThread {
public:
    // The first World made marks its thread as the main thread; tests and the app may set it too.
    static void SetCurrent();
    static std::thread::id Id();
    static bool IsCurrent();
};

}  // namespace engine
