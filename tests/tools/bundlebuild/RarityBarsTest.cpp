// The end of a run's weapon bars as the content build draws them: the bar behind a weapon is its
// rarity's, so each number has its own look in its rarity's colour.

#include <gtest/gtest.h>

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

TEST(RarityBars, EachEndOfRunWeaponBarCarriesItsRaritysColour) {
    const fs::path atlases = fs::path(tree_paths::ContentDir()) / "art" / "Atlas";
    const auto sheet = engine::LoadPng((atlases / "CountUI.png").string());
    ASSERT_TRUE(sheet);
    std::ifstream in(atlases / "CountUI.json");
    const nlohmann::json index = nlohmann::json::parse(in);
    std::map<std::string, nlohmann::json> rects;
    for (const auto& s : index["sprites"]) rects[s["name"].get<std::string>()] = s["rect"];

    // bar n is rarity n - 1's: grey, green, blue, violet, orange, red
    const std::uint32_t colours[] = {0xE0E0E0FFu, 0x6BD66BFFu, 0x5FA8FFFFu, 0xC07CFFFFu, 0xFFA040FFu, 0xFF5A5AFFu};
    std::vector<std::vector<std::uint32_t>> pictures;
    for (int n = 1; n <= 6; ++n) {
        const std::string name = "CountUI/rewardsWeaponsBarColorBar_" + std::to_string(n);
        ASSERT_TRUE(rects.contains(name)) << name;
        const auto& r = rects[name];
        std::vector<std::uint32_t> pixels;
        int rarityPixels = 0;
        for (int y = r[1].get<int>(); y < r[1].get<int>() + r[3].get<int>(); ++y) {
            for (int x = r[0].get<int>(); x < r[0].get<int>() + r[2].get<int>(); ++x) {
                pixels.push_back(sheet->Pixel(x, y));
                if (sheet->Pixel(x, y) == colours[n - 1]) ++rarityPixels;
            }
        }
        // a rim of the colour all round the plate, not a speck
        EXPECT_GT(rarityPixels, 4 * 40) << name;
        for (std::size_t k = 0; k < pictures.size(); ++k) EXPECT_NE(pictures[k], pixels) << name << " looks as bar " << k + 1;
        pictures.push_back(std::move(pixels));
    }
}

}  // namespace
}  // namespace contentbuild
