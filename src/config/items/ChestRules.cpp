#include "config/items/ChestRules.h"

#include "config/items/ItemTypes.h"
#include "config/items/RequiredList.h"
#include "config/tables/GoldConfig.h"
#include "platform/engine/Logger.h"
#include "sim/math/SaturatingInt.h"

namespace config {

int ChestPlacements(const std::vector<DroppedItem>& entries, std::string_view treasureId) {
  int total = 0;
  for (const DroppedItem& e : entries) total = sim::SatAdd(total, e.count);
  if (total <= kMaxChestItems) return total;
  engine::Logger::Error(std::string(TreasureConfig::Name) + " " + std::string(treasureId) + ": " + std::to_string(total) +
                        " items, placing " + std::to_string(kMaxChestItems));
  return kMaxChestItems;
}

std::vector<DroppedItem> ChooseTreasureEntries(const TreasureConfigRow& row, const std::function<int(int)>& scaleGold,
                                               const StreamRange& range) {
  const std::vector<int>& odds = RequiredList(row.Probability, TreasureConfig::Name, row.ID, "Probability");
  const std::vector<int>& types = RequiredList(row.Type, TreasureConfig::Name, row.ID, "Type");
  const std::vector<std::string>& ids = RequiredList(row.ItemId, TreasureConfig::Name, row.ID, "ItemId");
  const std::vector<int>& nums = RequiredList(row.Num, TreasureConfig::Name, row.ID, "Num");
  std::vector<size_t> chosen;
  if (row.SurelyNum <= 0) {
    chosen.reserve(odds.size());
    for (size_t i = 0; i < odds.size(); ++i) {
      if (range(0, 100, sim::RandomSeedType::Treasure) < odds[i]) chosen.push_back(i);
    }
  } else {
    // A draw past the weights (a row whose weights fall short of 100) picks nothing; the
    // chest's other draws still come.
    chosen = DrawDistinct(odds, row.SurelyNum, 100, sim::RandomSeedType::Treasure, range, DrawMiss::PicksNothing);
  }
  std::vector<DroppedItem> items;
  items.reserve(chosen.size());
  for (const size_t i : chosen) {
    int count = nums.at(i);
    if (row.IsUseLevelManager && scaleGold && types.at(i) == static_cast<int>(ItemType::Gold) &&
        GoldConfig::Current().Get(ids.at(i))->Type == 0) {
      count = scaleGold(count);
    }
    items.push_back({types.at(i), ids.at(i), count});
  }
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
