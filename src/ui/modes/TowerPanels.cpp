/*
 * Runs the tower popup, with its play and ranking tabs, and a small popup that shows the rewards.
 * Awake calls Bind, which copies the template's widgets into fields, hooks the buttons and builds
 * the two tab objects; Show and OnShow rely on that having happened. Show sets the start button
 * and the lock, while OnShow asks for the ranking and the level treasure, whose replies go to the
 * tab objects. A start click in the lobby joins or creates a room; in any other scene it runs the
 * room countdown, enters the first tower scene and logs the start.
 */
#include "ui/modes/TowerPanels.h"

#include <stdexcept>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/UnlockItemConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/NewDeepDarkNotification.h"
#include "ui/bind/TowerNotification.h"
#include "ui/bind/TowerRewardNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr const char* kTowerFirstScene = "TowerSnow_001";
constexpr std::uint32_t kDimTabText = 0xFFA983FFu;  // (255, 169, 131, 255)


// An unset hook yields an empty id instead of the exception that calling an empty std::function
// throws.
std::string OwnUserId() {
    auto& s = UIUtils::Account().services();
    return s.localUserId ? s.localUserId() : std::string();
}

// The arrays are filled from whatever buttons the template has, so a short array or a null entry
// is skipped here and SetModeBtnLook can address 0 and 1 without checks.
void SetTextColor(const std::vector<engine::Ref<engine::Text>>& texts, std::size_t i, engine::Color c) {
    if (i < texts.size() && texts[i]) texts[i]->color = c;
}

void SetIcon(const std::vector<engine::Ref<engine::Image>>& icons, std::size_t i, const std::string& path) {
    if (i < icons.size() && icons[i]) social::SetSprite(*icons[i], path);
}

}  // namespace

// Looks the row up by its position in the table, not by an item id, and throws std::out_of_range
// when there is none. The toast of a locked start click and the tip on the lock image both take
// their text from here.
std::string TowerNotification::LockReason() const {
    const int index = UnlockRow();
    const auto row = config::UnlockItemConfig::Current().GetAt(index);
    if (!row) throw std::out_of_range("UnlockItemConfig has no row at position " + std::to_string(index));
    return core::Utils::GetWhyUnlockItemLockStr(*row);
}

// Show looks for this id in the account's unlockItemSet, whereas LockReason goes by UnlockRow; the
// two have to refer to the same item for the lock and its explanation to agree.
int TowerNotification::UnlockItemId() const { return static_cast<int>(player::UnlockItem::Tower); }

void TowerNotification::Awake() {
    Bind<bind::TowerNotification>(Layout{"RankIntroduce", true, false});
}

void TowerNotification::OnDestroy() {
    // The tabs' listeners go with the base's before the tabs.
    BaseUIPanel::OnDestroy();
    playTabView_.reset();
    rankTab_.reset();
}

