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
    // The holder has let go of it (its list no longer names it): it may serve a later use.
    void Destroy() override;
    [[nodiscard]] sim::FP GetSkillLastTime() const override { return skill_->GetSkillLastTime(); }
    [[nodiscard]] const BaseSkill& Skill() const { return *skill_; }

    // Destroyed, in world, and nothing of its last use pending.
    [[nodiscard]] bool Free(const SkillWorld& world) const { return destroyed_ && world_ == &world && skill_->Reusable(); }
    // Serves a new use by holder, as a skill made anew for it would.
    void UseAgain(PropertyHolder& holder);

private:
    void Use(PropertyHolder& holder);

    SkillUser user_;
    std::unique_ptr<BaseSkill> skill_;
    const SkillWorld* world_ = nullptr;
    bool destroyed_ = false;
};

// Installs the maker of one-shot skills (BattleUtils::SetOneShotSkillMaker) over the skill world
// worldOf names for the running simulation. The skills are kept here for the process, since the
// holders' lists keep plain pointers; a destroyed one (out of its holder's list) serves the next
// use of its row in the same world once its last use has nothing pending. Each installation
// starts with none to reuse. Null worldOf takes the maker out again.
void UseOneShotSkills(std::function<SkillWorld*()> worldOf);

}  // namespace battle::skills
