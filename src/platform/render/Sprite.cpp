/*
 * Builds validated textures and sprites, converts colours between floats, packed integers and
 * text, and reads and writes both kinds of value as JSON. Sprites are cut from a texture, named,
 * and registered in a process-wide library; files then store just the name, which reading looks up
 * there. A sprite must therefore be registered before a file that names it is read.
 */
#include "platform/render/Sprite.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {
namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::uint32_t Channel(float v) {
    const float c = std::clamp(v, 0.0f, 1.0f);
    return static_cast<std::uint32_t>(std::lround(c * 255.0f));
}

}  // namespace

// The output is written only after the whole text has parsed, so a failure leaves the caller's
// colour as it was.
bool Color::TryParseHtml(const std::string& text, Color& out) {
    std::string_view s(text);
    if (!s.empty() && s.front() == '#') s.remove_prefix(1);
    if (s.size() != 6 && s.size() != 8) return false;
    std::uint32_t v = 0;
    for (char c : s) {
        const int d = HexDigit(c);
        if (d < 0) return false;
        // Each digit shifts the earlier ones up by four bits, so the first pair ends in the
        // highest byte.
        v = (v << 4) | static_cast<std::uint32_t>(d);
    }
    // Six digits carry no alpha, so an opaque one is appended: "#FF8000" becomes 0xFF8000FF.
    if (s.size() == 6) v = (v << 8) | 0xFFu;
    out = FromRgba8(v);
    return true;
}

std::uint32_t Color::ToRgba8() const {
    return (Channel(r) << 24) | (Channel(g) << 16) | (Channel(b) << 8) | Channel(a);
}

// Dividing by 255 mirrors the packing, so a packed colour survives the round trip unchanged.
Color Color::FromRgba8(std::uint32_t rgba) {
    return {static_cast<float>((rgba >> 24) & 0xFF) / 255.0f, static_cast<float>((rgba >> 16) & 0xFF) / 255.0f,
            static_cast<float>((rgba >> 8) & 0xFF) / 255.0f, static_cast<float>(rgba & 0xFF) / 255.0f};
}

Texture::Texture(std::string name, int width, int height, std::vector<std::uint32_t> pixels)
    : name_(std::move(name)), width_(width), height_(height), pixels_(std::move(pixels)) {
    // The sides are checked before they are cast to an unsigned type, where a negative one would
    // turn huge. The message uses the member because the parameter has been moved from.
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture " + name_ + ": sides must be positive");
    if (pixels_.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height)) {
        throw std::invalid_argument("texture " + name_ + ": pixel count does not match its size");
    }
}

std::shared_ptr<Texture> Texture::Solid(std::string name, int width, int height, Color color) {
    // Checked here as well because the pixel vector is allocated before the constructor can run
    // its own check.
    if (width <= 0 || height <= 0) throw std::invalid_argument("texture " + name + ": sides must be positive");
    return std::make_shared<Texture>(std::move(name), width, height,
                                     std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, color.ToRgba8()));
}

std::shared_ptr<Texture> Texture::Placeholder(std::string name, int width, int height, Color color) {
    auto t = Solid(std::move(name), width, height, color);
    // Halving the colour channels but not alpha makes the frame darker and equally opaque. A
    // texture one or two pixels wide or high is all frame.
    const std::uint32_t frame = Color{color.r * 0.5f, color.g * 0.5f, color.b * 0.5f, color.a}.ToRgba8();
    for (int x = 0; x < width; ++x) {
        t->SetPixel(x, 0, frame);
        t->SetPixel(x, height - 1, frame);
    }
    for (int y = 0; y < height; ++y) {
        t->SetPixel(0, y, frame);
        t->SetPixel(width - 1, y, frame);
    }
    return t;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture, RectInt rect, Vector2 pivot,
                                       float pixelsPerUnit, SpriteBorder border) {
    if (!texture) throw std::invalid_argument("sprite without a texture");
    // Touching the far edge is allowed: x 32 with width 32 fits a texture 64 wide.
    if (rect.x < 0 || rect.y < 0 || rect.width <= 0 || rect.height <= 0 || rect.x + rect.width > texture->Width() ||
        rect.y + rect.height > texture->Height()) {
        throw std::invalid_argument("sprite rectangle outside texture " + texture->Name());
    }
    // Written as a negated comparison so that NaN is rejected too.
    if (!(pixelsPerUnit > 0.0f)) throw std::invalid_argument("sprite pixels per unit must be positive");
    // Opposite borders may use up the whole rectangle, leaving a centre of zero size, but may not
    // overlap.
    if (border.left < 0 || border.right < 0 || border.top < 0 || border.bottom < 0 ||
        border.left + border.right > rect.width || border.top + border.bottom > rect.height) {
        throw std::invalid_argument("sprite border larger than its rectangle");
    }
    // The constructor is private, which rules out std::make_shared.
    std::shared_ptr<Sprite> s(new Sprite());
    // Sprites cut from one texture all start with its name; give each its own before registering,
    // or the later one replaces the earlier.
    s->name = texture->Name();
    s->texture_ = std::move(texture);
    s->rect_ = rect;
    s->pivot_ = pivot;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->border_ = border;
    return s;
}

