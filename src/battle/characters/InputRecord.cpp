/*
 * Moves a PlayerInputRecord into and out of the lockstep's input tables. WriteInputRecord sets the
 * keys on the sending side and leaves out optional values that hold their absence mark;
 * ReadInputRecord fetches every field of the record and finishes with BoundInputRecord, so callers
 * see only bounded moves, positions and angles. ButtonKeyTable links a button to its keys for both
 * directions, which keeps writer and reader in agreement. ReadDirection1 and ReadRotateAngle fetch
 * one key each through the same bounding helpers, for controllers that need no whole record.
 */
#include "battle/characters/InputRecord.h"

#include <algorithm>
#include <limits>

#include "sim/input/TandemInput.h"

namespace battle {

using sim::TandemInput;
namespace K = InputKey;

const std::array<ButtonKeys, kButtonCount>& ButtonKeyTable() {
    // A row's position must equal the number of its ButtonName, since WriteState and WriteIndex
    // look rows up by that number. Button6 is 11 in the enum and therefore stands twelfth here,
    // after Button14. A row out of place would write one button's press under another's key.
    static const std::array<ButtonKeys, kButtonCount> table{{
        {ButtonName::Button1, K::Button1Key, K::ButtonIndex1},
        {ButtonName::Button5, K::Button5Key, K::ButtonIndex5},
        {ButtonName::Button3, K::Button3Key, K::ButtonIndex3},
        {ButtonName::Button4, K::Button4Key, K::ButtonIndex4},
        {ButtonName::Button8, K::Button8Key, K::ButtonIndex8},
        {ButtonName::Button9, K::Button9Key, K::ButtonIndex9},
        {ButtonName::Button10, K::Button10Key, kNoPressIndex},
        {ButtonName::Button11, K::Button11Key, kNoPressIndex},
        {ButtonName::Button12, K::Button12Key, kNoPressIndex},
        {ButtonName::Button13, K::Button13Key, kNoPressIndex},
        {ButtonName::Button14, K::Button14Key, kNoPressIndex},
        {ButtonName::Button6, K::Button6Key, K::ButtonIndex6},
        {ButtonName::Button7, K::Button7Key, K::ButtonIndex7},
        {ButtonName::Button15, K::Button15Key, K::ButtonIndex15},
        {ButtonName::Button16, K::Button16Key, K::ButtonIndex16},
    }};
    return table;
}

namespace {

void WriteState(const PlayerInputRecord& r, ButtonName b) {
    const int i = static_cast<int>(b);
    // State 0 leaves the key out, 1 writes false and 2 writes true, so a released button stays
    // distinct from one that was not sampled.
    if (r.buttonState[i] != 0) TandemInput::SetBool(ButtonKeyTable()[i].stateKey, r.buttonState[i] == 2);
}

// Call this only for buttons that have an index key. Button10 to Button14 carry kNoPressIndex in
// that column, and passing one with a real index would write to key 255.
void WriteIndex(const PlayerInputRecord& r, ButtonName b) {
    const int i = static_cast<int>(b);
    if (r.buttonIndex[i] != kNoPressIndex) TandemInput::SetByte(ButtonKeyTable()[i].indexKey, r.buttonIndex[i]);
}

}  // namespace

void WriteInputRecord(const PlayerInputRecord& r) {
    using B = ButtonName;
    TandemInput::SetTDVector2(K::CharacterMoveKey, r.move);
    for (B b : {B::Button1, B::Button3, B::Button4, B::Button8, B::Button9, B::Button10, B::Button11, B::Button12,
                B::Button13, B::Button14})
        WriteState(r, b);
    TandemInput::SetString(K::GMCommandKey, r.gmCommand);
    TandemInput::SetInt(K::UISelectKey, r.uiSelect);
    TandemInput::SetInt(K::UISelectTickKey, r.uiSelectTick);
    TandemInput::SetString(K::OtherMessageKey, r.otherMessage);
    TandemInput::SetInt(K::OtherMessageTickKey, r.otherMessageTick);
    for (B b : {B::Button5, B::Button6, B::Button7, B::Button15, B::Button16}) WriteState(r, b);
    // A device without local prediction leaves the three keys out, so they read as absent
    // (a written int maximum would read back as tick 0).
    if (r.predictionTick != std::numeric_limits<std::int32_t>::max()) {
        TandemInput::SetTDVector2(K::PredictionPos, r.predictionPos);
        TandemInput::SetByteArray(K::PredictionVelocity, r.predictionVelocity);
        TandemInput::SetInt(K::PredictionTick, r.predictionTick);
    }
    // These ten are the buttons with an index key in the table; a new button with a press index
    // must be added here as well as there.
    for (B b : {B::Button1, B::Button3, B::Button4, B::Button5, B::Button6, B::Button7, B::Button8, B::Button9,
                B::Button15, B::Button16})
        WriteIndex(r, b);
    const sim::TDVector2 absentVector(sim::FP::MaxValue, sim::FP::MaxValue);
    if (r.direction1 != absentVector) TandemInput::SetTDVector2(K::Direction1Key, r.direction1);
    if (r.rotateAngle != sim::FP::MaxValue) TandemInput::SetFP(K::RotateAngle, r.rotateAngle);
    // Target 0, meaning no target, is a real value and is written; only the int maximum is left
    // out.
    if (r.targetIndex != std::numeric_limits<std::int32_t>::max()) TandemInput::SetInt(K::TargetIndex, r.targetIndex);
}

void WriteClickRecord(bool clickScreen, const sim::TDVector2& clickPosition) {
    TandemInput::SetBool(K::ClickScreenKey, clickScreen);
    TandemInput::SetTDVector2(K::ClickPositionKey, clickPosition);
}

bool WithinBound(const sim::TDVector2& v, sim::FP bound) {
    // Each axis is tested alone and the limits are included: with a bound of 2, (2, -2) passes
    // although its length is about 2.8.
    return v.x <= bound && v.x >= -bound && v.y <= bound && v.y >= -bound;
}

namespace {

const sim::TDVector2 kAbsentVector(sim::FP::MaxValue, sim::FP::MaxValue);

sim::TDVector2 BoundDirection1(const sim::TDVector2& v) {
    // The conditional binds last: an absent or in-range vector is returned unchanged, anything
    // else becomes absent.
    return v == kAbsentVector || WithinBound(v, InputBound::kWorldCoordinate) ? v : kAbsentVector;
}

sim::FP BoundRotateAngle(sim::FP angle) {
    // The absence mark needs no test of its own: FP::MaxValue lies outside the range and comes
    // back as FP::MaxValue.
    const bool within = angle <= InputBound::kAngleDegrees && angle >= -InputBound::kAngleDegrees;
    return within ? angle : sim::FP::MaxValue;
}

}  // namespace

void BoundInputRecord(PlayerInputRecord& r) {
    // An absent move keeps its mark instead of turning into zero, so readers can still tell a
    // missing key from a resting stick.
    if (r.move != kAbsentVector && !WithinBound(r.move, InputBound::kMoveAxis)) r.move = sim::TDVector2::zero;
    // An x at either extreme means there is no position to check. Without this test the absence
    // mark would fail WithinBound, and the branch below would clear the velocity bytes and tick
    // that came with it.
    const bool noPosition = r.predictionPos.x == sim::FP::MaxValue || r.predictionPos.x == sim::FP::MinValue;
    if (!noPosition && !WithinBound(r.predictionPos, InputBound::kWorldCoordinate)) {
        // The three prediction fields fall together, so no velocity or tick is left behind to be
        // used with a position that was dropped. An x of 20000, for example, exceeds the limit of
        // 16384 and voids all three.
        r.predictionPos = kAbsentVector;
        r.predictionVelocity.clear();
        r.predictionTick = std::numeric_limits<std::int32_t>::max();
    }
    r.direction1 = BoundDirection1(r.direction1);
    r.rotateAngle = BoundRotateAngle(r.rotateAngle);
}

sim::TDVector2 ReadDirection1() { return BoundDirection1(TandemInput::GetTDVector2(K::Direction1Key)); }

sim::FP ReadRotateAngle() { return BoundRotateAngle(TandemInput::GetFP(K::RotateAngle)); }

PlayerInputRecord ReadInputRecord() {
    PlayerInputRecord r;
    ReadInputRecord(r);
    return r;
}

void ReadInputRecord(PlayerInputRecord& r) {
    r.move = TandemInput::GetTDVector2(K::CharacterMoveKey);
    r.buttonState.fill(0);
    r.buttonIndex.fill(0);
    // The table has a row for every button, so each slot of both arrays is overwritten and nothing
    // from the previous tick remains in a reused record.
    for (const ButtonKeys& k : ButtonKeyTable()) {
        const int i = static_cast<int>(k.name);
        r.buttonState[i] = TandemInput::GetBool(k.stateKey);
        // Buttons without an index key get 255, the same mark an absent byte reads as, so both
        // cases look alike to the caller.
        r.buttonIndex[i] = k.indexKey == kNoPressIndex ? kNoPressIndex : TandemInput::GetByte(k.indexKey);
    }
    r.gmCommand = TandemInput::GetString(K::GMCommandKey);
    r.uiSelect = TandemInput::GetInt(K::UISelectKey);
    r.uiSelectTick = TandemInput::GetInt(K::UISelectTickKey);
    r.otherMessage = TandemInput::GetString(K::OtherMessageKey);
    r.otherMessageTick = TandemInput::GetInt(K::OtherMessageTickKey);
    r.predictionPos = TandemInput::GetTDVector2(K::PredictionPos);
    if (const auto* v = TandemInput::GetByteArray(K::PredictionVelocity)) {
        // A kept record takes room for a crowd of speed sources at once, not at each new peak.
        constexpr std::size_t kVelocityRoom = 256;
        // Growth goes straight to at least 256 bytes: 40 bytes arriving in an empty vector reserve
        // 256, while 300 bytes reserve 300. Later ticks that fit copy into the existing storage.
        if (v->size() > r.predictionVelocity.capacity()) r.predictionVelocity.reserve(std::max(v->size(), kVelocityRoom));
        r.predictionVelocity.assign(v->begin(), v->end());
    } else {
        // Clearing drops the last tick's bytes but keeps the capacity for the next prediction.
        r.predictionVelocity.clear();
    }
    r.predictionTick = TandemInput::GetInt(K::PredictionTick);
    r.direction1 = TandemInput::GetTDVector2(K::Direction1Key);
    r.rotateAngle = TandemInput::GetFP(K::RotateAngle);
    r.targetIndex = TandemInput::GetInt(K::TargetIndex);
    // Must come last, because the fields above are raw values from the table and the position
    // check also decides over the velocity and tick.
    BoundInputRecord(r);
}

}  // namespace battle
