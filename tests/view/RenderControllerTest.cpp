// Render controllers: animator states timed to the skills, hit lifts, the follow of a remote
// hero through wall contacts, delayed view actions cancelled with their controller, and the
// room-factor figure's total.

#include "view/ViewTestSupport.h"

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/level/SerializeData.h"
#include "common/LogCapture.h"
#include "config/tables/PrefabInitConfig.h"
#include "battle/aicharacters/OldShieldAI.h"
#include "battle/level/LevelObjects.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "view/objects/WeaponRenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view::test {
namespace {

constexpr const char* kLooks = R"({"characters": {
  "Hero": {"rowSprites": ["Monster/Hero"], "body": {"color": "#42CFFF"}, "states": [
    {"clip": "Idle"}, {"clip": "Run", "speed": "runSpeed"}, {"clip": "BeHit"}, {"clip": "Dead", "loop": false},
    {"clip": "Skill0", "speed": "skill0Speed"}, {"clip": "Skill0_1", "speed": "skill0Speed_1"},
    {"clip": "Accumlate0", "speed": "accumlate0Speed"}, {"clip": "Accumlate0Skill", "speed": "accumlateSkill0Speed"}]},
  "Bomb": {"controller": "FollowBombRenderController", "body": {"color": "#FF0000"}, "states": [{"clip": "Idle"}, {"clip": "Accumlate0"}]}
}})";

class RenderControllers : public CharacterWorld {
protected:
    void SetUp() override {
        SetUpCharacters({
            {"SkillConfig", TableRows("SkillConfig", {{"S0", {{"ClassName", "HitSkill"}, {"SpecialTime", "0;400"}}},
                                                      {"S1", {{"ClassName", "HitSkill"}, {"SpecialTime", "0;600"}}},
                                                      {"SA", {{"ClassName", "HitSkill"}, {"SpecialTime", "0;300"}}}})},
            {"SkillContainerConfig",
             TableRows("SkillContainerConfig", {{"C", {{"Skill", "S0;S1"}, {"AccumlateTime", "500"}, {"AccumlateSkill", "SA"}}}})},
            {"SkillHolderConfig", TableRows("SkillHolderConfig", {{"H", {{"SkillContainerName", "C"}}}})},
            {"PropertyConfig", TableRows("PropertyConfig", {{"Hero", {{"BaseSkillHolder", "H"}}}, {"Bomb", {}}})},
            {"FactorConfig", TableRows("FactorConfig", {{"1", {{"StarLevel", "2"}}}, {"2", {{"StarLevel", "3"}}}})},
        });
        CharacterLooks::Load(kLooks);
    }
    void TearDown() override {
        CharacterLooks::Clear();
        ViewWorld::TearDown();
    }

    template <class T = AnimatorCharacterRenderController>
    T& Character(const std::string& row, const std::string& delay = {}) {
        engine::GameObject& o = world.CreateObject(row);
        o.AddComponent<sim::TDTransform2D>();
        o.AddComponent<battle::BaseStateManager>();
        if (!delay.empty()) o.AddComponent<battle::level::SerializeData>().Set("DelayRunAIWhenStart", delay);
        auto& h = o.AddComponent<battle::PropertyHolder>();
        h.propertyConfigId = row;
        h.propertyConfigRow = config::PropertyConfig::Current().Get(row);
        EXPECT_TRUE(CharacterLooks::Dress(h));
        Run(0.02f);  // the first frame
        auto* c = o.GetComponent<T>();
        EXPECT_NE(c, nullptr);
        return *c;
    }
    static void Use(bool isAccumlate, int index) { ViewBus().Dispatcher("GameEventOnSkillContainerUseHeroC", isAccumlate, index); }
};

