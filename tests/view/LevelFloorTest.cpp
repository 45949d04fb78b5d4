// The level floor: its cells' variants, the scene data that names it, its place beneath the
// characters when drawn, and the shipped scenes' floors against the art mapping.

#include "view/ViewTestSupport.h"

#include <filesystem>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "battle/level/SerializeData.h"
#include "platform/engine/Random.h"
#include "platform/render/Camera.h"
#include "platform/window/Screenshot.h"
#include "view/effects/LevelFloor.h"
#include "common/TreePaths.h"

namespace view::test {
namespace {

// A floor picture one cell (one unit) across, as the floor atlas's are.
std::shared_ptr<const engine::Sprite> Solid(const std::string& name, engine::Color c) {
    // The sprite covers the whole 4 by 4 texture at 4 pixels per unit: 4 / 4 = 1 unit, which
    // leaves no gaps between cells.
    return engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, c), {0, 0, 4, 4}, {0.5f, 0.5f}, 4.0f);
}

// Every asked path gets its own picture, remembered by path.
struct Pictures {
    std::map<std::string, std::shared_ptr<const engine::Sprite>> made;
    std::set<std::string> missing;
    LevelFloor::SpriteLoader Loader() {
        return [this](const std::string& path) -> std::shared_ptr<const engine::Sprite> {
            // Checked before the cache, so a path marked missing fails even after its picture was
            // made, as the Grass test does. The returned loader holds a pointer to this object and
            // must not outlive it.
            if (missing.contains(path)) return nullptr;
            auto& s = made[path];
            if (!s) s = Solid(path, engine::Color{1, 0, 0, 1});
            return s;
        };
    }
};

class LevelFloorTest : public ViewWorld {
protected:
    void SetUp() override {
        ViewWorld::SetUp();
        engine::ComponentRegistry::Global().TypeOf<battle::level::SceneSerializeData>();
    }
    void SceneData(const std::vector<std::pair<std::string, std::string>>& entries) {
        auto& data = world.CreateObject("SceneData").AddComponent<battle::level::SceneSerializeData>();
        for (const auto& [k, v] : entries) data.Set(k, v);
    }
};

TEST_F(LevelFloorTest, AreasReadAsFourWholeCellsWithMinBeforeMax) {
    struct Case {
        const char* text;
        bool valid;
    };
    // "0 0 0 0" is valid because the maximum may equal the minimum, which gives one cell. "4 0 3
    // 1" fails on x alone and "0 1 2 0" on y alone, so both axes need their own check.
    const Case cases[] = {{"-3 -2 4 5", true}, {"0 0 0 0", true}, {"1 2 3", false}, {"1 2 3 4 5", false},
                          {"4 0 3 1", false},  {"0 1 2 0", false}, {"a b c d", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(LevelFloor::ParseArea(c.text).has_value(), c.valid);
    }
    const auto a = LevelFloor::ParseArea(" -3  -2 4 5 ");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->minX, -3);
    EXPECT_EQ(a->minY, -2);
    EXPECT_EQ(a->maxX, 4);
    EXPECT_EQ(a->maxY, 5);
}

TEST_F(LevelFloorTest, ACellAlwaysShowsTheSameVariantAndTheSharedRandomIsLeftAlone) {
    Pictures pictures;
    const auto tile = LevelFloor::MakeTile("Grass", pictures.Loader());
    ASSERT_TRUE(tile);
    const auto again = LevelFloor::MakeTile("Grass", pictures.Loader());
    // Seeds the shared generator and keeps its state. A variant drawn from it, even once, would
    // change the state compared after the loop.
    engine::Random::Engine().InitState(77);
    const engine::Random::State before = engine::Random::Engine().GetState();
    std::set<int> shown;
    // From -10 to 9 on both axes makes 20 x 20 = 400 cells, three quarters of them with a negative
    // coordinate, where a plain remainder could give an index below 0. The second tile must agree
    // cell by cell, so the choice depends on the cell and not on the tile object.
    for (int y = -10; y < 10; ++y) {
        for (int x = -10; x < 10; ++x) {
            const int i = tile->GetChooseIndex({x, y, 0});
            ASSERT_GE(i, 0);
            ASSERT_LT(i, static_cast<int>(tile->sprites.size()));
            EXPECT_EQ(again->GetChooseIndex({x, y, 0}), i);
            shown.insert(i);
        }
    }
    EXPECT_EQ(engine::Random::Engine().GetState(), before);
    EXPECT_EQ(shown.size(), tile->sprites.size()) << "400 cells show every variant of the set";
    EXPECT_FALSE(LevelFloor::MakeTile("Lava", pictures.Loader())) << "an unknown set";
    pictures.missing.insert("LevelFloor/Grass_3");
    EXPECT_FALSE(LevelFloor::MakeTile("Grass", pictures.Loader())) << "a missing picture";
}

