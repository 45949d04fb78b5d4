#pragma once
// The kinds of the item reveal popup's rows (OpenTreasureItemConfig.Type, also the codes of the
// reveal records built by code): what an opening message grants on arrival, and which kinds the
// reveal cannot show.

#include <string_view>

#include "config/tables/OpenTreasureItemConfig.h"

namespace config {

enum class OpenTreasureItemType : int {
  Diamond = 0,
  Skin = 1,
  Character = 2,
  UnlockItem = 3,
  CardPackage = 4,
  Card = 5,
  MagicCrystal = 6,
  None = 7,
  Material = 8,
  ShipBodyEffect = 9,
  BirthEffect = 10,
  AdvancementMaterial = 11,
  PlayerHead = 12,
  HeadFrame = 13,
  Pet = 14,
};

// Whether an arriving opening message changes the player's data for this kind: diamonds,
// skins, characters and crystals do; the other kinds log "<type> OnOpenTreasureCallBack暂无实现".
bool IsGrantedOnArrival(int type);

// Checks that the reveal can show the row: kind 7 throws ConfigError
// "openTreasureItemRow.Type == 7 暂无实现", a kind outside 0 to 14
// "OpenTreasureNotification没有此类型的Type：{0} ItemId：{1}".
void CheckRevealable(const OpenTreasureItemConfigRow& row);

// The amount a reveal shows: the message's num for diamonds and crystals when one came with it,
// otherwise RangeNum[0] (std::out_of_range without one).
int RevealAmount(const OpenTreasureItemConfigRow& row, const int* messageNum);

}  // namespace config