TEST_F(RenderControllers, SkillStatesLastAsLongAsTheirSkillsSay) {
    struct Case {
        const char* name;
        bool charge;          // the charge starts first
        bool isAccumlate;
        int index;
        int state;            // the state shown while the animation lasts
        float seconds;        // how long it lasts
    };
    for (const Case& c : std::vector<Case>{{"skill 0: Skill0 for 0.4 s", false, false, 0, 4, 0.4f},
                                           {"skill 1: Skill0_1 for 0.6 s", false, false, 1, 28, 0.6f},
                                           {"charged use: Accumlate0Skill for 0.3 s", true, true, 0, 20, 0.3f}}) {
        SCOPED_TRACE(c.name);
        auto& hero = Character("Hero");
        hero.InitAfterPropertyHolderStart();
        EXPECT_EQ(hero.StateOf(1), 0);
        if (c.charge) {
            ViewBus().Dispatcher("GameEventOnStartAccumlateHeroC");
            Run(0.1f);
            EXPECT_EQ(hero.StateOf(1), 12) << "charging";
        }
        Use(c.isAccumlate, c.index);
        Run(0.06f);
        EXPECT_EQ(hero.StateOf(1), c.state);
        Run(c.seconds - 0.12f);
        EXPECT_EQ(hero.StateOf(1), c.state) << "still within its time";
        Run(0.1f);
        EXPECT_EQ(hero.StateOf(1), 0) << "back to idle once its time is up";
        // The clip is stretched to the skill's time.
        EXPECT_FLOAT_EQ(hero.SkillAnimationTime(c.state), c.seconds);
        hero.ResetObj();
        world.Destroy(hero.GetGameObject());
        Run(0.02f);
    }
}

TEST_F(RenderControllers, AHitDuringASkillShowsAfterItWithinItsHalfSecond) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    Use(false, 0);
    Run(0.2f);
    battle::DamageParam hit;
    hero.OnHurt(hit, 1);
    EXPECT_TRUE(hero.isInSpecialMaterialTime());
    Run(0.1f);
    EXPECT_EQ(hero.StateOf(1), 4) << "the skill is not interrupted";
    Run(0.14f);
    EXPECT_EQ(hero.StateOf(1), 3) << "the hit shows after the skill";
    EXPECT_FALSE(hero.isInSpecialMaterialTime()) << "the white flash lasts 0.2 s";
    Run(0.3f);
    EXPECT_EQ(hero.StateOf(1), 0);
}

// The damage step lifts the sprite; a list of fewer than three numbers is logged and lifts
// nothing, and the hit that asked goes on.
TEST_F(RenderControllers, AShortFlyListIsLoggedAndLiftsNothing) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    battle::DamageParam hit;
    hit.spriteYOffset = std::vector<int>{500, 1000};
    testcommon::LogCapture log;
    EXPECT_NO_THROW(hero.SetFlyYOffset(hit));
    EXPECT_FALSE(hero.isFlyYOffset());
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].second.find("fly list"), std::string::npos);
    // A whole list: rises for 0.3 s, falls for 0.7 s, and ends at rest.
    hit.spriteYOffset = std::vector<int>{500, 1000, 300};
    hero.SetFlyYOffset(hit);
    ASSERT_TRUE(hero.isFlyYOffset());
    EXPECT_FLOAT_EQ(hero.flyYOffset().y, 0.5f);
    Run(0.3f, 0.01f);
    EXPECT_NEAR(hero.renderTra()->LocalPosition().y, 0.5f, 0.01f);
    Run(0.72f, 0.01f);
    EXPECT_FALSE(hero.isFlyYOffset());
    EXPECT_EQ(hero.renderTra()->LocalPosition().y, 0.0f);
    // A push nearly straight up does not lift; a slanted one does.
    for (const auto& [degrees, lifts] : std::vector<std::pair<float, bool>>{{90, false}, {61, false}, {119, false}, {59, true}, {121, true}, {0, true}}) {
        const float r = degrees / 57.29578f;
        hit.beatBackSpeed = sim::TDVector2(sim::FP::FromFloat(std::cos(r)), sim::FP::FromFloat(std::sin(r)));
        hero.SetFlyYOffset(hit);
        EXPECT_EQ(hero.isFlyYOffset(), lifts) << degrees;
    }
}

