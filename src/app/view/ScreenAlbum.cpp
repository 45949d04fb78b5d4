/*
 * Draws the world offscreen at the screen's size, averages the result down, saves it as a PNG and
 * keeps it in memory under the screen's name. Names, pictures and draw times sit in three parallel
 * lists that grow together, so one index finds all three. The contact sheet is built from the kept
 * pictures, not from the saved files, and so has to come after the takes it should show. It is
 * laid out as temporary UI objects in the caller's world, which are destroyed once drawn.
 */
#include "app/view/ScreenAlbum.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "app/view/OpenedPopups.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"

namespace app {

namespace {

constexpr int kColumns = 4;
// Half of 480 x 270 gives thumbnails of 240 x 135.
constexpr int kThumbWidth = ScreenAlbum::kWidth / 2;
constexpr int kThumbHeight = ScreenAlbum::kHeight / 2;
constexpr int kLabelHeight = 20;
constexpr int kGap = 8;

// A rectangle of the sheet's canvas, placed from its top left in pixels.
engine::RectTransform& Place(engine::World& world, engine::GameObject& parent, const char* name, float x, float y, float w, float h) {
    engine::GameObject& g = world.CreateObject(name);
    g.SetParent(&parent, false);
    auto& rt = g.AddComponent<engine::RectTransform>();
    // Both anchors sit on the parent's top left corner, so sizeDelta is the plain size and the
    // position is an offset from that corner. UI y grows upwards, hence the negated y below.
    rt.anchorMin = {0, 1};
    rt.anchorMax = {0, 1};
    rt.pivot = {0, 1};
    rt.sizeDelta = {w, h};
    rt.anchoredPosition = {x, -y};
    return rt;
}

// The world drawn with every popup still opening as it stands once open (a bot answers a popup
// before its opening animation has run): the picture is of the screen, not of the animation.
std::shared_ptr<engine::Texture> RenderOpened(engine::World& world, int width, int height) {
    // A named local, so that it lives until the draw has returned; a temporary would be gone
    // before it began.
    const OpenedPopups opened(world);
    return engine::RenderOffscreen(world, width, height);
}

// Each pixel of the smaller picture is the mean of the source pixels it covers.
std::shared_ptr<engine::Texture> Shrink(const engine::Texture& source, int width, int height) {
    auto out = engine::Texture::Solid("screen", width, height, engine::Color::Black());
    const int sw = source.Width();
    const int sh = source.Height();
    const std::vector<std::uint32_t>& pixels = source.Pixels();
    for (int y = 0; y < height; ++y) {
        const int y0 = y * sh / height;
        // At least one source row is taken even when the source is smaller than the target, which
        // keeps n above zero. Shrinking 1080 rows to 270, row 1 covers source rows 4 to 7.
        const int y1 = std::max(y0 + 1, (y + 1) * sh / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * sw / width;
            const int x1 = std::max(x0 + 1, (x + 1) * sw / width);
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const std::uint32_t p = pixels[static_cast<std::size_t>(sy) * static_cast<std::size_t>(sw) + static_cast<std::size_t>(sx)];
                    for (int c = 0; c < 4; ++c) sum[c] += (p >> (24 - 8 * c)) & 0xFFu;
                }
            }
            const auto n = static_cast<std::uint32_t>((y1 - y0) * (x1 - x0));
            std::uint32_t rgba = 0;
            // Adding n / 2 rounds to the nearest value: a sum of 40 over 16 pixels gives 48 / 16 =
            // 3, not 2. A mean never exceeds 255, so no channel spills into its neighbour.
            for (int c = 0; c < 4; ++c) rgba |= ((sum[c] + n / 2) / n) << (24 - 8 * c);
            out->SetPixel(x, y, rgba);
        }
    }
    return out;
}

}  // namespace

