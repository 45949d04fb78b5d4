// The loading screen from its start-up template: picture and tip per show, the difficulty-2
// tile re-skin per hide, the clone sprite names.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "HudFixture.h"
#include "config/tables/LoadingTipsConfig.h"
#include "config/tables/TileChangeBaseConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/Random.h"
#include "platform/render/Tilemap.h"
#include "ui/hud/LoadingSlider.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

// Drives the loading screen by switching its object on and off and checks what each show and hide
// leaves behind. The fixture loads the shipped tables and replaces the slider's static hooks for
// tiles and difficulty with lambdas over its own members, so a test sets the difficulty before a
// hide and afterwards reads which paths were asked for. Shows are judged by the picture path,
// texture and tip text, hides by the names in a tile map and the events on the bus.
std::string AssetText(const std::string& file) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/" + file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Only the name is set, because the tests tell tiles apart by name alone.
std::shared_ptr<engine::Tile> NamedTile(const std::string& name) {
    auto tile = std::make_shared<engine::Tile>();
    tile->name = name;
    return tile;
}

class LoadingScreen : public HudWorld {
protected:
    void SetUp() override {
        HudWorld::SetUp();
        config::LoadingTipsConfig::LoadInstance(AssetText("Config/LoadingTipsConfig.txt"));
        config::TileChangeBaseConfig::LoadInstance(AssetText("Config/TileChangeBaseConfig.txt"));
        // Tiles by asset path: each path gives one tile named after the path's last part.
        LoadingSlider::tileLoader = [this](const std::string& path) -> std::shared_ptr<const engine::TileBase> {
            loadedTiles.push_back(path);
            // Dots separate the folders too, so the extension goes first and then everything up to
            // the last remaining dot: "Assets.Resources.Tiles.Abyss.Grass_Ground_01_Abyss.asset"
            // gives "Grass_Ground_01_Abyss". A path without a dot comes through whole, since npos
            // + 1 wraps to 0.
            const std::string file = path.substr(0, path.rfind('.'));
            return NamedTile(file.substr(file.rfind('.') + 1));
        };
        // Reads the member at each call, so a test can change the difficulty between hides without
        // setting the hook again.
        LoadingSlider::roomDifficulty = [this] { return difficulty; };
        engine::GameObject& bar = InstantiateHudTemplate(world.World(), "Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab", nullptr);
        world.World().KeepAcrossLoads(bar);
        // Switched off before the slider is added, so the first show is the one a test asks for.
        bar.SetActive(false);
        slider = &bar.AddComponent<LoadingSlider>();
    }
    void TearDown() override {
        // Both hooks are static and capture this fixture; left set, they would outlive it and
        // point at a destroyed object.
        LoadingSlider::tileLoader = nullptr;
        LoadingSlider::roomDifficulty = nullptr;
        config::LoadingTipsConfig::LoadInstance("");
        config::TileChangeBaseConfig::LoadInstance("");
        HudWorld::TearDown();
    }
    engine::GameObject& Bar() const { return slider->GetGameObject(); }
    // A level scene with one tile map: "Grass_Ground_01_clone" at (0,0) and (2,1), "Sand" at (1,0).
    engine::Tilemap& LevelWithTiles(const std::string& scene) {
        world.World().SetActiveScene(world.AddScene(scene));
        engine::GameObject& grid = world.World().CreateObject("Grid");
        engine::GameObject& child = world.World().CreateObject("Ground");
        child.SetParent(&grid, false);
        child.SetActive(false);  // inactive maps are re-skinned too
        auto& map = child.AddComponent<engine::Tilemap>();
        auto grass = NamedTile("Grass_Ground_01_clone");
        // One tile object fills two cells, so a swap has to reach both. Three of the six cells in
        // the 3 by 2 extent stay empty.
        map.SetTile({0, 0, 0}, grass);
        map.SetTile({2, 1, 0}, grass);
        map.SetTile({1, 0, 0}, NamedTile("Sand"));
        return map;
    }

    LoadingSlider* slider = nullptr;
    // Empty stands for a room without a difficulty, which must leave the tiles alone.
    std::optional<int> difficulty;
    std::vector<std::string> loadedTiles;
};

TEST_F(LoadingScreen, EachShowDrawsAPictureOfTheSetAndATipOfTheTable) {
    Bar().SetActive(true);
    ASSERT_TRUE(slider->mapImage && slider->tipsText) << "the template names its picture and tip";
    Bar().SetActive(false);
    // The shipped set has four pictures and three tips; a seed walks through them, and the
    // content draws each.
    std::vector<std::string> pictures;
    std::vector<std::string> seen;
    std::set<std::string> tips;
    // Seeded after the trial show above, so that show's draws cannot shift the sequence and every
    // run sees the same 40.
    engine::Random::Engine().InitState(7);
    for (int i = 0; i < 40; ++i) {
        Bar().SetActive(true);
        tips.insert(slider->tipsText->text);
        pictures.push_back(slider->lastPicture);
        EXPECT_NE(slider->mapImage->texture, nullptr) << slider->lastPicture;
        EXPECT_TRUE(slider->mapImage->Enabled()) << slider->lastPicture;
        Bar().SetActive(false);
    }
    // Comparing whole sets checks both ways: no tip is missing and no other text ever came up.
    EXPECT_EQ(tips, (std::set<std::string>{"Config/LoadingTipsConfig/Tip_Cards", "Config/LoadingTipsConfig/Tip_Dodge",
                                           "Config/LoadingTipsConfig/Tip_Revive"}));
    ASSERT_EQ(pictures.size(), 40U);
    for (const std::string& p : pictures) {
        bool known = false;
        for (int k = 1; k <= 4; ++k) known |= p == "Assets.Resources.BigPicture_UI.loadingChange_" + std::to_string(k) + ".png";
        EXPECT_TRUE(known) << p;
        // Keeps the first sighting of each path; as each is also checked against the four known
        // names, a size of 4 means all of them appeared.
        if (std::find(seen.begin(), seen.end(), p) == seen.end()) seen.push_back(p);
    }
    EXPECT_EQ(seen.size(), 4U) << "every picture of the set comes up";
}

