#pragma once
// Registers the mode panels' component classes (revive offer, in-run shop themes) with the
// template loader.

namespace ui {

void RegisterModeComponents();

}  // namespace ui
