/*
 * Applies the server's temporary row overrides to the loaded config tables. Each pass sorts the
 * overrides into expired and running ones, reloads the tables of the expired ones, puts the
 * running ones in place and then rebuilds the indexes of the tables involved. configNameList_
 * carries the tables still to be reloaded from one pass to the next.
 */
#include "config/ChangeConfigValueManager.h"

#include <algorithm>

#include "config/ConfigHelper.h"
#include "config/ConfigManager.h"
#include "config/core/ConfigError.h"
#include "config/tables/ChangeBaseSettingConfig.h"
#include "config/tables/ConfigRegistry.h"
#include "platform/engine/Logger.h"

namespace config {

namespace {

bool IsConfigEnumMember(std::string_view name) {
  const ConfigTableEntry* entry = FindConfigTable(name);
  return entry && entry->isEnumMember;
}

// An unknown name and a table that is not loaded both throw. The reference does not keep the table
// alive, so use it at once and do not hold it across a reload.
IConfig& CurrentTable(std::string_view name) {
  const ConfigTableEntry* entry = FindConfigTable(name);
  std::shared_ptr<IConfig> table = entry ? entry->instance() : nullptr;
  if (!table) throw ConfigError(std::string(name) + " is not loaded");
  return *table;
}

void AddOnce(std::vector<std::string>& names, std::string_view name) {
  if (std::find(names.begin(), names.end(), name) == names.end()) names.emplace_back(name);
}

}  // namespace

ChangeConfigValueManager& ChangeConfigValueManager::Instance() {
  static ChangeConfigValueManager instance;
  return instance;
}

void ChangeConfigValueManager::ChangeConfig(int64_t serverTime,
                                            std::span<const ConfigReplacement> datas) {
  // Held: a reload in this pass may replace the table's Instance.
  const std::shared_ptr<ChangeBaseSettingConfig> changes = ChangeBaseSettingConfig::Instance();
  if (!changes) throw ConfigError("ChangeBaseSettingConfig is not loaded");
  std::vector<ChangeBaseSettingConfig::RowPtr> running;
  for (const ConfigReplacement& d : datas) {
    ChangeBaseSettingConfig::RowPtr row = changes->Find_ID(d.ID);
    if (!row) {
      engine::Logger::Error("ChangeBaseSettingConfig has no row " + d.ID +
                            "; the server's config override is skipped");
      continue;
    }
    // An override whose time equals the server's still runs: at server time 100, one with 99 is
    // expired and one with 100 is applied.
    if (d.replacedTime < serverTime) {
      AddOnce(configNameList_, row->RePlacedConfig);
    } else {
      running.push_back(std::move(row));
    }
  }

  std::vector<std::string> changed;
  // A source is needed only when a table waits for a reload. The names stay in the list when this
  // throws, so a later pass can still handle them.
  if (!configNameList_.empty() && !newLoadConfig_) {
    throw ConfigError("ChangeConfigValueManager has no config source");
  }
  // A table leaves the list once it has been loaded anew; one whose load fails is logged and
  // stays for the next pass (its old rows stay in use), and the others of the pass go on.
  std::vector<std::string> failed;
  // The list is not changed while it is walked; failures are gathered apart and replace it
  // afterwards. Only ConfigError is caught, and any other exception ends the pass with the list as
  // it was.
  for (const std::string& name : configNameList_) {
    try {
      Init(*newLoadConfig_, name, false);
      AddOnce(changed, name);
    } catch (const ConfigError& e) {
      engine::Logger::Error("reloading " + name + " failed, its old rows stay in use: " + e.what());
      failed.push_back(name);
    }
  }
  configNameList_ = std::move(failed);

  // Must follow the reloads, because a reload brings back a table's own rows. If CardConfig has
  // one expired and one running override, the running one would be lost in the other order.
  for (const ChangeBaseSettingConfig::RowPtr& row : running) {
    const std::string& table = row->RePlacedConfig;
    if (!IsConfigEnumMember(table)) continue;
    // 0 selects the string ids and any other value the integer ids.
    if (row->IsString == 0) {
      ChangeStringConfig(table, row->BeReplacedStringID, row->RePlacedStringID);
    } else {
      ChanegIntConfig(table, row->BeReplacedIntID, row->RePlacedIntID);
    }
    AddOnce(changed, table);
  }

  // Done once after all changes, so the indexes are built from the final rows and a table with
  // several overrides is named only once.
  ConfigHelper::RebuildIndexesOf(changed);
}

void ChangeConfigValueManager::ChangeStringConfig(std::string_view configenum, std::string_view id,
                                                  std::string_view changid) {
  // Only these two tables take string overrides; other names are ignored without an error.
  if (configenum != "BaseSettingConfig" && configenum != "CardConfig") return;
  CurrentTable(configenum).ReplaceRow(id, changid);
}

void ChangeConfigValueManager::ChanegIntConfig(std::string_view configenum, int32_t id,
                                               int32_t changid) {
  // Integer overrides reach this one table only, and other names are ignored.
  if (configenum != "NewTreasureConfig") return;
  CurrentTable(configenum).ReplaceRow(id, changid);
}

// The last argument has no effect: the table is reloaded on every call, and a failure reaches the
// caller as an exception.
void ChangeConfigValueManager::Init(ILoadConfig& configFunc, std::string_view ConfigName,
                                    bool /*isForceLoad*/) {
  ConfigManager::ReloadTable(configFunc, ConfigName);
}

}  // namespace config
