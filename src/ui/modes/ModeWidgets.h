#pragma once
// What the mode panels share: the first translated entry of a localisation row, and the sums and
// walks of the entry prices they check before a player goes in.

#include <string>
#include <string_view>

namespace ui::modes {

// The translation of entry 0 of the BaseI2LocalizeConfig row (the key itself without one).
[[nodiscard]] std::string LocalizeEntry0(std::string_view key);
// The sum of the BaseSettingConfig row's Value3 list; std::out_of_range naming a missing row.
[[nodiscard]] int SettingSum(const std::string& key);
// The "VitalityNotEnough" toast shown and false when the current vitality is below cost.
bool HasVitalityFor(int cost);
// Walks the AffixationConfig row's paid (or free) entry costs in order: false at the first one
// not held (its toast shown). std::out_of_range naming a missing row.
bool CanPayEntry(const std::string& affixation, bool freeCosts);

}  // namespace ui::modes
