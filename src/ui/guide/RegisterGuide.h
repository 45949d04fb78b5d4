#pragma once
// Registers the guide's component classes with the template loader.

namespace ui {

// The guide overlay, the guide introduction popup and the input dialogs (the UI widgets too).
void RegisterGuidePanels();

}  // namespace ui
