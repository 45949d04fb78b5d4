#include "view/effects/Effects.h"

#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "battle/level/SerializeData.h"
#include "common/TempFolder.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/resources/GameResourceManager.h"

namespace view {
namespace {

constexpr const char* kPuff = "Assets.Resources.Prefab.Effect.Puff.prefab";
constexpr const char* kSpark = "Assets.Resources.Prefab.Effect.Spark.prefab";
constexpr const char* kSmoke = "Assets.Resources.Prefab.Effect.Smoke.prefab";
constexpr const char* kBurst = "Assets.Resources.Prefab.Effect.Burst.prefab";

// Counts the pool's resets of its object.
struct EffectResetCounter : engine::Behaviour, core::IPoolObj {
    int resets = 0;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override { ++resets; }
};

class EffectPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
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
        src_.Write("Prefab/Effect/Smoke.prefab", R"({"name": "Smoke", "components": [{"type": "EffectResetCounter"}]})");
        // A burst whose child shows after half a second.
        src_.Write("Prefab/Effect/Burst.prefab", R"({"name": "Burst", "components": [
            {"type": "DelayActive", "fields": {"delayActiveObj": "ring", "delayActiveTime": 0.5}}],
            "children": [{"name": "Ring", "id": "ring"}]})");
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        engine::GameObject& keep = world.World().CreateObject("Managers");
        world.World().KeepAcrossLoads(keep);
        auto& bundles = keep.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(data_.Path(), pkg_.Path()));
        bundles.Init(nullptr);
        world.Frame();
        world.Frame();
    }
    resources::GameResourceManager& pool() { return resources::GameResourceManager::Instance(); }
    engine::GameObject* Spawn(const char* path, engine::Vector2 at = {0, 0}) {
        return pool().LoadSyncAndInstantiate(path, at, 0.0f, resources::GameObjectType::Normal);
    }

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
                if (!first) first = last;
            } else if (step == "return") {
                pool().ReturnGameObject(*last);
            } else {
                world.Frame(std::stod(step.substr(5)));
            }
        }
        EXPECT_EQ(pool().PooledCount(kPuff), c.pooled);
        EXPECT_EQ(first->GetComponent<EffectResetCounter>()->resets, c.resets);
        EXPECT_EQ(first->ActiveSelf(), c.firstActive);
        // Leave the pool empty of live puffs for the next case.
        if (first->ActiveSelf()) pool().ReturnGameObject(*first);
        world.Frame(2.0);
        first->GetComponent<EffectResetCounter>()->resets = 0;
        while (pool().PooledCount(kPuff) > 1) Spawn(kPuff);
    }
}

TEST_F(EffectPoolTest, CompanionsByDataKey) {
    engine::GameObject* spark = Spawn(kSpark, {3, 4});
    ASSERT_NE(spark, nullptr);
    auto* create = spark->GetComponent<AutoCreate>();
    ASSERT_NE(create->createTra(), nullptr);
    engine::GameObject& puff = create->createTra()->GetGameObject();
    EXPECT_EQ(puff.GetTransform().Position().x, 3.0f);

    // Only a skill's record scales the puff.
    create->Init(battle::HitCloneData{});
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 1.0f);
    battle::SkillCloneData skill;
    skill.scale = 2.0f;
    create->Init(skill);
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 2.0f);

    // The puff ends by itself first (its scale restored); the spark then leaves smoke where it is.
    world.Frame(1.1);
    EXPECT_FALSE(puff.ActiveSelf());
    EXPECT_EQ(puff.GetTransform().LocalScale().x, 1.0f);
    spark->GetTransform().SetPosition({5, 6, 0});
    pool().ReturnGameObject(*spark);
    EXPECT_EQ(create->createTra(), nullptr);
    std::vector<engine::GameObject*> smoke;
    for (auto* c : world.World().FindComponents<EffectResetCounter>()) {
        if (c->GetGameObject().Name().find("Smoke") != std::string::npos) smoke.push_back(&c->GetGameObject());
    }
    ASSERT_EQ(smoke.size(), 1u);
    EXPECT_EQ(smoke[0]->GetTransform().Position().x, 5.0f);

    // A reused spark makes a new puff; the old one stays with its own life cycle.
    engine::GameObject* again = Spawn(kSpark);
    ASSERT_EQ(again, spark);
    EXPECT_NE(create->createTra(), nullptr);
}

TEST_F(EffectPoolTest, DelayedChildShowsOncePerInstance) {
    engine::GameObject* burst = Spawn(kBurst);
    ASSERT_NE(burst, nullptr);
    engine::GameObject& ring = burst->GetTransform().Child(0).GetGameObject();
    EXPECT_FALSE(ring.ActiveSelf());
    world.Frame(0.3);
    EXPECT_FALSE(ring.ActiveSelf());
    world.Frame(0.3);
    EXPECT_TRUE(ring.ActiveSelf());
    pool().ReturnGameObject(*burst);
    ASSERT_EQ(Spawn(kBurst), burst);
    EXPECT_TRUE(ring.ActiveSelf());
}

TEST(AnimationEventRelay, RaisesEachSubscriberOrNothing) {
    AnimationEventCallBack relay;
    relay.AnimationEvent(3);
    std::vector<int> got;
    relay.onAnimationEvent.push_back([&](int code) { got.push_back(code); });
    relay.AnimationEvent(7);
    EXPECT_EQ(got, std::vector<int>{7});
}

}  // namespace
}  // namespace view
