#pragma once
// The registry of config tables, filled once at start-up, and the binding of fields to table
// columns by name.
//
// Init loads every declared table (src/config/tables) in ascending name order and stops at the
// first failure: the tables loaded before stay registered, the failing table's Instance is its
// partly filled object, the indexes of ConfigHelper are not built and isInit stays false.

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "config/ILoadConfig.h"
#include "config/core/IConfig.h"

namespace config {

class ConfigManager {
 public:
  static constexpr std::string_view ConfigNamespace = "Config";
  using ConfigDic = std::map<std::string, std::shared_ptr<IConfig>, std::less<>>;

  // Loads all tables, then builds ConfigHelper's indexes, then sets isInit. Does nothing once
  // isInit is set: isForceLoad only mattered in an editor, which this client has not.
  static void Init(ILoadConfig& configFunc, bool isForceLoad);

  static bool isInit();
  static const ConfigDic& configDic();

  // Loads one table from configFunc and stores its new Instance in configDic (replacing an entry
  // of that name). Returns false when name is no declared table.
  static bool LoadTable(ILoadConfig& configFunc, std::string_view name);
  // The same for a table in use: when the text is missing or bad, the table loaded before stays
  // its Instance and its registry entry.
  static bool ReloadTable(ILoadConfig& configFunc, std::string_view name);

  // The registered table of that name, or none.
  static std::shared_ptr<IConfig> Find(std::string_view name);

  // Back to the state before Init (tests only; the tables' Instances are left as they are).
  static void ResetForTesting();
};

}  // namespace config