// W is the widget list of one template and dies with this call, so whatever is needed later has to
// be copied into a field. The layout picks the introduction text, says whether the start button is
// hooked here, and selects the endless mode's data. Bind appends to the mode button arrays, so it
// may run only once per panel.
template <class W>
void TowerNotification::Bind(const Layout& l) {
    BaseUIPanel::Awake();
    W w;
    w.Bind(*this);
    selfBestHead_ = w.tHead;
    selfBestText_ = w.tBestText;
    startBtn_ = w.tStart;
    rankingList_ = w.tRankList;
    if (engine::GameObject* t = w.tIntro->Find("IntroduceText")) introduceText_ = t->GetComponent<engine::Text>();
    lockImageBtn_ = w.tLock;
    // Compiled in only for widget lists that have this member; for the others tapBtnParent_ stays
    // as it was, which is why OnModeBtnClick tests it.
    if constexpr (requires { w.tTapParent; }) tapBtnParent_ = w.tTapParent;
    endTimeText_ = w.tEndTime;
    playTab_ = w.tPlay;
    rankingTab_ = w.tRank;
    showRewardBtn_ = w.tReward;
    personalRow_ = w.tPersonal;
    noRecord_ = w.tNoRecord;
    if (engine::GameObject* c = w.tFloors->GetGameObject().Find("Viewport/Content")) levelContent_ = c->GetComponent<engine::RectTransform>();
    factorGroup_ = w.tFactors;
    selfBestTitle_ = &w.tBestTitle->GetGameObject();
    if (selfBestText_) selfBestText_->text.clear();
    if (selfBestHead_) selfBestHead_->GetGameObject().SetActive(false);
    if (introduceText_) introduceText_->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize(l.introduceId, 0);

    if (l.hookStart) OnClick(*startBtn_, [this] { OnStartBtnClick(); });
    engine::Popup& popup = social::PopupOf(*this);
    // The template's close button is outside the widget list; without it a person at the window
    // could not leave the popup.
    if (engine::GameObject* close = GetGameObject().Find("Background/Top/CloseBtn")) {
        if (auto* button = close->GetComponent<engine::Button>()) OnClick(*button, [this] { social::PopupOf(*this).Hide(); });
    }
    popup.SetData(this);
    if (rankingList_) core::Utils::SetScrollRectInUIElement(popup, *rankingList_);
    // Press and release are hooked separately so that the tip lasts as long as the lock image is
    // held.
    lockImageBtn_->onPointerDown.Connect(WhileAlive([this] { OnLockIamgeBtnPointerDown(); }));
    lockImageBtn_->onPointerUp.Connect(WhileAlive([this] { OnLockIamgeBtnPointerUp(); }));
    OnClick(*showRewardBtn_, [this] { OnShowRewardBtnClick(); });

    const auto buttons = core::Utils::FindComponentArray<engine::GameObject>(w.tModeParent->GetTransform(), "ModeBtn", -1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::GameObject& b = *buttons[i];
        engine::GameObject* text = b.Find("ModeText");
        engine::GameObject* icon = b.Find("Icon");
        // A missing child still adds a null entry, so that one index means the same button in all
        // three arrays.
        modeBtnTextArray.emplace_back(text ? text->GetComponent<engine::Text>() : nullptr);
        modeBtnIconImageArray.emplace_back(icon ? icon->GetComponent<engine::Image>() : nullptr);
        modeBtnImageArray.emplace_back(b.GetComponent<engine::Image>());
        if (auto* button = b.GetComponent<engine::Button>()) {
            // Copied for the lambda, because the loop counter is gone by the time the button is
            // clicked.
            const int index = static_cast<int>(i);
            OnClick(*button, [this, index] { OnModeBtnClick(index); });
        }
    }
    // Templates cannot name atlas sprites, so the play tab's chosen look they would carry is drawn here.
    SetModeBtnLook(0);
    numOfPeriods_ = l.endless ? UIUtils::Account().data().darkNumOfPeriods : UIUtils::Account().data().numOfPeriods;

    TowerRankTab::Widgets rank;
    rank.tapBtnParent = tapBtnParent_;
    rank.list = rankingList_;
    rank.personalRow = personalRow_;
    rank.noInfoObj = noRecord_;
    rank.selfBestHead = selfBestHead_;
    rank.selfBestRecord = selfBestText_;
    rank.selfBestTitle = selfBestTitle_;
    rank.endTimeText = endTimeText_;
    rankTab_ = std::make_unique<TowerRankTab>();
    rankTab_->Create(rank, l.endless);
    rankTab_->Replies([this](auto& tab, auto member) { this->ListenReplyForLife(tab, member); });
    playTabView_ = std::make_unique<TowerPlayTab>();
    // An empty Ref is passed when the template has no level content, so the null levelContent_ is
    // not dereferenced.
    playTabView_->Create({factorGroup_, levelContent_ ? engine::Ref<engine::GameObject>(&levelContent_->GetGameObject()) : engine::Ref<engine::GameObject>()},
                         l.endless);
    // Heard while shown: attached once on each showing, off again on hiding.
    playTabView_->Replies([this](auto& tab, auto member) { this->ListenReply(tab, member); });
}
// The template's body is in this source file, so each widget list that another source file binds
// needs its own instantiation here; without it the program does not link.
template void TowerNotification::Bind<bind::TowerNotification>(const Layout&);
template void TowerNotification::Bind<bind::NewDeepDarkNotification>(const Layout&);


