/*
 * Kill events are tested here against the victim's config row, the run's settings, the killer's
 * health or the damage types of the killing hit. Name sets and damage codes come from virtual
 * getters, so the subclasses change only data.
 */
#include "battle/tasks/KillAchievements.h"

#include "battle/characters/DamageParam.h"
#include "battle/characters/PropertyHolder.h"

namespace battle::tasks {

void KillBossRemaining1HPAchievementTask::OnEvent(const core::EventArgs& args) {
  const PropertyHolder* killer = HolderArg(args, 0, World());
  if (!IsBoss(HolderArg(args, 1, World())) || !killer) return;
  const auto health = World().HealthOf(*killer);
  // Both parts must match at the moment of the event: first is the health and second the shield,
  // so 1 and 3 does not count.
  if (health && health->first == 1 && health->second == 0) ++num;
}

bool DefeatAbyssBossAchievementTask::Counts(const PropertyHolder* victim) const {
  if (GameType() != 2 || Difficulty() != 2) return false;
  const auto* row = RowOf(victim);
  return row && Contains(row->CharacterBuffType, 1100) && row->CharacterType == 2;
}

bool KillDifficultSnowBossAchievementTask::NameListHolds(std::string_view names, std::string_view id) {
  size_t start = 0;
  // For "Boss_Hussar|Boss_Luhn" start goes 0, 12, 22 and the loop ends past size 21. The <= also
  // tests an empty last name, so an empty id matches an empty list.
  while (start <= names.size()) {
    size_t bar = names.find('|', start);
    if (bar == std::string_view::npos) bar = names.size();
    if (names.substr(start, bar - start) == id) return true;
    start = bar + 1;
  }
  return false;
}

bool KillDifficultSnowBossAchievementTask::Counts(const PropertyHolder* victim) const {
  if (!IsBoss(victim)) return false;
  if (!NameListHolds(BossName(), RowOf(victim)->ID)) return false;
  return GameType() == 2 && Difficulty() == 1;
}

void KillUseSwordAchievementTask::OnEvent(const core::EventArgs& args) {
  if (!IsOwn(args, 0)) return;
  const DamageParam* hit = DamageArg(args, 2);
  if (hit && Contains(hit->damageType, damageType())) ++num;
}

void FlamemanGenreSkillsDefeat50AdventureBossAchievementTask::OnEvent(const core::EventArgs& args) {
  // Unlike the weapon counters there is no IsOwn test, so a teammate's boss kill counts too.
  if (!IsBoss(HolderArg(args, 1, World()))) return;
  const DamageParam* hit = DamageArg(args, 2);
  if (hit && Contains(hit->damageType, damageType())) ++num;
}

}  // namespace battle::tasks
