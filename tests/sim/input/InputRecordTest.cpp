// Input records: byte form, the reserved values of TandemInput, and malformed input.

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <limits>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "sim/input/SyncedData.h"
#include "sim/input/TandemInput.h"

namespace sim {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Serialize(const InputData& d) {
    Bytes out;
    d.Serialize(out);
    return out;
}

// Collects log lines for as long as it lives. The hook holds this, so the object must stay where
// it was made; the destructor takes the hook off before lines is destroyed. Console output is
// switched off and stays off afterwards.
class LogCapture {
public:
    LogCapture() {
        engine::Logger::SetConsoleOutput(false);
        id_ = engine::Logger::AddHook([this](const std::string& m, const std::string&, engine::LogType t) {
            lines.push_back({t, m});
        });
    }
    ~LogCapture() { engine::Logger::RemoveHook(id_); }
    std::vector<std::pair<engine::LogType, std::string>> lines;

private:
    std::uint64_t id_;
};

TEST(InputDataBytes, EmptyRecordIsOneZeroByte) {
    InputData d;
    // Only the entry count is written; a map without entries leaves no trace in the bytes.
    EXPECT_EQ(Serialize(d), Bytes{0x00});
    EXPECT_TRUE(d.IsEmpty());
}

// Pins the byte form: a count byte, then for each entry its key, a type byte and the value. The
// maps follow one another in a fixed order, which is not the order of their type numbers, as byte
// arrays of type 6 come second.
TEST(InputDataBytes, MapsInTheirFixedOrderEachInInsertionOrder) {
    InputData d;
    // Added in an order different from the byte form's map order.
    d.AddTDVector2(9, TDVector2(FP::FromRaw(1), FP::FromRaw(-1)));
    d.AddString(4, "我");
    d.AddInt(3, -2);
    d.AddByte(2, 0xAB);
    d.AddByte(1, 0x01);
    d.AddFP(5, FP::One);
    d.AddByteArray(6, Bytes{0xDE, 0xAD});
    d.AddTDVector(7, TDVector(1, 2, 3));
    // Numbers are little-endian, so -2 is FE FF FF FF, and FP::One is the raw value 2^32 in eight
    // bytes. Strings and arrays carry a four-byte length, counted in bytes: the single character
    // of key 4 takes three.
    const Bytes expected = {
        0x08,                                                                    // count
        0x02, 0x00, 0xAB, 0x01, 0x00, 0x01,                                      // bytes, insertion order
        0x06, 0x06, 0x02, 0x00, 0x00, 0x00, 0xDE, 0xAD,                          // byte array
        0x03, 0x02, 0xFE, 0xFF, 0xFF, 0xFF,                                      // int -2
        0x04, 0x01, 0x03, 0x00, 0x00, 0x00, 0xE6, 0x88, 0x91,                    // UTF-8 string
        0x05, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00,              // FP One
        0x07, 0x04, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0,  // TDVector
        0x09, 0x05, 0x01, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // TDVector2
    };
    EXPECT_EQ(Serialize(d), expected);

    InputData back;
    std::size_t offset = 0;
    ASSERT_TRUE(back.Deserialize(expected, offset));
    EXPECT_EQ(offset, expected.size());
    EXPECT_TRUE(back.EqualsData(d));
    // Writing the decoded record again gives the same bytes, so insertion order survives the trip.
    EXPECT_EQ(Serialize(back), expected);
}

TEST(InputDataBytes, OverwriteKeepsPositionAndAKeyMayLiveInSeveralMaps) {
    InputData d;
    d.AddByte(1, 5);
    d.AddInt(1, 6);
    d.AddByte(2, 7);
    d.AddByte(1, 8);
    EXPECT_EQ(d.Count(), 3u);
    // Key 1 stays the first byte entry with its new value 8, ahead of key 2. The int under key 1
    // is an entry of its own, which makes three.
    EXPECT_EQ(Serialize(d), (Bytes{0x03, 0x01, 0x00, 0x08, 0x02, 0x00, 0x07, 0x01, 0x02, 0x06, 0x00, 0x00, 0x00}));
}

// An entry carries no length to skip by, so after an unknown type reading goes on at the very next
// byte. Here 01 09 is passed over and 02 00 03 is read as a byte entry.
TEST(InputDataBytes, UnknownTypeConsumesOnlyKeyAndType) {
    // Two entries: key 1 of unknown type 9, then byte key 2 = 3.
    const Bytes bytes = {0x02, 0x01, 0x09, 0x02, 0x00, 0x03};
    InputData d;
    std::size_t offset = 0;
    ASSERT_TRUE(d.Deserialize(bytes, offset));
    EXPECT_EQ(offset, bytes.size());
    EXPECT_EQ(d.Count(), 1u);
    EXPECT_EQ(d.GetByte(2), 3);
}

TEST(InputDataBytes, AReusedRecordKeepsItsArrayStorageAsItsArraysGrowToASpeedStatesLength) {
    // A player's speed state, read into the same pooled record tick after tick at growing lengths
    // (one source, three, the longest a crowd of knock-backs makes): the array is read in place.
    InputData reused;
    const std::uint8_t* storage = nullptr;
    // The lengths only grow, so an unchanged address means that the storage taken for 12 bytes
    // already had room for 196.
    for (const std::size_t length : {12u, 88u, 196u}) {
        InputData written;
        Bytes array(length);
        // The values depend on the length too, so bytes left from the round before cannot pass for
        // new ones: the first byte is 12, then 88, then 196.
        for (std::size_t i = 0; i < length; ++i) array[i] = static_cast<std::uint8_t>(i * 7 + length);
        written.AddByteArray(6, array);
        written.AddInt(3, static_cast<std::int32_t>(length));
        const Bytes bytes = Serialize(written);
        // Has to empty the record without giving up the array's storage, or the address check
        // below fails.
        reused.CleanUp();
        std::size_t offset = 0;
        ASSERT_TRUE(reused.Deserialize(bytes, offset)) << length;
        ASSERT_NE(reused.GetByteArray(6), nullptr);
        EXPECT_EQ(*reused.GetByteArray(6), array) << length;
        EXPECT_EQ(reused.GetInt(3), static_cast<std::int32_t>(length));
        if (storage) {
            EXPECT_EQ(reused.GetByteArray(6)->data(), storage) << length;
        }
        storage = reused.GetByteArray(6)->data();
        // Written the same way, a record's own array keeps its storage too.
        EXPECT_EQ(Serialize(reused), bytes);
    }
}

// The count is a single byte, so a record stops at 255 entries. The 256th key, 255, is refused
// with an error in the log, and the entries already there stay.
TEST(InputDataBytes, AtMost255Entries) {
    LogCapture log;
    InputData d;
    for (int k = 0; k < 256; ++k) d.AddByte(static_cast<std::uint8_t>(k), 1);
    EXPECT_EQ(d.Count(), 255u);
    EXPECT_FALSE(d.HasByte(255));
    d.AddByte(3, 9);  // overwriting an existing key is still fine
    EXPECT_EQ(d.GetByte(3), 9);
    EXPECT_EQ(Serialize(d)[0], 255);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.back().first, engine::LogType::Error);
}

