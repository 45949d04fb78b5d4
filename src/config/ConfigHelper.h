#pragma once
// Derived indexes over the tables, built right after the start-up load, and small lookups that
// game code uses everywhere.
//
// Each index names the tables it is built from. ConfigManager::Init builds every index once;
// when the server's overrides change rows of a table or load it anew, the indexes built from
// that table are built again (RebuildIndexesOf), so they never point at stale rows.
//
// The card indexes (combos by card, card package levels, extra cards) are the first indexes,
// registered through RegisterIndex before any other; ResetForTesting keeps them.

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "config/cards/CardPackageLevelData.h"
#include "config/tables/ConfigTables.h"

namespace config {

class ConfigHelper {
 public:
  struct Index {
    std::string name;
    std::vector<std::string> tables;  // the tables it is built from
    std::function<void()> build;      // clears and fills the index
  };

  // Adds an index; it is built by the next Init, or at once when Init has already run.
  static void RegisterIndex(Index index);

  // Builds every index, in registration order. Called by ConfigManager::Init only.
  static void Init();
  static bool isInit();

  // Builds again every index that reads one of these tables (each index once, in registration
  // order). Nothing happens before Init.
  static void RebuildIndexesOf(const std::vector<std::string>& changedTables);

  // The card indexes. A rebuild fills new containers and swaps them in, so an index that fails to
  // build keeps what it had and the error goes to the caller.
  using ComboRows = std::vector<CardComboConfig::RowPtr>;
  using ComboDic = std::map<std::string, ComboRows, std::less<>>;
  using LevelDataDic = std::map<std::string, CardPackageLevelData, std::less<>>;
  using SameDic = std::map<std::string, std::string, std::less<>>;

  // Card id -> the combos that list it, in table order (a combo listing it twice is there twice).
  static const ComboDic& dic();
  // Package id -> level data, for the ids of "BaseCardPackage" and then "BaseRandomCardPackage".
  static const LevelDataDic& CardPackageLevelDataList();
  // Extra card id -> origin card id.
  static const SameDic& CardComboSameDic();

  // The combos of the card, or none (never an empty list).
  static const ComboRows* GetCardComboRowList(std::string_view cardId);
  // True for an extra card: cardRow becomes CardConfig.Get of its origin (false leaves it).
  static bool IsExtraCard(std::string_view cardId, CardConfig::RowPtr& cardRow);
  // The same test; cardConfig becomes the origin id (false leaves it).
  static bool IsExtraCard(std::string_view cardId, std::string& cardConfig);
  // An extra card: NewCardPackageConfig.Get of its origin; otherwise the card's own row, or none.
  static NewCardPackageConfig::RowPtr GetOriginCardPackage(std::string_view cardId);

  // Get of the table (a missing id throws the table's "{0} {1} 找不到").
  static SkillHolderConfig::RowPtr ToSkillHolderRow(std::string_view id);
  static SkillContainerConfig::RowPtr ToSkillContainerRow(std::string_view id);
#if defined(CONFIG_HAS_TABLE_SkillConfig)
  static SkillConfig::RowPtr ToSkillRow(std::string_view id);
#endif
#if defined(CONFIG_HAS_TABLE_SkillConditionConfig)
  static SkillConditionConfig::RowPtr ToSkillConditionRow(std::string_view id);
#endif

  // The translated text of a localisation term. The translation service sits above the tables,
  // so it hands its lookup in (SetTranslator); without one the term itself comes back.
  using Translator = std::function<std::string(std::string_view term)>;
  static void SetTranslator(Translator translator);
  static std::string ToI2Localize(std::string_view term);

  // Forgets the built state, empties the card indexes and drops every index registered after
  // them (tests only).
  static void ResetForTesting();
};

}  // namespace config
