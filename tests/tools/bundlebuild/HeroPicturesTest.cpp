// The heroes' pictures as the content build cuts them: the crawl tiles' people are packed off the
// 32-pixel grid, so a cut on the grid brings in bits of the neighbouring figures.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "common/TreePaths.h"
#include "config/items/HeroHeads.h"
#include "platform/window/Png.h"

namespace contentbuild {
namespace {

namespace fs = std::filesystem;

// The number of 8-connected pieces of opaque pixels in a rectangle of a sheet.
int OpaquePieces(const engine::Texture& sheet, int x0, int y0, int w, int h) {
    std::vector<char> seen(static_cast<std::size_t>(w) * h, 0);
    const auto opaque = [&](int x, int y) { return (sheet.Pixel(x0 + x, y0 + y) & 0xFFu) != 0; };
    int pieces = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (seen[y * w + x] || !opaque(x, y)) continue;
            ++pieces;
            std::vector<std::pair<int, int>> stack{{x, y}};
            seen[y * w + x] = 1;
            while (!stack.empty()) {
                const auto [px, py] = stack.back();
                stack.pop_back();
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = px + dx, ny = py + dy;
                        if (nx < 0 || ny < 0 || nx >= w || ny >= h || seen[ny * w + nx] || !opaque(nx, ny)) continue;
                        seen[ny * w + nx] = 1;
                        stack.emplace_back(nx, ny);
                    }
                }
            }
        }
    }
    return pieces;
}

// Every hero's head in every head family, the world's and the showcase's pictures of the heroes and
// skins, and the team bar's heads of the player being watched are the figure alone: one piece,
// with no stray feet of the row above nor an arm of the figure beside it.
TEST(HeroPictures, EachHeadAndShowcasePictureIsItsFigureAlone) {
    std::vector<std::string> names;
    for (const config::HeadFamily& family : config::kHeadFamilies) {
        for (int index = 0; index <= 6; ++index) names.push_back(std::string(family.prefix) + std::to_string(index));
        if (family.skinned) names.push_back(std::string(family.prefix) + "01");
    }
    for (const char* hero : {"BloodMage", "Bowman", "BloodMage1"}) {
        for (const char* suffix : {"", "_0", "_14"}) names.push_back(std::string("PlayerCharacter/") + hero + suffix);
    }
    names.insert(names.end(), {"Characters/BloodMage", "Characters/Bowman", "NewCharacterNotification/chooseNoRole_6"});
    // the watched player's head in the team bar: a figure each of the same packed row
    for (int index = 0; index <= 4; ++index) names.push_back("CommonUI/headLookEye_" + std::to_string(index));

    const fs::path atlases = fs::path(tree_paths::ContentDir()) / "art" / "Atlas";
    std::map<std::string, std::shared_ptr<engine::Texture>> sheets;
    std::map<std::string, nlohmann::json> rects;
    for (const std::string& name : names) {
        const std::string atlas = name.substr(0, name.find('/'));
        if (!sheets.contains(atlas)) {
            sheets[atlas] = engine::LoadPng((atlases / (atlas + ".png")).string());
            std::ifstream in(atlases / (atlas + ".json"));
            const nlohmann::json index = nlohmann::json::parse(in);
            for (const auto& s : index["sprites"]) rects[s["name"].get<std::string>()] = s["rect"];
        }
        ASSERT_TRUE(sheets[atlas]) << atlas;
        ASSERT_TRUE(rects.contains(name)) << name;
        const auto& r = rects[name];
        EXPECT_EQ(OpaquePieces(*sheets[atlas], r[0].get<int>(), r[1].get<int>(), r[2].get<int>(), r[3].get<int>()), 1) << name;
    }
}

}  // namespace
}  // namespace contentbuild
