#pragma once
// The keyboard, mouse and gamepad device of windowed play, over SDL2 events. Bindings:
//   move       W A S D, the arrow keys, or the gamepad's left stick (dead zone 8000 of 32767);
//              the keys win when both are used
//   digits 1-9 top-row digits;  gamepad X = 1, Y = 2, d-pad up = 3, d-pad down = 4
//   E, R       E, R;            gamepad left and right shoulder
//   P, F       P, F;            gamepad back and start
//   Fire1      left Ctrl or the left mouse button;  gamepad A
//   Fire2      left Alt or the right mouse button;  gamepad B
// Events reach the device through HandleEvent (the window's loop hands them over) or
// PollEvents; Update, once per rendered frame, turns the frame's controls into the state that
// SampleRecord reads on the lockstep's send task. A press and release inside one frame still
// counts as a press. The gamepad's stick values cross into FP by integer division, never by float.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/characters/InputServices.h"
#include "battle/input/PcInputState.h"

union SDL_Event;

namespace battle {

class SdlInputDevice final : public IInputDevice {
public:
    static constexpr int kStickDeadZone = 8000;

    void HandleEvent(const SDL_Event& event);
    // Drains SDL's event queue into HandleEvent (events of other kinds are dropped).
    void PollEvents();
    // Samples this frame's controls.
    void Update();

    [[nodiscard]] PcInputState& state() { return state_; }

    [[nodiscard]] PlayerInputRecord SampleRecord() override { return state_.Record(); }
    void SetButtonIndex(ButtonName button, std::uint8_t index) override { state_.SetButtonIndex(button, index); }
    [[nodiscard]] std::int32_t PendingOtherMessageTick() const override { return state_.OtherMessageTickKey(); }
    void SetOtherMessage(std::int32_t tick, const std::string& message) override { state_.SetOtherMessage(tick, message); }
    void SetPredictionPosAndVelocity(const sim::TDVector2& position, std::vector<std::uint8_t> speedBytes,
                                     std::int32_t tick) override {
        state_.SetPredictionPosAndVelocity(position, std::move(speedBytes), tick);
    }
    void SetRotateAngleAndTargetIndex(sim::FP angle, std::int32_t targetIndex) override {
        state_.SetRotateAngleAndTargetIndex(angle, targetIndex);
    }
    [[nodiscard]] sim::TDVector2 MoveInput() const override { return state_.MoveInput(); }

private:
    void SetControl(std::bitset<kControlCount>& source, int control, bool down);

    PcInputState state_;
    std::bitset<kControlCount> keys_;
    std::bitset<kControlCount> pad_;
    std::bitset<kControlCount> pressed_;
    // Keys held per direction: left, right, down, up.
    std::bitset<4> moveKeys_;
    std::int32_t stickX_ = 0;
    std::int32_t stickY_ = 0;
};

}  // namespace battle
