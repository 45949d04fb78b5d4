#pragma once
// How a launcher row's lists (RotateTime, RotateDegree, StartLength, DelayTime) are read,
// selected by the row's ArrayType:
//   0  one value per entry, as written;
//   1  the list is (value, count): count copies of the value; entries after the count are
//      ignored.
// An empty list stays empty whatever ArrayType says. The launcher turns the values into FP
// (times and lengths as thousandths, degrees as tenths) after the expansion.

#include <cstdint>
#include <vector>

#include "config/core/ConfigValue.h"

namespace config {

// The most entries an ArrayType 1 list expands to: one launcher step per entry, so a count far
// above any real pattern would only take memory.
inline constexpr int32_t kMaxLauncherListLength = 10000;

// Throws ConfigError "没有此arrayType {0}" for any other ArrayType when the list is not empty,
// and ConfigError for an ArrayType 1 list without a count, with a negative count or with a count
// above kMaxLauncherListLength.
std::vector<int32_t> ExpandLauncherList(uint8_t arrayType, const ConfigList<int32_t>& list);

}  // namespace config
