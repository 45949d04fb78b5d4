// The battle's presentation without a window: a recorded state becomes sprites and a HUD line,
// drawn offscreen where the state puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/view/BattleView.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "config/ILoadConfig.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/PropertyConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Animator.h"
#include "startup/resources/PrefabInit.h"
#include "view/render/RenderControllers.h"
#include "view/skin/ViewAssets.h"
#include "app/BattleState.h"
#include "app/BattleState.h"
#include "battle/match/MatchCharacterServices.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "player/store/UserDataManager.h"
#include "view/effects/CameraEffects.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "platform/window/Screenshot.h"

namespace app {
namespace {

constexpr std::int64_t kOne = std::int64_t{1} << 32;

app::BodyState Body(const char* name, int type, std::int64_t x, std::int64_t y, bool enabled = true) {
    app::BodyState b;
    b.name = name;
    b.type = type;
    b.x = x;
    b.y = y;
    b.enabled = enabled;
    return b;
}

TEST(BattleView, DrawsEveryEnabledBodyWhereTheStatePutsItAndTheTickInTheHud) {
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "no default font";
    engine::ManualClock clock;
    engine::World world{clock};
    ClientOptions options;
    BattleView view(options);
    app::BattleState state;
    state.tick = 42;
    state.cratesAlive = 1;
    const int h = BattleView::kArenaHalf;
    state.bodies = {Body("Wall_0_16", 0, 0, h * kOne), Body("Wall_0_-16", 0, 0, -h * kOne),
                    Body("Wall_16_0", 0, h * kOne, 0), Body("Wall_-16_0", 0, -h * kOne, 0),
                    Body("Player_1", 2, 0, 0), Body("Crate(Clone)", 2, 8 * kOne, 0),
                    Body("Crate(Clone)", 2, -8 * kOne, 0, false)};
    state.heroes = {{1, true, 7, 0, false}};
    view.Sync(world, state);
    const auto frame = engine::RenderOffscreen(world, 960, 540);
    // 540 pixels show 2 * 17.5 units: about 15.4 pixels per unit around the centre (480, 270).
    const float ppu = 540.0f / 35.0f;
    const auto at = [&](float wx, float wy) {
        return frame->Pixel(static_cast<int>(480 + wx * ppu), static_cast<int>(270 - wy * ppu));
    };
    EXPECT_EQ(at(0, 0), 0x42CFFFFFu);                     // the pilot
    EXPECT_EQ(at(8, 0), 0xD98C33FFu);                     // the live crate's inside
    EXPECT_EQ(at(-8, 0), 0x171C29FFu);                    // the disabled one is not drawn
    EXPECT_EQ(at(0, static_cast<float>(h)), 0x8C949EFFu);  // the top wall
    EXPECT_EQ(at(static_cast<float>(h), 5), 0x8C949EFFu);  // the right wall
    const auto texts = world.FindComponents<engine::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "Tick 42   箱子 1   P1 7");
    // The state shrinks: spare sprites hide.
    state.bodies.resize(4);
    view.Sync(world, state);
    EXPECT_EQ(engine::RenderOffscreen(world, 960, 540)->Pixel(480, 270), 0x171C29FFu);
}

// A hit's shake asked of the match's character services reaches the battle camera, and the
// player's shake setting turns it off.
TEST(BattleView, TheMatchShakeMovesTheBattleCameraUnlessTheSettingIsOff) {
    engine::ManualClock clock;
    engine::World world{clock};
    ClientOptions options;
    BattleView view(options);
    app::BattleState state;
    view.Sync(world, state);
    const auto cameraY = [&] {
        const auto cameras = world.FindComponents<engine::Camera>();
        return cameras.empty() ? -99.0f : cameras.front()->GetGameObject().GetTransform().Position().y;
    };
    const auto frame = [&] {
        clock.Advance(0.02);
        world.RunFrame();
    };
    frame();
    EXPECT_EQ(cameraY(), 0.0f);
    ASSERT_TRUE(player::UserDataManager::onShakeChanged);
    player::UserDataManager::onShakeChanged(true);
    match::MatchCharacterServices services;
    static_cast<battle::CharacterServices&>(services).ShakeCamera(1.0f, 0.5f, 0.05f);
    frame();
    EXPECT_EQ(std::abs(cameraY()), 0.5f);
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(cameraY(), 0.0f);  // the shake is over

    player::UserDataManager::onShakeChanged(false);
    static_cast<battle::CharacterServices&>(services).ShakeCamera(1.0f, 0.5f, 0.05f);
    frame();
    EXPECT_EQ(cameraY(), 0.0f);
    view::CameraShake::IsShake = true;
}

// The shipped rows and looks together: a slime made for its row shows the row's body sprite (its
// look's first frame under the row's name) and keeps its look's controller, which the row does
// not name; the view's light figure reads the room's master, and without one shows nothing new.
TEST(BattleView, AShippedMonsterRowDressesItsShippedLook) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto content = FolderContent(std::filesystem::path(GAME_SOURCE_DIR) / "assets");
    ASSERT_TRUE(content);
    ClientOptions options;
    {
        BattleView view(options);
        const std::optional<std::string> looks = content->Text("Assets.Resources.View.Looks.json");
        ASSERT_TRUE(looks);
        view.UseLooks(*looks);
        ASSERT_TRUE(view::FactorForRoomAnimatorCharacterRenderController::masterFactors);
        EXPECT_FALSE(view::FactorForRoomAnimatorCharacterRenderController::masterFactors());  // no room
        RunBattle::RegisterLevelClasses();
        battle::equipment::BattleWeaponServices::RegisterTemplateClasses();
        config::PropertyConfig::LoadInstance(content->Tables().LoadConfig("PropertyConfig").value_or(""));
        config::PrefabInitConfig::LoadInstance(content->Tables().LoadConfig("PrefabInitConfig").value_or(""));
        const auto row = config::PrefabInitConfig::Current().Get("Monster_Slime");
        std::shared_ptr<engine::TemplateAsset> made = content->Template(world, row->BasePrefabName);
        ASSERT_TRUE(made && made->Root());
        RunBattle::PrepareRowCharacter(*made->Root(), *row);
        engine::GameObject& slime = world.Instantiate(*made->Root());
        slime.GetComponent<resources::PrefabInit>()->Init("Monster_Slime", false);
        auto* look = slime.GetComponent<view::BaseCharacterRenderController>();
        ASSERT_NE(look, nullptr);
        ASSERT_NE(look->characterSpriteRenderer(), nullptr);
        EXPECT_EQ(look->characterSpriteRenderer()->sprite, engine::SpriteLibrary::Find(row->Value3));
        EXPECT_NE(look->characterSpriteRenderer()->sprite, nullptr);
        EXPECT_EQ(look->animator()->Controller(), view::ViewAssets::Get().LoadAnimatorController("Character/Slime"));
        world.DestroyImmediate(slime);
    }
    EXPECT_FALSE(view::FactorForRoomAnimatorCharacterRenderController::masterFactors);
}

}  // namespace
}  // namespace app