// These are the record's own getters, which use plain zeros for a missing key. The TandemInput
// getters tested further down report a missing int, byte, FP or TDVector2 as its maximum instead.
TEST(InputDataBytes, AbsentKeysReadAsTheirDefaults) {
    InputData d;
    EXPECT_EQ(d.GetString(1), "");
    EXPECT_EQ(d.GetByte(1), 0);
    EXPECT_EQ(d.GetInt(1), 0);
    EXPECT_EQ(d.GetFP(1), FP::Zero);
    EXPECT_EQ(d.GetByteArray(1), nullptr);
    EXPECT_EQ(d.GetTDVector2(1), TDVector2::zero);
    EXPECT_EQ(d.GetTDVector(1), TDVector());
}

SyncedData SampleRecord() {
    SyncedData r;
    r.Init(7, 0x01020304, "Lv");
    r.activePlayer = 3;
    r.dropPlayer = true;
    r.dropFromPlayerId = 2;
    r.inputData.AddByte(1, 4);
    return r;
}

TEST(SyncedDataBytes, GoldenRecord) {
    Bytes out;
    SampleRecord().Encode(out);
    // In order: the tick in four bytes, owner 7, dropFromPlayerId 2, the drop flag 1, activePlayer
    // in four bytes, the scene name's length and text, and then the input data, here one byte
    // entry. The fixed part before the name length takes 11 bytes.
    const Bytes expected = {0x04, 0x03, 0x02, 0x01, 0x07, 0x02, 0x01, 0x03, 0x00, 0x00, 0x00,
                            0x02, 0x00, 0x00, 0x00, 'L',  'v',  0x01, 0x01, 0x00, 0x04};
    EXPECT_EQ(out, expected);
}

