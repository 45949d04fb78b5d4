// Tower and deep-dark periods, end-of-run rewards and revives, factors and ticketed modes,
// unlock items and mode rewards, talk, loading tips and tiles.
#include <gtest/gtest.h>

#include <deque>

#include "config/ConfigHelper.h"
#include "config/ConfigTestSupport.h"
#include "config/level/CountRewards.h"
#include "config/level/FactorTables.h"
#include "config/level/LoadingTables.h"
#include "config/level/TalkTables.h"
#include "config/level/TowerTables.h"
#include "config/level/UnlockTables.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using test::ErrorOf;

TEST(TowerTables, PeriodCardsAndDeepDarkScenes) {
  // The last four cells are the draw count, the weights, the cards and the player cards. Row 2 has
  // cards without weights, and row 3 has weights without cards.
  NewTowerConfig::LoadInstance(
      "1$$$5;10$3001;3002$3$1;1;998$A;B;C$A;;B\n"
      "2$$$$$0$$A;B;C$\n"
      "3$$$$$0$500;500$$");
  // Row 1 has weights, so its cards are drawn, three of them. Row 2 has none, so its three cards
  // are given outright.
  const CardDrawPlan drawn = PeriodCardPlan(*NewTowerConfig::Current().Get(1));
  ASSERT_TRUE(drawn.NeedsDraw());
  EXPECT_EQ(drawn.surelyNum, 3);
  EXPECT_EQ(CardsOfDraw(drawn, {2, 0, 1}), (std::vector<std::string>{"C", "A", "B"}));
  EXPECT_EQ(PeriodCardPlan(*NewTowerConfig::Current().Get(2)).given, (std::vector<std::string>{"A", "B", "C"}));
  // Weights alone call for a draw here, unlike in the level card groups, where a group without
  // cards gives nothing. Any drawn index then misses its card and throws, while an empty draw
  // gives an empty list.
  const CardDrawPlan noCards = PeriodCardPlan(*NewTowerConfig::Current().Get(3));  // weights without cards
  ASSERT_TRUE(noCards.NeedsDraw());
  EXPECT_THROW(CardsOfDraw(noCards, {0}), std::out_of_range);
  EXPECT_TRUE(CardsOfDraw(noCards, {}).empty());
  // The empty entry in A;;B is skipped. Row 2 has no player cards and gives no value, which is
  // different from an empty list.
  EXPECT_EQ(*PeriodPlayerCards(*NewTowerConfig::Current().Get(1)), (std::vector<std::string>{"A", "B"}));
  EXPECT_FALSE(PeriodPlayerCards(*NewTowerConfig::Current().Get(2)));
  const std::pair<int, MilestoneState> states[] = {
      {1, MilestoneState::Claimable}, {0, MilestoneState::NotEarned}, {2, MilestoneState::Claimed}};
  for (const auto& [server, state] : states) EXPECT_EQ(MilestoneStateOf(server), state);

  // The lookup goes to the number after the current one: 1 finds row 2. After 4 there is no row 5,
  // so the scene passed in comes back.
  DeepDarkMapConfig::LoadInstance("2$Dark_2\n3$Dark_3\n4$Dark_4");
  EXPECT_EQ(DeepDarkNextScene(1, "Own"), "Dark_2");
  EXPECT_EQ(DeepDarkNextScene(3, "Own"), "Dark_4");
  EXPECT_EQ(DeepDarkNextScene(4, "Own"), "Own");
}

// Draws handed out in order, recording the ranges asked for.
struct ScriptedDraw {
  // One value is used up by each draw. There must be enough of them, because front() on an empty
  // deque is undefined behaviour.
  std::deque<int32_t> values;
  std::vector<std::pair<int32_t, int32_t>> asked;
  // The returned function keeps a pointer to this object, so the object must outlive it and stay
  // where it is.
  InclusiveDraw Fn() {
    return [this](int32_t low, int32_t high) {
      asked.emplace_back(low, high);
      const int32_t v = values.front();
      values.pop_front();
      return v;
    };
  }
};

