#pragma once
// Materials that sample one sprite of an atlas need that sprite's place in its texture.

#include <memory>

#include "platform/render/SpriteRenderer.h"

namespace engine {

// Hands the shown sprite's texture rectangle, normalised, to the renderer's own material as
// "_Rect" (x min, y min, x max, y max); gives back the sprite (none when there is none).
std::shared_ptr<const Sprite> PassSpriteRectToMaterial(SpriteRenderer& renderer);

}  // namespace engine
