#pragma once
// The in-run paid services: shop stalls and talk shops, card shops, pay prompts and the lobby's
// doll machine. Stall and prize draws are on the Normal stream.

#include <optional>
#include <string>
#include <vector>

#include "config/items/WeightedPick.h"
#include "config/tables/CardShopConfig.h"
#include "config/tables/DollMachineConfig.h"
#include "config/tables/PayConfig.h"
#include "config/tables/ShopConfig.h"
#include "config/tables/ShopRandomConfig.h"

namespace config {

// The ShopConfig id a stall gets: a pick by thousandths (past the weights, candidate 0). An empty
// id keeps the stall closed. A row without candidates throws std::out_of_range.
std::string PickShopCandidate(const ShopRandomConfigRow& row, const StreamRange& range = SimulatedRange);

// The good numbers of a stall's slots, slot by slot: with ItemProbability and more goods than
// slots, that many distinct goods drawn by weight out of 1000; otherwise good k for slot k, as far
// as the goods go.
std::vector<int> StockStall(const ShopConfigRow& row, int slotCount, const StreamRange& range = SimulatedRange);

// One stocked slot and its purchases.
class ShopSlot {
 public:
  // Slot of good number good of the row; its count starts at Num[good] (1 without a Num list).
  ShopSlot(ShopConfig::RowPtr row, int good);

  int type() const { return type_; }
  const std::string& itemId() const { return itemId_; }
  int price() const { return price_; }
  int remaining() const { return remaining_; }
  bool IsEnabled() const { return remaining_ == -1 || remaining_ > 0; }

  // A purchase the buyer can pay: false when the slot is empty. After it the count drops (never
  // for -1); the last unit empties the slot; otherwise a slot whose good is a random item draws
  // its replacement from the second set by Probability.
  bool Buy(const StreamRange& range = SimulatedRange);
  // A refresh of the stall: a random-item slot draws a replacement.
  void Refresh(const StreamRange& range = SimulatedRange);

 private:
  bool IsRandomItem() const;
  void DrawReplacement(const StreamRange& range);

  ShopConfig::RowPtr row_;
  int good_;
  int type_;
  std::string itemId_;
  int price_;
  int remaining_;
};

// What a card shop option charges: the option's position decides, not its NeedType: option 0 is
// charged in gold (the scaled first price), option 1 in hit points, any other option nothing.
enum class CardShopCharge { Gold, HitPoints, Nothing };
CardShopCharge CardShopChargeOf(int option);

// The cards a card shop selection holds: ClearCardNum, or all picked-up cards when fewer.
int CardShopSelectionSize(const CardShopConfigRow& row, int pickedUpCards);

// The price kinds of a pay prompt option.
enum class PayNeedType { Gold = 0, Health = 1, Nothing = 2, Weapon = 3, Card = 4 };
// Kind 2 and any value outside 0 to 4 ask for nothing.
PayNeedType PayNeedTypeOf(int needType);

// The localization term of option i, or none when the row gives it no text (the talk then shows
// "{0}.Talk_I2Localize没有配置" with the row's ID). Kinds 3 and 4 use their item's name when
// NeedItem has one.
std::optional<std::string> PayOptionTerm(const PayConfigRow& row, size_t option);
std::string PayMissingText(const PayConfigRow& row);

// The prize of a doll machine play: one draw by thousandths (past the weights, the first prize);
// none when the drawn ItemId is empty (a miss).
struct Prize {
  int type = 0;
  std::string itemId;
  bool operator==(const Prize&) const = default;
};
std::optional<Prize> DrawDollPrize(const DollMachineConfigRow& row, const StreamRange& range = SimulatedRange);

}  // namespace config
