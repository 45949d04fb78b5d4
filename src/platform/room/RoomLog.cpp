/*
 * Sends each log line either to an installed sink or to the engine log; one mutex guards both the
 * swap and the call.
 */
#include "platform/room/RoomLog.h"

#include <mutex>

#include "platform/log/Logger.h"

namespace room {

namespace {
std::mutex& SinkMutex() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink sink;
  return sink;
}
}  // namespace

LogSink SetLogSink(LogSink sink) {
  std::lock_guard lock(SinkMutex());
  LogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

void Log(LogLevel level, const std::string& text) {
  {
    // Held while the sink runs, so SetLogSink returns only after calls into the old sink have
    // ended. A sink must not log itself.
    std::lock_guard lock(SinkMutex());
    if (Sink()) {
      Sink()(level, text);
      return;
    }
  }
  const engine::LogType type = level == LogLevel::Error     ? engine::LogType::Error
                               : level == LogLevel::Warning ? engine::LogType::Warning
                                                            : engine::LogType::Log;
  engine::Logger::Write(type, text);
}

}  // namespace room
