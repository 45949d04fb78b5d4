/*
 * Runs pooled effects through the real route: prefabs written as JSON are built into a package,
 * loaded by the bundle manager and spawned by the resource manager. EffectPoolTest does the build
 * once per test, and the tests then spawn, advance time and return objects, reading the pool count
 * and the reset counter to see what came back. The follow effect test adds a dressed character
 * whose render controller takes effects from the same pool. The last test needs none of this and
 * calls an event relay directly.
 */
#include "view/effects/Effects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "ContentBuilder.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/level/SerializeData.h"
#include "common/LogCapture.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/PropertyConfig.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/effects/FollowEffects.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "view/sorting/SpriteSorting.h"
#include "common/TempFolder.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/resources/GameResourceManager.h"

namespace view {
namespace {

// These dotted names address the files written in SetUp: what follows "Assets.Resources." is the
// path below the source folder, with dots for slashes. Renaming a file there means renaming it
// here and inside the spark's data entries.
constexpr const char* kPuff = "Assets.Resources.Prefab.Effect.Puff.prefab";
constexpr const char* kSpark = "Assets.Resources.Prefab.Effect.Spark.prefab";
constexpr const char* kSmoke = "Assets.Resources.Prefab.Effect.Smoke.prefab";
constexpr const char* kAura = "Assets.Resources.Prefab.Effect.Aura.prefab";
constexpr const char* kWings = "Assets.Resources.Prefab.Effect.Wings.prefab";
constexpr const char* kBurst = "Assets.Resources.Prefab.Effect.Burst.prefab";

// Counts the pool's resets of its object.
struct EffectResetCounter : engine::Behaviour, core::IPoolObj {
    // Counts over the whole life of the pooled object and is not cleared by a reuse, so a test
    // that wants a fresh count has to zero it.
    int resets = 0;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override { ++resets; }
};

class EffectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefabs name their components by string, so the types are registered before any of
        // them is built or spawned.
        engine::ComponentRegistry::Global().TypeOf<battle::level::SerializeData>();
        RegisterEffectClasses();
        engine::ComponentRegistry::Global().Register<EffectResetCounter>("EffectResetCounter");
        // A puff that returns itself after a second.
        src_.Write("Prefab/Effect/Puff.prefab", R"({"name": "Puff", "components": [
            {"type": "AutoDestroy", "fields": {"delayDestroyTime": 1.0}}, {"type": "EffectResetCounter"}]})");
        // A spark that makes a puff on each appearance and leaves smoke when it goes back.
        src_.Write("Prefab/Effect/Spark.prefab", R"({"name": "Spark", "components": [
            {"type": "SerializeData", "fields": {"entries": [
                {"key": "AutoCreate", "value": "Assets.Resources.Prefab.Effect.Puff.prefab"},
                {"key": "AutoCreateWhenDestroy", "value": "Assets.Resources.Prefab.Effect.Smoke.prefab"}]}},
            {"type": "AutoCreate"}, {"type": "AutoCreateWhenDestroy"}, {"type": "EffectResetCounter"}]})");
        // Has no AutoDestroy, so smoke stays in the world until something returns it, and a test
        // can look for it afterwards.
        src_.Write("Prefab/Effect/Smoke.prefab", R"({"name": "Smoke", "components": [{"type": "EffectResetCounter"}]})");
        // A burst whose child shows after half a second.
        src_.Write("Prefab/Effect/Burst.prefab", R"({"name": "Burst", "components": [
            {"type": "DelayActive", "fields": {"delayActiveObj": "ring", "delayActiveTime": 0.5}}],
            "children": [{"name": "Ring", "id": "ring"}]})");
        // Effects that ride with a character and sort with its body.
        for (const char* name : {"Aura", "Wings"}) {
            src_.Write(std::string("Prefab/Effect/") + name + ".prefab", std::string(R"({"name": ")") + name +
                                                                              R"(", "components": [{"type": "FollowEffect"}],
                "children": [{"name": "Glow", "components": [{"type": "SpriteRendererSortingLayer"}]}]})");
        }
        // The build has to come after the last prefab is written and before the manager is pointed
        // at the package folder, or the spawns would find no templates.
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        engine::GameObject& keep = world.World().CreateObject("Managers");
        world.World().KeepAcrossLoads(keep);
        auto& bundles = keep.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(data_.Path(), pkg_.Path()));
        bundles.Init(nullptr);
        // Two frames pass before a test spawns anything, so the manager has been through its first
        // updates.
        world.Frame();
        world.Frame();
    }
    resources::GameResourceManager& pool() { return resources::GameResourceManager::Instance(); }
    // Yields null when nothing could be made, which is why the tests check the pointer before
    // using it. A pooled object is handed out again, so two calls may give the same pointer.
    engine::GameObject* Spawn(const char* path, engine::Vector2 at = {0, 0}) {
        return pool().LoadSyncAndInstantiate(path, at, 0.0f, resources::GameObjectType::Normal);
    }

    // The folders are declared before the world and are therefore destroyed after it, so they
    // still exist while the world shuts down.
    testcommon::TempFolder src_{"fx_src"};
    testcommon::TempFolder pkg_{"fx_pkg"};
    testcommon::TempFolder data_{"fx_data"};
    core::test::TestWorld world;
};

