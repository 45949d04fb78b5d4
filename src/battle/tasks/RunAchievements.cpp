/*
 * These counters judge a whole run or stage. Some check the run's conditions once in Init and
 * listen only if they hold; others listen at once and test at each event. Those that want
 * different stages or settings turn each into an integer code and count it only when AddCode takes
 * it as new. num must be restored before Init, because a negative value keeps two of them from
 * listening.
 */
#include "battle/tasks/RunAchievements.h"

#include <set>

namespace battle::tasks {

void DefaultWeaponAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  if (num < 0 || !Solo() || RunHero() != characterName() || !ModeHolds()) return;
  isListen = true;
  Listen(ev::OnPickUpWeapon, [this](const core::EventArgs& args) {
    // -1 marks the run as spoiled: the finish handler skips it, and a later Init with that value
    // does not listen again.
    if (IsOwn(args) && World().SceneCarriesWeapon()) num = -1;
  });
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    if (BoolArg(args, 0).value_or(false) && num != -1) ++num;
  });
}

void PassTowerTwoDifferentAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  if (PlayerCount() != playerCount() || num < 0 || GameType() != 1) return;
  std::set<std::string> heroes;
  for (const auto& entry : World().Room().playerRoleDataDic) {
    const auto& role = entry.second;
    heroes.insert(role ? role->role.value_or("") : std::string());
  }
  // The set drops duplicates, so two players with the same role give size 1 and fail a playerCount
  // of 2. A missing role enters as an empty name.
  if (static_cast<int>(heroes.size()) != playerCount()) return;
  isListen = true;
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) {
    if (BoolArg(args, 0).value_or(false)) ++num;
  });
}

void PassDeepDarkTimeAchievementTask::Init(int holder) {
  BaseDailyTask::Init(holder);
  // This flag must be set before the game time event arrives, since that handler reads it and does
  // not wait for a later finish.
  Listen(ev::OnGameFinish, [this](const core::EventArgs& args) { IsFinishDeepDark = BoolArg(args, 0).value_or(false); });
  Listen(ev::OnPlaerGameTime, [this](const core::EventArgs& args) {
    if (GameType() != 5) return;
    // Integer division drops the rest, so 119999 gives 1 and still passes a PassTime of 2.
    const int minutes = IntArg(args, 0).value_or(0) / 60000;
    if (minutes < PassTime() && IsFinishDeepDark) ++num;
  });
}

// Adds the base of the name before the first underscore to the number after it:
// "BloodSpecial_2001_x" gives 3000 + 2001 = 5001. Unknown names or malformed numbers give nullopt,
// which OnEvent does not count.
std::optional<int> PassDifferentSpecialStageAchievementTask::StageCode(std::string_view scene) {
  const size_t bar = scene.find('_');
  if (bar == std::string_view::npos) return std::nullopt;
  static constexpr std::pair<std::string_view, int> kBases[] = {{"OrcSnowSpecialIsland", 1000},
                                                                {"ManGrassSpecialIsland", 2000},
                                                                {"BloodSpecial", 3000},
                                                                {"SeaSpecial", 4000},
                                                                {"ManCastleSpecialIsland", 5000}};
  const std::string_view first = scene.substr(0, bar);
  std::optional<int> base;
  for (const auto& [name, code] : kBases) {
    if (first == name) base = code;
  }
  if (!base) return std::nullopt;
  std::string_view second = scene.substr(bar + 1);
  second = second.substr(0, second.find('_'));
  if (!StartsWith(second, "20") && !StartsWith(second, "10")) return std::nullopt;
  // The stage number must be a plain decimal number: a name with other characters is no stage.
  if (second.size() > 9) return std::nullopt;
  // At most nine digits get here, so neither this value nor its sum with a base overflows a 32-bit
  // int.
  int value = 0;
  for (char c : second) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return *base + value;
}

void PassDifferentSpecialStageAchievementTask::OnEvent(const core::EventArgs& args) {
  (void)args;
  EnsureExtra();
  if (std::optional<int> code = StageCode(World().ActiveSceneName()); code && AddCode(*code)) ++num;
}

void PassAllDifficultMapAchievementTask::OnEvent(const core::EventArgs& args) {
  if (!BoolArg(args, 0).value_or(false) || GameType() != 2 || !Solo() || Difficulty() != 1) return;
  const auto& factors = World().Room().lightFactor;
  const size_t n = factors ? factors->size() : 0;
  // Factor counts fall into three bands: 0 to 2 give code 0, 3 and 4 give 1, 5 or more give 2. An
  // absent list counts as 0 factors.
  const int code = n <= 2 ? 0 : n <= 4 ? 1 : 2;
  if (AddCode(code)) ++num;
}

void PassDifferentDecryptLevelAchievementTask::OnEvent(const core::EventArgs& args) {
  (void)args;
  const std::string scene = World().ActiveSceneName();
  // Every other scene name shares code 4, so two different ones count once together.
  const int code = scene == "Decrypt_001" ? 1 : scene == "Decrypt_002" ? 2 : scene == "Decrypt_003" ? 3 : 4;
  if (AddCode(code)) ++num;
}

}  // namespace battle::tasks
