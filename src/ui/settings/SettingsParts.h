#pragma once
// What the settings panels share inside their library.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::settings {

std::string SceneName();
// The children prefix1, prefix2, ... in order, up to most, stopping at the first missing one.
std::vector<engine::GameObject*> Numbered(engine::GameObject& parent, std::string_view prefix, std::size_t most);
void SetShown(engine::GameObject* go, bool shown);
engine::GameObject* ParentOf(engine::Component& c);
void OnClick(engine::Button& b, std::function<void()> f);

}  // namespace ui::settings
