/*
 * Forwards the buffs' questions and changes about a character to the EquipmentManager component on
 * that holder's object. Each method reaches the manager through Equipment(), BulletNumCondition by
 * way of ActiveWeaponFirstContainer. A holder that is missing or has no manager is a normal case:
 * lookups then give null, false or an empty optional, changes are dropped, and SatisfiedNumber
 * falls back to the base class. Nothing is cached here, so every call sees the manager's present
 * state.
 */
#include "battle/equipment/EquipmentBuffCharacters.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "platform/engine/ScratchList.h"

namespace battle::equipment {

EquipmentManager* EquipmentBuffCharacters::Equipment(int holderIndex) const {
    PropertyHolder* holder = Holder(holderIndex);
    return holder ? holder->GetComponent<EquipmentManager>() : nullptr;
}

bool EquipmentBuffCharacters::HasEquipment(int holderIndex) const { return Equipment(holderIndex) != nullptr; }

std::optional<std::vector<int>> EquipmentBuffCharacters::ActiveWeaponDamageTypes(int holderIndex) const {
    const EquipmentManager* m = Equipment(holderIndex);
    return m ? m->weaponDamageTypeSet() : std::nullopt;
}

void EquipmentBuffCharacters::ChangeExtraWeaponMaxNum(int holderIndex, int delta) {
    if (EquipmentManager* m = Equipment(holderIndex)) m->ChangeExtraWeaponMaxNum(delta);
}

void EquipmentBuffCharacters::AddEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    if (EquipmentManager* m = Equipment(holderIndex)) m->AddSkillBuff(skillBuff);
}

void EquipmentBuffCharacters::RemoveEquipmentSkillBuff(int holderIndex, skills::BaseSkillBuff& skillBuff) {
    if (EquipmentManager* m = Equipment(holderIndex)) m->RemoveSkillBuff(skillBuff);
}

skills::SkillContainer* EquipmentBuffCharacters::ActiveWeaponFirstContainer(int holderIndex) const {
    const EquipmentManager* m = Equipment(holderIndex);
    const weapons::BaseWeapon* w = m ? m->currentWeapon() : nullptr;
    return w ? w->skillContainer : nullptr;
}

skills::BulletNumSkillCondition* EquipmentBuffCharacters::BulletNumCondition(int holderIndex) const {
    skills::SkillContainer* c = ActiveWeaponFirstContainer(holderIndex);
    return c ? c->bulletNumSkillCondition : nullptr;
}

// Card and weapon counts come from the manager; other check types go to the base class.
// CurWeaponNum counts the weapon in hand as well: two extra weapons plus a current one give 3.
int EquipmentBuffCharacters::SatisfiedNumber(int holderIndex, int checkType, int extra) const {
    const EquipmentManager* m = Equipment(holderIndex);
    if (m == nullptr) return BuffCharacters::SatisfiedNumber(holderIndex, checkType, extra);
    switch (static_cast<SatisfiedCheckType>(checkType)) {
        case SatisfiedCheckType::CardNum: return m->PickUpCardNum();
        case SatisfiedCheckType::CurWeaponNum: return m->GetExtraWeaponNum() + (m->currentWeapon() ? 1 : 0);
        case SatisfiedCheckType::MaxWeaponNum: return m->extraWeaponMaxNum;
        case SatisfiedCheckType::CardPackageNum:
            // Only extra 0 means the plain package count; with another value the break leads to
            // the base class answer below.
            if (extra == 0) return m->CardPackageNum();
            break;
        default: break;
    }
    return BuffCharacters::SatisfiedNumber(holderIndex, checkType, extra);
}

buffs::PotionSlots* EquipmentBuffCharacters::Potions(int holderIndex) {
    EquipmentManager* m = Equipment(holderIndex);
    // The pointer refers into the manager's own optional, and is null until MakePotions has
    // created the slots.
    return m && m->bottleSlots ? &*m->bottleSlots : nullptr;
}

buffs::PotionSlots* EquipmentBuffCharacters::MakePotions(int holderIndex) {
    EquipmentManager* m = Equipment(holderIndex);
    if (m == nullptr) return nullptr;
    // Created on first use only, so later calls return the same slots with their contents kept.
    if (!m->bottleSlots) {
        // The first multi-scene potion's lists take a gone character's storage.
        m->bottleSlots.emplace();
        engine::BorrowRoom(m->bottleSlots->bottleLeftList);
        engine::BorrowRoom(m->bottleSlots->bottleLeftTimesList);
    }
    return &*m->bottleSlots;
}

}  // namespace battle::equipment
