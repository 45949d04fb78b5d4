// The HUD's waiting-room set-up (the room sub-panel, the master's start button), the scene's guide
// button and the game canvas's match.
#include <stdexcept>
#include <string>

#include "battle/level/SerializeData.h"
#include "battle/match/RoomCustomDataManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIBigMap.h"
#include "ui/hud/UIGame.h"
#include "ui/common/HudLinks.h"
#include "ui/common/SpritePaths.h"
#include "ui/common/StartPanelServices.h"

namespace ui {
namespace {

constexpr const char* kRoomPanelTemplate = "Assets.Resources.Prefab.UI.Modes.GameRoomSubPanel.prefab";

}  // namespace

// The canvas is looked up by the name of its instantiated copy, so this has an effect once that
// copy is in the world. A missing canvas or scaler leaves everything as it was. The screen size is
// read at the call, so a later resize needs another call.
void UIGame::MatchGameCanvas() {
    engine::GameObject* canvas = GetGameObject().GetWorld().Find("GameCanvas(Clone)");
    auto* scaler = canvas != nullptr ? canvas->GetComponent<engine::CanvasScaler>() : nullptr;
    if (scaler == nullptr) return;
    scaler->matchWidthOrHeight =
        UIBigMap::CanvasMatchFor(static_cast<float>(engine::Camera::ScreenWidth()), static_cast<float>(engine::Camera::ScreenHeight()));
}

void UIGame::SetUpGuideButton() {
    engine::GameObject& button = WidgetObject(GuideIntroduceBtn);
    std::optional<std::string> id;
    try {
        // Two cases end with no id: scene data that cannot be had throws a runtime_error, and data
        // without this key gives an empty optional. Exceptions of other kinds pass through to the
        // caller.
        id = battle::level::SceneSerializeData::Instance().FindValue("GuideButton");
    } catch (const std::runtime_error&) {
        id.reset();  // a scene without data has no guide button
    }
    if (!id) {
        button.SetActive(false);
        return;
    }
    button.SetActive(true);
    // Kept in a member because the click handler reads it long after the local id is gone.
    showGuideID = *id;
    if (auto* b = button.GetComponent<engine::Button>()) {
        b->onClick.Connect([this] {
            // The hook is checked at the click, so it may be filled after this set-up has run.
            if (engine::RequiredHook(openGuideIntroduce, "UIGame.openGuideIntroduce", "ui::RegisterGuidePanels")) openGuideIntroduce(showGuideID);
        });
    }
    const bool dream = curSceneName_ == "DreamDramaMap";
    engine::GameObject* background = button.Find("Background");
    if (auto* image = background != nullptr ? background->GetComponent<engine::Image>() : nullptr) {
        sprites::SetSprite(*image, dream ? "GuideNotification/guidanceUIPT_icon" : "GuideNotification/guidanceUINew_icon");
    }
    // In the dream scene the guide also opens at once, without a click. There the hook has to be
    // filled before this method runs, and showGuideID must already be set.
    if (dream && engine::RequiredHook(openGuideIntroduce, "UIGame.openGuideIntroduce", "ui::RegisterGuidePanels")) openGuideIntroduce(showGuideID);
}

// A master client's start button enters the room's adventure map.
void UIGame::SetUpRoomStart() {
    StartPanelServices* room = StartPanelServices::overrides;
    // Without a room front-end, or for a client that is not the master, the start button is left
    // as it is rather than hidden.
    if (room == nullptr || !room->isMasterClient || !room->isMasterClient()) return;
    WidgetObject(StartBtn).SetActive(true);
    if (auto* b = WidgetObject(StartBtn).GetComponent<engine::Button>()) {
        b->onClick.Connect([] {
            // The services are read again at the click instead of captured, since the pointer may
            // have been changed or cleared since set-up.
            StartPanelServices* now = StartPanelServices::overrides;
            if (now != nullptr && now->enterGameInRoom) {
                now->enterGameInRoom("BigMap");
            } else {
                engine::Logger::Warning("UIGame: no room front-end; the adventure map is not entered");
            }
        });
    }
}

void UIGame::SetUpRoomPanel() {
    engine::GameObject& slot = WidgetObject(GameRoomObj);
    // The check keeps a repeated call from putting a second room panel into the slot.
    if (!HoldsPanel(slot, "GameRoomSubPanel")) InstantiateHudTemplate(slot.GetWorld(), kRoomPanelTemplate, &slot);
}

// The shared canvases next to the panel draw some widgets behind or above the rest of the scene's
// interface; a scene without them keeps the widgets in the panel.
void UIGame::MoveIntoSharedCanvases() {
    engine::GameObject* parent = GetGameObject().Parent();
    if (parent == nullptr) return;
    const std::string& name = GetGameObject().Name();
    // The shared canvas needs a child named after this panel: for a panel named "Hud" the path is
    // "DynamicCanvasBackward/Hud".
    if (engine::GameObject* backward = parent->Find("DynamicCanvasBackward/" + name)) {
        for (const int w : {SpeakerImageRect, MiniMapTotalObj, BossHpGridObj, ShowReviveNotificationBtn, ReviveCountTimeObj}) {
            // A layout may lack some of these widgets, so the entry is tested before WidgetObject
            // is asked for it.
            if (widgets_[static_cast<std::size_t>(w)]) WidgetObject(w).SetParent(backward, true);
        }
        if (widgets_[SkyBottleObjPanel]) {
            WidgetObject(SkyBottleObjPanel).SetParent(backward, true);
            // Sibling order counts within a parent, so this comes after the move. As the first
            // sibling it is drawn behind the others there.
            WidgetObject(SkyBottleObjPanel).SetAsFirstSibling();
        }
    }
    if (engine::GameObject* forward = parent->Find("DynamicCanvasForward/" + name)) {
        if (widgets_[NewReviveGroup]) WidgetObject(NewReviveGroup).SetParent(forward, true);
        if (engine::GameObject* ping = GetGameObject().Find("Ping")) ping->SetParent(forward, true);
    }
    engine::GameObject* grandparent = parent->Parent();
    // This canvas is searched for one level higher than the two dynamic ones, so a panel without a
    // grandparent keeps its banners.
    if (engine::GameObject* fixed = grandparent != nullptr ? grandparent->Find("StaticCanvasForward/" + name) : nullptr) {
        for (const int w : {BannerObj, FinishBannerObj}) {
            if (widgets_[static_cast<std::size_t>(w)]) WidgetObject(w).SetParent(fixed, false);
        }
    }
}

void UIGame::ShowChatButtons() {
    HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr;
    if (chat != nullptr && (curSceneName_ == "Room" || curSceneName_ == "RoomFactor")) chat->SetBtnPosAndActive();
}

}  // namespace ui
