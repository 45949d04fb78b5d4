// Big-map scene candidates, the chooser rows, long-map steps and the route rows.
#include "config/level/AdventureMapTables.h"

#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"

namespace config {
namespace {

using test::ErrorOf;

TEST(BigMapTables, LabelsAndKeys) {
  // Types 6 and 7 repeat the labels of 3 and 2, and type 5 gets a label with its own number in it.
  // The numbers tried outside 0 to 7 give an empty label instead of an error.
  const std::pair<int, std::string_view> labels[] = {{0, "战斗关"}, {1, "城镇关"}, {2, "特派关"}, {3, "精英关"},
                                                     {4, "头领关"}, {5, "类型5关卡"}, {6, "精英关"}, {7, "特派关"},
                                                     {8, ""},        {-1, ""}};
  for (const auto& [type, label] : labels) EXPECT_EQ(LevelTypeLabel(type), label) << type;
  // The level type is appended to the scene name with no separator, so BigMapGrass and 3 give
  // BigMapGrass3. The BigMapConfig rows must be keyed the same way.
  EXPECT_EQ(BigMapConfigKey("BigMapGrass", 3), "BigMapGrass3");
  // Two rules combine here: the Difficult_ prefix is dropped, and BigMapFirst becomes BigMap.
  // Difficult_BigMapFirst needs both, so the prefix has to go before the name is compared.
  const std::pair<const char*, const char*> bases[] = {
      {"BigMapFirst", "BigMap"}, {"Difficult_BigMapGrass", "BigMapGrass"}, {"Difficult_BigMapFirst", "BigMap"},
      {"BigMapSea", "BigMapSea"}};
  for (const auto& [scene, base] : bases) EXPECT_EQ(BaseBigMapScene(scene), base);
  // At difficulty 0 the light value is ignored: {0, 3} still gives LongMap. At difficulty 1 a
  // light value of 0 adds no digit, while 4 is appended as it stands.
  const std::tuple<int, int, const char*> entries[] = {{0, 3, "LongMap"},
                                                       {1, 0, "LongMapDifficulty"},
                                                       {1, 4, "LongMapDifficulty4"},
                                                       {2, 2, "LongMapDifficultyDP2"}};
  for (const auto& [difficulty, light, key] : entries) EXPECT_EQ(LongMapEntryKey(difficulty, light), key);
}

TEST(BigMapTables, ChooserRowsByPositionAndBaseScene) {
  // In the table text $ separates cells and a newline separates rows. LoadInstance replaces the
  // table that Current() returns, so each test loads the rows it needs.
  BigMapIntroduceConfig::LoadInstance("Forest$BigMap$N0$I0\nGrass$BigMapGrass$N1$I1\nSea$BigMapSea$N2$I2");
  EXPECT_EQ(BigMapIntroduceConfig::Current().rowList()[2]->ID, "Sea");  // stored last choice 2: the third row
  // The lookup goes by the second cell, not by the row ID, after the scene has been reduced to its
  // base name: BigMapFirst becomes BigMap, which finds Forest.
  EXPECT_EQ(BigMapIntroduceOf("BigMapFirst")->ID, "Forest");
  EXPECT_EQ(BigMapIntroduceOf("Difficult_BigMapGrass")->ID, "Grass");
  // A scene without a chooser row gives a null pointer, not an exception, so callers have to test
  // the result before using it.
  EXPECT_EQ(BigMapIntroduceOf("BigMapCastle"), nullptr);
}

TEST(BigMapTables, SceneCandidatesLeaveOutEnteredAndOnePlayerScenes) {
  // Names and weights are parallel lists. The weights in Mixed all differ and add up to 1000, so
  // the expected totals show which candidates were taken out.
  BigMapConfig::LoadInstance(
      "BigMapGrass3$A;B$300;700\n"
      "Mixed$A;PKMode_1;DragonBoat_1;DragonBoat_2;B$100;200;300;150;250\n"
      "Short$A;B$1000");
  const auto& grass = *BigMapConfig::Current().Get("BigMapGrass3");
  // The entered scene leaves together with its weight of 300. The remaining weights are not scaled
  // back up to 1000, so a draw has to run against the returned total, here 700.
  const WeightedNames afterA = BigMapSceneCandidates(grass, {"A"}, BigMapDrawer::HexMap, 2);
  EXPECT_EQ(afterA.names, (std::vector<std::string>{"B"}));
  EXPECT_EQ(afterA.total, 700);

  const auto& mixed = *BigMapConfig::Current().Get("Mixed");
  struct Case {
    BigMapDrawer drawer;
    int players;
    std::vector<std::string> names;
    int total;
  };
  // With one player HexMap drops PKMode_1, so 1000 - 200 = 800. RoutePanel also drops
  // DragonBoat_1, so 800 - 300 = 500, but keeps DragonBoat_2. LongMapStart drops nothing even for
  // one player, and neither does RoutePanel for two.
  const Case cases[] = {
      {BigMapDrawer::HexMap, 1, {"A", "DragonBoat_1", "DragonBoat_2", "B"}, 800},
      {BigMapDrawer::RoutePanel, 1, {"A", "DragonBoat_2", "B"}, 500},
      {BigMapDrawer::LongMapStart, 1, {"A", "PKMode_1", "DragonBoat_1", "DragonBoat_2", "B"}, 1000},
      {BigMapDrawer::RoutePanel, 2, {"A", "PKMode_1", "DragonBoat_1", "DragonBoat_2", "B"}, 1000},
  };
  for (const Case& c : cases) {
    const WeightedNames w = BigMapSceneCandidates(mixed, {}, c.drawer, c.players);
    EXPECT_EQ(w.names, c.names) << static_cast<int>(c.drawer) << " " << c.players;
    EXPECT_EQ(w.total, c.total) << static_cast<int>(c.drawer) << " " << c.players;
    EXPECT_EQ(w.names.size(), w.weights.size());
  }
  // An entered scene listed twice removes one candidate per entry.
  EXPECT_EQ(BigMapSceneCandidates(mixed, {"B", "A", "A"}, BigMapDrawer::HexMap, 2).total, 650);
  // Short has two names but one weight. The missing weight raises an exception; it is not read as
  // 0.
  EXPECT_THROW(BigMapSceneCandidates(*BigMapConfig::Current().Get("Short"), {}, BigMapDrawer::HexMap, 2),
               std::out_of_range);
}

class LongMapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The list 2;4;6 holds running ends, not sizes: it cuts the six maps and their weights into
    // three groups of two. The list 0;0;1 cuts the after-route scenes the same way, so the first
    // two positions have none and the third has X. Plain leaves both after-route cells empty.
    LongBigMapConfig::LoadInstance(
        "Long$2;4;6$M0;M1;M2;M3;M4;M5$600;400;500;500;1000;0$3$0;0;1$X$1$\n"
        "Plain$1$M0$1000$1$$X$0$Assets.Path");
  }
  // Returns a reference into the table that SetUp loaded. It is good as long as that table stays
  // current, so tests using it must not reload LongBigMapConfig.
  const LongBigMapConfigRow& Row(const char* id) { return *LongBigMapConfig::Current().Get(id); }
};