// A message has no record count and no separators: each record ends where its own counts say, and
// decoding goes on until the bytes run out.
TEST(SyncedDataBytes, DecodesRecordsBackToBack) {
    SyncedDataPool pool;
    SyncedData a = SampleRecord();
    SyncedData b;
    b.Init(9, -5, "场景");
    Bytes bytes;
    SyncedData* both[] = {&a, &b};
    SyncedData::Encode(both, bytes);
    std::vector<std::unique_ptr<SyncedData>> out;
    ASSERT_TRUE(SyncedData::Decode(bytes, out, pool));
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0]->tick, 0x01020304);
    EXPECT_EQ(out[0]->OwnerId(), 7);
    EXPECT_TRUE(out[0]->dropPlayer);
    EXPECT_EQ(out[0]->dropFromPlayerId, 2);
    EXPECT_EQ(out[0]->activePlayer, 3);
    EXPECT_TRUE(out[0]->EqualsData(a));
    EXPECT_EQ(out[1]->sceneName, "场景");
    EXPECT_EQ(out[1]->tick, -5);
    EXPECT_TRUE(out[1]->inputData.IsEmpty());
}

TEST(SyncedDataBytes, OnlyOneMeansDropped) {
    SyncedDataPool pool;
    Bytes bytes;
    SampleRecord().Encode(bytes);
    // Byte 6 is the drop flag, after four bytes of tick and one each for the owner and
    // dropFromPlayerId. Any test for non-zero would read this 2 as true.
    bytes[6] = 2;
    std::vector<std::unique_ptr<SyncedData>> out;
    ASSERT_TRUE(SyncedData::Decode(bytes, out, pool));
    EXPECT_FALSE(out[0]->dropPlayer);
}

// Every proper prefix of a valid two-record message (but the one that ends after the first), and lengths that claim more than is there,
// fail cleanly: false, nothing kept, every record taken goes back to the pool.
TEST(SyncedDataBytes, MalformedMessagesFailWithoutKeepingRecords) {
    SyncedDataPool pool;
    SyncedData a = SampleRecord();
    a.inputData.AddString(2, "abc");
    a.inputData.AddByteArray(3, Bytes{1, 2, 3});
    SyncedData b = SampleRecord();
    Bytes bytes;
    SyncedData* both[] = {&a, &b};
    SyncedData::Encode(both, bytes);
    Bytes first;
    a.Encode(first);
    // Cuts inside the second record matter most: the first has then been decoded in full and must
    // still be taken out of the result.
    for (std::size_t n = 1; n < bytes.size(); ++n) {
        if (n == first.size()) continue;  // exactly the first record: a valid message
        std::vector<std::unique_ptr<SyncedData>> out;
        const Bytes prefix(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_FALSE(SyncedData::Decode(prefix, out, pool)) << "prefix " << n;
        EXPECT_TRUE(out.empty());
    }
    // The baseline for the cases below. Each takes a record and has to give it back, so the number
    // of free ones must end up the same.
    const std::size_t free = pool.FreeCount();
    EXPECT_GE(free, 1u);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    // Eleven bytes of fixed fields come before the name length. The counts are read as signed: FF
    // FF FF 7F is 2147483647 with one byte left, and four times FF is -1. Both the sign and the
    // bytes left must be checked before anything is sized by a count.
    const std::vector<Case> cases = {
        {"scene name count beyond the data", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 'x'}},
        {"negative scene name count", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}},
        {"string value count beyond the data", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 1, 0x00, 0x00, 0x00, 0x40}},
        {"byte array count beyond the data", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 5, 6, 0xFF, 0xFF, 0xFF, 0x7F, 1}},
        {"entry count beyond the entries", {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 200, 1, 0, 1}},
    };
    for (const Case& c : cases) {
        std::vector<std::unique_ptr<SyncedData>> out;
        EXPECT_FALSE(SyncedData::Decode(c.bytes, out, pool)) << c.what;
        EXPECT_TRUE(out.empty()) << c.what;
        EXPECT_EQ(pool.FreeCount(), free) << c.what;
    }
}

