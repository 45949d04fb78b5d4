#include "config/items/ChestRules.h"

#include <stdexcept>

namespace config {

std::vector<DroppedItem> ChooseTreasureEntries(const TreasureConfigRow& row, const StreamRange& range) {
  if (!row.Probability) throw std::out_of_range("TreasureConfig " + row.ID + " has no Probability");
  if (!row.Type || !row.ItemId || !row.Num) {
    throw std::out_of_range("TreasureConfig " + row.ID + " has no Type, ItemId or Num");
  }
  const std::vector<int>& odds = *row.Probability;
  std::vector<size_t> chosen;
  if (row.SurelyNum <= 0) {
    for (size_t i = 0; i < odds.size(); ++i) {
      if (range(0, 100, sim::RandomSeedType::Treasure) < odds[i]) chosen.push_back(i);
    }
  } else {
    chosen = DrawDistinct(odds, row.SurelyNum, 100, sim::RandomSeedType::Treasure, range);
  }
  std::vector<DroppedItem> items;
  for (const size_t i : chosen) items.push_back({row.Type->at(i), row.ItemId->at(i), row.Num->at(i)});
  return items;
}

std::optional<ChestColorClass> ChestColorClassOf(int color) {
  switch (color) {
    case 16777215: return ChestColorClass::White;
    case 4444159: return ChestColorClass::Blue;
    case 16670207: return ChestColorClass::Purple;
    case 16237347: return ChestColorClass::Orange;
    default: return std::nullopt;
  }
}

}  // namespace config
