// The HUD's friend list, join button and loudspeaker strip (lobby and waiting rooms).
#include <string>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"
#include "platform/log/UnfilledHook.h"
#include "ui/common/HudLinks.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr int kGreyedGameType = 5;
// SetUpRoomFriendButtons compares the room's gameType with this value and hides both the friend
// and the join button on a match.
constexpr int kNoFriendsGameType = 6;
// The social library's sub-panels the lobby and the rooms hold.
constexpr const char* kFriendListTemplate = "Assets.Resources.Prefab.UI.Social.FriendListSubPanel.prefab";
constexpr const char* kSpeakerTemplate = "Assets.Resources.Prefab.UI.Social.SpeakerSubPanel.prefab";

// A missing settings row counts as closed, just like a Value1 of 0. The answer decides whether
// folding the friend list brings the exchange button back.
bool ExchangeOpen() {
    const auto row = config::BaseSettingConfig::Current().TryGet("ExchangeButtonOpen");
    return row && row->Value1 != 0;
}

int HunterLevel() { return player::UserDataManager::Instance().data().hunterLevel; }

// A sub-panel template placed inside a HUD slot, filling it.
engine::GameObject& PlaceIn(engine::GameObject& slot, const char* path) {
    engine::GameObject& panel = InstantiateHudTemplate(slot.GetWorld(), path, &slot);
    // Anchors on opposite corners with a zero offset and zero sizeDelta make the panel exactly as
    // large as its slot and let it follow the slot's size, whatever rectangle the template came
    // with.
    if (auto* rect = panel.GetComponent<engine::RectTransform>()) {
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 1};
        rect->anchoredPosition = {0, 0};
        rect->sizeDelta = {0, 0};
    }
    return panel;
}

// Only the anchored position is copied; the widget keeps its parent. If the parent, the marker or
// either RectTransform is missing, the widget stays where it is.
void MoveUnder(engine::GameObject& widget, engine::GameObject* parent, const char* marker) {
    engine::GameObject* place = parent != nullptr ? parent->Find(marker) : nullptr;
    auto* from = place != nullptr ? place->GetComponent<engine::RectTransform>() : nullptr;
    auto* to = widget.GetComponent<engine::RectTransform>();
    if (from != nullptr && to != nullptr) to->anchoredPosition = from->anchoredPosition;
}

}  // namespace

void UIGame::SetUpFriendList(bool isRoom) {
    engine::GameObject& friendBtn = WidgetObject(FriendBtn);
    if (engine::GameObject* background = friendBtn.Find("Background")) friendBackground_ = background;
    // The button's target graphic serves as the arrow that the tweens and OnFriendBtnClick mirror.
    if (auto* button = friendBtn.GetComponent<engine::Button>(); button && button->targetGraphic) {
        friendBtnImageTra_ = &button->targetGraphic->GetGameObject();
    }
    // The first tween unfolds the list, the second folds it; the arrow turns at their ends.
    const auto tweens = friendBtn.GetComponents<engine::TweenAnimation>();
    // With fewer than two tweens the fold and unfold handles are not set here. OnFriendBtnClick
    // tests them, so a press still switches the list's state without the animation.
    if (tweens.size() >= 2) {
        // The callbacks hold their own reference to the arrow and test it when they run, since a
        // tween can end after the arrow is gone.
        engine::Ref<engine::GameObject> arrow = friendBtnImageTra_;
        const auto turn = [arrow](float x) {
            return [arrow, x] {
                if (arrow) arrow->GetTransform().SetLocalScale({x, 1, 1});
            };
        };
        // Without autoPlay the list waits for a press. Without autoKill a finished tween stays
        // alive, which the Rewind and Play on later presses depend on.
        for (engine::TweenAnimation* t : {tweens[0], tweens[1]}) {
            t->autoPlay = false;
            t->autoKill = false;
        }
        // CreateTween comes before the tween fields are read below, so the stored handles are the
        // tweens that carry these callbacks.
        tweens[0]->CreateTween().OnComplete(turn(1));
        tweens[1]->CreateTween().OnComplete(turn(-1));
        friendUnfold_ = tweens[0]->tween;
        friendFold_ = tweens[1]->tween;
    }
    for (const int w : {FriendBtn, JoinObj, JoinBtn}) WidgetObject(w).SetActive(true);
    // The panel is placed only if the slot does not hold one already, so repeated setup does not
    // stack a second list.
    if (!HoldsPanel(WidgetObject(FriendListObj), "FriendListSubPanel")) PlaceIn(WidgetObject(FriendListObj), kFriendListTemplate);
    WidgetObject(FriendListObj).SetActive(true);
    // Both buttons run the same handler, so either one folds or unfolds the list.
    for (const int w : {FriendBtn, FriendBtnIntroduceBtn}) {
        if (auto* b = WidgetObject(w).GetComponent<engine::Button>()) b->onClick.Connect([this] { OnFriendBtnClick(); });
    }
    if (auto* b = WidgetObject(JoinBtn).GetComponent<engine::Button>()) b->onClick.Connect([this] { OnJoinBtnClick(); });
    if (isRoom) {
        WidgetObject(MiniMapObj).SetActive(false);
        WidgetObject(MiniMapTotalObj).SetActive(false);
    }
}

