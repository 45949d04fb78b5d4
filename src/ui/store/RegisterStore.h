#pragma once

namespace ui {

// Registers the store, forge and refining panels with the component registry and makes the
// shared store opener open the store window.
void RegisterStorePanels();

}  // namespace ui
