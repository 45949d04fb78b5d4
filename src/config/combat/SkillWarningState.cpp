/*
 * Translates a skill row's warning columns into the state its user takes on.
 */
#include "config/combat/SkillWarningState.h"

namespace config {

WarningState WarningStateFromColumn(int32_t column) {
  switch (column) {
    case 0:
      return WarningState::CannotMoveAndRotate;
    case 3:
      return WarningState::Normal;
    default:
      // The enum's fixed underlying type lets codes without an enumerator pass through unchanged.
      return static_cast<WarningState>(column);
  }
}

WarningState SkillWarningState(const SkillConfigRow& row) {
  if (row.WarningTime == 0 || row.WarningType == 1) return WarningState::Normal;
  return WarningStateFromColumn(row.WarningState);
}

}  // namespace config
