/*
 * Wraps another input device and gates what it gives out by a shared flag. SampleRecord reads the
 * inner device on every call, then returns either that record or an idle one that keeps the
 * mailbox and prediction fields. The stick, aim and click queries check the flag themselves at
 * each call, apart from the hold state SampleRecord tracks.
 */
#include "battle/input/HeldInputDevice.h"

#include "battle/input/ScriptedInputDevice.h"

namespace battle {

HeldInputDevice::HeldInputDevice(IInputDevice& inner, std::shared_ptr<std::atomic<bool>> held)
    : inner_(inner), held_(std::move(held)) {}

PlayerInputRecord HeldInputDevice::SampleRecord() {
    const bool held = Held();
    // Runs once, on the first sample after a hold, and before the inner device is read, or that
    // record would still carry the presses counted meanwhile. With a button at 7 when held and 9
    // at release, the device is set back to 7.
    if (!held && wasHeld_ && haveCounters_) {
        for (std::size_t i = 0; i < counters_.size(); ++i) {
            if (counters_[i] != kNoPressIndex) inner_.SetButtonIndex(static_cast<ButtonName>(i), counters_[i]);
        }
    }
    wasHeld_ = held;
    PlayerInputRecord r = inner_.SampleRecord();
    if (!haveCounters_ || !held) {
        counters_ = r.buttonIndex;
        haveCounters_ = true;
    }
    if (!held) return r;
    // The mailbox rides on (a panel's answer is no move of the hero); the rest stands still.
    PlayerInputRecord idle = ScriptedInputDevice::IdleRecord();
    idle.uiSelect = r.uiSelect;
    idle.uiSelectTick = r.uiSelectTick;
    idle.otherMessage = r.otherMessage;
    idle.otherMessageTick = r.otherMessageTick;
    idle.predictionPos = r.predictionPos;
    idle.predictionVelocity = r.predictionVelocity;
    idle.predictionTick = r.predictionTick;
    return idle;
}

sim::TDVector2 HeldInputDevice::MoveInput() const { return Held() ? sim::TDVector2::zero : inner_.MoveInput(); }

std::optional<sim::TDVector2> HeldInputDevice::Direction1(const sim::TDVector2& from) const {
    if (Held()) return std::nullopt;
    return inner_.Direction1(from);
}

std::optional<std::pair<bool, sim::TDVector2>> HeldInputDevice::ClickScreen() const {
    if (!Held()) return inner_.ClickScreen();
    const auto click = inner_.ClickScreen();
    if (!click) return std::nullopt;
    // The position still passes through, but the flag is always false while held.
    return std::pair{false, click->second};
}

std::optional<std::pair<sim::FP, std::int32_t>> HeldInputDevice::RotateAngleAndTargetIndex() const {
    if (Held()) return std::nullopt;
    return inner_.RotateAngleAndTargetIndex();
}

}  // namespace battle
