/*
 * Makes the guide's panel classes known to the template loader and gives the chat and the game HUD
 * their way to open guide popups, so neither needs to call the guide directly.
 */
#include "ui/guide/RegisterGuide.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/framework/Registration.h"
#include "ui/guide/GuideIntroduce.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/InputDialogs.h"
#include "ui/guide/NewTalk.h"
#include "ui/guide/Talk.h"
#include "ui/hud/UIGame.h"
#include "ui/settings/Settings.h"
#include "ui/social/Chat.h"
#include "ui/widgets/RegisterWidgets.h"

namespace ui {

void RegisterGuidePanels() {
    RegisterUIComponents();
    // Both openers are static and capture nothing, so they depend on no panel instance.
    UIChat::openRoomTour = [] { Popups::ShowGuideNotification({-4}); };
    UIGame::openGuideIntroduce = [](const std::string& id) { Popups::ShowGuideIntroduceNotification(id); };
    // The talk box's scroll view.
    RegisterWidgetComponents();
    // The prologue's skip popup.
    RegisterSettingsPanels();
    // Each TypeOf call is made for its effect on the global registry; its result is dropped.
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<GuideNotification>();
    r.TypeOf<GuideIntroduceNotification>();
    r.TypeOf<InputFieldNotification>();
    r.TypeOf<UINewTalk>();
    r.TypeOf<UITalk>();
}

}  // namespace ui
