/*
 * Builds key and missing-cell texts for the table template's errors; columns count from 0, so a
 * row of 2 cells is reported as missing column 2.
 */
#include "config/core/ConfigTable.h"

namespace config::detail {

std::string KeyText(std::string_view key) { return std::string(key); }
std::string KeyText(int32_t key) { return std::to_string(key); }

void ThrowMissingCell(std::string_view table, size_t row, size_t cells, int column) {
  throw std::out_of_range(std::string(table) + " row " + std::to_string(row) + " has " +
                          std::to_string(cells) + " cells; column " + std::to_string(column) +
                          " is missing");
}

}  // namespace config::detail
