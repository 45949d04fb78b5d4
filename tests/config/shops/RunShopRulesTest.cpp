// Shop stalls, slots, card shops, pay prompts and the doll machine.
#include <gtest/gtest.h>

#include "config/ScriptedRange.h"
#include "config/shops/RunShopRules.h"

namespace config {
namespace {

using sim::RandomSeedType;

// Weights 500, 300 and 100 cut the draw into 0-499 for A, 500-799 for B and 800-899 for the third
// candidate, whose name is empty. They add up to 900 only, so 950 matches no weight and falls back
// to candidate zero.
TEST(ShopCandidate, PastTheWeightsTakesCandidateZero) {
  ShopRandomConfig::LoadInstance("r$A;B;$500;300;100");
  const auto& row = *ShopRandomConfig::Current().Get("r");
  struct Case {
    int value;
    const char* shop;
  };
  for (const Case c : {Case{0, "A"}, Case{500, "B"}, Case{850, ""}, Case{950, "A"}}) {
    test::ScriptedRange range({c.value});
    EXPECT_EQ(PickShopCandidate(row, range.Function()), c.shop) << c.value;
    // The draw runs to 1000, not to the weight sum of 900; that gap is what makes the fallback
    // reachable.
    EXPECT_EQ(range.draws.front(), (test::Draw{0, 1000, RandomSeedType::Normal}));
  }
}

class StallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ShopConfig::LoadInstance(
        "six$1;3;5;5;6;4$a;b;c;d;e;f$200;200;200;150;150;100$1;2;3;4;5;6$$$$$$$\n"
        "plain$1;3;5;5;6;4$a;b;c;d;e;f$$1;2;3;4;5;6$$$$$$$\n"
        "slots$5;5;5;5$u;n;three;once$$10;20;30;40$-1;1;3;1$0;1;1;0$3;1$r1;r2$7;8$500;500$");
  }
};

