#include "platform/log/Logger.h"

#include <atomic>
#include <cstdio>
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
    std::vector<HookEntry> hooks;
    std::uint64_t nextId = 1;
    std::atomic<LogType> filter{LogType::Log};
    std::atomic<bool> console{true};
};

LoggerState& State() {
    static LoggerState state;
    return state;
}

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
    LoggerState& state = State();
    if (!IsAllowed(type)) return;
    const std::string text(message);
    const std::string trace(stackTrace);
    std::vector<HookEntry> hooks;
    {
        std::lock_guard lock(state.mutex);
        if (state.console.load()) {
            std::fprintf(stderr, "[%.*s] %s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                         text.c_str());
        }
        hooks = state.hooks;
    }
    const bool onMain = MainThread::IsCurrent();
    for (const HookEntry& entry : hooks) {
        if (entry.thread == HookThread::Main && !onMain) continue;
        entry.hook(text, trace, type);
    }
}

void Logger::SetFilter(LogType minimum) { State().filter.store(minimum); }
LogType Logger::Filter() { return State().filter.load(); }
bool Logger::IsAllowed(LogType type) { return static_cast<int>(type) >= static_cast<int>(State().filter.load()); }
void Logger::SetConsoleOutput(bool on) { State().console.store(on); }

std::uint64_t Logger::AddHook(Hook hook, HookThread thread) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    const std::uint64_t id = state.nextId++;
    state.hooks.push_back({id, thread, std::move(hook)});
    return id;
}

void Logger::RemoveHook(std::uint64_t id) {
    LoggerState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase_if(state.hooks, [id](const HookEntry& e) { return e.id == id; });
}

}  // namespace engine
