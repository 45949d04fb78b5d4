#pragma once
// Registers the guide's component classes with the template loader.

namespace ui {

// The guide overlay and the guide introduction popup (the UI widgets too).
void RegisterGuidePanels();

}  // namespace ui
