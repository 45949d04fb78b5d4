#include "config/ConfigHelper.h"

#include <algorithm>

namespace config {

namespace {

struct HelperState {
  std::vector<ConfigHelper::Index> indexes;
  bool isInit = false;
  ConfigHelper::Translator translator;
};

HelperState& State() {
  static HelperState state;
  return state;
}

}  // namespace

void ConfigHelper::RegisterIndex(Index index) {
  HelperState& state = State();
  state.indexes.push_back(std::move(index));
  if (state.isInit) state.indexes.back().build();
}

void ConfigHelper::Init() {
  HelperState& state = State();
  for (const Index& index : state.indexes) index.build();
  state.isInit = true;
}

bool ConfigHelper::isInit() { return State().isInit; }

void ConfigHelper::RebuildIndexesOf(const std::vector<std::string>& changedTables) {
  HelperState& state = State();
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

void ConfigHelper::SetTranslator(Translator translator) { State().translator = std::move(translator); }

std::string ConfigHelper::ToI2Localize(std::string_view term) {
  const Translator& translator = State().translator;
  return translator ? translator(term) : std::string(term);
}

void ConfigHelper::ResetForTesting() {
  HelperState& state = State();
  state.indexes.clear();
  state.isInit = false;
}

}  // namespace config