// Another player's hero: its rendered body goes toward the simulated one at the simulated speed
// and passes the point where the simulated body bounced off a wall instead of cutting the corner.
TEST_F(RenderControllers, ARemoteHeroIsSmoothedThroughAWallContact) {
    auto& hero = Character("Hero");
    hero.StartFollow();
    auto* body = hero.GetGameObject().GetComponent<sim::TDTransform2D>();
    body->SetPosition(sim::TDVector2(sim::FP(4), sim::FP(0)));
    hero.AddFollowPoint(sim::TDVector2(sim::FP(2), sim::FP(2)));
    std::vector<engine::Vector3> path;
    for (int frame = 0; frame < 40; ++frame) {
        hero.FollowStep(0.25f);
        path.push_back(hero.GetTransform().Position());
    }
    // Toward the wall point first (along the diagonal), through it, then to the body.
    EXPECT_NEAR(path[3].x, path[3].y, 1e-4f);
    const bool passed = std::any_of(path.begin(), path.end(), [](const engine::Vector3& p) {
        return std::abs(p.x - 2) < 1e-4f && std::abs(p.y - 2) < 1e-4f;
    });
    const bool passedInFrame = std::any_of(path.begin(), path.end(), [](const engine::Vector3& p) { return p.x > 2 && p.y < 2; });
    EXPECT_TRUE(passed || passedInFrame);
    EXPECT_EQ(hero.followPointsLeft(), 0u);
    EXPECT_EQ(path.back().x, 4.0f);
    EXPECT_EQ(path.back().y, 0.0f) << "it ends on the simulated body, never past it";
    // Several wall points in one frame: both passed, the rest of the travel toward the body.
    hero.GetTransform().SetPosition({0, 0, 0});
    hero.AddFollowPoint(sim::TDVector2(sim::FP(1), sim::FP(0)));
    hero.AddFollowPoint(sim::TDVector2(sim::FP(1), sim::FP(1)));
    hero.FollowStep(2.5f);
    EXPECT_EQ(hero.followPointsLeft(), 0u);
    EXPECT_NEAR(hero.GetTransform().Position().x, 1.0f + 0.5f * 3.0f / std::sqrt(10.0f), 1e-4f);
}

// A character and a bomb go back to the pool (or are destroyed) before their delayed view
// actions fire: the actions are cancelled and never reach the reused or dead controller.
TEST_F(RenderControllers, ACharacterAndABombPooledBeforeTheirTimersFire) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    hero.InitAfterPropertyHolderStartNextFrame();
    EXPECT_TRUE(hero.weaponTimerPending());
    hero.ResetObj();
    EXPECT_FALSE(hero.weaponTimerPending());

    auto& bomb = Character<FollowBombRenderController>("Bomb", "500");
    bomb.InitAfterPropertyHolderStart();
    EXPECT_TRUE(bomb.idleTimerPending());
    bomb.ResetObj();
    EXPECT_FALSE(bomb.idleTimerPending()) << "a reused bomb does not leave its next intro early";
    bomb.SetShadowDestroyTimer(1.1f);
    EXPECT_TRUE(bomb.shadowTimerPending());
    bomb.OnCharacterDestroy();
    EXPECT_FALSE(bomb.shadowTimerPending());
    // Destroyed with a timer pending: the timer finds nothing.
    bomb.SetShadowDestroyTimer(0.05f);
    hero.InitAfterPropertyHolderStartNextFrame();
    world.Destroy(bomb.GetGameObject());
    world.Destroy(hero.GetGameObject());
    EXPECT_NO_FATAL_FAILURE(Run(0.2f));
}

