#pragma once
// The key of the end-of-run count row (CountConfig) a settlement looks up, and its grades.
//
//   game type 0  adventure map name + AdventureMapGrade
//   1            "Tower-" + levels passed
//   3            "SkyBattle-" + levels passed
//   4            "DreamDrama"
//   5            "DeepDark-" + levels passed
//   6            "ActivitySpecial-" + levels passed
//   2 and other  LongMapPrefix + LongMapGrade
//
// Numbers are written in decimal. A key that names no row is not an error here: the settlement
// logs it and falls back to its own amounts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace net {

struct CountRowKeyInput {
  int32_t gameType = 0;
  int32_t difficulty = 0;
  int32_t levelsPassed = 0;    // P
  int32_t scenesEntered = 0;   // S: scenes entered on the map of the run
  std::string adventureMapName;  // game type 0; empty when there is none
  std::string activeSceneName;
  bool anyPlayerAlive = false;
  std::optional<int32_t> lightFactorCount;  // F; absent when the run has no factor list
  bool specialMapFlag = false;
  int32_t specialMapCount = 0;  // M: length of the room's special map list
};

// "-e" no level passed; "-d" at most 4 scenes; "-c" at most 4 levels; in a scene whose name
// contains "Boss" "-s" (someone alive) or "-a"; otherwise "-b".
std::string AdventureMapGrade(int32_t levelsPassed, int32_t scenesEntered, std::string_view activeSceneName,
                              bool anyPlayerAlive);

// "LongMap", or for difficulty 1 and 2 by the light factor count: up to 2 (or none)
// "LongMapDifficulty", 3-4 "...Difficulty2", 5-6 "...Difficulty3" (each + "DP" at difficulty
// 2), 7 or more "LongMap".
std::string LongMapPrefix(int32_t difficulty, std::optional<int32_t> lightFactorCount);

// One of "-e" "-d" "-c" "-b" "-a" "-s" "-ss" "-sss": with the special map flag "-sss" (someone
// alive) or "-ss"; otherwise position 2M - 2, plus 1 when S reaches 3 (2 at difficulty 0).
// A position outside the list (M of 0 or above 4) is clamped to its ends.
std::string LongMapGrade(bool specialMapFlag, int32_t specialMapCount, int32_t scenesEntered, int32_t difficulty,
                         bool anyPlayerAlive);

std::string CountRowKey(const CountRowKeyInput& run);

}  // namespace net
