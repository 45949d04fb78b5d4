/*
 * Merges the keyboard's record and the on-screen controls' into one, starting from the keyboard's
 * and laying the touch device's over it.
 */
#include "app/view/HudPersonInput.h"

namespace app {

battle::PlayerInputRecord HudPersonInput::SampleRecord() {
    battle::PlayerInputRecord r = keyboard_.SampleRecord();
    const battle::PlayerInputRecord t = touch_.SampleRecord();
    if (r.move == sim::TDVector2::zero) r.move = t.move;
    for (std::size_t i = 0; i < r.buttonState.size(); ++i) {
        if (t.buttonState[i] == 2) r.buttonState[i] = 2;
        // Added only when both have a press index, else the keyboard's stays: 60 and 45 give 5.
        if (r.buttonIndex[i] != battle::kNoPressIndex && t.buttonIndex[i] != battle::kNoPressIndex) {
            r.buttonIndex[i] = static_cast<std::uint8_t>((r.buttonIndex[i] + t.buttonIndex[i]) % 100);
        }
    }
    if (t.uiSelectTick > r.uiSelectTick) {
        r.uiSelect = t.uiSelect;
        r.uiSelectTick = t.uiSelectTick;
    }
    return r;
}

void HudPersonInput::SetButtonIndex(battle::ButtonName button, std::uint8_t index) {
    keyboard_.SetButtonIndex(button, index);
    // The keyboard takes the whole index and touch zero, so SampleRecord's sum doesn't count it
    // twice.
    touch_.SetButtonIndex(button, 0);
}

sim::TDVector2 HudPersonInput::MoveInput() const {
    const sim::TDVector2 k = keyboard_.MoveInput();
    return k == sim::TDVector2::zero ? touch_.MoveInput() : k;
}

}  // namespace app
