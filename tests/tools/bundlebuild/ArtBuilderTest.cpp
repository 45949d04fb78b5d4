// The art step: rectangles of a source sheet packed into an atlas sheet, its index and template.

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "ArtBuilder.h"
#include "common/TempFolder.h"
#include "platform/window/Png.h"

namespace contentbuild {
namespace {

namespace fs = std::filesystem;

// A 64x32 source sheet: the left 32x32 cell red, the right one blue.
void WriteSource(const fs::path& dir) {
    fs::create_directories(dir);
    engine::Texture t("source", 64, 32, std::vector<std::uint32_t>(64 * 32, 0));
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 64; ++x) t.SetPixel(x, y, x < 32 ? 0xFF0000FFu : 0x0000FFFFu);
    }
    ASSERT_TRUE(engine::SavePng(t, (dir / "sheet.png").string()));
}

nlohmann::json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return nlohmann::json::parse(in);
}

TEST(ArtBuilder, PacksEachRectangleOfARangeAndWritesTheIndexAndTheAtlasTemplate) {
    const testcommon::TempFolder folder("art_test");
    WriteSource(folder.Path() / "pkg");
    const auto mapping = folder.Write("atlases.json", R"({
      "sources": {"tiles": {"package": "some-tiles", "dir": ")" + (folder.Path() / "pkg").string() + R"("}},
      "atlases": {"CommonUI": [
        {"name": "head_{0}", "range": [0, 1], "tile": ["tiles", "sheet.png", 0, 0, 32, 32], "step": [32, 0]},
        {"name": "plate", "tile": ["tiles", "sheet.png", 0, 0, 32, 32], "scale": 2, "border": [8, 8, 8, 8]}]}})");
    const fs::path out = folder.Path() / "gen";
    BuildArt(mapping, out);
    EXPECT_EQ(MappedSpritePaths(mapping), (std::set<std::string>{"CommonUI/head_0", "CommonUI/head_1", "CommonUI/plate"}));

    const nlohmann::json index = ReadJson(out / "Atlas" / "CommonUI.json");
    EXPECT_EQ(index["texture"], "Assets.Resources.Atlas.CommonUI.png");
    const auto sheet = engine::LoadPng((out / "Atlas" / "CommonUI.png").string());
    std::map<std::string, nlohmann::json> sprites;
    for (const auto& s : index["sprites"]) sprites[s["name"].get<std::string>()] = s;
    ASSERT_EQ(sprites.size(), 3u);
    // Each sprite's rectangle of the sheet holds its source cell: head_1 is the blue one.
    auto pixelOf = [&](const std::string& name) {
        const auto& r = sprites.at(name)["rect"];
        return sheet->Pixel(r[0].get<int>() + 5, r[1].get<int>() + 5);
    };
    EXPECT_EQ(pixelOf("CommonUI/head_0"), 0xFF0000FFu);
    EXPECT_EQ(pixelOf("CommonUI/head_1"), 0x0000FFFFu);
    EXPECT_EQ(sprites.at("CommonUI/plate")["rect"][2], 64);
    EXPECT_EQ(sprites.at("CommonUI/plate")["border"], nlohmann::json::array({8, 8, 8, 8}));

    const nlohmann::json atlas = ReadJson(out / "Prefab" / "Atlas" / "CommonUI.prefab");
    EXPECT_EQ(atlas["name"], "CommonUI");
    ASSERT_EQ(atlas["children"].size(), 3u);
    EXPECT_EQ(atlas["children"][1]["name"], "head_1");
    EXPECT_EQ(atlas["children"][1]["components"][0]["fields"]["sprite"], "CommonUI/head_1");
}

// A picture in no atlas: written under its asset path, the first layer repeated over the whole
// picture, the next centred over it; a picture with a background is filled with it first.
TEST(ArtBuilder, ATextureOfTheMappingIsItsLayersRepeatedOrCentredUnderItsPath) {
    const testcommon::TempFolder folder("art_test");
    WriteSource(folder.Path() / "pkg");
    const auto mapping = folder.Write("atlases.json", R"({
      "sources": {"tiles": {"package": "some-tiles", "dir": ")" + (folder.Path() / "pkg").string() + R"("}},
      "atlases": {},
      "textures": [{"path": "Texture/Poster/BG", "size": [100, 40], "layers": [
        {"tile": ["tiles", "sheet.png", 0, 0, 64, 32], "repeat": true},
        {"tile": ["tiles", "sheet.png", 0, 0, 10, 10]}]},
        {"path": "Texture/PV/Still", "size": [20, 16], "background": "#000000", "layers": [
        {"tile": ["tiles", "sheet.png", 0, 0, 10, 10]}]}]})");
    const fs::path out = folder.Path() / "gen";
    BuildArt(mapping, out);
    const auto picture = engine::LoadPng((out / "Texture" / "Poster" / "BG.png").string());
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->Width(), 100);
    EXPECT_EQ(picture->Height(), 40);
    struct Probe {
        int x, y;
        std::uint32_t rgba;
    };
    const Probe probes[] = {{5, 5, 0xFF0000FFu},   {40, 5, 0x0000FFFFu},   // the sheet once
                            {70, 5, 0xFF0000FFu},  {99, 5, 0x0000FFFFu},   // again from x 64
                            {5, 35, 0xFF0000FFu},                          // and from y 32
                            {45, 15, 0xFF0000FFu}, {54, 24, 0xFF0000FFu},  // a red 10x10 centred over the blue
                            {44, 15, 0x0000FFFFu}, {55, 24, 0x0000FFFFu}};
    for (const Probe& p : probes) EXPECT_EQ(picture->Pixel(p.x, p.y), p.rgba) << p.x << "," << p.y;

    const auto still = engine::LoadPng((out / "Texture" / "PV" / "Still.png").string());
    ASSERT_TRUE(still);
    const Probe onBlack[] = {{0, 0, 0x000000FFu}, {19, 15, 0x000000FFu}, {4, 7, 0x000000FFu},  // the opaque background
                             {5, 3, 0xFF0000FFu}, {14, 12, 0xFF0000FFu}};                       // the layer over it
    for (const Probe& p : onBlack) EXPECT_EQ(still->Pixel(p.x, p.y), p.rgba) << "still " << p.x << "," << p.y;
}

