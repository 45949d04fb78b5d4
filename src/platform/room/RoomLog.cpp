#include "platform/room/RoomLog.h"

#include <cstdio>
#include <mutex>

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
  std::lock_guard lock(SinkMutex());
  if (Sink()) {
    Sink()(level, text);
    return;
  }
  const char* tag = level == LogLevel::Error ? "error" : level == LogLevel::Warning ? "warning" : "info";
  std::fprintf(stderr, "[room %s] %s\n", tag, text.c_str());
}

}  // namespace room
