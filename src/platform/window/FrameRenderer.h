#pragma once
// Draws what the presentation and UI models hold into a pixel buffer (the window's frame or
// an offscreen target): every enabled camera in ascending depth (a camera with a target
// texture draws into that texture instead), each drawing the renderers of the object layers
// it sees in sorting order (sprites simple, sliced or tiled; tilemaps cell by cell) and then
// the particle systems; then every canvas in draw order (images, raw images and text, alpha
// from canvas groups, clipped by rect masks). Rotation is not drawn: sprites are axis aligned.
// Text is drawn with the same SDL_ttf faces that measured it.
//
// worldScale below 1 draws the scene cameras of the frame into a buffer of that fraction of the
// frame's size and stretches it over the frame (the lower resolution level of the display
// settings); canvases are drawn at full size whatever it is.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/window/Raster.h"

namespace engine {

class Camera;
class Canvas;
class World;

class FrameRenderer {
public:
    // Draws the whole frame into target (its size is the screen size while drawing).
    void Render(World& world, Texture& target);
    void RenderCamera(World& world, Camera& camera, Texture& target);
    void RenderCanvas(Canvas& canvas, Texture& target);
    // Texts drawn in the last Render (for tests of what a frame showed).
    int TextsDrawn() const { return texts_; }
    int SpritesDrawn() const { return sprites_; }

    float worldScale = 1.0f;

private:
    std::shared_ptr<Texture> scaled_;
    int texts_ = 0;
    int sprites_ = 0;
};

}  // namespace engine
