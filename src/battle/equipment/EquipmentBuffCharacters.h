#pragma once
// The buffs' view of the characters with their equipment managers: the equipment seams of
// BuffCharacters answered from the EquipmentManager on each registered character's object
// (weapon damage types, the extra-weapon limit, weapon skill buffs, the attack container, the
// clip, potion slots and the card and weapon counts of satisfied conditions). The skill
// controller's seams are the base's (SkillControllerCharacters); the match uses it as its
// characters.

#include "battle/buffs/SkillControllerBuffs.h"

namespace battle::equipment {

class EquipmentManager;

class EquipmentBuffCharacters : public buffs::SkillControllerCharacters {
public:
    [[nodiscard]] EquipmentManager* Equipment(int holderIndex) const;

    [[nodiscard]] bool HasEquipment(int holderIndex) const override;
    [[nodiscard]] std::optional<std::vector<int>> ActiveWeaponDamageTypes(int holderIndex) const override;
    void ChangeExtraWeaponMaxNum(int holderIndex, int delta) override;
    void AddEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) override;
    void RemoveEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) override;
    [[nodiscard]] skills::SkillContainer* ActiveWeaponFirstContainer(int holderIndex) const override;
    [[nodiscard]] skills::BulletNumSkillCondition* BulletNumCondition(int holderIndex) const override;
    [[nodiscard]] int SatisfiedNumber(int holderIndex, int checkType, int extra) const override;
    [[nodiscard]] buffs::PotionSlots* Potions(int holderIndex) override;
    [[nodiscard]] buffs::PotionSlots* MakePotions(int holderIndex) override;
};

}  // namespace battle::equipment
