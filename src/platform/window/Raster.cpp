/*
 * Turns float rectangles into ranges of whole pixels and blends colours or nearest texels into the
 * target's packed RGBA words. The drawing methods limit themselves to the clip, which is kept
 * inside the target, so the pixel writes need no bounds checks of their own. Sliced and tiled
 * drawing split the work into plain texture draws. Channel arithmetic is done in integers; floats
 * decide which pixels are covered and which texel each one takes.
 */
#include "platform/window/Raster.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// floor(v / 255) for v <= 65534, without a division.
inline std::uint32_t Div255(std::uint32_t v) { return (v + 1 + (v >> 8)) >> 8; }

// Product of two channels as a fraction of 255, rounded to nearest. The largest sum, 255 * 255 +
// 127 = 65152, stays within the range of Div255. For example 128 and 128 give 16511 / 255, so 64.
inline std::uint32_t Mul(std::uint32_t a, std::uint32_t b) { return Div255(a * b + 127); }

// Source over destination, the formula of the header.
inline void BlendInto(std::uint32_t& d, std::uint32_t s) {
    const std::uint32_t a = s & 0xFF;
    // This shortcut and the next give what the full formula would, so they save work without
    // changing a byte.
    if (a == 0) return;
    if (a == 255) {
        d = s;
        return;
    }
    const std::uint32_t ia = 255 - a;
    const std::uint32_t dv = d;
    // The weights a and ia add up to 255, so the sum never passes 65152. A source channel of 200
    // at alpha 128 over 100 gives (25600 + 12700 + 127) / 255 = 150.
    const std::uint32_t r = Div255((s >> 24) * a + (dv >> 24) * ia + 127);
    const std::uint32_t g = Div255(((s >> 16) & 0xFF) * a + ((dv >> 16) & 0xFF) * ia + 127);
    const std::uint32_t b = Div255(((s >> 8) & 0xFF) * a + ((dv >> 8) & 0xFF) * ia + 127);
    // The alpha sum is at most a + (255 - a) = 255, so it cannot carry into the blue byte.
    d = (r << 24) | (g << 16) | (b << 8) | (a + Mul(dv & 0xFF, ia));
}

std::uint32_t Tint(std::uint32_t px, std::uint32_t tint) {
    // White is the neutral tint: Mul(c, 255) is c.
    if (tint == 0xFFFFFFFFu) return px;
    return (Mul(px >> 24, tint >> 24) << 24) | (Mul((px >> 16) & 0xFF, (tint >> 16) & 0xFF) << 16) |
           (Mul((px >> 8) & 0xFF, (tint >> 8) & 0xFF) << 8) | Mul(px & 0xFF, tint & 0xFF);
}

// First and last pixel index whose centre lies in [lo, hi).
void Span(float lo, float hi, int& first, int& last) {
    // The range is half open, so two rectangles sharing an edge never both cover a pixel. For 1.5
    // to 3.5 the result is pixels 1 and 2: centre 1.5 is in, centre 3.5 is out. An empty or
    // reversed range gives last < first, and the callers' loops do not run.
    first = static_cast<int>(std::ceil(lo - 0.5f));
    last = static_cast<int>(std::ceil(hi - 0.5f)) - 1;
}

}  // namespace

// Overwrites the pixels, alpha included, and ignores the clip; FillRect blends and respects it.
void Raster::Clear(Color color) {
    // The whole target (the frame without a camera over it, then each camera): one fill, not a call a pixel.
    std::fill_n(target_.Data(), static_cast<std::size_t>(target_.Width()) * static_cast<std::size_t>(target_.Height()),
                color.ToRgba8());
}

void Raster::ResetClip() {
    clip_ = {0, 0, static_cast<float>(target_.Width()), static_cast<float>(target_.Height())};
}

// Replaces the previous clip rather than narrowing it. On a target 100 wide, x = -10 with width 30
// becomes x = 0 with width 20.
void Raster::SetClip(PixelRect c) {
    const float x0 = std::max(0.0f, c.x);
    const float y0 = std::max(0.0f, c.y);
    const float x1 = std::min(static_cast<float>(target_.Width()), c.x + c.width);
    const float y1 = std::min(static_cast<float>(target_.Height()), c.y + c.height);
    // A rectangle wholly outside the target gets size 0, which makes the spans empty.
    clip_ = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// Does no bounds check: x and y must lie in the target, which callers ensure by taking them from
// the clip.
void Raster::Blend(int x, int y, std::uint32_t s) {
    BlendInto(target_.Data()[static_cast<std::ptrdiff_t>(y) * target_.Width() + x], s);
}

void Raster::FillRect(PixelRect r, Color color) {
    const std::uint32_t c = color.ToRgba8();
    int x0, x1, y0, y1;
    Span(std::max(r.x, clip_.x), std::min(r.x + r.width, clip_.x + clip_.width), x0, x1);
    Span(std::max(r.y, clip_.y), std::min(r.y + r.height, clip_.y + clip_.height), y0, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) Blend(x, y, c);
    }
}

