#pragma once
// Log lines of the room client and server. Without a sink they go to the engine log (platform_log);
// tests install a sink to assert on warnings. Callable from any thread.

#include <functional>
#include <string>

namespace room {

enum class LogLevel { Info, Warning, Error };
using LogSink = std::function<void(LogLevel, const std::string&)>;

// Installs a sink (nullptr restores the engine log); returns the previous one.
LogSink SetLogSink(LogSink sink);
void Log(LogLevel level, const std::string& text);

}  // namespace room
