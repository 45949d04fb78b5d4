/*
 * Keeps the clipboard text and the opened addresses in one process-wide record made on first use;
 * every access holds its mutex, and the readers return copies, so no caller keeps a reference into
 * the shared state.
 */
#include "platform/engine/SystemShell.h"

#include <mutex>

#include "platform/engine/Logger.h"

namespace engine {
namespace {

struct Shell {
    std::mutex lock;
    std::string clipboard;
    std::vector<std::string> opened;
};

Shell& State() {
    static Shell shell;
    return shell;
}

}  // namespace

void SystemShell::SetClipboard(std::string text) {
    std::lock_guard guard(State().lock);
    State().clipboard = std::move(text);
}

std::string SystemShell::Clipboard() {
    std::lock_guard guard(State().lock);
    return State().clipboard;
}

void SystemShell::OpenURL(const std::string& url) {
    if (url.empty()) {
        Logger::Warning("SystemShell: no address to open");
        return;
    }
    {
        // The inner block releases the lock before logging, so the logger never runs while it is
        // held.
        std::lock_guard guard(State().lock);
        State().opened.push_back(url);
    }
    Logger::Info("SystemShell: open " + url);
}

std::vector<std::string> SystemShell::OpenedUrls() {
    std::lock_guard guard(State().lock);
    return State().opened;
}

void SystemShell::Reset() {
    std::lock_guard guard(State().lock);
    State().clipboard.clear();
    State().opened.clear();
}

}  // namespace engine
