#pragma once
// The component of a template's widget-list entry, for the panels of this library: a widget of
// another class fails the creation step with the entry and the class named.

#include <cstddef>
#include <stdexcept>
#include <string>
#include <typeinfo>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::common {

template <class T>
T& BuilderWidget(const UIElementBuilder& b, std::size_t i) {
    T* c = b.Widget(i).GetComponent<T>();
    if (c == nullptr) {
        throw std::runtime_error("widget " + std::to_string(i) + " (" + b.Widget(i).Name() + ") is no " +
                                 engine::UnqualifiedTypeName(typeid(T)));
    }
    return *c;
}

}  // namespace ui::common
