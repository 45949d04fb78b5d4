/*
 * Produces input records from a script function instead of a real device, one call per sampled
 * tick. SampleRecord counts ticks from 1, runs the script, then lays any pending message, UI
 * selection and prediction over its result. The setters fill those overlays under the same lock,
 * and an overlay is repeated in each sample until it is changed. Wander and FromControls build
 * ready-made scripts whose state lives in shared pointers, so copies of one script advance
 * together.
 */
#include "battle/input/ScriptedInputDevice.h"

#include <algorithm>
#include <array>
#include <limits>
#include <memory>

#include "sim/lockstep/TandemManager.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

// Unit vectors of the eight directions, exact in fixed point for the axes and the rounded
// 1/sqrt(2) for the diagonals.
TDVector2 HeadingDirection(int i) {
    const FP d = FP::FromRaw(3037000500);  // 0.70710678...
    static const std::array<TDVector2, 8> table{
        TDVector2(FP::One, FP::Zero), TDVector2(d, d), TDVector2(FP::Zero, FP::One), TDVector2(-d, d),
        TDVector2(-FP::One, FP::Zero), TDVector2(-d, -d), TDVector2(FP::Zero, -FP::One), TDVector2(d, -d)};
    // The mask wraps the index into the table, so 8 would point the same way as 0; Wander
    // therefore handles its stand-still value before calling this.
    return table[static_cast<std::size_t>(i & 7)];
}

}  // namespace

ScriptedInputDevice::ScriptedInputDevice(Script script) : script_(std::move(script)) {}

// A base record for scripts: no press counts, and the largest integer in the tick fields. The
// prediction fields match what PcInputState::Record sends before anything is predicted.
PlayerInputRecord ScriptedInputDevice::IdleRecord() {
    PlayerInputRecord r;
    r.buttonIndex.fill(kNoPressIndex);
    r.uiSelectTick = std::numeric_limits<std::int32_t>::max();
    r.otherMessageTick = std::numeric_limits<std::int32_t>::max();
    r.predictionPos = TDVector2(FP::MaxValue, FP::MaxValue);
    r.predictionTick = std::numeric_limits<std::int32_t>::max();
    return r;
}

// The same seed gives the same run as long as the order of draws is kept: the heading first, on
// ticks divisible by 7, then the button on each tick. Ticks 1 to 6 use the initial heading 0,
// along positive x.
ScriptedInputDevice::Script ScriptedInputDevice::Wander(std::uint32_t seed) {
    auto rng = std::make_shared<std::mt19937>(seed);
    auto heading = std::make_shared<int>(0);
    auto presses = std::make_shared<std::uint8_t>(0);
    return [rng, heading, presses](int tick) {
        PlayerInputRecord r = IdleRecord();
        if (tick % 7 == 0) *heading = static_cast<int>((*rng)() % 9);  // 8: stand still
        r.move = *heading == 8 ? TDVector2::zero : HeadingDirection(*heading);
        // About one tick in four is a press, and each counts as a new one even when the previous
        // tick was down too.
        const bool down = (*rng)() % 4 == 0;
        if (down) *presses = static_cast<std::uint8_t>((*presses + 1) % 100);
        r.buttonState[static_cast<int>(ButtonName::Button1)] = down ? 2 : 1;
        r.buttonIndex[static_cast<int>(ButtonName::Button1)] = *presses;
        return r;
    };
}

ScriptedInputDevice::Script ScriptedInputDevice::FromControls(std::vector<ControlFrame> frames) {
    auto state = std::make_shared<PcInputState>();
    auto list = std::make_shared<std::vector<ControlFrame>>(std::move(frames));
    return [state, list](int tick) {
        // Tick 1 plays the first frame. With 3 frames, tick 4 and later play an empty frame, which
        // releases all controls but still lets a Button15 repeat run out.
        const auto i = static_cast<std::size_t>(tick - 1);
        state->Update(i < list->size() ? (*list)[i] : ControlFrame{});
        return state->Record();
    };
}

PlayerInputRecord ScriptedInputDevice::SampleRecord() {
    std::lock_guard lock(mutex_);
    // The script runs with the lock held, so it must not call this device's locking methods.
    // Without a script the tick count stays where it is.
    PlayerInputRecord r = script_ ? script_(++tick_) : PlayerInputRecord{};
    // Tick 0 means nothing is pending, and the script's own values then stand.
    if (otherMessageTick_ != 0) {
        r.otherMessage = otherMessage_;
        r.otherMessageTick = otherMessageTick_;
    }
    if (uiSelectTick_ != 0) {
        r.uiSelect = uiSelect_;
        r.uiSelectTick = uiSelectTick_;
    }
    if (predicted_) {
        r.predictionPos = predictionPos_;
        r.predictionVelocity = predictionVelocity_;
        r.predictionTick = predictionTick_;
    }
    lastMove_ = r.move;
    return r;
}

void ScriptedInputDevice::SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                                      std::int32_t tick) {
    std::lock_guard lock(mutex_);
    // A separate flag marks the prediction as present, so one made at tick 0 is sent as well.
    predicted_ = true;
    predictionPos_ = position;
    predictionVelocity_ = std::move(speedBytes);
    predictionTick_ = tick;
}

sim::TDVector2 ScriptedInputDevice::MoveInput() const {
    std::lock_guard lock(mutex_);
    return lastMove_;
}

// Press counts come from the script, so a count set from outside is dropped.
void ScriptedInputDevice::SetButtonIndex(ButtonName, std::uint8_t) {}

std::int32_t ScriptedInputDevice::PendingOtherMessageTick() const {
    std::lock_guard lock(mutex_);
    return otherMessageTick_;
}

void ScriptedInputDevice::SetOtherMessage(std::int32_t tick, const std::string& message) {
    std::lock_guard lock(mutex_);
    otherMessageTick_ = tick;
    otherMessage_ = message;
}

void ScriptedInputDevice::SendOtherMessage(std::int32_t tick, const std::string& message) { SetOtherMessage(tick, message); }

void ScriptedInputDevice::SendUISelect(std::int32_t tick, int key) {
    std::lock_guard lock(mutex_);
    uiSelectTick_ = tick;
    uiSelect_ = key;
}

std::optional<std::pair<std::int32_t, std::string>> ScriptedInputDevice::UIOtherMessage() const {
    std::lock_guard lock(mutex_);
    if (uiOtherMessageTick_ == 0) return std::nullopt;
    return std::make_pair(uiOtherMessageTick_, uiOtherMessage_);
}

void ScriptedInputDevice::SetUIOtherMessage(int type, const std::string& message) {
    // Stamped with the UI tick it was chosen in, as the keyboard device stamps a click.
    const int tick = std::max(1, sim::TandemManager::Instance() ? sim::TandemManager::uiSelectTick() : 0);
    ResetUIOtherMessage(tick, std::to_string(type) + "_" + message);
}

void ScriptedInputDevice::ResetUIOtherMessage(std::int32_t tick, const std::string& message) {
    std::lock_guard lock(mutex_);
    uiOtherMessageTick_ = tick;
    uiOtherMessage_ = message;
}

int ScriptedInputDevice::SampledTicks() const {
    std::lock_guard lock(mutex_);
    return tick_;
}

}  // namespace battle
