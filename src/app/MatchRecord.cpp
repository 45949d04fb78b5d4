/*
 * Turns a played run into a binary record and back, and collects that record while the run is
 * played. Prepare opens a session and makes the recorder the lockstep's replay sink; Attach or
 * AttachMap then wraps the callbacks of the battle or map, so hashes and checksums arrive beside
 * the input records from SetSyncedData. EndSession reads the seed, scene and players from the
 * simulation that ran and closes the session, and Finish writes the file. Encode and Decode walk
 * the same field order, so a change to one needs the same change in the other and a new version
 * number.
 */
#include "app/MatchRecord.h"

#include <cstring>
#include <iterator>

#include "app/BigMapPhase.h"
#include "app/RunBattle.h"
#include "platform/save/SaveFile.h"
#include "sim/input/ByteReader.h"
#include "sim/input/SyncedData.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/math/TDRandom.h"
#include "sim/replay/ReplayRecord.h"

namespace app {
namespace {

constexpr char kMagic[4] = {'T', 'D', 'M', 'R'};
// The smallest stored input record (tag, version, the fields with empty texts and no entries):
// bounds a record count against the bytes left.
constexpr std::size_t kMinStoredRecord = 4 + 1 + 4 + 3 + 4 + 4;

// The casts keep the bits: 0xFFFFFFFF goes out as -1 and becomes 0xFFFFFFFF again when Decode
// casts it back.
void WriteU32(std::vector<std::uint8_t>& out, std::uint32_t v) { sim::WriteI32(out, static_cast<std::int32_t>(v)); }
void WriteU64(std::vector<std::uint8_t>& out, std::uint64_t v) { sim::WriteI64(out, static_cast<std::int64_t>(v)); }

// Reads a count and checks that that many items of at least minBytes each can follow.
bool ReadCount(sim::ByteReader& r, std::int32_t max, std::size_t minBytes, std::int32_t& count) {
    if (!r.ReadI32(count)) return false;
    if (count < 0 || count > max) return false;
    // Checking against the bytes left keeps a damaged count from making Decode reserve a huge
    // vector. Ten hashes of 12 bytes, for example, pass only with at least 120 bytes remaining.
    return static_cast<std::size_t>(count) * minBytes <= r.Remaining();
}

std::string At(std::size_t start, const std::string& what) {
    return what + " (byte " + std::to_string(start) + " of the record)";
}

}  // namespace

std::vector<std::uint8_t> MatchRecord::Encode() const {
    std::vector<std::uint8_t> out(kMagic, kMagic + 4);
    // Encode writes the newest layout whatever version a record was read from, so the fields that
    // Decode makes conditional on the version are written unconditionally here.
    sim::WriteU8(out, kVersion);
    sim::WriteU8(out, localId);
    sim::WriteI32(out, static_cast<std::int32_t>(levels.size()));
    for (const std::string& level : levels) sim::WriteString(out, level);
    sim::WriteI32(out, static_cast<std::int32_t>(sessions.size()));
    for (const Session& s : sessions) {
        sim::WriteI32(out, s.levelIndex);
        sim::WriteI32(out, s.tickOffset);
        WriteU32(out, s.seed);
        sim::WriteString(out, s.sceneName);
        sim::WriteI32(out, static_cast<std::int32_t>(s.room.size()));
        out.insert(out.end(), s.room.begin(), s.room.end());
        // Bit 0 marks a developer room and bit 1 a map session, so a map in a developer room gives
        // 3. Decode refuses values above 3, which means a new flag needs a new version and a wider
        // check there.
        sim::WriteU8(out, static_cast<std::uint8_t>((s.developerRoom ? 1 : 0) | (s.map ? 2 : 0)));
        sim::WriteI32(out, static_cast<std::int32_t>(s.players.size()));
        for (const Player& p : s.players) {
            sim::WriteU8(out, p.id);
            sim::WriteString(out, p.name);
        }
        sim::WriteI32(out, static_cast<std::int32_t>(s.ticks.size()));
        for (const Tick& t : s.ticks) {
            sim::WriteI32(out, t.tick);
            sim::WriteI32(out, static_cast<std::int32_t>(t.records.size()));
            // The input records follow each other without a length. Decode finds where each one
            // ends by decoding it.
            for (const auto& r : t.records) out.insert(out.end(), r.begin(), r.end());
        }
        sim::WriteI32(out, static_cast<std::int32_t>(s.hashes.size()));
        for (const Hash& h : s.hashes) {
            sim::WriteI32(out, h.tick);
            WriteU64(out, h.hash);
        }
        // Both lists share one layout and their order matters: Decode reads checksums first, then
        // state checksums, which it expects from version 3 on.
        for (const auto* list : {&s.checksums, &s.stateChecksums}) {
            sim::WriteI32(out, static_cast<std::int32_t>(list->size()));
            for (const Checksum& c : *list) {
                sim::WriteI32(out, c.tick);
                sim::WriteString(out, c.value);
            }
        }
    }
    return out;
}

// Input is checked as it is read, and the first failure ends the decoding with a text in error and
// no partial record. Older versions within the known range are read by skipping the fields they
// lack.
std::optional<MatchRecord> MatchRecord::Decode(std::span<const std::uint8_t> bytes, std::string& error) {
    if (bytes.size() < 5 || std::memcmp(bytes.data(), kMagic, 4) != 0) {
        error = "not a match record (it does not start with \"TDMR\")";
        return std::nullopt;
    }
    const std::uint8_t version = bytes[4];
    if (version < kOldestVersion || version > kVersion) {
        error = "match record version " + std::to_string(version) + " is not known (this client reads versions " +
                std::to_string(kOldestVersion) + " to " + std::to_string(kVersion) + ")";
        return std::nullopt;
    }
    sim::ByteReader r(bytes, 5);
    MatchRecord m;
    std::int32_t count = 0;
    std::size_t start = r.Offset();
    // The lambda captures start by reference, so the message names the offset last stored there.
    // That is why start is moved forward before each new field or entry.
    const auto fail = [&](const std::string& what) {
        error = At(start, what);
        return std::nullopt;
    };
    if (!r.ReadU8(m.localId)) return fail("the header is cut short");
    start = r.Offset();
    if (!ReadCount(r, 255, 4, count) || count == 0) return fail("the level count is impossible");
    for (std::int32_t i = 0; i < count; ++i) {
        start = r.Offset();
        std::string level;
        if (!r.ReadString(level)) return fail("level " + std::to_string(i) + " is cut short");
        m.levels.push_back(std::move(level));
    }
    start = r.Offset();
    std::int32_t sessionCount = 0;
    // 36 bytes are the least a session takes in the oldest layout: nine fields of four bytes,
    // namely level index, tick offset, seed, the lengths of scene name and room data, and the
    // counts of players, ticks, hashes and checksums. The flags and state checksums are left out
    // because older versions lack them.
    if (!ReadCount(r, 255, 36, sessionCount) || sessionCount == 0) return fail("the session count is impossible");
    for (std::int32_t n = 0; n < sessionCount; ++n) {
        const std::string of = " of session " + std::to_string(n);
        Session s;
        std::int32_t seed = 0;
        start = r.Offset();
        if (!r.ReadI32(s.levelIndex) || !r.ReadI32(s.tickOffset) || !r.ReadI32(seed) || !r.ReadString(s.sceneName)) {
            return fail("the header" + of + " is cut short");
        }
        if (s.levelIndex < 0 || static_cast<std::size_t>(s.levelIndex) >= m.levels.size()) {
            return fail("the level index " + std::to_string(s.levelIndex) + of + " names no level");
        }
        s.seed = static_cast<std::uint32_t>(seed);
        start = r.Offset();
        if (!ReadCount(r, INT32_MAX, 1, count)) return fail("the room data" + of + " is cut short");
        // ReadCount has already shown that count bytes follow, so both iterators stay inside the
        // input. The room data is copied without being interpreted.
        s.room.assign(bytes.begin() + static_cast<std::ptrdiff_t>(r.Offset()),
                      bytes.begin() + static_cast<std::ptrdiff_t>(r.Offset()) + count);
        // The bytes were copied past the reader, so a new one is set behind them; otherwise the
        // next field would be read from the room data.
        r = sim::ByteReader(bytes, r.Offset() + static_cast<std::size_t>(count));
        if (version >= 4) {
            start = r.Offset();
            std::uint8_t flags = 0;
            if (!r.ReadU8(flags)) return fail("the room flags" + of + " are cut short");
            if (flags > 3) return fail("the room flags" + of + " are not known");
            s.developerRoom = (flags & 1) != 0;
            s.map = (flags & 2) != 0;
        }

        start = r.Offset();
        if (!ReadCount(r, 255, 5, count) || count == 0) return fail("the player count" + of + " is impossible");
        for (std::int32_t i = 0; i < count; ++i) {
            start = r.Offset();
            Player p;
            if (!r.ReadU8(p.id) || !r.ReadString(p.name)) return fail("player " + std::to_string(i) + of + " is cut short");
            for (const Player& q : s.players) {
                // A repeated id would make it unclear which player an input record belongs to.
                // Comparing with every earlier player stays cheap, as the count is at most 255.
                if (q.id == p.id) return fail("player id " + std::to_string(p.id) + " is listed twice" + of);
            }
            s.players.push_back(std::move(p));
        }

        start = r.Offset();
        if (!ReadCount(r, INT32_MAX, 8, count)) return fail("the tick count" + of + " is impossible");
        s.ticks.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            start = r.Offset();
            Tick t;
            std::int32_t records = 0;
            if (!r.ReadI32(t.tick) || !ReadCount(r, 255, kMinStoredRecord, records)) {
                return fail("tick entry " + std::to_string(i) + of + " is cut short or holds an impossible record count");
            }
            // Ticks have to rise strictly but may leave gaps: 5 then 9 passes, 5 then 5 fails.
            // SetSyncedData keeps the same rule while recording.
            if (!s.ticks.empty() && t.tick <= s.ticks.back().tick) return fail("tick " + std::to_string(t.tick) + of + " is out of order");
            for (std::int32_t k = 0; k < records; ++k) {
                start = r.Offset();
                std::size_t offset = r.Offset();
                sim::SyncedData probe;
                // The decoded probe is thrown away. It serves to prove the record readable, to
                // move offset to its end and to give the tick that is compared with the entry's.
                if (!probe.DecodeStored(bytes, offset)) {
                    return fail("input record " + std::to_string(k) + " of tick " + std::to_string(t.tick) + of + " is damaged");
                }
                if (probe.tick != t.tick) {
                    return fail("input record " + std::to_string(k) + " of tick " + std::to_string(t.tick) + of + " says tick " +
                                std::to_string(probe.tick));
                }
                // The reader still stands at the record's first byte while offset is behind its
                // last, so this range is the stored record unchanged. The reader is then moved to
                // offset for the next one.
                t.records.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(r.Offset()),
                                       bytes.begin() + static_cast<std::ptrdiff_t>(offset));
                r = sim::ByteReader(bytes, offset);
            }
            s.ticks.push_back(std::move(t));
        }

