// Reward sets and reward lists: which list a set gives, the character additions, the offers.
#include <gtest/gtest.h>

#include "config/ScriptedRange.h"
#include "config/cards/CardRewardRules.h"

namespace config {
namespace {

using sim::RandomSeedType;

// Both tables are process-wide instances, so SetUp reloads them before each test. A test can
// therefore merge and draw freely without depending on what ran earlier.
class CardRewardRulesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // S weighs L1 and L2 at 300 each, while E leaves its weight cell empty and names L2 before L1.
    CardRewardRandomConfig::LoadInstance("S$300;300$L1;L2$0$$$\nE$$L2;L1$1$$$");
    // L1 carries five entries of weight 100 and an addition list whose slot 0 is empty and slot 1
    // names Extra. L2 has SurelyNum 0, and L3 has no weights at all.
    CardRewardConfig::LoadInstance(
        "L1$3$100;100;100;100;100$3;3;3;3;3$a;b;c;d;e$$0$$;Extra$$\n"
        "L2$0$500;500$2;5$g;p$1;2$0$$$$\n"
        "L3$9$$1;4$w;h$$0$$$$\n"
        "Extra$1$50$1$x$$0$$$$");
  }
};

struct SetDraw {
  int value;
  const char* list;
};

TEST_F(CardRewardRulesTest, SetDrawsByThousandthsWithTheRestOnTheFirst) {
  for (const SetDraw c : {SetDraw{0, "L1"}, SetDraw{299, "L1"}, SetDraw{300, "L2"}, SetDraw{599, "L2"},
                          SetDraw{600, "L1"}, SetDraw{999, "L1"}}) {
    // L1 owns [0, 300) and L2 owns [300, 600). The weights reach only 600 of 1000, so 600 to 999
    // falls back to the first list.
    test::ScriptedRange range({c.value});
    EXPECT_EQ(DrawRewardList(*CardRewardRandomConfig::Current().Get("S"), range.Function()), c.list) << c.value;
    EXPECT_EQ(range.draws.front(), (test::Draw{0, 1000, RandomSeedType::Normal}));
  }
}

TEST_F(CardRewardRulesTest, EmptyWeightsTakeTheFirstListWithoutADraw) {
  test::ScriptedRange range({});
  // L2 is expected because it stands first in the row, not because of its name.
  EXPECT_EQ(DrawRewardList(*CardRewardRandomConfig::Current().Get("E"), range.Function()), "L2");
  EXPECT_TRUE(range.draws.empty());
}

TEST_F(CardRewardRulesTest, CharacterAdditionAppliesOnlyAtItsIndex) {
  const auto& l1 = *CardRewardConfig::Current().Get("L1");
  const RewardEntries other = MergeCharacterAddition(l1, 0);
  EXPECT_EQ(other.surelyNum, 3);
  EXPECT_EQ(other.config.size(), 5u);
  // Slot 1 adds the Extra row: SurelyNum becomes 3 + 1 = 4, and x joins at the back with its
  // weight of 50, which keeps entries and weights parallel.
  const RewardEntries knight = MergeCharacterAddition(l1, 1);
  EXPECT_EQ(knight.surelyNum, 4);
  EXPECT_EQ(knight.config.back(), "x");
  EXPECT_EQ(knight.probability->back(), 50);
  // Index 5 lies past the two-slot addition list and leaves the row unchanged instead of failing.
  EXPECT_EQ(MergeCharacterAddition(l1, 5).surelyNum, 3);
}

TEST_F(CardRewardRulesTest, SurelyNumOffersDistinctEntriesInDrawOrder) {
  const RewardEntries entries = MergeCharacterAddition(*CardRewardConfig::Current().Get("L1"), 0);
  // Total 500: 450 is entry 4; then [0, 400): 0 is entry 0; then [0, 300): 250 is entry 3.
  test::ScriptedRange range({450, 0, 250});
  const auto offers = DrawRewardOffers(entries, range.Function());
  std::vector<std::string> ids;
  for (const auto& o : offers) ids.push_back(o.config);
  EXPECT_EQ(ids, (std::vector<std::string>{"e", "a", "d"}));
  // The last bound is 500 - 100 - 100 = 300, which shows that taken entries leave the pool.
  // Entries b, c and d then share that range, so 250 lands on d.
  EXPECT_EQ(range.draws.back(), (test::Draw{0, 300, RandomSeedType::Normal}));
}

TEST_F(CardRewardRulesTest, ZeroSurelyNumOffersEachEntryOnItsOwnChance) {
  const RewardEntries entries = MergeCharacterAddition(*CardRewardConfig::Current().Get("L2"), 0);
  // Each entry has a chance of 500 and gets one draw. 499 is below it and offers g; 500 is not, so
  // p is left out.
  test::ScriptedRange range({499, 500});
  EXPECT_EQ(DrawRewardOffers(entries, range.Function()), (std::vector<RewardOffer>{{2, "g", 1}}));
}

TEST_F(CardRewardRulesTest, WithoutWeightsEveryEntryInOrderWhateverSurelyNum) {
  const RewardEntries entries = MergeCharacterAddition(*CardRewardConfig::Current().Get("L3"), 0);
  test::ScriptedRange range({});
  // SurelyNum is 9, yet just the two existing entries come back, in row order. The amount cell is
  // empty, so both amounts read as 0.
  EXPECT_EQ(DrawRewardOffers(entries, range.Function()), (std::vector<RewardOffer>{{1, "w", 0}, {4, "h", 0}}));
}

}  // namespace
}  // namespace config
