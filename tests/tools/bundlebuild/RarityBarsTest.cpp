// The end of a run's rarity bars as the content build draws them: the bar behind a weapon and the
// frame and plate of a bag card are their rarity's, so each number has its own look in its
// rarity's colour.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/TreePaths.h"
#include "platform/window/Png.h"

namespace contentbuild {
namespace {

namespace fs = std::filesystem;

// rarity r's colour: grey, green, blue, violet, orange, red
constexpr std::uint32_t kRarityColours[] = {0xE0E0E0FFu, 0x6BD66BFFu, 0x5FA8FFFFu, 0xC07CFFFFu, 0xFFA040FFu, 0xFF5A5AFFu};

int Channel(std::uint32_t rgba, int shift) { return static_cast<int>((rgba >> shift) & 0xFFu); }

// A picture of the built "CountUI" sheet, row by row.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

Picture CountUiPicture(const std::string& name) {
    static const fs::path atlases = fs::path(tree_paths::ContentDir()) / "art" / "Atlas";
    static const auto sheet = engine::LoadPng((atlases / "CountUI.png").string());
    static const std::map<std::string, nlohmann::json> rects = [] {
        std::ifstream in(atlases / "CountUI.json");
        const nlohmann::json index = nlohmann::json::parse(in);
        std::map<std::string, nlohmann::json> out;
        for (const auto& s : index["sprites"]) out[s["name"].get<std::string>()] = s["rect"];
        return out;
    }();
    Picture p;
    if (!sheet) {
        ADD_FAILURE() << "no CountUI sheet";
        return p;
    }
    const auto found = rects.find("CountUI/" + name);
    if (found == rects.end()) {
        ADD_FAILURE() << name << " is not in the sheet";
        return p;
    }
    const auto& r = found->second;
    p.width = r[2].get<int>();
    p.height = r[3].get<int>();
    for (int y = r[1].get<int>(); y < r[1].get<int>() + p.height; ++y) {
        for (int x = r[0].get<int>(); x < r[0].get<int>() + p.width; ++x) p.pixels.push_back(sheet->Pixel(x, y));
    }
    return p;
}

int PixelsOf(const Picture& p, std::uint32_t colour) {
    int n = 0;
    for (std::uint32_t px : p.pixels) n += px == colour ? 1 : 0;
    return n;
}

TEST(RarityBars, EachEndOfRunWeaponBarCarriesItsRaritysColour) {
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "rewardsWeaponsBarColorBar_" + std::to_string(n);
        const Picture p = CountUiPicture(name);
        // a rim of the colour all round the plate, not a speck
        EXPECT_GT(PixelsOf(p, kRarityColours[n - 1]), 4 * 40) << name;
        for (std::size_t k = 0; k < pictures.size(); ++k) EXPECT_NE(pictures[k], p.pixels) << name << " looks as bar " << k + 1;
        pictures.push_back(p.pixels);
    }
}

// The frame lies over the card's icon: a rim in the colour with a clear middle, so that the icon
// shows through it.
TEST(RarityBars, EachBagCardFrameIsARimInItsRaritysColour) {
    for (int n = 2; n <= 6; ++n) {
        const std::string name = "rewardsRemainsBarColorFrame_" + std::to_string(n);
        const Picture p = CountUiPicture(name);
        ASSERT_EQ(p.width, 64) << name;
        ASSERT_EQ(p.height, 64) << name;
        EXPECT_GT(PixelsOf(p, kRarityColours[n - 1]), 4 * 40) << name;
        int covered = 0;
        for (int y = 16; y < 48; ++y) {
            for (int x = 16; x < 48; ++x) covered += Channel(p.At(x, y), 0) != 0 ? 1 : 0;
        }
        EXPECT_EQ(covered, 0) << name << " hides the card's icon";
    }
}

// The plate behind the icon is opaque and its colour leans to its rarity's: of the rarity colours,
// the hue of its mean is nearest its own.
TEST(RarityBars, EachBagCardPlateIsTintedInItsRaritysColour) {
    const auto hue = [](double r, double g, double b) {
        const double sum = r + g + b;
        return std::vector<double>{r / sum, g / sum, b / sum};
    };
    for (int n = 3; n <= 6; ++n) {
        const std::string name = "rewardsRemainsBarColor_" + std::to_string(n);
        const Picture p = CountUiPicture(name);
        ASSERT_FALSE(p.pixels.empty()) << name;
        double sum[3] = {0, 0, 0};
        for (std::uint32_t px : p.pixels) {
            ASSERT_EQ(Channel(px, 0), 0xFF) << name << " lets the card's own square show through";
            for (int c = 0; c < 3; ++c) sum[c] += Channel(px, 24 - 8 * c);
        }
        const auto mean = hue(sum[0], sum[1], sum[2]);
        int nearest = -1;
        double best = 1e9;
        for (int r = 0; r < 6; ++r) {
            const std::uint32_t c = kRarityColours[r];
            const auto h = hue(Channel(c, 24), Channel(c, 16), Channel(c, 8));
            const double d = std::hypot(mean[0] - h[0], mean[1] - h[1], mean[2] - h[2]);
            if (d < best) best = d, nearest = r;
        }
        EXPECT_EQ(nearest, n - 1) << name;
    }
}

}  // namespace
}  // namespace contentbuild
