#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "core/singletons/AutoCacheData.h"
#include "core/singletons/FlexibleArray.h"
#include "core/singletons/ThreadSafeConcurrentBagPool.h"

namespace core {
namespace {

struct Cell {
    int x;
    int y;
};

TEST(FlexibleArrayTest, RangesIncludeNegativeCoordinates) {
    FlexibleArray<int> a(-2, 2, -1, 1);
    EXPECT_EQ(a.RowCount(), 5);
    EXPECT_EQ(a.ColumnCount(), 3);

    struct Case {
        int x, y;
        bool legal;
    };
    for (const Case& c : std::vector<Case>{{-2, -1, true}, {2, 1, true}, {0, 0, true}, {3, 0, false},
                                          {-3, 0, false}, {0, 2, false}, {0, -2, false}}) {
        EXPECT_EQ(a.IsLegal(c.x, c.y), c.legal) << c.x << "," << c.y;
        EXPECT_EQ(a.IsLegal(Cell{c.x, c.y}), c.legal);
        if (!c.legal) {
            EXPECT_THROW(a(c.x, c.y), std::out_of_range);
            EXPECT_THROW((a[Cell{c.x, c.y}] = 1), std::out_of_range);
        }
    }
    // Extreme coordinates do not wrap into the array.
    EXPECT_FALSE(a.IsLegal(INT32_MAX, 0));
    EXPECT_FALSE(a.IsLegal(0, INT32_MIN));
}

TEST(FlexibleArrayTest, EveryCellIsItsOwnAndClearResetsThem) {
    FlexibleArray<int> a(27, 79, -15, 15);
    for (int x = 27; x <= 79; ++x)
        for (int y = -15; y <= 15; ++y) a(x, y) = x * 100 + y;
    for (int x = 27; x <= 79; ++x)
        for (int y = -15; y <= 15; ++y) ASSERT_EQ((a[Cell{x, y}]), x * 100 + y);

    a.SetDefaultValue(7);
    EXPECT_EQ(a(27, -15), 7);
    EXPECT_EQ(a(79, 15), 7);
    a.Clear();
    EXPECT_EQ(a(50, 0), 0);

    FlexibleArray<std::string> names(0, 1, 0, 1);
    names(1, 1) = "Cloud1_1";
    names.Clear();
    EXPECT_EQ(names(1, 1), "");
}

struct Value {
    int id;
    std::string key;
};

TEST(AutoCacheDataTest, EvictsTheLeastRecentlyUsedAndRecyclesItsValue) {
    int created = 0;
    std::vector<std::string> recycledFrom;
    AutoCacheData<std::string, std::unique_ptr<Value>> cache(
        2,
        [&](const std::string& key) { return std::make_unique<Value>(Value{++created, key}); },
        [&](std::unique_ptr<Value>&& old, const std::string& key) {
            recycledFrom.push_back(old->key);
            old->key = key;
            return std::move(old);
        });

    Value* a = cache.Get("a").get();
    Value* b = cache.Get("b").get();
    EXPECT_EQ(cache.Get("a").get(), a);
    Value* c = cache.Get("c").get();  // b is the least recently used, not a
    EXPECT_EQ(c, b);                   // the same object, refilled for c
    EXPECT_EQ(c->key, "c");
    EXPECT_EQ(recycledFrom, (std::vector<std::string>{"b"}));
    EXPECT_EQ(created, 2);

    EXPECT_EQ(cache.Get("a").get(), a);  // still cached
    cache.Get("b");                       // now c is the oldest
    EXPECT_EQ(recycledFrom, (std::vector<std::string>{"b", "c"}));
    EXPECT_EQ(cache.Get("a")->key, "a");
    EXPECT_EQ(cache.Count(), 2u);
    EXPECT_EQ(created, 2);
}

TEST(AutoCacheDataTest, BadConstructionFails) {
    auto make = [](const int& k) { return k; };
    auto set = [](int&&, const int& k) { return k; };
    EXPECT_THROW((AutoCacheData<int, int>(0, make, set)), std::invalid_argument);
    EXPECT_THROW((AutoCacheData<int, int>(1, nullptr, set)), std::invalid_argument);
}

struct Item : sim::ResourcePoolItem {
    int cleanUps = 0;
    int payload = 0;
    void CleanUp() override {
        ++cleanUps;
        payload = 0;
    }
};

TEST(ThreadSafeConcurrentBagPoolTest, GeneratorIsRequired) {
    try {
        ThreadSafeConcurrentBagPool<Item> pool(nullptr);
        FAIL() << "expected a missing generator to fail";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "objectGenerator");
    }
}

TEST(ThreadSafeConcurrentBagPoolTest, ReusedItemsAreCleanedWhenTakenNotWhenGivenBack) {
    int made = 0;
    ThreadSafeConcurrentBagPool<Item> pool([&] {
        ++made;
        return std::make_unique<Item>();
    });
    std::unique_ptr<Item> a = pool.GetNew();
    EXPECT_EQ(made, 1);
    EXPECT_EQ(a->cleanUps, 0);  // a new object comes straight from the generator
    a->payload = 5;
    Item* raw = a.get();
    pool.GiveBack(std::move(a));
    EXPECT_EQ(raw->cleanUps, 0);
    EXPECT_EQ(raw->payload, 5);

    std::unique_ptr<Item> again = pool.GetNew();
    EXPECT_EQ(again.get(), raw);
    EXPECT_EQ(again->cleanUps, 1);
    EXPECT_EQ(again->payload, 0);
    EXPECT_EQ(made, 1);
}

TEST(ThreadSafeConcurrentBagPoolTest, ManyThreadsLoseNothing) {
    std::atomic<int> made{0};
    ThreadSafeConcurrentBagPool<Item> pool([&] {
        ++made;
        return std::make_unique<Item>();
    });
    constexpr int kThreads = 8;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&pool, t] {
            for (int i = 0; i < 5000; ++i) {
                std::unique_ptr<Item> item = pool.GetNew();
                item->payload = t;
                pool.GiveBack(std::move(item));
            }
        });
    }
    for (auto& th : threads) th.join();
    // Each thread holds at most one object at a time, so no more than one per thread was made,
    // and every one of them is back.
    EXPECT_LE(made.load(), kThreads);
    EXPECT_EQ(pool.IdleCount(), static_cast<std::size_t>(made.load()));
}

}  // namespace
}  // namespace core
