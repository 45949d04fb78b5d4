/*
 * Handlers here turn one task event into an addition to num, judged by the event's arguments, the
 * room state and the config rows. The family handlers filter by player first and leave the last
 * test to an override such as Counts or PayIds, so a new kind supplies only that test. Tests that
 * read a config row treat a null row as no match.
 */
#include "battle/tasks/DailyTasks.h"

#include <algorithm>

#include "battle/characters/PropertyHolder.h"
#include "config/tables/BigMapConfig.h"

namespace battle::tasks {

void PickUpRarityDailyTask::OnEvent(const core::EventArgs& args) {
  if (!IsOwn(args)) return;
  if (const auto* row = WeaponRowArg(args, 1); row && Counts(row->Rarity)) ++num;
}

void KillDailyTask::OnEvent(const core::EventArgs& args) {
  // With OwnOnly false the killer is never looked at. The victim goes on unchecked, so each Counts
  // override must cope with a null one.
  if (OwnOnly() && !IsOwn(args, 0)) return;
  if (Counts(HolderArg(args, 1, World()))) ++num;
}

void PayTalkDailyTask::OnEvent(const core::EventArgs& args) {
  if (!IsOwn(args)) return;
  const std::optional<std::string> pay = TextArg(args, 1);
  if (!pay) return;
  const auto ids = PayIds();
  // Whole ids are compared, so "AltarPay2" counts through its own entry and not through
  // "AltarPay".
  if (std::find(ids.begin(), ids.end(), std::string_view(*pay)) != ids.end()) ++num;
}

bool LongMapStage6FinishDailyTask::Counts() const {
  const int level = World().Room().level;
  if (GameType() != 2) return false;
  const int difficulty = Difficulty();
  // The level that counts moves with the difficulty: level 5 counts at difficulty 0 but not at 1,
  // where it must be 6.
  return (difficulty == 0 && level == 5) || ((difficulty == 1 || difficulty == 2) && level == 6);
}

bool PKModeChampionDailyTask::Counts() const {
  // playerNumLimit is a minimum; the base value 0 lets every player count through.
  if (World().CurGameMode() != match::GameMode::PKMode || PlayerCount() < playerNumLimit()) return false;
  const PropertyHolder* own = OwnHolder();
  return own && !own->isDead();
}

bool KillNormalEnemyDailyTask::Counts(const PropertyHolder* victim) const {
  const auto* row = RowOf(victim);
  return row && row->CharacterType == 0;
}

bool KillCaptainEnemyDailyTask::Counts(const PropertyHolder* victim) const {
  const auto* row = RowOf(victim);
  return row && row->CharacterType == 1;
}

bool KillSherlockDailyTask::Counts(const PropertyHolder* victim) const {
  const auto* row = RowOf(victim);
  return row && row->ID.find("Sherlock") != std::string::npos;
}

bool HeroFinishBigMapDailyTask::Counts(bool won) const {
  if (!won) return false;
  const auto* row = RowOf(OwnHolder());
  return row && row->ID.find(Hero()) != std::string::npos;
}

void FinishSpecialStageDailyTask::OnEvent(const core::EventArgs& args) {
  (void)args;
  static constexpr const char* kRows[] = {"BigMap3", "BigMapGrass3", "BigMapBlood3", "BigMapSea3", "BigMapCastle3"};
  const std::string scene = World().ActiveSceneName();
  const auto& table = config::BigMapConfig::Current();
  for (const char* name : kRows) {
    const auto& scenes = table.Get(name)->SceneName;
    if (scenes && std::find(scenes->begin(), scenes->end(), scene) != scenes->end()) {
      ++num;
      // Stopping at the first match keeps a scene listed in two rows from counting twice.
      return;
    }
  }
}

int UseTransformBottleDailyTask::KindCode(std::string_view bottleId) {
  static constexpr std::pair<std::string_view, int> kKinds[] = {{"TransformMonaBottle", 1},
                                                                {"TransformLancelotBottle", 2},
                                                                {"TransformHogenBottle", 3},
                                                                {"TransformAzraelBottle", 4},
                                                                {"TransformWukongBottle", 5}};
  for (const auto& [id, code] : kKinds) {
    if (bottleId == id) return code;
  }
  return 6;
}

void UseTransformBottleDailyTask::OnEvent(const core::EventArgs& args) {
  EnsureExtra();
  const auto* row = BottleRowArg(args, 1);
  if (!IsOwn(args) || !row || !StartsWith(row->ID, "Transform")) return;
  // AddCode accepts a code only once, so using Mona, Mona, Lancelot adds 2, 1 and 2, which makes
  // 5.
  if (AddCode(KindCode(row->ID))) ++num;
  ++num;
}

}  // namespace battle::tasks
