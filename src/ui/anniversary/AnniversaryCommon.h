#pragma once
// Helpers shared by the anniversary panels' sources.

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"
#include "ui/social/SocialWidgets.h"

namespace ui::anniversary {

// Widget i of an entry's own element list (std::runtime_error naming the owner when missing).
template <class T>
T& Part(engine::GameObject& go, std::size_t index, const char* owner) {
    T* part = social::CellPart<T>(go, index);
    if (part == nullptr) {
        throw std::runtime_error(std::string(owner) + ": \"" + go.Name() + "\" lacks its widget " + std::to_string(index));
    }
    return *part;
}

// A component of the object, added when the template has none.
template <class T>
T& Ensure(engine::GameObject& go) {
    if (T* c = go.GetComponent<T>()) return *c;
    return go.AddComponent<T>();
}

std::vector<int> Ints(const std::optional<std::vector<int32_t>>& list);
std::string Joined(const std::optional<std::vector<int32_t>>& list);
std::string Joined(const std::optional<std::vector<std::optional<std::string>>>& list);
// Entry i of a base-setting row's Value3; none when the row or the entry is missing.
std::optional<int> Setting(const char* key, std::size_t i);

}  // namespace ui::anniversary
