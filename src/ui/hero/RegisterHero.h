#pragma once

namespace ui {

// Registers the hero window's components (templates name them by class).
void RegisterHeroPanels();

}  // namespace ui
