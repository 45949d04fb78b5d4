#pragma once
// The weak-self guard for a component that is no panel (a strip of a screen, a popup's own
// class): what BaseUIPanel::WhileAlive and OnClick give a panel.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/engine/WhileAlive.h"
#include "platform/ui/Selectable.h"

namespace ui {

using engine::WhileAlive;
using engine::WhileAliveOr;

// A click on the button calls f while owner lives. Returns the connection.
template <class F>
    requires std::is_invocable_v<F&>
std::uint64_t OnClick(engine::Button& button, engine::Component& owner, F&& f) {
    return button.onClick.Connect(WhileAlive(owner, std::forward<F>(f)));
}

}  // namespace ui
