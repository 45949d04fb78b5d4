/*
 * Chooses which entries of a chest row become items and bounds how many a chest places. The row's
 * lists run in parallel, joined by index: the draws first collect indexes in a list kept per
 * thread, then a second pass turns them into items in the caller's list. Both lists keep their
 * storage between chests.
 */
#include "config/items/ChestRules.h"

#include "config/items/ItemTypes.h"
#include "config/items/RequiredList.h"
#include "config/tables/GoldConfig.h"
#include "platform/engine/Logger.h"
#include "sim/math/SaturatingInt.h"

namespace config {

int ChestPlacements(const std::vector<DroppedItem>& entries, std::string_view treasureId) {
  int total = 0;
  // A saturated sum stays at the top of the range; a wrapped one could turn negative and slip
  // under the limit.
  for (const DroppedItem& e : entries) total = sim::SatAdd(total, e.count);
  if (total <= kMaxChestItems) return total;
  engine::Logger::Error(std::string(TreasureConfig::Name) + " " + std::string(treasureId) + ": " + std::to_string(total) +
                        " items, placing " + std::to_string(kMaxChestItems));
  return kMaxChestItems;
}

std::vector<DroppedItem> ChooseTreasureEntries(const TreasureConfigRow& row, const std::function<int(int)>& scaleGold,
                                               const StreamRange& range) {
  std::vector<DroppedItem> items;
  ChooseTreasureEntriesInto(items, row, scaleGold, range);
  return items;
}

namespace {

// Kept from chest to chest (a draw does not reach another).
std::vector<size_t>& Chosen() {
  // Whatever the last chest chose is still in here, so a user clears it first. The random and gold
  // callbacks run while it is in use and must not start another chest draw on the same thread.
  thread_local std::vector<size_t> chosen;
  return chosen;
}

void FillTreasureEntries(std::vector<DroppedItem>& items, const TreasureConfigRow& row,
                         const std::function<int(int)>& scaleGold, const StreamRange& range) {
  const std::vector<int>& odds = RequiredList(row.Probability, TreasureConfig::Name, row.ID, "Probability");
  const std::vector<int>& types = RequiredList(row.Type, TreasureConfig::Name, row.ID, "Type");
  const std::vector<std::string>& ids = RequiredList(row.ItemId, TreasureConfig::Name, row.ID, "ItemId");
  const std::vector<int>& nums = RequiredList(row.Num, TreasureConfig::Name, row.ID, "Num");
  std::vector<size_t>& chosen = Chosen();
  chosen.clear();
  // A negative SurelyNum counts as 0.
  if (row.SurelyNum <= 0) {
    chosen.reserve(odds.size());
    for (size_t i = 0; i < odds.size(); ++i) {
      // Draws are 0 to 99, so a chance of 100 always passes and 0 never does. Each entry takes a
      // draw either way, which keeps the stream's progress independent of the results.
      if (range(0, 100, sim::RandomSeedType::Treasure) < odds[i]) chosen.push_back(i);
    }
  } else {
    // A draw past the weights (a row whose weights fall short of 100) picks nothing; the
    // chest's other draws still come.
    DrawDistinctInto(chosen, odds, row.SurelyNum, 100, sim::RandomSeedType::Treasure, range, DrawMiss::PicksNothing);
  }
  // The entries overwrite the list's own in place, so their names keep their storage.
  std::size_t filled = 0;
  items.reserve(chosen.size());
  for (const size_t i : chosen) {
    int count = nums.at(i);
    // The type is tested before the lookup because only a gold entry's id is a GoldConfig key.
    if (row.IsUseLevelManager && scaleGold && types.at(i) == static_cast<int>(ItemType::Gold) &&
        GoldConfig::Current().Get(ids.at(i))->Type == 0) {
      count = scaleGold(count);
    }
    if (filled == items.size()) items.emplace_back();
    DroppedItem& item = items[filled++];
    item.itemType = types.at(i);
    item.configId.assign(ids.at(i));
    item.count = count;
  }
  // Cuts what a larger earlier chest left: with five old items and two chosen entries, two remain.
  items.resize(filled);
}

}  // namespace

// The list belongs to the calling thread, so this helps only when called on the thread that opens
// the chests.
void ReserveTreasureDraws(std::size_t room) { Chosen().reserve(room); }

void ChooseTreasureEntriesInto(std::vector<DroppedItem>& items, const TreasureConfigRow& row,
                               const std::function<int(int)>& scaleGold, const StreamRange& range) {
  try {
    FillTreasureEntries(items, row, scaleGold, range);
  } catch (...) {
    items.clear();  // a bad row leaves no entry of an earlier chest behind
    throw;
  }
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
