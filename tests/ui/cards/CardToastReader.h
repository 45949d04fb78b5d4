#pragma once
// The text of the newest toast the card panels showed.

#include <string>

#include "platform/engine/GameObject.h"
#include "platform/ui/Text.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {

// Empty when no toast was shown.
inline std::string LastCardToast() {
    if (UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath) == nullptr) return "";
    engine::GameObject& layout = UIDriver::ForPopup(UINotificationUtil::ToastNotificationPath).Get("Layout");
    if (layout.ChildCount() == 0) return "";
    engine::GameObject* title = layout.Child(layout.ChildCount() - 1).Find("Notification Title");
    return title == nullptr ? "" : title->GetComponent<engine::Text>()->text;
}

}  // namespace ui::test
