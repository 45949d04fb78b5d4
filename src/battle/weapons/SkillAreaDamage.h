#pragma once
// The skills' area casts in a battle: each skill's damage object hits through the characters'
// cast damage (broadphase query, target rules, damage manager). A cast without a character
// (a trap's or a bullet's) picks its layers and targets by its user object's mask.

#include "battle/skills/SkillServices.h"

namespace battle::weapons {

[[nodiscard]] skills::CastDamageFactory AreaCastDamageFactory();

}  // namespace battle::weapons
