// Gift packs: shown prices, the order handed to payment, card pack ids, rebates and refreshes.
#include <gtest/gtest.h>

#include "config/shops/GiftPackRules.h"

namespace config {
namespace {

TEST(GiftPack, PriceShownTruncatedAndOnlyAdvisoryInTheOrder) {
  // The price is stored in hundredths: 199 is shown as ¥1, cut and not rounded to 2, while the
  // order carries the full 199.
  GiftpackConfig::LoadInstance("1000001$0$$60$199$0$1$0$0$$$0$$$$$$");
  const auto& row = *GiftpackConfig::Current().Get(1000001);
  EXPECT_EQ(GiftPackPriceText(row), "¥1");
  const GiftPackOrder order = GiftPackOrderOf(row);
  EXPECT_EQ(order.gifpackID, 1000001);
  EXPECT_EQ(order.productId, "1000001");
  EXPECT_EQ(order.productAmount, "1");
  EXPECT_EQ(order.advisoryPrice, 199);
}

// A second argument of zero or below keeps the first ID; a positive one moves to the ID that
// follows, here 1000015 to 1000016.
TEST(GiftPack, WeekAndMonthCardsSwitchOnceBought) {
  EXPECT_EQ(CardPackId(1000013, 0), 1000013);
  EXPECT_EQ(CardPackId(1000013, -1), 1000013);
  EXPECT_EQ(CardPackId(1000015, 2), 1000016);
}

TEST(GiftPack, RebateIconDefaultAndRefreshTotal) {
  GiftpackRebateConfig::LoadInstance("1$0$$1$$n\n2$0$$1$Own/Icon$n");
  EXPECT_EQ(RebateIcon(*GiftpackRebateConfig::Current().Get(1)), kDefaultRebateIcon);
  EXPECT_EQ(RebateIcon(*GiftpackRebateConfig::Current().Get(2)), "Own/Icon");
  GiftPackRefreshConfig::LoadInstance("1$5;5;5$$\n2$$$");
  // The total is the number of entries, not their sum: 5;5;5 gives 3, not 15. This table is keyed
  // by text.
  EXPECT_EQ(RefreshTotal(*GiftPackRefreshConfig::Current().Get("1")), 3);
  EXPECT_EQ(RefreshTotal(*GiftPackRefreshConfig::Current().Get("2")), 0);
}

}  // namespace
}  // namespace config