// An atlas sprite composed of layers, as a texture is: a repeat confined to its area with gaps
// between the copies, a tile placed by its top left, and a tinted one.
TEST(ArtBuilder, AComposedAtlasSpriteConfinesRepeatsToTheirAreaAndPlacesAndTintsItsLayers) {
    const testcommon::TempFolder folder("art_test");
    WriteSource(folder.Path() / "pkg");
    const auto mapping = folder.Write("atlases.json", R"({
      "sources": {"tiles": {"package": "some-tiles", "dir": ")" + (folder.Path() / "pkg").string() + R"("}},
      "atlases": {"Room": [{"name": "ship", "size": [40, 20], "ppu": 32, "layers": [
        {"tile": ["tiles", "sheet.png", 32, 0, 4, 4], "repeat": true, "area": [0, 10, 40, 4], "spacing": [4, 0]},
        {"tile": ["tiles", "sheet.png", 0, 0, 2, 2], "at": [30, 2]},
        {"tile": ["tiles", "sheet.png", 0, 0, 2, 2], "at": [0, 0], "tint": "#808080"}]}]}})");
    const fs::path out = folder.Path() / "gen";
    BuildArt(mapping, out);
    const nlohmann::json index = ReadJson(out / "Atlas" / "Room.json");
    ASSERT_EQ(index["sprites"].size(), 1u);
    const auto& r = index["sprites"][0]["rect"];
    EXPECT_EQ(r[2], 40);
    EXPECT_EQ(r[3], 20);
    EXPECT_EQ(index["sprites"][0]["ppu"], 32);
    const auto sheet = engine::LoadPng((out / "Atlas" / "Room.png").string());
    const int x0 = r[0].get<int>(), y0 = r[1].get<int>();
    struct Probe {
        int x, y;
        std::uint32_t rgba;
    };
    const Probe probes[] = {{0, 10, 0x0000FFFFu}, {3, 13, 0x0000FFFFu},  // the first blue copy
                            {4, 10, 0x00000000u}, {7, 13, 0x00000000u},  // the gap after it
                            {8, 10, 0x0000FFFFu}, {35, 13, 0x0000FFFFu}, {39, 13, 0x00000000u},  // the next copies
                            {0, 9, 0x00000000u},  {0, 14, 0x00000000u},  // nothing outside the area
                            {30, 2, 0xFF0000FFu}, {31, 3, 0xFF0000FFu},  {32, 2, 0x00000000u},
                            {1, 1, 0x800000FFu}};                         // the red halved
    for (const Probe& p : probes) EXPECT_EQ(sheet->Pixel(x0 + p.x, y0 + p.y), p.rgba) << p.x << "," << p.y;
}

TEST(ArtBuilder, AMissingPackageOrARectangleOutsideItsSheetStopsTheBuildByName) {
    const testcommon::TempFolder folder("art_test");
    WriteSource(folder.Path() / "pkg");
    const std::string head = R"("CommonUI": [{"name": "head", "tile": ["tiles", "sheet.png", 0, 0, 32, 32]}])";
    struct Case {
        std::string dir;
        std::string atlases;
        std::string expected;
    };
    const std::string pkg = (folder.Path() / "pkg").string();
    const Case cases[] = {{(folder.Path() / "absent").string(), head, "install the Debian package some-tiles"},
                          {pkg, R"("CommonUI": [{"name": "head", "tile": ["tiles", "sheet.png", 48, 0, 32, 32]}])",
                           "CommonUI/head: the rectangle lies outside sheet.png"},
                          // Two atlases of one name, as a merge leaves them: the first would be lost.
                          {pkg, head + ", " + head, "\"CommonUI\" is named twice"}};
    for (const Case& c : cases) {
        const auto mapping = folder.Write("atlases.json", R"({"sources": {"tiles": {"package": "some-tiles", "dir": ")" + c.dir +
                                                              R"("}}, "atlases": {)" + c.atlases + "}}");
        try {
            BuildArt(mapping, folder.Path() / "gen");
            ADD_FAILURE() << "built with " << c.expected;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
}

}  // namespace
}  // namespace contentbuild
