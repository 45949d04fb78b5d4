#pragma once
// The one lookup of a required child in the UI: the object at path (a name or "a/b") under
// parent, or the component T on it. A missing one is std::runtime_error
// "<owner>: no \"<path>\" under \"<parent>\"" (or "... has no <T>"). Panels call their own
// BaseUIPanel::FindChild, which names the panel; cells and parts that are no panel name their
// owner here. An optional child is plain GameObject::Find.

#include <string>
#include <string_view>
#include <typeinfo>

#include "platform/engine/GameObject.h"

namespace ui {

engine::GameObject& FindChild(std::string_view owner, const engine::GameObject& parent, std::string_view path);
[[noreturn]] void MissingChildComponent(std::string_view owner, const engine::GameObject& parent, std::string_view path,
                                        const std::string& type);

template <class T>
T& FindChild(std::string_view owner, const engine::GameObject& parent, std::string_view path) {
    engine::GameObject& go = FindChild(owner, parent, path);
    T* c = go.GetComponent<T>();
    if (c == nullptr) MissingChildComponent(owner, parent, path, engine::UnqualifiedTypeName(typeid(T)));
    return *c;
}

}  // namespace ui
