#include "platform/log/Logger.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/log/MainThread.h"

namespace engine {
namespace {

struct HookEntry {
    std::uint64_t id;
    HookThread thread;
    Logger::Hook hook;
};

struct LoggerState {
    std::mutex mutex;
    // Shared entries: a message takes its own copy of the list without copying the hooks.
    std::vector<std::shared_ptr<const HookEntry>> hooks;
    std::uint64_t nextId = 1;
    std::atomic<LogType> filter{LogType::Log};
    std::atomic<bool> console{true};
};

LoggerState& SharedLoggerState() {
    static LoggerState state;
    return state;
}

// What a message is copied into, kept on each thread with its storage, so that a battle's log
// lines (a pick-up) take nothing from the heap once the lines have been this long. A message a
// hook logs inside another, and one logged while the thread ends, use their own.
struct WriteScratch {
    std::string text;
    std::string trace;
    std::vector<std::shared_ptr<const HookEntry>> hooks;
    bool busy = false;
};
thread_local bool writeScratchGone = false;  // trivially destroyed: readable after the scratch is gone
struct ThreadWriteScratch {
    WriteScratch scratch;
    ~ThreadWriteScratch() { writeScratchGone = true; }
};
thread_local ThreadWriteScratch writeScratch;

}  // namespace

std::string_view LogTypeName(LogType type) {
    switch (type) {
        case LogType::Log: return "Log";
        case LogType::Warning: return "Warning";
        case LogType::Assert: return "Assert";
        case LogType::Error: return "Error";
        case LogType::Exception: return "Exception";
    }
    return "Log";
}

void Logger::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    LoggerState& state = SharedLoggerState();
    if (!IsAllowed(type)) return;
    WriteScratch own;
    WriteScratch& scratch = !writeScratchGone && !writeScratch.scratch.busy ? writeScratch.scratch : own;
    scratch.busy = true;
    struct Release {
        WriteScratch& scratch;
        ~Release() {
            scratch.hooks.clear();
            scratch.busy = false;
        }
    } release{scratch};
    scratch.text.assign(message);
    scratch.trace.assign(stackTrace);
    const std::string& text = scratch.text;
    const std::string& trace = scratch.trace;
    auto& hooks = scratch.hooks;
    {
        std::lock_guard lock(state.mutex);
        if (state.console.load()) {
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                         text.c_str());
        }
        hooks.assign(state.hooks.begin(), state.hooks.end());
    }
    const bool onMain = MainThread::IsCurrent();
    for (const auto& entry : hooks) {
        if (entry->thread == HookThread::Main && !onMain) continue;
        entry->hook(text, trace, type);
    }
}

void Logger::SetFilter(LogType minimum) { SharedLoggerState().filter.store(minimum); }
LogType Logger::Filter() { return SharedLoggerState().filter.load(); }
bool Logger::IsAllowed(LogType type) { return static_cast<int>(type) >= static_cast<int>(SharedLoggerState().filter.load()); }
void Logger::SetConsoleOutput(bool on) { SharedLoggerState().console.store(on); }

std::uint64_t Logger::AddHook(Hook hook, HookThread thread) {
    LoggerState& state = SharedLoggerState();
    std::lock_guard lock(state.mutex);
    const std::uint64_t id = state.nextId++;
    state.hooks.push_back(std::make_shared<const HookEntry>(HookEntry{id, thread, std::move(hook)}));
    return id;
}

void Logger::RemoveHook(std::uint64_t id) {
    LoggerState& state = SharedLoggerState();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.hooks, [id](const std::shared_ptr<const HookEntry>& e) { return e->id == id; });
}

}  // namespace engine
