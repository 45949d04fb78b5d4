#include "battle/skills/OneShotSkills.h"

#include <vector>

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/log/Logger.h"

namespace battle::skills {

OneShotSkill::OneShotSkill(SkillWorld& world, PropertyHolder& holder, const std::string& skillConfig) : world_(&world) {
    skill_ = BaseSkill::Create(world, skillConfig, nullptr, &holder);
    Use(holder);
}

void OneShotSkill::Destroy() {
    skill_->Destroy();
    destroyed_ = true;
}

void OneShotSkill::UseAgain(PropertyHolder& holder) {
    destroyed_ = false;
    skill_->ChangeStateAttackObj(&holder);
    Use(holder);
}

void OneShotSkill::Use(PropertyHolder& holder) {
    user_.kind = SkillUserKind::Character;
    user_.object = &holder.GetGameObject();
    user_.name = holder.GetGameObject().Name();
    skill_->InitUserSkillObj(&user_, nullptr);
    skill_->UseSkillDirectly(holder.index);
}

namespace {

// A destroyed skill may still be named by a timer or a list that has not caught up, so the made
// skills live as long as the process does; a run makes a few hundred at most.
std::vector<std::unique_ptr<OneShotSkill>>& Made() {
    static std::vector<std::unique_ptr<OneShotSkill>> made = [] {
        std::vector<std::unique_ptr<OneShotSkill>> list;
        list.reserve(512);  // room for a run's from the start: the list does not grow in a battle
        return list;
    }();
    return made;
}

// The skills of the current installation in the order they were made: the first free one of
// the row serves, so every peer picks the same. One list (the uses are few), room from the start.
std::vector<OneShotSkill*>& Installed() {
    static std::vector<OneShotSkill*> installed = [] {
        std::vector<OneShotSkill*> list;
        list.reserve(512);
        return list;
    }();
    return installed;
}

OneShotSkill* Take(SkillWorld& world, PropertyHolder& holder, const std::string& skillConfig) {
    const config::SkillConfigRow* row = config::SkillConfig::Current().Get(skillConfig).get();
    for (OneShotSkill* skill : Installed()) {
        if (skill->Skill().skillRow == row && skill->Free(world)) {
            skill->UseAgain(holder);
            return skill;
        }
    }
    Made().push_back(std::make_unique<OneShotSkill>(world, holder, skillConfig));
    Installed().push_back(Made().back().get());
    return Installed().back();
}

}  // namespace

void UseOneShotSkills(std::function<SkillWorld*()> worldOf) {
    // Another match (or none): the skills made so far stay alive but serve no more.
    Installed().clear();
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
        return Take(*world, holder, skillConfig);
    });
}

}  // namespace battle::skills