// The two conditions are independent: canEnter false hides the start button, while a lock only
// greys it. A locked button with canEnter true is still hooked, so that OnStartBtnClick can tell
// the player why it is locked.
void TowerNotification::Show(bool canEnter) {
    social::PopupOf(*this).PopupElement::Show();
    startBtn_->GetGameObject().SetActive(canEnter);
    const bool locked = !UIUtils::Account().data().unlockItemSet.contains(UnlockItemId());
    lockImageBtn_->GetGameObject().SetActive(locked);
    if (locked) {
        core::Utils::SetUIGreySingle(startBtn_->GetGameObject());
        startClickSound_ = "UI/buttonUnavailable";
    } else {
        // The same popup can be shown again after the item was unlocked, so the grey look and the
        // sound of an earlier showing have to be undone here.
        core::Utils::SetUINormalSingle(startBtn_->GetGameObject());
        startClickSound_ = "UI/CommonBtn03";
    }
}

void TowerNotification::OnShow() {
    // The container reports a show it is already in (a new popup's first showing): asked once.
    if (isShow()) return;
    BaseUIPanel::OnShow();
    SendShowRequests();
}

void TowerNotification::SendShowRequests() {
    GetRankTower();
    playTabView_->SendLevelTreasure();
}

// Goes back to the play tab while hiding, so that the next showing does not open on the ranking.
void TowerNotification::OnHide() {
    OnModeBtnClick(0);
    SetLevelContentPosition();
}

void TowerNotification::GetRankTower() { rankTab_->GetRankTower(); }

void TowerNotification::SetLevelContentPosition() {
    // Only a positive offset is reset: y = 240 goes back to 0, while y = -15 is left alone.
    if (engine::RectTransform* c = levelContent_.Get(); c != nullptr && c->anchoredPosition.y > 0) c->anchoredPosition = {0, 0};
}

// Index 0 is the play tab and every other index counts as the ranking.
void TowerNotification::OnModeBtnClick(int index) {
    curModeIndex_ = index;
    const bool ranking = index != 0;
    rankingTab_->SetActive(ranking);
    playTab_->SetActive(!ranking);
    if (tapBtnParent_) tapBtnParent_->SetActive(ranking);
    SetModeBtnLook(index);
    if (ranking) OnRankingTabChosen();
    else SetLevelContentPosition();
}

void TowerNotification::SetModeBtnLook(int index) {
    const engine::Color dim = engine::Color::FromRgba8(kDimTabText);
    const bool ranking = index != 0;
    SetTextColor(modeBtnTextArray, 1, ranking ? engine::Color::White() : dim);
    SetTextColor(modeBtnTextArray, 0, ranking ? dim : engine::Color::White());
    SetIcon(modeBtnIconImageArray, 0, ranking ? "NewTowerNotification/newRankingTagIconDark_secretTerritory"
                                              : "NewTowerNotification/newRankingTagIconLight_secretTerritory");
    SetIcon(modeBtnIconImageArray, 1, ranking ? "NewTowerNotification/newRankingTagIconLight_rankList"
                                              : "NewTowerNotification/newRankingTagIconDark_rankList");
    // The bars go by the exact index, unlike the texts and icons above, which only tell 0 from the
    // rest. For index 1, text 1 turns white, text 0 dims, and bar 1 alone is light.
    for (std::size_t i = 0; i < modeBtnImageArray.size(); ++i) {
        if (engine::Image* img = modeBtnImageArray[i].Get()) {
            social::SetSprite(*img, static_cast<int>(i) == index ? "NewTowerNotification/newRankingTagBar_light"
                                                                 : "NewTowerNotification/newRankingTagBar_dark");
        }
    }
}

void TowerNotification::OnStartBtnClick() {
    core::AudioClipManager::PlayEffectSound(startClickSound_);
    // The lock image that Show switched on or off serves as the lock flag; unlockItemSet is not
    // read again, so an unlock while the popup is open has no effect here until the image is
    // switched off.
    if (lockImageBtn_->GetGameObject().ActiveSelf()) {
        Popups::ShowToast(LockReason());
        return;
    }
    const std::string scene = services.sceneName ? services.sceneName() : GetGameObject().GetWorld().ActiveScene().Name();
    if (scene == "Lobby") {
        // May run after this click has returned, so it holds a copy of the game type and does not
        // capture the panel, which could be gone by then.
        auto join = [type = GameType()] {
            if (engine::RequiredHook(services.joinOrCreateRoomInLobby, "TowerStartServices.joinOrCreateRoomInLobby", "the client's lobby (app::ClientSession)"))
                services.joinOrCreateRoomInLobby(type, 0, "");
        };
        if (services.atNextLockstepCheck) {
            services.atNextLockstepCheck(join);
        } else if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
            // Even with no delay the join goes through the lockstep timer; it is called directly
            // only when there is neither a hook nor a timer.
            timer->SetTimer([join](int) { join(); }, sim::FP::Zero);
        } else {
            join();
        }
        return;
    }
    StartInRoom();
}

