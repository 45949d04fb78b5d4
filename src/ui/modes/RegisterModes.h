#pragma once
// Registers the mode panels' component classes with the template loader.

namespace ui {

// The revive offer, the level banner and the in-run shop themes.
void RegisterModeComponents();
// The game-type choice, the waiting room's start strip and the join-room popup.
void RegisterModePanels();

}  // namespace ui