TEST(CountRewardsTest, BaseRangePlayersAndFirstPass) {
  CountConfig::LoadInstance(
      "Tower-3$100$50$10$5$20$30$0;0$0;10;20$7$5;0$1;2;3$4$8$0;3$0;1;2$6$9$2;4$0;0;5$1\n"
      "Broken$0$0$0$0$0$0$0$$0$0;0$$0$0$0;0$$0$0$0;0$$0");
  const auto& row = *CountConfig::Current().Get("Tower-3");
  ScriptedDraw draw{{0, 2, 3}, {}};
  // Three players read the third entry of each player list. With draws 0, 2 and 3 the amounts are
  // 50 + 0 + 20 = 70, 100 + 0 + 20 = 120, 10 unchanged, 7 + 3 = 10, 8 + 2 + 2 = 12 and 9 + 3 + 5 =
  // 17. One draw from AddRange serves both of the first two.
  const CountRewardAmounts amounts = CountRewards(row, 3, false, draw.Fn());
  EXPECT_EQ(amounts, (CountRewardAmounts{70, 120, 10, 10, 12, 17}));
  // AddRange 0;0 is drawn (it is not the others' high-0 rule); coins 5;0 draws nothing.
  EXPECT_EQ(draw.asked, (std::vector<std::pair<int32_t, int32_t>>{{0, 0}, {0, 3}, {2, 4}}));

  // One player adds 0 in most of the lists, and the first pass adds its own bonus to each of the
  // six amounts: 20, 30, 5, 4, 6 and 1.
  ScriptedDraw again{{0, 1, 2}, {}};
  const CountRewardAmounts first = CountRewards(row, 1, true, again.Fn());
  EXPECT_EQ(first, (CountRewardAmounts{50 + 20, 100 + 30, 15, 7 + 1 + 4, 8 + 1 + 0 + 6, 9 + 2 + 0 + 1}));
  ScriptedDraw none{{0, 0, 0, 0}, {}};
  EXPECT_THROW(CountRewards(row, 4, false, none.Fn()), std::out_of_range);  // no entry for four players
  // AddRange holds a single number and the player list is empty, so an entry the sum needs is
  // missing and the call throws.
  EXPECT_THROW(CountRewards(*CountConfig::Current().Get("Broken"), 1, false, none.Fn()), std::out_of_range);
}

TEST(CountRewardsTest, RevivePricesAndCountdown) {
  ReviveConfig::LoadInstance("0$0;50;100\n2$10\n12$20;40\n4$");
  // For game type 2 difficulty 1 adds 10 to the key, 2 becoming 12. Type 5 stays 5 even at
  // difficulty 2.
  EXPECT_EQ(ReviveConfigKey(2, 1), 12);
  EXPECT_EQ(ReviveConfigKey(2, 0), 2);
  EXPECT_EQ(ReviveConfigKey(5, 2), 5);
  const auto& row = *ReviveConfig::Current().Get(0);
  // The number of revives already used is the index into the price list. The first costs 0, which
  // is a price; past the end there is no value, meaning no further revive is for sale.
  const std::pair<int, std::optional<int32_t>> prices[] = {{0, 0}, {1, 50}, {2, 100}, {3, std::nullopt}};
  for (const auto& [used, price] : prices) EXPECT_EQ(RevivePrice(row, used), price) << used;
  EXPECT_EQ(RevivePrice(*ReviveConfig::Current().Get(4), 0), std::nullopt);
  // The countdown needs the flag to be true, a row for the key and at least one price in it. Each
  // of the three refusals below lacks one of these.
  EXPECT_TRUE(OffersReviveCountdown(0, true));
  EXPECT_FALSE(OffersReviveCountdown(0, false));
  EXPECT_FALSE(OffersReviveCountdown(4, true));  // empty Diamond cell
  EXPECT_FALSE(OffersReviveCountdown(1, true));  // no row
  // Get throws for a missing key and names the table and the key, so a row that may be absent has
  // to be checked first.
  EXPECT_EQ(ErrorOf([] { ReviveConfig::Current().Get(22); }), "ReviveConfig 22 找不到");
}

