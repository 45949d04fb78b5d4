#pragma once
// The touch device: the on-screen joystick and buttons, sampled once per rendered frame from the
// HUD's TouchFrame. It has no pointer: key 4 stays out of its records, so the pointer controller
// is of no use with it; the touch controller sends its aim (keys 29 and 30) instead.

#include <bitset>

#include "battle/input/PcInputDevice.h"

namespace battle {

class MoblieInput final : public PcInputDevice {
public:
    void Update(const TouchFrame& frame);
    // The dialogue-choice buttons "NewSelectButton1" .. "NewSelectButton3" (slots 0, 1, 2) were
    // down in the last frame.
    [[nodiscard]] bool getNewSelectClick(int slot) const;

private:
    std::bitset<3> newSelect_;
};

}  // namespace battle