void UIGame::SetUpRoomFriendButtons() {
    engine::GameObject& friendBtn = WidgetObject(FriendBtn);
    engine::GameObject& introduce = WidgetObject(FriendBtnIntroduceBtn);
    // Only this game type touches the join button, by hiding it; for the others it keeps the state
    // it had.
    if (match::RoomCustomDataManager::Instance().gameType == kNoFriendsGameType) {
        friendBtn.SetActive(false);
        WidgetObject(JoinBtn).SetActive(false);
    } else {
        friendBtn.SetActive(true);
    }
    MoveUnder(introduce, &friendBtn, "moverect");
    WidgetObject(JoinObj).SetActive(true);
    MoveUnder(WidgetObject(JoinBtn), &WidgetObject(JoinObj), "rightrect");
}

// The friend button's child "friend" and the join button stand greyed and unclickable.
void UIGame::GreyFriendAndJoin(bool grey) {
    std::vector<engine::Button*> buttons;
    // The grey state goes on the child "friend", not on FriendBtn itself; OnFriendBtnClick reads
    // the same child.
    if (engine::GameObject* f = WidgetObject(FriendBtn).Find("friend")) buttons.push_back(f->GetComponent<engine::Button>());
    buttons.push_back(WidgetObject(JoinBtn).GetComponent<engine::Button>());
    for (engine::Button* b : buttons) {
        // GetComponent may have put a null in the list, so an object without a button is passed
        // over here.
        if (b == nullptr) continue;
        if (grey) {
            core::Utils::SetUIGreyBtn(*b, false);
        } else {
            core::Utils::SetUINormalBtn(*b);
        }
    }
}

void UIGame::OnFriendBtnClick() {
    // Greyed, the friend button takes no press.
    if (engine::GameObject* f = WidgetObject(FriendBtn).Find("friend")) {
        // The presses arrive from FriendBtn and FriendBtnIntroduceBtn, while the grey state sits
        // on this child, so it has to be tested by hand.
        if (auto* b = f->GetComponent<engine::Button>(); b && !b->interactable) return;
    }
    // This return comes before the timers are cancelled, so a refused press changes neither the
    // list nor anything pending.
    if (HunterLevel() < 1) {
        Popups::ShowToast(core::Utils::GetTranslationSafely("FriendToast"));
        return;
    }
    core::VessaTimerManager& timers = core::VessaTimerManager::Instance();
    // Timers from the previous press must go first. After a fold and a quick unfold, the old join
    // timer would otherwise bring the join button and the stick back over the open list.
    CancelFriendTimers();
    if (isFriendBtnOpen_) {
        if (friendFold_) {
            // The opposite tween is paused so that the two do not move the list at once; Rewind
            // makes the fold start from its beginning even if it ran before.
            if (friendUnfold_) friendUnfold_->Pause();
            friendFold_->Rewind();
            friendFold_->Play();
        }
        if (friendBtnImageTra_) friendBtnImageTra_->GetTransform().SetLocalScale({1, 1, 1});
        isFriendBtnOpen_ = false;
        if (friendBackground_) friendBackground_->SetActive(false);
        engine::Ref<engine::GameObject> join = &WidgetObject(JoinBtn);
        // The join button and the stick return only after the fold time, when the list is out of
        // their way. The index goes back to -1 first, so a later CancelFriendTimers does not act
        // on a timer that has already fired.
        joinTimerIndex_ = timers.SetTimer(
            [this, join] {
                joinTimerIndex_ = -1;
                if (join) join->SetActive(true);
                ShowPadStick(true);
            },
            kFriendFoldSeconds);
        // Unfolding hides the exchange button in every case, but it comes back only if the setting
        // has it open.
        if (ExchangeOpen()) {
            engine::Ref<engine::GameObject> exchange = &WidgetObject(ExchangeBtn);
            exchangeTimerIndex_ = timers.SetTimer(
                [this, exchange] {
                    exchangeTimerIndex_ = -1;
                    if (exchange) exchange->SetActive(true);
                },
                kFriendFoldSeconds);
        }
    } else {
        // Unfolding hides the buttons and the stick at once, with no timer, because the list
        // starts to cover their place immediately.
        WidgetObject(JoinBtn).SetActive(false);
        if (friendUnfold_) {
            if (friendFold_) friendFold_->Pause();
            friendUnfold_->Rewind();
            friendUnfold_->Play();
        }
        if (friendBtnImageTra_) friendBtnImageTra_->GetTransform().SetLocalScale({-1, 1, 1});
        isFriendBtnOpen_ = true;
        if (friendBackground_) friendBackground_->SetActive(true);
        WidgetObject(ExchangeBtn).SetActive(false);
        ShowPadStick(false);
    }
    // In a room the chat buttons make way for the unfolded list.
    HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr;
    // The rfind with position 0 is a prefix test: a scene called "Room2" passes, "LobbyRoom" does
    // not. Outside a room, or without a chat panel, the chat buttons are left alone.
    if (chat == nullptr || curSceneName_.rfind("Room", 0) != 0) return;
    // Read after the branches above, so it reflects the state this press has just set. A missing
    // background counts as a folded list.
    const bool listShown = friendBackground_ && friendBackground_->ActiveSelf();
    if (listShown) {
        chat->HideOrShowBtn(false);
        return;
    }
    engine::Ref<engine::GameObject> background = friendBackground_;
    // The chat panel and the background are looked at again when the timer fires, since either may
    // have changed or gone during the wait.
    chatTimerIndex_ = timers.SetTimer(
        [this, background] {
            chatTimerIndex_ = -1;
            if (HudChat* c = HudLinks::chat ? HudLinks::chat() : nullptr) c->HideOrShowBtn(!(background && background->ActiveSelf()));
        },
        kChatButtonSeconds);
}

