#pragma once
// The per-room file of the adventure map: the paths, the level object names and the level reward
// texts, written when the party leaves the map for a level, read by the end-of-run panel and
// deleted with the room's data. Junctions, level types, decorations and fog are regenerated
// from the room's seed.
//
// The stream has no header: a damaged file shows only as counts that do not fit the bytes, or
// bytes left over. Such a file is logged and treated as missing; the map in memory is replaced
// only by a file read whole.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "battle/bigmap/BigMapData.h"

namespace battle::bigmap {

struct BigMapSaveFile {
    static constexpr std::string_view BigMapDataSavePath = "BigMap/";

    // "BigMap/" + the lower-case hex SHA-1 of the room name.
    static std::string FileName(std::string_view roomName);

    static std::vector<std::uint8_t> Encode(const BigMapData& map);
    // Replaces the map's paths, level names and level rewards when the bytes are a whole file;
    // false (and the reason) leaves the map as it was.
    static bool Decode(std::span<const std::uint8_t> bytes, BigMapData& map, std::string* error = nullptr);

    static void SaveData(const BigMapData& map, std::string_view roomName);
    // False when there is no file or the file is refused (logged).
    static bool LoadData(BigMapData& map, std::string_view roomName);
    static void DeleteData(std::string_view roomName);
};

}  // namespace battle::bigmap
