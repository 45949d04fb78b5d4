#include "ui/hud/RegisterHud.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/framework/Registration.h"
#include "ui/hud/LoadingSlider.h"
#include "ui/hud/PickUpPreview.h"
#include "ui/hud/TopBarSubPanel.h"
#include "ui/hud/UIButtonMask.h"
#include "ui/hud/UICountDown.h"
#include "ui/hud/UIFlyObj.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIPlayerInfo.h"
#include "ui/hud/UITeamShow.h"
#include "ui/hud/BossHPColorChange.h"
#include "ui/hud/UIBossBars.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/hud/UIRoomChange.h"
#include "ui/hud/UIBigMap.h"
#include "platform/render/Animator.h"
#include "platform/render/Tilemap.h"
#include "ui/widgets/RegisterWidgets.h"

namespace ui {

void RegisterHudComponents() {
    RegisterUIComponents();
    RegisterWidgetComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<engine::Joystick>();
    r.TypeOf<UIButtonMask>();
    r.TypeOf<UIMobileControl>();
    r.TypeOf<NewPickUpShowSubPanel>();
    r.TypeOf<UIGame>();
    r.TypeOf<UICountDown>();
    r.TypeOf<TopBarSubPanel>();
    r.TypeOf<LoadingSlider>();
    r.TypeOf<UIFlyNum>();
    r.TypeOf<UIFlyDamgeNormalNum>();
    r.TypeOf<UIFlyDamgeCritNum>();
    r.TypeOf<UIFlyText>();
    r.TypeOf<UIRoomChange>();
    r.TypeOf<UIBigMap>();
    r.Register<engine::CanvasScaler>("CanvasScaler");
    r.TypeOf<UIFollow>();
    r.TypeOf<UIFollowObj>();
    r.TypeOf<UIFollowObjPlayer>();
    r.TypeOf<UIFollowObjManager>();
    r.TypeOf<UIPlayerInfo>();
    r.TypeOf<AutoSetAlphaByPhysics2D>();
    r.TypeOf<UITeamShow>();
    r.TypeOf<BossHPColorChange>();
    r.TypeOf<UIBossBars>();
    r.Register<engine::Tilemap>("Tilemap");
    r.Register<engine::Animator>("Animator");
}

}  // namespace ui
