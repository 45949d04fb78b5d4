#pragma once
// What the battle pass's panels share: the image of a cell's object.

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

}  // namespace ui::pass
