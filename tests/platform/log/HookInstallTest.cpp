#include "platform/log/HookInstall.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace {

struct Hooks {
    static inline std::function<int()> count;
    struct Services {
        std::function<std::string()> name;
        std::function<void()> ping;
    };
    static inline Services services;
};

TEST(HookInstallTest, AGuardsEndPutsThePreviousValueBack) {
    ASSERT_FALSE(Hooks::count);
    {
        auto outer = engine::Install(Hooks::count, [] { return 1; });
        EXPECT_EQ(Hooks::count(), 1);
        {
            auto inner = engine::Install(Hooks::count, [] { return 2; });
            EXPECT_EQ(Hooks::count(), 2);
        }
        EXPECT_EQ(Hooks::count(), 1);
        // A moved guard restores once, from where it went.
        engine::InstalledHook<std::function<int()>> moved = std::move(outer);
        EXPECT_FALSE(outer.installed());
        EXPECT_TRUE(moved.installed());
        moved.Restore();
        EXPECT_FALSE(Hooks::count);
        moved.Restore();
        EXPECT_FALSE(Hooks::count);
    }
    EXPECT_FALSE(Hooks::count);
}

TEST(HookInstallTest, AScopeEndsItsInstallsLastFirstAndLeavesNoneInstalled) {
    std::vector<std::string> order;
    {
        engine::HookScope scope;
        scope.Install(Hooks::services, Hooks::Services{[] { return std::string("first"); }, nullptr});
        scope.Install(Hooks::services.ping, [] {});
        scope.Install(Hooks::count, [] { return 3; });
        scope.Installed([&] { order.push_back("setter"); });
        EXPECT_EQ(Hooks::services.name(), "first");
        EXPECT_TRUE(Hooks::services.ping);
        EXPECT_EQ(scope.size(), 4u);
        scope.Clear();
        EXPECT_EQ(order, std::vector<std::string>{"setter"});
        EXPECT_FALSE(Hooks::services.name);
        EXPECT_FALSE(Hooks::services.ping);
        EXPECT_FALSE(Hooks::count);
        scope.Install(Hooks::count, [] { return 4; });
    }
    // The member installed after the whole struct is undone first, so the struct's own
    // previous (empty) value is what stays.
    EXPECT_FALSE(Hooks::count);
    EXPECT_FALSE(Hooks::services.name);
}

// Owners whose lifetimes overlap: the newest standing layer holds the slot whichever goes first,
// a gone owner's value never comes back, and the value from before them all returns at the end.
TEST(HookInstallTest, LayeredInstallsEndInEitherOrder) {
    struct Case {
        const char* name;
        bool olderEndsFirst;
    };
    for (const Case c : {Case{"older ends first", true}, Case{"newer ends first", false}}) {
        SCOPED_TRACE(c.name);
        Hooks::count = [] { return 0; };
        int setterValue = 0;
        auto older = std::make_unique<engine::HookScope>();
        auto newer = std::make_unique<engine::HookScope>();
        older->Layer(Hooks::count, [] { return 1; });
        older->LayerBy(&setterValue, [&] { setterValue = 1; }, [&] { setterValue = -1; });
        newer->Layer(Hooks::count, [] { return 2; });
        newer->LayerBy(&setterValue, [&] { setterValue = 2; }, [&] { setterValue = -2; });
        EXPECT_EQ(Hooks::count(), 2);
        EXPECT_EQ(setterValue, 2);
        (c.olderEndsFirst ? older : newer).reset();
        EXPECT_EQ(Hooks::count(), c.olderEndsFirst ? 2 : 1);
        EXPECT_EQ(setterValue, c.olderEndsFirst ? 2 : 1);
        // A third owner made meanwhile stands above the one left.
        {
            engine::HookScope third;
            third.Layer(Hooks::count, [] { return 3; });
            EXPECT_EQ(Hooks::count(), 3);
        }
        EXPECT_EQ(Hooks::count(), c.olderEndsFirst ? 2 : 1);
        older.reset();
        newer.reset();
        EXPECT_EQ(Hooks::count(), 0) << "the value from before the first layer";
        EXPECT_EQ(setterValue, -1) << "the first layer's restore";
    }
    Hooks::count = nullptr;
}

}  // namespace
