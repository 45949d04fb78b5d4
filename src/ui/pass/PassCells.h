#pragma once
// What the battle pass's panels share: cells copied from their templates and the reward lists
// as the analytics write them.

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "ui/social/SocialWidgets.h"

namespace ui::pass {

inline engine::Image& ImageOf(engine::GameObject& go) {
    auto* image = go.GetComponent<engine::Image>();
    if (image == nullptr) throw std::runtime_error("battle pass: " + go.Name() + " has no image");
    return *image;
}

// A shown copy of a template under the same parent, scale 1.
inline engine::GameObject& CopyCell(engine::GameObject& templ) {
    engine::GameObject& copy = templ.GetWorld().Instantiate(templ, templ.Parent());
    copy.GetTransform().SetLocalScale({1, 1, 1});
    copy.SetActive(true);
    return copy;
}

inline std::vector<int> Ints(const std::optional<std::vector<int32_t>>& v) {
    return v ? std::vector<int>(v->begin(), v->end()) : std::vector<int>{};
}

// The entries joined with ";" (an absent config as empty).
template <class T>
std::string Joined(const std::optional<std::vector<T>>& v) {
    std::string out;
    if (!v) return out;
    for (std::size_t i = 0; i < v->size(); ++i) {
        if (i) out += ";";
        if constexpr (std::is_same_v<T, std::optional<std::string>>) {
            out += (*v)[i].value_or("");
        } else {
            out += std::to_string((*v)[i]);
        }
    }
    return out;
}

}  // namespace ui::pass
