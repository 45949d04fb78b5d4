// The broadphase under a real lockstep manager: made at match start with the set-up's tree keys,
// its casts of a tick answered before the next tick, destroyed with the manager.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/LegalPosition.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDTransform2D.h"

namespace sim::test {
namespace {

constexpr int CrateLayer = 9;

std::vector<std::string>& Journal() {
    static std::vector<std::string> lines;
    return lines;
}

class Caster final : public TandemBehaviour {
public:
    bool asked = false;
    void OnSyncedUpdate() override {
        Journal().push_back("update");
        if (asked) return;
        asked = true;
        FastPhysicsManager::BoxCastInThread(
            TDVector2(FP(3), FP::Zero), TDVector2(FP::One, FP::One),
            [](FastPhysicsItem* hit) { Journal().push_back(hit ? "hit " + hit->GetGameObject().Name() : "miss"); },
            1 << CrateLayer);
        Journal().push_back("cast");
    }
};

TEST(BroadphaseUnderTheManager, MadeAtStartCastsAnsweredBeforeTheNextTickDestroyedWithIt) {
    Journal().clear();
    FakeRoom room;
    TestWorld world;
    engine::Scene& scene = world.AddScene("Level");
    engine::GameObject& crate = world.World().CreateObject("Crate", scene);
    crate.SetLayer(CrateLayer);
    crate.AddComponent<TDTransform2D>().SetPosition(TDVector2(FP(3), FP::Zero));
    crate.AddComponent<FastPhysicsItem>().SetSize(TDVector2(FP::One, FP::One));
    world.World().CreateObject("Caster", scene).AddComponent<Caster>();

    FastPhysicsManager::LockstepHooks& hooks = FastPhysicsManager::Hooks();
    hooks.treeKeys = {1 << CrateLayer};
    engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
    managerObject.AddComponent<MySimulationServerCommunicator>();
    auto& manager = managerObject.AddComponent<MyTandemManager>();
    room.players = {{1, "me", true}};
    manager.services.room = &room;
    manager.services.broadphase = &hooks;
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());

    world.Frame();
    EXPECT_TRUE(FastPhysicsManager::IsInitialized());
    EXPECT_EQ(FastPhysicsManager::Lockstep(), &manager);
    ASSERT_GE(Journal().size(), 4u);
    EXPECT_EQ(std::vector<std::string>(Journal().begin(), Journal().begin() + 4),
              (std::vector<std::string>{"update", "cast", "hit Crate", "update"}));

    world.World().DestroyImmediate(managerObject);
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());
    EXPECT_EQ(FastPhysicsManager::Lockstep(), nullptr);
    hooks.treeKeys.clear();
}

}  // namespace
}  // namespace sim::test

namespace sim::test {
namespace {

// The spot search keeps the broadphase's item query after the broadphase is gone (the next level,
// the next match): it must then find nothing to avoid rather than fail the search.
TEST(BroadphaseUnderTheManager, TheSpotSearchAvoidsNothingOnceTheBroadphaseIsGone) {
    FastPhysicsManager::Init();
    FastPhysicsManager::Destroy();
    ASSERT_TRUE(LegalPosition::collectFastPhysicsBoxes);
    std::vector<AABB> boxes;
    EXPECT_NO_THROW(LegalPosition::collectFastPhysicsBoxes(TDVector2(), TDVector2(FP(3), FP(3)), 1, boxes));
    EXPECT_TRUE(boxes.empty());
}

}  // namespace
}  // namespace sim::test
