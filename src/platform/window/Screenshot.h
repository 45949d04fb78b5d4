#pragma once
// Offscreen screenshots: the whole frame of a World, or one canvas (a panel) over a plain
// background, rendered at a given size and optionally written to PNG. Exact: the same models
// give the same bytes.

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace engine {

class Canvas;
class World;

std::shared_ptr<Texture> RenderOffscreen(World& world, int width, int height);
std::shared_ptr<Texture> RenderPanel(Canvas& canvas, int width, int height, Color background = Color::Black());
// RenderOffscreen then SavePng; false when the file could not be written.
bool SaveScreenshot(World& world, int width, int height, const std::string& path);

}  // namespace engine