TEST_F(RenderControllers, TheRoomFactorTotalSkipsIdsTheTableLacks) {
    testcommon::LogCapture log;
    EXPECT_EQ(FactorForRoomAnimatorCharacterRenderController::StarTotal({1, 2}), 5);
    EXPECT_EQ(FactorForRoomAnimatorCharacterRenderController::StarTotal({1, 99, 2}), 5);
    EXPECT_EQ(FactorForRoomAnimatorCharacterRenderController::StarTotal({99}), 0);
    EXPECT_EQ(log.Entries().size(), 1u) << "reported once";
}

TEST_F(RenderControllers, TheOldShieldGroupShowsTheFacingFoldedToAQuarter) {
    for (const auto& [facing, shown] : std::vector<std::pair<float, float>>{{30, 30}, {100, 10}, {-100, -10}, {45, -45}}) {
        EXPECT_FLOAT_EQ(OldShieldRenderController::Fold(facing), shown) << facing;
    }
}

// A shape change takes the look of the shape's object template; going back restores the look
// saved in its slot, copied slots included, and a slot never saved leaves the look alone.
TEST_F(RenderControllers, AShapeChangeTakesTheTemplatesLookAndGivesTheSavedOneBack) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    engine::Transform& root = hero.GetGameObject().GetTransform();
    engine::SpriteRenderer& main = *hero.characterSpriteRenderer();
    const auto heroController = hero.animator()->Controller();
    const auto heroSprite = main.sprite;
    const engine::Vector3 heroSpriteAt = main.GetTransform().LocalPosition();
    root.SetLocalScale({-1, 1, 1});  // facing left

    auto shape = std::make_shared<config::PrefabInitConfigRow>();
    shape->ID = "BombShape";
    shape->Value2 = config::MakeConfigList<int32_t>({1500, 2000, 100, 250});
    shape->Value3 = CharacterLooks::Find("Bomb")->sprite;
    shape->Value4 = CharacterLooks::Find("Bomb")->animator;
    battle::TransformRowData record;
    record.type = 1;
    record.prefabInitRow = shape;
    const auto expectShape = [&] {
        EXPECT_EQ(hero.animator()->Controller(), ViewAssets::Get().LoadAnimatorController(shape->Value4));
        EXPECT_EQ(main.sprite, engine::SpriteLibrary::Find(shape->Value3));
        EXPECT_FLOAT_EQ(main.GetTransform().LocalPosition().x, 0.1f);
        EXPECT_FLOAT_EQ(main.GetTransform().LocalPosition().y, 0.25f);
        EXPECT_FLOAT_EQ(root.LocalScale().x, 1.5f);
        EXPECT_FLOAT_EQ(root.LocalScale().y, 2.0f);
    };
    const auto expectHero = [&] {
        EXPECT_EQ(hero.animator()->Controller(), heroController);
        EXPECT_EQ(main.sprite, heroSprite);
        EXPECT_EQ(main.GetTransform().LocalPosition().x, heroSpriteAt.x);
        EXPECT_EQ(main.GetTransform().LocalPosition().y, heroSpriteAt.y);
        EXPECT_EQ(root.LocalScale().x, -1.0f);
        EXPECT_EQ(root.LocalScale().y, 1.0f);
    };
    hero.Transform(record, true);
    expectShape();
    hero.TransformReset(1);
    expectHero();

    hero.Transform(record, true);
    hero.TransformData(1, 2);
    hero.TransformReset(2);
    expectHero();
    hero.Transform(record, false);
    hero.TransformReset(0);  // never saved
    expectShape();

    testcommon::LogCapture log;
    battle::TransformRowData bare;
    bare.type = 1;
    EXPECT_NO_THROW(hero.Transform(bare, true));
    expectShape();
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_NE(log.Entries()[0].second.find("no object template"), std::string::npos);
}

