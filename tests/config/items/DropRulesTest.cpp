// Gold, direct and chest drops for one recipient: outcomes and the draws on each stream.
#include <gtest/gtest.h>

#include <climits>

#include "common/LogCapture.h"
#include "config/ScriptedRange.h"
#include "config/items/DropRules.h"
#include "config/tables/ConfigTables.h"
#include "sim/math/SaturatingInt.h"

#include <functional>

namespace config {
namespace {

using sim::RandomSeedType;
using test::Draw;
using test::ScriptedRange;

// Each roll function gets a scripted source of random numbers, and the tests compare the items as
// well as the recorded ranges and streams. The draws matter as much as the items, since one draw
// more or less shifts the later values on that stream. The helper loads a one-row direct drop
// table and returns its row; the cells are id, fall type, item types, ids, chances in thousandths
// and counts. Fall type 0 with a single count means weighted draws, while other rows roll each
// entry on its own with a minimum and maximum count.
FallDirectlyConfig::RowPtr DirectRow(const std::string& text) {
  FallDirectlyConfig::LoadInstance(text);
  return FallDirectlyConfig::Current().rowList().front();
}

// Both conditions are needed: the second row has fall type 0 but two numbers, the third has one
// number but fall type -1.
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
  // Three draws give two items, in draw order. In this mode the count cell is the number of draws,
  // so each hit yields exactly one item.
  EXPECT_EQ(RollDirectDrop(*row, nullptr, range.Function()),
            (std::vector<DroppedItem>{{1, "Pistol", 1}, {3, "Card_1", 1}}));
  for (const Draw& d : range.draws) EXPECT_EQ(d, (Draw{0, 1000, RandomSeedType::MaterialFall}));
}

TEST(DirectDrop, RollingModeDrawsCountsOnlyForARange) {
  // Entry 0 (2..2) drops without a count draw; entry 1 (1..3) draws its count on MaterialNum;
  // entry 2 fails its roll.
  const auto row = DirectRow("r$-1$3;5;6$Card_1;Bottle_Heal;M$500;300;100$2;2;1;3;1;1");
  // 499 is below 500 and 299 below 300, so both entries drop. The 3 answers the count draw, whose
  // upper end is exclusive: 1 to 3 becomes [1, 4). The last roll of 100 is not below 100 and
  // fails.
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
  // The first callback adds to the chance and the second to the count. A chance of 0 plus 100 lets
  // the roll of 99 pass, and a count of 1 plus 2 gives 3.
  DirectDropBonus bonus{[&](std::string_view key) {
                          keys.emplace_back(key);
                          return 100;
                        },
                        [](std::string_view) { return 2; }};
  ScriptedRange range({99});
  EXPECT_EQ(RollDirectDrop(*row, &bonus, range.Function()), (std::vector<DroppedItem>{{3, "Card_1", 3}}));
  // The key joins item type and id with a dollar sign, and the chance bonus is looked up once for
  // the entry.
  EXPECT_EQ(keys, std::vector<std::string>{"3$Card_1"});
}

// Regression: a weighted drop of 20 M items made every one of them inside the tick.
TEST(DirectDrop, WeightedDrawsAboveTheBoundAreLoggedAndCapped) {
  for (const int asked : {kMaxWeightedDropDraws + 1, 20000000, INT_MAX}) {
    const auto row = DirectRow("w$0$1$Pistol$1000$" + std::to_string(asked));
    testcommon::LogCapture log;
    int draws = 0;
    // The callback counts its calls and returns 0, so each draw hits the first entry. The number
    // of draws is capped, not just the number of items kept.
    const auto items = RollDirectDrop(*row, nullptr, [&](int, int, RandomSeedType) { return ++draws, 0; });
    EXPECT_EQ(draws, kMaxWeightedDropDraws) << asked;
    EXPECT_EQ(items.size(), static_cast<size_t>(kMaxWeightedDropDraws)) << asked;
    ASSERT_EQ(log.Entries().size(), 1u) << asked;
    EXPECT_EQ(log.Entries()[0].second, "FallDirectlyConfig w Num: " + std::to_string(asked) + " draws, using 1000");
  }
  // A row asking for exactly the bound gets all of its 1000 draws.
  ScriptedRange range(std::vector<int>(kMaxWeightedDropDraws, 0));
  EXPECT_EQ(RollDirectDrop(*DirectRow("w$0$1$Pistol$1000$1000"), nullptr, range.Function()).size(), 1000u);
}

// Regression: chances, counts and bonuses at the int range wrapped (signed overflow). Counts are
// bounded now: a Num past the bound is refused, a bonus past it saturates and is cut.
TEST(DirectDrop, ExtremeChancesCountsAndBonusesSaturate) {
  // Both chances saturate at the int maximum once the bonus is added, so 999 passes twice. Entry a
  // has a count past the bound and is refused after its chance roll, with no count draw. Entry b
  // draws 7 from [5, 1001); adding the bonus saturates at 2147483647, which is then cut to 1000.
  const auto row = DirectRow("r$-1$3;3$a;b$2147483647;0$2147483647;2147483647;5;1000");
  DirectDropBonus bonus{[](std::string_view) { return INT_MAX; }, [](std::string_view) { return INT_MAX; }};
  ScriptedRange range({999, 999, 7});
  testcommon::LogCapture log;
  EXPECT_EQ(RollDirectDrop(*row, &bonus, range.Function()), (std::vector<DroppedItem>{{3, "b", kMaxDropItems}}));
  EXPECT_EQ(range.draws, (std::vector<Draw>{{0, 1000, RandomSeedType::MaterialFall},
                                            {0, 1000, RandomSeedType::MaterialFall},
                                            {5, 1001, RandomSeedType::MaterialNum}}));
  ASSERT_EQ(log.Entries().size(), 2u);
  EXPECT_EQ(log.Entries()[0].second, "FallDirectlyConfig r Num: 2147483647 items, more than the 1000 one drop makes; the entry is refused");
  EXPECT_EQ(log.Entries()[1].second, "FallDirectlyConfig r Num: 2147483647 items after the bonuses, making 1000");
}

// Regression: a drop row's count was read unbounded and one object was made per coin: 100,000
// coins in one tick. An entry that can pass the bound is refused with table, row and column,
// without a count draw; one at the bound drops.
TEST(DropCounts, AnEntryPastTheBoundIsRefusedByTableRowAndColumn) {
  GoldConfig::LoadInstance("g$$5$0$0$$$");
  // The counts are pairs per entry: 1 to 100000, 1000 to 1000 and 5 to 5. The maximum decides a
  // refusal, so the first entry fails although its minimum is 1. The treasure table below has one
  // fixed count per entry instead.
  GoldFallConfig::LoadInstance("f$-1$g;g;g$1000;1000;1000$1;100000;1000;1000;5;5$1");
  TreasureFallConfig::LoadInstance("t$0$A;B$1000;1000$100000;1000");
  // roll wraps each drop function in one signature, so gold, chest and direct drops share the loop
  // below. script feeds the random source, and draws lists the ranges it must have been asked for.
  struct Case {
    const char* name;
    std::function<std::vector<DroppedItem>(const StreamRange&)> roll;
    std::vector<int> script;
    std::vector<DroppedItem> items;
    std::vector<Draw> draws;
    std::vector<std::string> logged;
  };
  // The factor is 300, so 1000 becomes 300000 and 5 becomes 1500. Both pass the bound only after
  // scaling, so they are cut to 1000 and logged, not refused.
  const auto triple = [](int n) { return sim::SatMul(n, 300); };
  // In each script the first 0 passes the chance roll of the refused entry, and no count draw
  // follows it. Gold draws a count even for a fixed pair, as in [1000, 1001), while chests draw
  // none. Scaling changes the items and the log, but the draws of both gold cases are the same.
  const Case cases[] = {
      {"gold",
       [](const StreamRange& r) { return RollGoldDrop(*GoldFallConfig::Current().Get("f"), 0, nullptr, r); },
       {0, 0, 1000, 0, 5},
       {{2, "g", 1000}, {2, "g", 5}},
       {{0, 1000, RandomSeedType::GoldFall},
        {0, 1000, RandomSeedType::GoldFall},
        {1000, 1001, RandomSeedType::GoldFallNum},
        {0, 1000, RandomSeedType::GoldFall},
        {5, 6, RandomSeedType::GoldFallNum}},
       {"GoldFallConfig f Num: 100000 items, more than the 1000 one drop makes; the entry is refused"}},
      {"gold scaled by the level",
       [&](const StreamRange& r) { return RollGoldDrop(*GoldFallConfig::Current().Get("f"), 0, triple, r); },
       {0, 0, 1000, 0, 5},
       {{2, "g", 1000}, {2, "g", 1000}},
       {{0, 1000, RandomSeedType::GoldFall},
        {0, 1000, RandomSeedType::GoldFall},
        {1000, 1001, RandomSeedType::GoldFallNum},
        {0, 1000, RandomSeedType::GoldFall},
        {5, 6, RandomSeedType::GoldFallNum}},
       {"GoldFallConfig f Num: 100000 items, more than the 1000 one drop makes; the entry is refused",
        "GoldFallConfig f Num: 300000 items after the bonuses, making 1000",
        "GoldFallConfig f Num: 1500 items after the bonuses, making 1000"}},
      {"chests",
       [](const StreamRange& r) { return RollTreasureFall(*TreasureFallConfig::Current().Get("t"), 0, r); },
       {0, 0},
       {{0, "B", 1000}},
       {{0, 1000, RandomSeedType::TreasureFall}, {0, 1000, RandomSeedType::TreasureFall}},
       {"TreasureFallConfig t Num: 100000 items, more than the 1000 one drop makes; the entry is refused"}},
      {"direct",
       [](const StreamRange& r) { return RollDirectDrop(*DirectRow("d$-1$3;3$a;b$1000;1000$100000;100000;1;1000"), nullptr, r); },
       {0, 0, 1000},
       {{3, "b", 1000}},
       {{0, 1000, RandomSeedType::MaterialFall}, {0, 1000, RandomSeedType::MaterialFall}, {1, 1001, RandomSeedType::MaterialNum}},
       {"FallDirectlyConfig d Num: 100000 items, more than the 1000 one drop makes; the entry is refused"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedRange range(c.script);
    testcommon::LogCapture log;
    EXPECT_EQ(c.roll(range.Function()), c.items);
    EXPECT_EQ(range.draws, c.draws);
    std::vector<std::string> logged;
    for (const auto& e : log.Entries()) logged.push_back(e.second);
    // The whole log is compared, so an extra message or a different order fails too.
    EXPECT_EQ(logged, c.logged);
  }
}

TEST(DirectDrop, ShortListsAreDataErrors) {
  // Two entries share a single pair of counts, so reading the second entry's pair runs past the
  // list.
  const auto row = DirectRow("r$-1$3;3$a;b$1000;1000$1;1");
  ScriptedRange range({0, 0});
  EXPECT_THROW(RollDirectDrop(*row, nullptr, range.Function()), std::out_of_range);
}

TEST(GoldDrop, CountIsAlwaysDrawnAndOnlyGoldTypeIsScaled) {
  GoldConfig::LoadInstance("g$$5$0$0$$$\ns$$1$1$0$$$");
  GoldFallConfig::LoadInstance("f$-1$g;s$1000;1000$2;2;2;2$1");
  const auto& row = *GoldFallConfig::Current().Get("f");
  // Both pairs are 2 to 2, yet each takes a draw in [2, 3) from the count stream. The level
  // doubles g, of gold type 0, to 4 and leaves s, of type 1, at 2.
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
  // The bonus of 100 is added to each chance: 900 becomes 1000, so 999 passes, and 0 becomes 100,
  // so 99 passes.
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
  // A rarity without a row of its own falls back to the white one.
  EXPECT_EQ(GoldFallForRarity(9), "GoldFall_TransWhite");
  GoldConfig::LoadInstance("soul$$1$1$0$$$\nbad$$1$7$0$$$");
  EXPECT_EQ(GoldCurrencyOf(*GoldConfig::Current().Get("soul")).carriedKey, "PropertyCardPackageEnergy");
  try {
    // The bad type loads without complaint and raises the error only when its currency is asked
    // for.
    GoldCurrencyOf(*GoldConfig::Current().Get("bad"));
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "goldRow:bad没有type:7");
  }
}

}  // namespace
}  // namespace config
