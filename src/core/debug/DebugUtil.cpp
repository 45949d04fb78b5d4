/*
 * Builds a time-stamped log line on any platform, and on Windows appends it to a text file chosen
 * by id.
 */
#include "core/debug/DebugUtil.h"

#include <cstdio>

#if defined(_WIN32)
#include <cstdlib>
#include <filesystem>
#include <fstream>
#endif

namespace core {

std::string DebugUtil::DesktopLine(const std::tm& t, std::string_view str) {
    char stamp[64];
    // Hours 0 and 12 both give 12, and 15 gives 3.
    const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
    std::snprintf(stamp, sizeof stamp, "[%04d:%02d:%02d %02d:%02d:%02d] ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  hour12, t.tm_min, t.tm_sec);
    std::string line = stamp;
    line.append(str);
    line += "\n";
    std::string out;
    for (char c : line) {
        if (c == '\n') out += "\r\n";
        else out += c;
    }
    return out;
}

void DebugUtil::DebugToDesktop([[maybe_unused]] int id, [[maybe_unused]] std::string_view str) {
#if defined(_WIN32)
    const char* profile = std::getenv("USERPROFILE");
    if (!profile) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_s(&local, &now);
    // Binary mode matters: DesktopLine has already written "\r\n", and text mode would expand its
    // "\n" a second time. Append mode keeps the lines of earlier calls.
    std::ofstream file(std::filesystem::path(profile) / "Desktop" / ("Debug_" + std::to_string(id) + ".txt"),
                       std::ios::binary | std::ios::app);
    file << DesktopLine(local, str);
#endif
}

}  // namespace core