TEST_F(LongMapTest, GroupsOfCandidatesAndDrawnPositionsLeaveTheWalk) {
  const auto& row = Row("Long");
  // Ranges are half-open and groups count from 0. Group 0 runs from 0 to the first end, 2; group 2
  // runs from the second end, 4, to the third, 6.
  EXPECT_EQ(LongMapCandidateRange(row, 0), (PositionRange{0, 2}));
  EXPECT_EQ(LongMapCandidateRange(row, 2), (PositionRange{4, 6}));
  EXPECT_THROW(LongMapCandidateRange(row, 3), std::out_of_range);
  // The number of positions already drawn picks the group: one drawn means group 1, positions 2
  // and 3, with weights 500 + 500.
  const WeightedPositions second = LongMapBigMapCandidates(row, {1});
  EXPECT_EQ(second.positions, (std::vector<int32_t>{2, 3}));
  EXPECT_EQ(second.total, 1000);
  const WeightedPositions repeat = LongMapBigMapCandidates(row, {1, 2});  // group 2 holds nothing drawn
  EXPECT_EQ(repeat.positions, (std::vector<int32_t>{4, 5}));
  // A candidate with weight 0 stays in the list, which keeps positions and weights parallel.
  EXPECT_EQ(repeat.weights, (std::vector<int32_t>{1000, 0}));
}

