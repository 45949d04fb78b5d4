/*
 * Walks a package's level rows upward from level 0 and collects each level's price and card slots,
 * splitting each card id into base and level. The price lists and cardListList grow together, so
 * one index addresses the same level in all of them.
 */
#include "config/cards/CardPackageLevelData.h"

#include "config/core/ReadStringTool.h"

namespace config {

namespace {

void AppendCards(std::vector<CardPackageLevelData::Slot>& slots, const ConfigList<std::string>& cards) {
  // A level row without a card list is a level without own slots.
  if (!cards) return;
  for (const std::string& id : *cards) slots.emplace_back(CardPackageLevelData::CardData(id));
}

}  // namespace

CardPackageLevelData::CardData::CardData(std::string_view cardConfig)
    : cardRow(CardConfig::Current().Get(cardConfig)) {
  // "fire12" splits into "fire" and 12; an id without trailing digits keeps level 0.
  size_t digits = cardConfig.size();
  while (digits > 0 && cardConfig[digits - 1] >= '0' && cardConfig[digits - 1] <= '9') --digits;
  baseCardId = std::string(cardConfig.substr(0, digits));
  if (digits < cardConfig.size()) {
    level = ReadStringTool::ReadString<int32_t>(cardConfig.substr(digits));
  }
}

CardPackageLevelData::CardPackageLevelData(std::string_view cardPackageConfig)
    : cardPackageId(cardPackageConfig),
      baseCardPackageRow(CardPackageConfig::Current().Get(cardPackageConfig)) {
  const CardPackageConfig& table = CardPackageConfig::Current();
  for (int level = 0;; ++level) {
    const CardPackageConfig::RowPtr row = GetRow(level);
    // The first missing row ends the walk: with P, P1 and P3 present, P3 is not reached.
    if (!row) break;
    std::vector<Slot> slots;
    AppendCards(slots, row->CardConfig);
    // Cards of the special entries follow the row's own cards, so their slot numbers depend on how
    // many of those there are.
    if (row->SpecialCharacterConfig) {
      for (const std::string& entry : *row->SpecialCharacterConfig) {
        if (!entry.empty()) AppendCards(slots, table.Get(entry)->CardConfig);
      }
    }
    // If level 0 has 3 slots and level 1 has 5, level 0 gains two empty ones here.
    for (std::vector<Slot>& earlier : cardListList) {
      if (earlier.size() < slots.size()) earlier.resize(slots.size());
    }
    moneyTypeList.push_back(row->MoneyType);
    moneyNumList.push_back(row->MoneyNum);
    cardListList.push_back(std::move(slots));
  }
}

CardPackageConfig::RowPtr CardPackageLevelData::GetRow(int level) const {
  const CardPackageConfig& table = CardPackageConfig::Current();
  if (level == 0) return table.TryGet(cardPackageId);
  return table.TryGet(cardPackageId + std::to_string(level));
}

bool CardPackageLevelData::IsMaxLevel(int level) const {
  // Widened to 64 bits so that adding 1 to the largest int cannot overflow.
  return static_cast<int64_t>(level) + 1 >= static_cast<int64_t>(moneyNumList.size());
}

}  // namespace config
