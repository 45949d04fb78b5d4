/*
 * Turns rows of the season pass, advanced pass, poster and forging tables into lists and choices.
 * The functions work from their arguments and the current tables and keep no state between calls.
 * SeasonRows supplies the list that BuyLevelPreview indexes by level, so its order must not change
 * in between.
 */
#include "config/shops/PassRules.h"

#include <algorithm>
#include <functional>
#include <stdexcept>

namespace config {

std::vector<SeasonWarTokenConfig::RowPtr> SeasonRows(int seasonIndex) {
  return SeasonWarTokenConfig::Current().FindAll_SeasonIndex(seasonIndex);
}

// Integer division drops the remainder: below the top, level 7 gives 7 / 5 * 5 + 5 = 10, and level
// 10 gives 15.
int MilestoneLevel(int level, int topLevel) {
  if (level >= topLevel) return level;
  return level / 5 * 5 + 5;
}

std::vector<PassReward> BuyLevelPreview(const std::vector<SeasonWarTokenConfig::RowPtr>& season,
                                        int currentLevel, int targetLevel, bool passBought) {
  // Numbered in display order, 0 and 2 for special rewards, 1 and 3 for free ones, so joining them
  // in turn keeps level order inside each group.
  std::vector<PassReward> groups[4];
  for (int level = currentLevel + 1; level <= targetLevel; ++level) {
    // Level n sits at position n - 1; levels outside the season are skipped, so a target past the
    // last row adds nothing.
    if (level < 1 || static_cast<size_t>(level) > season.size()) continue;
    const SeasonWarTokenConfigRow& row = *season[static_cast<size_t>(level) - 1];
    if (passBought) {
      if (!row.SpecialType || !row.SpecialNum || !row.SpecialRewardIndex) {
        throw std::out_of_range("SeasonWarTokenConfig " + std::to_string(row.ID) + " has no special rewards");
      }
      for (size_t i = 0; i < row.SpecialType->size(); ++i) {
        const std::string config = row.SpecialConfig ? row.SpecialConfig->at(i) : std::string();
        const PassReward reward{(*row.SpecialType)[i], config, row.SpecialNum->at(i)};
        groups[row.SpecialRewardIndex->at(i) == 1 ? 0 : 2].push_back(reward);
      }
    }
    // Without the pass every free reward lands in group 3, whatever its index.
    groups[row.CommonRewardIndex == 1 && passBought ? 1 : 3].push_back(
        {row.CommonType, row.CommonConfig, row.CommonNum});
  }
  std::vector<PassReward> preview;
  for (auto& group : groups) preview.insert(preview.end(), group.begin(), group.end());
  return preview;
}

AdvancedPassColumns AdvancedPassColumnsOf(int seasonIndex) {
  AdvancedPassColumns columns;
  bool commonOpen = true;
  bool specialOpen = true;
  for (const auto& row : WarTokenAdvancedConfig::Current().FindAll_SeasonIndex(seasonIndex)) {
    // A flag never turns true again: amounts 2, 0, 3 keep only the first row.
    commonOpen = commonOpen && row->CommonNum >= 1;
    specialOpen = specialOpen && row->SpecialNum >= 1;
    if (commonOpen) columns.common.push_back(row);
    if (specialOpen) columns.special.push_back(row);
  }
  return columns;
}

PosterButton PosterButtonOf(const LogInPosterConfigRow& row) {
  if (row.showType == 0) return PosterButton::Buy;
  return row.showType == 1 ? PosterButton::OpenSeasonPass : PosterButton::Nothing;
}

bool IsRecipeLocked(int drawingsHeld) { return drawingsHeld < 1; }

bool IsRecipeAffordable(const ForgingConfigRow& row, const std::function<int64_t(int moneyType)>& holdings) {
  if (!row.MaterialType) return false;
  for (size_t i = 0; i < row.MaterialType->size(); ++i) {
    // Without a MaterialNum list the need is 0; a list shorter than MaterialType throws.
    const int need = row.MaterialNum ? row.MaterialNum->at(i) : 0;
    if (holdings((*row.MaterialType)[i]) < need) return false;
  }
  return true;
}

std::vector<int> ForgeKindTabs() {
  std::vector<int> tabs;
  for (const auto& row : ForgingConfig::Current().rowList()) {
    if (row->WeaponType < 200 && std::find(tabs.begin(), tabs.end(), row->WeaponType) == tabs.end()) {
      tabs.push_back(row->WeaponType);
    }
  }
  return tabs;
}

ForgeOutcome ForgeOutcomeOf(const ForgingConfigRow& row) {
  if (row.WeaponType == 200) return ForgeOutcome::Potion;
  if (row.WeaponType >= 100 && row.WeaponType <= 199) return ForgeOutcome::Weapon;
  return ForgeOutcome::Nothing;
}

}  // namespace config
