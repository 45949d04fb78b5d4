// The weighted walks shared by the loot, reward and shop rules.
#include <gtest/gtest.h>

#include <set>

#include "config/ScriptedRange.h"
#include "config/items/WeightedPick.h"

namespace config {
namespace {

using sim::RandomSeedType;

// Weighted choice is tested in three layers: the plain walk over running totals, a pick in
// thousandths that always yields an entry, and repeated draws without putting entries back. They
// differ mainly in how a value past the total is treated. The walk reports no entry, the pick
// falls back to the first one, and the repeated draw either ends or goes on, depending on its miss
// mode.
struct WalkCase {
  const char* name;
  std::vector<int> weights;
  int value;
  std::optional<size_t> entry;
};

class WalkCases : public ::testing::TestWithParam<WalkCase> {};

TEST_P(WalkCases, FindsTheEntryWhoseRunningTotalExceedsTheValue) {
  EXPECT_EQ(WalkWeights(GetParam().weights, GetParam().value), GetParam().entry);
}

// The total must be greater than the value: 299 is below 300 and gives entry 0, 300 gives entry 1.
// A leading weight of 0 never exceeds 0, so it is passed over.
INSTANTIATE_TEST_SUITE_P(Weights, WalkCases,
                         ::testing::Values(WalkCase{"FirstOfTwo", {300, 300}, 299, 0},
                                           WalkCase{"SecondStartsAtItsOffset", {300, 300}, 300, 1},
                                           WalkCase{"PastTheTotal", {300, 300}, 600, std::nullopt},
                                           WalkCase{"ZeroWeightIsSkipped", {0, 500}, 0, 1},
                                           WalkCase{"NoWeights", {}, 0, std::nullopt}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST(PickThousandths, ReachCountsTheEntriesSomeDrawGives) {
  const std::vector<std::vector<int>> lists = {
      {}, {1000}, {500, 500}, {500, 500, 300}, {300, 300}, {0, 500}, {0, 0, 0}, {-200, 300, 400, 600},
      {700, -600, 100, 900}, {2147483647, 5}, {-2147483647, 2147483647, 2147483647, 1}, {1, 1, 1, 1, 1}};
  for (const auto& weights : lists) {
    std::set<size_t> given;
    // Brute force serves as the reference: all 1000 possible draws are walked, and a miss counts
    // as entry 0, as in the pick. An empty list therefore has a reach of 1, and in {500, 500, 300}
    // the third entry starts at 1000 and is never reached.
    for (int v = 0; v < 1000; ++v) given.insert(weights.empty() ? 0 : WalkWeights(weights, v).value_or(0));
    EXPECT_EQ(ThousandthsReach(weights), given.size()) << ::testing::PrintToString(weights);
  }
  // With 5000 weights of 1, only the first 1000 entries lie within the draw range.
  EXPECT_EQ(ThousandthsReach(std::vector<int>(5000, 1)), 1000u);
}

TEST(PickThousandths, RestOfAnIncompleteTotalFallsToTheFirstEntry) {
  // The weights end at 600, so 650 falls back to entry 0 and 599 is the last value of entry 1.
  test::ScriptedRange range({650, 599});
  const std::vector<int> weights = {300, 300};
  EXPECT_EQ(PickThousandths(weights, RandomSeedType::Normal, range.Function()), 0u);
  EXPECT_EQ(PickThousandths(weights, RandomSeedType::Normal, range.Function()), 1u);
  EXPECT_EQ(range.draws.front(), (test::Draw{0, 1000, RandomSeedType::Normal}));
}

TEST(DrawDistinct, EachDrawWalksTheEntriesLeftOverTheRemainingTotal) {
  // Weights 50, 30, 20 of 100: the first draw (60) takes entry 1; the second draws in [0, 70)
  // over entries 0 and 2, and 55 lands on entry 2.
  test::ScriptedRange range({60, 55});
  const std::vector<int> weights = {50, 30, 20};
  // The results are positions in the original list, not among the entries left: the second pick is
  // 2, although only two entries remained.
  EXPECT_EQ(DrawDistinct(weights, 2, 100, RandomSeedType::Treasure, range.Function()),
            (std::vector<size_t>{1, 2}));
  EXPECT_EQ(range.draws, (std::vector<test::Draw>{{0, 100, RandomSeedType::Treasure},
                                                   {0, 70, RandomSeedType::Treasure}}));
}

TEST(DrawDistinct, AMissEndsThePicksUnlessItPicksNothing) {
  const std::vector<int> weights = {30, 30};
  // 90 lies past the total of 60. By default that ends the picks, and the 10 is never asked for.
  // With PicksNothing the miss uses up one of the two picks and 10 then takes entry 0.
  test::ScriptedRange ends({90, 10});
  EXPECT_EQ(DrawDistinct(weights, 2, 100, RandomSeedType::Treasure, ends.Function()), std::vector<size_t>{});
  EXPECT_EQ(ends.draws.size(), 1u);
  test::ScriptedRange goesOn({90, 10});
  EXPECT_EQ(DrawDistinct(weights, 2, 100, RandomSeedType::Treasure, goesOn.Function(), DrawMiss::PicksNothing),
            std::vector<size_t>{0});
  EXPECT_EQ(goesOn.draws.size(), 2u);
}

TEST(DrawDistinct, StopsWhenNothingIsLeftToDraw) {
  // Three picks are asked for, but taking the only entry brings the remaining total to 0, and no
  // draw over an empty range is made.
  test::ScriptedRange range({0});
  const std::vector<int> weights = {100};
  EXPECT_EQ(DrawDistinct(weights, 3, 100, RandomSeedType::Normal, range.Function()), (std::vector<size_t>{0}));
  EXPECT_EQ(range.draws.size(), 1u);
}

}  // namespace
}  // namespace config