void UIGame::OnJoinBtnClick() {
    if (auto* b = WidgetObject(JoinBtn).GetComponent<engine::Button>(); b && !b->interactable) return;
    // The code of the room the player is in; none outside a named room.
    const std::string code = roomCode ? roomCode() : std::string();
    // The lambda holds the code by reference, so it is valid only while this function is running;
    // opening the panel later would need a copy.
    Popups::OpenPanel("JoinRoomNotification", UINotificationUtil::JoinRoomNotification, [&code] {
        if (engine::RequiredHook(HudLinks::openJoinRoom, "HudLinks.openJoinRoom", "ui::RegisterModePanels")) HudLinks::openJoinRoom(code);
    });
}

// The pad's movement stick stands bottom left, where the unfolded list lies: it makes way for
// the list as the join button does (over the list it would take the presses meant for the
// friends' cells), and comes back with the join button once the list has folded away.
void UIGame::ShowPadStick(bool shown) {
    // Only a stick that this function hid is shown again. Clearing the reference makes a second
    // call with true do nothing.
    if (shown) {
        if (engine::GameObject* stick = stickMadeWay_.Get()) stick->SetActive(true);
        stickMadeWay_ = {};
        return;
    }
    UIMobileControl* pad = UIPanelManager::GetPanel<UIMobileControl>();
    if (pad == nullptr) return;
    engine::GameObject& stick = pad->WidgetObject(UIMobileControl::Joystick);
    // Hidden by someone else (a talk, the guide): theirs to show again.
    if (!stick.ActiveSelf()) return;
    // The stick is remembered only here, after this code has hidden it. A repeated hide returns at
    // the test above and keeps the earlier reference, so the stick can still be brought back.
    stick.SetActive(false);
    stickMadeWay_ = &stick;
}

// Covers the three timers OnFriendBtnClick can start; a new timer there belongs in this list too,
// or it would outlive the next press.
void UIGame::CancelFriendTimers() {
    CancelTimer(joinTimerIndex_);
    CancelTimer(exchangeTimerIndex_);
    CancelTimer(chatTimerIndex_);
}

// The loudspeaker strip scrolls the server's broadcast lines over the lobby and the rooms.
void UIGame::SetUpSpeaker() {
    engine::GameObject& slot = WidgetObject(SpeakerImageRect);
    slot.SetActive(true);
    // As with the friend list, the strip is created only when the slot is still without one, so
    // setting up again reuses it.
    if (!HoldsPanel(slot, "SpeakerSubPanel")) PlaceIn(slot, kSpeakerTemplate);
}

}  // namespace ui