        start = r.Offset();
        // A hash entry takes 12 bytes, four for the tick and eight for the hash.
        if (!ReadCount(r, INT32_MAX, 12, count)) return fail("the hash count" + of + " is impossible");
        s.hashes.reserve(static_cast<std::size_t>(count));
        for (std::int32_t i = 0; i < count; ++i) {
            Hash h;
            std::int64_t v = 0;
            if (!r.ReadI32(h.tick) || !r.ReadI64(v)) return fail("hash entry " + std::to_string(i) + of + " is cut short");
            h.hash = static_cast<std::uint64_t>(v);
            if (!s.hashes.empty() && h.tick <= s.hashes.back().tick) {
                return fail("hash of tick " + std::to_string(h.tick) + of + " is out of order");
            }
            s.hashes.push_back(h);
        }

        // Shared by both checksum lists. It returns a bool, so fail is called here just to fill
        // error, and the caller returns the empty result.
        const auto readChecksums = [&](std::vector<Checksum>& list, const std::string& what) {
            start = r.Offset();
            if (!ReadCount(r, INT32_MAX, 8, count)) {
                fail("the " + what + " count" + of + " is impossible");
                return false;
            }
            for (std::int32_t i = 0; i < count; ++i) {
                start = r.Offset();
                Checksum c;
                if (!r.ReadI32(c.tick) || !r.ReadString(c.value)) {
                    fail(what + " entry " + std::to_string(i) + of + " is cut short");
                    return false;
                }
                if (!list.empty() && c.tick <= list.back().tick) {
                    fail(what + " of tick " + std::to_string(c.tick) + of + " is out of order");
                    return false;
                }
                list.push_back(std::move(c));
            }
            return true;
        };
        if (!readChecksums(s.checksums, "checksum")) return std::nullopt;
        if (version >= 3 && !readChecksums(s.stateChecksums, "state checksum")) return std::nullopt;
        m.sessions.push_back(std::move(s));
    }
    start = r.Offset();
    // Leftover bytes mean that the counts and the content disagree, so the record is refused even
    // though each field could be read.
    if (!r.AtEnd()) return fail(std::to_string(r.Remaining()) + " bytes follow the end of the record");
    return m;
}

