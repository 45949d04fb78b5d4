// The battle's presentation without a window: a recorded state becomes sprites and a HUD line,
// drawn offscreen where the state puts them.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "app/view/BattleView.h"
#include "app/view/HudPersonInput.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "config/ILoadConfig.h"
#include "config/tables/ConfigRegistry.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/PropertyConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/render/Animator.h"
#include "startup/resources/PrefabInit.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"
#include "app/BattleState.h"
#include "app/BattleState.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "battle/buffs/BuffWorld.h"
#include "battle/characters/BaseDamage.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/match/MatchCharacterServices.h"
#include "common/TempFolder.h"
#include "config/ILoadConfig.h"
#include "config/tables/PrefabInitConfig.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/effects/AttackEffects.h"
#include "view/effects/CameraEffects.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "player/store/UserDataManager.h"
#include "view/effects/CameraEffects.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Text.h"
#include "platform/window/Screenshot.h"
#include "common/TreePaths.h"
#include "battle/level/SimpleTriggers.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/TreasureConfig.h"
#include "ui/guide/GuideNotification.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/objects/ObjectLooks.h"
#include <nlohmann/json.hpp>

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

TEST(BattleView, DrawsEveryEnabledBodyWhereTheStatePutsItAndTheTickInTheDevelopersStatusLine) {
    if (!std::filesystem::exists(engine::FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "no default font";
    engine::ManualClock clock;
    engine::World world{clock};
    ClientOptions options;
    options.statusLine = true;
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
    EXPECT_FALSE(texts[0]->raycastTarget) << "the line takes no press meant for a panel under it";
    // The state shrinks: spare sprites hide.
    state.bodies.resize(4);
    view.Sync(world, state);
    EXPECT_EQ(engine::RenderOffscreen(world, 960, 540)->Pixel(480, 270), 0x171C29FFu);
}

// Without the developer's flag the client draws no line of its own over the panels.
TEST(BattleView, TheStatusLineIsOffByDefault) {
    engine::ManualClock clock;
    engine::World world{clock};
    BattleView view(ClientOptions{});
    app::BattleState state;
    state.tick = 42;
    state.heroes = {{1, true, 7, 0, false}};
    view.Sync(world, state);
    const auto texts = world.FindComponents<engine::Text>();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, "");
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

// The sword rows name "Effect_Slash" as their hit effect: the shipped template faces away from
// the attacker, rides with the struck character and goes back to its pool.
TEST(BattleView, ADamageRowsHitEffectComesFromTheContentAndFollowsTheStruckCharacter) {
    engine::ManualClock clock;
    engine::World world{clock};
    testcommon::TempFolder data{"hit_effect"};
    std::string error;
    BundleWorks::AssetBundleManager* manager = OpenBundles(world, data.Path(), tree_paths::ContentDir(), error);
    ASSERT_NE(manager, nullptr) << error;
    std::shared_ptr<RunContent> content = BundleContent(*manager);
    config::PrefabInitConfig::LoadInstance(content->Tables().LoadConfig("PrefabInitConfig").value_or(""));
    engine::ComponentRegistry::Global().Register<engine::SpriteRenderer>("SpriteRenderer");  // the run's UI set-up does
    ClientOptions options;
    auto view = std::make_unique<BattleView>(options);
    view->UseContent(*content);

    engine::GameObject& slime = world.CreateObject("Slime");
    slime.GetTransform().SetPosition({-3, 1, 0});
    auto& holder = slime.AddComponent<battle::PropertyHolder>();
    auto& attacker = world.CreateObject("Hero").AddComponent<sim::TDTransform2D>();
    battle::BaseDamage damage;
    damage.damageParam.attackTransform2D = engine::Ref<sim::TDTransform2D>(&attacker);
    damage.damageParam.beHurtCol.holder = &holder;
    damage.damageParam.beHurtCol.pos = {sim::FP(-3), sim::FP(1)};
    battle::HitCloneData record;
    record.damage = &damage;
    match::MatchCharacterServices services;
    static_cast<battle::CharacterServices&>(services).SpawnHitEffect("Effect_Slash", record);

    const auto sparks = world.FindComponents<view::BaseMeleeHitEffect>();
    ASSERT_EQ(sparks.size(), 1U);
    view::BaseMeleeHitEffect& spark = *sparks.front();
    EXPECT_EQ(spark.followTra(), &slime.GetTransform());
    EXPECT_LT(spark.GetTransform().Child(0).LocalScale().x, 0.0f);  // struck left of the attacker
    slime.GetTransform().SetPosition({-2, 1, 0});
    clock.Advance(0.02);
    world.RunFrame();
    EXPECT_EQ(spark.GetTransform().Position().x, -2.0f);
    for (int i = 0; i < 20; ++i) {
        clock.Advance(0.02);
        world.RunFrame();
    }
    EXPECT_FALSE(spark.GetGameObject().ActiveSelf());  // back in its pool
    // The third slash's ring, a skill effect: spawned where the hero stands, with a short shake.
    battle::buffs::IBuffEffects* effects = RunBattle::BuffEffects();
    ASSERT_NE(effects, nullptr);
    battle::PropertyHolderCloneData heroRecord;
    heroRecord.holder = engine::Ref<battle::PropertyHolder>(&holder);
    const int ring = effects->SpawnAt("Effect_SlashRing", heroRecord, {sim::FP(4), sim::FP(2)}, 2.0f);
    ASSERT_NE(ring, -1);
    const auto rings = world.FindComponents<view::ShakeCamera>();
    ASSERT_EQ(rings.size(), 1U);
    EXPECT_EQ(rings.front()->GetTransform().Position().x, 4.0f);
    EXPECT_EQ(rings.front()->GetTransform().LocalScale().x, 2.0f);
    effects->SetShown(ring, false);
    EXPECT_FALSE(rings.front()->GetGameObject().ActiveSelf());
    effects->Return(ring);
    effects->Return(ring);  // a second return of a handle is nothing
    EXPECT_EQ(effects->Spawn("Effect_NotInTheContent", heroRecord), -1);
    view.reset();
    EXPECT_FALSE(match::MatchCharacterServices::spawnHitEffect);
    EXPECT_EQ(RunBattle::BuffEffects(), nullptr);
}

// The effects the rows name beyond the hits: a heal's (an object-template id), a character's
// death splash and a broken object's (template paths), each a packed picture of the effect
// atlas where it happens, back in its pool once its time is over.
TEST(BattleView, TheRowsHealDeathAndBreakEffectsAreShownWhereTheyHappen) {
    engine::ManualClock clock;
    engine::World world{clock};
    testcommon::TempFolder data{"row_effects"};
    std::string error;
    BundleWorks::AssetBundleManager* manager = OpenBundles(world, data.Path(), tree_paths::ContentDir(), error);
    ASSERT_NE(manager, nullptr) << error;
    std::shared_ptr<RunContent> content = BundleContent(*manager);
    config::PrefabInitConfig::LoadInstance(content->Tables().LoadConfig("PrefabInitConfig").value_or(""));
    engine::ComponentRegistry::Global().Register<engine::SpriteRenderer>("SpriteRenderer");
    ClientOptions options;
    auto view = std::make_unique<BattleView>(options);
    view->UseContent(*content);

    engine::GameObject& hero = world.CreateObject("Hero");
    hero.GetTransform().SetPosition({2, -1, 0});
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    battle::PropertyHolderCloneData healed;
    healed.holder = engine::Ref<battle::PropertyHolder>(&holder);
    match::MatchCharacterServices services;
    auto& characters = static_cast<battle::CharacterServices&>(services);
    characters.SpawnHealEffect("Effect_Heal", healed);
    characters.PlayEffect(holder, "Assets.Resources.Prefab.Effect.SlimeSplash.prefab");
    characters.SpawnLocalEffect("Assets.Resources.Prefab.Effect.BoxBreak.prefab", {sim::FP(-4), sim::FP(3)});
    characters.SpawnHealEffect("Effect_NotInTheContent", healed);  // reported once, nothing shown

    struct Shown {
        const char* sprite;
        float x, y;
    };
    const Shown expected[] = {{"BattleEffect/Heal", 2, -1}, {"BattleEffect/Splash", 2, -1}, {"BattleEffect/BoxBreak", -4, 3}};
    std::vector<engine::SpriteRenderer*> made;
    for (const Shown& e : expected) {
        engine::SpriteRenderer* found = nullptr;
        for (engine::SpriteRenderer* r : world.FindComponents<engine::SpriteRenderer>()) {
            if (r->sprite && r->sprite->name == e.sprite) found = r;
        }
        ASSERT_NE(found, nullptr) << e.sprite;
        EXPECT_GT(found->sprite->Rect().width, 1) << e.sprite << " is the packed glyph, not a blank";
        EXPECT_EQ(found->GetTransform().Position().x, e.x) << e.sprite;
        EXPECT_EQ(found->GetTransform().Position().y, e.y) << e.sprite;
        made.push_back(found);
    }
    for (int i = 0; i < 40; ++i) {
        clock.Advance(0.02);
        world.RunFrame();
    }
    for (engine::SpriteRenderer* r : made) EXPECT_FALSE(r->GetGameObject().ActiveInHierarchy()) << r->sprite->name;
    view.reset();
    EXPECT_FALSE(match::MatchCharacterServices::playEffect);
    EXPECT_FALSE(match::MatchCharacterServices::spawnHealEffect);
    EXPECT_FALSE(match::MatchCharacterServices::spawnLocalEffect);
}

// The local player's follow camera: pointed at the hero as its holder starts, at the size the
// level scene gives (7.5 without one), and with the hero wherever it walks.
TEST(BattleView, TheBattleCameraFollowsTheLocalHeroAtTheScenesSize) {
    engine::ManualClock clock;
    engine::World world{clock};
    ClientOptions options;
    BattleView view(options);
    app::BattleState state;
    view.Sync(world, state);
    const auto cameras = world.FindComponents<engine::Camera>();
    ASSERT_EQ(cameras.size(), 1U);
    const engine::Camera& camera = *cameras.front();
    const auto frame = [&] {
        clock.Advance(0.02);
        world.RunFrame();
    };
    engine::GameObject& hero = world.CreateObject("Hero");
    hero.GetTransform().SetPosition({6, -4, 0});
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    match::MatchCharacterServices services;
    static_cast<battle::CharacterServices&>(services).FollowLocalPlayer(holder);
    frame();
    EXPECT_EQ(camera.orthographicSize, 7.5f);
    EXPECT_EQ(camera.GetTransform().Position().x, 6.0f);
    EXPECT_EQ(camera.GetTransform().Position().y, -4.0f);
    // Walking far across the arena, the hero stays in the middle of the picture.
    const engine::Vector3 walk[] = {{-11, 9, 0}, {0.5f, 0.25f, 0}, {14, -13, 0}};
    for (const engine::Vector3& at : walk) {
        hero.GetTransform().SetPosition(at);
        frame();
        EXPECT_EQ(camera.GetTransform().Position().x, at.x);
        EXPECT_EQ(camera.GetTransform().Position().y, at.y);
    }
}

// The view dressed with the content's character looks.
bool UseShippedLooks(BattleView& view, RunContent& content) {
    const std::optional<std::string> looks = content.Text("Assets.Resources.View.Looks.json");
    if (!looks) return false;
    view.UseLooks(*looks);
    return true;
}

// A character made as a spawner makes it: its row's template file, prepared and dressed for the row.
engine::GameObject* MakeRowCharacter(engine::World& world, RunContent& content, const std::string& id) {
    const auto row = config::PrefabInitConfig::Current().Get(id);
    std::shared_ptr<engine::TemplateAsset> made = content.Template(world, row->BasePrefabName);
    if (!made || !made->Root()) return nullptr;
    RunBattle::PrepareRowCharacter(*made->Root(), *row);
    engine::GameObject& o = world.Instantiate(*made->Root());
    o.GetComponent<resources::PrefabInit>()->Init(id, false);
    return &o;
}

// The shipped rows and looks together: a slime made for its row shows the row's body sprite (its
// look's first frame under the row's name) and keeps its look's controller, which the row does
// not name; the view's light figure reads the room's master, and without one shows nothing new.
TEST(BattleView, AShippedMonsterRowDressesItsShippedLook) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto content = FolderContent(std::filesystem::path(tree_paths::SourceDir()) / "assets");
    ASSERT_TRUE(content);
    ClientOptions options;
    {
        BattleView view(options);
        ASSERT_TRUE(UseShippedLooks(view, *content));
        ASSERT_TRUE(view::FactorForRoomAnimatorCharacterRenderController::masterFactors);
        EXPECT_FALSE(view::FactorForRoomAnimatorCharacterRenderController::masterFactors());  // no room
        RunBattle::RegisterLevelClasses();
        battle::equipment::BattleWeaponServices::RegisterTemplateClasses();
        config::PropertyConfig::LoadInstance(content->Tables().LoadConfig("PropertyConfig").value_or(""));
        config::PrefabInitConfig::LoadInstance(content->Tables().LoadConfig("PrefabInitConfig").value_or(""));
        const auto row = config::PrefabInitConfig::Current().Get("Monster_Slime");
        engine::GameObject* made = MakeRowCharacter(world, *content, "Monster_Slime");
        ASSERT_NE(made, nullptr);
        engine::GameObject& slime = *made;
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

// The shipped monsters and the boss attack through a skill of their own holder: their looks
// play its state (Skill0) for as long as the skill's row says, with the clip stretched to it,
// then go back to idle.
TEST(BattleView, TheShippedMonstersAttacksPlayTheirSkillStateForTheirSkillsTime) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto content = FolderContent(std::filesystem::path(tree_paths::SourceDir()) / "assets");
    ASSERT_TRUE(content);
    ClientOptions options;
    BattleView view(options);
    ASSERT_TRUE(UseShippedLooks(view, *content));
    RunBattle::RegisterLevelClasses();
    battle::equipment::BattleWeaponServices::RegisterTemplateClasses();
    for (const char* table : {"PropertyConfig", "PrefabInitConfig", "SkillHolderConfig", "SkillContainerConfig", "SkillConfig"}) {
        config::FindConfigTable(table)->loadInstance(content->Tables().LoadConfig(table).value_or(""));
    }
    const auto step = [&](float seconds) {
        for (float t = 0; t < seconds - 1e-6f; t += 0.02f) {
            clock.Advance(0.02);
            world.RunFrame();
        }
    };
    struct Case {
        const char* row;        // the object-template row the spawners name
        const char* container;  // the container its tree uses
        float seconds;          // the skill row's animation time
    };
    for (const Case& c : {Case{"Monster_Slime", "Monster_Bite", 0.4f}, Case{"Monster_SlimeBig", "Monster_Bite", 0.4f},
                          Case{"Monster_Bat", "Monster_Bite", 0.4f}, Case{"Boss_SlimeKing", "Boss_Slam", 0.6f}}) {
        SCOPED_TRACE(c.row);
        engine::GameObject* made = MakeRowCharacter(world, *content, c.row);
        ASSERT_NE(made, nullptr);
        engine::GameObject& monster = *made;
        auto* look = monster.GetComponent<view::AnimatorCharacterRenderController>();
        ASSERT_NE(look, nullptr);
        auto* holder = monster.GetComponent<battle::PropertyHolder>();
        holder->propertyConfigRow = config::PropertyConfig::Current().Get(holder->propertyConfigId);  // the synced start's
        step(0.02f);
        look->InitAfterPropertyHolderStart();
        EXPECT_FLOAT_EQ(look->SkillAnimationTime(4), c.seconds);
        EXPECT_FLOAT_EQ(look->animator()->GetFloat(engine::Animator::StringToHash("skill0Speed")), 0.4f / c.seconds)
            << "the 0.4 s clip is stretched to the skill's time";
        EXPECT_EQ(look->StateOf(1), 0);
        view::ViewBus().Dispatcher(std::string("GameEventOnSkillContainerUse") + monster.Name() + c.container, false, 0);
        step(0.04f);
        EXPECT_EQ(look->StateOf(1), 4) << "Skill0";
        step(c.seconds - 0.08f);
        EXPECT_EQ(look->StateOf(1), 4) << "still within the skill's time";
        step(0.08f);
        EXPECT_EQ(look->StateOf(1), 0) << "idle again once it is over";
        world.DestroyImmediate(monster);
    }
}

}  // namespace
}  // namespace app

