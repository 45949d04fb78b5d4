// The skill classes config rows name, in one place: a static library drops registrations that
// nothing references, so they are not left to static initialisers.
#include "battle/skills/BaseSkill.h"
#include "battle/skills/HitSkill.h"

namespace battle::skills {

void RegisterSkillClasses(ClassRegistry<BaseSkill>& registry) {
    registry.Register<HitSkill>(HitSkill::kClassName);
}

}  // namespace battle::skills
