/*
 * Checks table cells with the asset store's own path rule and turns its exception into either
 * false or a ConfigError that locates the cell. The pick-up functions differ only in the cell,
 * default and table names they hand to RowAssetKey.
 */
#include "config/items/AssetKeys.h"

#include "config/core/ConfigError.h"
#include "platform/engine/AssetStore.h"

namespace config {

namespace {

// The check of the asset store itself, on a store without root: only the key's form matters.
void CheckKey(std::string_view key) { engine::AssetStore({}).FileOf(key); }

}  // namespace

// Only AssetPathError means false; any other exception passes through to the caller.
bool IsAssetKey(std::string_view key) {
  try {
    CheckKey(key);
    return true;
  } catch (const engine::AssetPathError&) {
    return false;
  }
}

std::string RowAssetKey(std::string_view cell, std::string_view fallback, std::string_view table,
                        std::string_view rowKey, std::string_view column) {
  // Tested before the check, so an empty cell is not an error; the fallback is returned unchecked.
  if (cell.empty()) return std::string(fallback);
  try {
    CheckKey(cell);
  } catch (const engine::AssetPathError& e) {
    throw ConfigError(std::string(table) + " " + std::string(rowKey) + " " + std::string(column) + ": " +
                      e.what());
  }
  return std::string(cell);
}

std::string CardPickUpTemplate(const CardConfigRow& row) {
  return RowAssetKey(row.PrefabPath, kDefaultCardPickUp, CardConfig::Name, row.ID, "PrefabPath");
}

std::string BottlePickUpTemplate(const BottleConfigRow& row) {
  // The bottle table's column is PrefabName, and the error text has to name that one.
  return RowAssetKey(row.PrefabName, kCommonBottlePickUp, BottleConfig::Name, row.ID, "PrefabName");
}

std::string MaterialPickUpTemplate(const MaterialFallConfigRow& row) {
  return RowAssetKey(row.PrefabPath, kCommonMaterialPickUp, MaterialFallConfig::Name, row.ID, "PrefabPath");
}

}  // namespace config
