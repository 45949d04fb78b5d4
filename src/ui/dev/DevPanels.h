#pragma once
// The developer screens and test components by class name, for the templates and test scenes
// of a developer build.

namespace ui::dev {

void RegisterDevPanels();

}  // namespace ui::dev