// ---- TandemInput -----------------------------------------------------------------------------

// Writes through the setters, sends the record through its byte form and reads it back the way a
// receiving peer's components do.
class Sentinels : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    // TandemInput keeps pointers to the records in static state, so they are cleared before
    // received is destroyed with the fixture.
    void TearDown() override { TandemInput::Clear(); }

    // fill calls the setters while written is the current record. That pointer is cleared before
    // written goes out of scope, while received is a member, so the getters can still read it
    // after this returns.
    template <class Fill>
    void Roundtrip(Fill fill) {
        InputData written;
        written.ownerID = 3;
        TandemInput::SetCurrentInputData(&written);
        fill();
        TandemInput::SetCurrentInputData(nullptr);
        Bytes bytes;
        written.Serialize(bytes);
        received.CleanUp();
        std::size_t offset = 0;
        ASSERT_TRUE(received.Deserialize(bytes, offset));
        // The owner is not part of the record's bytes, so it is set again by hand after decoding.
        received.ownerID = 3;
        TandemInput::SetCurrentSimulationData(&received);
    }
    InputData received;
};

// A getter must tell a zero that was sent from a key that was not. The setters therefore store
// zero as the type's maximum, the getters turn it back into zero, and a missing key reads as the
// maximum. The price is that a real maximum cannot be sent: it arrives as zero, as key 2 shows.
TEST_F(Sentinels, IntByteFPAndVectorStoreZeroAsAReservedValue) {
    const FP five = FP(5);
    Roundtrip([&] {
        TandemInput::SetInt(1, 0);
        TandemInput::SetInt(2, kIntMaxValue);
        TandemInput::SetInt(3, -7);
        TandemInput::SetByte(1, 0);
        TandemInput::SetByte(2, 255);
        TandemInput::SetByte(3, 9);
        TandemInput::SetFP(1, FP::Zero);
        TandemInput::SetFP(2, FP::MaxValue);
        TandemInput::SetFP(3, five);
        TandemInput::SetTDVector2(1, TDVector2::zero);
        // Only a vector that is zero in both parts is replaced; with one zero part it travels
        // unchanged.
        TandemInput::SetTDVector2(2, TDVector2(FP::Zero, five));
    });
    // What travels.
    EXPECT_EQ(received.GetInt(1), kIntMaxValue);
    EXPECT_EQ(received.GetByte(1), 255);
    EXPECT_EQ(received.GetFP(1), FP::MaxValue);
    EXPECT_EQ(received.GetTDVector2(1), TDVector2(FP::MaxValue, FP::MaxValue));
    // What game code reads.
    struct IntCase {
        std::uint8_t key;
        std::int32_t expected;
    };
    // Keys 1 and 2 were set to 0 and to the maximum and both read 0. Key 9 was never set and reads
    // as the maximum.
    for (const IntCase& c : {IntCase{1, 0}, IntCase{2, 0}, IntCase{3, -7}, IntCase{9, kIntMaxValue}}) {
        EXPECT_EQ(TandemInput::GetInt(c.key), c.expected) << int(c.key);
    }
    EXPECT_EQ(TandemInput::GetByte(1), 0);
    EXPECT_EQ(TandemInput::GetByte(2), 0);
    EXPECT_EQ(TandemInput::GetByte(3), 9);
    EXPECT_EQ(TandemInput::GetByte(9), 255);
    EXPECT_EQ(TandemInput::GetFP(1).RawValue(), 0);
    EXPECT_EQ(TandemInput::GetFP(2).RawValue(), 0);
    EXPECT_EQ(TandemInput::GetFP(3).RawValue(), five.RawValue());
    EXPECT_EQ(TandemInput::GetFP(9).RawValue(), FP::MaxValue.RawValue());
    EXPECT_EQ(TandemInput::GetTDVector2(1), TDVector2::zero);
    EXPECT_EQ(TandemInput::GetTDVector2(2), TDVector2(FP::Zero, five));
    EXPECT_EQ(TandemInput::GetTDVector2(9), TDVector2(FP::MaxValue, FP::MaxValue));
}

