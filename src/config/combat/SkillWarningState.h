#pragma once
// Character state codes that skill rows give as integers, and the warning state a skill puts on
// its user while it warns. The state manager of the characters gives the states their effect.

#include <cstdint>

#include "config/tables/SkillConfig.h"

namespace config {

// Elements 0 of SpecialTime, BeHitSpecialTime and AddBloodBeHitSpecialTime.
enum class OperationMoveState : int32_t {
  Normal = 0,
  HardStraight = 1,
  SuperArmorCanMove = 2,
  SuperArmor = 3,
  Dead = 4,
};

// Element 0 of DamageStateChangeTime.
enum class DamageState : int32_t {
  Normal = 0,
  OnlyOneBloodLeft = 1,
  DontHurtAndNotCollideBullet = 2,
  DontHurtAndCollideBullet = 3,
};

enum class WarningState : int32_t {
  Normal = 0,               // no restriction
  CannotRotate = 1,
  CannotMove = 2,
  CannotMoveAndRotate = 3,
};

// The WarningState column swaps 0 and 3: 0 restricts both moving and turning (the column's
// default), 3 restricts nothing; any other value is the state code itself.
WarningState WarningStateFromColumn(int32_t column);

// The state a skill puts on its user during its warning: Normal (none) when WarningTime is 0 or
// WarningType is 1 (the skill does not wait), else WarningStateFromColumn(WarningState).
WarningState SkillWarningState(const SkillConfigRow& row);

}  // namespace config
