#pragma once
// Player levels and titles (the certificate count's road), heads, frames and honours.

#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/items/MaterialRules.h"
#include "config/tables/NewHonorTypeConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/PlayerLevelConfig.h"
#include "config/tables/PlayerLevelTitleConfig.h"

namespace config {

// The title held: the last row (file order, no early stop) whose ID is at most the count; the
// first row when none is; none for an empty table.
PlayerLevelTitleConfig::RowPtr HeldTitle(int64_t certificateNum);
// The title that starts at a level (TryGet): none for a level without one.
PlayerLevelTitleConfig::RowPtr LevelTitle(int32_t levelId);
// Color is RRGGBB written in decimal, always opaque.
Rgb TitleColor(const PlayerLevelTitleConfigRow& row);

// The level road. The step is the second row's ID; a table with fewer than two rows or a second
// ID not above 0 has no road (the panel shows none rather than divide by it).
struct LevelRoad {
  int32_t step = 0;
  int positions = 0;               // left spacer, rows 1 .. n-1, right spacer: n + 1
  int scrollPosition = 0;          // floor(c / step)
  int64_t progressThousandths = 0; // the progress line in thousandths of an item width
};
std::optional<LevelRoad> LevelRoadOf(int64_t certificateNum, const std::set<int32_t>& unopenPlayerLevelItemSet);

// Claimable when listed as unclaimed; else locked below the ID; else claimed.
enum class LevelClaim { Claimable, Locked, Claimed };
LevelClaim LevelClaimOf(int32_t levelId, int64_t certificateNum, const std::set<int32_t>& unopenPlayerLevelItemSet);

// Which table names a level's reward: 0 an OpenTreasureItemConfig row (RewardItemStr), 1 an
// OpenTreasureConfig chest (RewardItemInt), any other type an UnlockItemConfig row.
enum class LevelRewardKind { Item, Chest, Feature };
LevelRewardKind LevelRewardKindOf(const PlayerLevelConfigRow& row);
// The chest picture "ChestTreasure/chestRewardLIcon_{colour}_{state}" (0 locked, 1 claimable,
// 2 claimed); the chest must exist (Get).
std::string LevelChestPicture(const PlayerLevelConfigRow& row, LevelClaim claim);

// The head and frame every account without one wears.
inline constexpr std::string_view kDefaultPlayerHead = "10000";
inline constexpr std::string_view kDefaultPlayerHeadFrame = "12000";

// The head-info panel's order: the owned ids in the reply's order (each once), then every row
// whose ID is not owned, in file order.
std::vector<std::string> HeadOrder(std::span<const std::string> owned);
std::vector<std::string> FrameOrder(std::span<const std::string> owned);

// The detail of a selected entry: not unlocked, worn, or offering to save it.
enum class HeadChoice { NotUnlocked, Wearing, CanSave };
HeadChoice HeadChoiceOf(std::string_view id, std::span<const std::string> owned, std::string_view worn);
inline constexpr std::string_view kNotUnlockedTerm = "NotUnLock";
inline constexpr std::string_view kWearingTerm = "Wearing";

// The grade word's term of an honour percentage: "初级" below 90, "中级" 90 to 98, "高级" from 99.
std::string_view HonorGradeTerm(int32_t percent);

}  // namespace config
