/*
 * Gathers the battle's inputs per player and turns them into one byte stream to save. Players are
 * registered first, because inputs are filed only under ids already known; saving then serialises
 * players in the order they were added and hands the bytes to ReplayRecordSave.
 */
#include "sim/replay/ReplayRecord.h"

#include "platform/engine/Logger.h"

namespace sim {
namespace {

// Lowest byte first, whatever the host's byte order: 258 becomes 2, 1, 0, 0. Shifting the unsigned
// copy keeps negative values well defined.
void putI32(std::vector<std::uint8_t>& out, std::int32_t v) {
    auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(u >> (8 * i)));
}

// The prefix counts bytes, not characters, and no terminator follows.
void putString(std::vector<std::uint8_t>& out, const std::string& s) {
    putI32(out, static_cast<std::int32_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
}

}  // namespace

// Resets the mode and loading state only; recorded players and their inputs stay.
void ReplayRecord::ClearRecordFlag() {
    IsSaveRecord = false;
    replayMode = ReplayMode::NO_REPLAY;
    ReplayPath.clear();
    IsDeepLoadRecord = false;
    IsSlowSpeedToDeepLoadRecord = false;
    DeepStateStartTick = 0;
}

ReplayRecord::Player* ReplayRecord::FindPlayerMutable(std::uint8_t id) {
    for (Player& p : players_) {
        if (p.info.id == id) return &p;
    }
    return nullptr;
}

const ReplayRecord::Player* ReplayRecord::FindPlayer(std::uint8_t id) const {
    for (const Player& p : players_) {
        if (p.info.id == id) return &p;
    }
    return nullptr;
}

void ReplayRecord::AddPlayer(const ReplayPlayerInfo& player, bool isLocal) {
    if (isLocal) localPlayerId = player.id;
    // Adding a known id again keeps its place in the stream but drops the inputs and ticks
    // gathered so far.
    if (Player* existing = FindPlayerMutable(player.id)) {
        *existing = Player{player, {}, {}};
    } else {
        players_.push_back(Player{player, {}, {}});
    }
}

void ReplayRecord::AddSyncedData(std::span<const RecordedInput> records) {
    for (const RecordedInput& r : records) {
        Player* p = FindPlayerMutable(r.ownerId);
        if (p == nullptr) continue;
        // The first input for a tick wins: ticks 5, 6, 5 from one player leave two controls, in
        // arrival order.
        if (!p->ticks.insert(r.tick).second) continue;
        p->controls.push_back(r);
    }
}

// The header takes 13 bytes: three integers and the local player's id. The player count is not in
// the stream; SaveRecord passes it separately.
std::vector<std::uint8_t> ReplayRecord::ToReplayBytes(const ReplayRecord& replay, const ReplaySource& source) {
    std::vector<std::uint8_t> out;
    putI32(out, GameType);
    putI32(out, Difficulty);
    putI32(out, source.randomSeed);
    out.push_back(replay.localPlayerId);
    static const ReplaySource::Paths kNone;
    for (const Player& p : replay.players_) {
        const ReplaySource::Paths* paths = source.player ? source.player(p.info.id) : nullptr;
        // Both path fields are written even without a source entry, so the layout stays the same.
        if (paths == nullptr) paths = &kNone;
        out.push_back(p.info.id);
        out.push_back(p.info.trueIndex);
        putString(out, p.info.name);
        putString(out, paths->prefabPath);
        putString(out, paths->propertyConfig);
        putI32(out, static_cast<std::int32_t>(p.controls.size()));
        for (const RecordedInput& r : p.controls) {
            putI32(out, r.tick);
            putI32(out, r.activePlayer);
            out.insert(out.end(), r.inputBytes.begin(), r.inputBytes.end());
        }
    }
    return out;
}

ReplaySaveResult ReplayRecord::SaveRecord(const ReplayRecord& replay, const ReplaySource& source) {
    // Checked first, so nothing is serialised when no saver is set.
    if (!ReplayRecordSave) return ReplaySaveResult::NoSaver;
    std::vector<std::uint8_t> bytes = ToReplayBytes(replay, source);
    bool ok = ReplayRecordSave(bytes, static_cast<int>(replay.players_.size()));
    return ok ? ReplaySaveResult::Saved : ReplaySaveResult::Failed;
}

std::shared_ptr<ReplayRecord> ReplayRecord::GetReplayRecord(std::span<const std::uint8_t>) {
    engine::Logger::Error("reading a replay record: The method or operation is not implemented.");
    return nullptr;
}

}  // namespace sim
