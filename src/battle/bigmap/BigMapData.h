#pragma once
// The adventure map's data: paths, junctions, level cells, decorations, and the path asset's
// byte format they are read from.
//
// Every dictionary keeps its insertion order, and every walk over one follows it: the order of
// the seeded draws depends on it. Entries are only removed between two clearings.

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "battle/bigmap/BigMapUtil.h"
#include "core/singletons/FlexibleArray.h"

namespace battle::bigmap {

// A map from cells in insertion order.
template <class V>
class CellMap {
public:
    using Entry = std::pair<Cell, V>;
    [[nodiscard]] bool Contains(const Cell& c) const { return index_.contains(c); }
    [[nodiscard]] const V* Find(const Cell& c) const {
        const auto it = index_.find(c);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    V* Find(const Cell& c) {
        const auto it = index_.find(c);
        return it == index_.end() ? nullptr : &entries_[it->second].second;
    }
    // The value of c, made at the end of the order when missing.
    V& operator[](const Cell& c) {
        const auto it = index_.find(c);
        if (it != index_.end()) return entries_[it->second].second;
        index_.emplace(c, entries_.size());
        entries_.emplace_back(c, V{});
        return entries_.back().second;
    }
    bool Remove(const Cell& c) {
        const auto it = index_.find(c);
        if (it == index_.end()) return false;
        entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(it->second));
        index_.clear();
        for (std::size_t i = 0; i < entries_.size(); ++i) index_.emplace(entries_[i].first, i);
        return true;
    }
    void Clear() {
        entries_.clear();
        index_.clear();
    }
    [[nodiscard]] std::size_t Count() const { return entries_.size(); }
    [[nodiscard]] bool Empty() const { return entries_.empty(); }
    [[nodiscard]] const std::vector<Entry>& Entries() const { return entries_; }
    friend bool operator==(const CellMap& a, const CellMap& b) { return a.entries_ == b.entries_; }

private:
    std::vector<Entry> entries_;
    std::map<Cell, std::size_t> index_;
};

using Path = std::vector<Cell>;

// Board and asset constants of the map.
struct BigMapBoard {
    static constexpr int PathStartOffsetX = 30;
    static constexpr int PathLeftAddNum = 3;
    static constexpr int PathMaxXLength = 50;
    static constexpr int PathMaxY = 15;
    static constexpr int MinX = PathStartOffsetX - PathLeftAddNum;      // 27
    static constexpr int MaxX = PathStartOffsetX + PathMaxXLength - 1;  // 79
    // Path cells keep three cells inside the board: the fog hexagon around each must fit.
    static constexpr int BandMinX = MinX + 3;
    static constexpr int BandMaxX = MaxX - 3;
    static constexpr int BandMaxY = PathMaxY - 3;
    [[nodiscard]] static bool OnBoard(const Cell& c) {
        return c.x >= MinX && c.x <= MaxX && c.y >= -PathMaxY && c.y <= PathMaxY;
    }
    [[nodiscard]] static bool InFogBand(const Cell& c) {
        return c.x >= BandMinX && c.x <= BandMaxX && c.y >= -BandMaxY && c.y <= BandMaxY;
    }
};

using ByteBoard = core::FlexibleArray<std::uint8_t>;
ByteBoard MakeBoard();

// One layout of the path asset, in asset coordinates (x not shifted).
struct PathLayout {
    std::vector<Path> paths;
    CellMap<std::vector<int>> nodes;  // junction cell -> indices into paths
    CellMap<int> levels;              // level cell -> level type
    friend bool operator==(const PathLayout&, const PathLayout&) = default;
};

// The layout's bytes (big-endian Int32s: paths, nodes, levels). A layout that fails its checks
// gives nothing and the reason in *error: a count beyond the bytes left, a path of fewer than two
// cells, a cell outside the fog band once shifted, a node index outside the path list, or a
// junction that is not on a path it names before that path's last cell.
std::optional<PathLayout> DecodePathData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
std::vector<std::uint8_t> EncodePathData(const PathLayout& layout);

// The asset's text form of bytes: each byte in decimal followed by "$".
struct BigMapPathScriptableObject {
    std::vector<std::vector<std::uint8_t>> pathDataList;
    static std::string DataToString(std::span<const std::uint8_t> bytes);
    // Nothing when a piece is not a byte.
    static std::optional<std::vector<std::uint8_t>> StringToData(std::string_view text);
    // The asset file: {"pathDataList": ["<DataToString text>", ...]}. Nothing on a bad file.
    static std::optional<BigMapPathScriptableObject> FromJson(std::string_view json, std::string* error = nullptr);
    [[nodiscard]] std::string ToJson() const;
};

// Decoration codes of the board.
namespace DecorationCode {
inline constexpr std::uint8_t Outside = 0;
inline constexpr std::uint8_t Band = 1;
inline constexpr std::uint8_t AreaBase = 10;
inline constexpr std::uint8_t WaterBase = 100;
inline constexpr std::uint8_t WaterInterior = 112;
}  // namespace DecorationCode

// The map of a room, shared by every part of the map and kept across the map scene's loads.
struct BigMapData {
    std::vector<Path> pathList;
    CellMap<std::vector<int>> nodeDic;               // junction -> indices into pathList
    CellMap<std::vector<std::string>> pathObjNameDic;
    ByteBoard staticDecorationMap = MakeBoard();
    int outStaticObjIndex = 0;
    CellMap<int> levelDataDic;
    CellMap<int> levelDic;
    CellMap<std::string> levelNameDic;
    CellMap<std::string> levelRewardDic;

    // Clears what the map's start-up clears (the object names and level types are regenerated).
    void Clear();
    [[nodiscard]] bool IsPathCell(const Cell& c) const { return pathObjNameDic.Contains(c); }
    // A digest of every field, for comparing peers and builds.
    [[nodiscard]] std::string Digest() const;
};

// The path-piece name of a cell from its neighbours on the path: "{dy in}to{dy out}", the digit
// 2 on a side without neighbour.
std::string GetPathName(const Cell& lastNode, const Cell& node, const Cell& nextNode);

}  // namespace battle::bigmap
