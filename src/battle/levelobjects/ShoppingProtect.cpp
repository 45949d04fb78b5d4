/*
 * Writes and reads two independent marks on a coin or trigger: a reservation (holder index and end
 * time) and a visibility index. The writers find the component on a created object and overwrite
 * its fields; the checks compare those fields with a holder and, for a reservation, the simulation
 * clock. Nothing here clears a reservation; it stops counting once its time is reached.
 */
#include "battle/levelobjects/ShoppingProtect.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/level/BaseTrigger.h"
#include "battle/levelobjects/GoldItem.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

namespace {

template <class T>
T* Under(engine::GameObject& obj) {
    if (T* c = obj.GetComponent<T>()) return c;
    return obj.GetComponentInChildren<T>();
}

}  // namespace

namespace ShoppingProtectUtil {

void Protect(IShoppingProtect& item, int holderIndex) {
    item.protectHolderIndex = holderIndex;
    // Replaces any earlier reservation: made at time 20 it ends at 28, whatever was left of the
    // previous one.
    item.shoppingProtectTime = sim::TandemManager::Time() + ProtectTime();
}

void Protect(BaseTrigger& item, int holderIndex) {
    item.protectHolderIndex = holderIndex;
    item.shoppingProtectTime = sim::TandemManager::Time() + ProtectTime();
}

bool Protect(engine::GameObject& obj, int holderIndex) {
    // The coin wins when an object has both, and its trigger then stays unreserved.
    if (GoldItem* coin = Under<GoldItem>(obj)) {
        Protect(*coin, holderIndex);
        return true;
    }
    if (BaseTrigger* trigger = Under<BaseTrigger>(obj)) {
        Protect(*trigger, holderIndex);
        return true;
    }
    return false;
}

bool CanPick(const PropertyHolder& holder, int protectHolderIndex, const sim::FP& shoppingProtectTime) {
    // Index 0 means unreserved, so it blocks nobody. For other indices the end is inclusive: a
    // reservation until 28 lets others in at exactly 28.
    if (protectHolderIndex == 0 || protectHolderIndex == holder.index) return true;
    return sim::TandemManager::Time() >= shoppingProtectTime;
}

bool CanPick(const PropertyHolder& holder, const IShoppingProtect& item) {
    return CanPick(holder, item.protectHolderIndex, item.shoppingProtectTime);
}

bool CanPick(const PropertyHolder& holder, const BaseTrigger& item) {
    return CanPick(holder, item.protectHolderIndex, item.shoppingProtectTime);
}

}  // namespace ShoppingProtectUtil

namespace ThrowForSinglePlayerUtils {

bool CanPropertyHolderSee(const PropertyHolder& holder, int canSeePlayerIndex) {
    // Here -1 is the open value; 0 restricts to the holder with index 0, unlike in a reservation.
    return canSeePlayerIndex == -1 || canSeePlayerIndex == holder.index;
}

bool SetCanSee(engine::GameObject& obj, int canSeePlayerIndex) {
    if (GoldItem* coin = Under<GoldItem>(obj)) {
        coin->canSeePlayerIndex = canSeePlayerIndex;
        return true;
    }
    if (BaseTrigger* trigger = Under<BaseTrigger>(obj)) {
        trigger->canSeePlayerIndex = canSeePlayerIndex;
        return true;
    }
    return false;
}

}  // namespace ThrowForSinglePlayerUtils

}  // namespace battle::level
