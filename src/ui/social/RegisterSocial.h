#pragma once
// Registers the social and profile panels' classes, so that their templates can name them.

namespace ui {
void RegisterSocialPanels();
}  // namespace ui
