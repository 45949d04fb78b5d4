#pragma once
// Skills that act once on their user through the buffs: add the row's buffs to it, or drink the
// row's bottles after the damage delay. They reach the buffs through the BuffWorld linked to
// their SkillWorld (SetBuffWorld).

#include <memory>
#include <vector>

#include "battle/buffs/Bottles.h"
#include "battle/characters/BaseDamage.h"
#include "battle/skills/BaseSkill.h"

namespace battle::buffs {

// Links one simulation's skills to its buffs; null removes the link.
void SetBuffWorld(const skills::SkillWorld& skillWorld, BuffWorld* buffWorld);
// Puts this library's skill classes into the skill registry.
void RegisterBuffLibrarySkills();

class AddBuffSkill final : public skills::BaseSkill {
public:
    void UseSkill(int holderIndex) override;
};

class UseBottleSkill final : public skills::BaseSkill {
public:
    void Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
              const void* parent, std::string inParentValueName) override;
    void UseSkill(int holderIndex) override;
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return baseDamage.damageParam.damageDelayTime; }

    BaseDamage baseDamage;
    std::vector<std::unique_ptr<BaseBottle>> bottleArray;
};

// The user dies (with its death skills and drops) after the damage delay, taking its armour along.
class DestroyPropertySkill final : public skills::BaseSkill {
public:
    void Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
              const void* parent, std::string inParentValueName) override;
    void UseSkill(int holderIndex) override;
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return baseDamage.damageParam.damageDelayTime; }
    BaseDamage baseDamage;
};

// A dead user comes back after the damage delay (hit points not refilled).
class RebornSkill final : public skills::BaseSkill {
public:
    void Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
              const void* parent, std::string inParentValueName) override;
    void UseSkill(int holderIndex) override;
    // Its pending effects go with a stop as well.
    void Stop(int holderIndex) override;
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return baseDamage.damageParam.damageDelayTime; }
    BaseDamage baseDamage;
};

// The attacker side of a skill's damage record on the character of holderIndex (its states
// and its lunge along its facing); nothing for a missing character.
void HandleStateAndMoveSpeed(BaseDamage& damage, int holderIndex);

}  // namespace battle::buffs
