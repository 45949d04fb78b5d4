// Spawner rows (per-player lists, cards, bosses, preloads) and trap rows (schedules, cycles,
// removal delay), and the scene replacement built from the replacement tables.
#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"
#include "config/core/ConfigError.h"
#include "config/level/SceneReplacement.h"
#include "config/level/SpawnTables.h"
#include "config/level/TrapTables.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

using test::Cells;
using test::ErrorOf;

// Loads small tables from inline text and checks how the level rules read their rows: spawner
// counts and cards by player count, bosses and trap timings by position, and old-to-new id maps
// for a scene. Cells are split by $, list entries by semicolons and rows by newlines, and
// LoadInstance puts the parsed rows behind Current(), from which a test fetches them by key. That
// table state is shared, so the rows are loaded before the first lookup. List positions out of
// range surface as std::out_of_range, while a broken reference between tables gives a message
// naming table and key.
TEST(SpawnTables, PortalIdsAndPlayerLists) {
  EXPECT_TRUE(IsPortalSpawner("AIBorn_MatrialMap_Portal_3"));
  EXPECT_FALSE(IsPortalSpawner("AIBorn_MatrialMap_Port"));
  AIBornConfig::LoadInstance(
      "A$-1$0$1000$Slime;;Bat$50;30;20$$1$0$0;1;2;3$0$0$1;2$Card_A;Card_B;Card_C\n"
      "B$-1$0$1000$Slime$100$$0$0$$0$0$$Card_A;Card_B\n"
      "C$-1$0$1000$Slime$100$$0$0$5$0$0$3$Card_A");
  const auto& a = *AIBornConfig::Current().Get("A");
  const auto& b = *AIBornConfig::Current().Get("B");
  const auto& c = *AIBornConfig::Current().Get("C");
  // The doubled semicolon leaves an empty entry between Slime and Bat, and the preload list skips
  // it.
  EXPECT_EQ(AIBornPreloadTemplates(a), (std::vector<std::string>{"Slime", "Bat"}));
  struct Case {
    int players, addNum;
    std::vector<std::string> cards;
  };
  // The addition is the entry at players - 1 of 0;1;2;3, so 4 players read 3. The card count comes
  // from 1;2 with its position capped, so 4 players read 2 and get the first two of the three
  // cards.
  const Case cases[] = {
      {1, 0, {"Card_A"}}, {2, 1, {"Card_A", "Card_B"}}, {4, 3, {"Card_A", "Card_B"}}};  // min(players, 2) - 1
  for (const Case& k : cases) {
    EXPECT_EQ(AIBornPlayerAddNum(a, k.players), k.addNum) << k.players;
    EXPECT_EQ(AIBornAddCards(a, k.players), k.cards) << k.players;
  }
  EXPECT_EQ(AIBornPlayerAddNum(b, 3), 0);  // no list: no addition
  // Without a card-count list the row gives out its whole card list.
  EXPECT_EQ(AIBornAddCards(b, 3), (std::vector<std::string>{"Card_A", "Card_B"}));
  EXPECT_THROW(AIBornPlayerAddNum(c, 2), std::out_of_range);  // a list without the player count
  EXPECT_THROW(AIBornAddCards(c, 1), std::out_of_range);      // three of one card
}

TEST(SpawnTables, BigSpawnerBossesEntriesAndPreloads) {
  // W packs two entries into parallel lists, and its last list holds four player counts per entry:
  // 0;1;1;2 for entry 0 and 5;6;7;8 for entry 1. The Boss row leaves that list empty.
  BigAIBornItemConfig::LoadInstance(
      "W$1;2$Slime;$3;2$0;2$$1;0$$0;1;1;2;5;6;7;8\n"
      "Boss$3$King$1$0$$$$");
  BigAIBornConfig::LoadInstance(
      "R$0$2$-1$1000$3$0$0$500;500$W;Boss$2$1$Boss;W$1000;2000$$0\n"
      "X$0$7$-1$1000$3$0$0$$Nope$0$0$$$$0");
  const auto& r = *BigAIBornConfig::Current().Get("R");
  const auto& x = *BigAIBornConfig::Current().Get("X");
  EXPECT_EQ(BigAIBornLifeType(r), 2);
  EXPECT_EQ(BigAIBornLifeType(x), 1);  // unknown life types behave as 1
  // The second argument counts from 1: 1 reads the first entry of Boss;W, and 3 is already past
  // the end of 1000;2000 and gives its last value.
  EXPECT_EQ(BigAIBornBoss(r, 1), "Boss");
  EXPECT_EQ(BigAIBornBoss(r, 5), "W");  // past the end: the last
  EXPECT_EQ(BigAIBornBossAddTime(r, 1), 1000);
  EXPECT_EQ(BigAIBornBossAddTime(r, 3), 2000);
  // An empty list has no last entry to fall back on, so X gives 0 and an empty name instead of
  // throwing.
  EXPECT_EQ(BigAIBornBossAddTime(x, 1), 0);
  EXPECT_EQ(BigAIBornBoss(x, 1), "");
  // The templates come from the item rows that R names as W;Boss, in that order, and the empty
  // entry after Slime is dropped.
  EXPECT_EQ(BigAIBornPreloadTemplates(r), (std::vector<std::string>{"Slime", "King"}));
  EXPECT_EQ(ErrorOf([&] { BigAIBornPreloadTemplates(x); }), "BigAIBornItemConfig Nope 找不到");

  const auto& w = *BigAIBornItemConfig::Current().Get("W");
  EXPECT_EQ(BigAIBornItemPlayerAddNum(w, 0, 4), 2);  // 4 * 0 + 4 - 1
  EXPECT_EQ(BigAIBornItemPlayerAddNum(w, 1, 1), 5);  // 4 * 1 + 1 - 1
  // Entry 2 would read position 4 * 2 + 1 - 1 = 8, one past the eight values, and here there is no
  // fallback.
  EXPECT_THROW(BigAIBornItemPlayerAddNum(w, 2, 1), std::out_of_range);
  EXPECT_TRUE(BigAIBornItemUsesAddNum(w, 0));
  EXPECT_FALSE(BigAIBornItemUsesAddNum(w, 1));
  EXPECT_TRUE(BigAIBornItemUsesBornMore(w, 1));  // absent list: yes
  EXPECT_FALSE(BigAIBornItemIsUntracked(w, 0));
  EXPECT_TRUE(BigAIBornItemIsUntracked(w, 1));
  // An empty per-player list means no addition, unlike a list that is too short, which throws.
  EXPECT_EQ(BigAIBornItemPlayerAddNum(*BigAIBornItemConfig::Current().Get("Boss"), 0, 3), 0);
}

