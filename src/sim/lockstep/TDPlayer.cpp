/*
 * Stores input records by tick and decides which record a player supplies when a tick is
 * simulated. Records arrive through AddData, sit in the ring or in lastData, are lent out as raw
 * pointers by GetData, and return to the shared pool when removed, replaced or refused. TDPlayer
 * implements the plain per-tick store; MyTDPlayer puts the AI and last-record modes in front of it
 * and falls through to the base otherwise.
 */
#include "sim/lockstep/TDPlayer.h"

#include <limits>

#include "platform/engine/Logger.h"
#include "sim/lockstep/AbstractLockstep.h"
#include "sim/replay/ReplayRecord.h"

namespace sim {

// ---- TickRecordStore ------------------------------------------------------------------------

SyncedData* TickRecordStore::Find(std::int32_t tick) const {
    // SlotOf masks with size - 1, which is a valid index only for a non-empty ring whose size is a
    // power of two.
    if (slots_.empty()) return nullptr;
    const Slot& s = slots_[SlotOf(tick)];
    // Different ticks can map to one slot, so the stored tick must match too: with 64 slots, ticks
    // 5 and 69 both land in slot 5.
    return s.record && s.tick == tick ? s.record.get() : nullptr;
}

// Records move only after a fitting size is found, so a failure leaves the ring as it was. With
// tick 0 held in 64 slots, adding tick 128 still clashes at 128 slots and settles at 256. Tick
// 65536 would clash with tick 0 at every permitted size, so it is refused.
bool TickRecordStore::Grow(std::int32_t extraTick) {
    // The smallest doubling in which every held tick and the new one have a slot of their own.
    for (std::size_t size = slots_.size() * 2; size <= kMaxTickSpan; size *= 2) {
        std::vector<bool> used(size, false);
        const auto slotIn = [size](std::int32_t t) {
            return static_cast<std::size_t>(static_cast<std::uint32_t>(t)) & (size - 1);
        };
        bool fits = true;
        used[slotIn(extraTick)] = true;
        for (const Slot& s : slots_) {
            if (!s.record) continue;
            const std::size_t i = slotIn(s.tick);
            if (used[i]) {
                fits = false;
                break;
            }
            used[i] = true;
        }
        if (!fits) continue;
        std::vector<Slot> next(size);
        for (Slot& s : slots_) {
            if (!s.record) continue;
            Slot& to = next[slotIn(s.tick)];
            to.tick = s.tick;
            to.record = std::move(s.record);
        }
        slots_ = std::move(next);
        return true;
    }
    return false;
}

// The tick must not be held already: a second record for it clashes with the first at every size,
// so the call searches all of them and returns false.
bool TickRecordStore::Insert(std::unique_ptr<SyncedData>& record) {
    const std::int32_t tick = record->tick;
    if (slots_.empty()) slots_.resize(64);
    if (slots_[SlotOf(tick)].record && !Grow(tick)) return false;
    // The slot is looked up again because growing changes the mask.
    Slot& s = slots_[SlotOf(tick)];
    s.tick = tick;
    s.record = std::move(record);
    ++count_;
    return true;
}

// Moving the record out leaves a null pointer, which is what marks a slot as free; the old tick
// number stays behind and is ignored.
std::unique_ptr<SyncedData> TickRecordStore::Remove(std::int32_t tick) {
    if (slots_.empty()) return nullptr;
    Slot& s = slots_[SlotOf(tick)];
    if (!s.record || s.tick != tick) return nullptr;
    --count_;
    return std::move(s.record);
}

// The ring keeps its size, so refilling it needs no new growth for the same span of ticks.
void TickRecordStore::Clear(SyncedDataPool& pool) {
    for (Slot& s : slots_) {
        if (s.record) pool.GiveBack(std::move(s.record));
    }
    count_ = 0;
}

// ---- TDPlayer --------------------------------------------------------------------------------

TDPlayer::TDPlayer(std::uint8_t id, std::string name, std::uint8_t trueIndex, int roomIndex, int playerType)
    : playerInfo(std::make_shared<TDPlayerInfo>(id, std::move(name), trueIndex, roomIndex, playerType)) {}

TDPlayer::~TDPlayer() {
    SyncedDataPool& pool = SyncedData::pool();
    controls.Clear(pool);
    if (lastData) pool.GiveBack(std::move(lastData));
}

// A fake record does not make the tick ready, although GetData still returns it.
bool TDPlayer::IsDataReady(std::int32_t tick) const {
    const SyncedData* r = controls.Find(tick);
    return r != nullptr && !r->fake;
}

bool TDPlayer::IsDataDirty(std::int32_t tick) const {
    const SyncedData* r = controls.Find(tick);
    return r != nullptr && r->dirty;
}

SyncedData* TDPlayer::GetData(std::int32_t tick) { return controls.Find(tick); }

// The first record for a tick wins; a later duplicate goes back to the pool and leaves lastTick
// alone. lastTick follows arrival, not the highest tick: accepting 10 and then 8 leaves it at 8.
void TDPlayer::AddData(std::unique_ptr<SyncedData> record) {
    if (!record) return;
    if (controls.Find(record->tick) != nullptr) {
        SyncedData::pool().GiveBack(std::move(record));
        return;
    }
    // Copied now because a successful Insert takes the record away.
    const std::int32_t tick = record->tick;
    if (!controls.Insert(record)) {
        engine::Logger::Error("TDPlayer " + std::to_string(Id()) + ": tick " + std::to_string(tick) +
                              " is too far from the ticks held; record dropped");
        SyncedData::pool().GiveBack(std::move(record));
        return;
    }
    lastTick = tick;
}

// The inner call is virtual, so for a MyTDPlayer each record passes through its single-record
// override. The caller's vector ends up empty.
void TDPlayer::AddData(std::vector<std::unique_ptr<SyncedData>>& records) {
    for (auto& r : records) AddData(std::move(r));
    records.clear();
}

void TDPlayer::RemoveData(std::int32_t refTick) {
    if (auto r = controls.Remove(refTick)) SyncedData::pool().GiveBack(std::move(r));
}

// ---- MyTDPlayer ------------------------------------------------------------------------------

MyTDPlayer::MyTDPlayer(AbstractLockstep& lockstep, std::uint8_t id, std::string name, std::uint8_t trueIndex,
                       int roomIndex, int playerType)
    : TDPlayer(id, std::move(name), trueIndex, roomIndex, playerType), lockstep_(lockstep) {
    // IsAI reads playerInfo, which the base constructor has already made.
    if (IsAI()) {
        aiSyncedData = SyncedData::pool().GetNew();
        aiSyncedData->Init(id, std::numeric_limits<std::int32_t>::min(), "");
    }
}

MyTDPlayer::~MyTDPlayer() {
    if (aiSyncedData) SyncedData::pool().GiveBack(std::move(aiSyncedData));
}

bool MyTDPlayer::IsDataReady(std::int32_t tick) const {
    if (IsAI()) return true;
    if (lockstep_.IsUseLastTick()) return lastData != nullptr;
    return TDPlayer::IsDataReady(tick);
}

// The player keeps ownership of what it returns. A missing tick gets a newly initialised record
// that is stored, so asking again for that tick yields the same one.
SyncedData* MyTDPlayer::GetData(std::int32_t tick) {
    if (IsAI()) return aiSyncedData.get();
    if (lockstep_.IsUseLastTick()) {
        // Made once and then reused, so its tick stays that of the first request until AddData
        // replaces it.
        if (!lastData) {
            lastData = SyncedData::pool().GetNew();
            lastData->Init(Id(), tick, lockstep_.CurSceneName());
        }
        return lastData.get();
    }
    if (SyncedData* r = controls.Find(tick)) return r;
    if (ReplayRecord::replayMode != ReplayMode::LOAD_REPLAY) engine::Logger::Error("该步骤出现错误MyTdPlayer.GetData44");
    auto made = SyncedData::pool().GetNew();
    made->Init(Id(), tick, lockstep_.CurSceneName());
    // Holding the next tick but not this one means a gap is being filled late; it is logged, and
    // the record is still supplied.
    if (controls.Find(tick + 1) != nullptr) {
        engine::Logger::Error(std::to_string(Id()) + " " + playerInfo->name + "非法补帧" + std::to_string(tick));
    }
    // Taken before Insert, which empties the owning pointer on success.
    SyncedData* raw = made.get();
    if (!controls.Insert(made)) {
        // Cannot be held: keep it as the last record so the pointer stays valid for this tick.
        if (lastData) SyncedData::pool().GiveBack(std::move(lastData));
        lastData = std::move(made);
        return lastData.get();
    }
    return raw;
}

void MyTDPlayer::AddData(std::unique_ptr<SyncedData> record) {
    if (!record) return;
    if (IsAI()) {
        SyncedData::pool().GiveBack(std::move(record));
        return;
    }
    if (lockstep_.IsUseLastTick()) {
        // The replaced record returns to the pool, so a pointer obtained earlier from GetData must
        // not be used after this.
        if (lastData) SyncedData::pool().GiveBack(std::move(lastData));
        lastData = std::move(record);
        return;
    }
    TDPlayer::AddData(std::move(record));
}

void MyTDPlayer::AddData(std::vector<std::unique_ptr<SyncedData>>& records) {
    if (IsAI()) {
        for (auto& r : records) SyncedData::pool().GiveBack(std::move(r));
        records.clear();
        return;
    }
    if (lockstep_.IsUseLastTick()) {
        // The front record of the batch becomes lastData and the others go back to the pool. An
        // empty batch keeps the current lastData.
        if (!records.empty()) {
            if (lastData) SyncedData::pool().GiveBack(std::move(lastData));
            lastData = std::move(records.front());
        }
        for (std::size_t i = 1; i < records.size(); ++i) SyncedData::pool().GiveBack(std::move(records[i]));
        records.clear();
        return;
    }
    TDPlayer::AddData(records);
}

}  // namespace sim