// The life cycles an AutoDestroy effect meets: each ends with the effect pooled exactly once
// and no timer of an earlier appearance left to return it during a later one.
struct LifeCycle {
    const char* name;
    std::vector<std::string> steps;  // "spawn", "return", "wait <s>"
    std::size_t pooled;              // puffs in the pool at the end
    int resets;                      // ResetObj calls on the first puff
    bool firstActive;                // whether the first puff is on screen at the end
};

TEST_F(EffectPoolTest, AutoDestroyLifeCycles) {
    // In the second case the first use starts a countdown of 1 s and is returned at 0.5 s. The
    // second use then lives for 0.7 s, past the moment the old timer would have fired (0.5 s into
    // that use) but short of its own end, so the puff must still be active. In the last case the
    // first use ends by itself, and the second has run only 0.5 s of a full new second.
    const std::vector<LifeCycle> cases = {
        {"returns after its time", {"spawn", "wait 1.1"}, 1, 1, false},
        {"returned early, old timer does not return the next use",
         {"spawn", "wait 0.5", "return", "spawn", "wait 0.7"}, 0, 1, true},
        {"returned twice by hand", {"spawn", "return", "return"}, 1, 1, false},
        {"returned early then its time passes", {"spawn", "return", "wait 1.5"}, 1, 1, false},
        {"reused restarts its countdown", {"spawn", "wait 1.1", "spawn", "wait 0.5"}, 0, 1, true},
    };
    for (const LifeCycle& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* first = nullptr;
        engine::GameObject* last = nullptr;
        for (const std::string& step : c.steps) {
            if (step == "spawn") {
                last = Spawn(kPuff);
                ASSERT_NE(last, nullptr);
                // The checks below follow this first puff. A later spawn in the same case is
                // expected to take it from the pool again, which is why the cases that end with a
                // live puff expect a pool count of 0.
                if (!first) first = last;
            } else if (step == "return") {
                pool().ReturnGameObject(*last);
            } else {
                // Skips the five characters of "wait " and reads the rest as seconds, so "wait
                // 1.1" runs a frame of 1.1 s.
                world.Frame(std::stod(step.substr(5)));
            }
        }
        EXPECT_EQ(pool().PooledCount(kPuff), c.pooled);
        // Returning the same puff twice must still give one reset and one pool entry. A second
        // entry would let two later spawns share one object.
        EXPECT_EQ(first->GetComponent<EffectResetCounter>()->resets, c.resets);
        EXPECT_EQ(first->ActiveSelf(), c.firstActive);
        // Leave the pool empty of live puffs for the next case.
        if (first->ActiveSelf()) pool().ReturnGameObject(*first);
        // Longer than the puff's delay of 1 s, so a timer left over from this case runs out here
        // and not in the next one.
        world.Frame(2.0);
        // The next case takes the same puff from the pool, so its count has to start from zero
        // again.
        first->GetComponent<EffectResetCounter>()->resets = 0;
        while (pool().PooledCount(kPuff) > 1) Spawn(kPuff);
    }
}

