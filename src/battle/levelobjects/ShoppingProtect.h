#pragma once
// Who may take and who may see a dropped item or a pick-up trigger.
//
// A drop can be reserved for one holder for a while (the beneficiary of a kill or the buyer at a
// shop): others cannot take it until the reservation ends on simulation time. A drop can also be
// thrown for one player only: the others neither see nor take it, so every player gets a share.

#include "sim/math/FP.h"

namespace engine {
class GameObject;
}

namespace battle {
class PropertyHolder;
}

namespace battle::level {

class BaseTrigger;

// The reservation and visibility of a pick-up (coins carry it themselves; triggers in their
// own fields).
class IShoppingProtect {
public:
    virtual ~IShoppingProtect() = default;
    int protectHolderIndex = 0;  // 0: nobody
    sim::FP shoppingProtectTime;
    int canSeePlayerIndex = -1;  // -1: everybody
};

namespace ShoppingProtectUtil {

// How long a reservation lasts.
inline sim::FP ProtectTime() { return sim::FP(8); }

// Reserves for holderIndex until now + ProtectTime().
void Protect(IShoppingProtect& item, int holderIndex);
void Protect(BaseTrigger& item, int holderIndex);
// The coin or trigger of a created object (itself or under it); false when it has neither.
bool Protect(engine::GameObject& obj, int holderIndex);

// False while the item is reserved for another holder.
bool CanPick(const PropertyHolder& holder, int protectHolderIndex, const sim::FP& shoppingProtectTime);
bool CanPick(const PropertyHolder& holder, const IShoppingProtect& item);
bool CanPick(const PropertyHolder& holder, const BaseTrigger& item);

}  // namespace ShoppingProtectUtil

namespace ThrowForSinglePlayerUtils {

bool CanPropertyHolderSee(const PropertyHolder& holder, int canSeePlayerIndex);
// Sets who may see the coin or trigger of a created object; false when it has neither.
bool SetCanSee(engine::GameObject& obj, int canSeePlayerIndex);

}  // namespace ThrowForSinglePlayerUtils

}  // namespace battle::level
