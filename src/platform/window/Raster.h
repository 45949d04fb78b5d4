#pragma once
// The software rasterizer of the window backend: draws rectangles, texture regions and text
// into an RGBA8 pixel buffer (a Texture, row 0 at the top) with integer source-over blending
// and nearest sampling, so that the same scene gives the same bytes on every run and machine
// (screenshots are compared exactly).
//
// Blending of a source pixel s (after tinting) over destination d, channels 0..255:
//   a = s.a; out.c = (s.c * a + d.c * (255 - a) + 127) / 255; out.a = a + (d.a * (255 - a) + 127) / 255
// Tinting: c = (t.c * tint.c + 127) / 255 for every channel, alpha included.
// A destination pixel is covered when its centre lies inside the (clipped) rectangle.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/render/Sprite.h"

namespace engine {

// A rectangle in pixels, y down, float edges.
struct PixelRect {
    float x = 0, y = 0, width = 0, height = 0;
};

class Raster {
public:
    explicit Raster(Texture& target) : target_(target) { ResetClip(); }

    Texture& Target() { return target_; }
    void Clear(Color color);
    void SetClip(PixelRect clip);  // intersected with the target
    void ResetClip();
    PixelRect Clip() const { return clip_; }

    void FillRect(PixelRect r, Color color);
    // Texture pixels `src` (y from the top row) into `dst`, tinted, optionally mirrored.
    void DrawTexture(const Texture& tex, RectInt src, PixelRect dst, Color tint, bool flipX = false, bool flipY = false);
    // The region mapped onto a parallelogram: `origin` is where the region's top-left corner
    // goes, `across` and `down` the full edges along its rows and columns (pixels, y down).
    // Pixels whose centre maps inside the region are drawn, sampled nearest.
    void DrawTextureMapped(const Texture& tex, RectInt src, Vector2 origin, Vector2 across, Vector2 down, Color tint);
    // Nine-slice: corners keep their pixel size times `cornerScale`, edges and centre stretch.
    void DrawSliced(const Texture& tex, RectInt src, SpriteBorder border, PixelRect dst, Color tint, float cornerScale = 1.0f);
    // The region repeated at `tileWidth` x `tileHeight` pixels from the top left.
    void DrawTiled(const Texture& tex, RectInt src, PixelRect dst, float tileWidth, float tileHeight, Color tint);
    // Coverage (0..255 per pixel, width x height, row-major) as the colour at (x, y) top left.
    void DrawCoverage(const std::uint8_t* coverage, int width, int height, int pitch, int x, int y, Color color);

private:
    void Blend(int x, int y, std::uint32_t rgba);
    Texture& target_;
    PixelRect clip_{};
};

}  // namespace engine
