/*
 * Rolls one recipient's drops from rows whose lists run in parallel: entry i has its id and chance
 * at i and, where the count is a range, its bounds at 2i and 2i+1 of Num. Outside the weighted
 * mode, an entry first draws its chance out of 1000, is then refused if its count is too large,
 * and only then gets its count. Failed and refused entries take no count draw, so reordering these
 * steps would change what later entries receive from the streams.
 */
#include "config/items/DropRules.h"

#include <algorithm>
#include <array>
#include <stdexcept>

#include "config/core/ConfigError.h"
#include "config/items/ItemTypes.h"
#include "config/items/RequiredList.h"
#include "platform/engine/Logger.h"
#include "sim/math/SaturatingInt.h"

namespace config {

namespace {

// Both bounds included; equal bounds draw too when asked (the gold drop always draws).
int DrawCount(int low, int high, sim::RandomSeedType stream, const StreamRange& range) {
  // The range function leaves its upper bound out, hence the conversion: bounds 2 and 4 can give
  // 2, 3 or 4.
  return range(low, sim::InclusiveUpper(high), stream);
}

// The draws of a weighted drop, at most kMaxWeightedDropDraws: each makes one item in the tick.
int WeightedDraws(const FallDirectlyConfigRow& row, int asked) {
  // Zero or a negative number passes unchanged, and the caller's loop then makes no draws.
  if (asked <= kMaxWeightedDropDraws) return asked;
  engine::Logger::Error(std::string(FallDirectlyConfig::Name) + " " + row.ID + " Num: " + std::to_string(asked) +
                        " draws, using " + std::to_string(kMaxWeightedDropDraws));
  return kMaxWeightedDropDraws;
}

// Whether an entry's count can stay within kMaxDropItems; logged with its table, row and column
// when it cannot.
bool CountFits(std::string_view table, const std::string& id, int count) {
  // Exactly kMaxDropItems still fits. This runs on the table's own numbers, before any bonus.
  if (count <= kMaxDropItems) return true;
  engine::Logger::Error(std::string(table) + " " + id + " Num: " + std::to_string(count) + " items, more than the " +
                        std::to_string(kMaxDropItems) + " one drop makes; the entry is refused");
  return false;
}

// A count that grew past the bound on the way (the level's gold ratio, the hitter's bonus).
int CutCount(std::string_view table, const std::string& id, int count) {
  // Unlike CountFits this keeps the entry: its chance has been won and its count settled, so only
  // the excess goes.
  if (count <= kMaxDropItems) return count;
  engine::Logger::Error(std::string(table) + " " + id + " Num: " + std::to_string(count) + " items after the bonuses, making " +
                        std::to_string(kMaxDropItems));
  return kMaxDropItems;
}

}  // namespace

FallAudience AudienceOf(int fallType) {
  if (fallType == 0) return FallAudience::PerPlayer;
  if (fallType == -1) return FallAudience::Everyone;
  return FallAudience::Protected;
}

bool IsWeightedDirectDrop(const FallDirectlyConfigRow& row) {
  // The null test must come before size(). With another FallType a single Num takes the rolling
  // path, where an entry that wins its chance throws for want of a second bound.
  return row.FallType == 0 && row.Num && row.Num->size() == 1;
}

std::string DirectDropBonusKey(int itemType, std::string_view configId) {
  // Type 3 with id "A" gives "3$A". The hitter's bonus functions are asked with this exact text.
  return std::to_string(itemType) + "$" + std::string(configId);
}

std::vector<DroppedItem> RollDirectDrop(const FallDirectlyConfigRow& row, const DirectDropBonus* hitter,
                                        const StreamRange& range) {
  const auto& types = RequiredList(row.ItemType, FallDirectlyConfig::Name, row.ID, "ItemType");
  const auto& ids = RequiredList(row.ItemConfig, FallDirectlyConfig::Name, row.ID, "ItemConfig");
  const auto& odds = RequiredList(row.Probability, FallDirectlyConfig::Name, row.ID, "Probability");
  const auto& nums = RequiredList(row.Num, FallDirectlyConfig::Name, row.ID, "Num");
  std::vector<DroppedItem> items;
  if (IsWeightedDirectDrop(row)) {
    // The weighted mode guarantees exactly one number in Num, so index 0 exists.
    const int draws = WeightedDraws(row, nums[0]);
    for (int n = 0; n < draws; ++n) {
      const int value = range(0, 1000, sim::RandomSeedType::MaterialFall);
      // Past the weights no entry is reached, so the draw gives nothing (never entry 0).
      const std::optional<size_t> pick = WalkWeights(odds, value);
      // With weights 300 and 500 a draw of 850 gives nothing, but the remaining draws still take
      // place.
      if (!pick) continue;
      // An entry picked twice is added as two items of count 1, not merged.
      items.push_back({types.at(*pick), ids.at(*pick), 1});
    }
    return items;
  }
  // The chance list sets the number of entries; a shorter type or id list throws from at().
  for (size_t i = 0; i < odds.size(); ++i) {
    const int type = types.at(i);
    const std::string& id = ids.at(i);
    const std::string key = hitter ? DirectDropBonusKey(type, id) : std::string();
    // A bonus function left empty counts as no bonus.
    const int chanceBonus = hitter && hitter->probability ? hitter->probability(key) : 0;
    // A chance of 200 with a bonus of 50 drops on draws 0 to 249. The saturated sum keeps a huge
    // bonus from wrapping negative and turning a certain drop into none.
    if (range(0, 1000, sim::RandomSeedType::MaterialFall) >= sim::SatAdd(odds[i], chanceBonus)) continue;
    const int low = nums.at(2 * i);
    const int high = nums.at(2 * i + 1);
    // The larger bound decides, whichever of the two it is, so an entry is refused even if only
    // its highest roll would pass the limit.
    if (!CountFits(FallDirectlyConfig::Name, row.ID, std::max(low, high))) continue;
    // Equal bounds leave the MaterialNum stream untouched.
    int count = low == high ? low : DrawCount(low, high, sim::RandomSeedType::MaterialNum, range);
    if (hitter && hitter->num) count = CutCount(FallDirectlyConfig::Name, row.ID, sim::SatAdd(count, hitter->num(key)));
    items.push_back({type, id, count});
  }
  return items;
}

void RollGoldDrop(const GoldFallConfigRow& row, int hitterBonus, const std::function<int(int)>& scaleGold,
                  std::vector<DroppedItem>& items, const StreamRange& range) {
  const auto& golds = RequiredList(row.Gold, GoldFallConfig::Name, row.ID, "Gold");
  const auto& odds = RequiredList(row.Probability, GoldFallConfig::Name, row.ID, "Probability");
  const auto& nums = RequiredList(row.Num, GoldFallConfig::Name, row.ID, "Num");
  for (size_t i = 0; i < golds.size(); ++i) {
    // The same hitter bonus applies to every gold entry of the row, unlike the direct drop's bonus
    // by key.
    if (range(0, 1000, sim::RandomSeedType::GoldFall) >= sim::SatAdd(odds.at(i), hitterBonus)) continue;
    const int low = nums.at(2 * i);
    const int high = nums.at(2 * i + 1);
    if (!CountFits(GoldFallConfig::Name, row.ID, std::max(low, high))) continue;
    // Drawn even when both bounds are equal, so a gold entry that gets here always advances
    // GoldFallNum.
    int count = DrawCount(low, high, sim::RandomSeedType::GoldFallNum, range);
    if (row.IsUseLevelManager && scaleGold && GoldConfig::Current().Get(golds[i])->Type == 0) {
      // Scaling can lift a count that fitted the table's limit past it, so it is bounded again
      // here.
      count = CutCount(GoldFallConfig::Name, row.ID, scaleGold(count));
    }
    // Appends without clearing, so items from earlier drops stay in the list; if a later entry
    // throws, those already added remain too.
    items.push_back({static_cast<int>(ItemType::Gold), golds[i], count});
  }
}

std::vector<DroppedItem> RollGoldDrop(const GoldFallConfigRow& row, int hitterBonus,
                                      const std::function<int(int)>& scaleGold, const StreamRange& range) {
  std::vector<DroppedItem> items;
  RollGoldDrop(row, hitterBonus, scaleGold, items, range);
  return items;
}

std::vector<DroppedItem> RollTreasureFall(const TreasureFallConfigRow& row, int hitterBonus,
                                          const StreamRange& range) {
  const auto& chests = RequiredList(row.Treasure, TreasureFallConfig::Name, row.ID, "Treasure");
  const auto& odds = RequiredList(row.Probability, TreasureFallConfig::Name, row.ID, "Probability");
  const auto& nums = RequiredList(row.Num, TreasureFallConfig::Name, row.ID, "Num");
  std::vector<DroppedItem> items;
  for (size_t i = 0; i < chests.size(); ++i) {
    if (range(0, 1000, sim::RandomSeedType::TreasureFall) >= sim::SatAdd(odds.at(i), hitterBonus)) continue;
    // Chests have one fixed count per entry, not a pair of bounds, so no count is drawn.
    if (!CountFits(TreasureFallConfig::Name, row.ID, nums.at(i))) continue;
    // The item type is a constant 0 here; configId carries the chest's id.
    items.push_back({0, chests[i], nums.at(i)});
  }
  return items;
}

std::string_view GoldFallForRarity(int rarity) {
  switch (rarity) {
    case 1: return "GoldFall_TransBlue";
    case 2: return "GoldFall_TransPurple";
    case 3: return "GoldFall_TransOrange";
    case 4: return "GoldFall_TransRed";
    default: return "GoldFall_TransWhite";
  }
}

const GoldCurrency& GoldCurrencyOf(const GoldConfigRow& row) {
  // The position in this array is the GoldConfig Type, so reordering rows changes what each type
  // grants. Being static, it outlives the call, which keeps the returned reference valid.
  static const std::array<GoldCurrency, 7> kCurrencies = {{
      {"money", "PropertyHolderMoney", "金币"},
      {"cardPackageEnergyNum", "PropertyCardPackageEnergy", "灵魂"},
      {"star", "PropertyHolderStar", "星星"},
      {"diamond", "PropertyHolderDiamond", "钻石"},
      {"exp", "PropertyHolderExp", "经验"},
      {"crystal", "PropertyHolderCrystal", "魔晶"},
      {"newYearMoney", "PropertyHolderNewYearMoney", "萤石"},
  }};
  // Both ends are tested before the cast to size_t, where a negative Type would become a huge
  // index.
  if (row.Type < 0 || row.Type >= static_cast<int>(kCurrencies.size())) {
    throw ConfigError("goldRow:" + row.ID + "没有type:" + std::to_string(row.Type));
  }
  return kCurrencies[static_cast<size_t>(row.Type)];
}

}  // namespace config
