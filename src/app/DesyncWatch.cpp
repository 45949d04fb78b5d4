/*
 * Keeps a battle's recent states and hashes in two rings indexed by tick modulo kRing, and checks
 * the hashes against those of peers. Record fills both rings, TakeTrail packs the hashes not sent
 * yet, and Compare unpacks a peer's trail and looks its ticks up in the own ring. The first
 * mismatch, from Compare or OnChecksumMismatch, goes through Write, which sets report_ and so
 * shuts out later reports. The mutex covers the hash ring but not the states.
 */
#include "app/DesyncWatch.h"

#include <algorithm>
#include <fstream>

#include "platform/engine/Logger.h"

namespace app {
namespace {

// Lowest byte first on any host: 0x0102 in 4 bytes goes out as 02 01 00 00.
void PutLe(std::vector<std::uint8_t>& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

std::uint64_t GetLe(std::span<const std::uint8_t> in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | in[at + static_cast<std::size_t>(i)];
    return v;
}

}  // namespace

void DesyncWatch::Record(const BattleState& state, std::uint64_t hash) {
    if (state.tick < 0) return;
    // Tick 300 lands in slot 300 % 256 = 44 and replaces tick 44.
    BattleState& kept = states_[static_cast<std::size_t>(state.tick % kRing)];
    if (&kept != &state) kept = state;
    std::lock_guard lock(mutex_);
    hashes_[static_cast<std::size_t>(state.tick % kRing)] = Entry{state.tick, hash};
    lastRecorded_ = state.tick;
}

const BattleState* DesyncWatch::StateAt(int tick) const {
    if (tick < 0) return nullptr;
    const BattleState& s = states_[static_cast<std::size_t>(tick % kRing)];
    // The slot may hold another tick by now: asking for 44 after 300 was recorded gives null.
    return s.tick == tick ? &s : nullptr;
}

void DesyncWatch::TakeTrail(std::vector<std::uint8_t>& out) {
    out.clear();
    std::lock_guard lock(mutex_);
    if (lastRecorded_ < 0) return;
    // Oldest first; what fell out of the ring is skipped.
    int from = std::max(lastSent_ + 1, lastRecorded_ - kRing + 1);
    // With lastSent_ 9 and lastRecorded_ 300, `from` is max(10, 45) = 45; this trail carries ticks
    // 45 to 60 and the next one goes on from 61.
    int count = 0;
    for (int t = from; t <= lastRecorded_ && count < kTrailMax; ++t) {
        const Entry& e = hashes_[static_cast<std::size_t>(t % kRing)];
        // A tick that was never recorded leaves an older entry in its slot; skipping it does not
        // use up the trail's count.
        if (e.tick != t) continue;
        PutLe(out, static_cast<std::uint32_t>(t), 4);
        PutLe(out, e.hash, 8);
        lastSent_ = t;
        ++count;
    }
}

void DesyncWatch::Compare(int fromPlayer, std::span<const std::uint8_t> trail) {
    if (trail.empty()) return;
    // A partial entry, or more than 16 * 12 = 192 bytes, rejects the whole trail before GetLe
    // indexes into it.
    if (trail.size() % kTrailEntryBytes != 0 || trail.size() > kTrailEntryBytes * kTrailMax) {
        if (!malformedLogged_) {
            malformedLogged_ = true;
            engine::Logger::Warning("battle: hash trail of player " + std::to_string(fromPlayer) + " has " +
                                    std::to_string(trail.size()) + " bytes; ignored");
        }
        return;
    }
    for (std::size_t at = 0; at < trail.size(); at += kTrailEntryBytes) {
        const int tick = static_cast<int>(static_cast<std::int32_t>(GetLe(trail, at, 4)));
        const std::uint64_t theirs = GetLe(trail, at + 4, 8);
        // Copied out under the lock, so that the comparison and the writing of a report run
        // without holding up the send task.
        Entry own;
        {
            std::lock_guard lock(mutex_);
            if (tick >= 0) own = hashes_[static_cast<std::size_t>(tick % kRing)];
        }
        if (tick < 0 || own.tick != tick) continue;  // not simulated here yet, or long gone
        ++compared_;
        if (own.hash == theirs) {
            if (tick > lastAgreed_) lastAgreed_ = tick;
            continue;
        }
        if (report_) return;
        Report r;
        r.firstTick = tick;
        r.otherPlayer = fromPlayer;
        r.ownHash = HashHex(own.hash);
        r.otherHash = HashHex(theirs);
        r.how = "per-tick hash";
        Write(std::move(r));
        return;
    }
}

void DesyncWatch::OnChecksumMismatch(int tick, int fromPlayer, const std::string& own, const std::string& theirs) {
    if (report_) return;
    Report r;
    r.firstTick = tick;
    r.otherPlayer = fromPlayer;
    r.ownHash = own;
    r.otherHash = theirs;
    r.how = "checksum";
    Write(std::move(r));
}

void DesyncWatch::Write(Report report) {
    if (!reportPath_.empty()) {
        std::ofstream file(reportPath_, std::ios::binary | std::ios::trunc);
        file << "first disagreeing tick " << report.firstTick << "\n";
        if (const BattleState* s = StateAt(report.firstTick)) {
            file << s->Text();
        } else {
            file << "(the state of tick " << report.firstTick << " is no longer kept)\n";
        }
        // On a stream failure the path stays empty, but the report is still kept and handed on.
        if (file) {
            report.path = reportPath_;
        } else {
            engine::Logger::Error("battle: cannot write the desync report " + reportPath_);
        }
    }
    // Set before the callback runs, so HasDesync is already true inside it.
    report_ = report;
    if (onReport) onReport(*report_);
}

}  // namespace app
