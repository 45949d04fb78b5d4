// The per-tick input record round trip and the handling of bad payloads from a peer.
#include <gtest/gtest.h>

#include <limits>

#include "battle/characters/InputMessages.h"
#include "battle/characters/InputRecord.h"
#include "common/LogCapture.h"
#include "sim/input/InputData.h"
#include "sim/input/TandemInput.h"
#include "core/DevBuild.h"

namespace battle::test {
namespace {

using sim::FP;

// Owns the input data for one test and installs it in the global TandemInput pointers while it
// lives. Both pointers aim at the data member, so the destructor clears both; otherwise the next
// test could read through a pointer to a destroyed object.
class ScopedRecord {
public:
    ScopedRecord() { sim::TandemInput::SetCurrentInputData(&data); }
    ~ScopedRecord() {
        sim::TandemInput::SetCurrentInputData(nullptr);
        sim::TandemInput::SetCurrentSimulationData(nullptr);
    }
    // The writer fills the current input data and the reader takes its values from the current
    // simulation data. Pointing the second at the same object closes the loop without a lockstep
    // manager. The keys stay in data afterwards, so a test can also ask which of them were stored.
    PlayerInputRecord RoundTrip(const PlayerInputRecord& r) {
        WriteInputRecord(r);
        sim::TandemInput::SetCurrentSimulationData(&data);
        return ReadInputRecord();
    }
    sim::InputData data;
};

// A record with distinct values in its fields. direction1, rotateAngle and targetIndex keep their
// defaults, which lets the device key test use the same sample as a record without those keys.
PlayerInputRecord Sample() {
    PlayerInputRecord r;
    // About 0.7071 and -0.7071, since a raw value of 2^32 stands for 1. The number is odd and
    // needs 32 bits, so a detour through a single-precision float would change it and the
    // comparison would fail.
    r.move = sim::TDVector2(FP::FromRaw(3037000499), FP::FromRaw(-3037000499));
    r.buttonState.fill(1);
    // One state that differs from its neighbours shows up a button stored under the wrong index,
    // which a uniform fill would hide.
    r.buttonState[static_cast<int>(ButtonName::Button4)] = 2;
    r.buttonIndex.fill(kNoPressIndex);
    r.buttonIndex[static_cast<int>(ButtonName::Button1)] = 7;
    r.buttonIndex[static_cast<int>(ButtonName::Button16)] = 99;
    r.gmCommand = "3_AddGold_100";
    r.uiSelect = 101;
    r.uiSelectTick = 40;
    r.otherMessage = "6_1_2_3";
    r.otherMessageTick = 41;
    r.predictionPos = sim::TDVector2(FP(12), FP::FromRaw(-1));
    // Includes both ends of the byte range, and a zero in the middle that would cut the payload
    // short if it were handled as terminated text.
    r.predictionVelocity = {1, 2, 3, 0, 255};
    r.predictionTick = 39;
    return r;
}

TEST(InputRecordTest, EveryKeyRoundTripsWithRawValues) {
    ScopedRecord s;
    const PlayerInputRecord r = Sample();
    EXPECT_EQ(s.RoundTrip(r), r);
}

TEST(InputRecordTest, ZerosReadAsZerosAndAbsentKeysReadAsAbsenceMarks) {
    ScopedRecord s;
    PlayerInputRecord r;  // all zeros, no button states, no press index
    r.buttonIndex.fill(kNoPressIndex);
    r.buttonIndex[static_cast<int>(ButtonName::Button3)] = 0;  // stored as 255, reads back as 0
    const PlayerInputRecord back = s.RoundTrip(r);
    // A sent zero must stay apart from a missing key, which reads as FP::MaxValue for a vector and
    // 2147483647 for a tick, as the click record test shows.
    EXPECT_EQ(back.move.x.RawValue(), 0);
    EXPECT_EQ(back.uiSelectTick, 0);
    EXPECT_EQ(back.buttonState[0], 0);  // absent: keep last tick's state
    EXPECT_EQ(back.buttonIndex[static_cast<int>(ButtonName::Button3)], 0);
    EXPECT_EQ(back.buttonIndex[static_cast<int>(ButtonName::Button1)], kNoPressIndex);
    EXPECT_EQ(back.buttonIndex[static_cast<int>(ButtonName::Button10)], kNoPressIndex);  // never has one
}

TEST(InputRecordTest, DeviceKeysRoundTripAndRecordsWithoutThemReadAsBefore) {
    {
        // The inner scope gives this record its own data, so the three device keys stored here
        // cannot turn up in the second record below.
        ScopedRecord s;
        PlayerInputRecord r = Sample();
        r.direction1 = sim::TDVector2(FP::FromRaw(-7), FP(0));
        r.rotateAngle = FP(0);  // a real 0 is sent and reads back as 0
        r.targetIndex = 3;
        const PlayerInputRecord back = s.RoundTrip(r);
        EXPECT_EQ(back, r);
        // Asks the stored data itself: equality of the two records alone would not tell a stored
        // key from a default that happens to match.
        EXPECT_TRUE(s.data.HasTDVector2(InputKey::Direction1Key));
        EXPECT_TRUE(s.data.HasFP(InputKey::RotateAngle));
    }
    // A record of a device that has no pointer or aim (or stored before they existed) has none of
    // the three keys and reads them as absent.
    ScopedRecord s;
    const PlayerInputRecord back = s.RoundTrip(Sample());
    EXPECT_FALSE(s.data.HasTDVector2(InputKey::Direction1Key));
    EXPECT_FALSE(s.data.HasFP(InputKey::RotateAngle));
    EXPECT_FALSE(s.data.HasInt(InputKey::TargetIndex));
    // The absence marks depend on the type: FP::MaxValue for fixed-point values and the largest
    // 32-bit integer for whole numbers.
    EXPECT_EQ(back.direction1.x.RawValue(), FP::MaxValue.RawValue());
    EXPECT_EQ(back.rotateAngle.RawValue(), FP::MaxValue.RawValue());
    EXPECT_EQ(back.targetIndex, 2147483647);
}

// A peer's record carries what its sender wrote: values past the bounds read, on every peer alike,
// as no move, an absent direction or angle, no prediction.
TEST(InputRecordTest, ValuesPastTheBoundsAreDroppedAsTheyAreRead) {
    // Raw 2^62 is the number 2^30, about 1.07 billion. Its negation still fits in 64 bits, so the
    // negative case can use -v without overflow.
    const FP huge = FP::FromRaw(std::int64_t{1} << 62);
    // forge spoils the sample before it is sent; check gets the record as read and the one sent.
    // Both are plain function pointers, so the lambdas cannot capture, and the huge value is
    // handed in as a parameter.
    struct Case {
        const char* name;
        void (*forge)(PlayerInputRecord&, FP);
        void (*check)(const PlayerInputRecord&, const PlayerInputRecord& sent);
    };
    // The accepted cases matter as much as the dropped ones: an axis of exactly kMoveAxis, with
    // either sign, is still read unchanged, so that bound is inclusive, and an angle of -359
    // passes as well.
    const Case cases[] = {
        {"huge move axis", [](PlayerInputRecord& r, FP v) { r.move = sim::TDVector2(v, FP(0)); },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) { EXPECT_EQ(r.move, sim::TDVector2::zero); }},
        {"negative move axis", [](PlayerInputRecord& r, FP v) { r.move = sim::TDVector2(FP(0), -v); },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) { EXPECT_EQ(r.move, sim::TDVector2::zero); }},
        {"move just inside", [](PlayerInputRecord& r, FP) { r.move = sim::TDVector2(InputBound::kMoveAxis, -InputBound::kMoveAxis); },
         [](const PlayerInputRecord& r, const PlayerInputRecord& sent) { EXPECT_EQ(r.move, sent.move); }},
        {"far prediction", [](PlayerInputRecord& r, FP v) { r.predictionPos = sim::TDVector2(FP(3), v); },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) {
             // One bad axis drops the whole prediction: the position (3, huge) loses its valid x
             // too, the tick turns into the absence mark and the velocity bytes come back empty
             // although the sample sent five.
             EXPECT_EQ(r.predictionTick, std::numeric_limits<std::int32_t>::max());
             EXPECT_TRUE(r.predictionVelocity.empty());
         }},
        {"far pointer", [](PlayerInputRecord& r, FP v) { r.direction1 = sim::TDVector2(v, v); },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) { EXPECT_EQ(r.direction1, sim::TDVector2(FP::MaxValue, FP::MaxValue)); }},
        {"huge angle", [](PlayerInputRecord& r, FP v) { r.rotateAngle = v; },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) { EXPECT_EQ(r.rotateAngle, FP::MaxValue); }},
        {"angle inside", [](PlayerInputRecord& r, FP) { r.rotateAngle = FP(-359); },
         [](const PlayerInputRecord& r, const PlayerInputRecord&) { EXPECT_EQ(r.rotateAngle, FP(-359)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object per case keeps the keys of the previous case out of this one.
        ScopedRecord s;
        PlayerInputRecord r = Sample();
        c.forge(r, huge);
        const PlayerInputRecord back = s.RoundTrip(r);
        c.check(back, r);
        EXPECT_EQ(back.gmCommand, r.gmCommand);  // the rest of the record stands
        EXPECT_EQ(back.buttonState, r.buttonState);
    }
}

// RoundTrip is no help here because it would write the full input record. The click is written
// alone and the same data is then made readable by hand.
TEST(InputRecordTest, ClickRecordHoldsOnlyTheClickKeys) {
    ScopedRecord s;
    WriteClickRecord(true, sim::TDVector2(FP::FromRaw(5), FP(-2)));
    sim::TandemInput::SetCurrentSimulationData(&s.data);
    const PlayerInputRecord back = ReadInputRecord();
    // A click passed as true reads back as 2. Code that compared this value with true, which
    // converts to 1, would miss the click.
    EXPECT_EQ(sim::TandemInput::GetBool(InputKey::ClickScreenKey), 2);
    EXPECT_EQ(sim::TandemInput::GetTDVector2(InputKey::ClickPositionKey), sim::TDVector2(FP::FromRaw(5), FP(-2)));
    // The missing move key gives the absence mark and not zero. The difference counts in Move,
    // which repeats the last direction on the mark but stands still on zero.
    EXPECT_EQ(back.move.x.RawValue(), FP::MaxValue.RawValue());  // no move key
    EXPECT_EQ(back.uiSelectTick, 2147483647);
}

// The text is a key, then an underscore and the data. The split happens at the first underscore
// alone: the message for (4, 5, 6) parses as key 1 with data "4_5_6". Without data the optional is
// empty, and an empty text is a valid message with key None.
TEST(InputMessagesTest, OtherMessagesBuildAndParse) {
    struct Case { std::string text; int key; std::optional<std::string> data; };
    const Case cases[] = {
        {"3", 3, std::nullopt},
        {"", OtherMessageKeyValue::None, std::nullopt},
        {GetBigMapMoveOtherMessage(4, 5, 6), 1, "4_5_6"},
        {GetBigMapEnterOtherMessage(9), 2, "9"},
        {GetThrowCardOtherMessage(2), 5, "2"},
        {GetOtherMessage(9, "A|B"), 9, "A|B"},
        {GetOtherMessage(3, ""), 3, std::nullopt},
    };
    for (const Case& c : cases) {
        const auto m = GetOtherMessageKeyValue(c.text);
        // Stops the test on a failed parse, since the next lines dereference the result.
        ASSERT_TRUE(m) << c.text;
        EXPECT_EQ(m->key, c.key) << c.text;
        EXPECT_EQ(m->data, c.data) << c.text;
    }
    // Card numbers are joined with "$" behind key 0, so they cannot be confused with the
    // underscore that ends the key. The array parser takes the data part without the key.
    EXPECT_EQ(GetCardShopOtherMessage({1, 4, 7}), "0_1$4$7");
    EXPECT_EQ(GetCardShopSelectArray("1$4$7"), (std::vector<int>{1, 4, 7}));
}

TEST(InputMessagesTest, MalformedPayloadsAreIgnoredWithOneLogLineAndNeverThrow) {
    struct Case { const char* what; std::function<bool()> accepted; };
    // The second argument of ParseRewardCardChoice bounds the weapon index: with 3, the indexes 0
    // to 2 are possible, so "1_3_0" is refused. In a card list one empty piece, as in "1$$2",
    // refuses the whole list.
    const Case cases[] = {
        {"key not a number", [] { return GetOtherMessageKeyValue("x_1").has_value(); }},
        {"bare key not a number", [] { return GetOtherMessageKeyValue("3a").has_value(); }},
        {"card piece not a number", [] { return GetCardShopSelectArray("1$$2").has_value(); }},
        {"negative reward item index", [] { return ParseRewardCardChoice("-1_0_0", 3).has_value(); }},
        {"negative weapon index", [] { return ParseRewardCardChoice("1_-1_0", 3).has_value(); }},
        {"weapon index out of range", [] { return ParseRewardCardChoice("1_3_0", 3).has_value(); }},
        {"reward part not a number", [] { return ParseRewardCardChoice("1_a_0", 3).has_value(); }},
        {"revive for another player", [] { return IsReviveForOwnCharacter({OtherMessageKeyValue::Revive, "2"}, 1); }},
    };
    for (const Case& c : cases) {
        testcommon::LogCapture log;
        // Starts as true so that a parser that throws before the assignment also fails the check
        // for refusal below.
        bool accepted = true;
        EXPECT_NO_THROW(accepted = c.accepted()) << c.what;
        EXPECT_FALSE(accepted) << c.what;
        EXPECT_EQ(log.Entries().size(), 1U) << c.what;
    }
    // Too few parts: nothing, silently, as the handler does.
    EXPECT_FALSE(ParseRewardCardChoice("1_2", 3));
    // The limit of 3 applies to the weapon index, here 2; the third part may be 3.
    const auto ok = ParseRewardCardChoice("1_2_3", 3);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->weaponIndex, 2);
    // A revive message without data is accepted for the own character; one that names a player
    // must name the own index, as the refused "2" for player 1 shows.
    EXPECT_TRUE(IsReviveForOwnCharacter({OtherMessageKeyValue::Revive, std::nullopt}, 1));
}

// Two conditions have to hold: a developer build and the agreement passed as the argument. Without
// the agreement the answer is no in both builds, and in a normal build the agreement changes
// nothing.
TEST(InputMessagesTest, DeveloperCommandsNeedTheRoomsAgreement) {
    EXPECT_FALSE(IsDeveloperCommandAllowed(false));
#if GAME_DEV_BUILD
    EXPECT_TRUE(IsDeveloperCommandAllowed(true));
#else
    EXPECT_FALSE(IsDeveloperCommandAllowed(true));
#endif
}

}  // namespace
}  // namespace battle::test