TEST(TrapTables, SchedulesAndCyclesIgnoreIncompleteTails) {
  TrapConfig::LoadInstance(
      "T$$$0;500;1;2000$$$500;300;2000;300;1000;0;7\n"
      "U$$$0;500;1$$$1;2;3;4;5\n"
      "V$$$$$$");
  const auto& t = *TrapConfig::Current().Get("T");
  EXPECT_EQ(TrapSchedule(t), (std::vector<TrapScheduledUse>{{0, 500}, {1, 2000}}));
  // A cycle takes six values, so the seventh, 7, is dropped.
  EXPECT_EQ(TrapKeepCycles(t), (std::vector<TrapKeepCycle>{{500, 300, 2000, 300, 1000, 0}}));
  const auto& u = *TrapConfig::Current().Get("U");
  // The lone 1 left after the first pair makes no use, and the five values of the other list do
  // not fill one cycle.
  EXPECT_EQ(TrapSchedule(u), (std::vector<TrapScheduledUse>{{0, 500}}));
  EXPECT_TRUE(TrapKeepCycles(u).empty());
  EXPECT_TRUE(TrapSchedule(*TrapConfig::Current().Get("V")).empty());
  EXPECT_EQ(TrapRemovalDelayMs(t), 0);  // no holder on destroy: no delay

  StaticSceneObjConfig::LoadInstance("Box$1$3$0$0$-1$300$$$$$\nWall$0$10$0$800$0$0$$$$$");
  EXPECT_TRUE(IsHitCounter(*StaticSceneObjConfig::Current().Get("Box")));
  EXPECT_FALSE(HasLifeTime(*StaticSceneObjConfig::Current().Get("Box")));
  EXPECT_FALSE(IsHitCounter(*StaticSceneObjConfig::Current().Get("Wall")));
  EXPECT_TRUE(HasLifeTime(*StaticSceneObjConfig::Current().Get("Wall")));  // 0: destroyed at once
}

// The delay is found by following keys from the trap to its holder, then to a container, then to a
// skill. Other has no SkillConfig row and C2 lists no skill, yet T still gets a number, so the
// first container and its first skill decide.
TEST(TrapTables, RemovalDelayFollowsHolderContainerAndSkill) {
  SkillHolderConfig::LoadInstance("H$C1;C2$$$0$$\nEmpty$$$$0$$");
  SkillContainerConfig::LoadInstance("C1$$Boom;Other$$0$$$$$$$$\nC2$$$$0$$$$$$$$");
  // The skill row is filled by position because only two of its 94 cells matter here; the rest
  // stay empty.
  std::vector<std::string> skill(94);
  skill[0] = "Boom";
  skill[3] = "1200;4;6";
  SkillConfig::LoadInstance(Cells(skill));
  TrapConfig::LoadInstance("T$$$$H$$\nE$$$$Empty$$\nM$$$$Missing$$");
  // 4200 is 3000 more than the 1200 that opens the skill's list.
  EXPECT_EQ(TrapRemovalDelayMs(*TrapConfig::Current().Get("T")), 4200);
  // The holder Empty exists but lists no container, so taking the first one throws; a holder key
  // without a row fails earlier, in the lookup itself.
  EXPECT_THROW(TrapRemovalDelayMs(*TrapConfig::Current().Get("E")), std::out_of_range);
  EXPECT_EQ(ErrorOf([] { TrapRemovalDelayMs(*TrapConfig::Current().Get("M")); }), "SkillHolderConfig Missing 找不到");
}

