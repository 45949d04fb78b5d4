#include "core/singletons/SingletonManager.h"

#include <gtest/gtest.h>

#include "core/singletons/TestWorld.h"

namespace core {
namespace {

struct SceneManagerProbe : engine::Behaviour, ISingleton {
    static inline int inits = 0;
    void Init() override { ++inits; }
};

struct KeptManagerProbe : engine::Behaviour, ISingleton {
    static inline int inits = 0;
    void Init() override { ++inits; }
};

// A manager without the start hook.
struct PlainManager : engine::Behaviour {};

class SingletonManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        SceneManagerProbe::inits = 0;
        KeptManagerProbe::inits = 0;
    }
    test::TestWorld world;
};

TEST_F(SingletonManagerTest, PerSceneManagerIsOnePerSceneWithOneInitEach) {
    SceneManagerProbe& first = SingletonManager::GetInstance<SceneManagerProbe>(false);
    SceneManagerProbe& again = SingletonManager::GetInstance<SceneManagerProbe>(false);
    EXPECT_EQ(&first, &again);
    EXPECT_EQ(SceneManagerProbe::inits, 1);

    engine::GameObject* holder = SingletonManager::SceneHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), "SceneSingletonManager");
    EXPECT_EQ(holder->GetScene(), &world.World().ActiveScene());
    EXPECT_EQ(holder->GetComponents<SceneManagerProbe>().size(), 1u);
    EXPECT_NE(holder->GetComponent<SingletonManager::SceneDestroyBehaviour>(), nullptr);
    engine::Ref<SceneManagerProbe> old(&first);

    world.ChangeScene("SceneB");
    EXPECT_FALSE(old);  // destroyed with its scene
    EXPECT_EQ(SingletonManager::SceneHolder(), nullptr);

    SceneManagerProbe& fresh = SingletonManager::GetInstance<SceneManagerProbe>(false);
    EXPECT_EQ(SceneManagerProbe::inits, 2);
    EXPECT_EQ(&fresh, &SingletonManager::GetInstance<SceneManagerProbe>(false));
    EXPECT_EQ(SceneManagerProbe::inits, 2);
    EXPECT_EQ(SingletonManager::SceneHolder()->GetScene()->Name(), "SceneB");
}

TEST_F(SingletonManagerTest, KeptManagerSurvivesSceneLoadsWithOneInit) {
    KeptManagerProbe& kept = SingletonManager::GetInstance<KeptManagerProbe>(true);
    engine::Ref<KeptManagerProbe> ref(&kept);
    for (const char* scene : {"SceneB", "SceneA", "SceneB"}) {
        world.ChangeScene(scene);
        world.Frame();
        EXPECT_EQ(&SingletonManager::GetInstance<KeptManagerProbe>(true), &kept);
    }
    EXPECT_TRUE(ref);
    EXPECT_EQ(KeptManagerProbe::inits, 1);
    engine::GameObject* holder = SingletonManager::DontDestroyHolder();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->Name(), "DontDestroySingletonManager");
    EXPECT_TRUE(holder->GetScene()->IsKeptScene());
}

TEST_F(SingletonManagerTest, EveryRequestMakesTheKeptHolderAndLifetimesStaySeparate) {
    PlainManager& perScene = SingletonManager::GetInstance<PlainManager>(false);
    EXPECT_NE(SingletonManager::DontDestroyHolder(), nullptr);  // made by a per-scene request too
    PlainManager& kept = SingletonManager::GetInstance<PlainManager>(true);
    EXPECT_NE(&perScene, &kept);
    EXPECT_EQ(&perScene.GetGameObject(), SingletonManager::SceneHolder());
    EXPECT_EQ(&kept.GetGameObject(), SingletonManager::DontDestroyHolder());

    // A manager destroyed by hand is made again on the next request.
    engine::Ref<PlainManager> gone(&kept);
    world.World().DestroyImmediate(kept);
    EXPECT_FALSE(gone);
    PlainManager& remade = SingletonManager::GetInstance<PlainManager>(true);
    EXPECT_TRUE(engine::Ref<PlainManager>(&remade));
}

}  // namespace
}  // namespace core