TEST_F(LongMapTest, AfterRouteScenesThenTheEnd) {
  const auto& row = Row("Long");
  struct Case {
    std::vector<int32_t> drawn;
    int32_t played;
    LongMapStep::Kind kind;
    std::string scene;
    bool end;
  };
  // After {0, 2} the second position has an empty scene range (0 to 0), so the walk goes straight
  // to the next big map. After {0, 2, 4} the third position has the range 0 to 1: with none played
  // X comes next, and with one played the range is used up and no group is left, so the run ends.
  const Case cases[] = {
      {{}, 0, LongMapStep::NextBigMap, "", false},
      {{0}, 0, LongMapStep::NextBigMap, "", false},      // first big map: no after-route scene
      {{0, 2}, 0, LongMapStep::NextBigMap, "", false},
      {{0, 2, 4}, 0, LongMapStep::AfterRouteScene, "X", false},
      {{0, 2, 4}, 1, LongMapStep::End, "", true},
  };
  for (const Case& c : cases) {
    const LongMapStep step = LongMapNextStep(row, c.drawn, c.played);
    EXPECT_EQ(step.kind, c.kind) << c.drawn.size() << "/" << c.played;
    EXPECT_EQ(step.scene, c.scene);
    // The end test has to agree with the step kind: it holds in the one case whose step is End,
    // and not while X is still to be played.
    EXPECT_EQ(IsLongBigMapEnd(row, c.drawn, c.played), c.end) << c.drawn.size() << "/" << c.played;
  }
  // This function counts big maps from 1, unlike the group index above. Position 4 lies past the
  // three stored ends and gives no value, so the result must be tested before it is dereferenced.
  EXPECT_FALSE(LongMapAfterRouteScenes(row, 4));
  EXPECT_EQ(*LongMapAfterRouteScenes(row, 3), (PositionRange{0, 1}));
  // Without after-route scenes the run ends with its last route.
  EXPECT_TRUE(IsLongBigMapEnd(Row("Plain"), {0}, 0));
}

TEST(RouteTables, EligibleRoutesAndSteps) {
  // The second cell matches a route to a difficulty: 0 serves difficulty 0 and 1 serves difficulty
  // 2 in the queries below, while Odd, with 2, is returned by none of them. The next six cells are
  // the steps, and the last lists the map positions the route may serve.
  NewBigMapConfig::LoadInstance(
      "N1$0$0$0;3$1$0;2$4$$1;3\n"
      "H1$1$0$0$1$2$3$4$1\n"
      "Odd$2$0$0$0$0$0$0$1\n"
      "Wide$0$0$0;1;2;3$0$0$0$$2");
  auto ids = [](int gameType, int position, int difficulty) {
    std::vector<std::string> out;
    for (const auto& row : EligibleRoutes(gameType, position, difficulty)) out.push_back(row->ID);
    return out;
  };
  EXPECT_EQ(ids(2, 1, 0), (std::vector<std::string>{"N1"}));
  EXPECT_EQ(ids(2, 2, 0), (std::vector<std::string>{"Wide"}));
  EXPECT_EQ(ids(2, 3, 0), (std::vector<std::string>{"N1"}));
  EXPECT_EQ(ids(2, 1, 2), (std::vector<std::string>{"H1"}));
  EXPECT_TRUE(ids(0, 1, 0).empty());  // only long-map runs draw routes
  const auto& normal = *NewBigMapConfig::Current().Get("N1");
  const auto& hard = *NewBigMapConfig::Current().Get("H1");
  // N1 has an empty sixth step cell and gives five steps at difficulty 0. H1 fills all six and
  // gives six at difficulty 1. Each step lists the level types offered there, such as 0 and 3 in
  // the second.
  EXPECT_EQ(RouteSteps(normal, 0).size(), 5u);
  EXPECT_EQ(RouteSteps(normal, 0)[1], (std::vector<int32_t>{0, 3}));
  EXPECT_EQ(RouteSteps(hard, 1).size(), 6u);
  // The start index depends on the row alone, as no difficulty is passed. In both rows it is two
  // below the step count: 5 gives 3 and 6 gives 4.
  EXPECT_EQ(RouteStartPathIndex(normal), 3);
  EXPECT_EQ(RouteStartPathIndex(hard), 4);
  // The second step of Wide holds four types. The row loads and is found as eligible; the limit of
  // three is checked when its steps are read. The message counts steps from 1.
  EXPECT_EQ(ErrorOf([] { RouteSteps(*NewBigMapConfig::Current().Get("Wide"), 0); }),
            "NewBigMapConfig Wide step 2 has more than three buttons");
}

}  // namespace
}  // namespace config
