// The buff classes a row's ClassName may name.
#include "battle/buffs/BaseBuffSkill.h"
#include "battle/buffs/HitBuffSkills.h"
#include "battle/buffs/PropertyBuffSkill.h"
#include "battle/buffs/PropertyBuffSkill2.h"
#include "battle/buffs/PropertyBuffSkill3.h"
#include "battle/buffs/PropertyBuffSkill4.h"
#include "battle/buffs/TransformBuffSkill.h"
#include "battle/buffs/TriggerBuffSkills.h"

namespace battle::buffs {

// Ties each key to the C++ class built for it. BuffSkillContainer::AddRow passes a row's ClassName
// to a registry of this type, so the strings must match the config data letter for letter,
// including the spelling in UpdateAutoAccumlateBuffSkill. A class can be renamed in code as long
// as its string stays. A new buff class needs a line here as well as its include above.
void RegisterBuffClasses(skills::ClassRegistry<BaseBuffSkill>& registry) {
    registry.Register<PropertyBuffSkill>("PropertyBuffSkill");
    registry.Register<PropertyBuffSkill2>("PropertyBuffSkill2");
    registry.Register<PropertyBuffSkill3>("PropertyBuffSkill3");
    registry.Register<PropertyBuffSkill4>("PropertyBuffSkill4");
    registry.Register<PropertyBuffSkill5>("PropertyBuffSkill5");
    registry.Register<CheckBuffTypeNumBuffSkill>("CheckBuffTypeNumBuffSkill");
    registry.Register<AddToSummonBuffSkill>("AddToSummonBuffSkill");
    registry.Register<TransformBuffSkill>("TransformBuffSkill");
    registry.Register<HitBuffSkill>("HitBuffSkill");
    registry.Register<HitSelfBuffSkill>("HitSelfBuffSkill");
    registry.Register<UpdatePropertyBuffSkill>("UpdatePropertyBuffSkill");
    registry.Register<UpdateAutoAccumlateBuffSkill>("UpdateAutoAccumlateBuffSkill");
}

}  // namespace battle::buffs
