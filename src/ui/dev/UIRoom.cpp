/*
 * Draws the player count and the enter button of a simple room screen and passes its clicks on to
 * the static services table. Awake binds the widgets and subscribes to three room events, OnShow
 * names the game scene and starts the music, and both the events and OnShow redraw through
 * UpdateView.
 */
#include "ui/dev/UIRoom.h"

#include <stdexcept>

#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/UIRoom.h"

namespace ui::dev {
namespace {
constexpr const char* kRoomEvents[] = {"MainTutorialMenuEventOnCreateRoom", "MainTutorialMenuEventOnPlayerConnect",
                                       "MainTutorialMenuEventOnPlayerDisconnect"};

}  // namespace

RoomScreenServices UIRoom::services;

void UIRoom::Awake() {
    BaseUIPanel::Awake();
    bind::UIRoom w;
    w.Bind(*this);
    enterGameBtn_ = w.enterGameBtn;
    playerNumText_ = w.playerNumText;
    // The handlers read services when clicked, not when connected, so an entry set after Awake
    // still takes effect.
    w.enterGameBtn->onClick.Connect([] {
        if (services.enterGame) services.enterGame();
    });
    w.backBtn->onClick.Connect([] {
        if (services.leaveRoom) services.leaveRoom();
    });
    for (std::size_t i = 0; i < characterArray.size(); ++i) {
        const std::string name = "SelectHero" + std::to_string(i);
        OnClick(FindChild<engine::Button>(GetGameObject(), name), [this, i] { OnSelectHeroBtnClick(static_cast<int>(i)); });
        selectHeroBtnIsOnObjArray_.emplace_back(FindChild(GetGameObject(), name).Find("IsOn"));
    }
    for (const char* event : kRoomEvents) AddListener(event, [this](const core::EventArgs&) { UpdateView(); });
}

void UIRoom::OnShow() {
    BaseUIPanel::OnShow();
    UpdateView();
    if (services.setGameSceneName) services.setGameSceneName("BigMap");
    OnSelectHeroBtnClick(0);
    if (services.playBgm) services.playBgm("room");
}

void UIRoom::UpdateView() {
    // With no isMasterClient entry the button stays hidden. The test runs again on every redraw,
    // so a room event can show or hide it.
    enterGameBtn_->GetGameObject().SetActive(services.isMasterClient && services.isMasterClient());
    playerNumText_->text = core::Format(core::Utils::GetTranslationSafely(PlayerNumFormat), services.playerCount ? services.playerCount() : 0);
}

}  // namespace ui::dev
