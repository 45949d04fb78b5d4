#pragma once
// Private helpers of the level table rules: checked list entries and text replacement.

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

#include "config/core/ConfigValue.h"

namespace config::level_detail {

// Entry i of a list column (a copy: bool lists hand out proxies); an absent list or a missing entry is a data error naming the column.
template <class T>
T ListEntry(const ConfigList<T>& list, int64_t i, std::string_view column) {
  if (!list || i < 0 || static_cast<uint64_t>(i) >= list->size()) {
    throw std::out_of_range(std::string(column) + " has no entry " + std::to_string(i));
  }
  return (*list)[static_cast<size_t>(i)];
}

// Every occurrence of `from` replaced by `to`, left to right.
inline std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to) {
  std::string out(text);
  for (size_t at = out.find(from); at != std::string::npos; at = out.find(from, at + to.size())) {
    out.replace(at, from.size(), to);
  }
  return out;
}

}  // namespace config::level_detail
