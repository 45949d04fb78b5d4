/*
 * Registers the component types that HUD templates refer to and supplies two drawing helpers for
 * the head popup. The helpers look up the live panel, match manager and local player on each call
 * and hold no state, so they can be called at a time when any of these is absent and then leave
 * the image untouched.
 */
#include "ui/hud/RegisterHud.h"

#include <algorithm>

#include "battle/match/CustomTandemManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Joystick.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/common/UIUtils.h"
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
#include "ui/widgets/SpriteManager.h"

namespace ui {

void ShowWornFrameOnParty(const std::string& frame) {
    UITeamShow* party = UIPanelManager::GetPanel<UITeamShow>();
    // Both a missing party panel and a missing first slot end in a null image, and the call then
    // does nothing.
    if (engine::Image* image = party != nullptr ? party->HeadFrame(0) : nullptr) UIUtils::SetPlayerHeadFrameNew(*image, frame);
}

void DrawLocalHeroHead(engine::Image& headIconImg) {
    match::CustomTandemManager* manager = match::CustomTandemManager::instance;
    const auto local = sim::TandemManager::LocalPlayer();
    if (manager == nullptr || !local) return;
    const std::string hero = manager->GetPlayerPrefabName(local->id);
    int skin = 0;
    // The skin number is whatever follows the hero's name in the row id: hero abc with row abc12
    // gives 12. No row, or a row whose id starts with another name, keeps skin 0.
    if (const battle::SkinRowPtr row = manager->GetPlayerSkin(local->id); row && row->ID.starts_with(hero)) {
        const std::string number = row->ID.substr(hero.size());
        // A skin number is a short run of digits; anything else draws the base head.
        skin = !number.empty() && number.size() <= 9 &&
                       std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; })
                   ? std::stoi(number) : 0;
    }
    HeadIconUtil::SetHeadIcon(headIconImg, hero, skin, "CommonUI", std::nullopt, false);
}

// A component type that a HUD template names has to be added here, or come from one of the two
// calls below, before that template is built.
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
    // Registered under an explicit name, as Tilemap and Animator are below; the string has to
    // match the name used in the templates.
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
