/*
 * Draws one frame of a world into a texture: first what each active camera sees, in order of
 * depth, then the canvases on top. Render picks the image each camera draws into and calls
 * RenderCamera, which sorts and draws sprites and tiles and then particles; RenderCanvas walks a
 * canvas's object tree and draws its graphics. World and canvas coordinates run upwards and pixel
 * rows downwards, so each path flips y on the way. Two things outlive a frame: the grey and white
 * copies of textures, and the rasterised texts, which Render ages once all canvases are drawn.
 */
#include "platform/window/FrameRenderer.h"

#include <map>

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/Tilemap.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace engine {
namespace {

// World rectangle (min, max) to pixels, y down.
PixelRect ToPixels(const Camera& cam, Vector2 lo, Vector2 hi, int height) {
    // The upper world edge becomes the top of the rectangle. In a target 100 high, screen y from
    // 20 to 50 gives a top of 100 - 50 = 50 and a height of 30, so the bottom is at 80.
    const Vector3 a = cam.WorldToScreenPoint({lo.x, lo.y, 0.0f});
    const Vector3 b = cam.WorldToScreenPoint({hi.x, hi.y, 0.0f});
    return {a.x, static_cast<float>(height) - b.y, b.x - a.x, b.y - a.y};
}

Color WithAlpha(Color c, float alpha) {
    c.a *= alpha;
    return c;
}

// The dissolve shader's stand-in: a UI graphic whose own material holds "_DissolveParams"
// (start, end in real time since start-up) fades out between the two, read against the global
// "_MyTime" (its y is that time). 1 outside a dissolve.
float DissolveLeft(const Material* m) {
    if (!m || !m->HasProperty("_DissolveParams")) return 1.0f;
    const Vector4 p = m->GetVector("_DissolveParams");
    const float t = m->GetVector("_MyTime").y;
    // These two tests leave only times strictly between start and end, so the division below never
    // has a zero divisor. With start 10, end 12 and time 10.5, 1 - 0.5 / 2 = 0.75 of the alpha is
    // left.
    if (t <= p.x) return 1.0f;
    if (t >= p.y) return 0.0f;
    return 1.0f - (t - p.x) / (p.y - p.x);
}

// White (flash) and grey forms of a texture, alpha kept; made once per texture.
const Texture& Recoloured(const std::shared_ptr<const Texture>& source, bool grey) {
    static std::map<std::pair<const Texture*, bool>, std::pair<std::weak_ptr<const Texture>, std::shared_ptr<Texture>>> cache;
    auto& slot = cache[{source.get(), grey}];
    // The key is only an address, which a new texture can get after the old one is freed. The weak
    // pointer tells the two apart, and the copy is then made again. Changes to the pixels of a
    // living source are not noticed.
    if (slot.second && slot.first.lock() == source) return *slot.second;
    std::vector<std::uint32_t> pixels = source->Pixels();
    for (std::uint32_t& p : pixels) {
        // Pixels hold red in the top byte and alpha in the lowest.
        const std::uint32_t a = p & 0xFFu;
        if (grey) {
            const std::uint32_t r = (p >> 24) & 0xFFu, g = (p >> 16) & 0xFFu, b = (p >> 8) & 0xFFu;
            // The weights add up to 256, so the shift by 8 divides by their sum and white stays
            // 255. Pure red gives 255 * 77 >> 8 = 76.
            const std::uint32_t l = (r * 77u + g * 150u + b * 29u) >> 8;
            p = (l << 24) | (l << 16) | (l << 8) | a;
        } else {
            p = 0xFFFFFF00u | a;
        }
    }
    slot = {source, std::make_shared<Texture>(source->Name() + (grey ? "#grey" : "#white"), source->Width(), source->Height(),
                                              std::move(pixels))};
    return *slot.second;
}

// The same weighting as the grey texture, for colours held as floats, so that a plain rectangle
// and a picture turn grey alike. Alpha is kept.
Color Greyed(Color c) {
    const float l = c.r * 0.30f + c.g * 0.59f + c.b * 0.11f;
    return {l, l, l, c.a};
}

// The grey form as a shared texture that aliases the cached one.
std::shared_ptr<const Texture> GreyTexture(const std::shared_ptr<const Texture>& source) {
    // The pointer shares ownership of the source, not of the grey copy, which belongs to the
    // cache. Holding the source keeps its address from being reused, and with it the cache slot.
    return std::shared_ptr<const Texture>(source, &Recoloured(source, true));
}

// A text laid out and rasterised: each line's width and its runs of one colour, as coverage.
// The glyphs do not depend on the colour they are drawn in (that is applied as they are
// blended), so an unchanged text is drawn from its image frame after frame.
struct TextRun {
    // One byte of alpha for each pixel, row after row with no padding, so the row stride is the
    // width.
    std::vector<std::uint8_t> coverage;
    int width = 0;
    int height = 0;
    int offset = 0;                 // from the line's start
    std::optional<Color> richColor;  // the run's own colour, if the markup gave one
};
struct TextLine {
    int width = 0;
    std::vector<TextRun> runs;
};
struct TextImage {
    // What the image was made from: a text whose fields all match draws the same pixels.
    std::string text;
    std::string font;
    int pixelSize = 0;
    int layoutWidth = 0;
    int fontSize = 0;
    int lineHeight = 0;  // the layout's, in canvas units
    std::vector<TextLine> lines;
    // The value of TextImages::frame when the text was last drawn; EndFrame drops entries by it.
    std::uint64_t drawnAt = 0;
};

// The images of the texts drawn lately, by text component; an entry unused for a while goes.
// Per thread: the renderer's callers draw on one thread each.
struct TextImages {
    // The key is compared but not dereferenced here, so an entry may outlive its text. Another
    // text at the same address gets the old image only if all the fields that shape it match.
    std::unordered_map<const Text*, TextImage> byText;
    std::uint64_t frame = 0;
    void EndFrame() {
        if (++frame % 60 != 0) return;
        // The sweep runs on each 60th frame and drops what was last drawn more than 120 frames
        // before. An image drawn at frame 60 survives the sweep at 180, where the bound is 60, and
        // goes at 240.
        const std::uint64_t oldest = frame > 120 ? frame - 120 : 0;
        std::erase_if(byText, [oldest](const auto& entry) { return entry.second.drawnAt < oldest; });
    }
};
thread_local TextImages tTextImages;

// Lays out and rasterises the text as DrawText draws it.
void MakeTextImage(const Text& text, int pixelSize, int layoutWidth, TextImage& image) {
    FontLibrary& fonts = FontLibrary::Default();
    // Lines are broken at the font size in canvas units, while the glyphs below are measured and
    // drawn at the pixel size. The breaks therefore do not move when the canvas scale changes.
    const TextLayout layout = FontLibrary::Default().Layout(text.font, text.fontSize, text.text, layoutWidth);
    TTF_Font* face = fonts.Face(text.font, pixelSize);
    image.text = text.text;
    image.font = text.font;
    image.pixelSize = pixelSize;
    image.layoutWidth = layoutWidth;
    image.fontSize = text.fontSize;
    image.lineHeight = layout.lineHeight;
    image.lines.clear();
    const RichText rich = ParseRichText(text.text);
    std::size_t searchFrom = 0;
    for (const std::string& line : layout.lines) {
        // An empty line gets an entry too, with no runs and width 0, so that the lines after it
        // keep their row.
        TextLine& out = image.lines.emplace_back();
        // The line's place in the plain text gives its colours; runs of one colour are drawn
        // one after another along the line.
        const std::size_t at = line.empty() ? std::string::npos : rich.plain.find(line, searchFrom);
        // Searching on from the end of the last match lets equal lines find their own colours: in
        // "ab\nab" the first is found at 0 and the second at 3. A line that is not found has no
        // markup colours and becomes a single run.
        if (at != std::string::npos) searchFrom = at + line.size();
        int lineH = 0;
        if (!line.empty()) TTF_SizeUTF8(face, line.c_str(), &out.width, &lineH);
        std::size_t runStart = 0;
        while (runStart < line.size()) {
            const auto colorAt = [&](std::size_t k) {
                return at == std::string::npos ? std::optional<Color>() : rich.colors[at + k];
            };
            // With four letters of which the last two are red, the runs are [0, 2) without a
            // colour of its own and [2, 4) in red.
            std::size_t runEnd = runStart + 1;
            while (runEnd < line.size() && colorAt(runEnd) == colorAt(runStart)) ++runEnd;
            // Runs end on character boundaries: continuation bytes share their lead byte's colour.
            const std::string run = line.substr(runStart, runEnd - runStart);
            int offset = 0;
            // Measured over everything before the run and not summed from run widths, so the run
            // starts where it would in the undivided line.
            if (runStart > 0) TTF_SizeUTF8(face, line.substr(0, runStart).c_str(), &offset, &lineH);
            // Drawn in white because only the alpha is kept; DrawText supplies the colour. A run
            // that fails to render is left out and the rest of the line still appears.
            SDL_Surface* s = TTF_RenderUTF8_Blended(face, run.c_str(), SDL_Color{255, 255, 255, 255});
            if (s) {
                // The fixed format puts alpha in the top byte of each pixel, which the copy below
                // relies on.
                SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(s);
                if (argb) {
                    TextRun& r = out.runs.emplace_back();
                    r.width = argb->w;
                    r.height = argb->h;
                    r.offset = offset;
                    r.richColor = colorAt(runStart);
                    r.coverage.resize(static_cast<std::size_t>(argb->w) * argb->h);
                    const auto* px = static_cast<const std::uint32_t*>(argb->pixels);
                    // The pitch is in bytes and may include padding at the end of a row, so rows
                    // are stepped by it and not by the width.
                    const int pitch = argb->pitch / 4;
                    for (int j = 0; j < argb->h; ++j) {
                        for (int i = 0; i < argb->w; ++i) {
                            r.coverage[static_cast<std::size_t>(j) * argb->w + i] = static_cast<std::uint8_t>(px[j * pitch + i] >> 24);
                        }
                    }
                    SDL_FreeSurface(argb);
                }
            }
            runStart = runEnd;
        }
    }
}

}  // namespace

// Places the lines as one block, whose height is the offset of the line that would follow the
// last. For a box at y 10 with height 50 and a block of 30, the top is 10 for upper, 20 for middle
// and 30 for lower alignment. A block taller than the box sticks out at the bottom, at both ends
// or at the top.
TextLinePlacement PlaceTextLines(int lines, int lineHeight, TextAnchor alignment, PixelRect box, float scale) {
    const int total = LinePixelOffset(lineHeight, lines, scale);
    const int row = static_cast<int>(alignment) / 3;  // 0 upper, 1 middle, 2 lower
    float y = box.y;
    if (row == 1) y = box.y + (box.height - static_cast<float>(total)) / 2.0f;
    if (row == 2) y = box.y + box.height - static_cast<float>(total);
    // Rounded once for the whole block, so the lines do not each round from a different fraction.
    const int top = static_cast<int>(std::lround(y));
    return {top, top + total, lineHeight, scale};
}

namespace {

// `only`: every run in that colour (the outline pass), the text's own colours otherwise.
void DrawText(Raster& raster, const Text& text, PixelRect box, float scale, Color color, int& count,
              std::optional<Color> only = std::nullopt) {
    if (text.text.empty()) return;
    // At least 1, so tiny scales still ask for a usable size. It also means a new cache entry,
    // whose pixelSize is 0, never matches and is always built.
    const int pixelSize = std::max(1, static_cast<int>(std::lround(static_cast<float>(text.fontSize) * scale)));
    const int wrapWidth = text.wrap ? static_cast<int>(std::floor(text.Rect().LocalRect().width)) : 0;
    // Text that does not wrap passes 0, so a wrapped box less than one unit wide must pass
    // something else: 0.6 floors to 0 and becomes 1.
    const int layoutWidth = text.wrap && wrapWidth <= 0 ? 1 : wrapWidth;
    TextImage& image = tTextImages.byText[&text];
    if (image.pixelSize != pixelSize || image.layoutWidth != layoutWidth || image.fontSize != text.fontSize ||
        image.text != text.text || image.font != text.font) {
        MakeTextImage(text, pixelSize, layoutWidth, image);
    }
    // Set on each draw, also when the image is reused, or a text that never changes would be
    // dropped and rasterised again.
    image.drawnAt = tTextImages.frame;
    const int column = static_cast<int>(text.alignment) % 3;  // 0 left, 1 centre, 2 right
    const TextLinePlacement placed =
        PlaceTextLines(static_cast<int>(image.lines.size()), image.lineHeight, text.alignment, box, scale);
    for (std::size_t i = 0; i < image.lines.size(); ++i) {
        const TextLine& line = image.lines[i];
        // Each line is aligned by its own width, which is already in pixels like the box.
        float x = box.x;
        if (column == 1) x = box.x + (box.width - static_cast<float>(line.width)) / 2.0f;
        if (column == 2) x = box.x + box.width - static_cast<float>(line.width);
        for (const TextRun& run : line.runs) {
            // The outline colour comes first, then the markup's, then the text's. A markup colour
            // replaces red, green and blue but is multiplied by the text's alpha, so coloured
            // words fade with the rest.
            Color runColor = color;
            if (only) {
                runColor = *only;
            } else if (run.richColor) {
                runColor = Color{run.richColor->r, run.richColor->g, run.richColor->b, run.richColor->a * color.a};
            }
            // The line's x is rounded before the whole-pixel run offset is added, so the gaps
            // between runs stay the same wherever the line lands.
            raster.DrawCoverage(run.coverage.data(), run.width, run.height, run.width,
                                static_cast<int>(std::lround(x)) + run.offset, placed.LineTop(static_cast<int>(i)), runColor);
        }
    }
    // Counts texts, not lines or runs. The outline passes hand in a counter of their own, which
    // keeps them out of texts_.
    ++count;
}

}  // namespace

void FrameRenderer::Render(World& world, Texture& target) {
    texts_ = 0;
    sprites_ = 0;
    // The screen size is shared by all cameras, so it must be set for this target before anything
    // is projected.
    Camera::SetScreenSize(target.Width(), target.Height());
    std::vector<Camera*> cameras;
    for (Camera* c : world.FindComponents<Camera>()) {
        if (c->IsActiveAndEnabled()) cameras.push_back(c);
    }
    // Cameras of equal depth keep the order in which the world listed them.
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
    // A first camera drawing straight into the target clears all of it to its background: the
    // black under it would never show.
    const bool firstCoversTarget = !cameras.empty() && !cameras.front()->targetTexture && !(worldScale > 0.0f && worldScale < 1.0f);
    // Also reached with no camera at all, so the canvases then lie on black and not on the
    // previous contents.
    if (!firstCoversTarget) Raster(target).Clear(Color::Black());
    for (Camera* c : cameras) {
        if (c->targetTexture) {
            auto& rt = *c->targetTexture;
            // The pixels stay with the render texture between frames and are replaced only when
            // their size differs from the one asked for.
            if (!rt.pixels || rt.pixels->Width() != rt.width || rt.pixels->Height() != rt.height) {
                rt.pixels = Texture::Solid("RenderTexture", std::max(1, rt.width), std::max(1, rt.height), Color::Clear());
            }
            RenderCamera(world, *c, *rt.pixels);
        } else if (worldScale > 0.0f && worldScale < 1.0f) {
            // A scale of 0.5 turns a target of 1281 by 720 into 640 by 360: the fraction is cut
            // off, but neither side falls below 1. Scales outside (0, 1) draw at full size.
            const int w = std::max(1, static_cast<int>(static_cast<float>(target.Width()) * worldScale));
            const int h = std::max(1, static_cast<int>(static_cast<float>(target.Height()) * worldScale));
            if (!scaled_ || scaled_->Width() != w || scaled_->Height() != h) {
                scaled_ = Texture::Solid("ScaledWorld", w, h, Color::Black());
            }
            // The cameras must project onto the small image while it is drawn. The full size is
            // put back straight after, for the cameras and canvases that follow.
            Camera::SetScreenSize(w, h);
            RenderCamera(world, *c, *scaled_);
            Camera::SetScreenSize(target.Width(), target.Height());
            Raster(target).DrawTexture(*scaled_, RectInt{0, 0, w, h},
                                       PixelRect{0.0f, 0.0f, static_cast<float>(target.Width()), static_cast<float>(target.Height())},
                                       Color::White());
        } else {
            RenderCamera(world, *c, target);
        }
    }
    // Drawn into the target itself after all cameras, so the interface covers the world and keeps
    // full resolution whatever worldScale is.
    for (Canvas* canvas : Canvas::AllInDrawOrder()) RenderCanvas(*canvas, target);
    // Has to follow the last text of the frame, since it advances the number that marks images as
    // used.
    tTextImages.EndFrame();
}

void FrameRenderer::RenderCamera(World& world, Camera& cam, Texture& target) {
    Raster raster(target);
    // Clears the whole image, including whatever an earlier camera drew into it.
    raster.Clear(cam.backgroundColor);
    const int h = target.Height();
    // The orthographic size is half the visible height: 720 pixels with size 5 give 720 / 10 = 72
    // pixels per unit.
    const float pixelsPerUnit = static_cast<float>(cam.PixelHeight()) / (2.0f * cam.orthographicSize);

    // The sort keys of DrawsBefore, read once per renderer.
    struct Entry {
        int layer, order;
        float z;
        std::uint64_t id;
        Renderer* renderer;
    };
    std::vector<Entry> entries;
    for (Renderer* r : world.FindComponents<Renderer>()) {
        if (r->visible && r->IsActiveAndEnabled() && cam.Draws(r->GetGameObject().Layer())) {
            entries.push_back({SortingLayers::ValueOf(r->SortingLayerId()), r->sortingOrder, r->GetTransform().Position().z,
                               r->InstanceId(), r});
        }
    }
    // Later entries cover earlier ones, so among equal layers and orders the larger z is drawn
    // first. The sort does not keep the order of equal entries; the id settles those, so
    // overlapping sprites do not swap between frames.
    std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.layer != b.layer) return a.layer < b.layer;
        if (a.order != b.order) return a.order < b.order;
        if (a.z != b.z) return a.z > b.z;
        return a.id < b.id;
    });
    for (const Entry& entry : entries) {
        Renderer* r = entry.renderer;
        if (auto* s = dynamic_cast<SpriteRenderer*>(r)) {
            if (!s->sprite) continue;
            const Sprite& sp = *s->sprite;
            Vector2 lo, hi;
            s->WorldBounds(lo, hi);
            const PixelRect dst = ToPixels(cam, lo, hi, h);
            const Vector3 scale = s->GetTransform().LossyScale();
            // A flip and a negative scale cancel out: flipX with scale.x of -1 draws the picture
            // unmirrored.
            const bool fx = s->flipX != (scale.x < 0);
            const bool fy = s->flipY != (scale.y < 0);
            const Quaternion rotation = s->GetTransform().Rotation();
            // Only simple sprites are drawn turned. Sliced and tiled ones fill the upright
            // rectangle of their bounds.
            if (s->drawMode == SpriteDrawMode::Simple && !ApproximatelyEqual(rotation, Quaternion::Identity(), 0.001f)) {
                // Turned: map the sprite's corners through its transform (which mirrors a
                // negative scale itself) and the camera.
                const bool mx = s->flipX;
                const bool my = s->flipY;
                const Vector2 size = s->DrawnSize();
                // The lower left corner relative to the pivot, which is a fraction of the size. A
                // sprite 2 by 1 with its pivot at (0.5, 0.5) starts at (-1, -0.5).
                const float lx0 = -sp.Pivot().x * size.x;
                const float ly0 = -sp.Pivot().y * size.y;
                const auto screen = [&](float lx, float ly) {
                    const Vector3 p = cam.WorldToScreenPoint(s->GetTransform().TransformPoint({lx, ly, 0.0f}));
                    return Vector2{p.x, static_cast<float>(h) - p.y};
                };
                // These are the corners of the picture, not of the area: with flipX its left edge
                // goes to the right side of the local rectangle. Three corners are enough, as the
                // fourth follows from the two edges.
                const Vector2 topLeft = screen(mx ? lx0 + size.x : lx0, my ? ly0 : ly0 + size.y);
                const Vector2 topRight = screen(mx ? lx0 : lx0 + size.x, my ? ly0 : ly0 + size.y);
                const Vector2 bottomLeft = screen(mx ? lx0 + size.x : lx0, my ? ly0 + size.y : ly0);
                raster.DrawTextureMapped(*sp.GetTexture(), sp.Rect(), topLeft, {topRight.x - topLeft.x, topRight.y - topLeft.y},
                                         {bottomLeft.x - topLeft.x, bottomLeft.y - topLeft.y}, s->color);
                ++sprites_;
                continue;
            }
            switch (s->drawMode) {
                case SpriteDrawMode::Simple: {
                    // The material's "_Grey" draws the sprite grey, its "_Flash" lays white over it.
                    const Material* m = s->sharedMaterial.get();
                    const float grey = m ? m->GetFloat("_Grey") : 0.0f;
                    const float flash = m ? m->GetFloat("_Flash") : 0.0f;
                    // Anything above 0 gives the full grey form; the value does not blend.
                    const Texture& tex = grey > 0.0f ? Recoloured(sp.GetTexture(), true) : *sp.GetTexture();
                    raster.DrawTexture(tex, sp.Rect(), dst, s->color, fx, fy);
                    // The white copy has the sprite's own alpha, so only its shape lights up. A
                    // flash of 0.4 on a sprite with alpha 0.5 is laid on at 0.2, and values above
                    // 1 count as 1.
                    if (flash > 0.0f) {
                        raster.DrawTexture(Recoloured(sp.GetTexture(), false), sp.Rect(), dst,
                                           Color{1, 1, 1, std::min(flash, 1.0f) * s->color.a}, fx, fy);
                    }
                    break;
                }
                case SpriteDrawMode::Sliced:
                    // The last argument is the number of target pixels per sprite pixel. At 72
                    // pixels per unit, a sprite with 36 pixels per unit and scale 1 gives 2.
                    raster.DrawSliced(*sp.GetTexture(), sp.Rect(), sp.Border(), dst, s->color,
                                      pixelsPerUnit / sp.PixelsPerUnit() * std::abs(scale.x));
                    break;
                case SpriteDrawMode::Tiled: {
                    // One tile is the sprite's size in world units turned into pixels: at 72
                    // pixels per unit a sprite 1 unit wide repeats every 72 pixels, times the
                    // object's scale.
                    const Vector2 size = sp.Size();
                    raster.DrawTiled(*sp.GetTexture(), sp.Rect(), dst, size.x * pixelsPerUnit * std::abs(scale.x),
                                     size.y * pixelsPerUnit * std::abs(scale.y), s->color);
                    break;
                }
            }
            ++sprites_;
        } else if (auto* map = dynamic_cast<Tilemap*>(r)) {
            // Cells without a rectangle are skipped, and tiles do not count towards sprites_.
            for (const Vector3Int& cell : map->Cells()) {
                Vector2 lo, hi;
                if (!map->SpriteWorldRect(cell, lo, hi)) continue;
                const PixelRect dst = ToPixels(cam, lo, hi, h);
                // A level's floor is far larger than the view: cells off the target are skipped.
                if (dst.x >= static_cast<float>(target.Width()) || dst.y >= static_cast<float>(h) || dst.x + dst.width <= 0.0f || dst.y + dst.height <= 0.0f) continue;
                const auto sprite = map->GetSprite(cell);
                raster.DrawTexture(*sprite->GetTexture(), sprite->Rect(), dst, map->GetColor(cell) * map->color);
            }
        }
    }
    // Particles: squares of their start size, placed on a golden-angle spiral around the
    // emitter (counted, not simulated, so the pattern depends on the count only).
    for (ParticleSystem* p : world.FindComponents<ParticleSystem>()) {
        if (!p->IsActiveAndEnabled() || !cam.Draws(p->GetGameObject().Layer())) continue;
        const Vector3 at = p->GetTransform().Position();
        for (int i = 0; i < p->ParticleCount(); ++i) {
            const float angle = static_cast<float>(i) * 2.39996323f;
            // The square root makes the area grow evenly with the count, so the squares stay
            // equally dense outwards. The added half keeps the first one off the centre: with size
            // 2 it sits about 1.41 units to the right.
            const float radius = std::sqrt(static_cast<float>(i) + 0.5f) * p->startSize;
            const Vector2 c{at.x + radius * std::cos(angle), at.y + radius * std::sin(angle)};
            const float half = p->startSize * 0.5f;
            raster.FillRect(ToPixels(cam, {c.x - half, c.y - half}, {c.x + half, c.y + half}, h), p->startColor);
        }
    }
}

