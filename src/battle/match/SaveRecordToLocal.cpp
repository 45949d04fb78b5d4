/*
 * Stores whole-match replay records as one file per room in a fixed save folder, and lists, loads
 * and clears them. Init routes the lockstep's save callback to SaveRecord; the other methods work
 * without it. Failures while saving, loading or clearing end as a log line, not as an exception to
 * the caller.
 */
#include "battle/match/SaveRecordToLocal.h"

#include <algorithm>
#include <filesystem>

#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SceneChanges.h"
#include "platform/log/Logger.h"
#include "platform/save/SaveFile.h"
#include "sim/replay/ReplayRecord.h"

namespace match {
namespace {

constexpr std::string_view kExtension = ".data";

}  // namespace

void SaveRecordToLocal::Init() {
    // A repeated call leaves the callback alone, even if other code has replaced it in the
    // meantime.
    if (isInit_) return;
    isInit_ = true;
    sim::ReplayRecord::ReplayRecordSave = [](std::span<const std::uint8_t> bytes, int players) {
        return SaveRecord(bytes, players);
    };
}

bool SaveRecordToLocal::SaveRecord(std::span<const std::uint8_t> replayRecord, int /*numberOfPlayers*/) {
    const std::string room = RoomCustomDataManager::Instance().roomName.value_or("");
    if (!IsSafePathName(room)) {
        engine::Logger::Error("SaveRecordToLocal: room name '" + room + "' is not a plain file name; record not saved");
        return false;
    }
    try {
        // The path depends only on the room name, so two matches in a room of the same name share
        // one file.
        save::SaveFile::SaveRaw(std::string(kFolder) + "/" + room + std::string(kExtension), replayRecord);
        return true;
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("SaveRecordToLocal: ") + e.what());
        return false;
    }
}

std::vector<std::string> SaveRecordToLocal::GetReplayFiles() {
    std::vector<std::string> names;
    std::error_code ec;
    const std::filesystem::path folder = save::SaveFile::Resolve(kFolder);
    if (!std::filesystem::is_directory(folder, ec)) return names;
    // With the error code, a folder that cannot be opened yields the end iterator and thus an
    // empty list. An entry whose type cannot be read is skipped.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        if (entry.is_regular_file(ec)) names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void SaveRecordToLocal::LoadReplay(const std::string& fileName) {
    if (!IsSafePathName(fileName)) {
        engine::Logger::Error("SaveRecordToLocal: '" + fileName + "' is not a plain file name; nothing loaded");
        return;
    }
    std::string name = fileName;
    // Only the published name loses its extension: "Room7.data" becomes "Room7". The load below
    // uses fileName unchanged, so callers pass the full name as GetReplayFiles returns it.
    if (name.size() >= kExtension.size() && name.compare(name.size() - kExtension.size(), kExtension.size(), kExtension) == 0) {
        name.resize(name.size() - kExtension.size());
    }
    // Set before the load, so it names the requested file even when loading fails and replayToLoad
    // becomes null. A refused name changes neither.
    sim::ReplayRecord::curRecordFileName = name;
    try {
        const auto bytes = save::SaveFile::LoadRawBytes(std::string(kFolder) + "/" + fileName);
        sim::ReplayRecord::replayToLoad = sim::ReplayRecord::GetReplayRecord(bytes);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("SaveRecordToLocal: ") + e.what());
        sim::ReplayRecord::replayToLoad = nullptr;
    }
}

void SaveRecordToLocal::ClearAllReplay() {
    try {
        save::SaveFile::DeleteDirectory(kFolder);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("SaveRecordToLocal: ") + e.what());
    }
}

}  // namespace match
