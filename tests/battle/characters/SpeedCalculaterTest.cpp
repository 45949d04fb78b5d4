// Speed sources: hold, fade, deletion by slot kind, and the byte form.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "battle/characters/SpeedCalculater.h"
#include "net/core/ProtocolErrors.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// A calculator on a clock the test sets.
class ClockedCalculater final : public SpeedCalculater {
public:
    // Both arguments are empty, since these tests drive nothing but the speed sources.
    ClockedCalculater() : SpeedCalculater(nullptr, "") {}
    FP now;
    // Overriding time() puts hold and fade under the test's control: assigning now moves the
    // clock, and nothing else does.
    FP time() const override { return now; }
};

// Length of the hold. A source added at time t keeps full speed until t + kStep, and its fade is
// measured from there.
const FP kStep = sim::TandemManager::DeltaTime();

// State is compared through its written bytes, so a difference in slot order, times or next id
// shows up as well as a difference in speed.
std::vector<std::uint8_t> Bytes(const SpeedCalculater& c, bool prediction = false) {
    net::StreamBuffer buffer;
    if (prediction) c.SerializeForPrediction(buffer);
    else c.Serialize(buffer);
    return buffer.ToArray();
}

TEST(SpeedCalculaterTest, EmptyStateIsEightBytes) {
    ClockedCalculater c;
    EXPECT_EQ(c.Update(), TDVector2::zero);
    // Four bytes of source count, zero here, then four bytes holding the next automatic id. That
    // id starts at 6, so the first AddSpeed without an id returns 6.
    EXPECT_EQ(Bytes(c), (std::vector<std::uint8_t>{0, 0, 0, 0, 0, 0, 0, 6}));
}

TEST(SpeedCalculaterTest, ASourceHoldsOneStepThenFadesLinearly) {
    ClockedCalculater c;
    c.now = FP(10);
    const int slot = c.AddSpeed(TDVector2(FP(4), FP(-2)), FP(2));
    EXPECT_EQ(slot, 6);
    EXPECT_EQ(c.indexNum, 7);
    // One raw unit before the hold ends, the latest instant at which the full (4, -2) must still
    // come back.
    c.now = FP(10) + kStep - FP::FromRaw(1);
    EXPECT_EQ(c.Update(), TDVector2(FP(4), FP(-2)));
    c.now = FP(10) + kStep + FP(1);  // half way
    EXPECT_EQ(c.Update(), TDVector2(FP(2), FP(-1)));
    c.now = FP(10) + kStep + FP(2);
    EXPECT_EQ(c.Update(), TDVector2::zero);
    // Nothing but Update runs between the end of the fade and this check, so the deletion is a
    // side effect of Update.
    EXPECT_FALSE(c.speedDataDic.ContainsKey(6)) << "a faded knock-back is deleted";
}

TEST(SpeedCalculaterTest, ReservedSlotsAreStoppedNotDeleted) {
    ClockedCalculater c;
    c.AddSpeed(TDVector2(FP(3), FP(0)), 0, FP(0));
    c.AddSpeed(TDVector2(FP(1), FP(1)), static_cast<int>(SpecialSpeedIndex::MoveSkill), FP(1));
    c.AddSpeed(TDVector2(FP(0), FP(5)), FP(1));
    // Slot 0 stays in the dictionary but adds nothing: the sum below is (1, 1) from slot -1 plus
    // (0, 5) from slot 6, giving (1, 6).
    c.RemoveSpeed(0);
    EXPECT_TRUE(c.speedDataDic.ContainsKey(0));
    EXPECT_EQ(c.Update(), TDVector2(FP(1), FP(6)));
    c.RemoveOtherSpeed();
    EXPECT_TRUE(c.speedDataDic.ContainsKey(-1));
    EXPECT_FALSE(c.speedDataDic.ContainsKey(6));
    // The two reserved slots differ here. RemoveOtherSpeed above left -1 in place, while
    // ClearAllSpeed deletes it and keeps only slot 0.
    c.ClearAllSpeed();
    EXPECT_FALSE(c.speedDataDic.ContainsKey(-1));
    EXPECT_TRUE(c.speedDataDic.ContainsKey(0));
    // A stopped slot can be started again under its id. The clock has not moved, so the full (3,
    // 0) is expected even with a decay time of zero.
    c.AddSpeed(TDVector2(FP(3), FP(0)), 0, FP(0));
    EXPECT_EQ(c.Update(), TDVector2(FP(3), FP(0)));
}