bool MatchRecord::WriteFile(const std::string& path, std::string& error) const {
    try {
        const std::vector<std::uint8_t> bytes = Encode();
        // Encoding and writing throw on failure; the catch turns that into false and a message, so
        // callers need no handler of their own for standard exceptions.
        save::SaveFile::WriteAtomic(path, bytes);
        return true;
    } catch (const std::exception& e) {
        error = "cannot write the match record " + path + ": " + e.what();
        return false;
    }
}

std::optional<MatchRecord> MatchRecord::ReadFile(const std::string& path, std::string& error) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = save::SaveFile::ReadAll(path);
    } catch (const std::exception& e) {
        error = "cannot read the match record " + path + ": " + e.what();
        return std::nullopt;
    }
    std::string why;
    // Decode knows nothing of the file, so its reason is collected separately and the path is put
    // in front.
    auto record = Decode(bytes, why);
    if (!record) error = path + ": " + why;
    return record;
}

// ---- recording ----

MatchRecorder::~MatchRecorder() {
    // The flag is static and would outlast the recorder. Nothing is written here: a record reaches
    // its file through Finish.
    if (Enabled()) sim::ReplayRecord::IsSaveRecord = false;
}

void MatchRecorder::Prepare(sim::LockstepServices& services, const std::vector<std::string>& levels, std::size_t levelIndex,
                            int tickOffset, std::vector<std::uint8_t> room, bool developerRoom) {
    if (!Enabled() || finished_) return;
    // The previous session is closed first, while its battle or map can still be asked for the
    // lockstep. Both must therefore be alive when the next level is prepared.
    EndSession();
    // The lockstep hands its ticks to the replay sink only while a record is being saved.
    sim::ReplayRecord::IsSaveRecord = true;
    // The services now point at this recorder, so it has to live as long as the lockstep may hand
    // it ticks.
    services.replaySaver = this;
    record_.levels = levels;
    MatchRecord::Session& s = record_.sessions.emplace_back();
    s.levelIndex = static_cast<std::int32_t>(levelIndex);
    s.tickOffset = tickOffset;
    s.room = std::move(room);
    s.developerRoom = developerRoom;
    open_ = true;
    // No simulation is known until Attach or AttachMap. A session that ends before either is
    // dropped by EndSession.
    battle_ = nullptr;
    map_ = nullptr;
}

