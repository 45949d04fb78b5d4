/*
 * Registers the mode panels' classes and connects the HUD to three of their popups. The HUD side
 * goes through function slots in HudLinks, which are filled here, so it can open a popup without
 * knowing the panel behind it.
 */
#include "ui/modes/RegisterModes.h"

#include "platform/engine/ComponentRegistry.h"
#include "ui/common/HudLinks.h"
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

// The shared UI and widget components are registered ahead of the panels. A repeated call assigns
// the same three lambdas again, so the links behave as before.
void RegisterModePanels() {
    RegisterUIComponents();
    RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Global();
    // These calls are made for their effect on the registry, and the results are dropped. A new
    // mode panel needs its own line in this list.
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
    // The lobby HUD's join button opens the join popup through its links.
    HudLinks::openJoinRoom = [](const std::string& roomCode) { Popups::ShowJoinRoomNotification(roomCode); };
    // The room HUD's level button shows the route; the party column offers to remove a teammate.
    HudLinks::openRoute = [] { Popups::ShowNewBigMapNotification(true); };
    // The sprites arrive by value, so they can be moved on to the popup without raising their
    // reference counts again.
    HudLinks::openKickOut = [](int holderIndex, std::shared_ptr<const engine::Sprite> headSprite,
                               std::shared_ptr<const engine::Sprite> indexSprite, const std::string& name) {
        Popups::ShowKickOutNotificaiton(holderIndex, std::move(headSprite), std::move(indexSprite), name);
    };
}

}  // namespace ui
