#pragma once
// Colours, textures and the sprites cut from them. A texture is RGBA8 pixels, row 0 at the top
// (as image files store them). A sprite is a pixel rectangle of a texture with a pivot, a
// pixels-per-unit scale and a nine-slice border; sprites share their texture.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Math.h"

namespace engine {

struct Color {
    float r = 1.0f;
    float g = 1.0f;
    float b = 1.0f;
    float a = 1.0f;

    static constexpr Color White() { return {1, 1, 1, 1}; }
    static constexpr Color Black() { return {0, 0, 0, 1}; }
    static constexpr Color Clear() { return {0, 0, 0, 0}; }
    // "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false for anything else.
    static bool TryParseHtml(const std::string& text, Color& out);
    // 0xRRGGBBAA, each channel rounded to nearest.
    std::uint32_t ToRgba8() const;
    static Color FromRgba8(std::uint32_t rgba);

    friend bool operator==(const Color&, const Color&) = default;
    friend Color operator*(const Color& x, const Color& y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
};

struct RectInt {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const RectInt&, const RectInt&) = default;
};

// Nine-slice border in pixels: left, bottom, right, top.
struct SpriteBorder {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    bool Empty() const { return left == 0 && bottom == 0 && right == 0 && top == 0; }
    friend bool operator==(const SpriteBorder&, const SpriteBorder&) = default;
};

class Texture {
public:
    // Pixels 0xRRGGBBAA, row-major from the top row; std::invalid_argument when the count does
    // not match or a side is not positive.
    Texture(std::string name, int width, int height, std::vector<std::uint32_t> pixels);
    // One colour everywhere.
    static std::shared_ptr<Texture> Solid(std::string name, int width, int height, Color color);
    // Placeholder art where content has none: a filled square with a darker one-pixel frame,
    // so that sprites stay visible and distinguishable.
    static std::shared_ptr<Texture> Placeholder(std::string name, int width, int height, Color color);

    const std::string& Name() const { return name_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    std::uint32_t Pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }
    const std::vector<std::uint32_t>& Pixels() const { return pixels_; }
    std::uint32_t* Data() { return pixels_.data(); }
    void SetPixel(int x, int y, std::uint32_t rgba) { pixels_[static_cast<std::size_t>(y) * width_ + x] = rgba; }

private:
    std::string name_;
    int width_;
    int height_;
    std::vector<std::uint32_t> pixels_;
};

class Sprite {
public:
    // rect: pixels of the texture (y from the top row). pivot: (0,0) bottom left .. (1,1) top
    // right. Throws std::invalid_argument for a rectangle outside the texture or ppu <= 0.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture, RectInt rect,
                                          Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100.0f,
                                          SpriteBorder border = {});
    // The whole texture.
    static std::shared_ptr<Sprite> Create(std::shared_ptr<const Texture> texture);

    std::string name;
    const std::shared_ptr<const Texture>& GetTexture() const { return texture_; }
    RectInt Rect() const { return rect_; }
    Vector2 Pivot() const { return pivot_; }
    float PixelsPerUnit() const { return pixelsPerUnit_; }
    SpriteBorder Border() const { return border_; }
    // Size in world units (rect / pixels per unit).
    Vector2 Size() const;

private:
    Sprite() = default;
    std::shared_ptr<const Texture> texture_;
    RectInt rect_{};
    Vector2 pivot_{0.5f, 0.5f};
    float pixelsPerUnit_ = 100.0f;
    SpriteBorder border_{};
};

}  // namespace engine

#include "platform/engine/Fields.h"

namespace engine {

// Sprites by name ("atlas/sprite"), for scene files and templates that name them.
class SpriteLibrary {
public:
    static void Register(std::shared_ptr<const Sprite> sprite);  // under sprite->name
    static std::shared_ptr<const Sprite> Find(const std::string& name);
    static void Clear();
};

// Colours in files: "#RRGGBB" or "#RRGGBBAA".
template <>
struct FieldTraits<Color> {
    static constexpr std::string_view Name = "color";
    static void Read(Color& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const Color& v, const FieldContext*);
};

// Sprites in files: the name they are registered under, or null.
template <>
struct FieldTraits<std::shared_ptr<const Sprite>> {
    static constexpr std::string_view Name = "sprite";
    static void Read(std::shared_ptr<const Sprite>& v, const nlohmann::json& in, const FieldContext*);
    static nlohmann::json Write(const std::shared_ptr<const Sprite>& v, const FieldContext*);
};

}  // namespace engine
