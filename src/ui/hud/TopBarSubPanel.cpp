/*
 * Drives the bar with the settings button and the ping display. Awake binds the widgets from one
 * of two templates and decides once whether the button is usable, then Update passes the level
 * time to Refresh, which redraws the ping at a fixed interval.
 */
#include "ui/hud/TopBarSubPanel.h"

#include <stdexcept>

#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/room/NuvonNetwork.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/BigMapCanvas.h"
#include "ui/bind/UIGame.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/hud/UIBigMap.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

// The limits belong to the slower step: 79 gives icon 2, 80 and 119 give icon 1, and 120 gives
// icon 0.
std::string TopBarSubPanel::PingIcon(int ms) {
    if (ms < 80) return "CommonUI/newPingSmallIcon_2";
    if (ms < 120) return "CommonUI/newPingSmallIcon_1";
    return "CommonUI/newPingSmallIcon_0";
}

void TopBarSubPanel::Awake() {
    // One bar on two templates: the adventure map's under its map panel, else the HUD's.
    const auto bindFrom = [this](auto w) {
        // The two binding types are unrelated, so the lambda is generic and relies on both having
        // these three members.
        w.Bind(*this);
        settingBtn_ = w.settingBtn.Get();
        pingImage_ = w.pingImage.Get();
        pingText_ = w.pingText.Get();
    };
    if (GetComponentInParent<UIBigMap>(true) != nullptr) bindFrom(bind::BigMapCanvas_TopBarBg{});
    else bindFrom(bind::UIGame_TopBarBg{});
    if (settingBtn_) settingBtn_->onClick.Connect([] { UINotificationUtil::ShowNewSettingNotification(); });
    SetBtnGreyByGuide();
}

void TopBarSubPanel::SetBtnGreyByGuide() {
    if (!settingBtn_) return;
    // Both conditions must hold, so a level 1 player gets the button back outside the Room scene.
    // The result isn't tracked afterwards; a level change needs another call.
    const bool grey = player::UserDataManager::Instance().data().hunterLevel <= 1 && GetGameObject().GetWorld().ActiveScene().Name() == "Room";
    settingBtn_->interactable = !grey;
}

void TopBarSubPanel::Update() { Refresh(GetGameObject().GetWorld().TimeSinceLevelLoad()); }

void TopBarSubPanel::Refresh(float timeSinceLevelLoad) {
    if (timeSinceLevelLoad < nextUpdatePingTime_) return;
    // Counted from the current time and not from the missed deadline, so a long frame causes one
    // refresh instead of several in a row.
    nextUpdatePingTime_ = timeSinceLevelLoad + UpdatePintDeltaTime;
    const int ms = pingSource ? pingSource() : room::NuvonNetwork::GetPing();
    if (pingText_) pingText_->text = std::to_string(ms) + "ms";
    iconName_ = PingIcon(ms);
    if (pingImage_) {
        pingImage_->sprite = SpriteManager::LoadSpriteForce(iconName_);
        // The three steps are one signal glyph: the tint tells them apart.
        pingImage_->color = ms < 80 ? engine::Color{0.4f, 1, 0.4f, 1} : ms < 120 ? engine::Color{1, 0.85f, 0.2f, 1} : engine::Color{1, 0.3f, 0.3f, 1};
    }
}

}  // namespace ui