void MatchRecorder::PrepareMap(sim::LockstepServices& services, const std::vector<std::string>& levels, int tickOffset,
                               std::vector<std::uint8_t> room, bool developerRoom) {
    Prepare(services, levels, 0, tickOffset, std::move(room), developerRoom);
    // Prepare returns early when recording is off or finished, and then no session is open to
    // mark. The level index 0 it was given satisfies Decode's range check for a map session too.
    if (MatchRecord::Session* s = Open()) s->map = true;
}

void MatchRecorder::AttachMap(BigMapPhase& phase) {
    if (!Open()) return;
    map_ = &phase;
    // The handler already set is moved into the new one and still called, recording or not.
    // Handlers therefore have to be set before this call, since a later assignment would cut the
    // recorder off.
    auto onChecksum = std::move(phase.onChecksum);
    phase.onChecksum = [this, onChecksum = std::move(onChecksum)](int tick, const std::string& sum) {
        // A tick that is not later than the last one kept is skipped, which preserves the rising
        // order Decode demands.
        if (MatchRecord::Session* s = Open(); s && (s->checksums.empty() || tick > s->checksums.back().tick)) {
            s->checksums.push_back({tick, sum});
        }
        if (onChecksum) onChecksum(tick, sum);
    };
}

void MatchRecorder::Attach(RunBattle& battle) {
    // Without an open session the battle's callbacks stay untouched, so a client that does not
    // record pays nothing for them.
    if (!Open()) return;
    battle_ = &battle;
    auto onTick = std::move(battle.onTick);
    battle.onTick = [this, onTick = std::move(onTick)](const app::BattleState& state, std::uint64_t hash) {
        // A tick simulated again (a rejoin's catch-up) keeps its first hash.
        if (MatchRecord::Session* s = Open(); s && (s->hashes.empty() || state.tick > s->hashes.back().tick)) {
            s->hashes.push_back({state.tick, hash});
        }
        if (onTick) onTick(state, hash);
    };
    auto onChecksum = std::move(battle.onChecksum);
    battle.onChecksum = [this, onChecksum = std::move(onChecksum)](int tick, const std::string& md5) {
        if (MatchRecord::Session* s = Open(); s && (s->checksums.empty() || tick > s->checksums.back().tick)) {
            s->checksums.push_back({tick, md5});
        }
        if (onChecksum) onChecksum(tick, md5);
    };
    // The level's last recorded tick is not known in advance: every tick's checksum is kept.
    battle.wantsStateChecksum = nullptr;
    auto onStateChecksum = std::move(battle.onStateChecksum);
    battle.onStateChecksum = [this, onStateChecksum = std::move(onStateChecksum)](int tick, const std::string& md5) {
        // As with the hashes, a tick simulated again keeps its first checksum.
        if (Open()) {
            stateChecksums_.emplace(tick, md5);
            // The map is ordered by tick, so erasing from the front drops the oldest: after ticks
            // 1 to 20 it holds 5 to 20. EndSession needs just one near the end, and the bound
            // keeps a long level from piling them up.
            constexpr std::size_t kKept = 16;
            while (stateChecksums_.size() > kKept) stateChecksums_.erase(stateChecksums_.begin());
        }
        if (onStateChecksum) onStateChecksum(tick, md5);
    };
}

