/*
 * Converts between textures, whose pixels are 32-bit words with red in the top byte and alpha in
 * the lowest, and image files. Saving unpacks the words into R, G, B, A bytes for the PNG encoder;
 * the two loaders go the other way, one through stb_image and one through SDL_image, and end in
 * the same word layout. That shared layout lets the comparison work on whole words first and on
 * channels where the words differ.
 */
#include "platform/window/Png.h"

#include <SDL_image.h>

#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "platform/engine/Logger.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>
#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace engine {

bool SavePng(const Texture& t, const std::string& path) {
    // The cast comes first so that the product is computed in size_t rather than int.
    std::vector<unsigned char> bytes(static_cast<std::size_t>(t.Width()) * t.Height() * 4);
    for (std::size_t i = 0; i < t.Pixels().size(); ++i) {
        const std::uint32_t p = t.Pixels()[i];
        // Shifts fix the byte order whatever the machine's endianness: 0x11223344 becomes 11 22 33
        // 44.
        bytes[i * 4 + 0] = static_cast<unsigned char>(p >> 24);
        bytes[i * 4 + 1] = static_cast<unsigned char>(p >> 16);
        bytes[i * 4 + 2] = static_cast<unsigned char>(p >> 8);
        bytes[i * 4 + 3] = static_cast<unsigned char>(p);
    }
    if (!stbi_write_png(path.c_str(), t.Width(), t.Height(), 4, bytes.data(), t.Width() * 4)) {
        Logger::Error("could not write the image " + path);
        return false;
    }
    return true;
}

std::shared_ptr<Texture> LoadPng(const std::string& path) {
    int w = 0, h = 0, n = 0;
    // The last argument makes stb_image deliver four channels whatever the file holds (n receives
    // the file's own count), so the step of 4 below is right for greyscale PNGs too.
    unsigned char* data = stbi_load(path.c_str(), &w, &h, &n, 4);
    if (!data) throw std::runtime_error("could not read the image " + path + ": " + stbi_failure_reason());
    std::vector<std::uint32_t> px(static_cast<std::size_t>(w) * h);
    for (std::size_t i = 0; i < px.size(); ++i) {
        px[i] = (static_cast<std::uint32_t>(data[i * 4]) << 24) | (static_cast<std::uint32_t>(data[i * 4 + 1]) << 16) |
                (static_cast<std::uint32_t>(data[i * 4 + 2]) << 8) | data[i * 4 + 3];
    }
    stbi_image_free(data);
    return std::make_shared<Texture>(path, w, h, std::move(px));
}

std::shared_ptr<Texture> LoadImageFile(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) throw std::runtime_error("could not read the image " + path + ": " + IMG_GetError());
    // This format is defined on the 32-bit word, red highest, so its pixels can be copied as words
    // without shifting.
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    // Released before the result is checked, so a failed conversion leaks nothing.
    SDL_FreeSurface(loaded);
    if (!s) throw std::runtime_error("could not convert the image " + path + ": " + SDL_GetError());
    std::vector<std::uint32_t> px(static_cast<std::size_t>(s->w) * s->h);
    const auto* rows = static_cast<const unsigned char*>(s->pixels);
    for (int y = 0; y < s->h; ++y) {
        // Rows are found by pitch because a surface may pad them beyond w * 4 bytes.
        const auto* row = reinterpret_cast<const std::uint32_t*>(rows + static_cast<std::ptrdiff_t>(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) px[static_cast<std::size_t>(y) * s->w + x] = row[x];
    }
    auto t = std::make_shared<Texture>(path, s->w, s->h, std::move(px));
    SDL_FreeSurface(s);
    return t;
}

ImageDiff Compare(const Texture& a, const Texture& b) {
    ImageDiff d;
    d.sameSize = a.Width() == b.Width() && a.Height() == b.Height();
    // With different sizes the counts stay 0; sameSize alone then keeps Identical false.
    if (!d.sameSize) return d;
    for (std::size_t i = 0; i < a.Pixels().size(); ++i) {
        const std::uint32_t x = a.Pixels()[i];
        const std::uint32_t y = b.Pixels()[i];
        if (x == y) continue;
        ++d.differentPixels;
        // The difference is taken per byte: 0x10203040 against 0x10253040 counts one pixel with a
        // delta of 5.
        for (int s = 0; s < 32; s += 8) {
            const int delta = std::abs(static_cast<int>((x >> s) & 0xFF) - static_cast<int>((y >> s) & 0xFF));
            d.maxChannelDelta = std::max(d.maxChannelDelta, delta);
        }
    }
    return d;
}

}  // namespace engine