TEST_F(LevelFloorTest, TheSceneDataNamesTheFloorAndItsArea) {
    Pictures pictures;
    EXPECT_EQ(LevelFloor::Build(world, pictures.Loader()), nullptr) << "no scene data";
    SceneData({{"NextScene", "Demo_Level2"}});
    EXPECT_EQ(LevelFloor::Build(world, pictures.Loader()), nullptr) << "no floor named";
    // The frame run after Destroy lets the old object go before its replacement is made, so that
    // Build meets just one SceneData, the one naming a floor.
    world.Destroy(*world.Find("SceneData"));
    world.RunFrame();
    SceneData({{LevelFloor::kTilesKey, "Stone"}, {LevelFloor::kAreaKey, "-2 -1 3 1"}});
    engine::Tilemap* map = LevelFloor::Build(world, pictures.Loader());
    ASSERT_NE(map, nullptr);
    // Both ends of the area belong to it: x from -2 to 3 is 6 cells and y from -1 to 1 is 3, so 18
    // in all. Taking the maximum as exclusive would give 5 x 2 and lose the corner at 3, 1.
    EXPECT_EQ(map->TileCount(), 6 * 3);
    EXPECT_TRUE(map->HasTile({-2, -1, 0}));
    EXPECT_TRUE(map->HasTile({3, 1, 0}));
    EXPECT_FALSE(map->HasTile({4, 1, 0}));
    EXPECT_EQ(map->SortingLayerName(), "Floor");
    // Drawing only: the floor object carries the tilemap and nothing else.
    EXPECT_EQ(map->GetGameObject().GetComponents<engine::Component>().size(), 2u) << "transform and tilemap";
}

TEST_F(LevelFloorTest, TheFloorDrawsBeneathACharacterAndFillsTheView) {
    SceneData({{LevelFloor::kTilesKey, "Sand"}, {LevelFloor::kAreaKey, "-20 -20 20 20"}});
    const auto floorColour = engine::Color{0, 1, 0, 1};
    ASSERT_NE(LevelFloor::Build(world, [&](const std::string& path) { return Solid(path, floorColour); }), nullptr);
    engine::GameObject& cam = world.CreateObject("Main Camera");
    cam.GetTransform().SetPosition({5, 0, -10});  // off the floor's centre: cells beyond the view are skipped
    auto& camera = cam.AddComponent<engine::Camera>();
    // A half height of 4 shows 8 units over 90 pixels and about 14.2 units over 160, so x runs
    // from about -2.1 to 12.1, well within the floor's -20 to 20.
    camera.orthographicSize = 4;
    camera.backgroundColor = engine::Color{0, 0, 0, 1};
    engine::GameObject& hero = world.CreateObject("Hero");
    hero.GetTransform().SetPosition({5, 0, 0});
    auto& sr = hero.AddComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::Create(engine::Texture::Solid("hero", 16, 16, engine::Color{0, 0, 1, 1}), {0, 0, 16, 16}, {0.5f, 0.5f}, 16.0f);
    sr.SetSortingLayerName("Character");
    world.RunFrame();
    const auto image = engine::RenderOffscreen(world, 160, 90);
    ASSERT_TRUE(image);
    // Pixels read as red, green, blue, alpha from the high byte down. The hero is one unit, about
    // 11 pixels, across and so covers the centre, while the points checked below lie well outside
    // it.
    EXPECT_EQ(image->Pixel(80, 45), 0x0000FFFFu) << "the hero over the floor";
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {159, 0}, {0, 89}, {159, 89}, {20, 60}}) {
        SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
        EXPECT_EQ(image->Pixel(x, y), 0x00FF00FFu);
    }
}

TEST_F(LevelFloorTest, EveryShippedFloorNamesAKnownSetWhosePicturesTheArtMappingHas) {
    const auto art = nlohmann::json::parse(ReadSourceFile("art/atlases.json"));
    std::set<std::string> mapped;
    for (const auto& s : art.at("atlases").at(LevelFloor::kAtlas)) mapped.insert(std::string(LevelFloor::kAtlas) + "/" + s.at("name").get<std::string>());
    int floors = 0;
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(tree_paths::SourceDir()) / "assets/Scenes")) {
        const auto scene = nlohmann::json::parse(ReadSourceFile("assets/Scenes/" + file.path().filename().string()));
        for (const auto& o : scene.at("objects")) {
            for (const auto& c : o.value("components", nlohmann::json::array())) {
                if (c.at("type") != "SceneSerializeData") continue;
                std::map<std::string, std::string> entries;
                for (const auto& e : c.at("fields").value("entries", nlohmann::json::array())) {
                    // An entry without a value is left out. If a floor then has no area, the
                    // lookup below yields an empty string, which ParseArea refuses, so the scene
                    // fails instead of being passed over.
                    if (e.contains("value")) entries[e.at("key")] = e.at("value");
                }
                if (!entries.contains(LevelFloor::kTilesKey)) continue;
                SCOPED_TRACE(file.path().filename().string());
                ++floors;
                EXPECT_TRUE(LevelFloor::ParseArea(entries[LevelFloor::kAreaKey]));
                std::vector<std::string> asked;
                // This loader never returns null, so a null tile can only come from the set's
                // name. Whether the pictures exist is checked apart, by looking up the recorded
                // paths in the art mapping.
                const auto tile = LevelFloor::MakeTile(entries[LevelFloor::kTilesKey], [&](const std::string& path) {
                    asked.push_back(path);
                    return Solid(path, engine::Color{1, 1, 1, 1});
                });
                EXPECT_TRUE(tile) << "a known floor set";
                for (const std::string& path : asked) EXPECT_TRUE(mapped.contains(path)) << path << " is not in the art mapping";
            }
        }
    }
    // Without a lower bound the test would pass when no scene named a floor, since the loops would
    // then check nothing.
    EXPECT_GE(floors, 3) << "the demo levels name their floors";
}

}  // namespace
}  // namespace view::test
