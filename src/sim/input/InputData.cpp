/*
 * Fills, queries, compares and encodes one record made of seven byte-keyed maps. The Add methods
 * ask Room before they take a slot, and the getters fall back to a default for an absent key.
 * Serialize and SerializeWide differ only in the count they write ahead of the shared entry loops,
 * and the two Deserialize forms mirror them. Reading and copying add to what the record already
 * holds, so a reused record needs CleanUp first.
 */
#include "sim/input/InputData.h"

#include <algorithm>

#include "platform/engine/Logger.h"
#include "sim/input/ByteReader.h"

namespace sim {

namespace {
// A player's speed state, the longest array a record carries, runs to about two hundred bytes: a
// pooled record's array takes that room once instead of growing to each new peak.
constexpr std::size_t kByteArrayRoom = 256;

// For a slot without capacity, 200 bytes reserve 256 and 300 bytes reserve 300. A slot that is
// already large enough is only overwritten, without touching the heap.
void AssignRoomy(std::vector<std::uint8_t>& slot, std::span<const std::uint8_t> value) {
    if (value.size() > slot.capacity()) slot.reserve(std::max(value.size(), kByteArrayRoom));
    slot.assign(value.begin(), value.end());
}
}  // namespace

template <class V>
bool InputData::Room(const ByteKeyedMap<V>& map, std::uint8_t key) const {
    // Overwriting adds no entry, so a key already in this map passes even when the record is full.
    // The limit counts all maps together: 200 ints and 55 bytes leave no place for a new string,
    // even under a key one of those maps uses.
    if (map.Has(key) || Count() < kMaxEntries) return true;
    engine::Logger::Error("InputData: a record holds at most 255 entries; key " + std::to_string(key) + " dropped");
    return false;
}

void InputData::AddString(std::uint8_t key, std::string_view value) {
    // Slot may hand back text left from an earlier use; assign replaces it and reuses its
    // capacity.
    if (Room(stringTable, key)) stringTable.Slot(key).assign(value);
}
void InputData::AddByte(std::uint8_t key, std::uint8_t value) {
    if (Room(byteTable, key)) byteTable.Slot(key) = value;
}
void InputData::AddInt(std::uint8_t key, std::int32_t value) {
    if (Room(intTable, key)) intTable.Slot(key) = value;
}
void InputData::AddFP(std::uint8_t key, FP value) {
    if (Room(fpTable, key)) fpTable.Slot(key) = value;
}
void InputData::AddByteArray(std::uint8_t key, std::span<const std::uint8_t> value) {
    if (Room(byteArrayTable, key)) AssignRoomy(byteArrayTable.Slot(key), value);
}
void InputData::AddTDVector(std::uint8_t key, const TDVector& value) {
    if (Room(tdVectorTable, key)) tdVectorTable.Slot(key) = value;
}
void InputData::AddTDVector2(std::uint8_t key, const TDVector2& value) {
    if (Room(tdVectorTable2, key)) tdVectorTable2.Slot(key) = value;
}

// The reference for a present key points into the map's entry storage, so adding another string
// can move it; use or copy it before the next add. Absent keys share one static empty string.
const std::string& InputData::GetString(std::uint8_t key) const {
    static const std::string empty;
    const auto* v = stringTable.Find(key);
    return v ? *v : empty;
}
std::uint8_t InputData::GetByte(std::uint8_t key) const {
    const auto* v = byteTable.Find(key);
    return v ? *v : 0;
}
std::int32_t InputData::GetInt(std::uint8_t key) const {
    const auto* v = intTable.Find(key);
    return v ? *v : 0;
}
FP InputData::GetFP(std::uint8_t key) const {
    const auto* v = fpTable.Find(key);
    return v ? *v : FP::Zero;
}
// The pointer is into the map's storage, so adding another byte array can invalidate it.
const std::vector<std::uint8_t>* InputData::GetByteArray(std::uint8_t key) const { return byteArrayTable.Find(key); }
TDVector InputData::GetTDVector(std::uint8_t key) const {
    const auto* v = tdVectorTable.Find(key);
    return v ? *v : TDVector{};
}
TDVector2 InputData::GetTDVector2(std::uint8_t key) const {
    const auto* v = tdVectorTable2.Find(key);
    return v ? *v : TDVector2::zero;
}

// A key used in two maps counts twice, because it is written as two entries.
std::size_t InputData::Count() const {
    return stringTable.size() + byteTable.size() + intTable.size() + fpTable.size() + byteArrayTable.size() +
           tdVectorTable.size() + tdVectorTable2.size();
}

void InputData::Serialize(std::vector<std::uint8_t>& bytes) const {
    // One byte can hold the count only up to kMaxEntries, which is the reason for the limit in
    // Room.
    WriteU8(bytes, static_cast<std::uint8_t>(Count()));
    SerializeEntries(bytes);
}

void InputData::SerializeWide(std::vector<std::uint8_t>& bytes) const {
    WriteI32(bytes, static_cast<std::int32_t>(Count()));
    SerializeEntries(bytes);
}

// Map order is fixed, but within a map the bytes follow insertion order, so two records that
// EqualsData finds equal can still serialize differently. As an example, int 300 under key 5 is
// written as 05 02 2C 01 00 00.
void InputData::SerializeEntries(std::vector<std::uint8_t>& bytes) const {
    for (const auto& e : byteTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeByte);
        WriteU8(bytes, e.value);
    }
    for (const auto& e : byteArrayTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeByteArray);
        WriteBytes(bytes, e.value);
    }
    for (const auto& e : intTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeInt);
        WriteI32(bytes, e.value);
    }
    for (const auto& e : stringTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeString);
        WriteString(bytes, e.value);
    }
    for (const auto& e : fpTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeFP);
        // The raw 64-bit value is written, so FromRaw on the reading side restores it without
        // rounding.
        WriteI64(bytes, e.value.RawValue());
    }
    for (const auto& e : tdVectorTable) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeTDVector);
        WriteI64(bytes, e.value.x.RawValue());
        WriteI64(bytes, e.value.y.RawValue());
        WriteI64(bytes, e.value.z.RawValue());
    }
    for (const auto& e : tdVectorTable2) {
        WriteU8(bytes, e.key);
        WriteU8(bytes, TypeTDVector2);
        WriteI64(bytes, e.value.x.RawValue());
        WriteI64(bytes, e.value.y.RawValue());
    }
}