TEST_F(EffectPoolTest, CompanionsByDataKey) {
    engine::GameObject* spark = Spawn(kSpark, {3, 4});
    ASSERT_NE(spark, nullptr);
    auto* create = spark->GetComponent<AutoCreate>();
    ASSERT_NE(create->createTra(), nullptr);
    // Kept as a reference now, because createTra becomes null once the spark goes back, while the
    // puff object itself lives on in the pool.
    engine::GameObject& puff = create->createTra()->GetGameObject();
    EXPECT_EQ(puff.GetTransform().Position().x, 3.0f);

    // Only a skill's record scales the puff.
    create->Init(battle::HitCloneData{});
    // A record of another kind leaves the scale at 1, and the skill record below sets it to 2.
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 1.0f);
    battle::SkillCloneData skill;
    skill.scale = 2.0f;
    create->Init(skill);
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 2.0f);

    // The puff ends by itself first (its scale restored); the spark then leaves smoke where it is.
    world.Frame(1.1);
    EXPECT_FALSE(puff.ActiveSelf());
    // The scale has to be undone when the puff is pooled, or its next user would start at double
    // size.
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 1.0f);
    // The spark was spawned at x = 3, so smoke at x = 5 shows that the place is read when the
    // spark is returned and not when it appeared.
    spark->GetTransform().SetPosition({5, 6, 0});
    pool().ReturnGameObject(*spark);
    EXPECT_EQ(create->createTra(), nullptr);
    std::vector<engine::GameObject*> smoke;
    for (auto* c : world.World().FindComponents<EffectResetCounter>()) {
        // Every prefab but the burst and the two follow effects carries the counter, so the name
        // picks out the smoke. A search is used because the spawned name need not equal the
        // prefab's exactly.
        if (c->GetGameObject().Name().find("Smoke") != std::string::npos) smoke.push_back(&c->GetGameObject());
    }
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(smoke[0]->GetTransform().Position().x, 5.0f);

    // A reused spark makes a new puff; the old one stays with its own life cycle.
    engine::GameObject* again = Spawn(kSpark);
    // The checks after this use the earlier component pointer, which is right only if the pool
    // gave back the same spark.
    ASSERT_EQ(again, spark);
    EXPECT_NE(create->createTra(), nullptr);
}

TEST_F(EffectPoolTest, DelayedChildShowsOncePerInstance) {
    engine::GameObject* burst = Spawn(kBurst);
    ASSERT_NE(burst, nullptr);
    engine::GameObject& ring = burst->GetTransform().Child(0).GetGameObject();
    EXPECT_FALSE(ring.ActiveSelf());
    // Two frames of 0.3 s lie on either side of the half-second delay: 0.3 s is too early and 0.6
    // s is past it.
    world.Frame(0.3);
    EXPECT_FALSE(ring.ActiveSelf());
    world.Frame(0.3);
    EXPECT_TRUE(ring.ActiveSelf());
    pool().ReturnGameObject(*burst);
    ASSERT_EQ(Spawn(kBurst), burst);
    // The pool returned the same burst, and its ring is visible at once: neither the return nor
    // the reuse hides it or starts the delay again.
    EXPECT_TRUE(ring.ActiveSelf());
}