// The result has three states, so it must be compared with 2: a plain truth test would also accept
// 1, which means false.
TEST_F(Sentinels, BoolIsTwoOrOneAndAbsentIsZero) {
    Roundtrip([] {
        TandemInput::SetBool(1, true);
        TandemInput::SetBool(2, false);
    });
    EXPECT_EQ(TandemInput::GetBool(1), 2);
    EXPECT_EQ(TandemInput::GetBool(2), 1);
    EXPECT_EQ(TandemInput::GetBool(3), 0);
}

// Neither type has a reserved value. Key 1 holds only a string and key 2 only an array, so asking
// for the other type under the same key finds nothing.
TEST_F(Sentinels, StringsAndArraysAsTheyAre) {
    const Bytes array = {0, 1, 2};
    Roundtrip([&] {
        TandemInput::SetString(1, "玩家一");
        TandemInput::SetByteArray(2, array);
    });
    EXPECT_EQ(TandemInput::GetString(1), "玩家一");
    EXPECT_EQ(TandemInput::GetString(2), "");
    ASSERT_NE(TandemInput::GetByteArray(2), nullptr);
    EXPECT_EQ(*TandemInput::GetByteArray(2), array);
    EXPECT_EQ(TandemInput::GetByteArray(1), nullptr);
}

TEST_F(Sentinels, SettersOutsideTheInputCallbackDoNothing) {
    InputData untouched;
    TandemInput::SetCurrentInputData(nullptr);
    // There is no current record to write into, so the value is dropped and the call simply
    // returns.
    TandemInput::SetInt(1, 5);
    EXPECT_TRUE(untouched.IsEmpty());
}

// With no simulation data the results are not those of a missing key: the int, byte and FP read 0
// instead of the maximum, and the bool reads 1, false, instead of 0. The vector alone gives the
// maximum in both situations.
TEST_F(Sentinels, GettersWithoutAPlayerOwnerWarnAndGiveNeutralValues) {
    LogCapture log;
    TandemInput::SetCurrentSimulationData(nullptr);
    EXPECT_EQ(TandemInput::GetString(1), "");
    EXPECT_EQ(TandemInput::GetByteArray(1), nullptr);
    EXPECT_EQ(TandemInput::GetBool(1), 1);
    EXPECT_EQ(TandemInput::GetByte(1), 0);
    EXPECT_EQ(TandemInput::GetInt(1), 0);
    EXPECT_EQ(TandemInput::GetFP(1), FP::Zero);
    EXPECT_EQ(TandemInput::GetTDVector2(1), TDVector2(FP::MaxValue, FP::MaxValue));
    // Seven getters were called, and each logs exactly one warning.
    ASSERT_EQ(log.lines.size(), 7u);
    for (const auto& [type, text] : log.lines) {
        EXPECT_EQ(type, engine::LogType::Warning);
        EXPECT_EQ(text, TandemInput::kNoOwnerWarning);
    }
}

TEST_F(Sentinels, TheRecordBeingFilledIsPerThread) {
    InputData mine;
    TandemInput::SetCurrentInputData(&mine);
    // Starts out non-null, so the null checked below can only have come from the other thread.
    InputData* seenElsewhere = &mine;
    std::thread([&] { seenElsewhere = TandemInput::CurrentInputData(); }).join();
    EXPECT_EQ(seenElsewhere, nullptr);
    // mine is destroyed at the end of this body, before TearDown runs, so the pointer is cleared
    // here.
    TandemInput::SetCurrentInputData(nullptr);
}

