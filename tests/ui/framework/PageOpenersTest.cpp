// Openers by template path: the installed one gets the page, a missing one says so once by name.

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/log/UnfilledHook.h"
#include "ui/framework/PageOpeners.h"

namespace ui::test {
namespace {

// The tests fill the static opener table through Install with lambdas that record their arguments,
// then call Open and compare what was recorded. Open's result tells whether an opener took the
// page, and a miss shows up in the list kept by engine::UnfilledHook. The table and that list are
// reached through static calls and shared by the whole process, so the fixture clears both before
// and after a test and no opener or report leaks into the next one.
class PageOpenersTest : public ::testing::Test {
protected:
    void SetUp() override {
        PageOpeners::ResetForTesting();
        engine::UnfilledHook::Reset();
    }
    void TearDown() override {
        PageOpeners::ResetForTesting();
        engine::UnfilledHook::Reset();
    }
};

TEST_F(PageOpenersTest, TheInstalledOpenerOfAPathGetsItsPages) {
    std::vector<std::pair<int, int>> hub, gifts;
    PageOpeners::Install("Hub.prefab", [&hub](int page, int sub) { hub.emplace_back(page, sub); });
    PageOpeners::Install("Gifts.prefab", [&gifts](int page, int sub) { gifts.emplace_back(page, sub); });
    EXPECT_TRUE(PageOpeners::Open("Hub.prefab", 11));
    EXPECT_TRUE(PageOpeners::Open("Hub.prefab", 0, 3));
    EXPECT_TRUE(PageOpeners::Open("Gifts.prefab", 2));
    // The first Open left out its last argument and the opener still got one: 11 alone is recorded
    // as {11, 0}.
    EXPECT_EQ(hub, (std::vector<std::pair<int, int>>{{11, 0}, {0, 3}}));
    EXPECT_EQ(gifts, (std::vector<std::pair<int, int>>{{2, 0}}));
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty());

    // A second install replaces the first; an empty one removes it.
    int replaced = 0;
    PageOpeners::Install("Hub.prefab", [&replaced](int, int) { ++replaced; });
    PageOpeners::Open("Hub.prefab", 1);
    EXPECT_EQ(replaced, 1);
    EXPECT_EQ(hub.size(), 2u);
    PageOpeners::Install("Hub.prefab", nullptr);
    EXPECT_FALSE(PageOpeners::Installed("Hub.prefab"));
    EXPECT_TRUE(PageOpeners::Installed("Gifts.prefab"));
}

TEST_F(PageOpenersTest, AnOpenerNotInstalledOpensNothingAndIsReportedOnceByItsPath) {
    EXPECT_FALSE(PageOpeners::Open("Recharge.prefab", 1));
    EXPECT_FALSE(PageOpeners::Open("Recharge.prefab", 4));
    // Both calls return false, but the second miss adds no second entry.
    EXPECT_EQ(engine::UnfilledHook::Reported(), (std::vector<std::string>{"PageOpeners[Recharge.prefab]"}));
}

TEST_F(PageOpenersTest, AnOpenerMayInstallOpenersWhileItRuns) {
    std::vector<int> opened;
    PageOpeners::Install("Hub.prefab", [&opened](int page, int) {
        // This replaces the table entry of the opener that is running, and the next statement
        // still reads that opener's capture, so the running callable has to survive its own
        // replacement. Page 1 goes to the old opener and records 1; page 2 goes to the new one and
        // records 100 + 2 = 102.
        PageOpeners::Install("Hub.prefab", [&opened](int p, int) { opened.push_back(100 + p); });
        opened.push_back(page);
    });
    PageOpeners::Open("Hub.prefab", 1);
    PageOpeners::Open("Hub.prefab", 2);
    EXPECT_EQ(opened, (std::vector<int>{1, 102}));
}

}  // namespace
}  // namespace ui::test
