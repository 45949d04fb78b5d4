#pragma once
// One player's input record for one tick, its byte form, and the pool records live in.
//
// Byte form of one record, little-endian (an event 199 message and a stored tick are one or
// more of these back to back):
//   i32  tick
//   u8   owner id (inputData.ownerID)
//   u8   dropFromPlayerId
//   u8   dropPlayer (1 true, anything else false)
//   i32  activePlayer
//   i32 byte count + UTF-8 bytes   sceneName
//   the InputData byte form (InputData.h)
//
// Records move between owners as std::unique_ptr: taken from the pool by the sender, by
// decoding and for a missing tick, held by a player's store until simulated, then given back.
// The pool is the one structure the send task and the main thread share (locked).

#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/input/InputData.h"

namespace sim {

class SyncedDataPool;

class SyncedData {
public:
    InputData inputData;
    std::int32_t tick = 0;
    std::int32_t activePlayer = 0;
    std::string sceneName;
    bool fake = false;
    bool dirty = false;
    bool dropPlayer = false;
    std::uint8_t dropFromPlayerId = 0;

    [[nodiscard]] std::uint8_t OwnerId() const { return inputData.ownerID; }

    // Owner, tick and scene name; clears fake and dirty; leaves the input and the rest.
    void Init(std::uint8_t ownerID, std::int32_t tick_, std::string_view sceneName_);
    // Pool clean-up: empties the input.
    void CleanUp() { inputData.CleanUp(); }

    // Appends this record's byte form.
    void Encode(std::vector<std::uint8_t>& bytes) const;
    // Clears bytes and appends each record's byte form.
    static void Encode(std::span<SyncedData* const> records, std::vector<std::uint8_t>& bytes);
    // Reads one record at offset into this one (which should be clean) and advances offset.
    // False when the bytes end early or a length does not fit.
    bool Decode(std::span<const std::uint8_t> data, std::size_t& offset);
    // The stored form (replay level files, single-player frames files): a versioned record, the
    // i32 tag kStoredRecordTag and the u8 version 2, then the fields above with the input's
    // entry count as an i32 (InputData::SerializeWide).
    static constexpr std::int32_t kStoredRecordTag = INT32_MIN + 1;
    static constexpr std::uint8_t kStoredRecordVersion = 2;
    void EncodeStored(std::vector<std::uint8_t>& bytes) const;
    // Reads one stored record: the versioned form, or the older form without a tag (the byte
    // form above), which files written before the tag still hold. An unknown version fails.
    bool DecodeStored(std::span<const std::uint8_t> data, std::size_t& offset);
    // Reads records until the data is used up, each from the pool, appended to out. On a
    // malformed message every record it took goes back to the pool, out is left as it was, and
    // the result is false.
    static bool Decode(std::span<const std::uint8_t> data, std::vector<std::unique_ptr<SyncedData>>& out,
                       SyncedDataPool& pool);

    // Owner, tick, scene name, activePlayer and the input; clears the target's fake and dirty.
    void CopyTo(SyncedData& target) const;
    [[nodiscard]] std::unique_ptr<SyncedData> clone(SyncedDataPool& pool) const;
    [[nodiscard]] bool EqualsData(const SyncedData& other) const { return inputData.EqualsData(other.inputData); }

    // The process-wide pool.
    static SyncedDataPool& pool();

private:
    void EncodeFields(std::vector<std::uint8_t>& bytes, bool wideCount) const;
    bool DecodeFields(std::span<const std::uint8_t> data, std::size_t& offset, bool wideCount);
};

// Thread-safe: GetNew takes a record (cleaned) or makes one; GiveBack only puts it back.
class SyncedDataPool {
public:
    [[nodiscard]] std::unique_ptr<SyncedData> GetNew();
    void GiveBack(std::unique_ptr<SyncedData> record);
    [[nodiscard]] std::size_t FreeCount() const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<SyncedData>> free_;
};

}  // namespace sim
