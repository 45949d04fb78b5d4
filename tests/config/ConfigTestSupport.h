#pragma once
// Small in-memory fixtures for the config tests.

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "config/ConfigManager.h"
#include "config/ILoadConfig.h"
#include "config/tables/ConfigRegistry.h"

namespace config::test {

// Table texts by name; records every request in order.
class MapConfigSource final : public ILoadConfig {
 public:
  std::map<std::string, std::string, std::less<>> texts;
  std::vector<std::string> requests;

  std::optional<std::string> LoadConfig(std::string_view configName) override {
    requests.emplace_back(configName);
    const auto it = texts.find(configName);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  }
};

// One valid row of any declared table: the key, then empty cells.
inline std::string MinimalRow(const ConfigTableEntry& entry, std::string_view key) {
  std::string row(key);
  const auto columns = entry.columns();
  for (size_t c = 1; c < columns.size(); ++c) row += '$';
  return row;
}

// A source holding one minimal row for every declared table.
inline MapConfigSource MinimalSourceForAllTables() {
  MapConfigSource source;
  for (const ConfigTableEntry& entry : ConfigTableRegistry()) {
    const bool intKey = entry.columns()[0].type == ColumnType::Int;
    source.texts[std::string(entry.name)] = MinimalRow(entry, intKey ? "1" : "k1");
  }
  return source;
}

// The message of what the call threw, or "no error".
inline std::string ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "no error";
}

// Joins cells with '$'.
inline std::string Cells(const std::vector<std::string>& cells) {
  std::string row;
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i) row += '$';
    row += cells[i];
  }
  return row;
}

}  // namespace config::test
