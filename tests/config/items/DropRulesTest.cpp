// Gold, direct and chest drops for one recipient: outcomes and the draws on each stream.
#include <gtest/gtest.h>

#include <climits>

#include "common/LogCapture.h"
#include "config/ScriptedRange.h"
#include "config/items/DropRules.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using sim::RandomSeedType;
using test::Draw;
using test::ScriptedRange;

FallDirectlyConfig::RowPtr DirectRow(const std::string& text) {
  FallDirectlyConfig::LoadInstance(text);
  return FallDirectlyConfig::Current().rowList().front();
}

TEST(DirectDrop, WeightedModeNeedsFallTypeZeroAndOneNumber) {
  EXPECT_TRUE(IsWeightedDirectDrop(*DirectRow("a$0$1$x$1000$5")));
  EXPECT_FALSE(IsWeightedDirectDrop(*DirectRow("a$0$1$x$1000$1;1")));
  EXPECT_FALSE(IsWeightedDirectDrop(*DirectRow("a$-1$1$x$1000$5")));
}

TEST(DirectDrop, WeightedDrawsGiveOneItemEachAndNothingPastTheWeights) {
  // Weights 200, 300 (only 500 of 1000): 150 is entry 0, 400 entry 1, 700 lies past both and
  // drops nothing (it does not fall back to entry 0).
  const auto row = DirectRow("w$0$1;3$Pistol;Card_1$200;300$3");
  ScriptedRange range({150, 700, 400});
  EXPECT_EQ(RollDirectDrop(*row, nullptr, range.Function()),
            (std::vector<DroppedItem>{{1, "Pistol", 1}, {3, "Card_1", 1}}));
  for (const Draw& d : range.draws) EXPECT_EQ(d, (Draw{0, 1000, RandomSeedType::MaterialFall}));
}

TEST(DirectDrop, RollingModeDrawsCountsOnlyForARange) {
  // Entry 0 (2..2) drops without a count draw; entry 1 (1..3) draws its count on MaterialNum;
  // entry 2 fails its roll.
  const auto row = DirectRow("r$-1$3;5;6$Card_1;Bottle_Heal;M$500;300;100$2;2;1;3;1;1");
  ScriptedRange range({499, 299, 3, 100});
  EXPECT_EQ(RollDirectDrop(*row, nullptr, range.Function()),
            (std::vector<DroppedItem>{{3, "Card_1", 2}, {5, "Bottle_Heal", 3}}));
  EXPECT_EQ(range.draws, (std::vector<Draw>{{0, 1000, RandomSeedType::MaterialFall},
                                            {0, 1000, RandomSeedType::MaterialFall},
                                            {1, 4, RandomSeedType::MaterialNum},
                                            {0, 1000, RandomSeedType::MaterialFall}}));
}

TEST(DirectDrop, HitterBonusesAreLookedUpByTypeAndKey) {
  const auto row = DirectRow("r$-1$3$Card_1$0$1;1");
  std::vector<std::string> keys;
  DirectDropBonus bonus{[&](std::string_view key) {
                          keys.emplace_back(key);
                          return 100;
                        },
                        [](std::string_view) { return 2; }};
  ScriptedRange range({99});
  EXPECT_EQ(RollDirectDrop(*row, &bonus, range.Function()), (std::vector<DroppedItem>{{3, "Card_1", 3}}));
  EXPECT_EQ(keys, std::vector<std::string>{"3$Card_1"});
}

// Regression: a weighted drop of 20 M items made every one of them inside the tick.
TEST(DirectDrop, WeightedDrawsAboveTheBoundAreLoggedAndCapped) {
  for (const int asked : {kMaxWeightedDropDraws + 1, 20000000, INT_MAX}) {
    const auto row = DirectRow("w$0$1$Pistol$1000$" + std::to_string(asked));
    testcommon::LogCapture log;
    int draws = 0;
    const auto items = RollDirectDrop(*row, nullptr, [&](int, int, RandomSeedType) { return ++draws, 0; });
    EXPECT_EQ(draws, kMaxWeightedDropDraws) << asked;
    EXPECT_EQ(items.size(), static_cast<size_t>(kMaxWeightedDropDraws)) << asked;
    ASSERT_EQ(log.Entries().size(), 1u) << asked;
    EXPECT_EQ(log.Entries()[0].second, "FallDirectlyConfig w Num: " + std::to_string(asked) + " draws, using 1000");
  }
  ScriptedRange range(std::vector<int>(kMaxWeightedDropDraws, 0));
  EXPECT_EQ(RollDirectDrop(*DirectRow("w$0$1$Pistol$1000$1000"), nullptr, range.Function()).size(), 1000u);
}

