/*
 * Cuts the flat number lists of a trap row into records and follows a destroy holder through three
 * tables to time the trap's removal. Absent lists and an empty holder name give empty or zero
 * results, while a broken link in the chain throws.
 */
#include "config/level/TrapTables.h"

#include <stdexcept>
#include <string>

#include "config/tables/SkillConfig.h"
#include "config/tables/SkillContainerConfig.h"
#include "config/tables/SkillHolderConfig.h"

namespace config {

namespace {

template <class T>
const T& First(const ConfigList<T>& list, const std::string& what) {
  if (!list || list->empty()) throw std::out_of_range(what + " is empty");
  return list->front();
}

}  // namespace

std::vector<TrapScheduledUse> TrapSchedule(const TrapConfigRow& row) {
  std::vector<TrapScheduledUse> uses;
  if (!row.IndexUsePerMillisec) return uses;
  const auto& v = *row.IndexUsePerMillisec;
  // Testing i + 1 against the size also holds for an empty list, where size() - 1 would wrap
  // around. {0, 500, 1} gives the single pair (0, 500).
  for (size_t i = 0; i + 1 < v.size(); i += 2) uses.push_back({v[i], v[i + 1]});
  return uses;
}

std::vector<TrapKeepCycle> TrapKeepCycles(const TrapConfigRow& row) {
  std::vector<TrapKeepCycle> cycles;
  if (!row.KeepSkillHolderUseParam) return cycles;
  const auto& v = *row.KeepSkillHolderUseParam;
  // The bound requires a whole group of six: 13 values give two cycles and the last value is
  // dropped.
  for (size_t i = 0; i + 5 < v.size(); i += 6) {
    cycles.push_back({v[i], v[i + 1], v[i + 2], v[i + 3], v[i + 4], v[i + 5]});
  }
  return cycles;
}

int32_t TrapRemovalDelayMs(const TrapConfigRow& row) {
  if (row.SkillHolderOnDestroy.empty()) return 0;
  const auto holder = SkillHolderConfig::Current().Get(row.SkillHolderOnDestroy);
  const auto container =
      SkillContainerConfig::Current().Get(First(holder->SkillContainerName, holder->Id + " SkillContainerName"));
  const auto skill = SkillConfig::Current().Get(First(container->Skill, container->Id + " Skill"));
  // A first Damage value of 1500 gives 4500 ms.
  return First(skill->Damage, skill->Id + " Damage") + 3000;
}

}  // namespace config