// The ranking list is disabled for the countdown and enabled again only if the start fails. The
// connection is tested when the countdown ends, so a loss during it is noticed.
void TowerNotification::StartInRoom() {
    if (rankingList_) rankingList_->SetEnabled(false);
    UINotificationUtil::ShowRoomStartCountNotification(
        WhileAlive([this] {
            // An unset hook counts as no connection and takes the failure path.
            if (!(services.isConnected && services.isConnected())) {
                UINotificationUtil::HideNotification(UINotificationUtil::RoomStartCountNotification);
                // The countdown closed the room: reopened with the toast, so the player can start again.
                UINotificationUtil::ShowRoomStartFailure(core::Utils::GetTranslationSafely("网络错误"));
                if (rankingList_) rankingList_->SetEnabled(true);
                return;
            }
            EnterRoom();
        }),
        true);
}

void TowerNotification::EnterRoom() {
    if (services.enterGameInRoom) services.enterGameInRoom(kTowerFirstScene);
    LogStart();
}

// Reports the room name, the other players' ids joined by semicolons, and the leader's id. Without
// a player count hook the start is logged as a solo one, with the own id as leader.
void TowerNotification::LogStart() {
    auto& account = UIUtils::Account();
    if (!account.services().logEvent) return;
    const std::string roomName = match::RoomCustomDataManager::Instance().roomName.value_or("");
    const std::string own = OwnUserId();
    const int players = services.tandemPlayerCount ? services.tandemPlayerCount() : 1;
    if (players == 1) {
        account.services().logEvent(40001, {roomName, "0", "", own});
        return;
    }
    // The last two decimal digits are the leader's actor number: 1203 gives 3. With players 3 "a",
    // 5 "b" and 7 "c", the leader is "a" and the others are "b;c".
    const int leaderActor = match::RoomCustomDataManager::Instance().curskyBattleMobseNum % 100;
    std::string leader;
    bool found = false;
    std::string others;
    for (const auto& p : services.roomPlayers ? services.roomPlayers() : std::vector<TowerStartServices::RoomPlayer>{}) {
        if (!found && p.actorNumber == leaderActor) {
            leader = p.userId;
            found = true;
            continue;
        }
        if (!others.empty()) others += ';';
        others += p.userId;
    }
    // If no player in the room has the leader's number, or the player list hook is unset, nothing
    // is logged.
    if (found) account.services().logEvent(40001, {roomName, "0", others, leader});
}

// Opened with CustomClose and taken down by OnLockIamgeBtnPointerUp when the press ends.
void TowerNotification::OnLockIamgeBtnPointerDown() {
    Popups::ShowTips(lockImageBtn_->GetGameObject(), core::Utils::GetTranslationSafely("提示"), LockReason(),
                     TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp, TipsInit::Align::TipsLeftAndTargetRight,
                     TipsCloseType::CustomClose);
}

void TowerNotification::OnLockIamgeBtnPointerUp() { UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath); }

void TowerNotification::OnShowRewardBtnClick() { UINotificationUtil::ShowTowerRewardNotification(); }

void TowerRewardNotification::Awake() {
    BaseUIPanel::Awake();
    bind::TowerRewardNotification w;
    w.Bind(*this);
    closeBtn_ = w.rClose;
    engine::Popup& popup = social::PopupOf(*this);
    popup.SetData(this);
    const std::string crystal = core::Utils::GetTranslationSafely("魔晶");
    for (engine::Text* t : core::Utils::FindComponentArray<engine::Text>(popup.GetTransform(), "Text", -1)) {
        // Appends to the template's own text, so "500" becomes "500" plus the translated word; a
        // second run on the same popup would add the word twice.
        if (t) t->text += crystal;
    }
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
}

namespace Popups {
// Show uses startBtn_ and lockImageBtn_ unchecked, so the panel that PanelOf returns must already
// have been through Awake.
void ShowTowerNotification(bool canEnter) {
    UINotificationUtil::PanelOf<TowerNotification>(UINotificationUtil::TowerNotification).Show(canEnter);
}
}  // namespace Popups

}  // namespace ui
