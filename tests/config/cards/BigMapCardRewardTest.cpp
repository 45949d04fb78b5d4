// The big map's reward set keys and draws.
#include <gtest/gtest.h>

#include "config/ScriptedRange.h"
#include "config/cards/BigMapCardReward.h"

namespace config {
namespace {

using sim::RandomSeedType;

struct KeyCase {
  const char* name;
  BigMapNodeSetting node;
  int slot;
  int key;
};

class BigMapKeyCases : public ::testing::TestWithParam<KeyCase> {};

TEST_P(BigMapKeyCases, SumsTheParts) {
  EXPECT_EQ(BigMapCardRewardKey(GetParam().node, GetParam().slot), GetParam().key);
}

// The key is a sum of decimal places. SlotTwo is 4 + 1 * 1000 + 2 * 100 + 2 * 10000 = 21204. Game
// type two adds 100000 per special entry, with zero counted as one, and 10 for four or 20 for five
// factors, so the fourth-factor case is 1 + 2000 + 10000 + 300000 + 10 = 312011. Type 7 with a
// fourth value of 1 uses 2 instead. AtTheBounds sums to 1010022021, which still fits a 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Nodes, BigMapKeyCases,
    ::testing::Values(KeyCase{"Plain", {1, 1, 0, 2, 0, 0}, 0, 1001},
                      KeyCase{"SlotTwo", {4, 1, 2, 2, 0, 0}, 2, 21204},
                      KeyCase{"TypeSevenAlone", {7, 0, 0, 1, 0, 0}, 0, 2},
                      KeyCase{"TypeSevenTogether", {7, 0, 0, 2, 0, 0}, 0, 7},
                      KeyCase{"GameTypeTwoNoSpecialMaps", {1, 2, 0, 2, 0, 2}, 0, 102001},
                      KeyCase{"GameTypeTwoFourFactors", {1, 2, 0, 2, 3, 4}, 1, 312011},
                      KeyCase{"GameTypeTwoFiveFactors", {1, 2, 0, 2, 1, 5}, 0, 102021},
                      // Room values past their bounds overflowed the int key; now no key.
                      KeyCase{"DifficultyPastTheBound", {1, 1, 30000000, 2, 0, 0}, 0, kNoBigMapRewardKey},
                      KeyCase{"GameTypePastTheBound", {1, 3000000, 0, 2, 0, 0}, 0, kNoBigMapRewardKey},
                      KeyCase{"SpecialEntriesPastTheBound", {1, 2, 0, 2, 30000, 0}, 0, kNoBigMapRewardKey},
                      KeyCase{"SpecialEntriesOfAnotherGameTypeDoNotCount", {1, 1, 0, 2, 30000, 0}, 0, 1001},
                      KeyCase{"AtTheBounds", {1, 2, 100000, 2, 10000, 5}, 2, 1 + 2000 + 10000000 + 20000 + 1000000000 + 20}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

class BigMapDrawTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each row is a key, its weights and its sets. Rows 1 and 3 have no weights, the weights of
    // row 2 add up to only 600, and the first set of rows 3 and 4 is empty.
    BigMapTypeCardRandomConfig::LoadInstance("1$$A;B\n2$300;300$A;B\n3$$;A\n4$1000$;A");
  }
};

TEST_F(BigMapDrawTest, EmptyWeightsTakeTheFirstSetWithoutADraw) {
  // With nothing scripted, any draw would fail the test. Keys without a row must not draw either.
  test::ScriptedRange range({});
  EXPECT_EQ(DrawBigMapCardRewardSet(1, RandomSeedType::Normal, range.Function()), "A");
  EXPECT_EQ(DrawBigMapCardRewardSet(3, RandomSeedType::Normal, range.Function()), "");
  EXPECT_EQ(DrawBigMapCardRewardSet(99, RandomSeedType::Normal, range.Function()), "");
  EXPECT_EQ(DrawBigMapCardRewardSet(kNoBigMapRewardKey, RandomSeedType::Normal, range.Function()), "");
  EXPECT_TRUE(range.draws.empty());
}

TEST_F(BigMapDrawTest, DrawsOnTheNamedSimulatedStream) {
  // Draws cover 0 to 999 whatever the weights add up to. For row 2, 299 lies within the first 300
  // and gives A, 300 starts the second share and gives B, and 600 lies past both and falls back to
  // the first set, A.
  test::ScriptedRange range({299, 300, 600, 0});
  EXPECT_EQ(DrawBigMapCardRewardSet(2, RandomSeedType::RandomTile, range.Function()), "A");
  EXPECT_EQ(DrawBigMapCardRewardSet(2, RandomSeedType::RandomTile, range.Function()), "B");
  EXPECT_EQ(DrawBigMapCardRewardSet(2, RandomSeedType::RandomTile, range.Function()), "A");
  EXPECT_EQ(DrawBigMapCardRewardSet(4, RandomSeedType::RandomTile, range.Function()), "");
  for (const auto& d : range.draws) EXPECT_EQ(d, (test::Draw{0, 1000, RandomSeedType::RandomTile}));
}

TEST_F(BigMapDrawTest, NodeJoinsItsThreeSlots) {
  BigMapTypeCardRandomConfig::LoadInstance("1$$A\n20001$$C");
  test::ScriptedRange range({});
  // The slots have keys 1, 10001 and 20001. The middle one has no row, but its separator stays, so
  // a set's position still tells its slot.
  EXPECT_EQ(BigMapNodeRewards({1, 0, 0, 2, 0, 0}, kBigMapRewardStream, range.Function()), "A%%C");
}

TEST(BigMapDeterminism, TwoPeersWithTheSameSeedDrawTheSameSets) {
  BigMapTypeCardRandomConfig::LoadInstance("1$250;250;250;250$A;B;C;D");
  auto drawAll = [] {
    // The seed must be set before Init, and both are repeated on every run; otherwise the second
    // run would not start from the same state.
    sim::TDRandom::RandomSeed = 20261227;
    sim::TDRandom::Init();
    std::string all;
    for (int i = 0; i < 32; ++i) all += DrawBigMapCardRewardSet(1);
    return all;
  };
  const std::string first = drawAll();
  EXPECT_EQ(first, drawAll());
  // The four weights fill the whole range of 1000 and each set is one letter, so a length of 32
  // shows that no draw came back empty.
  EXPECT_EQ(first.size(), 32u);
}

}  // namespace
}  // namespace config
