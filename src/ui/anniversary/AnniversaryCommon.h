#pragma once
// Helpers shared by the anniversary panels' sources.

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/GameObject.h"

namespace ui::anniversary {

// A component of the object, added when the template has none.
template <class T>
T& Ensure(engine::GameObject& go) {
    if (T* c = go.GetComponent<T>()) return *c;
    return go.AddComponent<T>();
}

// Entry i of a base-setting row's Value3; none when the row or the entry is missing.
std::optional<int> Setting(const char* key, std::size_t i);

}  // namespace ui::anniversary