namespace app {
namespace {

// The adventure's first level holds a chest of stars whose look is the star tour's: with the
// client's view the chest asks the account store whether it never had a star, and the tour finds
// it as the scene's star chest. The view's end takes its hooks away.
TEST(BattleView, TheFirstLevelsStarChestAsksTheAccountAndIsTheStarToursTarget) {
    engine::ManualClock clock;
    engine::World world{clock};
    auto content = FolderContent(std::filesystem::path(tree_paths::SourceDir()) / "assets");
    ASSERT_TRUE(content);
    // The shipped level's chest and what it pays.
    const nlohmann::json scene = nlohmann::json::parse(content->SceneText("Grass_Level_1"));
    std::string treasure;
    for (const auto& group : scene.at("objects")) {
        for (const auto& o : group.value("children", nlohmann::json::array())) {
            if (o.value("name", "") != "StarChest") continue;
            for (const auto& c : o.at("components")) {
                if (c.value("type", "") != "BuilderCreateSerializeData") continue;
                for (const auto& e : c.at("fields").at("entries")) {
                    if (e.value("key", "") == "TreasureConfig") treasure = e.value("value", "");
                }
            }
        }
    }
    ASSERT_EQ(treasure, "Treasure_Star");
    config::TreasureConfig::LoadInstance(content->Tables().LoadConfig("TreasureConfig").value_or(""));
    config::GoldConfig::LoadInstance(content->Tables().LoadConfig("GoldConfig").value_or(""));
    const auto row = config::TreasureConfig::Current().Get(treasure);
    ASSERT_TRUE(row->Type && row->ItemId);
    ASSERT_EQ(*row->Type, std::vector<int>{2});
    ASSERT_EQ(row->ItemId->size(), 1u);
    EXPECT_EQ(config::GoldConfig::Current().Get(row->ItemId->front())->Type, 2) << "a star pick-up";

    config::BaseSettingConfig::LoadInstance(content->Tables().LoadConfig("BaseSettingConfig").value_or(""));
    player::UserDataManager& account = player::UserDataManager::Instance();
    const player::UserData saved = account.data();
    ClientOptions options;
    {
        BattleView view(options);
        // As the client's content: the character looks (and their sorting layers) first.
        ASSERT_TRUE(UseShippedLooks(view, *content));
        const std::optional<std::string> looks = content->Text("Assets.Resources.View.ObjectLooks.json");
        ASSERT_TRUE(looks);
        view.UseObjectLooks(*looks);
        engine::GameObject& chest = world.CreateObject("StarChest");
        chest.AddComponent<battle::level::OnceTrigger>();
        ASSERT_NE(chest.GetComponent<view::StarTreasureRenderController>(), nullptr);
        ASSERT_TRUE(ui::GuideNotification::Hooks().starTreasure);
        EXPECT_EQ(ui::GuideNotification::Hooks().starTreasure(), &chest);
        ASSERT_TRUE(view::StarTreasureRenderController::accountHasNoStar);
        ASSERT_TRUE(view::StarTreasureRenderController::showGuide);
        struct Case {
            const char* what;
            int stars;
            bool passedLevel;
            bool isNew;
        };
        for (const Case& c : {Case{"a new account", 0, false, true}, Case{"an account with stars", 5, false, false},
                              Case{"an account that passed a level", 0, true, false}}) {
            account.mutableData().starNum = c.stars;
            account.mutableData().passCountConfigSet.clear();
            if (c.passedLevel) account.mutableData().passCountConfigSet.insert("Count_1");
            EXPECT_EQ(view::StarTreasureRenderController::accountHasNoStar(), c.isNew) << c.what;
        }
        world.DestroyImmediate(chest);
        EXPECT_EQ(ui::GuideNotification::Hooks().starTreasure(), nullptr);
    }
    account.mutableData() = saved;
    EXPECT_FALSE(view::StarTreasureRenderController::accountHasNoStar);
    EXPECT_FALSE(view::StarTreasureRenderController::showGuide);
    EXPECT_FALSE(ui::GuideNotification::Hooks().starTreasure);
    view::ObjectLooks::Clear();
}

}  // namespace
}  // namespace app

// The window's device is the keyboard's and the on-screen controls' at once: a battle that takes
// it must find neither's presses of the battle before (the hall's hero would cast them).
TEST(HudPersonInputTest, ForgettingTheBattleClearsBothDevicesPressesAndThePrediction) {
    app::HudPersonInput device;
    device.Keyboard().SetButtonIndex(battle::ButtonName::Button3, 3);
    device.Touch().SetButtonIndex(battle::ButtonName::Button3, 2);
    device.SetPredictionPosAndVelocity(sim::TDVector2(sim::FP(2), sim::FP(3)), {1, 2}, 9);
    ASSERT_EQ(device.SampleRecord().buttonIndex[static_cast<int>(battle::ButtonName::Button3)], 5);
    device.ForgetBattle();
    const battle::PlayerInputRecord r = device.SampleRecord();
    EXPECT_EQ(r.buttonIndex[static_cast<int>(battle::ButtonName::Button3)], 0);
    EXPECT_EQ(r.predictionTick, 2147483647);
    EXPECT_TRUE(r.predictionVelocity.empty());
}