// With sprite lighting on, every character carries a light that shines for players and for the
// first camp only; with it off, none.
TEST_F(RenderControllers, ThePlayerLightShinesForPlayersAndTheFirstCamp) {
    EXPECT_EQ(Character("Hero").playerLightObj(), nullptr);
    RenderHooks::createPlayerLight = [this]() -> engine::GameObject* { return &world.CreateObject("PlayerLight"); };
    auto& hero = Character("Hero");
    RenderHooks::createPlayerLight = nullptr;
    engine::GameObject* light = hero.playerLightObj();
    ASSERT_NE(light, nullptr);
    EXPECT_EQ(light->GetTransform().Parent(), &hero.GetGameObject().GetTransform());
    battle::PropertyHolder& holder = *hero.GetGameObject().GetComponent<battle::PropertyHolder>();
    struct Case {
        int index;
        int layer;
        bool shines;
    };
    for (const Case& c : {Case{0, 0, false}, Case{0, 8, true}, Case{1, 0, true}, Case{0, 9, false}}) {
        holder.index = c.index;
        hero.GetGameObject().SetLayer(c.layer);
        hero.SetPlayerLight();
        EXPECT_EQ(light->ActiveSelf(), c.shines) << c.index << " " << c.layer;
    }
}

// Moving a character to another camp turns its light with it.
TEST_F(RenderControllers, ACampChangeTurnsTheLightWithTheCamp) {
    engine::GameObject& o = world.CreateObject("Monster");
    o.AddComponent<sim::TDTransform2D>();
    o.AddComponent<battle::BaseStateManager>();
    o.AddComponent<sim::FastPhysicsItem>();
    auto& h = o.AddComponent<battle::PropertyHolder>();
    h.propertyConfigId = "Hero";
    h.propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
    RenderHooks::createPlayerLight = [this]() -> engine::GameObject* { return &world.CreateObject("PlayerLight"); };
    ASSERT_TRUE(CharacterLooks::Dress(h));
    Run(0.02f);
    RenderHooks::createPlayerLight = nullptr;
    auto* view = o.GetComponent<AnimatorCharacterRenderController>();
    ASSERT_TRUE(view && view->playerLightObj());
    for (const auto& [layer, shines] : std::vector<std::pair<int, bool>>{{8, true}, {10, false}, {8, true}}) {
        battle::level::SetSelfCamp(o, layer);
        EXPECT_EQ(view->playerLightObj()->ActiveSelf(), shines) << layer;
    }
}

