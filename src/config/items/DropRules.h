#pragma once
// The rolls of the drop tables (gold, direct and chest drops) for one recipient. Who rolls is the
// drop routine's: with FallType 0 it calls a roll once per player, otherwise once.
//
// Streams and order: gold drops roll their chances on GoldFall and their counts on GoldFallNum,
// entry by entry (chance, then count); direct drops roll on MaterialFall and count on
// MaterialNum; chest drops roll on TreasureFall.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "config/items/WeightedPick.h"
#include "config/tables/FallDirectlyConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/GoldFallConfig.h"
#include "config/tables/TreasureFallConfig.h"

namespace config {

struct DroppedItem {
  int itemType = 0;
  std::string configId;
  int count = 0;
  bool operator==(const DroppedItem&) const = default;
};

// FallType: 0 each player rolls and sees its own share, -1 rolled once for everyone, any other
// value rolled once for the drop's protected holder.
enum class FallAudience { PerPlayer, Everyone, Protected };
FallAudience AudienceOf(int fallType);

// Weighted (drawing) mode of a direct drop: FallType 0 and a Num of exactly one number.
bool IsWeightedDirectDrop(const FallDirectlyConfigRow& row);

// The last hitter's bonuses of a direct drop, by the key "{type}${id}"; none without a hitter.
struct DirectDropBonus {
  std::function<int(std::string_view key)> probability;
  std::function<int(std::string_view key)> num;
};
std::string DirectDropBonusKey(int itemType, std::string_view configId);

// The most draws of one weighted direct drop; a larger Num[0] is logged and drawn this often.
inline constexpr int kMaxWeightedDropDraws = 1000;

// The most pick-ups one drop entry (a gold, direct or chest drop entry, or a drop skill's items)
// makes: each is an object made, and its spot searched for, in the tick of the drop. An entry
// whose count can pass it is refused, logged with its table, row and column.
inline constexpr int kMaxDropItems = 1000;

// One recipient's items. Weighted mode: Num[0] draws, one item each; a draw past the weights
// gives no item. Rolling mode: entry i drops when its draw is below Probability[i] plus the bonus,
// with Num[2i] items (no count draw when Num[2i] equals Num[2i+1]) plus the count bonus. Lists
// shorter than the entries need throw std::out_of_range. An entry whose Num passes kMaxDropItems
// drops nothing (logged); a bonus that takes it past is cut to the bound.
std::vector<DroppedItem> RollDirectDrop(const FallDirectlyConfigRow& row, const DirectDropBonus* hitter,
                                        const StreamRange& range = SimulatedRange);

// One recipient's gold. Entry i drops when its draw is below Probability[i] plus the hitter's gold
// bonus; its count is always drawn from Num[2i] to Num[2i+1], both included, and goes through
// scaleGold when the row uses the level manager and the entry's GoldConfig row has Type 0. An
// entry whose Num passes kMaxDropItems drops nothing (logged, no count drawn); a scaled count past
// it is cut to the bound.
std::vector<DroppedItem> RollGoldDrop(const GoldFallConfigRow& row, int hitterBonus,
                                      const std::function<int(int)>& scaleGold,
                                      const StreamRange& range = SimulatedRange);
// The same, added to items (a list kept from drop to drop).
void RollGoldDrop(const GoldFallConfigRow& row, int hitterBonus, const std::function<int(int)>& scaleGold,
                  std::vector<DroppedItem>& items, const StreamRange& range = SimulatedRange);

// One recipient's chests: (TreasureConfig id, count) of every entry whose draw is below its
// chance plus the hitter's chest bonus; an entry whose Num passes kMaxDropItems is refused (logged).
std::vector<DroppedItem> RollTreasureFall(const TreasureFallConfigRow& row, int hitterBonus,
                                          const StreamRange& range = SimulatedRange);

// The gold drop rows of the ground-stab launcher by rarity grade ("GoldFall_TransWhite" for 0 and
// any grade outside 1 to 4).
std::string_view GoldFallForRarity(int rarity);

// What a GoldConfig Type grants: the character's currency member, the carried-data key and the
// display term. Another Type throws ConfigError "goldRow:{0}没有type:{1}".
struct GoldCurrency {
  std::string_view member;
  std::string_view carriedKey;
  std::string_view displayTerm;
};
const GoldCurrency& GoldCurrencyOf(const GoldConfigRow& row);

}  // namespace config
