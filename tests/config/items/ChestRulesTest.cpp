// Chest contents and chest colour classes.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/ScriptedRange.h"
#include "config/items/ChestRules.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/TreasureConfig.h"

namespace config {
namespace {

using sim::RandomSeedType;

// Chest rows are built from short cell strings and rolled against scripted random values, so both
// the chosen items and the recorded draws can be compared. The helper loads a one-row table and
// returns a reference into the current instance, so a row should be used before the next call
// replaces the table. Its cells hold the number of sure draws, then parallel lists of item types,
// ids, weights and counts, then a flag that turns level scaling on.
const TreasureConfigRow& Chest(const std::string& cells) {
  TreasureConfig::LoadInstance("c$" + cells + "$0$P.prefab$0$$16777215$$$");
  return *TreasureConfig::Current().Get("c");
}

TEST(ChestContents, EachEntryIsRolledInPercentWithoutSurelyNum) {
  const auto& chest = Chest("0$2;5;3$g;b;c$100;50;0$3;1;1$1");
  // A roll must be below the weight: 99 passes 100, but 50 fails against 50 and 0 fails against 0.
  test::ScriptedRange range({99, 50, 0});
  EXPECT_EQ(ChooseTreasureEntries(chest, nullptr, range.Function()), (std::vector<DroppedItem>{{2, "g", 3}}));
  for (const auto& d : range.draws) EXPECT_EQ(d, (test::Draw{0, 100, RandomSeedType::Treasure}));
}

TEST(ChestContents, SurelyNumDrawsDistinctEntriesInDrawOrder) {
  const auto& chest = Chest("2$3;5;1$c;b;w$50;30;20$1;2;1$0");
  // The running totals are 50, 80 and 100, so 85 takes the third entry. Its weight of 20 leaves
  // the total, and the next draw is in [0, 80), where 0 takes the first.
  test::ScriptedRange range({85, 0});
  EXPECT_EQ(ChooseTreasureEntries(chest, nullptr, range.Function()), (std::vector<DroppedItem>{{1, "w", 1}, {3, "c", 1}}));
  EXPECT_EQ(range.draws.back(), (test::Draw{0, 80, RandomSeedType::Treasure}));
}

// Regression: with weights short of 100 the first draw past them ended the chest's draws.
TEST(ChestContents, ADrawPastTheWeightsPicksNothingAndTheNextDrawFollows) {
  const auto& chest = Chest("3$3;5;1$c;b;w$30;30;20$1;2;1$0");
  // The weights add up to 80, so 95 uses up one of the three draws and removes nothing; the second
  // draw is still over 100. 10 takes c, and 40 in [0, 70) passes b's 30 and lands on w.
  test::ScriptedRange range({95, 10, 40});
  EXPECT_EQ(ChooseTreasureEntries(chest, nullptr, range.Function()), (std::vector<DroppedItem>{{3, "c", 1}, {1, "w", 1}}));
  EXPECT_EQ(range.draws, (std::vector<test::Draw>{{0, 100, RandomSeedType::Treasure},
                                                  {0, 100, RandomSeedType::Treasure},
                                                  {0, 70, RandomSeedType::Treasure}}));
}

// A kept list of an earlier chest is overwritten and cut to this chest's entries; a row that
// does not read leaves it empty.
TEST(ChestContents, AKeptListHoldsOnlyTheLastChestsEntries) {
  std::vector<DroppedItem> kept{{5, "Material_Fragment_Long_Name", 9}, {6, "Gold_Big_Long_Name", 2}, {2, "x", 1}};
  test::ScriptedRange range({85, 0});
  ChooseTreasureEntriesInto(kept, Chest("2$3;5;1$c;b;w$50;30;20$1;2;1$0"), nullptr, range.Function());
  EXPECT_EQ(kept, (std::vector<DroppedItem>{{1, "w", 1}, {3, "c", 1}}));
  // Each roll of 99 fails against a weight of 10, so the entries from the chest before must be
  // gone.
  test::ScriptedRange none({99, 99, 99});
  ChooseTreasureEntriesInto(kept, Chest("0$2;5;3$g;b;c$10;10;10$3;1;1$1"), nullptr, none.Function());
  EXPECT_TRUE(kept.empty());
  kept = {{2, "g", 1}};
  testcommon::LogCapture log;
  test::ScriptedRange all({0, 0, 0});
  // Three weights stand against two types and ids. The list held an item before the call and must
  // be empty after the throw, with no partial result left in it.
  EXPECT_THROW(ChooseTreasureEntriesInto(kept, Chest("0$2;5$g;b$100;100;100$3;1$1"), nullptr, all.Function()),
               std::out_of_range);
  EXPECT_TRUE(kept.empty());
}

TEST(ChestContents, LevelManagerScalesOnlyGoldOfTypeZero) {
  GoldConfig::LoadInstance("g$$5$0$0$$$\ns$$1$1$0$$$");
  // g has gold type 0 and goes from 2 to 6; s has type 1 and b is no gold, so both stay at 2. With
  // the last cell at 0, even g keeps its count.
  const auto triple = [](int n) { return n * 3; };
  test::ScriptedRange range({0, 0, 0, 0, 0, 0});
  EXPECT_EQ(ChooseTreasureEntries(Chest("0$2;2;5$g;s;b$100;100;100$2;2;2$1"), triple, range.Function()),
            (std::vector<DroppedItem>{{2, "g", 6}, {2, "s", 2}, {5, "b", 2}}));
  EXPECT_EQ(ChooseTreasureEntries(Chest("0$2$g$100$2$0"), triple, range.Function()),
            (std::vector<DroppedItem>{{2, "g", 2}}));
}

TEST(ChestContents, ShortListsAreDataErrors) {
  test::ScriptedRange range({0, 0});
  // Two types and weights but one id: the second entry must throw, not be skipped.
  EXPECT_THROW(ChooseTreasureEntries(Chest("0$2;2$g$100;100$1;1$0"), nullptr, range.Function()), std::out_of_range);
}

TEST(ChestColour, StatisticsKnowFourColours) {
  EXPECT_EQ(ChestColorClassOf(16777215), ChestColorClass::White);
  EXPECT_EQ(ChestColorClassOf(4444159), ChestColorClass::Blue);
  EXPECT_EQ(ChestColorClassOf(16670207), ChestColorClass::Purple);
  EXPECT_EQ(ChestColorClassOf(16237347), ChestColorClass::Orange);
  // A colour outside the four has no class, so callers must handle an empty result.
  EXPECT_EQ(ChestColorClassOf(255), std::nullopt);
}

// Regression: chest counts were summed with signed overflow, and a chest of 100,000 coins made
// them all in one tick.
TEST(ChestContents, PlacementsAreSummedSaturatedAndBounded) {
  testcommon::LogCapture log;
  EXPECT_EQ(ChestPlacements({{2, "g", 3}, {1, "Pistol", 1}}, "c"), 4);
  // A chest exactly at the bound is placed whole and logs nothing; only larger sums are cut and
  // logged.
  EXPECT_EQ(ChestPlacements({{2, "g", kMaxChestItems}}, "c"), kMaxChestItems);
  EXPECT_TRUE(log.Entries().empty());
  EXPECT_EQ(ChestPlacements({{2, "g", 100000}}, "c"), kMaxChestItems);
  // The sum stops at 2147483647 instead of wrapping negative, which would slip under the bound.
  // The second log line shows that saturated sum.
  EXPECT_EQ(ChestPlacements({{2, "g", 2147483647}, {2, "g", 2147483647}}, "c"), kMaxChestItems);
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].second, "TreasureConfig c: 100000 items, placing 1000");
  EXPECT_EQ(log.Entries()[1].second, "TreasureConfig c: 2147483647 items, placing 1000");
}

}  // namespace
}  // namespace config
