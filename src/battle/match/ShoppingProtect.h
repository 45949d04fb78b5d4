#pragma once
// Items that belong to one player for a while, or for good.
//
// Shopping protection: an item bought or dropped for a player is reserved to that player's holder
// index for 8 s of simulation time; every pick-up path asks CanPick first. Set and tested inside
// the lockstep, on simulation time, so every peer agrees on who may take it on which tick.
//
// Drops for one player: an item whose canSeePlayerIndex is not -1 is shown to and taken by that
// one holder only.

#include "sim/math/FP.h"

namespace engine {
class GameObject;
}

namespace match {

class IShoppingProtect {
 public:
  virtual ~IShoppingProtect() = default;
  // 0: not reserved.
  int protectHolderIndex = 0;
  // Simulation time at which the reservation ends.
  sim::FP shoppingProtectTime = sim::FP(0);
};

class ShoppingProtectUtil {
 public:
  static inline const sim::FP ShoppintProtectTime = sim::FP(8);

  // now: the current simulation time (TandemManager::Time()).
  static void Protect(IShoppingProtect& item, int holderIndex, sim::FP now);
  // The object's IShoppingProtect component, when it has one.
  static void Protect(engine::GameObject& go, int holderIndex, sim::FP now);
  static bool CanPick(int holderIndex, const IShoppingProtect& item, sim::FP now);
};

class IThrowForSinglePlayer {
 public:
  virtual ~IThrowForSinglePlayer() = default;
  // Holder index of the one player who may see and take the item; -1: everyone.
  int canSeePlayerIndex = -1;
};

class ThrowForSinglePlayerUtils {
 public:
  // localPlayerIndex: the holder index of the local player's character.
  static bool CanLocalPlayerSee(const IThrowForSinglePlayer& item, int localPlayerIndex);
  static bool CanPropertyHolderSee(const IThrowForSinglePlayer& item, int holderIndex);
};

}  // namespace match
