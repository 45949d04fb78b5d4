/*
 * Loads config tables from a text source and keeps the loaded instances in a map by name. First
 * loads and reloads share LoadWith, which enters a table into the map only after its text has been
 * parsed. Init runs this for every declared table and then has ConfigHelper build its indexes,
 * which read the loaded tables.
 */
#include "config/ConfigManager.h"

#include "config/ConfigHelper.h"
#include "config/core/ConfigError.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Logger.h"

namespace config {

namespace {

struct ManagerState {
  bool isInit = false;
  ConfigManager::ConfigDic configDic;
};

ManagerState& SharedManagerState() {
  static ManagerState state;
  return state;
}

}  // namespace

std::string ConfigAssetPath(std::string_view configName) {
  std::string path = "Assets.Resources.Config.";
  path += configName;
  path += ".txt";
  return path;
}

bool ConfigManager::isInit() { return SharedManagerState().isInit; }

const ConfigManager::ConfigDic& ConfigManager::configDic() { return SharedManagerState().configDic; }

std::shared_ptr<IConfig> ConfigManager::Find(std::string_view name) {
  const auto it = SharedManagerState().configDic.find(name);
  return it == SharedManagerState().configDic.end() ? nullptr : it->second;
}

namespace {

bool LoadWith(ILoadConfig& configFunc, std::string_view name, bool keepOld) {
  const ConfigTableEntry* entry = FindConfigTable(name);
  // An unknown name is turned away before the source is asked for any text.
  if (!entry) return false;
  std::optional<std::string> text = configFunc.LoadConfig(name);
  if (!text) {
    // Thrown outside the try block, so a missing asset is not logged here and the table's instance
    // has not been touched.
    throw ConfigError(std::string(name) + ": no text asset " + ConfigAssetPath(name));
  }
  try {
    (keepOld ? entry->reloadInstance : entry->loadInstance)(*text);
  } catch (const std::exception& e) {
    // The error keeps the game's own text; the log says where it is. A reload keeps the old
    // table, so only a first load leaves the partial table that knows its failed row.
    const std::shared_ptr<IConfig> partial = keepOld ? nullptr : entry->instance();
    // Row 0 stands for no known row and is left out of the log text; a failure in row 12 adds "
    // row 12" after the path.
    const int row = partial ? partial->FailedLoadRow() : 0;
    std::string where = ConfigAssetPath(name);
    if (row > 0) where += " row " + std::to_string(row);
    engine::Logger::Error(where + ": " + e.what());
    throw;
  }
  // Reached only on success, so a failed reload leaves the old entry registered.
  SharedManagerState().configDic[std::string(name)] = entry->instance();
  return true;
}

}  // namespace

bool ConfigManager::LoadTable(ILoadConfig& configFunc, std::string_view name) {
  return LoadWith(configFunc, name, false);
}

bool ConfigManager::ReloadTable(ILoadConfig& configFunc, std::string_view name) {
  return LoadWith(configFunc, name, true);
}

void ConfigManager::Init(ILoadConfig& configFunc, bool /*isForceLoad*/) {
  ManagerState& state = SharedManagerState();
  if (state.isInit) return;
  // A failed Init leaves isInit false and may be called again, so entries from the earlier attempt
  // are dropped first.
  state.configDic.clear();
  for (const ConfigTableEntry& entry : ConfigTableRegistry()) {
    LoadTable(configFunc, entry.name);
  }
  ConfigHelper::Init();
  state.isInit = true;
}

void ConfigManager::ResetForTesting() {
  SharedManagerState() = ManagerState{};
  ConfigHelper::ResetForTesting();
}

}  // namespace config
