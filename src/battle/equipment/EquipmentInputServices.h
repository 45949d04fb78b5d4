#pragma once
// The input controller's equipment buttons and messages answered by the character's
// EquipmentManager: weapon charge and release, reload, weapon switch, taking the offered card
// and throwing a pick-up card. The match derives its input services from this one; the other
// buttons keep InputServices' answers.

#include "battle/characters/InputServices.h"

namespace battle::equipment {

class EquipmentInputServices : public InputServices {
public:
    void WeaponAccumulate(PropertyHolder& holder, int slot, bool start) override;
    void Reload(PropertyHolder& holder) override;
    void ChangeActiveWeapon(PropertyHolder& holder) override;
    void PickUpCard(PropertyHolder& holder) override;
    void ThrowPickUpCard(PropertyHolder& holder, int index) override;
};

}  // namespace battle::equipment
