/*
 * Keeps one process-wide list of hook names behind a mutex, so each name logs a single error until
 * Reset empties the list.
 */
#include "platform/log/UnfilledHook.h"

#include <algorithm>
#include <mutex>

#include "platform/log/Logger.h"

namespace engine {
namespace {

struct ReportedHooks {
    std::mutex mutex;
    std::vector<std::string> names;
};

ReportedHooks& ReportedHookState() {
    static ReportedHooks state;
    return state;
}

}  // namespace

bool UnfilledHook::Report(std::string_view hook, std::string_view filler) {
    ReportedHooks& state = ReportedHookState();
    {
        std::lock_guard lock(state.mutex);
        if (std::find(state.names.begin(), state.names.end(), hook) != state.names.end()) return false;
        state.names.emplace_back(hook);
    }
    // The name is recorded under the lock, but the line is built and logged after it is released:
    // the logger never runs under this mutex, and a second thread with the same hook already gets
    // false.
    std::string line(kPrefix);
    line += hook;
    line += " (filled by ";
    line += filler;
    line += ")";
    Logger::Error(line);
    return true;
}

std::vector<std::string> UnfilledHook::Reported() {
    ReportedHooks& state = ReportedHookState();
    std::lock_guard lock(state.mutex);
    return state.names;
}

void UnfilledHook::Reset() {
    ReportedHooks& state = ReportedHookState();
    std::lock_guard lock(state.mutex);
    state.names.clear();
}

}  // namespace engine