TEST(TandemInputTick, AllInputsByOwner) {
    InputData a;
    a.ownerID = 4;
    InputData b;
    b.ownerID = 9;
    InputDataBase* list[] = {&a, &b};
    TandemInput::SetAllInputs(list);
    EXPECT_EQ(TandemInput::GetAllInputs().size(), 2u);
    EXPECT_EQ(TandemInput::GetPlayerInput(9), &b);
    EXPECT_EQ(TandemInput::GetPlayerInput(5), nullptr);
    InputDataBase* second[] = {&b};
    // Replaces the whole list rather than adding to it, so owner 4 can no longer be found.
    TandemInput::SetAllInputs(second);
    EXPECT_EQ(TandemInput::GetPlayerInput(4), nullptr);
    // This test has no fixture to clean up after it, and the listed records are locals.
    TandemInput::Clear();
}

// The stored form (replay and suspend files): tagged and versioned, with a four-byte entry count;
// records written before the tag read as they were.
TEST(StoredRecordTest, TaggedRecordsAndOlderUntaggedOnesReadBackAlike) {
    SyncedData a;
    a.Init(3, 1234, "关卡_01");
    a.activePlayer = 2;
    a.inputData.AddString(9, "玩家说: 你好");
    // With the string this makes 41 entries. Key 9 is used by both the string and an int.
    for (std::uint8_t k = 0; k < 40; ++k) a.inputData.AddInt(k, -k);
    std::vector<std::uint8_t> bytes;
    a.EncodeStored(bytes);
    const std::size_t firstEnd = bytes.size();
    a.Encode(bytes);  // the older form, as files written before the tag hold it
    // The untagged form begins with the tick, so the first four bytes decide how a record is read.
    // With 0x80 in the highest byte they would be a hugely negative tick, far from 1234, whose
    // bytes are D2 04 00 00.
    ASSERT_EQ(bytes[0], 0x01);
    ASSERT_EQ(bytes[3], 0x80);
    EXPECT_EQ(bytes[4], SyncedData::kStoredRecordVersion);

    // Carried from one record to the next: the tagged one must end exactly where the untagged one
    // begins.
    std::size_t offset = 0;
    for (std::size_t expectEnd : {firstEnd, bytes.size()}) {
        SyncedData b;
        ASSERT_TRUE(b.DecodeStored(bytes, offset));
        EXPECT_EQ(offset, expectEnd);
        EXPECT_EQ(b.tick, 1234);
        EXPECT_EQ(b.OwnerId(), 3);
        EXPECT_EQ(b.sceneName, "关卡_01");
        EXPECT_TRUE(b.EqualsData(a));
    }

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<Case> damaged;
    // One byte short of the first record, so everything but its last value can be read.
    damaged.push_back({"cut", std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(firstEnd) - 1)});
    auto version = bytes;
    version[4] = 3;
    damaged.push_back({"unknown version", version});
    auto count = bytes;
    // Tag and version take 5 bytes, the tick 4, three single-byte fields 3, activePlayer 4 and the
    // name length 4. The name is 9 bytes in UTF-8, so the count starts at 29.
    const std::size_t countAt = 5 + 4 + 3 + 4 + 4 + a.sceneName.size();
    // The count is little-endian, so its fourth byte is the highest: 41 becomes 2130706473.
    count[countAt + 3] = 0x7F;  // an entry count far beyond the bytes left
    damaged.push_back({"huge count", count});
    for (const auto& c : damaged) {
        SyncedData b;
        std::size_t at = 0;
        EXPECT_FALSE(b.DecodeStored(c.bytes, at)) << c.name;
        // A failed read leaves the offset where it was, even if much of the record had already
        // been read.
        EXPECT_EQ(at, 0u) << c.name;
    }
}

}  // namespace
}  // namespace sim