// A character's follow effects: made at its synced start from its row, hidden and shown with
// it, swapped for the shape's own at a shape change and back at the reset, and all back in the
// pool when it goes. A name without a template leaves its slot empty and the rest come.
TEST_F(EffectPoolTest, FollowEffectsComeWithTheShapeAndGoBackToThePool) {
    RegisterFollowEffectClasses();
    RegisterSortingClasses();
    RegisterRenderClasses();
    SpriteSortingLayerUtil::DefineEngineLayers();
    // The look is filed under "Hero", the same id the holder gets below, and Dress needs that
    // match to find it.
    CharacterLooks::Load(R"({"characters": {"Hero": {"body": {"color": "#42CFFF"}, "states": [{"clip": "Idle"}]}}})");
    auto heroRow = std::make_shared<config::PropertyConfigRow>();
    heroRow->ID = "Hero";
    // The second name was never written as a prefab, so its load fails on purpose.
    heroRow->FollowEffect = config::MakeConfigList<std::string>({kAura, "Assets.Resources.Prefab.Effect.Missing.prefab"});
    auto shapeRow = std::make_shared<config::PropertyConfigRow>();
    shapeRow->ID = "Shape";
    shapeRow->FollowEffect = config::MakeConfigList<std::string>({kWings});

    engine::GameObject& hero = world.World().CreateObject("Hero");
    // A scale other than 1 makes it visible later that the aura took the character's scale and did
    // not keep the template's.
    hero.GetTransform().SetLocalScale({1.5f, 1.5f, 1});
    hero.AddComponent<sim::TDTransform2D>();
    hero.AddComponent<battle::BaseStateManager>();
    auto& holder = hero.AddComponent<battle::PropertyHolder>();
    holder.propertyConfigId = "Hero";
    holder.propertyConfigRow = heroRow;
    // The test adds neither the render controller nor the Render child itself and looks both up
    // below, so it stops here if dressing fails.
    ASSERT_TRUE(CharacterLooks::Dress(holder));
    world.Frame();
    auto& view = *hero.GetComponent<BaseCharacterRenderController>();
    // Reads the array anew on each call, because a shape change replaces it and a stored reference
    // would go stale. An empty slot gives null.
    const auto shown = [&](std::size_t slot) -> engine::GameObject* { return (*view.followEffectArray())[slot].Get(); };

    // The capture has to exist before the effects are made, since the missing template is reported
    // during that call.
    testcommon::LogCapture log;
    view.InitAfterPropertyHolderStart();
    ASSERT_TRUE(view.followEffectArray());
    // The failed name keeps its place, so slot numbers still match the row's list, while the
    // holder's follow set below lists just the aura.
    ASSERT_EQ(view.followEffectArray()->size(), 2u);
    engine::GameObject* aura = shown(0);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(shown(1), nullptr);
    const auto entries = log.Entries();  // a copy each call: one copy for both ends
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.second.find("follow effect Assets.Resources.Prefab.Effect.Missing.prefab") != std::string::npos;
    })) << "the missing template is reported";
    EXPECT_EQ(aura->GetTransform().Parent(), &hero.GetTransform()) << "its own component took the character's record";
    EXPECT_EQ(holder.followObjSet.size(), 1u);
    EXPECT_EQ(aura->GetTransform().LocalScale().x, 1.5f);
    auto* glow = aura->GetComponentInChildren<SpriteRendererSortingLayer>(true);
    auto* body = hero.Find("Render")->GetComponentInChildren<SpriteRendererSortingLayer>(true);
    EXPECT_EQ(glow->referenceTra.Get(), &body->GetGameObject()) << "sorts with the character's body";

    struct Step {
        const char* what;
        std::function<void()> act;
        bool active;
    };
    // Hiding and showing alternate, so each step has to change the state left by the one before,
    // and a call that did nothing would fail.
    for (const Step& step : std::vector<Step>{{"hidden", [&] { view.SetIsDisableAllSpriteRenderer(true); }, false},
                                              {"shown", [&] { view.SetIsDisableAllSpriteRenderer(false); }, true},
                                              {"dead", [&] { view.OnCharacterDead(); }, false},
                                              {"reborn", [&] { view.OnCharacterReborn(); }, true}}) {
        step.act();
        EXPECT_EQ(aura->ActiveSelf(), step.active) << step.what;
    }

    auto shape = std::make_shared<config::PrefabInitConfigRow>();
    shape->ID = "ShapeLook";
    shape->Value2 = config::MakeConfigList<int32_t>({1000, 1000, 0, 0});
    battle::TransformRowData record;
    record.type = 1;
    record.prefabInitRow = shape;
    record.propertyRow = shapeRow;
    view.Transform(record, true);
    ASSERT_EQ(view.followEffectArray()->size(), 1u);
    engine::GameObject* wings = shown(0);
    ASSERT_NE(wings, nullptr);
    EXPECT_EQ(wings->Name().find("Wings") != std::string::npos, true);
    // Exactly one aura in the pool means that the swap returned it once, before or while the wings
    // were made.
    EXPECT_EQ(pool().PooledCount(kAura), 1u) << "the old shape's effect went back";

    // The hero's row is stored under 1, the number passed to the reset and also the type of the
    // shape. After the reset the array has the hero's two slots again and not the shape's one.
    holder.propertyRowCacheArray.emplace();
    (*holder.propertyRowCacheArray)[1] = heroRow;
    view.TransformReset(1);
    EXPECT_EQ(pool().PooledCount(kWings), 1u);
    ASSERT_EQ(view.followEffectArray()->size(), 2u);
    // Taking the same object again shows that the swap back reuses the pool and does not make a
    // second aura. It was returned and must come back active.
    EXPECT_EQ(shown(0), aura) << "the pooled aura is taken again";
    EXPECT_TRUE(aura->ActiveSelf());

    view.OnCharacterDestroy();
    // The array is gone altogether, which differs from an array with empty slots. The holder's set
    // must be empty too, or it would still list an object that now belongs to the pool.
    EXPECT_FALSE(view.followEffectArray());
    EXPECT_EQ(pool().PooledCount(kAura), 1u);
    EXPECT_TRUE(holder.followObjSet.empty());
    // The looks are held statically and would otherwise still be there for the tests that run
    // later.
    CharacterLooks::Clear();
}

TEST(AnimationEventRelay, RaisesEachSubscriberOrNothing) {
    AnimationEventCallBack relay;
    // No subscriber exists yet, so this call must do nothing. The code 3 is not kept for later
    // either, as the final list holds 7 alone.
    relay.AnimationEvent(3);
    std::vector<int> got;
    relay.onAnimationEvent.push_back([&](int code) { got.push_back(code); });
    relay.AnimationEvent(7);
    EXPECT_EQ(got, std::vector<int>{7});
}

}  // namespace
}  // namespace view
