#pragma once
// The factor panels' component classes, registered for their templates.

namespace ui {
void RegisterFactorPanels();
}