TEST(SpeedCalculaterTest, ANegativeDecayNeverFades) {
    ClockedCalculater c;
    c.AddSpeed(TDVector2(FP(2), FP(0)), FP(-1));
    // Far beyond the hold, where a source with a positive decay of 1 would be long gone.
    c.now = FP(100);
    EXPECT_EQ(c.Update(), TDVector2(FP(2), FP(0)));
    EXPECT_EQ(c.speedDataDic.size(), 1u);
}

TEST(SpeedCalculaterTest, ByteFormRoundTripsAndIsEightPlus36PerSource) {
    ClockedCalculater a;
    a.now = FP(7);
    // A raw value of -5 and the fractions 3/7 and 1/3 would expose a byte form that rounds or
    // loses the sign.
    a.AddSpeed(TDVector2(FP::FromRaw(-5), FP(3) / FP(7)), 0, FP(1) / FP(3));
    a.AddSpeed(TDVector2(FP(-1), FP(2)), FP(1));
    a.AddSpeed(TDVector2(FP(9), FP(9)), -1, FP(0));
    const std::vector<std::uint8_t> bytes = Bytes(a);
    ASSERT_EQ(bytes.size(), 8u + 36u * 3u);
    // Count, then the first source's id, big endian.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8)), (std::vector<std::uint8_t>{0, 0, 0, 3, 0, 0, 0, 0}));
    // Its x: raw -5 as a big-endian Int64.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin() + 8, bytes.begin() + 16)),
              (std::vector<std::uint8_t>{0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0xfb}));
    // The next id closes the form. It is 7 after three adds because only the one without an
    // explicit id used the counter; adding under 0 and -1 left it alone.
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.end() - 4, bytes.end())), (std::vector<std::uint8_t>{0, 0, 0, 7}));

    ClockedCalculater b;
    b.AddSpeed(TDVector2(FP(1), FP(1)), 3, FP(1));  // emptied by the read
    net::StreamBuffer in(bytes);
    b.Deserialize(in);
    // The clock of b is never set to a's 7, yet the bytes match, so the plain form carries its
    // times unchanged.
    EXPECT_EQ(Bytes(b), bytes);
    EXPECT_EQ(b.indexNum, 7);
    EXPECT_FALSE(b.speedDataDic.ContainsKey(3));
}

// The ids of the byte form, in the order written.
std::vector<int> WrittenIds(const std::vector<std::uint8_t>& bytes) {
    // Each byte is widened to unsigned before the shift, so a top byte of 0xff does not shift into
    // a sign bit, and ff ff ff ff reads back as -1.
    const auto at = [&](std::size_t i) {
        return static_cast<int>(static_cast<std::uint32_t>(bytes[i]) << 24 | static_cast<std::uint32_t>(bytes[i + 1]) << 16 |
                                static_cast<std::uint32_t>(bytes[i + 2]) << 8 | bytes[i + 3]);
    };
    std::vector<int> ids;
    // Ids sit at offsets 4, 40, 76 and so on, one at the head of each 36-byte source.
    for (int i = 0, n = at(0); i < n; ++i) ids.push_back(at(4 + 36 * static_cast<std::size_t>(i)));
    return ids;
}

