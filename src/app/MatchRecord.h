#pragma once
// A recorded run: what `client --record FILE` keeps and `client --replay FILE` plays back
// headless. A run is a chain of levels, each its own lockstep session; for each the record holds
// what the level's battle needs to be built again (the level, the seed, the lockstep's scene
// name, its players, the room's shared data as the battle was built) and every simulated tick's
// input records as the lockstep ran them, with what the recording peer computed (the state hash
// at the start of every tick, each lockstep checksum and the checksum of the session's last tick),
// so that playback checks itself tick by tick. Ticks are the session's own (every level starts
// again at zero). A level runs fewer ticks than the lockstep's checksum interval, so the checksum
// of the last tick is what makes every session carry one.
//
// Byte form, little-endian; a string is an int32 byte count and its UTF-8 bytes:
//   4 bytes  "TDMR"
//   u8       version (4; 3 and 2 are read too: neither has the room flags, and 2 has no state
//            checksums; version 1 held one battle of a game no longer played)
//   u8       the recording peer's player id
//   i32      level count (1 to 255), each: string level name (the run's levels in order)
//   i32      session count (1 to 255), each:
//              i32    level index (into the levels)
//              i32    ticks of the run before this session
//              u32    random seed of the session
//              string the lockstep's scene name
//              i32    byte count, the room's shared data as the battle was built
//                     (RoomCustomDataManager::Serialize)
//              u8     room flags (version 4): bit 0 the room was a developer room (its console
//                     commands ran); bit 1 the session is the adventure map's walk (its level
//                     index is 0 and unused, the map is the room's, and its checksums are the
//                     map's of every tick, no hashes); other bits 0
//              i32    player count (1 to 255), each: u8 id, string name
//              i32    tick count, each (ascending ticks):
//                       i32 tick, i32 record count (0 to 255), each: the stored form of an
//                       input record (SyncedData::EncodeStored)
//              i32    hash count, each (ascending ticks): i32 tick, u64 state hash at the tick's start
//              i32    checksum count, each (ascending ticks): i32 tick, string checksum (hex)
//              i32    state checksum count (version 3), each (ascending ticks): i32 tick, string:
//                     the lockstep's checksum of the world at the start of that tick, as the
//                     battle records its state (the session's last tick)
// Nothing may follow. Every count is checked against the bytes that remain before anything is
// allocated.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/lockstep/LockstepTypes.h"


namespace sim {
struct LockstepServices;
class SyncedData;
}  // namespace sim

namespace app {

class BigMapPhase;
class RunBattle;

struct MatchRecord {
    static constexpr std::uint8_t kVersion = 4;
    // The oldest version still read (it has no state checksums).
    static constexpr std::uint8_t kOldestVersion = 2;

    struct Player {
        std::uint8_t id = 0;
        std::string name;
    };
    struct Tick {
        std::int32_t tick = 0;
        std::vector<std::vector<std::uint8_t>> records;  // stored forms
    };
    struct Hash {
        std::int32_t tick = 0;
        std::uint64_t hash = 0;
    };
    struct Checksum {
        std::int32_t tick = 0;
        std::string value;
    };
    // One level's lockstep session.
    struct Session {
        std::int32_t levelIndex = 0;
        std::int32_t tickOffset = 0;
        std::uint32_t seed = 0;
        std::string sceneName;
        std::vector<std::uint8_t> room;
        bool developerRoom = false;
        bool map = false;  // the adventure map's walk between two levels
        std::vector<Player> players;
        std::vector<Tick> ticks;
        std::vector<Hash> hashes;
        std::vector<Checksum> checksums;
        std::vector<Checksum> stateChecksums;
    };

    std::uint8_t localId = 0;
    std::vector<std::string> levels;
    std::vector<Session> sessions;

    [[nodiscard]] std::vector<std::uint8_t> Encode() const;
    // Nothing, and a reason naming the byte where reading stopped, when the bytes are not a
    // whole record of a known version.
    static std::optional<MatchRecord> Decode(std::span<const std::uint8_t> bytes, std::string& error);

    // Written whole through a temporary file, so that a failed write leaves no half record.
    bool WriteFile(const std::string& path, std::string& error) const;
    static std::optional<MatchRecord> ReadFile(const std::string& path, std::string& error);
};

// Records the run of this client, level by level: the lockstep hands it every simulated tick's
// records (the replay sink), the battle its hashes and checksums. For each level: Prepare before
// its battle is built, Attach once it is, EndSession before it is destroyed; Finish writes the
// file once the run is over.
class MatchRecorder final : public sim::ISyncedDataSink {
public:
    explicit MatchRecorder(std::string path) : path_(std::move(path)) {}
    ~MatchRecorder() override;
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    [[nodiscard]] bool Enabled() const { return !path_.empty(); }
    // Opens the level's session; room: the room's shared data the battle is built from.
    void Prepare(sim::LockstepServices& services, const std::vector<std::string>& levels, std::size_t levelIndex,
                 int tickOffset, std::vector<std::uint8_t> room, bool developerRoom = false);
    // Opens a session of the adventure map's walk.
    void PrepareMap(sim::LockstepServices& services, const std::vector<std::string>& levels, int tickOffset,
                    std::vector<std::uint8_t> room, bool developerRoom = false);
    // Chains itself before the battle's onTick and onChecksum handlers set so far.
    void Attach(RunBattle& battle);
    // Keeps the map's checksum of every tick.
    void AttachMap(BigMapPhase& phase);
    // Takes the players, seed and scene name from the running lockstep; the session is closed.
    void EndSession();
    // Closes the open session and writes the file.
    bool Finish(std::string& error);

    void SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) override;
    [[nodiscard]] const MatchRecord& Record() const { return record_; }

private:
    [[nodiscard]] MatchRecord::Session* Open() { return open_ && !record_.sessions.empty() ? &record_.sessions.back() : nullptr; }

    std::string path_;
    RunBattle* battle_ = nullptr;
    BigMapPhase* map_ = nullptr;
    MatchRecord record_;
    bool open_ = false;
    bool finished_ = false;
    // The open session's latest state checksums by tick (a few: the last recorded input tick may
    // lag the last tick simulated).
    std::map<int, std::string> stateChecksums_;
};

}  // namespace app
