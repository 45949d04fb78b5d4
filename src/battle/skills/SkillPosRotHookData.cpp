/*
 * Joins position and rotation with an underscore, leaving targetHolderIndex out.
 */
#include "battle/skills/SkillPosRotHookData.h"

namespace battle::skills {

std::string SkillPosRotHookData::ToString() const { return pos.ToString() + "_" + rot.ToString(); }

}  // namespace battle::skills
