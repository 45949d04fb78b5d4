#include "ui/modes/RegisterModes.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/framework/Registration.h"
#include "ui/widgets/RegisterWidgets.h"
#include "ui/modes/BigMapRoutePanels.h"
#include "ui/modes/ChooseGameType.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/GameRoomSubPanel.h"
#include "ui/modes/JoinRoom.h"
#include "ui/modes/LongMapAnimator.h"
#include "ui/modes/ModeEntryPanels.h"
#include "ui/modes/NewLongMapAnimator.h"
#include "ui/modes/ReviveNotification.h"
#include "ui/modes/SceneBannerNotification.h"
#include "ui/modes/ShopThemes.h"
#include "ui/modes/StartPanels.h"
#include "ui/modes/TowerPanels.h"

namespace ui {

void RegisterModePanels() {
    RegisterUIComponents();
    RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<ReviveNotification>();
    r.TypeOf<SceneBannerNotification>();
    r.TypeOf<ShopSelectNotification>();
    r.TypeOf<ShopConfirmNotification>();
    r.TypeOf<NewBigMapNotification>();
    r.TypeOf<NewBigMapEnterNotification>();
    r.TypeOf<KickOutNotification>();
    r.TypeOf<PuppetCityNotificaion>();
    r.TypeOf<PhantomTheaterNotificaion>();
    r.TypeOf<RewardGridPanel>();
    r.TypeOf<TowerNotification>();
    r.TypeOf<TowerRewardNotification>();
    r.TypeOf<NewDeepDarkNotification>();
    r.TypeOf<NewDeepDarkLoadNotification>();
    r.TypeOf<NewDeepDarkRewardNotification>();
    r.TypeOf<NewLongMapAnimatorNotificaion>();
    r.TypeOf<LongMapAnimatorNotificaion>();
    r.TypeOf<ChooseGameTypeNotification>();
    r.TypeOf<GameRoomSubPanel>();
    r.TypeOf<JoinRoomNotification>();
    r.TypeOf<ChooseBigMapNotification>();
    r.TypeOf<LongMapEnterNotificaion>();
    r.TypeOf<ActiveSideNotificaion>();
}

}  // namespace ui
