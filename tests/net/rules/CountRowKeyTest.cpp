// The count row key a settlement looks its rewards up by, for every game type and grade.

#include <gtest/gtest.h>

#include <string>

#include "net/rules/CountRowKey.h"

namespace net {
namespace {

// Checks the text key built from a finished run, using tables of inputs and expected keys. The
// game type picks the form: some modes join a fixed name and the levels passed, type 4 is a bare
// name, type 0 joins the map name and a grade, and type 2 or an unknown type joins a long map
// prefix and a grade. LongMapPrefix and LongMapGrade are tested alone first, then through
// CountRowKey. RunOf sets two inputs and leaves the others at their defaults, so a test fills in
// what its game type reads.
CountRowKeyInput RunOf(int32_t gameType, int32_t levelsPassed) {
  CountRowKeyInput run;
  run.gameType = gameType;
  run.levelsPassed = levelsPassed;
  return run;
}

TEST(CountRowKey, ModesWithFixedKeys) {
  struct Case {
    int32_t gameType;
    int32_t levelsPassed;
    const char* key;
  };
  const Case cases[] = {
      {1, 0, "Tower-0"},          {1, 12, "Tower-12"},           {3, 3, "SkyBattle-3"},
      {4, 0, "DreamDrama"},       {4, 9, "DreamDrama"},          {5, 7, "DeepDark-7"},
      {6, 2, "ActivitySpecial-2"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountRowKey(RunOf(c.gameType, c.levelsPassed)), c.key) << c.gameType << " " << c.levelsPassed;
  }
}

TEST(CountRowKey, AdventureMapGrades) {
  struct Case {
    int32_t levelsPassed;
    int32_t scenesEntered;
    const char* scene;
    bool alive;
    const char* key;
  };
  // The rules apply from the top down. The second row has at most 4 levels as well as at most 4
  // scenes, and gets d because the scene limit is tried first. With 5 of each, the boss scene
  // gives s or a depending on survival, and another scene gives b.
  const Case cases[] = {
      {0, 9, "Map_Boss", true, "BigMap1-e"},  // nothing passed wins over everything
      {3, 4, "Map_Boss", true, "BigMap1-d"},  // at most 4 scenes
      {4, 5, "Map_Boss", true, "BigMap1-c"},  // at most 4 levels
      {5, 5, "Map_Boss", true, "BigMap1-s"},
      {5, 5, "Map_Boss", false, "BigMap1-a"},
      {5, 5, "Map_07", true, "BigMap1-b"},
  };
  for (const Case& c : cases) {
    CountRowKeyInput run = RunOf(0, c.levelsPassed);
    run.adventureMapName = "BigMap1";
    run.scenesEntered = c.scenesEntered;
    run.activeSceneName = c.scene;
    run.anyPlayerAlive = c.alive;
    EXPECT_EQ(CountRowKey(run), c.key);
  }
  // No adventure map: the grade alone.
  EXPECT_EQ(CountRowKey(RunOf(0, 0)), "-e");
}

TEST(CountRowKey, LongMapPrefixByDifficultyAndFactors) {
  struct Case {
    int32_t difficulty;
    std::optional<int32_t> factors;
    const char* prefix;
  };
  // At difficulty 1 or 2 the factor count picks a band: up to 2 (or no count) adds no digit, 3 and
  // 4 add 2, 5 and 6 add 3. Difficulty 2 then appends DP. A higher count or another difficulty
  // falls back to plain LongMap.
  const Case cases[] = {
      {0, 5, "LongMap"},
      {1, std::nullopt, "LongMapDifficulty"},
      {1, 2, "LongMapDifficulty"},
      {1, 3, "LongMapDifficulty2"},
      {1, 4, "LongMapDifficulty2"},
      {1, 5, "LongMapDifficulty3"},
      {1, 6, "LongMapDifficulty3"},
      {1, 7, "LongMap"},
      {2, 0, "LongMapDifficultyDP"},
      {2, 4, "LongMapDifficulty2DP"},
      {2, 6, "LongMapDifficulty3DP"},
      {2, 9, "LongMap"},
      {3, 1, "LongMap"},
  };
  for (const Case& c : cases) EXPECT_EQ(LongMapPrefix(c.difficulty, c.factors), c.prefix) << c.difficulty;
}

TEST(CountRowKey, LongMapGrades) {
  struct Case {
    bool special;
    int32_t maps;
    int32_t scenes;
    int32_t difficulty;
    bool alive;
    const char* grade;
  };
  // With the special flag, survival alone decides between sss and ss. Otherwise the position in e,
  // d, c, b, a, s, ss, sss is twice the maps less one, plus 1 for enough scenes: 3 maps and 5
  // scenes give 4 + 1, which is s.
  const Case cases[] = {
      {true, 1, 0, 1, true, "-sss"},
      {true, 4, 9, 1, false, "-ss"},
      {false, 1, 2, 1, true, "-e"},   // position 0; 2 scenes are not enough above difficulty 0
      {false, 1, 3, 1, true, "-d"},   // position 0 + 1
      {false, 1, 2, 0, true, "-d"},   // at difficulty 0 two scenes are enough
      {false, 2, 0, 2, true, "-c"},   // position 2
      {false, 3, 2, 2, false, "-a"},  // position 4
      {false, 3, 5, 2, false, "-s"},  // position 4 + 1
      {false, 4, 1, 1, true, "-ss"},  // position 6
      {false, 4, 3, 1, true, "-sss"},
      // Outside the list: clamped to its ends.
      {false, 0, 0, 1, true, "-e"},
      {false, 5, 3, 1, true, "-sss"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LongMapGrade(c.special, c.maps, c.scenes, c.difficulty, c.alive), c.grade)
        << c.maps << " maps, " << c.scenes << " scenes, difficulty " << c.difficulty;
  }
}

TEST(CountRowKey, LongMapAndUnknownGameTypesJoinPrefixAndGrade) {
  CountRowKeyInput run = RunOf(2, 3);
  run.difficulty = 2;
  run.lightFactorCount = 3;
  run.specialMapCount = 2;
  run.scenesEntered = 3;
  // Three factors at difficulty 2 give the prefix. Two maps give position 2 and three scenes add
  // 1, so the grade is b. The 3 levels passed do not appear in the key.
  EXPECT_EQ(CountRowKey(run), "LongMapDifficulty2DP-b");
  run.gameType = 42;  // any other game type counts as the long map
  EXPECT_EQ(CountRowKey(run), "LongMapDifficulty2DP-b");
  run.specialMapFlag = true;
  run.anyPlayerAlive = true;
  EXPECT_EQ(CountRowKey(run), "LongMapDifficulty2DP-sss");
}

}  // namespace
}  // namespace net
