#pragma once
// Unlock items (UnlockItemConfig: row k is item k, reached by key and by position) and the
// rewards the mode panels announce per game-type map (GameTypeRewardIntroduceConfig).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/tables/GameTypeRewardIntroduceConfig.h"
#include "config/tables/UnlockItemConfig.h"

namespace config {

enum class UnlockItem : int32_t {
  WildForest, Achievement, Tower, Emoji, HalloweenForest, Sea, SnowDifficulty, WildForestDifficulty,
  HalloweenForestDifficulty, SeaDifficulty, Match, DollMachine, NormalLongMap, DifficultLongMap, CardBox, Strength,
  DailySign, EveryDayMission, Shop, FactorNpc, SecondTalent, NewHunter, GiftpackElite, GiftPackMagic,
  GiftPackAdvanced, GiftPackMaterial, ForgingWeapon, ForgingPotion, DummyGameMap, PhantomTheaterMap, ShipEffect,
  HuntingTrial, Privilege, EndlessMap, AbyssalModel, Pets, SigilExtract, TrainingRoom, ShortcutApplication,
};
inline constexpr int32_t kUnlockItemCount = 39;

// The row at position k (std::out_of_range past the last row).
UnlockItemConfig::RowPtr UnlockItemRow(UnlockItem item);

// Color as red, green, blue (alpha 255).
struct Rgba {
  uint8_t r = 0, g = 0, b = 0, a = 255;
  bool operator==(const Rgba&) const = default;
};
Rgba UnlockItemColor(const UnlockItemConfigRow& row);

// The text key of the kind label: "游戏地图" (0), "游戏功能" (1), "游戏模式" (any other).
std::string_view UnlockTypeLabelKey(int32_t type);

// Why a locked item is locked: the translated NOKIntroduce_I2Localize term when the cell is set,
// otherwise the translation of "未解锁巡夜信物不足" with the translated item name for {0}.
std::string UnlockLockReason(const UnlockItemConfigRow& row);

// One entry of a mode's reward grid: the money type and element 0 of the column's texts, in the
// order Diamond (0), Exp (5), Star (2), Certificate (6), Crystal (4); empty cells give none.
struct RewardGridEntry {
  int32_t moneyType = 0;
  std::string amountText;
  bool operator==(const RewardGridEntry&) const = default;
};
std::vector<RewardGridEntry> RewardGridEntries(const GameTypeRewardIntroduceConfigRow& row);

// The materials shown in a panel of `slots` slots, in list order.
std::vector<int32_t> RewardMaterials(const GameTypeRewardIntroduceConfigRow& row, size_t slots);

}  // namespace config
