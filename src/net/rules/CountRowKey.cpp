/*
 * Builds the text key for a finished run. CountRowKey picks the form by game type: most types join
 * a fixed prefix with the number of levels passed, while the adventure and long map forms take
 * their suffix from the grade functions. All of it is computed from the arguments alone.
 */
#include "net/rules/CountRowKey.h"

#include <algorithm>
#include <array>

namespace net {

std::string AdventureMapGrade(int32_t levelsPassed, int32_t scenesEntered, std::string_view activeSceneName,
                              bool anyPlayerAlive) {
  // The order of the tests decides the grade: a run with 5 levels but 4 scenes gets "-d" even in a
  // boss scene, because the name is looked at last.
  if (levelsPassed == 0) return "-e";
  if (scenesEntered <= 4) return "-d";
  if (levelsPassed <= 4) return "-c";
  if (activeSceneName.find("Boss") != std::string_view::npos) return anyPlayerAlive ? "-s" : "-a";
  return "-b";
}

std::string LongMapPrefix(int32_t difficulty, std::optional<int32_t> lightFactorCount) {
  if (difficulty != 1 && difficulty != 2) return "LongMap";
  // A missing count is treated as 0 and so lands in the lowest band.
  const int32_t f = lightFactorCount.value_or(0);
  std::string prefix;
  if (f <= 2) {
    prefix = "LongMapDifficulty";
  } else if (f <= 4) {
    prefix = "LongMapDifficulty2";
  } else if (f <= 6) {
    prefix = "LongMapDifficulty3";
  } else {
    return "LongMap";
  }
  if (difficulty == 2) prefix += "DP";
  return prefix;
}

std::string LongMapGrade(bool specialMapFlag, int32_t specialMapCount, int32_t scenesEntered, int32_t difficulty,
                         bool anyPlayerAlive) {
  static constexpr std::array<std::string_view, 8> kGrades{"-e", "-d", "-c", "-b", "-a", "-s", "-ss", "-sss"};
  if (specialMapFlag) return anyPlayerAlive ? "-sss" : "-ss";
  // In 64 bits: the count comes from room data and must not overflow the doubling.
  int64_t position = 2 * static_cast<int64_t>(specialMapCount) - 2;
  // Each special map is worth two steps and enough scenes add one: 3 maps and 3 scenes at
  // difficulty 1 give 2 * 3 - 2 + 1 = 5, which is "-s".
  if (scenesEntered >= (difficulty == 0 ? 2 : 3)) ++position;
  // Without maps the position is -2 or -1, so the clamp must come before the cast to an unsigned
  // index.
  position = std::clamp<int64_t>(position, 0, static_cast<int64_t>(kGrades.size()) - 1);
  return std::string(kGrades[static_cast<std::size_t>(position)]);
}

std::string CountRowKey(const CountRowKeyInput& run) {
  const std::string passed = std::to_string(run.levelsPassed);
  switch (run.gameType) {
    case 0:
      return run.adventureMapName +
             AdventureMapGrade(run.levelsPassed, run.scenesEntered, run.activeSceneName, run.anyPlayerAlive);
    case 1:
      return "Tower-" + passed;
    case 3:
      return "SkyBattle-" + passed;
    case 4:
      return "DreamDrama";
    case 5:
      return "DeepDark-" + passed;
    case 6:
      return "ActivitySpecial-" + passed;
    default:
      return LongMapPrefix(run.difficulty, run.lightFactorCount) +
             LongMapGrade(run.specialMapFlag, run.specialMapCount, run.scenesEntered, run.difficulty,
                          run.anyPlayerAlive);
  }
}

}  // namespace net
