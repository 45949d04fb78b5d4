#pragma once
// The weak-self guard of a component's callbacks (a click, a tween's end, a timer, a bus
// handler that may come after the component is gone): the callable runs only while its owner
// lives. The UI's panels reach it through BaseUIPanel::WhileAlive.

#include <type_traits>
#include <utility>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

namespace engine {

// The callable runs only while owner lives; its arguments are passed on, and it takes only the
// arguments its callable takes (an overload chosen by what a handler accepts stays the same).
template <class F>
[[nodiscard]] auto WhileAlive(Component& owner, F&& f) {
    return [self = Ref<Component>(&owner), fn = std::decay_t<F>(std::forward<F>(f))](auto&&... args) mutable
        requires std::is_invocable_v<std::decay_t<F>&, decltype(args)...>
    {
        if (self) fn(std::forward<decltype(args)>(args)...);
    };
}

// The callable's answer while owner lives, else `gone`.
template <class R, class F>
[[nodiscard]] auto WhileAliveOr(Component& owner, R gone, F&& f) {
    return [self = Ref<Component>(&owner), gone = std::move(gone),
            fn = std::decay_t<F>(std::forward<F>(f))](auto&&... args) mutable -> R
        requires std::is_invocable_v<std::decay_t<F>&, decltype(args)...>
    {
        if (!self) return gone;
        return fn(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace engine
