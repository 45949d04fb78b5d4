#pragma once
// The person at the window plays with the keyboard, mouse and gamepad and with the HUD's
// on-screen controls at once: one device over both. Held flags are either device's, press
// counters the sum of both (mod 100, so a press on either advances the record's counter by one),
// the move the keyboard's when it moves, else the joystick's; a talk choice is the later one.
// The mailbox (other messages, prediction, aim) is the keyboard device's.

#include "battle/input/MoblieInput.h"
#include "battle/input/SdlInputDevice.h"

namespace app {

class HudPersonInput final : public battle::IInputDevice {
public:
    [[nodiscard]] battle::SdlInputDevice& Keyboard() { return keyboard_; }
    [[nodiscard]] battle::MoblieInput& Touch() { return touch_; }

    [[nodiscard]] battle::PlayerInputRecord SampleRecord() override;
    void SetButtonIndex(battle::ButtonName button, std::uint8_t index) override;
    // Both devices count presses: a battle that takes this one takes both clean.
    void ForgetBattle() override {
        keyboard_.ForgetBattle();
        touch_.ForgetBattle();
    }
    [[nodiscard]] std::int32_t PendingOtherMessageTick() const override { return keyboard_.PendingOtherMessageTick(); }
    void SetOtherMessage(std::int32_t tick, const std::string& message) override { keyboard_.SetOtherMessage(tick, message); }
    void SetUISelectKey(std::int32_t tick, int key) override { keyboard_.SetUISelectKey(tick, key); }
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                     std::int32_t tick) override {
        keyboard_.SetPredictionPosAndVelocity(position, std::move(speedBytes), tick);
    }
    void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex) override {
        keyboard_.SetRotateAngleAndTargetIndex(angle, targetIndex);
    }
    [[nodiscard]] sim::TDVector2 MoveInput() const override;
    [[nodiscard]] std::optional<sim::TDVector2> Direction1(const sim::TDVector2& from) const override {
        return keyboard_.Direction1(from);
    }
    [[nodiscard]] std::optional<std::pair<bool, sim::TDVector2>> ClickScreen() const override { return keyboard_.ClickScreen(); }
    [[nodiscard]] std::optional<std::pair<std::int32_t, std::string>> UIOtherMessage() const override {
        return keyboard_.UIOtherMessage();
    }
    void SetUIOtherMessage(int type, const std::string& message) override { keyboard_.SetUIOtherMessage(type, message); }
    void ResetUIOtherMessage(std::int32_t tick, const std::string& message) override { keyboard_.ResetUIOtherMessage(tick, message); }
    [[nodiscard]] std::optional<std::pair<sim::FP, std::int32_t>> RotateAngleAndTargetIndex() const override {
        return keyboard_.RotateAngleAndTargetIndex();
    }

private:
    battle::SdlInputDevice keyboard_;
    battle::MoblieInput touch_;
};

}  // namespace app
