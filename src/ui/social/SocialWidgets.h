#pragma once
// What the social and profile panels share: a sprite set by its path (the path kept, so that
// what a widget was told to show can be read back), the panel's popup, and the account and
// front-end they talk through.

#include <stdexcept>
#include <string>
#include <type_traits>

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "ui/common/SpritePaths.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/WhileAlive.h"

namespace ui::social {

// A click on the button calls the panel's member while the panel lives.
template <class P>
void OnClick(engine::Button& button, P& panel, void (P::*member)()) {
    ui::OnClick(button, panel, [p = &panel, member] { (p->*member)(); });
}

engine::Popup& PopupOf(engine::Component& panel);

// A sprite set by its path, the path kept for readers (ui_common's, shared with the HUD).
using sprites::SetSprite;
using sprites::SpritePathOf;

// Length in UTF-16 code units, as the game counts text (a character past the basic plane is two).
[[nodiscard]] std::size_t Utf16Units(std::string_view utf8);

}  // namespace ui::social
