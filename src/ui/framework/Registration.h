#pragma once

namespace ui {

// Registers the component classes that UI templates name (the engine's UI widgets and the
// framework's own) with the component registry. Safe to call more than once.
void RegisterUIComponents();

}  // namespace ui
