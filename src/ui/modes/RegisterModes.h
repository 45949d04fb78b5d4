#pragma once

namespace ui {
// Registers the mode panels' components for templates.
void RegisterModePanels();
}  // namespace ui