std::shared_ptr<Sprite> Sprite::Create(std::shared_ptr<const Texture> texture) {
    if (!texture) throw std::invalid_argument("sprite without a texture");
    // The size is read before the texture pointer is moved into the call.
    const RectInt all{0, 0, texture->Width(), texture->Height()};
    return Create(std::move(texture), all);
}

// 64 by 32 pixels at 100 pixels per unit measure 0.64 by 0.32 units.
Vector2 Sprite::Size() const {
    return {static_cast<float>(rect_.width) / pixelsPerUnit_, static_cast<float>(rect_.height) / pixelsPerUnit_};
}

}  // namespace engine

#include <cstdio>
#include <map>

namespace engine {
namespace {
std::map<std::string, std::shared_ptr<const Sprite>>& Sprites() {
    static std::map<std::string, std::shared_ptr<const Sprite>> sprites;
    return sprites;
}
}  // namespace

// The key is the name at this moment; renaming the sprite afterwards does not move its entry.
void SpriteLibrary::Register(std::shared_ptr<const Sprite> sprite) {
    if (!sprite) throw std::invalid_argument("SpriteLibrary: null sprite");
    Sprites()[sprite->name] = std::move(sprite);
}

std::shared_ptr<const Sprite> SpriteLibrary::Find(const std::string& name) {
    auto it = Sprites().find(name);
    return it == Sprites().end() ? nullptr : it->second;
}

void SpriteLibrary::Clear() { Sprites().clear(); }

void FieldTraits<Color>::Read(Color& v, const nlohmann::json& in, const FieldContext*) {
    // The type test must come first, because extracting a string from another JSON type throws the
    // library's own error.
    if (!in.is_string() || !Color::TryParseHtml(in.get<std::string>(), v)) {
        detail::ThrowExpected("a colour \"#RRGGBB\" or \"#RRGGBBAA\"", in);
    }
}

nlohmann::json FieldTraits<Color>::Write(const Color& v, const FieldContext*) {
    char buf[16];
    // Alpha is always written, so opaque red becomes "#FF0000FF"; nine characters and the
    // terminator fit the buffer.
    std::snprintf(buf, sizeof buf, "#%08X", v.ToRgba8());
    return std::string(buf);
}

void FieldTraits<std::shared_ptr<const Sprite>>::Read(std::shared_ptr<const Sprite>& v, const nlohmann::json& in,
                                                      const FieldContext*) {
    if (in.is_null()) {
        v = nullptr;
        return;
    }
    if (!in.is_string()) detail::ThrowExpected("a sprite name or null", in);
    // The target is overwritten before the check, so an unknown name leaves it null when the error
    // is thrown.
    v = SpriteLibrary::Find(in.get<std::string>());
    if (!v) throw FieldError("unknown sprite \"" + in.get<std::string>() + "\"");
}

nlohmann::json FieldTraits<std::shared_ptr<const Sprite>>::Write(const std::shared_ptr<const Sprite>& v,
                                                                 const FieldContext*) {
    if (!v) return nullptr;
    return v->name;
}

}  // namespace engine