class FactorTest : public ::testing::Test {
 protected:
  // The second cell is the type: rows 1 to 3 are light factors, 10 to 12 dark ones, and 20, 21, 22
  // and 30 belong to a difficulty level. Row 30 stands before 21, so sorting by type can be told
  // from file order.
  void SetUp() override {
    // ID$Type$Star$Group$Feature$Icon$Back$Difficulty$Fragments$Player$Enemy$EnemyStatic$Name$Intro$Sprite$Using$Prob
    FactorConfig::LoadInstance(
        "1$0$2$3;5$$$$0$5$P1$E1$S1$$$$$0\n"
        "2$0$2$5$$$$0$10$P2$$$$$$$0\n"
        "3$0$3$4$$$$0$10$$E3$$$$$$0\n"
        "10$1$1$$$$$0$0$PD$ED$$$$$1;2$100\n"
        "11$1$1$$$$$0$0$$ED2$$$$$$100\n"
        "12$1$3$$$$$0$0$$$$$$$4;5$100\n"
        "20$2$0$$$$$1$0$$$$$$$$0\n"
        "30$3$0$$$$$1$0$$$$$$$$0\n"
        "21$2$0$$$$$1$0$$$$$$$$0\n"
        "22$2$0$$$$$5$0$$$$$$$$0");
  }
};

