/*
 * Exercises an object pool that takes ownership of returned objects and hands them out again, last
 * in first out, from a separate pool for each type named in the call. The pool belongs to a scene:
 * the signal before a load empties it, objects returned until the load ends are dropped, and the
 * next scene gets a new instance. The fixture initialises the state manager first, and pool()
 * looks the instance up on every call, so the tests follow the replacement without holding a stale
 * reference.
 */
#include "core/appstate/SafeCSObjectPoolManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "core/singletons/TestWorld.h"

namespace core {
namespace {

struct Base {
    virtual ~Base() = default;
    int value = 0;
};
struct Derived : Base {};

class SafeCSObjectPoolManagerTest : public ::testing::Test {
protected:
    void SetUp() override { SystemStateManager::Instance().Init(); }
    static SafeCSObjectPoolManager& pool() { return SafeCSObjectPoolManager::Instance(); }
    test::TestWorld world;
};

TEST_F(SafeCSObjectPoolManagerTest, ReturnedObjectComesBackAsItWasLeft) {
    std::unique_ptr<std::vector<int>> a = pool().Get<std::vector<int>>();
    std::unique_ptr<std::vector<int>> b = pool().Get<std::vector<int>>();
    EXPECT_NE(a.get(), b.get());  // an empty pool makes a new one each time

    a->push_back(7);
    std::vector<int>* raw = a.get();
    pool().Return(std::move(a));
    std::unique_ptr<std::vector<int>> again = pool().Get<std::vector<int>>();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(*again, std::vector<int>{7});  // not reset: the caller clears it
}

TEST_F(SafeCSObjectPoolManagerTest, PoolsAreKeyedByTheTypeOfTheCallAndLastInFirstOut) {
    auto first = std::make_unique<Derived>();
    auto second = std::make_unique<Derived>();
    Base* firstRaw = first.get();
    Base* secondRaw = second.get();
    // The explicit type files a Derived under Base; left to deduction, the call would use the
    // Derived pool. The pool then owns it as a Base, so Base needs its virtual destructor.
    pool().Return<Base>(std::move(first));
    pool().Return<Base>(std::move(second));
    EXPECT_NE(pool().Get<Derived>().get(), secondRaw);  // the Derived pool is empty
    std::unique_ptr<Base> top = pool().Get<Base>();
    EXPECT_EQ(top.get(), secondRaw);
    EXPECT_EQ(pool().Get<Base>().get(), firstRaw);
}

TEST_F(SafeCSObjectPoolManagerTest, ReturnListGivesBackEveryElementAndEmptiesTheList) {
    std::vector<std::unique_ptr<Base>> list;
    for (int i = 0; i < 3; ++i) list.push_back(std::make_unique<Base>());
    pool().ReturnList(list);
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(pool().IdleCount(), 3u);
}

TEST_F(SafeCSObjectPoolManagerTest, StandsAsideDuringASceneChangeAndStartsEmptyAfterIt) {
    pool().Return(std::make_unique<Base>());
    EXPECT_EQ(pool().IdleCount(), 1u);

    world.BeginSceneChange();  // before-load empties the pools
    EXPECT_EQ(pool().IdleCount(), 0u);
    // Return still takes ownership here, so the object is destroyed, not handed back. Get keeps
    // working during the change by making a new object.
    pool().Return(std::make_unique<Base>());  // dropped
    EXPECT_EQ(pool().IdleCount(), 0u);
    EXPECT_NE(pool().Get<Base>(), nullptr);

    // This reference notices the destruction of its target. It must be taken before the load
    // finishes, because pool() yields the new instance afterwards.
    engine::Ref<SafeCSObjectPoolManager> old(&pool());
    world.FinishSceneChange("SceneB");
    EXPECT_FALSE(old);  // went with its scene
    EXPECT_EQ(pool().IdleCount(), 0u);
    pool().Return(std::make_unique<Base>());
    EXPECT_EQ(pool().IdleCount(), 1u);
    // The old pool's subscription has to go with it; if it stayed, the count would be 3.
    EXPECT_EQ(world.Loader().beforeSceneLoad.Count(), 2u);  // the new pool and the state manager
}

}  // namespace
}  // namespace core
