#pragma once
// Openers of popups that open on a page, reached by their template path: a library below the
// panel's own (the HUD below the shop and the activity hub) opens the popup without linking the
// panel's library. The panel's library installs its opener when it registers its panels; asked
// for before that, the opener reports itself unfilled once and opens nothing.

#include <functional>
#include <string_view>

namespace ui {

class PageOpeners {
public:
    using Opener = std::function<void(int page, int subPage)>;

    // Replaces the opener of a template path (an empty one removes it).
    static void Install(std::string_view path, Opener opener);
    // Opens the popup of a path on a page; false when nothing is installed for it.
    static bool Open(std::string_view path, int page, int subPage = 0);
    [[nodiscard]] static bool Installed(std::string_view path);
    // Forgets every opener (tests).
    static void ResetForTesting();
};

}  // namespace ui
