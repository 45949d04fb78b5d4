/*
 * Turns input records into bytes and back, and recycles the record objects through a locked pool.
 * The network and stored forms share EncodeFields and DecodeFields; the stored one adds a tag, a
 * version and a wider entry count. The list form of Decode takes a record from the pool for each
 * one it reads and hands ownership to the caller through out. An offset passed in moves forward
 * only when a whole record has been read.
 */
#include "sim/input/SyncedData.h"

#include "sim/input/ByteReader.h"

namespace sim {

void SyncedData::Init(std::uint8_t ownerID, std::int32_t tick_, std::string_view sceneName_) {
    inputData.ownerID = ownerID;
    tick = tick_;
    // Assigning into the existing string lets a pooled record reuse the room it already has.
    sceneName.assign(sceneName_);
    fake = false;
    dirty = false;
}

void SyncedData::Encode(std::vector<std::uint8_t>& bytes) const { EncodeFields(bytes, false); }

// The order of these writes is the format. DecodeFields reads the same order, so a change here
// needs the same change there.
void SyncedData::EncodeFields(std::vector<std::uint8_t>& bytes, bool wideCount) const {
    WriteI32(bytes, tick);
    WriteU8(bytes, inputData.ownerID);
    WriteU8(bytes, dropFromPlayerId);
    WriteU8(bytes, dropPlayer ? 1 : 0);
    WriteI32(bytes, activePlayer);
    WriteString(bytes, sceneName);
    if (wideCount) {
        inputData.SerializeWide(bytes);
    } else {
        inputData.Serialize(bytes);
    }
}

void SyncedData::EncodeStored(std::vector<std::uint8_t>& bytes) const {
    WriteI32(bytes, kStoredRecordTag);
    WriteU8(bytes, kStoredRecordVersion);
    EncodeFields(bytes, true);
}

bool SyncedData::DecodeStored(std::span<const std::uint8_t> data, std::size_t& offset) {
    // A separate reader looks ahead, so offset still points at the record's start when the
    // untagged form is handed to Decode. In that form these four bytes are the tick itself, so a
    // tick equal to the tag would be taken for the versioned form.
    ByteReader peek(data, offset);
    std::int32_t tag = 0;
    if (!peek.ReadI32(tag)) return false;
    if (tag != kStoredRecordTag) return Decode(data, offset);
    std::uint8_t version = 0;
    if (!peek.ReadU8(version) || version != kStoredRecordVersion) return false;
    std::size_t at = peek.Offset();
    if (!DecodeFields(data, at, true)) return false;
    offset = at;
    return true;
}

void SyncedData::Encode(std::span<SyncedData* const> records, std::vector<std::uint8_t>& bytes) {
    bytes.clear();
    // The pointers are used without a test, so the list must hold no nulls.
    for (const SyncedData* r : records) r->Encode(bytes);
}

bool SyncedData::Decode(std::span<const std::uint8_t> data, std::size_t& offset) { return DecodeFields(data, offset, false); }

// On failure this record may be partly overwritten, but offset keeps its old value.
bool SyncedData::DecodeFields(std::span<const std::uint8_t> data, std::size_t& offset, bool wideCount) {
    ByteReader r(data, offset);
    std::uint8_t owner = 0;
    std::uint8_t drop = 0;
    if (!r.ReadI32(tick) || !r.ReadU8(owner) || !r.ReadU8(dropFromPlayerId) || !r.ReadU8(drop)) return false;
    inputData.ownerID = owner;
    dropPlayer = drop == 1;
    fake = false;
    dirty = false;
    sceneName.clear();
    if (!r.ReadI32(activePlayer) || !r.ReadString(sceneName)) return false;
    std::size_t at = r.Offset();
    if (!(wideCount ? inputData.DeserializeWide(data, at) : inputData.Deserialize(data, at))) return false;
    offset = at;
    return true;
}

bool SyncedData::Decode(std::span<const std::uint8_t> data, std::vector<std::unique_ptr<SyncedData>>& out,
                        SyncedDataPool& pool) {
    // Records already in out belong to the caller. If out held 3 and the third new record is
    // malformed, the two new ones are given back and out ends at 3 again.
    const std::size_t first = out.size();
    std::size_t offset = 0;
    while (offset < data.size()) {
        std::unique_ptr<SyncedData> record = pool.GetNew();
        if (!record->Decode(data, offset)) {
            pool.GiveBack(std::move(record));
            while (out.size() > first) {
                pool.GiveBack(std::move(out.back()));
                out.pop_back();
            }
            return false;
        }
        out.push_back(std::move(record));
    }
    return true;
}

void SyncedData::CopyTo(SyncedData& target) const {
    target.inputData.ownerID = inputData.ownerID;
    target.tick = tick;
    target.sceneName = sceneName;
    target.activePlayer = activePlayer;
    target.fake = false;
    target.dirty = false;
    target.inputData.CopyFrom(inputData);
}

std::unique_ptr<SyncedData> SyncedData::clone(SyncedDataPool& p) const {
    auto copy = p.GetNew();
    CopyTo(*copy);
    return copy;
}

SyncedDataPool& SyncedData::pool() {
    static SyncedDataPool instance;
    return instance;
}

std::unique_ptr<SyncedData> SyncedDataPool::GetNew() {
    std::unique_ptr<SyncedData> record;
    {
        // The lock covers just the list; making or cleaning a record happens after it is released.
        std::lock_guard lock(mutex_);
        if (!free_.empty()) {
            record = std::move(free_.back());
            free_.pop_back();
        }
    }
    if (!record) return std::make_unique<SyncedData>();
    record->CleanUp();
    return record;
}

void SyncedDataPool::GiveBack(std::unique_ptr<SyncedData> record) {
    // Ignoring null lets callers pass pointers that were already moved from.
    if (!record) return;
    std::lock_guard lock(mutex_);
    free_.push_back(std::move(record));
}

std::size_t SyncedDataPool::FreeCount() const {
    std::lock_guard lock(mutex_);
    return free_.size();
}

void SyncedDataPool::Clear() {
    std::lock_guard lock(mutex_);
    free_.clear();
}

}  // namespace sim
