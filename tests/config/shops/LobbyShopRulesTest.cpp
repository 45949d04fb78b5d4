// Lobby shop tabs and the refresh cost entries offered and deducted.
#include <gtest/gtest.h>

#include <set>

#include "common/LogCapture.h"
#include "config/shops/LobbyShopRules.h"

namespace config {
namespace {

class LobbyShopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // BaseCardShop has 3 refreshes, with cost types 0;0;4 and amounts 0;10;20 read in parallel.
    OutsideShopConfig::LoadInstance(
        "BaseCardShop$1;2$0$3$0;0;4$0;10;20$$4$0$$\n"
        "FactorShop$1$0$1$301$1$$301$4$$\n"
        "MagicShop$1$0$2$$$$0$0$$\n"
        "ForgingShop$1$0$0$$$$0$0$$\n"
        "DeepDarkShop$1$0$2$4;4$10;20$$4$4$$");
  }
  const OutsideShopConfigRow& Shop(std::string_view id) { return *OutsideShopConfig::Current().Get(id); }
  testcommon::LogCapture log_;
};

TEST_F(LobbyShopTest, OfferedCostIsEntryRefreshNumMinusLeft) {
  // With 3 left the entry is 3 - 3 = 0, with 1 left it is 2, and with none left nothing is
  // offered.
  EXPECT_EQ(OfferedRefreshCost(Shop("BaseCardShop"), 3), (RefreshCost{0, 0}));
  EXPECT_EQ(OfferedRefreshCost(Shop("BaseCardShop"), 1), (RefreshCost{4, 20}));
  EXPECT_EQ(OfferedRefreshCost(Shop("BaseCardShop"), 0), std::nullopt);
  EXPECT_TRUE(log_.Entries().empty());
}

TEST_F(LobbyShopTest, DeductedCostFollowsTheServersCount) {
  // The count here is taken after the refresh, so the entry is one lower than for an offer: 3 - 2
  // - 1 = 0. Using the offer's formula would charge for the following refresh.
  EXPECT_EQ(DeductedRefreshCost(Shop("BaseCardShop"), 2), (RefreshCost{0, 0}));
  EXPECT_EQ(DeductedRefreshCost(Shop("BaseCardShop"), 0), (RefreshCost{4, 20}));
  EXPECT_TRUE(log_.Entries().empty());
}

struct ClampCase {
  const char* name;
  const char* shop;
  int leftAfter;
  std::optional<RefreshCost> cost;
};

class DeductionClampCases : public LobbyShopTest, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(DeductionClampCases, OutOfRangeCountsAreClampedAndLogged) {
  const ClampCase& c = GetParam();
  EXPECT_EQ(DeductedRefreshCost(Shop(c.shop), c.leftAfter), c.cost);
  const auto entries = log_.Entries();
  // This has to be an assertion that stops the test, because entries[0] is read next.
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].first, engine::LogType::Error);
  EXPECT_NE(entries[0].second.find(std::string("OutsideShopConfig ") + c.shop), std::string::npos);
}

// For BaseCardShop, 3 left gives entry -1, raised to 0, and -2 left gives entry 4, lowered to 2.
// MagicShop has no cost lists, so there is no entry to clamp to: the cost is empty, but the error
// is still logged.
INSTANTIATE_TEST_SUITE_P(
    ServerCounts, DeductionClampCases,
    ::testing::Values(ClampCase{"AllLeftReadsMinusOne", "BaseCardShop", 3, RefreshCost{0, 0}},
                      ClampCase{"NegativeLeftReadsPastTheEnd", "BaseCardShop", -2, RefreshCost{4, 20}},
                      ClampCase{"ListsShorterThanRefreshNum", "DeepDarkShop", -1, RefreshCost{4, 20}},
                      ClampCase{"NoCostLists", "MagicShop", 0, std::nullopt}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(LobbyShopTest, LockedTabsNeedTheirUnlock) {
  std::set<int> unlocks;
  // Captures the set by reference, so the later assignment of 19 and 33 takes effect without a new
  // predicate.
  const auto has = [&](int unlock) { return unlocks.count(unlock) != 0; };
  auto ids = [&] {
    std::vector<std::string> out;
    for (const auto& row : ShopTabs(has)) out.push_back(row->ID);
    return out;
  };
  EXPECT_EQ(ids(), (std::vector<std::string>{"BaseCardShop", "MagicShop"}));
  unlocks = {19, 33};
  // The unlocked tabs appear at their place in the file, not at the end, and ForgingShop stays out
  // in both cases.
  EXPECT_EQ(ids(), (std::vector<std::string>{"BaseCardShop", "FactorShop", "MagicShop", "DeepDarkShop"}));
}

}  // namespace
}  // namespace config
