#include "ui/activity/RegisterActivity.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/activity/HuntingActivity.h"

namespace ui {

void RegisterActivityPanels() { engine::ComponentRegistry::Global().TypeOf<HuntingActivityNotification>(); }

}  // namespace ui
