/*
 * Finds the popup that sits on a panel, throwing when there is none, and counts text length from
 * UTF-8 lead bytes.
 */
#include "ui/social/SocialWidgets.h"

#include <stdexcept>

namespace ui::social {

engine::Popup& PopupOf(engine::Component& panel) {
    auto* popup = panel.GetGameObject().GetComponent<engine::Popup>();
    if (popup == nullptr) throw std::runtime_error(panel.GetGameObject().Name() + ": no Popup");
    return *popup;
}

std::size_t Utf16Units(std::string_view utf8) {
    std::size_t units = 0;
    for (unsigned char ch : utf8) {
        // Continuation bytes add nothing.
        if ((ch & 0xC0) != 0x80) units += ch >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace ui::social
