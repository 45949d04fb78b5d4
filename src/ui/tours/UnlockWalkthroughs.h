#pragma once
// The walkthroughs of feature panels that follow some codes of the guide's level-up tour: the
// guide opens the feature's panel, points at one control after another with its talk lines and,
// after each tap, presses the control for the player. They live apart from the guide overlay
// because they reach into the panels of many libraries (heroes, cards, factors, pets, the pass).

#include "platform/engine/Routine.h"

namespace ui {

class GuideNotification;

namespace tours {

// The walkthrough of an unlock code (15 strengthen and talent, 14 card box, 19 factors, 35 pets,
// 36 sigil extraction, 30 ship and birth effects, 31 battle pass); any other code has none. A
// panel that does not open ends its walkthrough with an error logged; the card box's stops the
// rest of the level-up tour when the card pool never showed.
engine::Routine UnlockWalkthrough(GuideNotification& overlay, int code);

}  // namespace tours
}  // namespace ui
