#pragma once
// The lockstep's replay file store: files "replay_<local date-time in 100 ns ticks since year 1>_
// <number of players>.tdr" in the folder "replays" (or "replays/<context>") of the persistent
// data folder. Writes are atomic; a failed write is logged and reported, and leaves no file.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/replay/ReplayRecord.h"

namespace sim {

// One replay file of the store.
class ReplayRecordInfo {
public:
    explicit ReplayRecordInfo(const std::filesystem::path& file);

    std::filesystem::file_time_type creationDate;
    std::string fileFullName;
    int numberOfPlayers = 1;

    // ReplayRecord::replayToLoad = the file's record (always nothing: reading is not supported).
    void Load() const;
};

class ReplayUtils {
public:
    static constexpr std::string_view FolderName = "replays";
    // Optional sub-folder: one folder name; with a path separator, ".." or a control character
    // the store refuses to work (CheckReplayFolder throws, SaveRecord logs and writes nothing).
    static inline std::string replayContext;

    // Makes SaveRecord the record saver of ReplayRecord.
    static void Init();

    // The replay folder, made when missing. Throws save::SaveError when it cannot be made or
    // replayContext is not a plain folder name.
    static std::string CheckReplayFolder();

    // Writes the bytes as a new replay file; false (and an error in the log) when that fails.
    static bool SaveRecord(std::span<const std::uint8_t> replayRecord, int numberOfPlayers);

    // The replay files of the folder, newest first.
    static std::vector<ReplayRecordInfo> GetContextRecords();

    // Deletes every replay file of the folder.
    static void ClearAllReplayRecords();

    // Reads the file and gives its record; nothing when reading fails.
    static std::shared_ptr<ReplayRecord> GetReplayRecord(const std::string& fileFullName);

    // The current local date-time as 100 ns ticks since 0001-01-01, as the file names carry it.
    static std::int64_t NowTicks();
    static std::string FileName(const std::string& folder, std::int64_t ticks, int numberOfPlayers);
};

}  // namespace sim
