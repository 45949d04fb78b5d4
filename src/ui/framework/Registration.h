#pragma once

namespace ui {

// Registers the component classes that UI templates name (the engine's UI widgets and the
// framework's own) with the component registry, and has every scene's labels put into the
// language chosen as the scene loads, as a template's are when copied. Safe to call more than once.
void RegisterUIComponents();

}  // namespace ui
