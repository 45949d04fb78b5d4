/*
 * Looks up loading tips by row position and replacement tiles by cleaned name, reading the current
 * tables on each call.
 */
#include "config/level/LoadingTables.h"

#include "config/ConfigHelper.h"
#include "config/level/ListEntry.h"

namespace config {

int32_t LoadingTipCount() {
  // Goes through Instance() so that a table not yet there can be answered with 0; LoadingTipText
  // relies on that 0 to return before it reaches Current().
  const auto& table = LoadingTipsConfig::Instance();
  return table && table->IsLoaded() ? table->NumRows() : 0;
}

std::string LoadingTipText(int32_t position) {
  if (position < 0 || position >= LoadingTipCount()) return {};
  const auto& row = LoadingTipsConfig::Current().rowList()[static_cast<size_t>(position)];
  return ConfigHelper::ToI2Localize(LoadingTipsConfig::GetI2LocalizeTerm(row->Introduce_I2Localize));
}

bool SwapsTiles(bool hasRoom, std::string_view activeScene, int32_t roomDifficulty) {
  return hasRoom && activeScene != "Lobby" && activeScene.find("Room") == std::string_view::npos &&
         activeScene.find("BigMap") == std::string_view::npos && roomDifficulty == 2;
}

std::string TileBaseName(std::string_view tileName) {
  return level_detail::ReplaceAll(tileName, "_clone", "");
}

std::optional<std::string> TileReplacementPath(std::string_view tileName) {
  // Instances named "Wall_clone" or "Wall_clone_clone" both look up the row "Wall". SwapsTiles is
  // not consulted here, so the caller has to ask it first.
  const auto row = TileChangeBaseConfig::Current().TryGet(TileBaseName(tileName));
  if (!row) return std::nullopt;
  return row->ChangeTilePath;
}

}  // namespace config