TEST_F(LoadingScreen, WithoutTheSetOrTipsTheDefaultPictureAndNoTip) {
    std::string settings = AssetText("Config/BaseSettingConfig.txt");
    const std::string row = "loadingPicSet";
    // Renames the row so that its lookup misses while the other settings stay. The name must occur
    // in the text: replace throws on npos.
    settings.replace(settings.find(row), row.size(), "noPictureSet");
    config::BaseSettingConfig::LoadInstance(settings);
    config::LoadingTipsConfig::LoadInstance("");
    Bar().SetActive(true);
    Bar().SetActive(false);
    // Planted while the screen is hidden, so the empty text below can only come from the next show
    // clearing it, not from a tip that was never written.
    slider->tipsText->text = "stale";
    Bar().SetActive(true);
    EXPECT_EQ(slider->lastPicture, "Assets.Resources.BigPicture_UI.mapBg_sp_1.png");
    EXPECT_EQ(slider->tipsText->text, "");
    EXPECT_EQ(slider->mapImage->texture, nullptr);
}

TEST_F(LoadingScreen, HidingAfterALevelOnDifficultyTwoSwapsItsTilesAndTellsTheSprites) {
    struct Case {
        const char* scene;
        std::optional<int> difficulty;
        bool swaps;
    };
    // The last row shows that a name merely starting with "Lobby" still counts as a level.
    const Case cases[] = {
        {"Demo_Level1", 2, true},       {"Demo_Level2", 1, false},      {"Demo_Level3", std::nullopt, false},
        {"Lobby", 2, false},            {"RoomShip", 2, false},         {"MyBigMap_1", 2, false},
        {"LobbyTown", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        loadedTiles.clear();
        difficulty = c.difficulty;
        engine::Tilemap& map = LevelWithTiles(c.scene);
        std::vector<int> spriteChanges;
        const core::EventHandle h = core::EventDispatcher::Instance().AddListener<int>(
            core::EventName::RoomDataEvent::OnSpriteChange, [&spriteChanges](int d) { spriteChanges.push_back(d); });
        Bar().SetActive(true);
        Bar().SetActive(false);
        // The listener writes to a vector local to this pass, so it must go before the pass ends;
        // it also goes ahead of the assertion that can leave the test early.
        core::EventDispatcher::Instance().RemoveListener(core::EventName::RoomDataEvent::OnSpriteChange, h);
        const std::string grass = c.swaps ? "Grass_Ground_01_Abyss" : "Grass_Ground_01_clone";
        EXPECT_EQ(map.GetTile({0, 0, 0})->name, grass);
        EXPECT_EQ(map.GetTile({2, 1, 0})->name, grass);
        EXPECT_EQ(map.GetTile({1, 0, 0})->name, "Sand") << "a tile without a row keeps its look";
        // One event carrying the difficulty for the whole hide, not one per swapped cell; without
        // a swap there is none.
        EXPECT_EQ(spriteChanges, c.swaps ? std::vector<int>{2} : std::vector<int>{});
        if (c.swaps) {
            // Looked up under the name without "_clone", the difficulty-2 path of the row.
            ASSERT_FALSE(loadedTiles.empty());
            EXPECT_EQ(loadedTiles.front(), "Assets.Resources.Tiles.Abyss.Grass_Ground_01_Abyss.asset");
        }
        // Holds for every case: hiding lets go of the picture whether or not tiles were swapped.
        EXPECT_EQ(slider->mapImage->texture, nullptr);
    }
}

TEST_F(LoadingScreen, TheTileOfDifficultyOneIsTheRowsBaseTile) {
    // Every "_clone" is dropped before the lookup, not just the last one.
    const auto tile = slider->GetTile("Grass_Wall_01_clone_clone", 1);
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->name, "Grass_Wall_01");
    EXPECT_EQ(slider->GetTile("Sea_01", 2), nullptr);
}

TEST_F(LoadingScreen, CloneSpriteNamesAndKeptSprites) {
    struct Case {
        const char* name;
        const char* clone;
    };
    // The mark goes before a trailing number, so "a_b_12" splits at its last underscore into "a_b"
    // and "12". With no digits after that underscore, as in "floor_top" or "floor_", it goes at
    // the end. A name already marked stays as it is.
    const Case cases[] = {
        {"floor_3", "floor_clone_3"},   {"floor", "floor_clone"},       {"floor_top", "floor_top_clone"},
        {"floor_", "floor__clone"},     {"a_b_12", "a_b_clone_12"},     {"floor_clone_3", "floor_clone_3"},
    };
    for (const Case& c : cases) EXPECT_EQ(LoadingSlider::CloneName(c.name), c.clone) << c.name;
    // The shipped row lists Water and Lava; the built-in parts are added to it.
    EXPECT_TRUE(LoadingSlider::IsContinue("Lava_04"));
    EXPECT_TRUE(LoadingSlider::IsContinue("MyBridge_2"));
    EXPECT_TRUE(LoadingSlider::IsContinue("floor_halfsnow_1"));
    // Names match by part, as the listed Lava covers "Lava_04"; this one contains none of the
    // parts.
    EXPECT_FALSE(LoadingSlider::IsContinue("Grass_Ground_01"));
}

}  // namespace
}  // namespace ui::test
