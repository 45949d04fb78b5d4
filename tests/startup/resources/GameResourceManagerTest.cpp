/*
 * Runs GameResourceManager against real bundles built from two small templates, following objects
 * from load through instantiation, return to the pool and reuse. The fixture builds the content,
 * loads the config rows that map ids to templates, and starts the bundle manager that the resource
 * manager reads through. The number of bundle files opened serves as the probe for caching: an
 * unchanged count means that a request was met from memory. Static hooks outlive a test, so those
 * that are set here are cleared again.
 */
#include "startup/resources/GameResourceManager.h"

#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "PrefabRows.h"
#include "common/TempFolder.h"
#include "config/tables/PrefabInitConfig.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "startup/bundles/AssetBundleManager.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TandemManager.h"
#include "startup/resources/PrefabInit.h"

namespace resources {
namespace {

// Records the pool hooks of its object.
struct PoolCounter : engine::Behaviour, core::IPoolObj {
    // Call order matters as much as the calls themselves, so the hooks append to one shared list.
    std::vector<std::string> calls;
    void PoolStartImmediately() override { calls.push_back("startNow"); }
    void PoolStart() override { calls.push_back("start"); }
    void ResetObj() override { calls.push_back("reset"); }
};

// Receives the value that NormalPrefabInit takes from the config row, which lets a test see
// whether initialisation ran and for which id.
struct KeyValueHolder : engine::Behaviour, IKeyValueData {
    std::map<std::string, std::string> values;
    void SetValue(const std::string& key, const std::string& value) override { values[key] = value; }
};

constexpr const char* kEffect = "Assets.Resources.Prefab.Effect.Spark.prefab";
constexpr const char* kProp = "Assets.Resources.Prefab.Prop.Chest.prefab";

// Column 0 is the id and column 1 the template path, so value N sits in column N + 1: value14 goes
// to column 15.
std::string Row(const std::string& id, const std::string& base, const std::string& v1, int value14) {
    return test::PrefabRow({{0, id}, {1, base}, {2, v1}, {15, std::to_string(value14)}});
}

class GameResourceManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Templates name their components by string, so the types are registered before anything
        // is instantiated.
        engine::ComponentRegistry::Global().Register<PoolCounter>("PoolCounter");
        engine::ComponentRegistry::Global().Register<KeyValueHolder>("KeyValueHolder");
        engine::ComponentRegistry::Global().Register<NormalPrefabInit>("NormalPrefabInit");
        src_.Write("Prefab/Effect/Spark.prefab",
                   R"({"name": "Spark", "children": [{"name": "Glow", "active": false, "components": [{"type": "PoolCounter"}]}]})");
        src_.Write("Prefab/Prop/Chest.prefab",
                   R"({"name": "Chest", "layer": 3, "components": [{"type": "NormalPrefabInit", "fields": {"configKeyName": "ChestId"}},
                       {"type": "KeyValueHolder"}, {"type": "PoolCounter"}]})");
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        // Both ids share one template but differ in value 1 and value 14, so a reused object shows
        // which row it was last set up from.
        config::PrefabInitConfig::LoadInstance(Row("Chest01", kProp, "gold", 0) + Row("Chest02", kProp, "silver", 2));

        engine::GameObject& keep = world.World().CreateObject("Managers");
        world.World().KeepAcrossLoads(keep);
        bundles = &keep.AddComponent<BundleWorks::AssetBundleManager>();
        bundles->SetPathResolver(BundleWorks::AssetBundlePathResolver(data_.Path(), pkg_.Path()));
        bundles->Init(nullptr);
        // Init finishes over the following frames; loads before that would find no dependency
        // information.
        world.Frame();
        world.Frame();
    }
    // The hook is static: left set, it would make capped kinds fail in later tests.
    void TearDown() override { GameResourceManager::isReconnecting = nullptr; }

    GameResourceManager& grm() { return GameResourceManager::Instance(); }

    testcommon::TempFolder src_{"grm_src"};
    testcommon::TempFolder pkg_{"grm_pkg"};
    testcommon::TempFolder data_{"grm_data"};
    // Declared after the folders, so it is destroyed before them: the bundle manager ends while
    // its files still exist.
    core::test::TestWorld world;
    // Owned by the kept object in the world; this is only a view of it.
    BundleWorks::AssetBundleManager* bundles = nullptr;
};

