// The skill classes config rows name, in one place: a static library drops registrations that
// nothing references, so they are not left to static initialisers.
#include "battle/skills/BaseSkill.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/InOutSkill.h"
#include "battle/skills/MoveSkill.h"

namespace battle::skills {

void RegisterSkillClasses(ClassRegistry<BaseSkill>& registry) {
    registry.Register<HitSkill>(HitSkill::kClassName);
    registry.Register<MoveSkill>(MoveSkill::kClassName);
    registry.Register<InOutSkill>(InOutSkill::kClassName);
}

}  // namespace battle::skills