TEST_F(StallTest, MoreGoodsThanSlotsDrawDistinctGoodsByWeight) {
  // The first draw is out of 1000: 999 lands in the last 100, which belong to f, index 5. f then
  // leaves the pool, so the next draw is out of 900 and 0 picks a. With b, c, d and e left, 450
  // passes 200 and 400 and stops at d, index 3. The last 0 picks b.
  test::ScriptedRange range({999, 0, 450, 0});
  EXPECT_EQ(StockStall(*ShopConfig::Current().Get("six"), 4, range.Function()), (std::vector<int>{5, 0, 3, 1}));
  EXPECT_EQ(range.draws[1], (test::Draw{0, 900, RandomSeedType::Normal}));
  // Without weights the goods are taken in row order and no number is drawn, so the script can be
  // empty. Asking for 8 of 6 goods yields 6.
  test::ScriptedRange none({});
  EXPECT_EQ(StockStall(*ShopConfig::Current().Get("plain"), 4, none.Function()), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(StockStall(*ShopConfig::Current().Get("plain"), 8, none.Function()).size(), 6u);
}

TEST_F(StallTest, PurchasesFollowTheSlotsCount) {
  const auto row = ShopConfig::Current().Get("slots");
  // Only replacements consume this script: 0 and 600 for the purchases of the third slot, then 0
  // for its refresh. With weights 500;500, 0 gives r1 and 600 gives r2. A draw by another slot
  // would shift the later values.
  test::ScriptedRange range({0, 600, 0});
  ShopSlot unlimited(row, 0);
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(unlimited.Buy(range.Function()));
  // A count of -1 means no limit and is not counted down.
  EXPECT_EQ(unlimited.remaining(), -1);
  EXPECT_EQ(unlimited.itemId(), "u");

  ShopSlot single(row, 1);  // a random item, but its only purchase empties it: no replacement
  EXPECT_TRUE(single.Buy(range.Function()));
  EXPECT_FALSE(single.IsEnabled());
  EXPECT_FALSE(single.Buy(range.Function()));

  ShopSlot three(row, 2);  // replaced after the first and second purchases, emptied by the third
  EXPECT_TRUE(three.Buy(range.Function()));
  EXPECT_EQ(three.itemId(), "r1");
  EXPECT_EQ(three.price(), 7);
  EXPECT_TRUE(three.Buy(range.Function()));
  EXPECT_EQ(three.itemId(), "r2");
  EXPECT_EQ(three.type(), 1);
  EXPECT_TRUE(three.Buy(range.Function()));
  EXPECT_EQ(three.remaining(), 0);
  EXPECT_EQ(range.draws.size(), 2u);

  ShopSlot once(row, 3);  // not a random item: a refresh keeps it
  once.Refresh(range.Function());
  EXPECT_EQ(once.itemId(), "once");
  // A random slot draws a new item on refresh even when its count has reached zero.
  three.Refresh(range.Function());
  EXPECT_EQ(three.itemId(), "r1");
  EXPECT_TRUE(range.Exhausted());
}

// A blank count list reads as a single purchase, not as the unlimited -1.
TEST_F(StallTest, NoNumListGivesOnePurchase) {
  ShopConfig::LoadInstance("one$5$a$$10$$0$$$$$");
  ShopSlot slot(ShopConfig::Current().Get("one"), 0);
  EXPECT_EQ(slot.remaining(), 1);
}

TEST(CardShop, ChargedByPositionAndSelectionIsTheSmaller) {
  EXPECT_EQ(CardShopChargeOf(0), CardShopCharge::Gold);
  EXPECT_EQ(CardShopChargeOf(1), CardShopCharge::HitPoints);
  EXPECT_EQ(CardShopChargeOf(2), CardShopCharge::Nothing);
  CardShopConfig::LoadInstance("s$0$0;1$50;20$3");
  EXPECT_EQ(CardShopSelectionSize(*CardShopConfig::Current().Get("s"), 2), 2);
  EXPECT_EQ(CardShopSelectionSize(*CardShopConfig::Current().Get("s"), 5), 3);
  // An empty element in a number list is a load error, not a zero, whereas the name lists of the
  // shop and doll tables accept empty elements.
  EXPECT_THROW(CardShopConfig::LoadInstance("s$0$0;1$50;;20$3"), ConfigError);
}

// An option's own text key wins whatever its type: option 4 has type 2, which maps to Nothing, yet
// gets its term from x. Without a key, type 3 builds a weapon name and type 4 a card name from the
// id list. Option 3 has neither key nor id, hence no term.
TEST(PayPrompt, OptionTerms) {
  PayConfig::LoadInstance("p$0;3;4;1;2$1;1;1;5;1$gold;;;;x$$$;Pistol;Card_1;;\nq$0$1$$$$");
  const auto& p = *PayConfig::Current().Get("p");
  EXPECT_EQ(PayOptionTerm(p, 0), "Config/PayConfig/gold");
  EXPECT_EQ(PayOptionTerm(p, 1), "Config/WeaponConfig/Pistol_Name");
  EXPECT_EQ(PayOptionTerm(p, 2), "Config/CardConfig/Card_1_Name");
  EXPECT_EQ(PayOptionTerm(p, 3), std::nullopt);
  EXPECT_EQ(PayOptionTerm(p, 4), "Config/PayConfig/x");
  const auto& q = *PayConfig::Current().Get("q");
  EXPECT_EQ(PayOptionTerm(q, 0), std::nullopt);
  EXPECT_EQ(PayMissingText(q), "q.Talk_I2Localize没有配置");
  EXPECT_EQ(PayNeedTypeOf(2), PayNeedType::Nothing);
  // A number with no meaning, such as 9, becomes Nothing instead of failing.
  EXPECT_EQ(PayNeedTypeOf(9), PayNeedType::Nothing);
  EXPECT_EQ(PayNeedTypeOf(4), PayNeedType::Card);
}

// Weights 600, 300 and 0 give Pistol for 0-599 and the empty second name, a miss, for 600-899.
// From 900 on no weight matches and candidate zero is the prize. Sword has weight 0, so no value
// reaches it.
TEST(DollMachine, WeightsAndMisses) {
  DollMachineConfig::LoadInstance("d$1;1;1$Pistol;;Sword$600;300;0");
  const auto& row = *DollMachineConfig::Current().Get("d");
  struct Case {
    int value;
    std::optional<Prize> prize;
  };
  for (const Case& c : {Case{0, Prize{1, "Pistol"}}, Case{599, Prize{1, "Pistol"}}, Case{600, std::nullopt},
                        Case{899, std::nullopt}, Case{900, Prize{1, "Pistol"}}}) {
    test::ScriptedRange range({c.value});
    EXPECT_EQ(DrawDollPrize(row, range.Function()), c.prize) << c.value;
  }
}

}  // namespace
}  // namespace config
