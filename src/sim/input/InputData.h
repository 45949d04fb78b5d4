#pragma once
// One player's input of one tick: seven maps keyed by a byte (a key may be used in several).
//
// Byte form (Serialize), little-endian:
//   u8   entry count (at most 255; a record refuses a 256th entry)
//   entries, map by map in the order byte, byte array, int, string, FP, TDVector, TDVector2,
//   each map in insertion order:
//     u8 key, u8 type, value
//   type 0 byte: u8           type 1 string: i32 byte count + UTF-8 bytes
//   type 2 int: i32           type 3 FP: i64 raw
//   type 4 TDVector: 3 x i64 raw (x, y, z)
//   type 5 TDVector2: 2 x i64 raw (x, y)
//   type 6 byte array: i32 length + bytes
// An empty record is the single byte 00. On reading, an unknown type consumes only its key and
// type byte (what follows is then read as the next entry). Strings are UTF-8: names and chat
// texts are Chinese, and every peer runs this code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "sim/input/ByteKeyedMap.h"
#include "sim/math/TDVector.h"
#include "sim/math/TDVector2.h"

namespace sim {

class ByteReader;

class InputDataBase {
public:
    virtual ~InputDataBase() = default;

    std::uint8_t ownerID = 0;

    virtual void Serialize(std::vector<std::uint8_t>& bytes) const = 0;
    // Reads one byte form at offset and advances it. False when the bytes end early or a length
    // does not fit in what remains; the record's content is then unspecified (clean it up).
    virtual bool Deserialize(std::span<const std::uint8_t> data, std::size_t& offset) = 0;
    [[nodiscard]] virtual bool EqualsData(const InputDataBase& other) const = 0;
    virtual void CleanUp() = 0;
    virtual void CopyFrom(const InputDataBase& from) = 0;

protected:
    InputDataBase() = default;
    InputDataBase(const InputDataBase&) = default;
    InputDataBase& operator=(const InputDataBase&) = default;
};

class InputData final : public InputDataBase {
public:
    static constexpr std::size_t kMaxEntries = 255;

    enum Type : std::uint8_t { TypeByte = 0, TypeString = 1, TypeInt = 2, TypeFP = 3, TypeTDVector = 4, TypeTDVector2 = 5, TypeByteArray = 6 };

    // Store or overwrite. A new key beyond kMaxEntries entries is refused with an error log
    // (the count is one byte in the byte form).
    void AddString(std::uint8_t key, std::string_view value);
    void AddByte(std::uint8_t key, std::uint8_t value);
    void AddInt(std::uint8_t key, std::int32_t value);
    void AddFP(std::uint8_t key, FP value);
    void AddByteArray(std::uint8_t key, std::span<const std::uint8_t> value);
    void AddTDVector(std::uint8_t key, const TDVector& value);
    void AddTDVector2(std::uint8_t key, const TDVector2& value);

    // The stored value; for an absent key "", 0, 0, 0, null, the zero vector.
    [[nodiscard]] const std::string& GetString(std::uint8_t key) const;
    [[nodiscard]] std::uint8_t GetByte(std::uint8_t key) const;
    [[nodiscard]] std::int32_t GetInt(std::uint8_t key) const;
    [[nodiscard]] FP GetFP(std::uint8_t key) const;
    [[nodiscard]] const std::vector<std::uint8_t>* GetByteArray(std::uint8_t key) const;
    [[nodiscard]] TDVector GetTDVector(std::uint8_t key) const;
    [[nodiscard]] TDVector2 GetTDVector2(std::uint8_t key) const;

    [[nodiscard]] bool HasString(std::uint8_t key) const { return stringTable.Has(key); }
    [[nodiscard]] bool HasByte(std::uint8_t key) const { return byteTable.Has(key); }
    [[nodiscard]] bool HasInt(std::uint8_t key) const { return intTable.Has(key); }
    [[nodiscard]] bool HasFP(std::uint8_t key) const { return fpTable.Has(key); }
    [[nodiscard]] bool HasByteArray(std::uint8_t key) const { return byteArrayTable.Has(key); }
    [[nodiscard]] bool HasTDVector(std::uint8_t key) const { return tdVectorTable.Has(key); }
    [[nodiscard]] bool HasTDVector2(std::uint8_t key) const { return tdVectorTable2.Has(key); }

    [[nodiscard]] std::size_t Count() const;
    [[nodiscard]] bool IsEmpty() const { return Count() == 0; }

    void Serialize(std::vector<std::uint8_t>& bytes) const override;
    bool Deserialize(std::span<const std::uint8_t> data, std::size_t& offset) override;
    // The stored-record form: the same with an i32 entry count.
    void SerializeWide(std::vector<std::uint8_t>& bytes) const;
    bool DeserializeWide(std::span<const std::uint8_t> data, std::size_t& offset);
    [[nodiscard]] bool EqualsData(const InputDataBase& other) const override;
    void CleanUp() override;
    // Adds every entry of from (the target is expected to be empty).
    void CopyFrom(const InputDataBase& from) override;

    ByteKeyedMap<std::string> stringTable;
    ByteKeyedMap<std::uint8_t> byteTable;
    ByteKeyedMap<std::int32_t> intTable;
    ByteKeyedMap<FP> fpTable;
    ByteKeyedMap<std::vector<std::uint8_t>> byteArrayTable;
    ByteKeyedMap<TDVector> tdVectorTable;
    ByteKeyedMap<TDVector2> tdVectorTable2;

private:
    void SerializeEntries(std::vector<std::uint8_t>& bytes) const;
    bool DeserializeEntries(ByteReader& r, std::int32_t count, std::size_t& offset);
    template <class V>
    bool Room(const ByteKeyedMap<V>& map, std::uint8_t key) const;
};

}  // namespace sim
