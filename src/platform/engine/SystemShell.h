#pragma once
// The operating system's clipboard and web browser, as the panels call on them. This client runs
// without a desktop: the clipboard is this process's own text, and an address to open is logged
// and kept in order, so a run shows what a player would have seen opened.

#include <string>
#include <vector>

namespace engine {

class SystemShell {
public:
    static void SetClipboard(std::string text);
    static std::string Clipboard();

    static void OpenURL(const std::string& url);
    static std::vector<std::string> OpenedUrls();

    // Tests start from an empty clipboard and no opened address.
    static void Reset();
};

}  // namespace engine
