#pragma once
// A list column that a rule cannot do without: an absent list (an empty cell) is a data error
// naming the table, the row and the column.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/core/ConfigValue.h"

namespace config {

template <class T>
const std::vector<T>& RequiredList(const ConfigList<T>& list, std::string_view table, std::string_view row,
                                   std::string_view column) {
  if (!list) {
    throw std::out_of_range(std::string(table) + " " + std::string(row) + " has no " + std::string(column));
  }
  return *list;
}

}  // namespace config
