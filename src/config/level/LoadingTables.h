#pragma once
// The loading screen's tables: tips (LoadingTipsConfig) and tile replacements at room difficulty
// 2 (TileChangeBaseConfig).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "config/tables/LoadingTipsConfig.h"
#include "config/tables/TileChangeBaseConfig.h"

namespace config {

// The translated tip at a row position (drawn by the caller from 0 to rows - 1 with an ordinary
// generator); empty while the table is not loaded or has no rows.
std::string LoadingTipText(int32_t position);
int32_t LoadingTipCount();

// Tiles are swapped only with a room, at difficulty 2, in a scene other than "Lobby" whose name
// contains neither "Room" nor "BigMap".
bool SwapsTiles(bool hasRoom, std::string_view activeScene, int32_t roomDifficulty);

// The tile name with every "_clone" removed.
std::string TileBaseName(std::string_view tileName);
// The replacement tile's asset path of a tile; none without a row.
std::optional<std::string> TileReplacementPath(std::string_view tileName);

}  // namespace config
