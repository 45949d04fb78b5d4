#pragma once
// A sprite set by its path, the path kept on the image's object so that what a widget was told
// to show can be read back (by the panels that follow it and by tests).

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Graphic.h"

namespace ui::sprites {

// The image shows the sprite of the path (none when the atlas lacks it); the path is kept on the
// image's object as its "sprite path" for readers.
void SetSprite(engine::Image& image, const std::string& path);
[[nodiscard]] std::string SpritePathOf(const engine::GameObject& go);

}  // namespace ui::sprites