// The object-template row's look at each initialisation: the animator's controller, the body
// sprite with its place and scale, and the shadow; a row that leaves a column out gets the
// template's own, and a faulty row is logged while the initialisation goes on.
TEST_F(RenderControllers, EachObjectTemplateRowDressesTheCharacterAndLeavesNothingOfTheLast) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    engine::SpriteRenderer& main = *hero.characterSpriteRenderer();
    const auto heroController = hero.animator()->Controller();
    const auto heroScale = main.GetTransform().LocalScale();
    // The row's sprite name is the look's first frame.
    const auto rowSprite = engine::SpriteLibrary::Find("Monster/Hero");
    ASSERT_NE(rowSprite, nullptr);
    EXPECT_EQ(rowSprite->GetTexture(), engine::SpriteLibrary::Find(CharacterLooks::Find("Hero")->sprite)->GetTexture());
    ASSERT_NE(hero.playerShadow(), nullptr);
    const engine::Vector3 footShadow = hero.playerShadow()->GetTransform().LocalPosition();

    const auto row = [](std::vector<int32_t> v2, std::string v3, std::string v4, std::vector<int32_t> v20) {
        config::PrefabInitConfigRow r;
        r.ID = "Row";
        r.Value2 = config::MakeConfigList<int32_t>(std::move(v2));
        r.Value3 = std::move(v3);
        r.Value4 = std::move(v4);
        if (!v20.empty()) r.Value20 = config::MakeConfigList<int32_t>(std::move(v20));
        return r;
    };
    const std::string bombSprite = CharacterLooks::Find("Bomb")->sprite;
    const std::string bombAnimator = CharacterLooks::Find("Bomb")->animator;
    hero.ApplyPrefabRow(row({1000, 1000, 100, 250, 2000, 3000}, bombSprite, bombAnimator, {300, -200}),
                        resources::PrefabKind::Character);
    EXPECT_EQ(hero.animator()->Controller(), ViewAssets::Get().LoadAnimatorController(bombAnimator));
    EXPECT_EQ(main.sprite, engine::SpriteLibrary::Find(bombSprite));
    EXPECT_FLOAT_EQ(main.GetTransform().LocalPosition().x, 0.1f);
    EXPECT_FLOAT_EQ(main.GetTransform().LocalPosition().y, 0.25f);
    EXPECT_FLOAT_EQ(main.GetTransform().LocalScale().x, 2.0f);
    EXPECT_FLOAT_EQ(main.GetTransform().LocalScale().y, 3.0f);
    ASSERT_NE(hero.playerShadow(), nullptr);
    EXPECT_FLOAT_EQ(hero.playerShadow()->GetTransform().LocalPosition().x, 0.3f);
    EXPECT_FLOAT_EQ(hero.playerShadow()->GetTransform().LocalPosition().y, -0.2f);

    // A pooled object reused for a row of four layout values, no controller and no shadow.
    hero.ApplyPrefabRow(row({1000, 1000, 0, 0}, "Monster/Hero", "", {}), resources::PrefabKind::NPCCharacter);
    EXPECT_EQ(hero.animator()->Controller(), heroController);
    EXPECT_EQ(main.sprite, rowSprite);
    EXPECT_EQ(main.GetTransform().LocalScale().x, heroScale.x);
    EXPECT_EQ(main.GetTransform().LocalScale().y, heroScale.y);
    EXPECT_FALSE(hero.rowShadowPos());
    ASSERT_NE(hero.playerShadow(), nullptr);
    EXPECT_EQ(hero.playerShadow()->GetTransform().LocalPosition().x, footShadow.x);
    EXPECT_EQ(hero.playerShadow()->GetTransform().LocalPosition().y, footShadow.y);

    hero.ApplyPrefabRow(row({1000, 1000, 0, 0}, "Monster/Hero", "", {-100000}), resources::PrefabKind::Character);
    EXPECT_TRUE(hero.rowHidesShadow());
    EXPECT_EQ(hero.playerShadow(), nullptr);
    hero.ApplyPrefabRow(row({1000, 1000, 0, 0}, "Monster/Hero", "", {}), resources::PrefabKind::Character);
    EXPECT_FALSE(hero.rowHidesShadow());
    EXPECT_NE(hero.playerShadow(), nullptr);

    // Spawn houses carry no render controller of a character; their rows are not its.
    hero.ApplyPrefabRow(row({1000, 1000, 0, 0}, "", "", {-100000}), resources::PrefabKind::BornHouse);
    EXPECT_EQ(main.sprite, rowSprite);
    EXPECT_NE(hero.playerShadow(), nullptr);

    // Five layout values or one shadow value: logged, nothing thrown into the initialisation.
    testcommon::LogCapture log;
    EXPECT_NO_THROW(hero.ApplyPrefabRow(row({1000, 1000, 500, 500, 2000}, "Monster/Hero", "", {7}),
                                        resources::PrefabKind::Character));
    EXPECT_EQ(main.GetTransform().LocalPosition().x, 0.0f);
    EXPECT_FALSE(hero.rowShadowPos());
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_NE(log.Entries()[0].second.find("needs 4 or 6"), std::string::npos);
    EXPECT_NE(log.Entries()[1].second.find("one shadow value"), std::string::npos);
}

