/*
 * Keeps one process-wide map from template path to callable, so a caller can open a popup knowing
 * only its path. Install fills or clears an entry; Open looks it up, runs it with the page numbers
 * and tells the caller whether there was one to run.
 */
#include "ui/framework/PageOpeners.h"

#include <map>
#include <string>
#include <utility>

#include "platform/log/UnfilledHook.h"

namespace ui {

namespace {

std::map<std::string, PageOpeners::Opener, std::less<>>& Openers() {
    // Built on the first call, so an Install made while another source file's statics are being
    // initialised still finds a live map. The transparent std::less<> lets find take a string_view
    // without building a std::string.
    static std::map<std::string, PageOpeners::Opener, std::less<>> openers;
    return openers;
}

}  // namespace

void PageOpeners::Install(std::string_view path, Opener opener) {
    if (opener) {
        Openers().insert_or_assign(std::string(path), std::move(opener));
    } else if (const auto it = Openers().find(path); it != Openers().end()) {
        Openers().erase(it);
    }
}

bool PageOpeners::Open(std::string_view path, int page, int subPage) {
    const auto it = Openers().find(path);
    if (it == Openers().end()) {
        engine::UnfilledHook::Report("PageOpeners[" + std::string(path) + "]",
                                     "the registration of its panel's library");
        return false;
    }
    // A copy: the opener may install openers itself (a panel library registering on first use).
    const Opener opener = it->second;
    opener(page, subPage);
    // True means an opener ran, not that a popup is now showing: the opener returns nothing to
    // judge by.
    return true;
}

bool PageOpeners::Installed(std::string_view path) { return Openers().find(path) != Openers().end(); }

void PageOpeners::ResetForTesting() { Openers().clear(); }

}  // namespace ui
