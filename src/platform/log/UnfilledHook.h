#pragma once
// A seam that the running game must fill has no silent default. When a lower library's hook is
// called with nothing installed, it reports here: the first call per hook logs one error naming
// the hook and who should fill it ("unfilled hook: <hook> (filled by <filler>)"); later calls
// stay quiet so a tick loop does not flood the log. The run-level tests fail on that line.

#include <string>
#include <string_view>
#include <vector>

namespace engine {

class UnfilledHook {
public:
    // Logs once per hook name; returns true the first time.
    static bool Report(std::string_view hook, std::string_view filler);
    // The hooks reported so far, in the order first reported.
    [[nodiscard]] static std::vector<std::string> Reported();
    // Forgets what was reported (tests that start a new run in one process).
    static void Reset();
    // The prefix of the logged line, for tests that watch the log.
    static constexpr std::string_view kPrefix = "unfilled hook: ";
};

// The guard of a required hook at its call: true when it is filled, else it reports itself
// (`if (engine::RequiredHook(hook, "Panel.hook", "its filler")) hook(...);`).
template <class Hook>
bool RequiredHook(const Hook& hook, std::string_view name, std::string_view filler) {
    if (hook) return true;
    UnfilledHook::Report(name, filler);
    return false;
}

}  // namespace engine