// A scene row pairs scene keys with item names by position, and an item row pairs old ids with new
// ids for each kind. The rows plant the edge cases: 100 listed twice, a scene Short without an
// item, Dup with A twice, and an item Short with two old ids but one new.
class SceneReplacementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SceneReplaceConfig::LoadInstance(
        "Level$0;100;100;300200$Zero;Set;Second;Abyss\n"
        "Short$100$\n"
        "Broken$100;200$Dup;Short");
    SceneReplaceItemConfig::LoadInstance(
        "Zero$$$A$A0$$$$\n"
        "Set$$$A;B;$A1;B1;Empty$$$Shop$Shop1\n"
        "Second$$$A$A2$$$$\n"
        "Abyss$Big$Big3$$$P$P3$$\n"
        "Dup$$$A;B;A$A1;B1;A2$$$$\n"
        "Short$$$A;B$A1$$$$");
  }
  using Kind = SceneReplacement::Kind;
};

TEST_F(SceneReplacementTest, KeyPicksTheFirstPositionAndMapsEachKind) {
  // Both results fit first * 100 + second * 100000: 2 and 3 give 200 + 300000.
  EXPECT_EQ(SceneReplaceKey(2, 3), 300200);
  EXPECT_EQ(SceneReplaceKey(1, 0), 100);
  SceneReplacement r;
  EXPECT_EQ(r.Replace(Kind::AIBorn, "A"), "A");  // before any set-up
  EXPECT_FALSE(SceneReplacement::SetUp("Level", 0, r));  // key 0, even though the row lists it
  EXPECT_FALSE(r.IsSetUp());
  // A key the row does not list and a scene without a row are ordinary outcomes: the call returns
  // false rather than throwing.
  EXPECT_FALSE(SceneReplacement::SetUp("Level", 200, r));
  EXPECT_FALSE(SceneReplacement::SetUp("Other", 100, r));

  ASSERT_TRUE(SceneReplacement::SetUp("Level", 100, r));
  EXPECT_EQ(r.Replace(Kind::AIBorn, "A"), "A1");  // the first of two positions holding 100
  EXPECT_EQ(r.Replace(Kind::AIBorn, "B"), "B1");
  // An id with no mapping comes back unchanged, and matching is case-sensitive, so a is not A.
  EXPECT_EQ(r.Replace(Kind::AIBorn, "C"), "C");
  EXPECT_EQ(r.Replace(Kind::AIBorn, "a"), "a");
  EXPECT_EQ(r.Replace(Kind::ShopRandom, "Shop"), "Shop1");
  EXPECT_TRUE(r.Of(Kind::BigAIBorn).empty());
  EXPECT_EQ(r.Replace(Kind::BigAIBorn, ""), "");
  EXPECT_EQ(r.Replace(Kind::AIBorn, ""), "");  // the absent id, even with an empty Old entry

  ASSERT_TRUE(SceneReplacement::SetUp("Level", 300200, r));  // replaces the earlier maps
  // Abyss lists no AIBorn ids, so A is unmapped again and nothing of Set survives.
  EXPECT_EQ(r.Replace(Kind::AIBorn, "A"), "A");
  EXPECT_EQ(r.Replace(Kind::BigAIBorn, "Big"), "Big3");
  EXPECT_EQ(r.Replace(Kind::CharacterPrefabInit, "P"), "P3");
}

TEST_F(SceneReplacementTest, DataFaultsStopTheSetUpKeepingWhatWasFilled) {
  SceneReplacement r;
  EXPECT_THROW(SceneReplacement::SetUp("Short", 100, r), std::out_of_range);  // no item at the position
  // Entries are filled in order, A to A1 and B to B1, before the second A stops the run.
  EXPECT_EQ(ErrorOf([&] { SceneReplacement::SetUp("Broken", 100, r); }), "OldAIBornConfig lists A twice");
  EXPECT_EQ(r.Replace(Kind::AIBorn, "A"), "A1");
  EXPECT_EQ(r.Replace(Kind::AIBorn, "B"), "B1");
  // The earlier maps are emptied first, then A is mapped and B finds no partner at position 1.
  // That is why B comes back as itself below, no longer as B1.
  EXPECT_THROW(SceneReplacement::SetUp("Broken", 200, r), std::out_of_range);  // New list shorter
  EXPECT_EQ(r.Replace(Kind::AIBorn, "A"), "A1");
  EXPECT_EQ(r.Replace(Kind::AIBorn, "B"), "B");
}

// The cells hold only the last part of a localisation term, and the table's path is put in front.
// A scene without a row yields an empty optional.
TEST(SceneTexts, TermsOfTheScenesRow) {
  SceneConfig::LoadInstance("Grass$N$I$M");
  const auto texts = SceneTexts("Grass");
  ASSERT_TRUE(texts);
  EXPECT_EQ(texts->name, "Config/SceneConfig/N");
  EXPECT_EQ(texts->introduction, "Config/SceneConfig/I");
  EXPECT_EQ(texts->mission, "Config/SceneConfig/M");
  EXPECT_FALSE(SceneTexts("Sea"));
}

}  // namespace
}  // namespace config
