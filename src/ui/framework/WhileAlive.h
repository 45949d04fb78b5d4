#pragma once
// The weak-self guard for a component that is no panel (a strip of a screen, a popup's own
// class): what BaseUIPanel::WhileAlive and OnClick give a panel.

#include <cstdint>
#include <type_traits>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"

namespace ui {

// The callable runs only while owner lives; its arguments are passed on.
template <class F>
[[nodiscard]] auto WhileAlive(engine::Component& owner, F&& f) {
    return [self = engine::Ref<engine::Component>(&owner), fn = std::decay_t<F>(std::forward<F>(f))](auto&&... args) mutable
        requires std::is_invocable_v<std::decay_t<F>&, decltype(args)...>
    {
        if (self) fn(std::forward<decltype(args)>(args)...);
    };
}

// The callable's answer while owner lives, else `gone`.
template <class R, class F>
[[nodiscard]] auto WhileAliveOr(engine::Component& owner, R gone, F&& f) {
    return [self = engine::Ref<engine::Component>(&owner), gone = std::move(gone),
            fn = std::decay_t<F>(std::forward<F>(f))](auto&&... args) mutable -> R
        requires std::is_invocable_v<std::decay_t<F>&, decltype(args)...>
    {
        if (!self) return gone;
        return fn(std::forward<decltype(args)>(args)...);
    };
}

// A click on the button calls f while owner lives. Returns the connection.
template <class F>
    requires std::is_invocable_v<F&>
std::uint64_t OnClick(engine::Button& button, engine::Component& owner, F&& f) {
    return button.onClick.Connect(WhileAlive(owner, std::forward<F>(f)));
}

}  // namespace ui
