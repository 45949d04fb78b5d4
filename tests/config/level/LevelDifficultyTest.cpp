// Difficulty rows: composed keys, the columns read by player count, count-and-chance pairs,
// card groups and the stages of timed levels.
#include "config/level/LevelDifficulty.h"

#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"

namespace config {
namespace {

using test::Cells;

TEST(LevelDifficultyKeys, ComposedFromLevelDifficultyGameTypeAndLightFactors) {
  struct Case {
    int level, difficulty, gameType, light, key;
  };
  // The parts add up in decimal places: for {2, 2, 2, 7} that is 2 + 200 + 2000 + 7 * 100000 =
  // 702202. In the last row 21475 * 100000 = 2147500000 passes the 32-bit maximum, and taking off
  // 4294967296 leaves -2147467296.
  const Case cases[] = {{3, 1, 1, 0, 1103}, {3, 1, 1, 2, 201103}, {1, 0, 0, 0, 1}, {2, 2, 2, 7, 702202},
                        {0, 0, 0, 21475, -2147467296}};  // wraps as 32-bit integers
  for (const Case& c : cases) EXPECT_EQ(LevelConfigKey(c.level, c.difficulty, c.gameType, c.light), c.key);

  // Of these counters the positive even ones have a key, and it rises by one for every two waves:
  // 2 gives 40002 and 6 gives 40004. Zero and the odd counters give no value.
  const std::pair<int, std::optional<int32_t>> waves[] = {
      {0, std::nullopt}, {1, std::nullopt}, {2, 40002}, {3, std::nullopt}, {6, 40004}};
  for (const auto& [counter, key] : waves) EXPECT_EQ(DreamDramaLevelKey(counter), key) << counter;
}

class LevelRowTest : public ::testing::Test {
 protected:
  // A row with every per-player group told apart.
  void SetUp() override {
    // LevelConfig has 25 columns. A cell not set below stays empty, and the tests rely on that for
    // missing lists.
    std::vector<std::string> cells(25);
    cells[0] = "1103";
    cells[1] = "1500";
    // Per-player lists are read at index players - 1. The five entries differ, so a wrong index
    // shows up as a wrong number.
    cells[2] = "1000;1200;1400;1600;1800";
    cells[3] = "1000;1100;1200;1300;1400";
    cells[4] = "1000;900;800;700;600";
    // Counts and chances alternate in one flat list: 0 with 700, 1 with 200, 2 with 100.
    cells[5] = "0;700;1;200;2;100";  // one player
    cells[6] = "1;500;2";             // two: a trailing odd entry is dropped
    cells[8] = "4;1000";              // four and more
    cells[12] = "9;1000";             // four and more, extra group
    // Cells 13 to 24 form four card groups of three cells each: draw count, weights, card names.
    cells[13] = "0";
    cells[15] = "Card_A;Card_B";  // group 1: no weights
    cells[16] = "2";
    cells[17] = "300;700";
    cells[18] = "Card_A;Card_B";
    cells[19] = "-1";
    cells[20] = "1";
    cells[21] = "Card_C";
    cells[23] = "5";  // group 4: weights without cards
    LevelConfig::LoadInstance(Cells(cells));
    level_ = LevelDifficultyOf(*LevelConfig::Current().Get(1103));
  }
  LevelDifficulty level_;
};

TEST_F(LevelRowTest, RatiosAreReadAtThePlayerCount) {
  // Three players read the third entry of each list. monsterBlood is a single value and does not
  // depend on the player count. Ratios are in thousandths, so 1500 means 1.5.
  const LevelRatios three = RatiosFor(level_, 3);
  EXPECT_EQ(three.monsterBlood, 1500);
  EXPECT_EQ(three.playerBlood, 1400);  // 1.5 x 1.4 = 2.1
  EXPECT_EQ(three.shopGold, 1200);
  EXPECT_EQ(three.fallGold, 800);
  EXPECT_EQ(RatiosFor(level_, 5).playerBlood, 1800);  // five players: the fifth entry
  // A player count past the end of the list throws; it does not fall back to the last entry.
  EXPECT_THROW(RatiosFor(level_, 6), std::out_of_range);
  // The struct is a copy, so clearing its pointer leaves level_ as it was. A missing list throws
  // like a short one does.
  LevelDifficulty empty = level_;
  empty.ShopGoldRatio = nullptr;
  EXPECT_THROW(RatiosFor(empty, 1), std::out_of_range);
}

TEST_F(LevelRowTest, GroupsAreChosenByPlayerCount) {
  // Everything tried outside 1 to 3 falls into group 4, and that includes 0 players.
  const std::vector<std::pair<int, int>> groups = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4}, {0, 4}};
  for (const auto& [players, group] : groups) EXPECT_EQ(PlayerCountGroup(players), group) << players;
  EXPECT_EQ(AddNumPairs(level_, 1), (std::vector<CountChance>{{0, 700}, {1, 200}, {2, 100}}));
  // The cell 1;500;2 gives one pair, as the last 2 has no chance to go with it.
  EXPECT_EQ(AddNumPairs(level_, 2), (std::vector<CountChance>{{1, 500}}));
  EXPECT_TRUE(AddNumPairs(level_, 3).empty());
  EXPECT_EQ(AddNumPairs(level_, 5), (std::vector<CountChance>{{4, 1000}}));
  EXPECT_EQ(BornMorePairs(level_, 4), (std::vector<CountChance>{{9, 1000}}));
  EXPECT_TRUE(BornMorePairs(level_, 1).empty());
}

