/*
 * Adapts a PcInputState to the IInputDevice interface: a derived device feeds frames into the
 * state, and the interface calls read or write that same state. Nothing here takes a lock, because
 * the state's own methods do. Sampling a record consumes nothing, so two samples without a change
 * between them are equal.
 */
#pragma once
// The record writer's view of a device that keeps its state in a PcInputState: the keyboard and
// mouse device (pointer keys answered) and the touch device (aim keys answered).

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/InputServices.h"
#include "battle/input/PcInputState.h"

namespace battle {

class PcInputDevice : public IInputDevice {
public:
    [[nodiscard]] PcInputState& state() { return state_; }
    [[nodiscard]] const PcInputState& state() const { return state_; }

    [[nodiscard]] PlayerInputRecord SampleRecord() override { return state_.Record(); }
    void SetButtonIndex(ButtonName button, std::uint8_t index) override { state_.SetButtonIndex(button, index); }
    [[nodiscard]] std::int32_t PendingOtherMessageTick() const override { return state_.OtherMessageTickKey(); }
    void SetOtherMessage(std::int32_t tick, const std::string& message) override { state_.SetOtherMessage(tick, message); }
    void SetUISelectKey(std::int32_t tick, int key) override { state_.SetUISelectKey(tick, key); }
    // The speed bytes come by value and are moved on, so the state takes over the buffer without
    // copying it.
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                     std::int32_t tick) override {
        state_.SetPredictionPosAndVelocity(position, std::move(speedBytes), tick);
    }
    void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex) override {
        state_.SetRotateAngleAndTargetIndex(angle, targetIndex);
    }
    void ForgetBattle() override { state_.ForgetBattle(); }
    [[nodiscard]] sim::TDVector2 MoveInput() const override { return state_.MoveInput(); }
    // The optional is filled on each call; without a click it holds false and the last pointer
    // position.
    [[nodiscard]] std::optional<std::pair<bool, sim::TDVector2>> ClickScreen() const override {
        return std::pair{state_.IsClickScreen(), state_.MousePosition()};
    }
    // Before a message is set this gives tick 0 with an empty text, not an empty optional.
    [[nodiscard]] std::optional<std::pair<std::int32_t, std::string>> UIOtherMessage() const override {
        return state_.UIOtherMessageAndTick();
    }
    void SetUIOtherMessage(int type, const std::string& message) override { state_.SetUIOtherMessage(type, message); }
    void ResetUIOtherMessage(std::int32_t tick, const std::string& message) override {
        state_.ResetUIOtherMessage(tick, message);
    }
    // Both values come from one locked read, so an angle is not paired with another call's target.
    // They are zero until set and again after ForgetBattle.
    [[nodiscard]] std::optional<std::pair<sim::FP, std::int32_t>> RotateAngleAndTargetIndex() const override {
        sim::FP angle;
        std::int32_t target = 0;
        state_.GetRotateAngleAndTargetIndex(angle, target);
        return std::pair{angle, target};
    }

protected:
    PcInputState state_;
};

}  // namespace battle
