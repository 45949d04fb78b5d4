#pragma once
// Records what reaches the engine log while it lives (console output off), for tests that
// assert on log lines.

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/log/Logger.h"

namespace testcommon {

class LogCapture {
public:
    using Entry = std::pair<engine::LogType, std::string>;

    LogCapture() {
        engine::Logger::SetConsoleOutput(false);
        hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
            std::lock_guard lock(mutex_);
            entries_.emplace_back(type, message);
        });
    }
    ~LogCapture() { engine::Logger::RemoveHook(hook_); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<Entry> Entries() const {
        std::lock_guard lock(mutex_);
        return entries_;
    }

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    std::uint64_t hook_ = 0;
};

}  // namespace testcommon