bool InputData::Deserialize(std::span<const std::uint8_t> data, std::size_t& offset) {
    ByteReader r(data, offset);
    std::uint8_t count = 0;
    if (!r.ReadU8(count)) return false;
    return DeserializeEntries(r, count, offset);
}

// The count must be known to be non-negative before the cast to size_t. With 10 bytes left after
// it, 10 / 3 admits up to 3 entries, and a count of 4 fails before an entry is read.
bool InputData::DeserializeWide(std::span<const std::uint8_t> data, std::size_t& offset) {
    ByteReader r(data, offset);
    std::int32_t count = 0;
    // Every entry takes at least three bytes: a count beyond that is damage, not a long record.
    if (!r.ReadI32(count) || count < 0 || static_cast<std::size_t>(count) > r.Remaining() / 3) return false;
    return DeserializeEntries(r, count, offset);
}

// A repeated key of the same type overwrites the earlier value but keeps its first position, so
// the record can end with fewer entries than count.
bool InputData::DeserializeEntries(ByteReader& r, std::int32_t count, std::size_t& offset) {
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t key = 0;
        std::uint8_t type = 0;
        if (!r.ReadU8(key) || !r.ReadU8(type)) return false;
        switch (type) {
            case TypeByte: {
                // Fixed-size values are read into locals first, so an entry cut short adds no key
                // to its map.
                std::uint8_t v = 0;
                if (!r.ReadU8(v)) return false;
                AddByte(key, v);
                break;
            }
            case TypeString: {
                // Reading straight into the slot reuses its kept capacity. The key is registered
                // before the read, so after a failure it is present with whatever text the slot
                // held; that is one reason to clean up a failed record.
                std::string& slot = stringTable.Slot(key);
                if (!r.ReadString(slot)) return false;
                break;
            }
            case TypeInt: {
                std::int32_t v = 0;
                if (!r.ReadI32(v)) return false;
                AddInt(key, v);
                break;
            }
            case TypeFP: {
                std::int64_t v = 0;
                if (!r.ReadI64(v)) return false;
                AddFP(key, FP::FromRaw(v));
                break;
            }
            case TypeTDVector: {
                std::int64_t x = 0, y = 0, z = 0;
                if (!r.ReadI64(x) || !r.ReadI64(y) || !r.ReadI64(z)) return false;
                AddTDVector(key, TDVector(FP::FromRaw(x), FP::FromRaw(y), FP::FromRaw(z)));
                break;
            }
            case TypeTDVector2: {
                std::int64_t x = 0, y = 0;
                if (!r.ReadI64(x) || !r.ReadI64(y)) return false;
                AddTDVector2(key, TDVector2(FP::FromRaw(x), FP::FromRaw(y)));
                break;
            }
            case TypeByteArray: {
                // Passing the same room as AssignRoomy gives arrays read from bytes the same first
                // allocation as arrays that are added.
                if (!r.ReadBytes(byteArrayTable.Slot(key), kByteArrayRoom)) return false;
                break;
            }
            default:
                break;  // only the key and the type byte are consumed
        }
    }
    // Written only after the last entry succeeds, so a failed read leaves the caller's offset
    // where it was.
    offset = r.Offset();
    return true;
}

