#pragma once
// One-shot skills of a character (born and death skills, pet skills, bottles and buffs that fire a
// skill): a skill made from its SkillConfig row for the holder, its user the holder, and used at
// once. The holder keeps it in its useSkillList until its lasting time ends (BattleUtils).

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "battle/characters/CharacterParts.h"
#include "battle/skills/BaseSkill.h"
#include "platform/engine/BlockPool.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

class OneShotSkill final : public IOneShotSkill {
public:
    // Made, initialised with the holder as its user, and used on the holder's index.
    OneShotSkill(SkillWorld& world, PropertyHolder& holder, const std::string& skillConfig);
    // Made at a death or a bottle in a battle: from the recycled blocks, as its skill is.
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    void Stop(int holderIndex) override { skill_->Stop(holderIndex); }
    void Destroy() override { skill_->Destroy(); }
    [[nodiscard]] sim::FP GetSkillLastTime() const override { return skill_->GetSkillLastTime(); }
    [[nodiscard]] const BaseSkill& Skill() const { return *skill_; }

private:
    SkillUser user_;
    std::unique_ptr<BaseSkill> skill_;
};

// Installs the maker of one-shot skills (BattleUtils::SetOneShotSkillMaker) over the skill world
// worldOf names for the running simulation; the skills are kept here for the process, since the
// holders' lists keep plain pointers. Null worldOf takes the maker out again.
void UseOneShotSkills(std::function<SkillWorld*()> worldOf);

}  // namespace battle::skills
