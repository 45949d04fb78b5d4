/*
 * Fills the global component registry with the widget and panel classes that templates name, then
 * installs the label translator as the step run on scene objects. No component is created here,
 * and the function keeps no state of its own.
 */
#include "ui/framework/Registration.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/RoomStartCountNotification.h"
#include "ui/framework/TemplateLabels.h"

namespace ui {

void RegisterUIComponents() {
    auto& r = engine::ComponentRegistry::Global();
    // The calls are made for their effect on the registry, so the result of TypeOf is dropped.
    r.TypeOf<engine::RectTransform>();
    r.TypeOf<engine::Canvas>();
    r.TypeOf<engine::CanvasGroup>();
    r.TypeOf<engine::Image>();
    r.TypeOf<engine::RawImage>();
    r.TypeOf<engine::Text>();
    r.TypeOf<engine::Button>();
    r.TypeOf<engine::Toggle>();
    r.TypeOf<engine::Dropdown>();
    r.TypeOf<engine::Slider>();
    r.TypeOf<engine::InputField>();
    r.TypeOf<engine::VerticalLayoutGroup>();
    r.TypeOf<engine::HorizontalLayoutGroup>();
    r.TypeOf<engine::GridLayoutGroup>();
    r.TypeOf<engine::PopupElement>();
    r.TypeOf<engine::Popup>();
    r.TypeOf<UIElementBuilder>();
    r.TypeOf<RoomStartCountNotificationHolder>();
    // Template copies get the same function as an argument when they are made; scene objects have
    // no such call, so they get it through this hook.
    engine::World::SetSceneObjectPreparer(TranslateTemplateLabels);
}

}  // namespace ui