void Raster::DrawTexture(const Texture& tex, RectInt src, PixelRect dst, Color tint, bool flipX, bool flipY) {
    if (dst.width <= 0 || dst.height <= 0 || src.width <= 0 || src.height <= 0) return;
    const std::uint32_t t = tint.ToRgba8();
    if ((t & 0xFF) == 0) return;
    int x0, x1, y0, y1;
    Span(std::max(dst.x, clip_.x), std::min(dst.x + dst.width, clip_.x + clip_.width), x0, x1);
    Span(std::max(dst.y, clip_.y), std::min(dst.y + dst.height, clip_.y + clip_.height), y0, y1);
    if (x1 < x0 || y1 < y0) return;
    // Source column of every destination column, computed once.
    std::vector<int> columns(static_cast<std::size_t>(x1 - x0 + 1));
    for (int x = x0; x <= x1; ++x) {
        // Measured from the unclipped edge of dst, so clipping hides part of the picture without
        // shifting the rest. Two source columns drawn 4 pixels wide give u = 0.125, 0.375, 0.625,
        // 0.875 and so columns 0, 0, 1, 1.
        const float u = (static_cast<float>(x) + 0.5f - dst.x) / dst.width;
        // The clamp keeps float rounding at the edges from reaching a texel outside src.
        int sx = std::clamp(static_cast<int>(std::floor(u * static_cast<float>(src.width))), 0, src.width - 1);
        if (flipX) sx = src.width - 1 - sx;
        columns[static_cast<std::size_t>(x - x0)] = src.x + sx;
    }
    const std::uint32_t* texels = tex.Pixels().data();
    for (int y = y0; y <= y1; ++y) {
        const float v = (static_cast<float>(y) + 0.5f - dst.y) / dst.height;
        int sy = std::clamp(static_cast<int>(std::floor(v * static_cast<float>(src.height))), 0, src.height - 1);
        if (flipY) sy = src.height - 1 - sy;
        // The region must lie inside the texture, since src is not checked against its size.
        const std::uint32_t* row = texels + static_cast<std::ptrdiff_t>(src.y + sy) * tex.Width();
        std::uint32_t* out = target_.Data() + static_cast<std::ptrdiff_t>(y) * target_.Width();
        const int* column = columns.data();
        // Choosing the loop here spares the untinted case a test for each pixel.
        if (t == 0xFFFFFFFFu) {
            for (int x = x0; x <= x1; ++x) BlendInto(out[x], row[column[x - x0]]);
        } else {
            for (int x = x0; x <= x1; ++x) BlendInto(out[x], Tint(row[column[x - x0]], t));
        }
    }
}

void Raster::DrawTextureMapped(const Texture& tex, RectInt src, Vector2 o, Vector2 a, Vector2 d, Color tint) {
    const float det = a.x * d.y - a.y * d.x;
    // A zero determinant means the two edges are parallel or one has no length: there is no area
    // to fill, and the division below would be by zero.
    if (det == 0.0f || src.width <= 0 || src.height <= 0) return;
    const std::uint32_t t = tint.ToRgba8();
    // The four corners give the bounding box to scan; pixels of it outside the parallelogram are
    // dropped below.
    const float xs[4] = {o.x, o.x + a.x, o.x + d.x, o.x + a.x + d.x};
    const float ys[4] = {o.y, o.y + a.y, o.y + d.y, o.y + a.y + d.y};
    int x0, x1, y0, y1;
    Span(std::max(*std::min_element(xs, xs + 4), clip_.x), std::min(*std::max_element(xs, xs + 4), clip_.x + clip_.width), x0, x1);
    Span(std::max(*std::min_element(ys, ys + 4), clip_.y), std::min(*std::max_element(ys, ys + 4), clip_.y + clip_.height), y0, y1);
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            // Solve p - o = u * a + v * d for the pixel centre p.
            const float px = static_cast<float>(x) + 0.5f - o.x;
            const float py = static_cast<float>(y) + 0.5f - o.y;
            // Cramer's rule. With a = (10, 0), d = (0, 20) and det = 200, the offset (5, 5) gives
            // u = 100 / 200 = 0.5 and v = 50 / 200 = 0.25.
            const float u = (px * d.y - py * d.x) / det;
            const float v = (a.x * py - a.y * px) / det;
            if (u < 0.0f || u >= 1.0f || v < 0.0f || v >= 1.0f) continue;
            // u is not negative here, so the cast rounds down; the min covers a product that
            // rounds up to the full width.
            const int sx = std::min(src.width - 1, static_cast<int>(u * static_cast<float>(src.width)));
            const int sy = std::min(src.height - 1, static_cast<int>(v * static_cast<float>(src.height)));
            Blend(x, y, Tint(tex.Pixel(src.x + sx, src.y + sy), t));
        }
    }
}

