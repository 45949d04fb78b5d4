/*
 * Looks up the EquipmentManager on the holder for every button call and passes the call on.
 * Nothing is cached between calls, and a holder without that component ignores the button.
 */
#include "battle/equipment/EquipmentInputServices.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"

namespace battle::equipment {

void EquipmentInputServices::WeaponAccumulate(PropertyHolder& holder, int slot, bool start) {
    EquipmentManager* m = holder.GetComponent<EquipmentManager>();
    if (m == nullptr) return;
    // Press and release share this entry point. The manager uses the slot as the index of the
    // weapon skill to charge.
    if (start) {
        m->StartWeaponAccumlate(slot);
    } else {
        m->EndWeaponAccumlate(slot);
    }
}

void EquipmentInputServices::Reload(PropertyHolder& holder) {
    if (EquipmentManager* m = holder.GetComponent<EquipmentManager>()) m->Reload();
}

void EquipmentInputServices::ChangeActiveWeapon(PropertyHolder& holder) {
    if (EquipmentManager* m = holder.GetComponent<EquipmentManager>()) m->ChangeActiveWeapon();
}

void EquipmentInputServices::PickUpCard(PropertyHolder& holder) {
    // The result is dropped, so the input side never learns whether a card was taken.
    if (EquipmentManager* m = holder.GetComponent<EquipmentManager>()) (void)m->PickUpCard();
}

void EquipmentInputServices::ThrowPickUpCard(PropertyHolder& holder, int index) {
    if (EquipmentManager* m = holder.GetComponent<EquipmentManager>()) m->ThrowPickUpCard(index, true);
}

}  // namespace battle::equipment