// A summoned shield's sprite joins the holder of its owner's shields of its kind, placed at its
// recorded place plus the offset and turned by the template's turn, and goes back on death.
TEST_F(RenderControllers, SummonedShieldsHandTheirSpritesToTheirOwnersHolderOfTheirKind) {
    auto& hero = Character("Hero");
    battle::PropertyHolder& owner = *hero.GetGameObject().GetComponent<battle::PropertyHolder>();
    owner.index = 3;
    InstallShieldViews();
    const auto summon = [&](int type) -> battle::ai::OldShieldAIBehaviour& {
        engine::GameObject& s = world.CreateObject("Shield");
        s.AddComponent<sim::TDTransform2D>();
        s.AddComponent<battle::level::SerializeData>().Set("OffsetX", "500").Set("OffsetY", "0").Set("BaseRotation", "30");
        engine::GameObject& sprite = world.CreateObject("Sprite");
        sprite.SetParent(&s, false);
        sprite.GetTransform().SetLocalPosition({0.25f, 0.5f, 0});
        sprite.AddComponent<SpriteRendererSortingLayer>();
        auto& shield = s.AddComponent<battle::ai::OldShieldAIBehaviour>();
        shield.shieldType = type;
        s.AddComponent<battle::PropertyHolder>();
        battle::PropertyHolderCloneData data;
        data.holder = &owner;
        shield.Init(data);
        return shield;
    };
    auto& first = summon(0);
    auto& second = summon(0);
    auto& normal = summon(1);
    engine::GameObject* oldHolder = first.spriteObj->GetTransform().Parent() ? &first.spriteObj->GetTransform().Parent()->GetGameObject() : nullptr;
    ASSERT_NE(oldHolder, nullptr);
    EXPECT_EQ(oldHolder->Name(), "OldShieldRender_3");
    EXPECT_NE(oldHolder->GetComponent<OldShieldRenderController>(), nullptr);
    EXPECT_EQ(&second.spriteObj->GetTransform().Parent()->GetGameObject(), oldHolder);
    EXPECT_EQ(normal.spriteObj->GetTransform().Parent()->GetGameObject().Name(), "NormalShieldRender_3");
    const engine::Transform& t = first.spriteObj->GetTransform();
    EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f + first.offset.x.AsFloat());
    EXPECT_FLOAT_EQ(t.LocalPosition().y, 0.5f);
    EXPECT_NEAR(t.LocalEulerAngles().z, 30.0f, 1e-3f);

    testcommon::LogCapture quiet;  // no lockstep: the death's timers are refused
    first.OnCharacterDead();
    EXPECT_EQ(first.spriteObj->GetTransform().Parent(), &first.GetGameObject().GetTransform());
    EXPECT_FALSE(first.spriteObj->ActiveSelf());
    EXPECT_EQ(&second.spriteObj->GetTransform().Parent()->GetGameObject(), oldHolder);
    UninstallShieldViews();
}

// A hit in super armour gives each body renderer its own super-armour material with the shown
// frame's rectangle, follows the animation to each new frame while it lasts, and gives the
// default back after its second.
TEST_F(RenderControllers, TheSuperArmourMaterialFollowsTheFramesItIsShownOn) {
    auto& hero = Character("Hero");
    hero.InitAfterPropertyHolderStart();
    hero.GetGameObject().GetComponent<battle::BaseStateManager>()->_curOperationState = config::OperationMoveState::SuperArmorCanMove;
    engine::SpriteRenderer& main = *hero.characterSpriteRenderer();
    hero.animator()->SetEnabled(false);  // frames set by hand below
    const auto atlas = engine::Texture::Solid("atlas", 200, 100, engine::Color::White());
    main.sprite = engine::Sprite::Create(atlas, {0, 0, 100, 100});
    battle::DamageParam hit;
    hero.OnHurt(hit, 1);
    ASSERT_TRUE(hero.isInSuperArmorMaterial());
    EXPECT_NE(main.sharedMaterial, ViewMaterials::Default());
    EXPECT_EQ(main.sharedMaterial->GetVector("_Rect"), (engine::Vector4{0.0f, 0.0f, 0.5f, 1.0f}));
    main.sprite = engine::Sprite::Create(atlas, {100, 50, 100, 50});
    Run(0.1f);
    EXPECT_EQ(main.sharedMaterial->GetVector("_Rect"), (engine::Vector4{0.5f, 0.5f, 1.0f, 1.0f}));
    Run(1.0f);
    EXPECT_FALSE(hero.isInSuperArmorMaterial());
    EXPECT_EQ(main.sharedMaterial, ViewMaterials::Default());
}

