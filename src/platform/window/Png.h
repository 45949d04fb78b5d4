#pragma once
// PNG files of pixel buffers: screenshots written with stb_image_write, read back with
// stb_image for comparisons; textures for sprites loaded from image files with SDL_image.

#include <memory>
#include <string>

#include "platform/render/Sprite.h"

namespace engine {

// Writes RGBA8 PNG; false (and a logged error naming the file) when it cannot be written.
bool SavePng(const Texture& texture, const std::string& path);
// Reads any PNG as RGBA8; throws std::runtime_error naming the file when it cannot be read.
std::shared_ptr<Texture> LoadPng(const std::string& path);
// Reads an image file in any format SDL_image knows; throws std::runtime_error naming it.
std::shared_ptr<Texture> LoadImageFile(const std::string& path);

// How two images differ: pixels whose bytes differ, and the largest channel difference.
struct ImageDiff {
    bool sameSize = false;
    int differentPixels = 0;
    int maxChannelDelta = 0;
    bool Identical() const { return sameSize && differentPixels == 0; }
};
ImageDiff Compare(const Texture& a, const Texture& b);

}  // namespace engine