TEST_F(GameResourceManagerTest, CappedKindRefusesAtItsCapAndWhileReconnecting) {
    std::vector<engine::GameObject*> live;
    // 30 is the cap for Effect, so each of these loads must succeed and the next one must give
    // null.
    for (int i = 0; i < 30; ++i) {
        live.push_back(grm().LoadSyncAndInstantiate(kEffect, {1.0f, 2.0f}, 90.0f, GameObjectType::Effect));
        ASSERT_NE(live.back(), nullptr);
    }
    EXPECT_EQ(grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Effect), nullptr);
    EXPECT_EQ(grm().LiveCount(GameObjectType::Effect), 30);
    // Returning an object frees its slot at once, so the next load brings the count back to 30.
    grm().ReturnGameObject(*live.back());
    EXPECT_NE(grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Effect), nullptr);

    // Frees a slot first, so the refusal below can only come from reconnecting, not from the cap.
    // The count of 29 shows that a refused load takes no slot.
    grm().DestroyGameObject(*live.front());
    GameResourceManager::isReconnecting = [] { return true; };
    EXPECT_EQ(grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Effect), nullptr);
    EXPECT_EQ(grm().LiveCount(GameObjectType::Effect), 29);
    EXPECT_NE(grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Normal), nullptr);  // uncapped kinds still come
}

TEST_F(GameResourceManagerTest, ReturnedObjectIsReusedWithItsPoolHooks) {
    engine::GameObject* first = grm().LoadSyncAndInstantiate(kEffect, {0.0f, 0.0f}, 0.0f);
    const int opened = bundles->FilesOpened();
    grm().ReturnGameObject(*first);
    EXPECT_FALSE(first->ActiveSelf());
    EXPECT_EQ(grm().PooledCount(kEffect), 1u);
    grm().ReturnGameObject(*first);  // twice: still one pooled
    EXPECT_EQ(grm().PooledCount(kEffect), 1u);

    engine::GameObject* again = grm().LoadSyncAndInstantiate(kEffect, {5.0f, 6.0f}, 0.0f);
    EXPECT_EQ(again, first);
    EXPECT_TRUE(again->ActiveSelf());
    // A reused object takes the new position, not the one it was returned with.
    EXPECT_EQ(again->GetTransform().Position().x, 5.0f);
    EXPECT_EQ(bundles->FilesOpened(), opened);
    // The counter sits on an inactive child: the pool still finds it.
    auto* counter = again->GetComponentInChildren<PoolCounter>(true);
    ASSERT_NE(counter, nullptr);
    // The exact list shows that each hook ran once across the creation, the double return and the
    // reuse; the second return adds no further reset.
    EXPECT_EQ(counter->calls, (std::vector<std::string>{"reset", "startNow", "start"}));
}

TEST_F(GameResourceManagerTest, IdsSharingATemplateSharePoolAndAreInitialisedAgain) {
    engine::GameObject* chest = grm().LoadSyncAndInstantiate("Chest01", GameObjectType::Normal);
    ASSERT_NE(chest, nullptr);
    // The key comes from the template's configKeyName field, the value from the row.
    EXPECT_EQ(chest->GetComponent<KeyValueHolder>()->values.at("ChestId"), "gold");
    EXPECT_EQ(chest->Layer(), 3);  // value14 0 keeps the template's layer
    grm().ReturnGameObject(*chest);

    engine::GameObject* other = grm().LoadSyncAndInstantiate("Chest02", GameObjectType::Normal);
    // The pool is keyed by template, not by id, so an object returned as Chest01 serves Chest02.
    EXPECT_EQ(other, chest);
    EXPECT_EQ(other->GetComponent<KeyValueHolder>()->values.at("ChestId"), "silver");
    EXPECT_EQ(other->Layer(), 8);  // camp code 2
    EXPECT_EQ(other->GetComponent<PrefabInit>()->row->ID, "Chest02");
    grm().ReturnGameObject(*other);
    // The layer must go back to the template's 3: value14 0 does not mean keeping the 8 left by
    // the previous use.
    EXPECT_EQ(grm().LoadSyncAndInstantiate("Chest01", GameObjectType::Normal)->Layer(), 3);
}

