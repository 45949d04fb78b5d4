#pragma once
// What the store's panels share: config lists read as plain vectors, the localisation rows'
// first entry, and the tips placement of their cost icons.

#include <string>
#include <string_view>
#include <vector>

#include "config/core/ConfigValue.h"

namespace ui::store {

inline constexpr int kTipsDownAndTargetUp = 0;
inline constexpr int kTipsRightAndTargetLeft = 1;

// The list, or an empty one when the row has none.
const std::vector<int32_t>& IntsOf(const config::ConfigList<int32_t>& list);
// Entry 0 of a BaseI2LocalizeConfig row, translated; the id itself translated without the row.
std::string BaseEntry(std::string_view rowName);

}  // namespace ui::store
