#pragma once

namespace ui {

// Registers the activity hub's components (templates name them by class).
void RegisterActivityPanels();

}  // namespace ui
