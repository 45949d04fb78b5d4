#pragma once
// The keyboard, mouse and gamepad device of windowed play, over SDL2 events. Bindings:
//   move       W A S D, the arrow keys, or the gamepad's left stick (dead zone 8000 of 32767);
//              the keys win when both are used
//   digits 1-9 top-row digits;  gamepad X = 1, Y = 2, d-pad up = 3, d-pad down = 4
//   E, R       E, R;            gamepad left and right shoulder
//   P, F       P, F;            gamepad back and start
//   Fire1      left Ctrl or the left mouse button;  gamepad A
//   Fire2      left Alt or the right mouse button;  gamepad B
//   pointer    the mouse, in world coordinates through the main camera (screen pixels without one)
// Events reach the device through HandleEvent (the window's loop hands them over) or
// PollEvents; Update, once per rendered frame, turns the frame's controls into the state that
// SampleRecord reads on the lockstep's send task. A press and release inside one frame still
// counts as a press. The gamepad's stick values cross into FP by integer division, never by float.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/input/PcInputDevice.h"

union SDL_Event;

namespace battle {

class SdlInputDevice final : public PcInputDevice {
public:
    static constexpr int kStickDeadZone = 8000;

    void HandleEvent(const SDL_Event& event);
    // Drains SDL's event queue into HandleEvent (events of other kinds are dropped).
    void PollEvents();
    // Samples this frame's controls.
    void Update();

    [[nodiscard]] std::optional<sim::TDVector2> Direction1(const sim::TDVector2& from) const override {
        return state_.MousePosition() - from;
    }

private:
    void SetControl(std::bitset<kControlCount>& source, int control, bool down);

    bool clicked_ = false;
    std::int32_t mouseX_ = 0;
    std::int32_t mouseY_ = 0;
    std::bitset<kControlCount> keys_;
    std::bitset<kControlCount> pad_;
    std::bitset<kControlCount> pressed_;
    // Keys held per direction: left, right, down, up.
    std::bitset<4> moveKeys_;
    std::int32_t stickX_ = 0;
    std::int32_t stickY_ = 0;
};

}  // namespace battle