void Raster::DrawSliced(const Texture& tex, RectInt src, SpriteBorder b, PixelRect dst, Color tint, float cornerScale) {
    if (b.Empty()) {
        DrawTexture(tex, src, dst, tint);
        return;
    }
    // Source columns and rows (pixels) and destination edges; the top row of the texture is
    // the sprite's top, so `top` border is at src.y.
    const int sx[4] = {src.x, src.x + b.left, src.x + src.width - b.right, src.x + src.width};
    const int sy[4] = {src.y, src.y + b.top, src.y + src.height - b.bottom, src.y + src.height};
    // Each border is held to half the destination so that opposite ones cannot cross: two borders
    // of 20 in a width of 30 become 15 each, and the middle column has width 0, which DrawTexture
    // skips.
    const float l = std::min(static_cast<float>(b.left) * cornerScale, dst.width / 2);
    const float r = std::min(static_cast<float>(b.right) * cornerScale, dst.width / 2);
    const float tp = std::min(static_cast<float>(b.top) * cornerScale, dst.height / 2);
    const float bt = std::min(static_cast<float>(b.bottom) * cornerScale, dst.height / 2);
    const float dx[4] = {dst.x, dst.x + l, dst.x + dst.width - r, dst.x + dst.width};
    const float dy[4] = {dst.y, dst.y + tp, dst.y + dst.height - bt, dst.y + dst.height};
    for (int j = 0; j < 3; ++j) {
        for (int i = 0; i < 3; ++i) {
            const RectInt s{sx[i], sy[j], sx[i + 1] - sx[i], sy[j + 1] - sy[j]};
            const PixelRect d{dx[i], dy[j], dx[i + 1] - dx[i], dy[j + 1] - dy[j]};
            if (s.width > 0 && s.height > 0) DrawTexture(tex, s, d, tint);
        }
    }
}

void Raster::DrawTiled(const Texture& tex, RectInt src, PixelRect dst, float tileWidth, float tileHeight, Color tint) {
    // A step of zero or less would keep the loops below from ending.
    if (tileWidth <= 0 || tileHeight <= 0) return;
    const PixelRect saved = clip_;
    // Clipping to dst cuts the last tiles: a width of 25 with tiles of 10 starts them at 0, 10 and
    // 20, and the third shows 5 pixels. Whole tiles are still passed on, so their scale stays the
    // same.
    SetClip(dst);
    const PixelRect inside = clip_;
    for (float y = dst.y; y < dst.y + dst.height; y += tileHeight) {
        for (float x = dst.x; x < dst.x + dst.width; x += tileWidth) {
            clip_ = inside;
            DrawTexture(tex, src, {x, y, tileWidth, tileHeight}, tint);
        }
    }
    clip_ = saved;
}

void Raster::DrawCoverage(const std::uint8_t* coverage, int width, int height, int pitch, int x, int y, Color color) {
    const std::uint32_t c = color.ToRgba8();
    const std::uint32_t ca = c & 0xFF;
    int cx0, cx1, cy0, cy1;
    // Turns the clip into inclusive pixel bounds once; glyph pixels outside them are skipped one
    // by one.
    Span(clip_.x, clip_.x + clip_.width, cx0, cx1);
    Span(clip_.y, clip_.y + clip_.height, cy0, cy1);
    for (int j = 0; j < height; ++j) {
        const int py = y + j;
        if (py < cy0 || py > cy1) continue;
        for (int i = 0; i < width; ++i) {
            const int px = x + i;
            if (px < cx0 || px > cx1) continue;
            // Coverage scales the colour's alpha and leaves its channels alone, so glyph edges
            // fade into what is behind. Rows are pitch bytes apart, which may be more than width.
            const std::uint32_t a = Mul(coverage[j * pitch + i], ca);
            Blend(px, py, (c & 0xFFFFFF00u) | a);
        }
    }
}

}  // namespace engine