// Regression: chances, counts and bonuses at the int range wrapped (signed overflow).
TEST(DirectDrop, ExtremeChancesCountsAndBonusesSaturate) {
  const auto row = DirectRow("r$-1$3;3$a;b$2147483647;0$2147483647;2147483647;5;2147483647");
  DirectDropBonus bonus{[](std::string_view) { return INT_MAX; }, [](std::string_view) { return INT_MAX; }};
  ScriptedRange range({999, 999, 7});
  EXPECT_EQ(RollDirectDrop(*row, &bonus, range.Function()),
            (std::vector<DroppedItem>{{3, "a", INT_MAX}, {3, "b", INT_MAX}}));
  EXPECT_EQ(range.draws[2], (Draw{5, INT_MAX, RandomSeedType::MaterialNum}));
}

TEST(DirectDrop, ShortListsAreDataErrors) {
  const auto row = DirectRow("r$-1$3;3$a;b$1000;1000$1;1");
  ScriptedRange range({0, 0});
  EXPECT_THROW(RollDirectDrop(*row, nullptr, range.Function()), std::out_of_range);
}

TEST(GoldDrop, CountIsAlwaysDrawnAndOnlyGoldTypeIsScaled) {
  GoldConfig::LoadInstance("g$$5$0$0$$$\ns$$1$1$0$$$");
  GoldFallConfig::LoadInstance("f$-1$g;s$1000;1000$2;2;2;2$1");
  const auto& row = *GoldFallConfig::Current().Get("f");
  ScriptedRange range({0, 2, 0, 2});
  const auto doubled = [](int n) { return n * 2; };
  EXPECT_EQ(RollGoldDrop(row, 0, doubled, range.Function()),
            (std::vector<DroppedItem>{{2, "g", 4}, {2, "s", 2}}));
  EXPECT_EQ(range.draws, (std::vector<Draw>{{0, 1000, RandomSeedType::GoldFall},
                                            {2, 3, RandomSeedType::GoldFallNum},
                                            {0, 1000, RandomSeedType::GoldFall},
                                            {2, 3, RandomSeedType::GoldFallNum}}));
}

TEST(TreasureFall, BonusRaisesEveryEntrysChance) {
  TreasureFallConfig::LoadInstance("t$0$A;B$900;0$1;2");
  const auto& row = *TreasureFallConfig::Current().Get("t");
  ScriptedRange range({999, 99});
  EXPECT_EQ(RollTreasureFall(row, 100, range.Function()), (std::vector<DroppedItem>{{0, "A", 1}, {0, "B", 2}}));
  for (const Draw& d : range.draws) EXPECT_EQ(d.stream, RandomSeedType::TreasureFall);
}

TEST(FallAudience, ByFallType) {
  EXPECT_EQ(AudienceOf(0), FallAudience::PerPlayer);
  EXPECT_EQ(AudienceOf(-1), FallAudience::Everyone);
  EXPECT_EQ(AudienceOf(3), FallAudience::Protected);
}

TEST(Gold, TransformationRowsAndCurrencies) {
  EXPECT_EQ(GoldFallForRarity(0), "GoldFall_TransWhite");
  EXPECT_EQ(GoldFallForRarity(3), "GoldFall_TransOrange");
  EXPECT_EQ(GoldFallForRarity(9), "GoldFall_TransWhite");
  GoldConfig::LoadInstance("soul$$1$1$0$$$\nbad$$1$7$0$$$");
  EXPECT_EQ(GoldCurrencyOf(*GoldConfig::Current().Get("soul")).carriedKey, "PropertyCardPackageEnergy");
  try {
    GoldCurrencyOf(*GoldConfig::Current().Get("bad"));
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "goldRow:bad没有type:7");
  }
}

}  // namespace
}  // namespace config
