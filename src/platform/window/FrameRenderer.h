#pragma once
// Draws what the presentation and UI models hold into a pixel buffer (the window's frame or
// an offscreen target): every enabled camera in ascending depth (a camera with a target
// texture draws into that texture instead), each drawing the renderers of the object layers
// it sees in sorting order (sprites simple, sliced or tiled; tilemaps cell by cell) and then
// the particle systems; then every canvas in draw order (images, raw images and text, alpha
// from canvas groups, clipped by rect masks). Rotation is not drawn: sprites are axis aligned.
// Text is drawn with the same SDL_ttf faces that measured it, its lines as far apart as measured.
//
// worldScale below 1 draws the scene cameras of the frame into a buffer of that fraction of the
// frame's size and stretches it over the frame (the lower resolution level of the display
// settings); canvases are drawn at full size whatever it is.

#include <memory>

#include "platform/render/Sprite.h"
#include "platform/ui/Fonts.h"
#include "platform/window/Raster.h"

namespace engine {

class Camera;
class Canvas;
class World;
enum class TextAnchor;

// Where the lines of a text stand when drawn in `box` (pixels) at `scale` pixels per canvas unit,
// placed by the text's alignment: the first line's top pixel row and the row below the last line.
// Line i starts LinePixelOffset(lineHeight, i, scale) below the first, so a box as tall as the
// measured height scaled holds them all.
struct TextLinePlacement {
    int top = 0;
    int bottom = 0;
    int lineHeight = 0;
    float scale = 1.0f;
    int LineTop(int index) const { return top + LinePixelOffset(lineHeight, index, scale); }
};
TextLinePlacement PlaceTextLines(int lines, int lineHeight, TextAnchor alignment, PixelRect box, float scale);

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
