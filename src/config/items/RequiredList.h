#pragma once
// A list column that a rule cannot do without: an absent list (an empty cell) is a data error
// naming the table, the row and the column.

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "config/core/ConfigValue.h"
#include "platform/log/Logger.h"

namespace config {

template <class T>
const std::vector<T>& RequiredList(const ConfigList<T>& list, std::string_view table, std::string_view row,
                                   std::string_view column) {
  if (!list) {
    throw std::out_of_range(std::string(table) + " " + std::string(row) + " has no " + std::string(column));
  }
  return *list;
}

// A list column a rule reads the first `need` entries of: null when the cell is empty or holds
// fewer, after an error naming the table, the row and the column. For rules that then skip
// their one use of the row instead of failing.
template <class T>
const std::vector<T>* ListEntries(const ConfigList<T>& list, std::string_view table, std::string_view row,
                                  std::string_view column, std::size_t need = 1) {
  const std::size_t have = list ? list->size() : 0;
  if (have >= need) return list.get();
  engine::Logger::Error(std::string(table) + " " + std::string(row) + " " + std::string(column) + " needs " +
                        std::to_string(need) + " entries, has " + std::to_string(have));
  return nullptr;
}

}  // namespace config