TEST_F(GameResourceManagerTest, ObjectMadeByPathIsNotInitialisedWhenAnIdReusesIt) {
    engine::GameObject* byPath = grm().LoadSyncAndInstantiate(kProp, GameObjectType::Normal);
    EXPECT_TRUE(byPath->GetComponent<KeyValueHolder>()->values.empty());
    grm().ReturnGameObject(*byPath);
    // How an object was first made decides: reuse by id sets up again only objects that were made
    // by id, as in the test before, so this one keeps its empty values.
    engine::GameObject* byId = grm().LoadSyncAndInstantiate("Chest01", GameObjectType::Normal);
    EXPECT_EQ(byId, byPath);
    EXPECT_TRUE(byId->GetComponent<KeyValueHolder>()->values.empty());
}

TEST_F(GameResourceManagerTest, PreloadOnceAndUnknownsFailClearly) {
    grm().AddObjPool("Chest01");
    const int opened = bundles->FilesOpened();
    grm().AddObjPool("Chest01");
    // Chest02 was never preloaded, but it shares Chest01's template, so no file is opened.
    grm().LoadSync("Chest02");
    EXPECT_EQ(bundles->FilesOpened(), opened);
    EXPECT_THROW(grm().LoadSyncAndInstantiate("NoSuchId", GameObjectType::Normal), std::exception);

    engine::GameObject& stranger = world.World().CreateObject("Stranger");
    // The Ref turns false once its object is destroyed, so the check never touches the object
    // itself.
    engine::Ref<engine::GameObject> ref(&stranger);
    grm().ReturnGameObject(stranger);  // not made here: destroyed instead
    world.Frame();
    EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace resources

namespace resources {
namespace {

struct FlyText : UIFlyObjCache {
    int uses = 0;
};

TEST_F(GameResourceManagerTest, ComponentLookupsAreCachedPerObjectUntilItIsDestroyed) {
    engine::GameObject* spark = grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Normal);
    EXPECT_EQ(grm().GetGameObjectTDCollider2D(*spark), nullptr);
    spark->AddComponent<sim::TDBoxCollider2D>();
    EXPECT_EQ(grm().GetGameObjectTDCollider2D(*spark), nullptr);  // missing is remembered
    // The template has no such component, yet a reference comes back, so the first call supplies
    // one. The second call must return the same instance for the 3 to survive.
    grm().GetGameObjectUIFlyObjCache<FlyText>(*spark).uses = 3;
    EXPECT_EQ(grm().GetGameObjectUIFlyObjCache<FlyText>(*spark).uses, 3);

    engine::GameObject* other = grm().LoadSyncAndInstantiate(kEffect, GameObjectType::Normal);
    // Here the component is added before the first lookup, so it is found; the miss remembered for
    // spark does not carry over to another object.
    other->AddComponent<sim::TDBoxCollider2D>();
    EXPECT_NE(grm().GetGameObjectTDCollider2D(*other), nullptr);
}

// The manager goes with its scene. The lockstep's step-end handler it installed is put back only
// while it is still the handler itself: one chained in after it (the weapons' pools) stays.
TEST_F(GameResourceManagerTest, AStepEndHandlerChainedInAfterTheManagersOutlivesIt) {
    struct Case {
        bool chainAfter;
        int chainedRuns;  // calls of the later handler after the manager is gone
        bool handlerLeft;
    };
    for (const Case c : {Case{true, 1, true}, Case{false, 0, false}}) {
        SCOPED_TRACE(c.chainAfter ? "chained after" : "alone");
        // The chained handler of the previous case still refers to that pass's runs variable, so
        // it must be dropped before anything can call it. Clearing also lets the new manager
        // install its handler on an empty slot.
        sim::TandemManager::onStepUpdateEndAction = nullptr;
        GameResourceManager& manager = grm();
        int runs = 0;
        if (c.chainAfter) {
            // The capture copies the installed handler before the assignment replaces it, so the
            // chain keeps calling the manager's.
            sim::TandemManager::onStepUpdateEndAction = [previous = sim::TandemManager::onStepUpdateEndAction, &runs] {
                if (previous) previous();
                ++runs;
            };
        }
        world.World().Destroy(manager.GetGameObject());
        world.Frame();
        EXPECT_EQ(static_cast<bool>(sim::TandemManager::onStepUpdateEndAction), c.handlerLeft);
        // In the chained case this also reaches the manager's own handler through previous, after
        // the manager is gone, and then counts one run.
        if (sim::TandemManager::onStepUpdateEndAction) sim::TandemManager::onStepUpdateEndAction();
        EXPECT_EQ(runs, c.chainedRuns);
    }
    sim::TandemManager::onStepUpdateEndAction = nullptr;
}

}  // namespace
}  // namespace resources
