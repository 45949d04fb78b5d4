/*
 * Keeps lookup maps derived from the config tables in one process-wide state, together with the
 * list of builders that fill them. The first access through SharedHelperState registers the card
 * indexes, Init runs every builder, and RebuildIndexesOf later repeats those whose tables changed.
 * Each card builder works on a local map and moves it into the state at the end, so an exception
 * leaves the previous map in place. Lookups read whatever the last successful build stored.
 */
#include "config/ConfigHelper.h"

#include <algorithm>

#include "config/core/ConfigError.h"
#include "platform/engine/Logger.h"

namespace config {

namespace {

// The first builtInCount entries of indexes are the card indexes; ResetForTesting relies on that
// prefix when it cuts off the rest.
struct HelperState {
  std::vector<ConfigHelper::Index> indexes;
  size_t builtInCount = 0;  // the card indexes, registered first
  bool builtInRegistered = false;
  bool isInit = false;
  ConfigHelper::Translator translator;

  ConfigHelper::ComboDic dic;
  ConfigHelper::LevelDataDic levelData;
  ConfigHelper::SameDic sameDic;
};

HelperState& RawState() {
  static HelperState state;
  return state;
}

void RegisterCardIndexes();

// The state with the card indexes registered.
HelperState& SharedHelperState() {
  HelperState& state = RawState();
  if (!state.builtInRegistered) {
    // Set before registering, because RegisterIndex calls SharedHelperState again; with the flag
    // still false that call would recurse without end.
    state.builtInRegistered = true;
    RegisterCardIndexes();
    state.builtInCount = state.indexes.size();
  }
  return state;
}

// A combo listing cards A, B, A is appended to dic["A"] twice and to dic["B"] once. An absent
// CardConfig list is an error, while an empty one adds nothing.
void BuildComboDic() {
  ConfigHelper::ComboDic dic;
  for (const CardComboConfig::RowPtr& row : CardComboConfig::Current().rowList()) {
    if (!row->CardConfig) throw ConfigError("CardComboConfig " + row->ID + " lists no CardConfig");
    for (const std::string& card : *row->CardConfig) dic[card].push_back(row);
  }
  RawState().dic = std::move(dic);
}

// Both settings fill the same map, so a package id found once in each of them counts as listed
// twice and throws, just like a repeat within one setting.
void AddPackagesOf(std::string_view settingId, ConfigHelper::LevelDataDic& levelData) {
  const BaseSettingConfig::RowPtr& setting = BaseSettingConfig::Current().Get(settingId);
  if (!setting->Value2) throw ConfigError("BaseSettingConfig " + std::string(settingId) + " lists no Value2");
  for (const std::string& id : *setting->Value2) {
    // Tested explicitly because emplace would silently keep the first entry.
    if (levelData.count(id)) {
      throw ConfigError("CardPackageLevelDataList: package " + id + " is listed twice");
    }
    levelData.emplace(id, CardPackageLevelData(id));
  }
}

void BuildLevelData() {
  ConfigHelper::LevelDataDic levelData;
  AddPackagesOf("BaseCardPackage", levelData);
  AddPackagesOf("BaseRandomCardPackage", levelData);
  RawState().levelData = std::move(levelData);
}

// At start-up an extra card listed twice stops the load. A server replacement copies the replacing
// row's extra cards, so after one both rows list them: the rebuild keeps the first row in table
// order and logs, rather than failing the login that brought the replacement.
void BuildSameDic() {
  // Init sets isInit only after all builders have run, so this is false during the start-up build
  // and true for every later one.
  const bool rebuilding = RawState().isInit;
  ConfigHelper::SameDic same;
  for (const CardConfig::RowPtr& row : CardConfig::Current().rowList()) {
    if (!row->ExtraCardComboCardConfig) continue;
    for (const std::string& extra : *row->ExtraCardComboCardConfig) {
      // emplace never overwrites: if rows A and B both list extra card X, X stays mapped to A and
      // it->second supplies A for the message. A row that lists X twice itself ends up here too.
      const auto [it, added] = same.emplace(extra, row->ID);
      if (added) continue;
      const std::string message = "CardComboSameDic: extra card " + extra + " is listed by " + it->second +
                                  " and " + row->ID;
      if (!rebuilding) throw ConfigError(message);
      engine::Logger::Error(message + "; " + it->second + " is kept");
    }
  }
  RawState().sameDic = std::move(same);
}

// The table names decide when a builder runs again. A builder that reads a table it does not name
// would keep stale data after that table changes.
void RegisterCardIndexes() {
  ConfigHelper::RegisterIndex({"CardComboByCard", {std::string(CardComboConfig::Name)}, &BuildComboDic});
  ConfigHelper::RegisterIndex({"CardPackageLevelData",
                               {std::string(BaseSettingConfig::Name), std::string(CardPackageConfig::Name),
                                std::string(CardConfig::Name)},
                               &BuildLevelData});
  ConfigHelper::RegisterIndex({"CardComboSame", {std::string(CardConfig::Name)}, &BuildSameDic});
}

}  // namespace

void ConfigHelper::RegisterIndex(Index index) {
  HelperState& state = SharedHelperState();
  state.indexes.push_back(std::move(index));
  // The argument has been moved from by now, so the stored copy is the one to build. If that build
  // throws, the index stays registered.
  if (state.isInit) state.indexes.back().build();
}

// isInit is set last: a builder that throws leaves it false, with the indexes built before it
// already filled.
void ConfigHelper::Init() {
  HelperState& state = SharedHelperState();
  for (const Index& index : state.indexes) index.build();
  state.isInit = true;
}

bool ConfigHelper::isInit() { return SharedHelperState().isInit; }

const ConfigHelper::ComboDic& ConfigHelper::dic() { return SharedHelperState().dic; }

const ConfigHelper::LevelDataDic& ConfigHelper::CardPackageLevelDataList() { return SharedHelperState().levelData; }

const ConfigHelper::SameDic& ConfigHelper::CardComboSameDic() { return SharedHelperState().sameDic; }

// The pointer leads into the current map, and the next rebuild of the combo index replaces that
// map, so use it at once rather than storing it.
const ConfigHelper::ComboRows* ConfigHelper::GetCardComboRowList(std::string_view cardId) {
  const ComboDic& dic = SharedHelperState().dic;
  const auto it = dic.find(cardId);
  return it == dic.end() ? nullptr : &it->second;
}

bool ConfigHelper::IsExtraCard(std::string_view cardId, CardConfig::RowPtr& cardRow) {
  const SameDic& same = SharedHelperState().sameDic;
  const auto it = same.find(cardId);
  if (it == same.end()) return false;
  // The index holds ids, not rows, so the row is fetched from the table in use at the time of the
  // call, even after a reload.
  cardRow = CardConfig::Current().Get(it->second);
  return true;
}

bool ConfigHelper::IsExtraCard(std::string_view cardId, std::string& cardConfig) {
  const SameDic& same = SharedHelperState().sameDic;
  const auto it = same.find(cardId);
  if (it == same.end()) return false;
  cardConfig = it->second;
  return true;
}

// The two branches treat a missing row differently: an extra card whose origin has no package row
// throws, while an ordinary card without one gives null.
NewCardPackageConfig::RowPtr ConfigHelper::GetOriginCardPackage(std::string_view cardId) {
  std::string origin;
  if (IsExtraCard(cardId, origin)) return NewCardPackageConfig::Current().Get(origin);
  return NewCardPackageConfig::Current().TryGet(cardId);
}

// If only CardConfig changed, the package level and extra card indexes are built again and the
// combo index is left alone. An exception from one builder ends the loop, so later indexes keep
// their earlier contents.
void ConfigHelper::RebuildIndexesOf(const std::vector<std::string>& changedTables) {
  HelperState& state = SharedHelperState();
  if (!state.isInit) return;
  for (const Index& index : state.indexes) {
    const bool reads = std::any_of(index.tables.begin(), index.tables.end(), [&](const std::string& t) {
      return std::find(changedTables.begin(), changedTables.end(), t) != changedTables.end();
    });
    if (reads) index.build();
  }
}

SkillHolderConfig::RowPtr ConfigHelper::ToSkillHolderRow(std::string_view id) {
  return SkillHolderConfig::Current().Get(id);
}

SkillContainerConfig::RowPtr ConfigHelper::ToSkillContainerRow(std::string_view id) {
  return SkillContainerConfig::Current().Get(id);
}

#if defined(CONFIG_HAS_TABLE_SkillConfig)
SkillConfig::RowPtr ConfigHelper::ToSkillRow(std::string_view id) {
  return SkillConfig::Current().Get(id);
}
#endif

#if defined(CONFIG_HAS_TABLE_SkillConditionConfig)
SkillConditionConfig::RowPtr ConfigHelper::ToSkillConditionRow(std::string_view id) {
  return SkillConditionConfig::Current().Get(id);
}
#endif

// Passing an empty function brings back the fallback in ToI2Localize, which returns the term
// unchanged.
void ConfigHelper::SetTranslator(Translator translator) { SharedHelperState().translator = std::move(translator); }

std::string ConfigHelper::ToI2Localize(std::string_view term) {
  const Translator& translator = SharedHelperState().translator;
  return translator ? translator(term) : std::string(term);
}

void ConfigHelper::ResetForTesting() {
  HelperState& state = SharedHelperState();
  // The card indexes must survive, since builtInRegistered stays true and nothing would register
  // them again. The translator is kept as well.
  state.indexes.resize(state.builtInCount);
  state.dic.clear();
  state.levelData.clear();
  state.sameDic.clear();
  state.isInit = false;
}

}  // namespace config
