#pragma once
// The season pass, the advanced pass preview, login posters and the forge, as their panels read
// the rows.

#include <cstdint>
#include <functional>
#include <string>
#include <optional>
#include <vector>

#include "config/tables/ForgingConfig.h"
#include "config/tables/LogInPosterConfig.h"
#include "config/tables/SeasonWarTokenConfig.h"
#include "config/tables/WarTokenAdvancedConfig.h"

namespace config {

// The rows of a season, in file order (they need not be adjacent). Position k is pass level k+1.
std::vector<SeasonWarTokenConfig::RowPtr> SeasonRows(int seasonIndex);

// The milestone level at pass level L below the top level M: the next multiple of 5 above L;
// from M on, L itself.
int MilestoneLevel(int level, int topLevel);

// One reward of the buy-level preview.
struct PassReward {
  int type = 0;
  std::string config;
  int num = 0;
  bool operator==(const PassReward&) const = default;
};

// The rewards previewed when buying the levels after currentLevel up to targetLevel of the season
// rows: with a bought pass, highlighted special rewards, highlighted free rewards, other special
// rewards, other free rewards (each group in level order); without one, the free rewards in level
// order. Required special lists that are missing or shorter throw std::out_of_range.
std::vector<PassReward> BuyLevelPreview(const std::vector<SeasonWarTokenConfig::RowPtr>& season,
                                        int currentLevel, int targetLevel, bool passBought);

// The two columns of the advanced pass panel for a season: the season's rows from its first on, up
// to the first row whose amount is below 1, counted apart for each column.
struct AdvancedPassColumns {
  std::vector<WarTokenAdvancedConfig::RowPtr> common;
  std::vector<WarTokenAdvancedConfig::RowPtr> special;
};
AdvancedPassColumns AdvancedPassColumnsOf(int seasonIndex);

// What a login poster's button does.
enum class PosterButton { Buy, OpenSeasonPass, Nothing };
PosterButton PosterButtonOf(const LogInPosterConfigRow& row);

// Forge recipes: locked while fewer than one drawing is held; affordable when every cost is held
// (a missing cost list is never affordable). holdings(moneyType) is the amount held.
bool IsRecipeLocked(int drawingsHeld);
bool IsRecipeAffordable(const ForgingConfigRow& row, const std::function<int64_t(int moneyType)>& holdings);

// The weapon kind tabs: the distinct WeaponType values below 200, in the order of their first row.
std::vector<int> ForgeKindTabs();

// What a successful forge reply creates.
enum class ForgeOutcome { Potion, Weapon, Nothing };
ForgeOutcome ForgeOutcomeOf(const ForgingConfigRow& row);

}  // namespace config