namespace {
// A map holds a key once, so equal sizes plus a match in b for each entry of a prove equality.
// Insertion order has no influence.
template <class V>
bool SameMap(const ByteKeyedMap<V>& a, const ByteKeyedMap<V>& b) {
    if (a.size() != b.size()) return false;
    for (const auto& e : a) {
        const V* other = b.Find(e.key);
        if (!other || !(*other == e.value)) return false;
    }
    return true;
}
}  // namespace

// A record of another type compares unequal. ownerID takes no part, so equal input from two owners
// compares equal.
bool InputData::EqualsData(const InputDataBase& other) const {
    const auto* o = dynamic_cast<const InputData*>(&other);
    if (!o) return false;
    return SameMap(stringTable, o->stringTable) && SameMap(byteTable, o->byteTable) && SameMap(intTable, o->intTable) &&
           SameMap(fpTable, o->fpTable) && SameMap(byteArrayTable, o->byteArrayTable) &&
           SameMap(tdVectorTable, o->tdVectorTable) && SameMap(tdVectorTable2, o->tdVectorTable2);
}

// Only the lookup and the counts are reset; entries, with their string and array capacity, stay
// for the next fill. ownerID is left alone.
void InputData::CleanUp() {
    stringTable.clear();
    byteTable.clear();
    intTable.clear();
    fpTable.clear();
    byteArrayTable.clear();
    tdVectorTable.clear();
    tdVectorTable2.clear();
}

// A source of another type is ignored without an error, and ownerID is not copied. In a target
// that is not empty, shared keys are overwritten and other entries stay.
void InputData::CopyFrom(const InputDataBase& from) {
    const auto* f = dynamic_cast<const InputData*>(&from);
    if (!f) return;
    // Each map is walked in insertion order, so an empty target takes over the source's order and
    // with it the same byte form.
    for (const auto& e : f->byteTable) AddByte(e.key, e.value);
    for (const auto& e : f->byteArrayTable) AddByteArray(e.key, e.value);
    for (const auto& e : f->intTable) AddInt(e.key, e.value);
    for (const auto& e : f->stringTable) AddString(e.key, e.value);
    for (const auto& e : f->fpTable) AddFP(e.key, e.value);
    for (const auto& e : f->tdVectorTable) AddTDVector(e.key, e.value);
    for (const auto& e : f->tdVectorTable2) AddTDVector2(e.key, e.value);
}

}  // namespace sim
