#include "battle/skills/OneShotSkills.h"

#include <vector>

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/log/Logger.h"

namespace battle::skills {

OneShotSkill::OneShotSkill(SkillWorld& world, PropertyHolder& holder, const std::string& skillConfig) {
    user_.kind = SkillUserKind::Character;
    user_.object = &holder.GetGameObject();
    user_.name = holder.GetGameObject().Name();
    skill_ = BaseSkill::Create(world, skillConfig, nullptr, &holder);
    skill_->InitUserSkillObj(&user_, nullptr);
    skill_->UseSkillDirectly(holder.index);
}

namespace {

// A destroyed skill may still sit in a holder's list until the holder resets, so the made skills
// live as long as the process does; a run makes a few hundred at most.
std::vector<std::unique_ptr<OneShotSkill>>& Made() {
    static std::vector<std::unique_ptr<OneShotSkill>> made = [] {
        std::vector<std::unique_ptr<OneShotSkill>> list;
        list.reserve(512);  // room for a run's from the start: the list does not grow in a battle
        return list;
    }();
    return made;
}

}  // namespace

void UseOneShotSkills(std::function<SkillWorld*()> worldOf) {
    if (!worldOf) {
        BattleUtils::SetOneShotSkillMaker(nullptr);
        return;
    }
    BattleUtils::SetOneShotSkillMaker([worldOf = std::move(worldOf)](PropertyHolder& holder,
                                                                     const std::string& skillConfig) -> IOneShotSkill* {
        SkillWorld* world = worldOf();
        if (!world) {
            engine::Logger::Error("one-shot skill " + skillConfig + " outside a running battle");
            return nullptr;
        }
        Made().push_back(std::make_unique<OneShotSkill>(*world, holder, skillConfig));
        return Made().back().get();
    });
}

}  // namespace battle::skills
