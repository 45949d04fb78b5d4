#pragma once

namespace ui {

// Registers every widget class of this library (and the engine classes their templates carry)
// under its own name, so that templates and scenes can name them. Call at start-up, before the
// first panel template is read; calling again is harmless.
void RegisterWidgetComponents();

}  // namespace ui
