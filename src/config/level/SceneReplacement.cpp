/*
 * Finds the replacement row that fits a scene and key, loads its old-to-new id lists into four
 * maps, and answers id lookups from them. SetUp walks from the scene's row to a position in
 * ReplaceID, and from the same position in SceneReplaceItemConfig to the item row. Replace then
 * reads the maps without touching the tables again. SceneTexts stands apart and builds text terms
 * from the scene's own row.
 */
#include "config/level/SceneReplacement.h"

#include <stdexcept>

#include "config/core/ConfigError.h"
#include "config/core/WrappingInt32.h"
#include "config/tables/SceneReplaceConfig.h"
#include "config/tables/SceneReplaceItemConfig.h"

namespace config {

namespace {

// Pairs the lists by position. Surplus entries in the new list are ignored, while a missing one
// throws; emplace refuses a repeated old id, so the first mapping stays when the error is thrown.
void FillPairs(SceneReplacement::Map& map, const ConfigList<std::string>& olds, const ConfigList<std::string>& news,
               std::string_view column) {
  if (!olds || olds->empty()) return;
  for (size_t j = 0; j < olds->size(); ++j) {
    if (!news || j >= news->size()) {
      throw std::out_of_range(std::string("New") + std::string(column) + " is shorter than Old" + std::string(column));
    }
    if (!map.emplace((*olds)[j], (*news)[j]).second) {
      throw ConfigError("Old" + std::string(column) + " lists " + (*olds)[j] + " twice");
    }
  }
}

}  // namespace

// Difficulty 2 with 3 light factors gives 300200.
int32_t SceneReplaceKey(int32_t difficulty, int32_t lightFactorCount) {
  return detail::WrappingAdd(detail::WrappingMul(difficulty, 100), detail::WrappingMul(lightFactorCount, 100000));
}

bool SceneReplacement::SetUp(std::string_view sceneName, int32_t key, SceneReplacement& into) {
  if (key == 0) return false;
  const auto row = SceneReplaceConfig::Current().TryGet(sceneName);
  if (!row || !row->ReplaceID) return false;
  size_t position = 0;
  while (position < row->ReplaceID->size() && (*row->ReplaceID)[position] != key) ++position;
  if (position == row->ReplaceID->size()) return false;
  // ReplaceID and SceneReplaceItemConfig are parallel lists, so the position found in one must
  // exist in the other.
  if (!row->SceneReplaceItemConfig || position >= row->SceneReplaceItemConfig->size()) {
    throw std::out_of_range(std::string(sceneName) + " SceneReplaceItemConfig has no entry " +
                            std::to_string(position));
  }
  const auto item = SceneReplaceItemConfig::Current().Get((*row->SceneReplaceItemConfig)[position]);
  // Reset only after the item row was fetched: a return of false or an earlier throw leaves `into`
  // as it was, and from here on no pair of a previous scene survives.
  into = SceneReplacement{};
  into.setUp_ = true;
  // The slots must follow the order of Kind, because Of() uses the enum value as the index.
  FillPairs(into.maps_[0], item->OldBigAIBornConfig, item->NewBigAIBornConfig, "BigAIBornConfig");
  FillPairs(into.maps_[1], item->OldAIBornConfig, item->NewAIBornConfig, "AIBornConfig");
  FillPairs(into.maps_[2], item->OldCharacterPrefabInit, item->NewCharacterPrefabInit, "CharacterPrefabInit");
  FillPairs(into.maps_[3], item->OldShopRandomConfig, item->NewShopRandomConfig, "ShopRandomConfig");
  return true;
}

std::string SceneReplacement::Replace(Kind kind, std::string_view id) const {
  if (id.empty()) return {};
  const Map& map = Of(kind);
  const auto it = map.find(id);
  // One step only: with A to B and B to C in the map, A gives B.
  return it == map.end() ? std::string(id) : it->second;
}

std::optional<SceneTextTerms> SceneTexts(std::string_view sceneName) {
  const auto row = SceneConfig::Current().TryGet(sceneName);
  if (!row) return std::nullopt;
  return SceneTextTerms{SceneConfig::GetI2LocalizeTerm(row->Name_I2Localize),
                        SceneConfig::GetI2LocalizeTerm(row->Introduction_I2Localize),
                        SceneConfig::GetI2LocalizeTerm(row->Mission_I2Localize)};
}

}  // namespace config
