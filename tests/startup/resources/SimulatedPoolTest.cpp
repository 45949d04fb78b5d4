// Simulated objects through the resource manager on a running local lockstep: a pooled object
// taken again within a step is active at once, and its start hooks and its restart in the
// simulation come at the end of the step.
#include <gtest/gtest.h>

#include "ContentBuilder.h"
#include "common/TempFolder.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/ComponentRegistry.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/resources/GameResourceManager.h"

namespace resources {
namespace {

// Writes each hook call to a journal. The prefab creates the probe by its type name, so the test
// reads the calls from a static list instead of from the object.
struct PoolProbe : sim::TandemBehaviour, core::IPoolObj {
    static std::vector<std::string>& Journal() {
        static std::vector<std::string> j;
        return j;
    }
    void OnSyncedUpdate() override { Journal().push_back("update"); }
    void PoolStartImmediately() override { Journal().push_back("startNow"); }
    void PoolStart() override { Journal().push_back("start"); }
    void ResetObj() override { Journal().push_back("reset"); }
};

constexpr const char* kBolt = "Assets.Resources.Prefab.Bolt.prefab";

class SimulatedPoolTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The prefab text names its component by this string, so the type has to be registered
        // before the prefab is instantiated.
        engine::ComponentRegistry::Global().Register<PoolProbe>("PoolProbe");
        src_.Write("Prefab/Bolt.prefab", R"({"name": "Bolt", "components": [{"type": "PoolProbe"}]})");
        // Builds the bundles from the source folder into the package folder, which the path
        // resolver below then reads.
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        scene = &world.AddScene("Level");
        engine::GameObject& keep = world.World().CreateObject("Bundles");
        // The bundle manager must outlive scene changes, so its object is kept apart from the
        // level's.
        world.World().KeepAcrossLoads(keep);
        auto& bundles = keep.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(pkg_.Path(), pkg_.Path()));
        bundles.Init(nullptr);
        world.Frame();
        world.Frame();
        engine::GameObject& o = world.World().CreateObject("Manager", *scene);
        o.AddComponent<sim::MySimulationServerCommunicator>();
        manager = &o.AddComponent<sim::MyTandemManager>();
        manager->services.room = &room;
        room.players = {{1, "me", true}};
        world.Frame();
        // Drops whatever was recorded while setting up, since the journal is shared by all tests
        // of the process.
        PoolProbe::Journal().clear();
    }
    // The hook is static, so one left set would still be called after this test's world is gone.
    void TearDown() override { sim::TandemManager::onStepUpdateEndAction = nullptr; }
    // Forces the running state and then asks for one update. The result tells whether a step
    // really ran, which is why the test asserts it each time.
    bool Step() {
        manager->Lockstep()->ForceSetSimulationStateRunning();
        return manager->Lockstep()->NewUpdate(true);
    }

    // Members are destroyed in reverse order, so the world goes before the folders its bundles
    // were read from.
    testcommon::TempFolder src_{"simpool_src"};
    testcommon::TempFolder pkg_{"simpool_pkg"};
    sim::test::TestWorld world;
    sim::test::FakeRoom room;
    engine::Scene* scene = nullptr;
    sim::MyTandemManager* manager = nullptr;
};

TEST_F(SimulatedPoolTest, ReusedObjectRestartsAtTheEndOfTheStep) {
    GameResourceManager& grm = GameResourceManager::Instance();
    engine::GameObject* bolt = grm.LoadSyncAndSyncInstantiate(kBolt, sim::TDVector2::zero, sim::FP::Zero, nullptr, nullptr);
    ASSERT_NE(bolt, nullptr);
    // Takes the new object through its first step, so that what follows is about reuse only.
    ASSERT_TRUE(Step());
    grm.SyncReturn(*bolt);
    EXPECT_FALSE(bolt->ActiveSelf());
    PoolProbe::Journal().clear();

    engine::GameObject* again = grm.LoadSyncAndSyncInstantiate(kBolt, sim::TDVector2(sim::FP(2), sim::FP(3)), sim::FP::Zero,
                                                               nullptr, nullptr);
    // The same pointer shows that the object came from the pool and was not built anew.
    EXPECT_EQ(again, bolt);
    EXPECT_TRUE(again->ActiveSelf());
    // Only the immediate hook has run at this point; the ordinary start hook waits for the step.
    EXPECT_EQ(PoolProbe::Journal(), (std::vector<std::string>{"startNow"}));
    ASSERT_TRUE(Step());
    // The step ran without it; its start hook came at the step's end, then it is back in.
    EXPECT_EQ(PoolProbe::Journal(), (std::vector<std::string>{"startNow", "start"}));
    ASSERT_TRUE(Step());
    EXPECT_EQ(PoolProbe::Journal().back(), "update");
}

}  // namespace
}  // namespace resources
