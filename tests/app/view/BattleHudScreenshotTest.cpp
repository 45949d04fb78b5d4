// The demo battle with its HUD, as the client's screenshot writes it: the on-screen controls, the
// top bar, a banner and a hero's floating damage number over the arena, compared with the
// checked-in image byte for byte. GAME_UPDATE_GOLDEN=1 rewrites the image (look at it first).

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "app/BattleState.h"
#include "app/view/BattleView.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/ui/Fonts.h"
#include "platform/window/Png.h"
#include "ui/hud/HudFixture.h"
#include "ui/hud/TopBarSubPanel.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;
constexpr std::int64_t kUnit = std::int64_t{1} << 32;

class BattleHudShot : public ui::test::HudWorld {};

app::BodyState HudBody(const char* name, std::int64_t x, std::int64_t y) {
    app::BodyState b;
    b.name = name;
    b.type = 2;
    b.x = x;
    b.y = y;
    return b;
}

// A view that builds its HUD headless (for a picture named after stem) and a battle of one hero.
ClientOptions PictureOptions(const std::string& stem) {
    ClientOptions options;
    options.screenshot = (fs::temp_directory_path() / (stem + "_" + std::to_string(::getpid()) + ".png")).string();
    return options;
}
app::BattleState OneHeroState() {
    app::BattleState state;
    state.tick = 200;
    state.bodies = {HudBody("Player_1", 0, 0)};
    state.heroes = {{1, true, 9, 0, false}};
    return state;
}

TEST_F(BattleHudShot, TheDemoBattleWithItsHudMatchesTheCheckedInImage) {
    if (!fs::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "no default font";
    ui::TopBarSubPanel::pingSource = [] { return 95; };
    const fs::path shot = fs::temp_directory_path() / ("battle_hud_" + std::to_string(::getpid()) + ".png");
    ClientOptions options;
    options.screenshot = shot.string();
    BattleView view(options);
    app::BattleState state;
    state.tick = 200;
    const int h = BattleView::kArenaHalf;
    state.bodies = {HudBody("Wall_0_16", 0, h * kUnit), HudBody("Wall_0_-16", 0, -h * kUnit), HudBody("Wall_16_0", h * kUnit, 0),
                    HudBody("Wall_-16_0", -h * kUnit, 0), HudBody("Player_1", 0, 0), HudBody("Crate(Clone)", 6 * kUnit, 2 * kUnit)};
    state.heroes = {{1, true, 9, 0, false}};
    view.OnFrame(world.World(), &state);
    ASSERT_NE(view.Hud(), nullptr);
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnShowBanner, 0, std::string("Boss 来了"), std::string());
    for (int i = 0; i < 3; ++i) world.Frame(0.1);
    state.tick = 201;
    state.heroes[0].hp = 6;
    view.OnFrame(world.World(), &state);
    for (int i = 0; i < 3; ++i) world.Frame(0.1);
    view.OnEnd(world.World(), &state);
    ASSERT_TRUE(view.ScreenshotWritten());
    const auto image = engine::LoadPng(shot.string());
    ui::TopBarSubPanel::pingSource = nullptr;
    const fs::path golden = fs::path(tree_paths::SourceDir()) / "tests/platform/window/golden/battle_hud.png";
    if (std::getenv("GAME_UPDATE_GOLDEN")) {
        fs::copy_file(shot, golden, fs::copy_options::overwrite_existing);
        fs::remove(shot);
        return;
    }
    ASSERT_TRUE(fs::exists(golden)) << golden << " is missing: run with GAME_UPDATE_GOLDEN=1";
    const engine::ImageDiff diff = engine::Compare(*image, *engine::LoadPng(golden.string()));
    if (!diff.Identical()) {
        const fs::path actual = fs::temp_directory_path() / "actual-battle_hud.png";
        fs::copy_file(shot, actual, fs::copy_options::overwrite_existing);
        ADD_FAILURE() << diff.differentPixels << " pixels differ (largest channel difference " << diff.maxChannelDelta
                      << "); this run's image is " << actual;
    }
    fs::remove(shot);
}

// Between two levels the adventure map shows: the last level's battle HUD (pad, status block,
// party list, card strip, head-up bars, ping box, all on its canvas) goes and is not drawn over
// the map; the next level builds its own again.
TEST_F(BattleHudShot, TheBattleHudIsNotDrawnOverTheAdventureMapAndTheNextLevelHasItsOwn) {
    BattleView view(PictureOptions("map_hud"));
    app::BattleState state = OneHeroState();
    // The battle HUD's canvases that draw.
    const auto battleCanvases = [this] {
        std::size_t n = 0;
        engine::Scene& kept = world.World().KeptScene();
        for (std::size_t i = 0; i < kept.RootCount(); ++i) {
            n += kept.Root(i).Name() == "BattleHud" && kept.Root(i).ActiveInHierarchy() ? 1 : 0;
        }
        return n;
    };
    for (int visit = 1; visit <= 2; ++visit) {
        view.OnFrame(world.World(), &state);
        ASSERT_NE(view.Hud(), nullptr) << "level " << visit;
        EXPECT_EQ(battleCanvases(), 1u) << "level " << visit;
        // The level is passed: the map's HUD shows, no battle is drawn.
        engine::GameObject& map = ui::InstantiateHudTemplate(world.World(), ui::UIBigMap::kTemplate, nullptr);
        world.Frame();
        ASSERT_TRUE(BattleView::MapShows());
        view.OnFrame(world.World(), nullptr);
        EXPECT_EQ(view.Hud(), nullptr) << "map visit " << visit;
        EXPECT_EQ(battleCanvases(), 0u) << "not drawn from the map's first frame, map visit " << visit;
        world.Frame();
        world.World().DestroyImmediate(map);
        ++state.tick;
    }
}

// Each level plays in a scene of its own name and gets a HUD of its own: once the last level's
// HUD is gone, the panels of the new one are the ones the panel registry names (the run's end
// screens find the finish banner through it).
TEST_F(BattleHudShot, TheNextLevelsHudIsTheRegisteredOneOnceTheLastLevelsHudIsGone) {
    BattleView view(PictureOptions("level_hud"));
    app::BattleState state = OneHeroState();
    for (const char* level : {"HudLevel_1", "HudLevel_2"}) {
        world.World().SetActiveScene(world.AddScene(level));
        view.OnFrame(world.World(), &state);
        ASSERT_NE(view.Hud(), nullptr) << level;
        world.Frame();
        EXPECT_EQ(ui::UIPanelManager::GetPanel<ui::UIGame>(), &view.Hud()->Game()) << level;
        EXPECT_EQ(ui::UIPanelManager::GetPanel<ui::UIMobileControl>(), &view.Hud()->Pad()) << level;
        ++state.tick;
    }
}

}  // namespace
}  // namespace app
