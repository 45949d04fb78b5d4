/*
 * Converts path layouts between three forms: bytes, number text inside a JSON asset, and paths,
 * nodes and levels in memory. Loading goes from JSON to bytes and then through a decoder that
 * checks counts, cells and path indices; saving takes the same way back. The byte order is shared
 * by encoder and decoder, so the two must change together. The rest condenses the map data into a
 * digest for comparison and builds path piece names from neighbouring cells.
 */
#include "battle/bigmap/BigMapData.h"

#include <cstdio>

#include <nlohmann/json.hpp>

#include "battle/bigmap/BigMapCodec.h"
#include "config/core/BaseTypeTranslate.h"

namespace battle::bigmap {

// The y range is symmetric about 0, and the digest walks these same bounds.
ByteBoard MakeBoard() {
    return ByteBoard(BigMapBoard::MinX, BigMapBoard::MaxX, -BigMapBoard::PathMaxY, BigMapBoard::PathMaxY);
}

namespace {

// Returns false so that a caller can report and leave in one statement. A null error pointer just
// drops the text.
bool Fail(std::string* error, std::string text) {
    if (error) *error = std::move(text);
    return false;
}

bool InBand(const Cell& assetCell) {
    // Stored cells lack the board's start offset in x. It is added for this test only; the layout
    // keeps the cell as it was stored.
    return BigMapBoard::InFogBand(assetCell + Cell{BigMapBoard::PathStartOffsetX, 0});
}

bool ReadCell(CodecReader& r, Cell& c) {
    int32_t x = 0, y = 0;
    if (!r.Int32(x) || !r.Int32(y)) return false;
    c = {x, y};
    return true;
}

bool DecodeInto(std::span<const std::uint8_t> bytes, PathLayout& out, std::string* error) {
    CodecReader r(bytes);
    int32_t pathCount = 0;
    // Each path takes at least its count and two cells.
    if (!r.Count(pathCount, 20)) return Fail(error, "path count " + std::to_string(pathCount) + " beyond the bytes left");
    // The count was bounded by the bytes left, so a damaged one cannot ask for a huge allocation:
    // 100 bytes left allow 5 paths at most.
    out.paths.resize(static_cast<std::size_t>(pathCount));
    for (int32_t p = 0; p < pathCount; ++p) {
        int32_t n = 0;
        // A cell is two Int32 values, hence 8 bytes each.
        if (!r.Count(n, 8)) return Fail(error, "path " + std::to_string(p) + ": cell count beyond the bytes left");
        if (n < 2) return Fail(error, "path " + std::to_string(p) + " has " + std::to_string(n) + " cells (two at least)");
        Path& path = out.paths[static_cast<std::size_t>(p)];
        path.resize(static_cast<std::size_t>(n));
        for (Cell& c : path) {
            if (!ReadCell(r, c)) return Fail(error, "path " + std::to_string(p) + " is cut short");
            if (!InBand(c)) return Fail(error, "path " + std::to_string(p) + " cell " + CellText(c) + " is off the fog band");
        }
    }
    int32_t nodeCount = 0;
    // Each node needs 12 bytes at least: 8 for its cell here and 4 for the count of its list
    // further on.
    if (!r.Count(nodeCount, 12)) return Fail(error, "node count beyond the bytes left");
    std::vector<Cell> nodeCells(static_cast<std::size_t>(nodeCount));
    for (Cell& c : nodeCells) {
        if (!ReadCell(r, c)) return Fail(error, "node cells cut short");
        if (!InBand(c)) return Fail(error, "node cell " + CellText(c) + " is off the fog band");
    }
    // The lists come after all the node cells and in the same order, which is why the cells had to
    // be kept. The paths are complete by now, so each index can be checked against them.
    for (const Cell& c : nodeCells) {
        int32_t k = 0;
        if (!r.Count(k, 4)) return Fail(error, "node " + CellText(c) + ": path count beyond the bytes left");
        std::vector<int> list(static_cast<std::size_t>(k));
        for (int& i : list) {
            int32_t v = 0;
            if (!r.Int32(v)) return Fail(error, "node " + CellText(c) + " is cut short");
            // Must come before the index is used to fetch the path.
            if (v < 0 || v >= pathCount) return Fail(error, "node " + CellText(c) + " names path " + std::to_string(v) + " of " + std::to_string(pathCount));
            const Path& path = out.paths[static_cast<std::size_t>(v)];
            bool before = false;
            // The last cell is left out, since a node needs a next cell on each path it names. On
            // a path A, B, C a node may sit at A or B but not at C.
            for (std::size_t j = 0; j + 1 < path.size(); ++j) before = before || path[j] == c;
            if (!before) return Fail(error, "node " + CellText(c) + " is not on path " + std::to_string(v) + " before its end");
            i = v;
        }
        // If a cell is listed twice, the later list replaces the earlier one.
        out.nodes[c] = std::move(list);
    }
    int32_t levelCount = 0;
    // Here 12 bytes are the cell and its type.
    if (!r.Count(levelCount, 12)) return Fail(error, "level count beyond the bytes left");
    for (int32_t l = 0; l < levelCount; ++l) {
        Cell c;
        int32_t type = 0;
        if (!ReadCell(r, c) || !r.Int32(type)) return Fail(error, "levels cut short");
        if (!InBand(c)) return Fail(error, "level cell " + CellText(c) + " is off the fog band");
        out.levels[c] = type;
    }
    return true;
}

}  // namespace

std::optional<PathLayout> DecodePathData(std::span<const std::uint8_t> bytes, std::string* error) {
    // Decoding fills a local layout, so a failure part of the way gives the caller nothing instead
    // of half a map.
    PathLayout layout;
    if (!DecodeInto(bytes, layout, error)) return std::nullopt;
    return layout;
}

// One path of two cells without nodes or levels takes 32 bytes: 4 for the path count, 4 for the
// cell count, 16 for the cells and 4 for each of the two empty counts.
std::vector<std::uint8_t> EncodePathData(const PathLayout& layout) {
    CodecWriter w;
    w.PathList(layout.paths);
    w.Int32(static_cast<int32_t>(layout.nodes.Count()));
    for (const auto& [c, list] : layout.nodes.Entries()) {
        w.Int32(c.x);
        w.Int32(c.y);
    }
    // A second pass over the same entries, because the decoder expects all the cells before the
    // first list. Both passes must run in the same order, or lists would go to the wrong nodes.
    for (const auto& [c, list] : layout.nodes.Entries()) {
        w.Int32(static_cast<int32_t>(list.size()));
        for (int i : list) w.Int32(i);
    }
    w.Int32(static_cast<int32_t>(layout.levels.Count()));
    for (const auto& [c, type] : layout.levels.Entries()) {
        w.Int32(c.x);
        w.Int32(c.y);
        w.Int32(type);
    }
    return w.Take();
}

std::string BigMapPathScriptableObject::DataToString(std::span<const std::uint8_t> bytes) {
    std::string out;
    // A byte takes at most three digits and its separator, so the text never outgrows this. The
    // bytes 0 and 255 become "0$255$".
    out.reserve(bytes.size() * 4);
    for (std::uint8_t b : bytes) {
        out += std::to_string(b);
        out += '$';
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> BigMapPathScriptableObject::StringToData(std::string_view text) {
    std::vector<std::uint8_t> out;
    std::size_t start = 0;
    while (true) {
        const std::size_t sep = text.find('$', start);
        // Each number ends with a separator, so what follows the last one is normally empty. In
        // "1$2" only the 1 is read.
        if (sep == std::string_view::npos) break;  // the last piece is dropped
        try {
            out.push_back(config::BaseTypeTranslate::ToByte(text.substr(start, sep - start)));
        } catch (const std::exception&) {
            // ToByte reports a bad piece by throwing; one such piece refuses the whole layout.
            return std::nullopt;
        }
        start = sep + 1;
    }
    return out;
}

std::optional<BigMapPathScriptableObject> BigMapPathScriptableObject::FromJson(std::string_view json, std::string* error) {
    // Exceptions are turned off, so malformed JSON comes back as a discarded value and shares the
    // error of a document of the wrong shape.
    const auto doc = nlohmann::json::parse(json, nullptr, false);
    if (doc.is_discarded() || !doc.is_object() || !doc.contains("pathDataList") || !doc["pathDataList"].is_array()) {
        if (error) *error = "not a path asset";
        return std::nullopt;
    }
    BigMapPathScriptableObject asset;
    for (const auto& entry : doc["pathDataList"]) {
        if (!entry.is_string()) {
            if (error) *error = "a layout that is not text";
            return std::nullopt;
        }
        // Only the number text is checked here. Whether the bytes form a valid layout shows when
        // DecodePathData reads them.
        auto bytes = StringToData(entry.get<std::string>());
        if (!bytes) {
            if (error) *error = "a layout piece that is not a byte";
            return std::nullopt;
        }
        asset.pathDataList.push_back(std::move(*bytes));
    }
    return asset;
}

std::string BigMapPathScriptableObject::ToJson() const {
    nlohmann::json list = nlohmann::json::array();
    for (const auto& bytes : pathDataList) list.push_back(DataToString(bytes));
    // The type entry is written along but not looked at by FromJson, which needs only the list.
    return nlohmann::json{{"type", "BigMapPathScriptableObject"}, {"pathDataList", list}}.dump();
}

void BigMapData::Clear() {
    pathList.clear();
    nodeDic.Clear();
    staticDecorationMap.Clear();
    levelDic.Clear();
    levelNameDic.Clear();
    levelRewardDic.Clear();
}

namespace {
// Each byte is mixed in by xor and then a multiplication, so the order of the bytes matters.
// Changing either constant changes the digests, which then no longer match those made before.
struct Fnv {
    std::uint64_t h = 1469598103934665603ull;
    void Byte(std::uint8_t b) {
        h ^= b;
        h *= 1099511628211ull;
    }
    void Int(int v) {
        const auto u = static_cast<std::uint32_t>(v);
        for (int s = 24; s >= 0; s -= 8) Byte(static_cast<std::uint8_t>(u >> s));
    }
    void Text(const std::string& s) {
        // The length goes first, so that "ab", "c" and "a", "bc" give different byte sequences.
        Int(static_cast<int>(s.size()));
        for (char c : s) Byte(static_cast<std::uint8_t>(c));
    }
    void At(const Cell& c) {
        Int(c.x);
        Int(c.y);
    }
};
}  // namespace

// The order of the fields is part of the result: two digests can be compared only if both were
// made with the same sequence. Lists and maps are preceded by their sizes, so entries cannot slip
// from one into the next unnoticed.
std::string BigMapData::Digest() const {
    Fnv f;
    f.Int(static_cast<int>(pathList.size()));
    for (const Path& p : pathList) {
        f.Int(static_cast<int>(p.size()));
        for (const Cell& c : p) f.At(c);
    }
    f.Int(static_cast<int>(nodeDic.Count()));
    for (const auto& [c, list] : nodeDic.Entries()) {
        f.At(c);
        f.Int(static_cast<int>(list.size()));
        for (int i : list) f.Int(i);
    }
    f.Int(static_cast<int>(pathObjNameDic.Count()));
    for (const auto& [c, names] : pathObjNameDic.Entries()) {
        f.At(c);
        f.Int(static_cast<int>(names.size()));
        for (const auto& n : names) f.Text(n);
    }
    // The board's bounds are fixed, so its cells need no count ahead of them.
    for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
        for (int y = -BigMapBoard::PathMaxY; y <= BigMapBoard::PathMaxY; ++y) f.Byte(staticDecorationMap(x, y));
    }
    f.Int(outStaticObjIndex);
    for (const auto* m : {&levelDataDic, &levelDic}) {
        f.Int(static_cast<int>(m->Count()));
        for (const auto& [c, v] : m->Entries()) {
            f.At(c);
            f.Int(v);
        }
    }
    for (const auto* m : {&levelNameDic, &levelRewardDic}) {
        f.Int(static_cast<int>(m->Count()));
        for (const auto& [c, v] : m->Entries()) {
            f.At(c);
            f.Text(v);
        }
    }
    // Room for 16 hex digits and the closing zero. The padding keeps leading zeros, so the text
    // has the same length for any hash.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(f.h));
    return buf;
}

// Names a piece by the y step into the node and the y step out of it: y values 4, 5, 5 give
// "1to0". A neighbour with x 0 has its step replaced by a fixed 2, so leaving such a cell and then
// stepping from y 1 to 0 gives "2to-1". The last node is tested first and wins if both have x 0.
std::string GetPathName(const Cell& lastNode, const Cell& node, const Cell& nextNode) {
    if (lastNode.x == 0) return "2to" + std::to_string(nextNode.y - node.y);
    if (nextNode.x == 0) return std::to_string(node.y - lastNode.y) + "to2";
    return std::to_string(node.y - lastNode.y) + "to" + std::to_string(nextNode.y - node.y);
}

}  // namespace battle::bigmap
