/*
 * Passes each touch frame to the inherited input state and keeps its choice-button bits for
 * per-slot queries.
 */
#include "battle/input/MoblieInput.h"

namespace battle {

void MoblieInput::Update(const TouchFrame& frame) {
    newSelect_ = frame.newSelectHeld;
    state_.UpdateTouch(frame);
}

bool MoblieInput::getNewSelectClick(int slot) const {
    return slot >= 0 && slot < 3 && newSelect_.test(static_cast<std::size_t>(slot));
}

}  // namespace battle
