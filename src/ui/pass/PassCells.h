#pragma once
// What the battle pass's panels share: cells copied from their templates.

#include <optional>
#include <stdexcept>
#include <string>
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

}  // namespace ui::pass
