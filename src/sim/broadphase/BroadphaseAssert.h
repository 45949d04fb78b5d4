#pragma once
// Debug asserts of the broadphase, with an installable handler.
//
// Two tiers: a broken invariant asserts in debug builds (NDEBUG not defined), and the same spot
// also has an always-on fail-soft path (an error log and a refused operation). The default
// handler logs the message as an assert and aborts. A handler that returns lets the caller go on
// to its fail-soft path, which is how tests observe an assert without dying.
//
// Main thread only: the broadphase asserts where the main thread queues work, never in jobs.

#include <functional>
#include <string>

namespace sim {

using BroadphaseAssertHandler = std::function<void(const std::string& message, const char* file, int line)>;

// Installs handler (an empty one restores the default) and gives back the previous one.
BroadphaseAssertHandler SetBroadphaseAssertHandler(BroadphaseAssertHandler handler);

// Calls the handler. Used through SIM_BROADPHASE_ASSERT.
void BroadphaseAssertFailed(const std::string& message, const char* file, int line);

}  // namespace sim

#ifndef NDEBUG
#define SIM_BROADPHASE_ASSERT(condition, message) \
    ((condition) ? static_cast<void>(0) : ::sim::BroadphaseAssertFailed((message), __FILE__, __LINE__))
#else
#define SIM_BROADPHASE_ASSERT(condition, message) static_cast<void>(0)
#endif