TEST_F(FactorTest, DifficultyLevelsAndOfferTiers) {
  struct Case {
    int n, difficulty, level, tier;
  };
  // At difficulty 1, n of 2 gives level 1, 3 and 4 give 2, and 5 gives 3. Difficulty 2 adds 3 to
  // that: n of 3 gives 2 + 3 = 5. The tier equals the level, except at difficulty 0, where it is
  // 0.
  const Case cases[] = {{2, 1, 1, 1}, {3, 1, 2, 2}, {4, 1, 2, 2}, {5, 1, 3, 3},
                        {3, 2, 5, 5}, {6, 2, 6, 6}, {1, 2, 4, 4}, {3, 0, 2, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(FactorDifficulty(c.n, c.difficulty), c.level) << c.n << "/" << c.difficulty;
    EXPECT_EQ(DarkFactorOfferTier(c.n, c.difficulty), c.tier) << c.n << "/" << c.difficulty;
  }
  std::vector<int32_t> ids;
  for (const auto& row : FactorDifficultyRows(1)) ids.push_back(row->ID);
  EXPECT_EQ(ids, (std::vector<int32_t>{20, 21, 30}));  // nightmare rows first, then rewards
  // A dark row is a candidate if its own list holds the tier: row 10 lists 1 and 2, row 12 lists 4
  // and 5.
  EXPECT_EQ(DarkFactorCandidates(1), (std::vector<int32_t>{10}));
  EXPECT_EQ(DarkFactorCandidates(2), (std::vector<int32_t>{10}));
  EXPECT_EQ(DarkFactorCandidates(5), (std::vector<int32_t>{12}));
  // The second argument holds IDs to leave out, and here it removes the one candidate of the tier.
  EXPECT_TRUE(DarkFactorCandidates(5, {12}).empty());
  EXPECT_TRUE(DarkFactorCandidates(3).empty());  // row 11 has no tiers: never offered
}

TEST_F(FactorTest, SceneSelectionGivesTheCardsOfLightAndDarkRows) {
  // The input is taken by value, so the calls cannot change room, which is altered step by step
  // below.
  auto cards = [](SceneFactorInput in) { return CollectFactorCards(in); };
  SceneFactorInput room{"", "", "", {1, 2}, {10}};
  // Light rows come before dark ones, so PD from row 10 follows P1 and P2. Empty card cells add
  // nothing: row 2 has no enemy card.
  FactorCards all = cards(room);
  EXPECT_EQ(all.player, (std::vector<std::string>{"P1", "P2", "PD"}));
  EXPECT_EQ(all.enemy, (std::vector<std::string>{"E1", "ED"}));
  EXPECT_EQ(all.enemyStatic, (std::vector<std::string>{"S1"}));
  room.haveFactor = "NoDark";
  EXPECT_EQ(cards(room).player, (std::vector<std::string>{"P1", "P2"}));
  room.haveFactor = "NoLight";
  room.addFactor = "3";
  EXPECT_EQ(cards(room).enemy, (std::vector<std::string>{"ED"}));  // the added light factor is excluded too
  room.haveFactor = "NoAll";
  EXPECT_TRUE(cards(room).enemy.empty());
  // Row 20 has no cards, row 11 gives ED2, and the added row 3 gives E3. The room's rows 1 and 10
  // are ignored, so E1 and ED are missing.
  const FactorCards custom = cards({"", "20;11", "3", {1}, {10}});  // custom replaces the room's lists
  EXPECT_EQ(custom.enemy, (std::vector<std::string>{"ED2", "E3"}));
  // The ID lists are text and are parsed when the cards are collected. An unknown ID or a part
  // that is no number therefore throws here, not when the table loads.
  EXPECT_EQ(ErrorOf([&] { cards({"", "99", "", {}, {}}); }), "FactorConfig 99 找不到");
  EXPECT_EQ(ErrorOf([&] { cards({"", "1;x", "", {}, {}}); }), "xCan not Translate To int");
  EXPECT_TRUE(TakesEnemyStaticCards(1000));
  EXPECT_FALSE(TakesEnemyStaticCards(0));
}

TEST_F(FactorTest, LightFactorRules) {
  const auto& f = FactorConfig::Current();
  // One shared group is enough to exclude: 3;5 and 5 have 5 in common.
  EXPECT_TRUE(FactorsExclude(*f.Get(1), *f.Get(2)));   // 3;5 and 5
  EXPECT_FALSE(FactorsExclude(*f.Get(1), *f.Get(3)));  // 3;5 and 4
  // Adds up the stars of the rows: 2 from row 1 and 3 from row 3.
  EXPECT_EQ(FactorBrilliance({f.Get(1), f.Get(3)}), 5);
  EXPECT_EQ(SplitFragments(*f.Get(2), 3), 30);
  // The last argument picks descending order: three stars sort before two. Rows 1 and 2 both have
  // two stars, so the ID decides, and the higher one comes first until the flag is turned round.
  EXPECT_TRUE(FactorSortsBefore(*f.Get(3), *f.Get(1), true));
  EXPECT_TRUE(FactorSortsBefore(*f.Get(2), *f.Get(1), true));  // ties by ID, same direction
  EXPECT_TRUE(FactorSortsBefore(*f.Get(1), *f.Get(2), false));
}

TEST(AffixationTest, EntryCostsAndSkyBattleChests) {
  // Costs are parallel lists of item and amount: 9001;0 with 1;5 gives the ticket pairs {9001, 1}
  // and {0, 5}, and 4 with 20 gives the paid pair. Odd names a ticket without an amount, so
  // building its pairs throws.
  AffixationConfig::LoadInstance(
      "SkyBattle$3$0$9001;0$$1;5$4$$20$A;B;C;D;E;F;G;H;I;J;K$100;300;600\n"
      "Odd$1$0$9002$$$0;4$$10$$");
  // Holding the pointer itself keeps the row alive when the table is replaced; a bare reference
  // into the old table would not.
  const auto skyRow = AffixationConfig::Current().Get("SkyBattle");  // kept across the reload below
  const auto& sky = *skyRow;
  EXPECT_EQ(FreeEntryTicket(sky), 9001);
  EXPECT_EQ(EntryCosts(sky, true), (std::vector<EntryCost>{{9001, 1}, {0, 5}}));
  EXPECT_EQ(EntryCosts(sky, false), (std::vector<EntryCost>{{4, 20}}));
  EXPECT_THROW(EntryCosts(*AffixationConfig::Current().Get("Odd"), true), std::out_of_range);
  EXPECT_EQ(FreeEntriesHeld(-2), 0);
  // Checking and charging differ. With a ticket there is nothing to afford, yet the ticket pairs
  // are still deducted; without one the paid pair is used for both.
  EXPECT_EQ(EntryCostsToAfford(sky, 0), EntryCosts(sky, false));  // no ticket: the paid pairs
  EXPECT_TRUE(EntryCostsToAfford(sky, 1).empty());
  EXPECT_EQ(EntryCostsToDeduct(sky, 1), EntryCosts(sky, true));
  EXPECT_EQ(EntryCostsToDeduct(sky, 0), EntryCosts(sky, false));
  AffixationConfig::LoadInstance("ActivitySpecial$1$0$9003;3$$1;5$4$$9$$");
  const auto& activity = *AffixationConfig::Current().Get("ActivitySpecial");
  // ActivitySpecial follows its own rule: the ticket pairs must be affordable however many tickets
  // are held. They are deducted only with a ticket in hand, and with none nothing is deducted.
  EXPECT_EQ(EntryCostsToAfford(activity, 0), (std::vector<EntryCost>{{9003, 1}, {3, 5}}));
  EXPECT_EQ(EntryCostsToAfford(activity, 2), EntryCostsToAfford(activity, 0));
  EXPECT_TRUE(EntryCostsToDeduct(activity, 0).empty());
  EXPECT_EQ(EntryCostsToDeduct(activity, 1), EntryCostsToAfford(activity, 0));
  // The index counts the thresholds 100;300;600 that the score has reached, the threshold itself
  // included: 99 gives 0, 100 gives 1, 350 gives 2. It stops at 3 however high the score.
  const std::pair<int, int> chests[] = {{0, 0}, {99, 0}, {100, 1}, {650, 3}, {5000, 3}, {350, 2}};
  for (const auto& [score, chest] : chests) EXPECT_EQ(SkyBattleChestIndex(sky, score), chest) << score;
  // The index is held between 0 and 9: -3 reads the first name, and 12 reads the tenth, J,
  // although the row has an eleventh.
  EXPECT_EQ(SkyBattleBoxName(sky, -3), "A");
  EXPECT_EQ(SkyBattleBoxName(sky, 4), "E");
  EXPECT_EQ(SkyBattleBoxName(sky, 12), "J");
}

class TranslatedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Terms without a translation come back unchanged, so an expected text such as
    // Config/UnlockItemConfig/Ach_Locked shows exactly which term was asked for.
    ConfigHelper::SetTranslator([](std::string_view term) -> std::string {
      if (term == "未解锁巡夜信物不足") return "{0} needs certificates";
      if (term == "Config/UnlockItemConfig/Tower_Name") return "Tower";
      if (term == "Config/TalkSelfConfig/Hi") return "Hello";
      if (term == "Config/LoadingTipsConfig/Tip_1") return "Dodge!";
      return std::string(term);
    });
  }
  // The translator is shared by the whole process and has to be removed, or later tests would see
  // these texts.
  void TearDown() override { ConfigHelper::SetTranslator(nullptr); }
};

