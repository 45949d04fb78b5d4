#include "ui/modes/RegisterModes.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/framework/Registration.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/JoinRoom.h"
#include "ui/modes/ReviveNotification.h"
#include "ui/modes/SceneBannerNotification.h"
#include "ui/modes/ShopThemes.h"
#include "ui/modes/TowerPanels.h"

namespace ui {

void RegisterModeComponents() {
    RegisterUIComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<ReviveNotification>();
    r.TypeOf<SceneBannerNotification>();
    r.TypeOf<ShopSelectNotification>();
    r.TypeOf<ShopConfirmNotification>();
    r.TypeOf<NewBigMapNotification>();
    r.TypeOf<NewBigMapEnterNotification>();
    r.TypeOf<TowerNotification>();
    r.TypeOf<TowerRewardNotification>();
    r.TypeOf<NewDeepDarkNotification>();
    r.TypeOf<NewDeepDarkLoadNotification>();
    r.TypeOf<NewDeepDarkRewardNotification>();
}

void RegisterModePanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<ChooseGameTypeNotification>();
    r.TypeOf<GameRoomSubPanel>();
    r.TypeOf<JoinRoomNotification>();
}

}  // namespace ui
