#pragma once
// Plays a recorded run (MatchRecord) again, headless and without a server: each recorded level
// (and each walk of the adventure map between levels, its map checksums compared tick by tick)
// is built as the recording peer built it (the level, the room's shared data, seed, scene name,
// players), its recorded ticks' input records are handed to the lockstep as if the room had
// relayed them, and every state hash and lockstep checksum the replay computes is compared with
// the recorded one. The first value that differs ends the replay: that tick is the first
// disagreeing one.
//
// What `client --replay FILE` prints, one line each:
//   replay: <n> levels, <players> players
//   level <name> <i>: <n> ticks                                   each level as it starts
//   map <name> <i>: <n> ticks                                     each walk of the adventure map
//   mismatch <level> <tick> hash|checksum: replayed <value>, recorded <value>   the first difference
//   replayed <n> ticks: <h> hashes and <c> checksums agree, final <level> <tick> <hash>
// Ticks are the level's own. Exit code: 0 every value agrees, 1 a mismatch, 2 the record cannot
// be read or the replay could not run through.

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/MatchRecord.h"

namespace app {

struct ReplayResult {
    static constexpr int kAgree = 0;
    static constexpr int kMismatch = 1;
    static constexpr int kFailed = 2;

    int code = kFailed;
    // The first disagreeing tick (of its session, the index into the record's sessions) and what
    // disagreed ("hash" or "checksum"); -1 when none.
    int mismatchSession = -1;
    int mismatchTick = -1;
    std::string mismatchWhat;
    int ticksRun = 0;
    int hashesCompared = 0;
    int checksumsCompared = 0;
    std::string error;  // kFailed: why
};

// Told after every replayed tick; the benchmarks measure with it.
struct ReplayTick {
    int ticksRun = 0;         // ticks replayed so far, over all levels
    std::size_t session = 0;  // the record's session (level) the tick belongs to
    std::size_t bodies = 0;   // simulated bodies of the level's world
    int heroesAlive = 0;      // heroes with health left at the tick's start
    bool levelChange = false; // the level asked for its next scene in this tick (the next load begins)
};
using ReplayTicked = std::function<void(const ReplayTick&)>;

// Plays the record; lines go to out when it is not null. tablesDir: the config tables (loaded once
// per process; the heroes' template files are read from its parent folder); empty: the built-in
// content folder.
ReplayResult ReplayMatch(const MatchRecord& record, std::FILE* out, const std::string& tablesDir = {},
                         const ReplayTicked& ticked = {});
// Reads the file and plays it; the exit code of `client --replay`.
int RunReplayFile(const std::string& path, std::FILE* out, std::FILE* err, const std::string& tablesDir = {});

}  // namespace app
