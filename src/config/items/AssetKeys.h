#pragma once
// Asset keys named by table rows (templates, animation controllers, effects, textures).
//
// A row names an asset by its dotted key ("Assets.Resources.Prefab.X.prefab"), which the asset
// store resolves under its root; a cell is never used as a file path. A cell that is not a
// well-formed key (a slash, an empty part, no extension) is a data error naming the table, the
// row and the column, raised before anything is loaded from it.

#include <string>
#include <string_view>

#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"

namespace config {

inline constexpr std::string_view kDefaultCardPickUp =
    "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.PickUpObj.BaseCard.prefab";
inline constexpr std::string_view kCommonBottlePickUp =
    "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.CommonBottle.prefab";
inline constexpr std::string_view kCommonMaterialPickUp =
    "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.MaterialTrigger.prefab";

// The cell as an asset key; an empty cell gives fallback (which may be empty: no asset). A
// malformed key throws ConfigError "<table> <row> <column>: <why>".
std::string RowAssetKey(std::string_view cell, std::string_view fallback, std::string_view table,
                        std::string_view rowKey, std::string_view column);

// Whether the text is a well-formed asset key (the asset store's rule).
bool IsAssetKey(std::string_view key);

// The pick-up templates of the rows, defaults for empty cells.
std::string CardPickUpTemplate(const CardConfigRow& row);
std::string BottlePickUpTemplate(const BottleConfigRow& row);
std::string MaterialPickUpTemplate(const MaterialFallConfigRow& row);

}  // namespace config