void FrameRenderer::RenderCanvas(Canvas& canvas, Texture& target) {
    // The size goes in before the layout is rebuilt, and the scale factor is read after it, so
    // both belong to this target.
    canvas.pixelWidth = target.Width();
    canvas.pixelHeight = target.Height();
    canvas.RebuildLayout();
    Raster raster(target);
    const float s = canvas.scaleFactor;
    const float h = static_cast<float>(target.Height());
    // With a scale of 2 and a target 720 high, a rectangle at y 10 with height 30 gets its top at
    // 720 - 40 * 2 = 640 and a height of 60.
    const auto toPixels = [&](const Rect& r) { return PixelRect{r.x * s, h - (r.y + r.height) * s, r.width * s, r.height * s}; };
    // Each selectable's state tints its target graphic.
    std::map<const Graphic*, Color> tints;
    for (Selectable* sel : canvas.GetGameObject().GetComponentsInChildren<Selectable>()) {
        // Selectables that share a graphic multiply their tints. The right side of the assignment
        // is evaluated first, so contains() is asked before tints[] on the left adds the entry.
        if (const Graphic* tinted = sel->TintedGraphic()) tints[tinted] = tints.contains(tinted) ? tints[tinted] * sel->StateTint() : sel->StateTint();
    }
    // Visits a parent before its children and siblings in order, so later ones are drawn on top.
    // The clip is passed by value: what a mask cuts away is lost to its own subtree only.
    std::function<void(GameObject&, PixelRect)> visit = [&](GameObject& g, PixelRect clip) {
        // Returning here leaves out the children as well.
        if (!g.ActiveInHierarchy() || ScaledAwayHere(g)) return;
        auto* rt = g.GetComponent<RectTransform>();
        // The clip becomes the overlap of the old one and the mask: 0 to 100 with a mask from 80
        // to 150 leaves 80 to 100. Where they do not meet the size is 0, not negative. The mask's
        // own graphics are clipped too.
        if (rt && g.GetComponent<RectMask>()) {
            const PixelRect own = toPixels(rt->CanvasRect());
            const float x0 = std::max(clip.x, own.x);
            const float y0 = std::max(clip.y, own.y);
            const float x1 = std::min(clip.x + clip.width, own.x + own.width);
            const float y1 = std::min(clip.y + clip.height, own.y + own.height);
            clip = {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
        }
        // An object without a RectTransform draws nothing, but its children are still visited.
        if (rt) {
            const float alpha = CanvasGroup::EffectiveAlpha(g);
            const PixelRect box = toPixels(rt->CanvasRect());
            for (Graphic* gr : g.GetComponents<Graphic>()) {
                if (!gr->IsActiveAndEnabled() || alpha <= 0.0f) continue;
                // Set again for each graphic, as the raster is shared and a subtree visited before
                // may have left a narrower clip.
                raster.SetClip(clip);
                Color color = WithAlpha(gr->color, alpha * DissolveLeft(gr->material.get()));
                if (const auto tint = tints.find(gr); tint != tints.end()) color = color * tint->second;
                // A material's "_Grey" draws the graphic's picture (or plain colour) in grey.
                const bool grey = gr->material && gr->material->GetFloat("_Grey") > 0.0f;
                if (auto* img = dynamic_cast<Image*>(gr)) {
                    if (!img->sprite) {
                        raster.FillRect(box, grey ? Greyed(color) : color);
                        continue;
                    }
                    const Sprite& sp = *img->sprite;
                    const std::shared_ptr<const Texture> shown = grey ? GreyTexture(sp.GetTexture()) : sp.GetTexture();
                    switch (img->type) {
                        case Image::Type::Simple: raster.DrawTexture(*shown, sp.Rect(), box, color); break;
                        case Image::Type::Sliced: raster.DrawSliced(*shown, sp.Rect(), sp.Border(), box, color, s); break;
                        case Image::Type::Tiled:
                            // A tile is as large as the sprite's pixels times the canvas scale.
                            raster.DrawTiled(*shown, sp.Rect(), box, static_cast<float>(sp.Rect().width) * s,
                                             static_cast<float>(sp.Rect().height) * s, color);
                            break;
                        case Image::Type::Filled: {
                            const float f = std::clamp(img->fillAmount, 0.0f, 1.0f);
                            RectInt src = sp.Rect();
                            PixelRect dst = box;
                            // Picture and box are cut by the same fraction, so the visible part is
                            // not squeezed. A picture 64 wide filled to 0.25 shows its left 16
                            // columns in the left quarter of the box.
                            if (img->fillMethod == Image::FillMethod::Horizontal) {
                                src.width = static_cast<int>(std::lround(static_cast<float>(src.width) * f));
                                dst.width *= f;
                            } else {
                                // Any other method keeps the lower part. A picture 40 high filled
                                // to 0.25 keeps 10 rows, starting 30 rows further down, and the
                                // box starts three quarters down.
                                const int keep = static_cast<int>(std::lround(static_cast<float>(src.height) * f));
                                src.y += src.height - keep;
                                src.height = keep;
                                dst.y += dst.height * (1.0f - f);
                                dst.height *= f;
                            }
                            // A small amount can round to no pixels at all: 0.005 of 64 columns is
                            // 0.
                            if (src.width > 0 && src.height > 0) raster.DrawTexture(*shown, src, dst, color);
                            break;
                        }
                    }
                } else if (auto* raw = dynamic_cast<RawImage*>(gr)) {
                    if (!raw->texture) {
                        raster.FillRect(box, color);
                        continue;
                    }
                    // The reference stays valid after the temporary pointer is gone, since the
                    // cache owns the grey copy.
                    const Texture& t = grey ? *GreyTexture(raw->texture) : *raw->texture;
                    const auto& uv = raw->uvRect;
                    // The uv rectangle counts from the bottom and texture rows from the top. In a
                    // texture 100 high, uv y 0 with height 0.5 is the lower half, which starts at
                    // row 50.
                    const RectInt src{static_cast<int>(std::lround(uv.x * static_cast<float>(t.Width()))),
                                      static_cast<int>(std::lround((1.0f - uv.y - uv.height) * static_cast<float>(t.Height()))),
                                      static_cast<int>(std::lround(uv.width * static_cast<float>(t.Width()))),
                                      static_cast<int>(std::lround(uv.height * static_cast<float>(t.Height())))};
                    // A uv rectangle that reaches outside the texture draws nothing; it is neither
                    // cut to fit nor repeated.
                    if (src.x >= 0 && src.y >= 0 && src.width > 0 && src.height > 0 && src.x + src.width <= t.Width() &&
                        src.y + src.height <= t.Height()) {
                        raster.DrawTexture(t, src, box, color);
                    }
                } else if (auto* text = dynamic_cast<Text*>(gr)) {
                    // The outline is the same text drawn four times, shifted along the diagonals,
                    // and must come before the text that covers its middle. Only position and
                    // colour differ, so all five draws use one cached image.
                    if (const auto* outline = text->GetGameObject().GetComponent<Outline>(); outline && outline->Enabled()) {
                        // Multiplied by the text's final alpha, so the outline fades together with
                        // the text.
                        const Color edge{outline->effectColor.r, outline->effectColor.g, outline->effectColor.b,
                                         outline->effectColor.a * color.a};
                        const float dx = std::abs(outline->effectDistance.x) * s;
                        const float dy = std::abs(outline->effectDistance.y) * s;
                        int edges = 0;
                        constexpr std::pair<float, float> kDiagonals[] = {{1.0f, 1.0f}, {1.0f, -1.0f}, {-1.0f, 1.0f}, {-1.0f, -1.0f}};
                        for (const auto& [sx, sy] : kDiagonals) {
                            const PixelRect moved{box.x + sx * dx, box.y + sy * dy, box.width, box.height};
                            DrawText(raster, *text, moved, s, color, edges, edge);
                        }
                    }
                    DrawText(raster, *text, box, s, color, texts_);
                }
            }
        }
        // Children come after the object's own graphics and so lie over them.
        for (std::size_t i = 0; i < g.ChildCount(); ++i) visit(g.Child(i), clip);
    };
    visit(canvas.GetGameObject(), {0, 0, static_cast<float>(target.Width()), h});
}

}  // namespace engine
