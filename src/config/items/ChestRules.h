#pragma once
// How a chest's contents are chosen when it opens, and how the run statistics class a chest.
// Chest chances are whole percent, drawn on the Treasure stream.

#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "config/items/DropRules.h"
#include "config/tables/TreasureConfig.h"

namespace config {

// SurelyNum 0: each entry in order is in the chest when a draw in 0 to 99 is below its chance.
// SurelyNum n: n distinct entries drawn by weight out of 100, each draw in [0, 100 - weights
// drawn so far); a draw past the weights not drawn yet (weights short of 100) picks nothing and
// the next draw follows. Each chosen entry gives Num items of its type and key, in the order chosen; with
// IsUseLevelManager a gold entry whose GoldConfig row has Type 0 goes through scaleGold. Lists
// shorter than the entries need throw std::out_of_range.
std::vector<DroppedItem> ChooseTreasureEntries(const TreasureConfigRow& row,
                                               const std::function<int(int)>& scaleGold = nullptr,
                                               const StreamRange& range = SimulatedRange);
// The same into `items`: its entries are overwritten and the list cut to the chosen ones.
void ChooseTreasureEntriesInto(std::vector<DroppedItem>& items, const TreasureConfigRow& row,
                               const std::function<int(int)>& scaleGold = nullptr,
                               const StreamRange& range = SimulatedRange);

// Readies this thread's list of a draw's chosen entries with room for `room` (a level's load:
// its first chest then takes no block).
void ReserveTreasureDraws(std::size_t room);

// The most items one chest places: each is an object made in the tick that opens it.
inline constexpr int kMaxChestItems = 1000;

// The positions a chest asks for: the entries' counts summed (saturated), at most
// kMaxChestItems; the error names the row and the count when it is cut.
int ChestPlacements(const std::vector<DroppedItem>& entries, std::string_view treasureId);

enum class ChestColorClass { White, Blue, Purple, Orange };

// The statistics' class of a colour number; none for a colour they do not know.
std::optional<ChestColorClass> ChestColorClassOf(int color);

}  // namespace config
