#pragma once
// The card-package energy a character needs for each further package slot, from the settings
// "CardPackageLevelUp" (the steps) and "NormalNewCardPackageCardNum" (how many there must be).
// Built once at start-up; config reloads do not rebuild it.

#include <vector>

namespace player {

class CardPackageEnergy {
public:
  // Reads the settings; a step list of the wrong length logs and becomes that many steps of 100.
  static void Init();

  // The energy of each further slot, in slot order.
  static const std::vector<int>& CardPackageEnergyList();
  static void SetCardPackageEnergyList(std::vector<int> list);
  // Running totals: entry i is the energy needed for i + 1 slots.
  static const std::vector<int>& CardPackageEnergyTotalList();
  static void SetCardPackageEnergyTotalList(std::vector<int> list);

  // The slots an energy has reached: the index of the first total above it, or the number of
  // totals once it reaches the last one.
  [[nodiscard]] static int PackageSlots(int energy);
};

}  // namespace player
