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

// One valid row with some cells given by column name, the others empty.
inline std::string RowWith(const ConfigTableEntry& entry, std::string_view key,
                           const std::map<std::string, std::string, std::less<>>& cells) {
  std::string row(key);
  const auto columns = entry.columns();
  for (size_t c = 1; c < columns.size(); ++c) {
    row += '$';
    const auto it = cells.find(columns[c].name);
    if (it != cells.end()) row += it->second;
  }
  return row;
}

// The BaseSettingConfig rows the card indexes read, naming the packages k1 and k2 of the minimal
// source below; a test that writes its own BaseSettingConfig text appends them.
inline const std::string kCardPackageSettingRows =
    "BaseCardPackage$$$$k1$$$\nBaseRandomCardPackage$$$$k2$$$";

// A source holding one minimal row for every declared table, and what the card indexes need: the
// settings "BaseCardPackage" and "BaseRandomCardPackage" naming packages k1 and k2, and a combo
// that lists card k1.
inline MapConfigSource MinimalSourceForAllTables() {
  MapConfigSource source;
  for (const ConfigTableEntry& entry : ConfigTableRegistry()) {
    const bool intKey = entry.columns()[0].type == ColumnType::Int;
    std::string text = MinimalRow(entry, intKey ? "1" : "k1");
    if (entry.name == "BaseSettingConfig") {
      text += "\n" + kCardPackageSettingRows;
    } else if (entry.name == "CardPackageConfig") {
      text += "\n" + MinimalRow(entry, "k2");
    } else if (entry.name == "CardComboConfig") {
      text = RowWith(entry, "k1", {{"CardConfig", "k1"}});
    }
    source.texts[std::string(entry.name)] = text;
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
