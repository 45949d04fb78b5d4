/*
 * Holds one process-wide assert handler behind a mutex and sends failed asserts to it, or logs and
 * aborts when none is installed.
 */
#include "sim/broadphase/BroadphaseAssert.h"

#include <cstdlib>
#include <mutex>

#include "platform/engine/Logger.h"

namespace sim {
namespace {

std::mutex& HandlerMutex() {
    static std::mutex m;
    return m;
}

BroadphaseAssertHandler& Handler() {
    static BroadphaseAssertHandler handler;
    return handler;
}

}  // namespace

BroadphaseAssertHandler SetBroadphaseAssertHandler(BroadphaseAssertHandler handler) {
    std::lock_guard lock(HandlerMutex());
    BroadphaseAssertHandler previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void BroadphaseAssertFailed(const std::string& message, const char* file, int line) {
    // The handler is copied under the lock but called after its release, so it may itself install
    // another handler without deadlocking.
    BroadphaseAssertHandler handler;
    {
        std::lock_guard lock(HandlerMutex());
        handler = Handler();
    }
    if (handler) {
        handler(message, file, line);
        return;
    }
    engine::Logger::Write(engine::LogType::Assert, message, std::string(file) + ":" + std::to_string(line));
    std::abort();
}

}  // namespace sim
