#pragma once
// A recorded demonstration match: what `client --record FILE` keeps and `client --replay FILE`
// plays back headless. It holds what the battle needs to be built again (seed, the lockstep's
// scene name, its players) and every simulated tick's input records as the lockstep ran them,
// with what the recording peer computed (the state hash at the start of every tick and each
// lockstep checksum), so that playback checks itself tick by tick.
//
// Byte form, little-endian; a string is an int32 byte count and its UTF-8 bytes:
//   4 bytes  "TDMR"
//   u8       version (1)
//   u32      random seed of the battle
//   string   the lockstep's scene name
//   u8       the recording peer's player id
//   i32      player count (1 to 255), each:
//              u8 id, string name
//   i32      tick count, each (ascending ticks):
//              i32 tick, i32 record count (0 to 255), each: the stored form of an input record
//              (SyncedData::EncodeStored)
//   i32      hash count, each (ascending ticks): i32 tick, u64 state hash at the tick's start
//   i32      checksum count, each (ascending ticks): i32 tick, string checksum (hex)
// Nothing may follow. Every count is checked against the bytes that remain before anything is
// allocated.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sim/lockstep/LockstepTypes.h"

namespace demo {
class DemoBattle;
}

namespace sim {
struct LockstepServices;
class SyncedData;
}  // namespace sim

namespace app {

struct MatchRecord {
    static constexpr std::uint8_t kVersion = 1;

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

    std::uint32_t seed = 0;
    std::string sceneName;
    std::uint8_t localId = 0;
    std::vector<Player> players;
    std::vector<Tick> ticks;
    std::vector<Hash> hashes;
    std::vector<Checksum> checksums;

    [[nodiscard]] std::vector<std::uint8_t> Encode() const;
    // Nothing, and a reason naming the byte where reading stopped, when the bytes are not a
    // whole record of a known version.
    static std::optional<MatchRecord> Decode(std::span<const std::uint8_t> bytes, std::string& error);

    // Written whole through a temporary file, so that a failed write leaves no half record.
    bool WriteFile(const std::string& path, std::string& error) const;
    static std::optional<MatchRecord> ReadFile(const std::string& path, std::string& error);
};

// Records the battle of this client: the lockstep hands it every simulated tick's records
// (the replay sink), the battle its hashes and checksums. Prepare before the battle is built,
// Attach once it is, Finish when the battle is over (before it is destroyed).
class MatchRecorder final : public sim::ISyncedDataSink {
public:
    explicit MatchRecorder(std::string path) : path_(std::move(path)) {}
    ~MatchRecorder() override;
    MatchRecorder(const MatchRecorder&) = delete;
    MatchRecorder& operator=(const MatchRecorder&) = delete;

    [[nodiscard]] bool Enabled() const { return !path_.empty(); }
    void Prepare(sim::LockstepServices& services);
    // Chains itself before the battle's onTick and onChecksum handlers set so far.
    void Attach(demo::DemoBattle& battle);
    // Takes the players, seed and scene name from the running lockstep and writes the file.
    bool Finish(std::string& error);

    void SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) override;
    [[nodiscard]] const MatchRecord& Record() const { return record_; }

private:
    std::string path_;
    demo::DemoBattle* battle_ = nullptr;
    MatchRecord record_;
    bool finished_ = false;
};

}  // namespace app
