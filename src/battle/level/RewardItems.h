#pragma once
// A chosen reward reaches a player: the live character when the scene carries that part of the
// character to the next level anyway (its state is written at the change), otherwise straight
// into the player's carried data, which the next level reads.

#include <string>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/level/LevelServices.h"

namespace battle::level {

// The carried-data keys a reward writes.
namespace RewardKey {
inline constexpr int EquipmentManagerWeapon = 1;
inline constexpr int EquipmentManagerExtraWeapon = 3;
inline constexpr int PropertyHolderMoney = 4;
inline constexpr int BaseSkillControllerSkillHolder = 5;
inline constexpr int PropertyHolderStar = 11;
inline constexpr int EquipmentManagerRewardCard = 14;
inline constexpr int EquipmentManagerBottleUse = 15;
inline constexpr int PropertyHolderExp = 16;
inline constexpr int PropertyHolderDiamond = 17;
inline constexpr int PropertyHolderCrystal = 18;
inline constexpr int PropertyHolderNewYearMoney = 19;
inline constexpr int EquipmentManagerExtraWeaponMaxNum = 20;
inline constexpr int PropertyMaterial = 21;
inline constexpr int PropertyCardPackageEnergy = 22;
inline constexpr int EquipmentManagerCardPackage = 23;
}  // namespace RewardKey

// The parts of a carried-data text between separators (an empty text gives one empty part).
std::vector<std::string> SplitText(const std::string& text, char sep);

// The carried-data key of a GoldConfig currency type (0 to 6); another type throws
// "GoldConfig {0}没有实现Type为{1}".
int GoldTypeKey(const std::string& goldId, int type);

// Applies one reward by its item type; weaponIndex: the weapon slot chosen (0 main, n extra n).
// carried: the player's carried data (null: only the live parts are applied).
void ApplyRewardItem(PropertyHolder& holder, PlayerDataMap* carried, const RewardItem& item, int weaponIndex);

// A card-package card: to the live equipment or appended to the carried key 23.
void ApplyCardPackageCard(PropertyHolder& holder, PlayerDataMap* carried, const std::string& cardId);

}  // namespace battle::level
