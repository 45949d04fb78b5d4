#pragma once
// Replay settings shared by the lockstep and the game's replay and single-player managers, and
// the lockstep's own replay record: the players and every tick's input records of a battle.
//
// Byte form of a record (ToReplayBytes), little-endian; a string is an int32 byte count and its
// UTF-8 bytes (ASCII text reads the same as a count of characters and the characters):
//   int32  GameType
//   int32  Difficulty
//   int32  random seed of the battle
//   uint8  localPlayerId
//   per recorded player, in the order the players were first added:
//     uint8  id
//     uint8  trueIndex
//     string name
//     string prefabPath of the running lockstep's player with that id
//     string propertyConfig of that player
//     int32  number of recorded ticks
//     per recorded tick, in the order they were recorded:
//       int32 tick, int32 activePlayer, the input record's own byte form
//
// Reading a record back is not supported: GetReplayRecord logs that and gives nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <unordered_set>
#include <vector>

namespace sim {

enum class ReplayMode : int { NO_REPLAY = 0, RECORD_REPLAY = 1, LOAD_REPLAY = 2, SINGLE_PLAYER = 3 };

// The fields of a lockstep player that a record keeps.
struct ReplayPlayerInfo {
    std::uint8_t id = 0;
    std::string name;
    std::uint8_t trueIndex = 0;
    int roomIndex = 0;
    std::uint8_t playerType = 0;  // 0 human, 1 AI
};

// One player's input record of one tick, with the input already in its byte form.
struct RecordedInput {
    std::uint8_t ownerId = 0;
    std::int32_t tick = 0;
    std::int32_t activePlayer = 0;
    std::vector<std::uint8_t> inputBytes;
};

// What the running lockstep adds when a record becomes bytes.
struct ReplaySource {
    struct Paths {
        std::string prefabPath;
        std::string propertyConfig;
    };
    std::int32_t randomSeed = 0;
    // The running lockstep's player with that id; nothing when it has none (empty texts are written).
    std::function<const Paths*(std::uint8_t id)> player;
};

// Outcome of SaveRecord.
enum class ReplaySaveResult { NoSaver, Saved, Failed };

class ReplayRecord {
public:
    struct Player {
        ReplayPlayerInfo info;
        std::vector<RecordedInput> controls;  // in recording order, one per tick
        std::unordered_set<std::int32_t> ticks;
    };

    // Receives a finished record's bytes and the number of recorded players; returns false when
    // the bytes could not be kept (the saver logs why).
    using SaveCallback = std::function<bool(std::span<const std::uint8_t> replayRecord, int numberOfPlayers)>;

    static constexpr int LoopListCount = 200;

    // ---- process-wide settings ----
    static inline std::string curRecordFileName;
    static inline SaveCallback ReplayRecordSave;
    static inline std::shared_ptr<ReplayRecord> replayToLoad;
    static inline ReplayMode replayMode = ReplayMode::NO_REPLAY;
    static inline bool IsSaveRecord = false;
    static inline bool IsDeepLoadRecord = false;
    static inline bool IsSlowSpeedToDeepLoadRecord = false;
    static inline std::string ReplayPath;  // empty: none
    static inline int ReplayLevel = 1;
    static inline int DeepStateStartTick = 0;
    static inline int RandomSeed = 0;
    static inline int GameType = 0;
    static inline int Difficulty = 0;

    // Resets the per-battle flags; the level, seed, game type, difficulty, file name and the
    // record to load keep their values.
    static void ClearRecordFlag();

    // ---- one record ----
    std::uint8_t localPlayerId = 0;

    // Stores a copy of the player under its id (replacing an earlier one in place).
    void AddPlayer(const ReplayPlayerInfo& player, bool isLocal);

    // Adds each record to its owner's recorded ticks; the first record of a tick wins. Records of
    // owners that were never added are not kept.
    void AddSyncedData(std::span<const RecordedInput> records);

    const std::vector<Player>& Players() const { return players_; }
    const Player* FindPlayer(std::uint8_t id) const;

    static std::vector<std::uint8_t> ToReplayBytes(const ReplayRecord& replay, const ReplaySource& source);

    // Hands the record's bytes to ReplayRecordSave when one is set.
    static ReplaySaveResult SaveRecord(const ReplayRecord& replay, const ReplaySource& source);

    // Always nothing: reading records back is not supported, and that is logged as an error.
    static std::shared_ptr<ReplayRecord> GetReplayRecord(std::span<const std::uint8_t> bytes);

private:
    Player* FindPlayerMutable(std::uint8_t id);
    std::vector<Player> players_;  // in the order ids were first added
};

}  // namespace sim
