#pragma once
// Desync detection and the desync report of a battle.
//
// Every tick the battle records the hash of its state (BattleState) and keeps the last kRing
// states. Each input record a peer sends carries the hashes of the ticks it simulated since its
// previous record (the "trail", oldest first, at most kTrailMax), so every peer hears every
// other peer's per-tick hashes in the same relayed ticks and compares them with its own. The
// first tick whose hashes differ is the first disagreeing tick: both peers find it (each from
// the other's trail) and each writes its report, "first disagreeing tick N" followed by the
// text of its own state at N, so the two files diff to exactly the fields that differ. The
// lockstep's own checksum (every 500th tick) reports too, should no trail have caught it.
//
// Comparing never changes the simulation: it only reads the records.
//
// Threads: Record, Compare and the reports are main-thread; TakeTrail runs on the lockstep's
// send task; the hash ring they share is locked.

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/BattleState.h"

namespace app {

class DesyncWatch {
public:
    static constexpr int kRing = 256;
    static constexpr int kTrailMax = 16;
    static constexpr std::size_t kTrailEntryBytes = 12;  // int32 tick, uint64 hash, little-endian

    struct Report {
        int firstTick = -1;
        int otherPlayer = 0;
        std::string ownHash;
        std::string otherHash;
        std::string how;  // "per-tick hash" or "checksum"
        std::string path;  // the file written, empty when none
    };

    // reportPath: where the report goes; empty writes no file.
    explicit DesyncWatch(std::string reportPath) : reportPath_(std::move(reportPath)) {}

    // Keeps the state and its hash. A state filled in place in KeptState(tick) is not copied.
    void Record(const BattleState& state, std::uint64_t hash);
    // Where the state of a tick (from 0) is kept: a battle fills it there and then records it.
    [[nodiscard]] BattleState& KeptState(int tick) { return states_[static_cast<std::size_t>(tick % kRing)]; }
    // The trail for the next input record (empty when nothing new).
    void TakeTrail(std::vector<std::uint8_t>& out);
    void Compare(int fromPlayer, std::span<const std::uint8_t> trail);
    void OnChecksumMismatch(int tick, int fromPlayer, const std::string& own, const std::string& theirs);

    [[nodiscard]] bool HasDesync() const { return report_.has_value(); }
    [[nodiscard]] const std::optional<Report>& FirstReport() const { return report_; }
    [[nodiscard]] int LastAgreedTick() const { return lastAgreed_; }
    [[nodiscard]] int ComparedTicks() const { return compared_; }
    // The kept state of a tick, or null.
    [[nodiscard]] const BattleState* StateAt(int tick) const;

    std::function<void(const Report&)> onReport;

private:
    struct Entry {
        int tick = -1;
        std::uint64_t hash = 0;
    };
    void Write(Report report);

    std::string reportPath_;
    mutable std::mutex mutex_;
    std::array<Entry, kRing> hashes_{};
    int lastRecorded_ = -1;
    int lastSent_ = -1;  // send task
    std::vector<BattleState> states_ = std::vector<BattleState>(kRing);
    int lastAgreed_ = -1;
    int compared_ = 0;
    bool malformedLogged_ = false;
    std::optional<Report> report_;
};

}  // namespace app