void MatchRecorder::SetSyncedData(std::span<sim::SyncedData* const> records, int referenceTick) {
    MatchRecord::Session* s = Open();
    // The warm-up ticks' empty records are made by every peer itself.
    if (!s || referenceTick < sim::TandemManager::RunInFirstTick) return;
    // A tick handed over again, as when it is simulated anew, keeps the records stored first.
    if (!s->ticks.empty() && referenceTick <= s->ticks.back().tick) return;
    MatchRecord::Tick t;
    t.tick = referenceTick;
    for (const sim::SyncedData* r : records) {
        std::vector<std::uint8_t> bytes;
        // The records belong to the lockstep, so their encoded bytes are kept instead of the
        // pointers.
        r->EncodeStored(bytes);
        t.records.push_back(std::move(bytes));
    }
    s->ticks.push_back(std::move(t));
}

void MatchRecorder::EndSession() {
    // The session is fetched before open_ is cleared, and the collected checksums are swapped out
    // so that none leaks into the next session.
    MatchRecord::Session* s = Open();
    open_ = false;
    std::map<int, std::string> stateChecksums;
    stateChecksums.swap(stateChecksums_);
    // A client that does not record leaves the flag to the room's replay records (a client back
    // in a level it keeps the file of records on).
    if (Enabled()) sim::ReplayRecord::IsSaveRecord = false;
    const sim::MyDefaultLockstep* lockstep =
        battle_ ? battle_->Manager().Lockstep() : map_ ? map_->Manager().Lockstep() : nullptr;
    battle_ = nullptr;
    map_ = nullptr;
    if (!s) return;
    if (!lockstep || s->ticks.empty()) {
        // The level never ran here: nothing to play again.
        record_.sessions.pop_back();
        return;
    }
    // The replay stops after the last tick with input records: the checksum it reaches last.
    if (const auto last = stateChecksums.upper_bound(s->ticks.back().tick); last != stateChecksums.begin()) {
        s->stateChecksums.push_back({std::prev(last)->first, std::prev(last)->second});
    }
    // Seed, scene name and players are read at the end, from the simulation that ran, so this has
    // to happen before another level replaces them.
    s->seed = static_cast<std::uint32_t>(sim::TDRandom::RandomSeed);
    s->sceneName = lockstep->CurSceneName();
    // The id belongs to the whole record, so the last session kept decides it; without a local
    // player it is 0.
    record_.localId = lockstep->LocalPlayer() ? lockstep->LocalPlayer()->Id() : 0;
    s->players.clear();
    for (const auto& p : lockstep->Players()) s->players.push_back({p->Id(), p->playerInfo->name});
}

bool MatchRecorder::Finish(std::string& error) {
    // Recording switched off counts as success, and so does a repeated call, which does not write
    // the file again.
    if (!Enabled() || finished_) return true;
    EndSession();
    finished_ = true;
    // Decode refuses a record without sessions, so none is written and the caller gets a reason
    // instead.
    if (record_.sessions.empty()) {
        error = "no battle ran: nothing recorded in " + path_;
        return false;
    }
    return record_.WriteFile(path_, error);
}

}  // namespace app