// A carried extra weapon borrows its sprite's sorting from the weapon and hangs behind the body
// (one step behind the animator's object); the weapon takes it back when it is used, and the next
// pick-up lends it again with the same settings.
TEST_F(RenderControllers, ACarriedWeaponHangsOnTheBodyOnItsLentSortingAndGoesBackWhenUsed) {
    engine::GameObject& o = world.CreateObject("Hero");
    o.AddComponent<sim::TDTransform2D>();
    o.AddComponent<battle::BaseStateManager>();
    auto& equipment = o.AddComponent<battle::equipment::EquipmentManager>();
    auto& h = o.AddComponent<battle::PropertyHolder>();
    h.propertyConfigId = "Hero";
    h.propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
    ASSERT_TRUE(CharacterLooks::Dress(h));
    Run(0.02f);
    auto* hero = o.GetComponent<AnimatorCharacterRenderController>();
    ASSERT_NE(hero, nullptr);
    engine::Animator* animator = o.GetComponentInChildren<engine::Animator>();
    ASSERT_NE(animator, nullptr);

    engine::GameObject& gun = world.CreateObject("Pistol");
    engine::GameObject& render = world.CreateObject("Render");
    render.SetParent(&gun, false);
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.SetParent(&render, false);
    engine::GameObject& art = world.CreateObject("Art");
    art.SetParent(&sprite, false);
    art.GetTransform().SetLocalPosition({0.3f, 0, 0});
    art.AddComponent<engine::SpriteRenderer>();
    auto& sorting = art.AddComponent<SpriteRendererSortingLayer>();
    sorting.referenceOffset = -5;
    auto& weapon = gun.AddComponent<battle::weapons::BaseWeapon>();
    gun.AddComponent<PistolWeaponRenderController>().AwakeAfterBaseWeapon(weapon);
    equipment.extraWeaponList = std::vector<engine::Ref<battle::weapons::BaseWeapon>>{engine::Ref<battle::weapons::BaseWeapon>(&weapon)};

    for (int pickUp = 0; pickUp < 2; ++pickUp) {
        for (const auto& f : equipment.onPickUpWeapon) f();
        EXPECT_EQ(art.GetTransform().Parent(), &animator->GetTransform()) << pickUp;
        EXPECT_NEAR(art.GetTransform().LocalPosition().x, -0.187f, 1e-5f) << pickUp;
        EXPECT_NEAR(art.GetTransform().LocalPosition().y, -0.194f, 1e-5f) << pickUp;
        EXPECT_NEAR(art.GetTransform().LocalEulerAngles().z, 156.7f, 1e-3f) << pickUp;
        EXPECT_EQ(sorting.referenceOffset, 1) << pickUp;
        EXPECT_EQ(sorting.referenceTra.Get(), &animator->GetGameObject()) << pickUp;
        EXPECT_FALSE(sorting.isStatic()) << pickUp;
        weapon.RevertWeaponSortingLayer();  // the weapon is taken into the hand
        EXPECT_EQ(art.GetTransform().Parent(), &sprite.GetTransform()) << pickUp;
        EXPECT_NEAR(art.GetTransform().LocalPosition().x, 0.3f, 1e-5f) << pickUp;
        EXPECT_EQ(sorting.referenceOffset, -5) << pickUp;
    }
}

}  // namespace
}  // namespace view::test
