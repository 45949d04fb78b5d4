/*
 * Draws and prices what the in-run shops, pay prompts and doll machine offer. A row holds parallel
 * lists, so one drawn or given index picks the matching entry from each of them. PickShopCandidate
 * names a stall's row, StockStall chooses its good numbers, and a ShopSlot is built from one such
 * number and then carries its own good, price and count. Required lists go through RequiredList,
 * and at() throws when a list is too short for the index.
 */
#include "config/shops/RunShopRules.h"

#include <stdexcept>

#include "config/items/RequiredList.h"

namespace config {

std::string PickShopCandidate(const ShopRandomConfigRow& row, const StreamRange& range) {
  const auto& shops = RequiredList(row.ShopConfig, ShopRandomConfig::Name, row.ID, "ShopConfig");
  const auto& weights = RequiredList(row.Probability, ShopRandomConfig::Name, row.ID, "Probability");
  return shops.at(PickThousandths(weights, sim::RandomSeedType::Normal, range));
}

std::vector<int> StockStall(const ShopConfigRow& row, int slotCount, const StreamRange& range) {
  const int goods = row.ItemId ? static_cast<int>(row.ItemId->size()) : 0;
  std::vector<int> stocked;
  // With 5 goods and 3 slots this draws 3 distinct goods; with 3 goods or fewer there is nothing
  // to choose, so no draw is made and the goods keep row order.
  if (row.ItemProbability && goods > slotCount) {
    for (const size_t good : DrawDistinct(*row.ItemProbability, slotCount, 1000, sim::RandomSeedType::Normal, range)) {
      stocked.push_back(static_cast<int>(good));
    }
    return stocked;
  }
  for (int k = 0; k < slotCount && k < goods; ++k) stocked.push_back(k);
  return stocked;
}

// The body reads row_, not row, which has already been moved from.
ShopSlot::ShopSlot(ShopConfig::RowPtr row, int good) : row_(std::move(row)), good_(good) {
  const auto i = static_cast<size_t>(good_);
  type_ = RequiredList(row_->Type, ShopConfig::Name, row_->ID, "Type").at(i);
  itemId_ = RequiredList(row_->ItemId, ShopConfig::Name, row_->ID, "ItemId").at(i);
  price_ = RequiredList(row_->Price, ShopConfig::Name, row_->ID, "Price").at(i);
  // A count of -1 means unlimited: IsEnabled accepts it and Buy never lowers it.
  remaining_ = row_->Num ? row_->Num->at(i) : 1;
}

bool ShopSlot::IsRandomItem() const {
  return row_->IsRandomItem && row_->IsRandomItem->at(static_cast<size_t>(good_));
}

// With 2 left, a purchase leaves 1 and may draw a new good; with 1 left it leaves 0, draws nothing
// and disables the slot. An unlimited slot returns before the draw, so its good stays.
bool ShopSlot::Buy(const StreamRange& range) {
  if (!IsEnabled()) return false;
  if (remaining_ == -1) return true;
  --remaining_;
  if (remaining_ > 0 && IsRandomItem()) DrawReplacement(range);
  return true;
}

void ShopSlot::Refresh(const StreamRange& range) {
  if (IsRandomItem()) DrawReplacement(range);
}

// One pick serves all three second-set lists, which keeps type, item and price together. good_ is
// left alone, so IsRandomItem still answers for the original good and the slot can be drawn again.
// remaining_ is not touched either.
void ShopSlot::DrawReplacement(const StreamRange& range) {
  const auto& weights = RequiredList(row_->Probability, ShopConfig::Name, row_->ID, "Probability");
  const size_t pick = PickThousandths(weights, sim::RandomSeedType::Normal, range);
  type_ = RequiredList(row_->Type2, ShopConfig::Name, row_->ID, "Type2").at(pick);
  itemId_ = RequiredList(row_->ItemId2, ShopConfig::Name, row_->ID, "ItemId2").at(pick);
  price_ = RequiredList(row_->Price2, ShopConfig::Name, row_->ID, "Price2").at(pick);
}

CardShopCharge CardShopChargeOf(int option) {
  if (option == 0) return CardShopCharge::Gold;
  if (option == 1) return CardShopCharge::HitPoints;
  return CardShopCharge::Nothing;
}

int CardShopSelectionSize(const CardShopConfigRow& row, int pickedUpCards) {
  return pickedUpCards < row.ClearCardNum ? pickedUpCards : row.ClearCardNum;
}

PayNeedType PayNeedTypeOf(int needType) {
  switch (needType) {
    case 0: return PayNeedType::Gold;
    case 1: return PayNeedType::Health;
    case 3: return PayNeedType::Weapon;
    case 4: return PayNeedType::Card;
    default: return PayNeedType::Nothing;
  }
}

// Kind 3 with item "1001" gives "Config/WeaponConfig/1001_Name". A weapon or card option without
// an item falls through to the row's own talk text.
std::optional<std::string> PayOptionTerm(const PayConfigRow& row, size_t option) {
  const PayNeedType kind = PayNeedTypeOf(RequiredList(row.NeedType, PayConfig::Name, row.ID, "NeedType").at(option));
  if (kind == PayNeedType::Weapon || kind == PayNeedType::Card) {
    const std::string item = row.NeedItem ? row.NeedItem->at(option) : std::string();
    if (!item.empty()) {
      const std::string_view table = kind == PayNeedType::Weapon ? "WeaponConfig" : "CardConfig";
      return "Config/" + std::string(table) + "/" + item + "_Name";
    }
  }
  if (!row.Talk_I2Localize) return std::nullopt;
  const std::string& term = row.Talk_I2Localize->at(option);
  if (term.empty()) return std::nullopt;
  return PayConfig::GetI2LocalizeTerm(term);
}

std::string PayMissingText(const PayConfigRow& row) { return row.ID + ".Talk_I2Localize没有配置"; }

// The draw comes before the empty check, so a miss also uses up a draw; the Type list is read only
// for a win.
std::optional<Prize> DrawDollPrize(const DollMachineConfigRow& row, const StreamRange& range) {
  const auto& weights = RequiredList(row.Probability, DollMachineConfig::Name, row.ID, "Probability");
  const size_t pick = PickThousandths(weights, sim::RandomSeedType::Normal, range);
  const std::string& id = RequiredList(row.ItemId, DollMachineConfig::Name, row.ID, "ItemId").at(pick);
  if (id.empty()) return std::nullopt;
  return Prize{RequiredList(row.Type, DollMachineConfig::Name, row.ID, "Type").at(pick), id};
}

}  // namespace config
