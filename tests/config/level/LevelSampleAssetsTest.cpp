// The sample level rows under assets/Config load with every other table and agree with each
// other and with the rules the game reads them by.
#include <gtest/gtest.h>

#include "config/SampleTablesFixture.h"
#include "config/level/AdventureMapTables.h"
#include "config/level/LevelDifficulty.h"
#include "config/level/SceneReplacement.h"
#include "config/level/SpawnTables.h"
#include "config/level/TrapTables.h"
#include "config/level/UnlockTables.h"
#include "config/tables/ConfigTables.h"
#include "net/rules/CountRowKey.h"

namespace config {
namespace {

// Counts a null list as 0, so an empty cell and an empty list compare alike in the checks below.
size_t SizeOf(const auto& list) { return list ? list->size() : 0; }

using test::ExpectKeys;
using LevelSampleAssetsTest = test::SampleTablesTest;

TEST_F(LevelSampleAssetsTest, SpawnersNameEntriesThatExistWithParallelLists) {
  for (const auto& row : AIBornConfig::Current().rowList()) {
    // A name and its weight share an index, so the two lists must be equally long.
    EXPECT_EQ(SizeOf(row->Probability), SizeOf(row->AIPrefabName)) << row->ID;
    if (row->PlayerNumAddNumArray) { EXPECT_GE(row->PlayerNumAddNumArray->size(), 4u) << row->ID; }
    // AIBornAddCards reads by player count, so each count from 1 to 4 is tried to find a list that
    // is too short for one of them.
    for (int players = 1; players <= 4; ++players) { EXPECT_NO_THROW(AIBornAddCards(*row, players)) << row->ID; }
  }
  for (const auto& row : BigAIBornConfig::Current().rowList()) {
    // The keys in the row have to exist in the item table; the row ID is passed along to name the
    // row in a failure.
    ExpectKeys(BigAIBornItemConfig::Current(), row->BigAIBornItemConfig, row->ID);
    ExpectKeys(BigAIBornItemConfig::Current(), row->AddAIBossConfig, row->ID);
    EXPECT_EQ(SizeOf(row->Probability), SizeOf(row->BigAIBornItemConfig)) << row->ID;
    // From life type 2 on, BigRound may not be larger than the number of weighted entries. The
    // size is cast to a signed type so that both sides compare as int32_t.
    if (BigAIBornLifeType(*row) >= 2) { EXPECT_LE(row->BigRound, static_cast<int32_t>(SizeOf(row->Probability))); }
    EXPECT_FALSE(BigAIBornPreloadTemplates(*row).empty()) << row->ID;
  }
  for (const auto& row : BigAIBornItemConfig::Current().rowList()) {
    // The length of Type sets the number of entries in the item row. The other lists are read in
    // step with it.
    const size_t n = SizeOf(row->Type);
    EXPECT_EQ(SizeOf(row->PrefabName), n) << row->ID;
    EXPECT_EQ(SizeOf(row->Num), n) << row->ID;
    EXPECT_EQ(SizeOf(row->Camp), n) << row->ID;
    // These three lists are optional: either absent as a whole or with one value for each entry. A
    // partly filled list would leave the later entries without a value.
    for (const size_t m : {SizeOf(row->SpecialBehaviourTree), SizeOf(row->IsUseLevelManagerAIBornItemAddNum),
                           SizeOf(row->IsUseLevelManagerAIBornItemBornMore)}) {
      EXPECT_TRUE(m == 0 || m == n) << row->ID;
    }
    // The list is flat, with four numbers for each entry: an item with 3 entries needs 12 values.
    if (row->PlayerNumAddNumArray) { EXPECT_EQ(row->PlayerNumAddNumArray->size(), 4 * n) << row->ID; }
  }
}

TEST_F(LevelSampleAssetsTest, TrapsAndObjectsNameRowsThatExist) {
  for (const auto& trap : TrapConfig::Current().rowList()) {
    if (!trap->StaticSceneObj.empty()) { EXPECT_TRUE(StaticSceneObjConfig::Current().ContainsKey(trap->StaticSceneObj)); }
    // A trap can name up to three skill holders, and an empty name means it has none of that kind.
    // Pointers let the loop read the three fields without copying the strings.
    for (const std::string* holder : {&trap->SkillHolder, &trap->SkillHolderOnDestroy, &trap->KeepSkillHolder}) {
      if (holder->empty()) continue;
      const auto row = SkillHolderConfig::Current().Get(*holder);
      // Each scheduled use picks a container of the holder by index, so the index has to lie below
      // the holder's container count. The cast turns a negative index into a huge one, which fails
      // as well.
      for (const auto& use : TrapSchedule(*trap)) { EXPECT_LT(static_cast<size_t>(use.container), SizeOf(row->SkillContainerName)); }
    }
    EXPECT_NO_THROW(TrapRemovalDelayMs(*trap)) << trap->ID;
  }
  EXPECT_EQ(TrapRemovalDelayMs(*TrapConfig::Current().Get("Trap_Spike")), 3500);  // Trap_Explode: 500 ms + 3 s
}

TEST_F(LevelSampleAssetsTest, DifficultyRowsHoldEveryPlayerCount) {
  // Both level tables go through the same check, because LevelDifficultyOf turns either row type
  // into a LevelDifficulty.
  auto check = [](const LevelDifficulty& level, const std::string& id) {
    // RatiosFor throws if a per-player list is missing or too short, so getting through counts 1
    // to 4 shows that each ratio list has at least four entries.
    for (int players = 1; players <= 4; ++players) { EXPECT_NO_THROW(RatiosFor(level, players)) << id; }
    for (int g = 0; g < 4; ++g) {
      // Weights without as many cards would let a drawn index miss its card. A group without
      // weights is skipped, as its cards are given without a draw.
      if (level.CardProbability[g]) { EXPECT_EQ(SizeOf(level.CardProbability[g]), SizeOf(level.CardConfig[g])) << id; }
    }
  };
  for (const auto& row : LevelConfig::Current().rowList()) check(LevelDifficultyOf(*row), std::to_string(row->ID));
  for (const auto& row : TimeLevelConfig::Current().rowList()) check(LevelDifficultyOf(*row), row->ID);
  // The demo levels: two levels and a boss level of the adventure map, normal and nightmare.
  for (const int level : {1, 2, 3}) {
    // With the other three parts at 0 the key is the level number itself, so these rows are keyed
    // 1, 2 and 3.
    EXPECT_TRUE(LevelConfig::Current().ContainsKey(LevelConfigKey(level, 0, 0, 0))) << level;
  }
  EXPECT_TRUE(LevelConfig::Current().ContainsKey(LevelConfigKey(3, 1, 0, 0)));
  // Counter 2 has a key, 40002, so the optional can be dereferenced without a test.
  EXPECT_TRUE(LevelConfig::Current().ContainsKey(*DreamDramaLevelKey(2)));
}

TEST_F(LevelSampleAssetsTest, ScenesAndMapsNameRowsThatExist) {
  const auto& scenes = SceneConfig::Current();
  for (const auto& row : SceneReplaceConfig::Current().rowList()) {
    EXPECT_TRUE(scenes.ContainsKey(row->ID));
    // Each replaced name is paired by position with the item row that describes its swap.
    EXPECT_EQ(SizeOf(row->ReplaceID), SizeOf(row->SceneReplaceItemConfig)) << row->ID;
    ExpectKeys(SceneReplaceItemConfig::Current(), row->SceneReplaceItemConfig, row->ID);
  }
  for (const auto& item : SceneReplaceItemConfig::Current().rowList()) {
    ExpectKeys(BigAIBornConfig::Current(), item->OldBigAIBornConfig, item->ID);
    ExpectKeys(BigAIBornConfig::Current(), item->NewBigAIBornConfig, item->ID);
    ExpectKeys(AIBornConfig::Current(), item->OldAIBornConfig, item->ID);
    ExpectKeys(AIBornConfig::Current(), item->NewAIBornConfig, item->ID);
    // Old and new spawners are paired by position, so a shorter list would leave a spawner without
    // its partner.
    EXPECT_EQ(SizeOf(item->OldAIBornConfig), SizeOf(item->NewAIBornConfig)) << item->ID;
  }
  for (const auto& row : BigMapConfig::Current().rowList()) {
    ExpectKeys(scenes, row->SceneName, row->ID);
    // No scene has been entered and two players take part, so nothing should be filtered out and
    // the candidates must carry the full 1000. The sum below reads the cell itself, which shows
    // that no weight was lost on the way.
    EXPECT_EQ(BigMapSceneCandidates(*row, {}, BigMapDrawer::HexMap, 2).total, 1000);
    int32_t sum = 0;
    for (const int32_t w : *row->Probability) sum += w;
    EXPECT_EQ(sum, 1000) << row->ID;
  }
  for (const auto& row : LongBigMapConfig::Current().rowList()) {
    ExpectKeys(scenes, row->SceneName, row->ID);
    // The loop below asks for Num groups, and each needs its end in LengthNum. ASSERT stops here
    // because a missing end would throw inside the loop.
    ASSERT_GE(SizeOf(row->LengthNum), static_cast<size_t>(row->Num)) << row->ID;
    // Groups count from 0 but routes count positions from 1, hence the k + 1 in the route lookups:
    // group 0 is served by the routes for position 1.
    for (int32_t k = 0; k < row->Num; ++k) {
      const PositionRange range = LongMapCandidateRange(*row, k);
      int32_t sum = 0;
      for (int32_t p = range.begin; p < range.end; ++p) {
        // p is an index into the whole row, not into the group, and is used for both the weights
        // and the big maps.
        sum += (*row->Probability)[static_cast<size_t>(p)];
        const std::string& bigMap = (*row->BigMap)[static_cast<size_t>(p)];
        // The chooser looks a map up by its base scene and returns null if none matches, which
        // would leave this map without an introduction.
        EXPECT_NE(BigMapIntroduceOf(bigMap), nullptr) << bigMap;
        // Every route that may serve this position starts on a level type the big map has.
        for (const auto& route : EligibleRoutes(2, k + 1, row->Difficulty)) {
          for (const auto& step : RouteSteps(*route, row->Difficulty)) {
            // An empty step would offer the player no button, and the route could not go on.
            EXPECT_FALSE(step.empty()) << route->ID;
            for (const int32_t type : step) {
              // Map and type make up the key: BigMapGrass with type 3 needs the row BigMapGrass3.
              // Any eligible route can meet any map of the group, so all combinations are tried.
              EXPECT_TRUE(BigMapConfig::Current().ContainsKey(BigMapConfigKey(bigMap, type))) << route->ID;
            }
          }
        }
      }
      // Weights are drawn within one group, so each group has to add up to 1000 by itself, not the
      // row as a whole.
      EXPECT_EQ(sum, 1000) << row->ID << " group " << k;
      EXPECT_FALSE(EligibleRoutes(2, k + 1, row->Difficulty).empty()) << row->ID << " position " << k + 1;
    }
  }
  for (const auto& row : DeepDarkMapConfig::Current().rowList()) { EXPECT_TRUE(scenes.ContainsKey(row->ID)); }
  EXPECT_TRUE(scenes.ContainsKey("DeepDark_Town001"));
}

TEST_F(LevelSampleAssetsTest, UnlockRowsSitAtTheirItemsAndModesHaveTheirRows) {
  const auto& rows = UnlockItemConfig::Current().rowList();
  // The count has to match before the rows are compared by position. A missing or extra row would
  // shift the rows behind it.
  ASSERT_EQ(static_cast<int32_t>(rows.size()), kUnlockItemCount);
  // Items are looked up by position, with the enum value as the index, so the row at k must carry
  // ID k. Reordering the rows would give items the wrong name and colour.
  for (size_t k = 0; k < rows.size(); ++k) { EXPECT_EQ(rows[k]->ID, static_cast<int32_t>(k)); }
  for (const char* key : {"SkyBattle", "DreamDrama", "ActivitySpecial"}) {
    EXPECT_TRUE(AffixationConfig::Current().ContainsKey(key)) << key;
  }
  for (const char* key : {"LongMap", "LongMapDifficulty", "LongMapChapterIII", "Prologue", "Tower", "Rank",
                          "DreamDrama", "DeepDark", "Skybattle", "AnniversaryMap", "BigMapGrass",
                          "Difficult_BigMapGrass"}) {
    EXPECT_TRUE(GameTypeRewardIntroduceConfig::Current().ContainsKey(key)) << key;
  }
  // Revive rows are keyed by game type, and difficulty can change the key: type 2 at difficulty 1
  // reads row 12.
  for (const int32_t type : {0, 1, 2, 3, 4, 5, 6, 12, 22}) { EXPECT_TRUE(ReviveConfig::Current().ContainsKey(type)); }
  for (const auto& row : FactorConfig::Current().rowList()) {
    // Type 0 rows are compared by group to find factors that exclude each other, so they need a
    // group list.
    if (row->Type == 0) { EXPECT_NE(row->GroupType, nullptr) << row->ID; }
  }
}

TEST_F(LevelSampleAssetsTest, DemoRunsEndOnCountRows) {
  struct Run {
    int gameType, difficulty, levels, scenes;
    const char* scene;
    bool alive;
    int stages;
  };
  // Each run stands for one way a game can end. The two Grass_Boss_1 rows differ just in whether
  // anyone is alive, and both endings need a reward row.
  const Run runs[] = {
      {0, 0, 0, 1, "Grass_Level_1", false, 0},  {0, 0, 1, 3, "Grass_Level_2", true, 0},
      {0, 0, 3, 6, "Grass_Level_2", true, 0},   {0, 0, 6, 7, "Grass_Town_1", true, 0},
      {0, 0, 6, 7, "Grass_Boss_1", true, 0},    {0, 0, 6, 7, "Grass_Boss_1", false, 0},
      {1, 0, 0, 0, "Tower", false, 0},          {1, 0, 3, 0, "Tower", true, 0},
      {4, 0, 2, 0, "DreamDrama", true, 0},      {2, 0, 1, 1, "Grass_Level_1", true, 1},
      {2, 0, 2, 2, "Grass_Level_1", true, 1},   {2, 0, 4, 2, "Grass_Level_1", true, 2},
      {2, 0, 5, 1, "Grass_Level_1", true, 2},
  };
  for (const Run& r : runs) {
    net::CountRowKeyInput in;
    in.gameType = r.gameType;
    in.difficulty = r.difficulty;
    in.levelsPassed = r.levels;
    in.scenesEntered = r.scenes;
    // The map name is the same for all runs, including the tower and drama ones.
    in.adventureMapName = "BigMapGrass";
    in.activeSceneName = r.scene;
    in.anyPlayerAlive = r.alive;
    in.specialMapCount = r.stages;
    const std::string key = net::CountRowKey(in);
    // Get throws for a missing key, so ASSERT checks first and prints the key that was composed.
    ASSERT_TRUE(CountConfig::Current().ContainsKey(key)) << key;
    const auto& row = *CountConfig::Current().Get(key);
    for (const auto* range : {&row.AddRange, &row.DollMachineCoinAddRange, &row.CrystalAddRange,
                              &row.SummonStoneAddRange}) {
      // A range is a low and a high bound, so fewer than two numbers cannot be drawn from.
      EXPECT_GE(SizeOf(*range), 2u) << key;
    }
    for (const auto* perPlayers : {&row.PlayerNumAdd, &row.DollMachineCoinPlayerNumAdd, &row.CrystalPlayerNumAdd,
                                   &row.SummonStonePlayerNumAdd}) {
      // These lists are read by player count, so four players need four entries.
      EXPECT_GE(SizeOf(*perPlayers), 4u) << key;
    }
  }
}

TEST_F(LevelSampleAssetsTest, GrassLevelSwapsItsSpawnersAtNightmare) {
  SceneReplacement replacement;
  // The result arrives through the last argument, and the return value says whether the scene has
  // a replacement row. Without one the checks below would mean nothing, so the test stops.
  ASSERT_TRUE(SceneReplacement::SetUp("Grass_Level_1", SceneReplaceKey(1, 0), replacement));
  EXPECT_EQ(replacement.Replace(SceneReplacement::Kind::AIBorn, "AIBorn_Grass_Slime"), "AIBorn_Grass_Slime_Hard");
  // A name without a replacement comes back unchanged, so callers can pass every name through
  // Replace.
  EXPECT_EQ(replacement.Replace(SceneReplacement::Kind::CharacterPrefabInit, "Monster_Slime"), "Monster_Slime");
}

}  // namespace
}  // namespace config