TEST_F(TranslatedTest, UnlockItemsByPositionColourLabelAndReason) {
  // The second cell is a colour as one decimal number, with red in the high byte: 16711680 is
  // 0xFF0000, and 255 is pure blue. Alpha is not stored and comes out as 255.
  UnlockItemConfig::LoadInstance(
      "0$16711680$0$Atlas/Forest$Forest_Name$0$I$Sound$0$0$\n"
      "1$255$1$Atlas/Ach$Ach_Name$0$I$$0$0$Ach_Locked\n"
      "2$16777215$2$Atlas/Tower$Tower_Name$0$I$$0$0$");
  // The enum value is the row index, so Tower is 2. Emoji lies past the three rows loaded here and
  // throws.
  EXPECT_EQ(UnlockItemRow(UnlockItem::Tower)->ID, 2);
  EXPECT_THROW(UnlockItemRow(UnlockItem::Emoji), std::out_of_range);
  EXPECT_EQ(UnlockItemColor(*UnlockItemRow(UnlockItem::WildForest)), (Rgba{255, 0, 0, 255}));
  EXPECT_EQ(UnlockItemColor(*UnlockItemRow(UnlockItem::Achievement)), (Rgba{0, 0, 255, 255}));
  const std::pair<int, std::string_view> labels[] = {{0, "游戏地图"}, {1, "游戏功能"}, {2, "游戏模式"}, {7, "游戏模式"}};
  for (const auto& [type, label] : labels) EXPECT_EQ(UnlockTypeLabelKey(type), label);
  // With the last cell empty, the general text is used and {0} becomes the translated item name. A
  // filled cell replaces the whole text, as for the achievement.
  EXPECT_EQ(UnlockLockReason(*UnlockItemRow(UnlockItem::Tower)), "Tower needs certificates");
  EXPECT_EQ(UnlockLockReason(*UnlockItemRow(UnlockItem::Achievement)), "Config/UnlockItemConfig/Ach_Locked");
  // Ties the row count to the last enum value: an item added at the end fails here until the
  // constant is raised with it.
  EXPECT_EQ(static_cast<int>(UnlockItem::ShortcutApplication), kUnlockItemCount - 1);
}

