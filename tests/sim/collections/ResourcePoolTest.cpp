/*
 * Checks object pools that are either registered once per type or made fresh for the caller. An
 * object leaves through GetNew as a unique_ptr and returns through GiveBack or GiveBackDebug, and
 * the last one returned is the next one out. Registered pools and the error sink are static state,
 * so the fixture clears the registry after each test, and the test that sets a sink takes it off
 * again.
 */
#include "sim/collections/ResourcePool.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/LogCapture.h"

namespace sim {
namespace {

struct Record : ResourcePoolItem {
    int value = 0;
    int cleanUps = 0;
    void CleanUp() override {
        value = 0;
        ++cleanUps;
    }
};

struct Plain {
    int value = 7;
};

struct Counted {
    static inline int made = 0;
    Counted() { ++made; }
};

// A pool that makes something other than the default.
class PresetPool : public ResourcePool<std::vector<int>> {
protected:
    // Three nines differ from the empty vector a default-made one would be, so a pool that skipped
    // this override would show.
    std::unique_ptr<std::vector<int>> NewInstance() override { return std::make_unique<std::vector<int>>(3, 9); }
};

class ResourcePoolTest : public ::testing::Test {
protected:
    void TearDown() override { ResourcePoolBase::CleanUpAll(); }
};

TEST_F(ResourcePoolTest, RegisteredAndFreshPools) {
    const auto a = ResourcePool<Record>::GetPool(false);
    const auto b = ResourcePool<Record>::GetPool(false);
    EXPECT_EQ(a, b);
    const auto fresh1 = ResourcePool<Record>::GetPool(true);
    const auto fresh2 = ResourcePool<Record>::GetPool(true);
    EXPECT_NE(fresh1, a);
    EXPECT_NE(fresh1, fresh2);
    EXPECT_EQ(ResourcePool<Record>::GetPool(false), a);  // fresh pools are not registered
    // The two pools have different types, so they are compared as plain addresses.
    EXPECT_NE(static_cast<void*>(ResourcePool<Plain>::GetPool(false).get()), static_cast<void*>(a.get()));
}

TEST_F(ResourcePoolTest, ReuseIsLastInFirstOutAndAlwaysCleaned) {
    auto pool = ResourcePool<Record>::GetPool(true);
    auto made = pool->GetNew();  // just made: cleaned too
    EXPECT_EQ(made->cleanUps, 1);
    auto a = pool->GetNew();
    Record* rawA = a.get();
    Record* rawB = made.get();
    a->value = 5;
    made->value = 6;
    pool->GiveBack(std::move(a));
    pool->GiveBack(std::move(made));
    EXPECT_EQ(pool->FreeCount(), 2u);
    // made went back last, so it comes out first. Each object is cleaned once when made and once
    // for its trip through the pool, which gives 2.
    auto first = pool->GetNew();
    auto second = pool->GetNew();
    EXPECT_EQ(first.get(), rawB);
    EXPECT_EQ(second.get(), rawA);
    EXPECT_EQ(first->value, 0);
    EXPECT_EQ(first->cleanUps, 2);
    EXPECT_EQ(second->value, 0);
    EXPECT_EQ(second->cleanUps, 2);
    EXPECT_EQ(pool->FreeCount(), 0u);
}

TEST_F(ResourcePoolTest, MakesOnlyWhenEmptyAndUsesTheOverride) {
    // The count is static and outlives a test, so it starts again here.
    Counted::made = 0;
    auto pool = ResourcePool<Counted>::GetPool(false);
    auto c = pool->GetNew();
    pool->GiveBack(std::move(c));
    c = pool->GetNew();
    EXPECT_EQ(Counted::made, 1);

    PresetPool preset;
    EXPECT_EQ(*preset.GetNew(), std::vector<int>(3, 9));
    auto presetRegistered = ResourcePoolBase::GetPoolOf<PresetPool>(false);
    EXPECT_EQ(presetRegistered, ResourcePoolBase::GetPoolOf<PresetPool>(false));
    EXPECT_EQ(presetRegistered->GetNew()->size(), 3u);
}

TEST_F(ResourcePoolTest, CleanUpAllResetsAndForgetsPools) {
    auto before = ResourcePool<Plain>::GetPool(false);
    before->GiveBack(std::make_unique<Plain>());
    ResourcePoolBase::CleanUpAll();
    EXPECT_EQ(before->FreeCount(), 0u);  // reset, and still usable by whoever holds it
    auto after = ResourcePool<Plain>::GetPool(false);
    // before still holds the old pool, so the new one cannot sit at the same address by chance.
    EXPECT_NE(after, before);
    EXPECT_EQ(after->FreeCount(), 0u);
}

std::vector<std::string> g_errors;

TEST_F(ResourcePoolTest, GiveBackDebugRefusesAnObjectAlreadyInThePool) {
    ResourcePoolBase::SetErrorSink([](std::string_view m) { g_errors.emplace_back(m); });
    auto pool = ResourcePool<Plain>::GetPool(true);
    auto obj = pool->GetNew();
    // Kept because the move below empties obj; the second return needs the same address.
    Plain* raw = obj.get();
    pool->GiveBackDebug(std::move(obj));
    // The same object a second time (only reachable through a raw pointer): refused, not freed.
    pool->GiveBackDebug(std::unique_ptr<Plain>(raw));
    EXPECT_EQ(pool->FreeCount(), 1u);
    ASSERT_EQ(g_errors.size(), 1u);
    EXPECT_NE(g_errors[0].find("already in the pool"), std::string::npos);
    // The temporary unique_ptr frees the object as this statement ends, so raw must not be read
    // after it.
    EXPECT_EQ(pool->GetNew().get(), raw);
    // Left in place, the sink would take the refusals that the next test expects in the log.
    ResourcePoolBase::SetErrorSink(nullptr);
}

TEST_F(ResourcePoolTest, WithoutASinkRefusalsGoToTheEngineLog) {
    const testcommon::LogCapture log;
    auto pool = ResourcePool<Plain>::GetPool(true);
    auto obj = pool->GetNew();
    Plain* raw = obj.get();
    pool->GiveBackDebug(std::move(obj));
    pool->GiveBackDebug(std::unique_ptr<Plain>(raw));
    const auto logged = log.Entries();
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].first, engine::LogType::Error);
    EXPECT_NE(logged[0].second.find("already in the pool"), std::string::npos);
    EXPECT_EQ(pool->GetNew().get(), raw);
}

}  // namespace
}  // namespace sim
