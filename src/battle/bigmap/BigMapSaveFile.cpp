/*
 * Stores a room's map as a compact byte stream and reads it back. SaveData encodes the paths and
 * the two text maps into a file named after the room's hash, and LoadData passes that file's bytes
 * to Decode. The stream carries no tags, so Encode and Decode must keep the same order of fields.
 * Decode fills local containers and touches the caller's map only after the whole stream has
 * proved consistent.
 */
#include "battle/bigmap/BigMapSaveFile.h"

#include "battle/bigmap/BigMapCodec.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "startup/bundles/HashUtil.h"

namespace battle::bigmap {

std::string BigMapSaveFile::FileName(std::string_view roomName) {
    // Hashing keeps characters of the room name that a path could not hold, such as slashes, out
    // of the file name.
    return std::string(BigMapDataSavePath) + BundleWorks::HashUtil::Get(roomName, false);
}

std::vector<std::uint8_t> BigMapSaveFile::Encode(const BigMapData& map) {
    CodecWriter w;
    w.PathList(map.pathList);
    // Names come before rewards; each block is a count followed by x, y and text per cell.
    for (const auto* texts : {&map.levelNameDic, &map.levelRewardDic}) {
        w.Int32(static_cast<int32_t>(texts->Count()));
        for (const auto& [c, text] : texts->Entries()) {
            w.Int32(c.x);
            w.Int32(c.y);
            w.String(text);
        }
    }
    return w.Take();
}

namespace {
// Returns false in every case, so a caller can record the reason and fail in one statement; a null
// error pointer is allowed.
bool Refuse(std::string* error, std::string why) {
    if (error) *error = std::move(why);
    return false;
}

// Null texts read back as empty: the map keeps plain strings.
bool ReadTexts(CodecReader& r, CellMap<std::string>& out, const char* what, std::string* error) {
    int32_t n = 0;
    if (!r.Count(n, 10)) return Refuse(error, std::string(what) + " count beyond the bytes left");
    for (int32_t i = 0; i < n; ++i) {
        int32_t x = 0, y = 0;
        std::optional<std::string> text;
        if (!r.Int32(x) || !r.Int32(y) || !r.String(text)) return Refuse(error, std::string(what) + " cut short");
        // A cell that occurs twice keeps its later text.
        out[Cell{x, y}] = text.value_or("");
    }
    return true;
}
}  // namespace

bool BigMapSaveFile::Decode(std::span<const std::uint8_t> bytes, BigMapData& map, std::string* error) {
    CodecReader r(bytes);
    std::vector<Path> paths;
    int32_t pathCount = 0;
    if (!r.Count(pathCount, 4)) return Refuse(error, "path count beyond the bytes left");
    paths.resize(static_cast<std::size_t>(pathCount));
    for (Path& p : paths) {
        int32_t n = 0;
        // Two Int32 values make a cell 8 bytes long. Checking the count against the bytes left
        // comes before resize, so a damaged count cannot cause a huge allocation.
        if (!r.Count(n, 8)) return Refuse(error, "cell count beyond the bytes left");
        p.resize(static_cast<std::size_t>(n));
        for (Cell& c : p) {
            if (!r.Int32(c.x) || !r.Int32(c.y)) return Refuse(error, "path cut short");
        }
    }
    CellMap<std::string> names;
    CellMap<std::string> rewards;
    if (!ReadTexts(r, names, "level name", error) || !ReadTexts(r, rewards, "level reward", error)) return false;
    if (r.Left() != 0) return Refuse(error, std::to_string(r.Left()) + " bytes past the end of the map");
    map.pathList = std::move(paths);
    map.levelNameDic = std::move(names);
    map.levelRewardDic = std::move(rewards);
    return true;
}

void BigMapSaveFile::SaveData(const BigMapData& map, std::string_view roomName) {
    save::SaveFile::SaveRaw(FileName(roomName), Encode(map));
}

bool BigMapSaveFile::LoadData(BigMapData& map, std::string_view roomName) {
    const std::string name = FileName(roomName);
    // A missing file is an ordinary case and is not logged.
    if (!save::SaveFile::FileExists(name)) return false;
    std::string why;
    try {
        if (Decode(save::SaveFile::LoadRawBytes(name), map, &why)) return true;
    } catch (const std::exception& e) {
        why = e.what();
    }
    engine::Logger::Error("big map file " + name + " refused: " + why);
    return false;
}

void BigMapSaveFile::DeleteData(std::string_view roomName) {
    // An empty room name would still produce a file name, so it is stopped before anything is
    // deleted.
    if (roomName.empty()) return;
    const std::string name = FileName(roomName);
    if (save::SaveFile::FileExists(name)) save::SaveFile::DeleteFile(name);
}

}  // namespace battle::bigmap
