#pragma once
// What the store's panels share: the localisation rows' first entry, and the tips placement of their cost icons.

#include <string>
#include <string_view>
#include <vector>

namespace ui::store {

inline constexpr int kTipsDownAndTargetUp = 0;
inline constexpr int kTipsRightAndTargetLeft = 1;

// Entry 0 of a BaseI2LocalizeConfig row, translated; the id itself translated without the row.
std::string BaseEntry(std::string_view rowName);

}  // namespace ui::store
