#pragma once

namespace ui {

// Registers the daily play panels' components (templates name them by class).
void RegisterDailyPanels();

}  // namespace ui
