#include "core/timers/VessaTimerManager.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/appstate/SystemStateManager.h"
#include "core/singletons/TestWorld.h"

namespace core {
namespace {

class VessaTimerManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SystemStateManager::Instance().Init(); }
    float Now() { return world.World().RealtimeSinceStartup(); }
    test::TestWorld world;
    std::vector<int> fired;
};

TEST_F(VessaTimerManagerTest, FiresOnRealTimeWhateverTheTimeScaleOrPause) {
    world.World().SetTimeScale(0);
    world.World().SetPaused(true);
    VessaTimerManager::Instance().SetTimer([&] { fired.push_back(1); }, 1, 3, 0.5);
    for (int i = 0; i < 9; ++i) world.Frame(0.25);  // 0.25 .. 2.25 s
    EXPECT_EQ(fired.size(), 3u);
    EXPECT_EQ(VessaTimerManager::Instance().Count(), 0u);
}

TEST_F(VessaTimerManagerTest, StandsStillDuringASceneChangeThenFiresOnce) {
    VessaTimerManager& timers = VessaTimerManager::Instance();
    timers.SetTimer([&] { fired.push_back(0); }, 0.5, 0, 0.1f);
    world.Frame(0.1);
    EXPECT_TRUE(fired.empty());

    world.BeginSceneChange();
    for (int i = 0; i < 10; ++i) world.Frame(0.1);  // time runs on, nothing fires
    EXPECT_TRUE(fired.empty());

    // Ending the change without a load (an additive one, say) keeps the scene's manager.
    world.Loader().afterSceneLoaded.Emit();
    world.Frame(0.1);
    EXPECT_EQ(fired.size(), 1u);  // came due long ago: fires once, catches up one interval per frame
    world.Frame(0.001);
    EXPECT_EQ(fired.size(), 2u);
}

TEST_F(VessaTimerManagerTest, ManagerAndItsTimersGoWithTheSceneButHandlesStayUnique) {
    VessaTimerManager& first = VessaTimerManager::Instance();
    int a = first.SetTimer([&] { fired.push_back(1); }, 1);
    engine::Ref<VessaTimerManager> old(&first);

    world.ChangeScene("SceneB");
    EXPECT_FALSE(old);
    VessaTimerManager& second = VessaTimerManager::Instance();
    EXPECT_EQ(second.Count(), 0u);
    int b = second.SetTimer([&] { fired.push_back(2); }, 1);
    EXPECT_GT(b, a);
    EXPECT_NE(a, 0);
    EXPECT_EQ(VessaTimerManager::TimerIndex(), b + 1);

    for (int i = 0; i < 15; ++i) world.Frame(0.1);
    EXPECT_EQ(fired, (std::vector<int>{2}));  // the old scene's timer never fires
}

}  // namespace
}  // namespace core