ScreenAlbum::ScreenAlbum(std::string folder, int screenWidth, int screenHeight)
    : folder_(std::move(folder)), screenWidth_(screenWidth), screenHeight_(screenHeight) {}

bool ScreenAlbum::Has(const std::string& screen) const { return std::find(names_.begin(), names_.end(), screen) != names_.end(); }

std::chrono::nanoseconds ScreenAlbum::DrawTime(const std::string& screen) const {
    const auto at = std::find(names_.begin(), names_.end(), screen);
    // The position in names_ is also the position in drawTimes_, since Take appends to both.
    return at == names_.end() ? std::chrono::nanoseconds{} : drawTimes_[static_cast<std::size_t>(at - names_.begin())];
}

bool ScreenAlbum::Take(engine::World& world, const std::string& screen) {
    if (Has(screen)) return true;
    std::error_code error;
    std::filesystem::create_directories(folder_, error);
    // Nothing has been recorded yet, so a later call for the same screen tries again. A folder
    // that already exists is no error.
    if (error) {
        engine::Logger::Error("client: cannot make the screens folder " + folder_ + ": " + error.message());
        return false;
    }
    const auto drawStart = std::chrono::steady_clock::now();
    std::shared_ptr<engine::Texture> drawn = RenderOpened(world, screenWidth_, screenHeight_);
    // Only the full-size draw is timed, without the shrinking and the PNG writing.
    drawTimes_.push_back(std::chrono::steady_clock::now() - drawStart);
    std::shared_ptr<engine::Texture> picture = Shrink(*drawn, kWidth, kHeight);
    // Recorded before the file is written, so the contact sheet does not depend on the PNG.
    names_.push_back(screen);
    pictures_.push_back(picture);
    return engine::SavePng(*picture, (std::filesystem::path(folder_) / (screen + ".png")).string());
}

bool ScreenAlbum::WriteContactSheet(engine::World& world) {
    if (pictures_.empty()) return false;
    const int count = static_cast<int>(pictures_.size());
    const int columns = std::min(count, kColumns);
    // Rounded up: five pictures take (5 + 3) / 4 = 2 rows. With four columns of 248 and rows of
    // 163, that sheet is 1000 x 334 pixels.
    const int rows = (count + kColumns - 1) / kColumns;
    const int cellWidth = kThumbWidth + kGap;
    const int cellHeight = kThumbHeight + kLabelHeight + kGap;
    const int width = kGap + columns * cellWidth;
    const int height = kGap + rows * cellHeight;
    // A canvas of its own in the world, drawn alone and taken down again.
    engine::GameObject& sheet = world.CreateObject("Contact sheet");
    auto& canvas = sheet.AddComponent<engine::Canvas>();
    for (int i = 0; i < count; ++i) {
        const float x = static_cast<float>(kGap + (i % kColumns) * cellWidth);
        const float y = static_cast<float>(kGap + (i / kColumns) * cellHeight);
        auto& label = Place(world, sheet, "Name", x, y, kThumbWidth, kLabelHeight).GetGameObject().AddComponent<engine::Text>();
        label.text = names_[static_cast<std::size_t>(i)];
        label.fontSize = 14;
        label.color = engine::Color::White();
        label.alignment = engine::TextAnchor::MiddleLeft;
        auto& image = Place(world, sheet, "Picture", x, y + kLabelHeight, kThumbWidth, kThumbHeight)
                          .GetGameObject()
                          .AddComponent<engine::RawImage>();
        image.texture = pictures_[static_cast<std::size_t>(i)];
    }
    const std::shared_ptr<engine::Texture> picture = engine::RenderPanel(canvas, width, height, engine::Color{0.12f, 0.12f, 0.14f, 1});
    // Only after the draw, as canvas refers to a component of this object. Left in place, the
    // sheet would stay in the world for later draws.
    world.DestroyImmediate(sheet);
    return engine::SavePng(*picture, (std::filesystem::path(folder_) / kContactSheet).string());
}

}  // namespace app
