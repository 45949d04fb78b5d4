/*
 * Runs the strip of start, match and cancel buttons in a waiting room, with its matching counter.
 * Awake binds the widgets and lets room events call UpdateBtn, which reads matchingTime from the
 * shared RoomCustomDataManager and sets the buttons and the counter to suit. While the counter
 * runs, LateUpdate renews its text and the master writes the elapsed time back to the room. The
 * click handlers pass the work to the hooks in services, with a built-in start panel as the
 * fallback for the start button.
 */
#include "ui/modes/GameRoomSubPanel.h"

#include <cmath>
#include <cstdio>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/GameRoomSubPanel.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/WhileAlive.h"
#include "ui/modes/StartPanels.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr int kMatchUnlock = static_cast<int>(player::UnlockItem::Match);
constexpr int kDeepDark = 5, kActivitySide = 6;

bool MatchUnlocked() { return UIUtils::Account().data().unlockItemSet.contains(kMatchUnlock); }

}  // namespace

// Type 2 and any unlisted number fall to the default. The names are lookup keys for the opener, so
// their spelling must stay exactly as it is.
std::string GameRoomSubPanel::StartPanelOf(int gameType) {
    switch (gameType) {
        case 0: return "ShowChooseBigMapNotification";
        case 1: return "ShowTowerNotification";
        case 3: return "ShowPuppetCityNotificaion";
        case 4: return "ShowPhantomTheaterNotificaion";
        case 5: return "ShowNewDeepDarkNotification";
        case 6: return "ShowActiveSideNotificaion";
        default: return "ShowLongMapEnterNotificaion";
    }
}

void GameRoomSubPanel::Awake() {
    bind::GameRoomSubPanel w;
    w.Bind(*this);
    startBtn_ = w.rsStart;
    cancelMatchBtn_ = w.rsCancel;
    startMatchBtn_ = w.rsMatch;
    countImageBgObj_ = &w.rsCountBg->GetGameObject();
    countText_ = w.rsCount;
    btnParentObj_ = w.rsButtons;
    // A strip of the room screen, not a panel: the callbacks run while the strip lives.
    OnClick(*startBtn_, *this, [this] { OnStartBtnClick(); });
    OnClick(*startMatchBtn_, *this, [this] { OnStartMatchBtnClick(); });
    OnClick(*cancelMatchBtn_, *this, [this] { OnCancelMatchBtnClick(); });
    // Hidden before UpdateBtn runs: if matching is already under way, UpdateBtn shows the counter
    // again, and hiding it afterwards would leave it out of sight while it counts.
    countImageBgObj_->SetActive(false);
    UpdateBtn();
    for (const char* event : {"MainTutorialMenuEventOnPlayerDisconnect", "RoomDataEventOnMatchingTimeChange",
                              "RoomEventOnPlayerArbitrationChange"}) {
        // Taken off the bus with the strip, so no guard.
        AddListener(event, [this](const core::EventArgs&) { UpdateBtn(); });
    }
    // The lock does not disable the button: pressing it tells why.
    if (!MatchUnlocked()) core::Utils::SetUIGreySingle(startMatchBtn_->GetGameObject());
}

// startCountTime_ and the elapsed time are both taken from this clock, so their difference is
// meaningful.
float GameRoomSubPanel::Now() const {
    return services.now ? services.now() : GetGameObject().GetWorld().RealtimeSinceStartup();
}

void GameRoomSubPanel::PlayCounter(bool show) { countImageBgObj_->SetActive(show); }

// A matchingTime of -1 means no matching is under way; other values are the milliseconds already
// elapsed. The single buttons are switched for the master alone, since their parent is hidden from
// the others. isStartCount_ makes the counter start or stop once, however often events repeat the
// call.
void GameRoomSubPanel::UpdateBtn() {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    const int matchingTime = room.matchingTime;
    const bool master = Master();
    btnParentObj_->SetActive(master);
    if (matchingTime == -1) {
        if (master) {
            startBtn_->GetGameObject().SetActive(true);
            startMatchBtn_->GetGameObject().SetActive(true);
            cancelMatchBtn_->GetGameObject().SetActive(false);
        }
        if (isStartCount_) {
            isStartCount_ = false;
            PlayCounter(false);
        }
    } else {
        if (master) {
            cancelMatchBtn_->GetGameObject().SetActive(true);
            startBtn_->GetGameObject().SetActive(false);
            startMatchBtn_->GetGameObject().SetActive(false);
        }
        if (!isStartCount_) {
            isStartCount_ = true;
            PlayCounter(true);
            // Backdated so that the count begins at the published time: with matchingTime 65000
            // and Now() at 100, the start is 35 and the first text is 01:05. Later changes of
            // matchingTime do not move it while the count runs.
            startCountTime_ = Now() - static_cast<float>(matchingTime) / 1000.0f;
        }
    }
    const bool greyed = UIUtils::Account().data().hunterLevel < 2 || room.gameType == kDeepDark || room.gameType == kActivitySide;
    if (greyed) core::Utils::SetUIGreyBtn(*startMatchBtn_, false);
    else core::Utils::SetUINormalBtn(*startMatchBtn_);
}

void GameRoomSubPanel::LateUpdate() {
    if (!isStartCount_) return;
    const float elapsed = Now() - startCountTime_;
    const long s = static_cast<long>(std::floor(elapsed));
    char text[32];
    std::snprintf(text, sizeof text, "%02ld:%02ld", s / 60, s % 60);
    // The text changes at most once a second, so leaving here on equal text also limits how often
    // the master publishes.
    if (countText_->text == text) return;
    countText_->text = text;
    if (Master()) match::RoomCustomDataManager::Instance().SetMatchingTime(static_cast<int>(elapsed * 1000.0f));
}

void GameRoomSubPanel::OnStartBtnClick() {
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    const std::string opener = StartPanelOf(room.gameType);
    if (services.openStartPanel) services.openStartPanel(opener, room.difficulty);
    else if (!OpenStartPanel(opener, room.difficulty)) engine::Logger::Warning("GameRoomSubPanel: no start panel " + opener);
}

void GameRoomSubPanel::OnStartMatchBtnClick() {
    if (MatchUnlocked()) {
        if (services.match) services.match();
        return;
    }
    const auto row = config::UnlockItemConfig::Current().GetAt(kMatchUnlock);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position 10");
    Popups::ShowToast(core::Utils::GetWhyUnlockItemLockStr(*row));
}

void GameRoomSubPanel::OnCancelMatchBtnClick() {
    if (services.cancelMatch) services.cancelMatch();
}

}  // namespace ui