TEST_F(LevelRowTest, CardGroupsGiveAllDrawOrNone) {
  // Without weights there is nothing to draw by, so all the cards of the group are handed out,
  // whatever the draw count of 0 says.
  const CardDrawPlan one = CardGroupPlan(level_, 1);
  EXPECT_FALSE(one.NeedsDraw());
  EXPECT_EQ(one.given, (std::vector<std::string>{"Card_A", "Card_B"}));

  const CardDrawPlan two = CardGroupPlan(level_, 2);
  // ASSERT stops the test here if there is no draw, since the weights pointer is dereferenced
  // below.
  ASSERT_TRUE(two.NeedsDraw());
  EXPECT_EQ(two.surelyNum, 2);
  EXPECT_EQ(*two.weights, (std::vector<int32_t>{300, 700}));
  // Cards come back in the order of the drawn indexes, not in table order. Index 2 lies past the
  // two cards and throws.
  EXPECT_EQ(CardsOfDraw(two, {1, 0}), (std::vector<std::string>{"Card_B", "Card_A"}));
  EXPECT_THROW(CardsOfDraw(two, {2}), std::out_of_range);

  const CardDrawPlan three = CardGroupPlan(level_, 3);  // a negative draw count takes none
  EXPECT_FALSE(three.NeedsDraw());
  EXPECT_TRUE(three.given.empty());
  const CardDrawPlan four = CardGroupPlan(level_, 4);  // weights without cards: nothing
  EXPECT_FALSE(four.NeedsDraw());
  EXPECT_TRUE(four.given.empty());
}

TEST(TimeLevelStages, RowsContainingEachSceneKeyInKeyThenFileOrder) {
  // Builds a TimeLevelConfig row, which has 26 cells, from its ID and one more value. The empty
  // cells turn into null lists.
  auto stage = [](const std::string& id) {
    std::vector<std::string> cells(26);
    cells[0] = id;
    cells[1] = "1000";
    return Cells(cells);
  };
  TimeLevelConfig::LoadInstance(stage("Grass_A") + "\n" + stage("Grass_B_Sea") + "\n" + stage("Sea_C"));
  const auto& table = TimeLevelConfig::Current();
  auto ids = [&](const std::vector<std::string>& keys) {
    std::vector<std::string> out;
    for (const auto& row : TimeLevelStages(table, keys)) out.push_back(row->ID);
    return out;
  };
  EXPECT_EQ(ids({"Grass"}), (std::vector<std::string>{"Grass_A", "Grass_B_Sea"}));
  // Keys are handled one after the other, with file order inside each key. Grass_B_Sea contains
  // both keys and is listed twice, because results are not merged.
  EXPECT_EQ(ids({"Sea", "Grass"}), (std::vector<std::string>{"Grass_B_Sea", "Sea_C", "Grass_A", "Grass_B_Sea"}));
  EXPECT_EQ(ids({"grass"}), std::vector<std::string>{});  // case-sensitive
  // An empty key is contained in every ID, so it selects all three rows, while an empty key list
  // selects none.
  EXPECT_EQ(ids({""}).size(), 3u);
  EXPECT_TRUE(ids({}).empty());
  const LevelDifficulty d = LevelDifficultyOf(*table.Get("Sea_C"));
  EXPECT_EQ(d.PlayerRatio, nullptr);
}

}  // namespace
}  // namespace config
