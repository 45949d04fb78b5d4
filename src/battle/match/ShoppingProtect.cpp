/*
 * Stamps an item with a holder index and an end time, and answers from the item's own fields who
 * may take or see it. Nothing clears a reservation: once its time has come, CanPick lets everyone
 * through.
 */
#include "battle/match/ShoppingProtect.h"

#include "platform/engine/GameObject.h"

namespace match {

void ShoppingProtectUtil::Protect(IShoppingProtect& item, int holderIndex, sim::FP now) {
  item.protectHolderIndex = holderIndex;
  item.shoppingProtectTime = now + ShoppintProtectTime;
}

void ShoppingProtectUtil::Protect(engine::GameObject& go, int holderIndex, sim::FP now) {
  if (auto* item = go.GetComponent<IShoppingProtect>()) Protect(*item, holderIndex, now);
}

// Protected at time 10, an item ends its reservation at 18: another holder fails at 17 and passes
// at 18.
bool ShoppingProtectUtil::CanPick(int holderIndex, const IShoppingProtect& item, sim::FP now) {
  return item.protectHolderIndex == 0 || item.protectHolderIndex == holderIndex || now >= item.shoppingProtectTime;
}

bool ThrowForSinglePlayerUtils::CanLocalPlayerSee(const IThrowForSinglePlayer& item, int localPlayerIndex) {
  return item.canSeePlayerIndex == -1 || item.canSeePlayerIndex == localPlayerIndex;
}

bool ThrowForSinglePlayerUtils::CanPropertyHolderSee(const IThrowForSinglePlayer& item, int holderIndex) {
  return item.canSeePlayerIndex == -1 || item.canSeePlayerIndex == holderIndex;
}

}  // namespace match
