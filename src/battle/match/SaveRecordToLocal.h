#pragma once
// An optional store of the lockstep's own whole-match replay records: "ReplayRecord/{room}.data"
// under the save folder, one file per room. Installed only on request (Init); the start-up does
// not install it.
//
// The room name and the file names come from outside (the room server, a developer list): a
// name with a path separator, "..", a control character or nothing at all is refused with one
// error line, so no path leaves the folder.

#include <span>
#include <string>
#include <vector>

namespace match {

class SaveRecordToLocal {
public:
    static constexpr const char* kFolder = "ReplayRecord";

    // Once per process: records the lockstep saves go to SaveRecord.
    static void Init();
    // Writes the bytes as the current room's file; false (and an error line) when that fails.
    static bool SaveRecord(std::span<const std::uint8_t> replayRecord, int numberOfPlayers);
    // The file names of the folder, in name order; empty without the folder.
    static std::vector<std::string> GetReplayFiles();
    // Names the file the record to load (reading records back gives nothing, as the lockstep's
    // own reader does).
    static void LoadReplay(const std::string& fileName);
    static void ClearAllReplay();

private:
    static inline bool isInit_ = false;
};

}  // namespace match