TEST_F(TranslatedTest, RewardGridInFixedOrder) {
  GameTypeRewardIntroduceConfig::LoadInstance("Tower$$$10~20;x$$5$1;2;3\nNone$$$$$$");
  const auto& tower = *GameTypeRewardIntroduceConfig::Current().Get("Tower");
  // Slots count from 0 after the ID cell, so the fourth cell is slot 2 and the sixth is slot 4.
  // Empty cells are left out without moving the others, and just the first part of 10~20;x is
  // shown.
  EXPECT_EQ(RewardGridEntries(tower), (std::vector<RewardGridEntry>{{2, "10~20"}, {4, "5"}}));
  // The second argument is an upper limit: 2 takes the first two materials, and 5 takes the three
  // there are.
  EXPECT_EQ(RewardMaterials(tower, 2), (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(RewardMaterials(tower, 5), (std::vector<int32_t>{1, 2, 3}));
  const auto& none = *GameTypeRewardIntroduceConfig::Current().Get("None");
  EXPECT_TRUE(RewardGridEntries(none).empty());
  EXPECT_TRUE(RewardMaterials(none, 3).empty());
}

TEST_F(TranslatedTest, TalkRowsAndRanges) {
  NPCTalkConfig::LoadInstance("Elder$Elder_Name$Head/Elder");
  const NpcTalker elder = NpcTalkerOf(*NPCTalkConfig::Current().Get("Elder"));
  EXPECT_EQ(elder.name, "Config/NPCTalkConfig/Elder_Name");
  EXPECT_EQ(elder.headSprite, "Head/Elder");
  // A is complete. B has no texts and a wait of one number, and C has a first delay of one number;
  // a range needs both a low and a high value.
  TalkSelfConfig::LoadInstance("A$300;700$Hi;Bye$1000;1000$2000;5000\nB$$$$1\nC$$$5$");
  const auto& a = *TalkSelfConfig::Current().Get("A");
  EXPECT_EQ(TalkSelfTexts(a), (std::vector<std::string>{"Hello", "Config/TalkSelfConfig/Bye"}));
  EXPECT_EQ(TalkSelfFirstDelay(a), (MsRange{1000, 1000}));
  EXPECT_EQ(TalkSelfWait(a), (MsRange{2000, 5000}));
  const auto& b = *TalkSelfConfig::Current().Get("B");
  // An empty first delay is allowed and gives no value. Missing texts and a range with one number
  // throw instead.
  EXPECT_FALSE(TalkSelfFirstDelay(b));
  EXPECT_THROW(TalkSelfTexts(b), std::out_of_range);
  EXPECT_THROW(TalkSelfWait(b), std::out_of_range);
  EXPECT_THROW(TalkSelfFirstDelay(*TalkSelfConfig::Current().Get("C")), std::out_of_range);
}

TEST_F(TranslatedTest, LoadingTipsAndTiles) {
  LoadingTipsConfig::LoadInstance("7$Tip_1\n9$Tip_2");
  EXPECT_EQ(LoadingTipCount(), 2);
  // The index is the row's position, not its ID: 0 reads the row keyed 7. Past the end, or with no
  // rows at all, the text is empty, so an index from a random draw needs no extra test.
  EXPECT_EQ(LoadingTipText(0), "Dodge!");
  EXPECT_EQ(LoadingTipText(1), "Config/LoadingTipsConfig/Tip_2");
  EXPECT_EQ(LoadingTipText(2), "");
  LoadingTipsConfig::LoadInstance("");
  EXPECT_EQ(LoadingTipText(0), "");

  TileChangeBaseConfig::LoadInstance("Grass_01$Assets.Tiles.Abyss_01.asset$");
  // Repeated _clone endings are all removed, so a copy of a copy still finds the row of its base
  // tile. A tile without a row gives no value.
  EXPECT_EQ(TileBaseName("Grass_01_clone_clone"), "Grass_01");
  EXPECT_EQ(TileReplacementPath("Grass_01_clone"), "Assets.Tiles.Abyss_01.asset");
  EXPECT_FALSE(TileReplacementPath("Sea_01"));
  struct Case {
    bool room;
    const char* scene;
    int difficulty;
    bool swaps;
  };
  // The first case meets every condition: in a room, in a level scene, at difficulty 2. Each later
  // case breaks one of them; the lobby, the waiting room and the big map keep their tiles even at
  // difficulty 2.
  const Case cases[] = {{true, "Grass_Level_1", 2, true}, {true, "Grass_Level_1", 1, false},
                        {false, "Grass_Level_1", 2, false}, {true, "Lobby", 2, false},
                        {true, "WaitRoom", 2, false},     {true, "BigMapGrass", 2, false}};
  for (const Case& c : cases) EXPECT_EQ(SwapsTiles(c.room, c.scene, c.difficulty), c.swaps) << c.scene;
}

}  // namespace
}  // namespace config
