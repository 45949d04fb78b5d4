/*
 * Expands one launcher list according to its array type, rejecting a bad count before any memory
 * is reserved for it.
 */
#include "config/combat/LauncherArrays.h"

#include <string>

#include "config/core/ConfigError.h"

namespace config {

std::vector<int32_t> ExpandLauncherList(uint8_t arrayType, const ConfigList<int32_t>& list) {
  if (!list || list->empty()) return {};
  switch (arrayType) {
    case 0:
      return *list;
    case 1: {
      if (list->size() < 2) {
        throw ConfigError("LauncherConfig ArrayType 1 list " + std::to_string((*list)[0]) + " has no count");
      }
      const int32_t count = (*list)[1];
      // Checked before the cast to size_t below, where a negative count would become enormous.
      if (count < 0) {
        throw ConfigError("LauncherConfig ArrayType 1 list has a negative count " + std::to_string(count));
      }
      if (count > kMaxLauncherListLength) {
        throw ConfigError("LauncherConfig ArrayType 1 list count " + std::to_string(count) + " is above " +
                          std::to_string(kMaxLauncherListLength));
      }
      // The list {30, 4} becomes {30, 30, 30, 30}; a count of 0 gives an empty list.
      return std::vector<int32_t>(static_cast<size_t>(count), (*list)[0]);
    }
    default:
      throw ConfigError("没有此arrayType " + std::to_string(arrayType));
  }
}

}  // namespace config
