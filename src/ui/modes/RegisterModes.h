#pragma once
// Registers the mode panels' component classes with the template loader.

namespace ui {

// Every mode panel: the revive offer, the level banner, the in-run shop themes, the tower, the
// endless mode and the map routes; the game-type choice, the waiting room's start strip and the
// join-room popup. Safe to call more than once.
void RegisterModePanels();

}  // namespace ui