TEST(SpeedCalculaterTest, MoreSourcesThanTheInlineOnesKeepTheSlotOrderInTheByteForm) {
    ClockedCalculater c;
    c.AddSpeed(TDVector2(FP(1), FP(0)), 0, FP(0));
    for (int i = 0; i < 6; ++i) {
        const bool shortFade = i == 2 || i == 4;  // ids 8 and 10
        c.AddSpeed(TDVector2(FP(0), FP(i + 1)), shortFade ? FP(1) : FP(100));
    }
    // Seven sources are live at this point, so the static_assert guarantees that they outgrow the
    // inline storage. Raising kInlineSources to 7 or more stops the build instead of quietly
    // weakening the test.
    static_assert(SpeedCalculater::kInlineSources < 7);
    c.RemoveSpeed(7);
    c.RemoveSpeed(9);
    c.AddSpeed(TDVector2(FP(2), FP(2)), FP(100));  // 12 takes 9's slot, the last freed
    c.AddSpeed(TDVector2(FP(3), FP(3)), FP(100));  // 13 takes 7's
    EXPECT_EQ(WrittenIds(Bytes(c)), (std::vector<int>{0, 6, 13, 8, 12, 10, 11}));

    // The sources with a fade of 1 end exactly here, and those with 100 stay. Slots are freed in
    // ascending order, 8's before 10's, and reused last freed first, which is why 14 lands in 10's
    // place.
    c.now = kStep + FP(1);
    c.Update();  // 8 and 10 fade out, freed in slot order
    c.AddSpeed(TDVector2(FP(4), FP(4)), FP(100));  // 14 takes 10's slot
    c.AddSpeed(TDVector2(FP(5), FP(5)), FP(100));  // 15 takes 8's
    const std::vector<std::uint8_t> bytes = Bytes(c);
    EXPECT_EQ(WrittenIds(bytes), (std::vector<int>{0, 6, 13, 15, 12, 14, 11}));

    ClockedCalculater read;
    net::StreamBuffer in(bytes);
    read.Deserialize(in);
    EXPECT_EQ(Bytes(read), bytes);
    ClockedCalculater copy;
    copy.now = c.now;  // the same clock: no rebase
    copy.SetValueBy(c);
    EXPECT_EQ(Bytes(copy), bytes);
    c.ClearAllSpeed();
    EXPECT_EQ(WrittenIds(Bytes(c)), (std::vector<int>{0})) << "only the reserved slot stays, stopped";
}

TEST(SpeedCalculaterTest, PredictionFormRebasesTheHoldOntoTheReadersClock) {
    ClockedCalculater writer;
    // Set so that adding one step of hold puts the start of the fade at 10.2, which is 0.2 after
    // the moment of writing.
    writer.now = FP(10) + FP(2) / FP(10) - kStep;
    writer.AddSpeed(TDVector2(FP(1), FP(0)), FP(1));  // starts fading at 10.2
    writer.now = FP(10);
    const std::vector<std::uint8_t> bytes = Bytes(writer, true);
    EXPECT_EQ(bytes.size(), 16u + 36u);

    ClockedCalculater reader;
    reader.now = FP(50);
    net::StreamBuffer in(bytes);
    reader.DeserializeForPrediction(in);
    const FP start = reader.speedDataDic.at(6).startDecayTime;
    // What is kept is the distance to the clock: 10.2 - 10 leaves 0.2, so the reader at 50 starts
    // fading at 50.2. Repeating the writer's FP(2) / FP(10) gives both sides the same rounding.
    EXPECT_EQ(start, FP(50) + (FP(10) + FP(2) / FP(10) - kStep + kStep) - FP(10));

    ClockedCalculater copy;
    copy.now = FP(3);
    copy.SetValueBy(reader);
    // SetValueBy rebases in the same way. The clocks are 50 and 3, so the start moves back by 47,
    // from 50.2 to 3.2.
    EXPECT_EQ(copy.speedDataDic.at(6).startDecayTime, start - FP(47));
    EXPECT_EQ(copy.indexNum, reader.indexNum);
}

TEST(SpeedCalculaterTest, ACountBeyondTheBytesIsRefused) {
    // Announces two sources, which need 72 bytes, but only four bytes follow the count.
    std::vector<std::uint8_t> bytes{0, 0, 0, 2, 0, 0, 0, 1};
    ClockedCalculater c;
    c.AddSpeed(TDVector2(FP(1), FP(1)), FP(1));
    net::StreamBuffer in(bytes);
    EXPECT_THROW(c.Deserialize(in), net::ProtocolFormatError);
    // The source added beforehand is gone too: a refused read leaves the calculator empty, not in
    // its former state.
    EXPECT_TRUE(c.speedDataDic.empty());
    // As a signed big-endian count this is -1, which must be refused rather than taken as no
    // sources.
    std::vector<std::uint8_t> negative{0xff, 0xff, 0xff, 0xff, 0, 0, 0, 1};
    net::StreamBuffer in2(negative);
    EXPECT_THROW(c.Deserialize(in2), net::ProtocolFormatError);
}

}  // namespace
}  // namespace battle::test
