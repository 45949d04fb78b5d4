#pragma once
// The game server's timed row overrides, applied on every login reply.
//
// Each entry names a ChangeBaseSettingConfig row, which says which table and which two rows are
// concerned. A running entry copies the replacing row's values into the replaced row (the row
// keeps its key and place); a run-out entry has its table loaded anew from its asset.
//
// Order of one pass: first every table whose entry has run out is loaded anew (and then
// forgotten, so a later login does not load it again unless an entry says so), then the running
// entries are applied, then ConfigHelper rebuilds the indexes of every table that changed.
// Applying before reloading, and keeping the reload list for the whole process, would undo a
// running override at every later login.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/ILoadConfig.h"

namespace config {

// One entry of the login reply's override list.
struct ConfigReplacement {
  std::string ID;            // key of a ChangeBaseSettingConfig row
  int64_t replacedTime = 0;  // the override runs until this time (the login reply's clock)
};

class ChangeConfigValueManager {
 public:
  static ChangeConfigValueManager& Instance();

  // The source reloads read from (loads "Assets.Resources.Config.{0}.txt" like the start-up).
  void SetNewLoadConfig(std::shared_ptr<ILoadConfig> source) { newLoadConfig_ = std::move(source); }

  // One pass over the login reply's entries. An entry whose id has no ChangeBaseSettingConfig
  // row is skipped with an error log, and so is a reload that fails (the table stays queued for
  // the next pass). A replaced or replacing row missing from its table throws the table's Get
  // message (swaps done before it stay).
  void ChangeConfig(int64_t serverTime, std::span<const ConfigReplacement> datas);

  // The same for any list of records with ID and replacedTime (the login reply's own type).
  template <class Range>
  void ChangeConfig(int64_t serverTime, const Range& datas) {
    std::vector<ConfigReplacement> entries;
    for (const auto& d : datas) entries.push_back({d.ID, d.replacedTime});
    ChangeConfig(serverTime, std::span<const ConfigReplacement>(entries));
  }

  // Copies row changid over row id, keeping id, in BaseSettingConfig or CardConfig; any other
  // table: nothing. ChanegIntConfig does the same in NewTreasureConfig.
  void ChangeStringConfig(std::string_view configenum, std::string_view id, std::string_view changid);
  void ChanegIntConfig(std::string_view configenum, int32_t id, int32_t changid);

  // Loads the one table named ConfigName anew and registers its new Instance; the other
  // registered tables stay. A load that fails (ConfigError) leaves the old table in use. A name that is no table loads nothing. isForceLoad has no effect.
  void Init(ILoadConfig& configFunc, std::string_view ConfigName, bool isForceLoad);

  // Tables waiting to be loaded anew (empty between passes).
  const std::vector<std::string>& ConfigNameList() const { return configNameList_; }

 private:
  std::shared_ptr<ILoadConfig> newLoadConfig_;
  std::vector<std::string> configNameList_;
};

}  // namespace config
