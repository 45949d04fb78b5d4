#pragma once

namespace ui {

// Registers the HUD's component classes that its templates name (the UI framework's and widgets'
// ones too). Safe to call more than once.
void RegisterHudComponents();

}  // namespace ui
