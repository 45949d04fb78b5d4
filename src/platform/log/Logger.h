#pragma once
// The engine log: levels, a minimum-level filter, console output and hooks. A library of its own
// below the engine, so that the room client, the protocol front-end and the pools log here too
// without depending on the engine; it keeps the engine's namespace.
//
// Any thread may log. Hooks added with HookThread::Any run on the logging thread (keep them
// short and thread-safe); hooks added with HookThread::Main only see messages logged on the
// main thread (MainThread::IsCurrent()). Hooks are called outside the logger's lock, so a hook
// may log itself; it then sees its own message too.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Ordered by severity: a filter of Error lets Error and Exception through.
enum class LogType : std::uint8_t { Log = 0, Warning = 1, Assert = 2, Error = 3, Exception = 4 };

std::string_view LogTypeName(LogType type);

enum class HookThread : std::uint8_t { Any, Main };

class Logger {
public:
    using Hook = std::function<void(const std::string& message, const std::string& stackTrace, LogType type)>;

    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});
    static void Info(std::string_view message) { Write(LogType::Log, message); }
    static void Warning(std::string_view message) { Write(LogType::Warning, message); }
    static void Error(std::string_view message) { Write(LogType::Error, message); }
    static void Exception(std::string_view message) { Write(LogType::Exception, message); }

    // Messages below the filter are dropped: not printed and not passed to hooks.
    static void SetFilter(LogType minimum);
    static LogType Filter();
    static bool IsAllowed(LogType type);

    // Console output goes to stderr as "[Error] text"; tests usually switch it off.
    static void SetConsoleOutput(bool on);

    // Returns an id for RemoveHook; ids are never reused.
    static std::uint64_t AddHook(Hook hook, HookThread thread = HookThread::Any);
    static void RemoveHook(std::uint64_t id);
};

}  // namespace engine
