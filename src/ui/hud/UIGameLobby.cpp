// The lobby side of the HUD panel: the money counters, the shortcut menu and the unlock rules of
// the feature buttons.
#include <algorithm>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/TaskConfig.h"
#include "core/events/EventName.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/common/UIEffects.h"
#include "platform/engine/GameObject.h"
#include "player/store/UserDataManager.h"
#include "ui/hud/UIGame.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

bool Unlocked(const player::UserData& d, player::UnlockItem item) { return d.unlockItemSet.contains(static_cast<int>(item)); }

bool HasGiftIds(const player::UserData& d) {
    return d.buyGiftInfo && d.buyGiftInfo->giftIdArray && !d.buyGiftInfo->giftIdArray->empty();
}

void WriteCount(engine::GameObject& o, int count) {
    if (auto* t = o.GetComponent<engine::Text>()) t->text = std::to_string(count);
}

engine::Vector2 AnchoredPosition(const engine::GameObject* o) {
    const auto* rect = o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect != nullptr ? rect->anchoredPosition : engine::Vector2{};
}

void MoveTo(engine::GameObject& o, engine::Vector2 position) {
    if (auto* rect = o.GetComponent<engine::RectTransform>()) rect->anchoredPosition = position;
}

}  // namespace

void UIGame::SetUpLobbyMoney() {
    using ev = core::EventName::UserDataEvent;
    auto& account = player::UserDataManager::Instance();
    WidgetObject(DiamondBgObj).SetActive(true);
    WriteCount(WidgetObject(DiamondText), account.diamond());
    AddListener(ev::OnDiamondChange,
                [this](const core::EventArgs&) { WriteCount(WidgetObject(DiamondText), player::UserDataManager::Instance().diamond()); });
    WidgetObject(ExchangeObj).SetActive(true);
    WidgetObject(SummonStoneObj).SetActive(true);
    WidgetObject(MomentBtn).SetActive(false);
    WriteCount(WidgetObject(NewYearText), account.crystal());
    WriteCount(WidgetObject(SummonStoneText), account.newYearMoney());
    AddListener(ev::OnCrystalChange,
                [this](const core::EventArgs&) { WriteCount(WidgetObject(NewYearText), player::UserDataManager::Instance().crystal()); });
    AddListener(ev::OnNewYearMoneyChange, [this](const core::EventArgs&) {
        WriteCount(WidgetObject(SummonStoneText), player::UserDataManager::Instance().newYearMoney());
        if (refreshSummonStone) refreshSummonStone();
    });
}

void UIGame::OnOpenBtnClick() {
    const bool folding = IsOpen_;
    ApplyShortcutMenu(!folding);
    WidgetObject(BtnAry).SetActive(!folding);
    IsOpen_ = !folding;
    core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::OpenBtn);
}

// The open button's image sits on one of four markers (menu folded or unfolded, minimap shown or
// hidden); the unfolded menu stands clear of the minimap when it is shown.
void UIGame::ApplyShortcutMenu(bool unfolded) {
    engine::GameObject& open = WidgetObject(OpenBtn);
    const bool miniMap = WidgetObject(MiniMapObj).ActiveSelf();
    const char* marker = unfolded ? (miniMap ? "OpenMapPoint1" : "CloseMapPoint1") : (miniMap ? "OpenMapPoint2" : "CloseMapPoint2");
    if (unfolded) MoveTo(WidgetObject(BtnAry), AnchoredPosition(&WidgetObject(miniMap ? OriginalPos : ChangePos)));
    openImgSprite_ = unfolded ? "CommonUI/shortcutIconButton_2" : "CommonUI/shortcutIconButton_1";
    engine::GameObject* img = open.Find("OpenImg");
    if (img == nullptr) return;
    MoveTo(*img, AnchoredPosition(open.Find(marker)));
    if (engine::GameObject* label = img->Find("Label")) {
        if (auto* t = label->GetComponent<engine::Text>()) t->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize(unfolded ? "putaway" : "menu", 0);
    }
}

void UIGame::UpdateUnlockItem() {
    if (curSceneName_ != "Lobby") return;
    using U = player::UnlockItem;
    const player::UserData& d = player::UserDataManager::Instance().data();
    const auto show = [this](int w, bool on) { WidgetObject(w).SetActive(on); };

    if (Unlocked(d, U::NewHunter)) {
        for (const int w : {PlayerLevelBtn, ActivityBtn, WarTokenBtn}) show(w, true);
        show(DailySignBtn, false);
        if (Unlocked(d, U::DailySign)) {
            show(ActivityInfoBtn, false);
            if (d.hunterLevel >= 2) {
                // The friend list and the join button are closed in game type 5's rooms.
                const bool closed = match::RoomCustomDataManager::Instance().gameType == 5;
                std::vector<engine::Button*> buttons;
                if (engine::GameObject* f = WidgetObject(FriendBtn).Find("friend")) buttons.push_back(f->GetComponent<engine::Button>());
                buttons.push_back(WidgetObject(JoinBtn).GetComponent<engine::Button>());
                for (engine::Button* b : buttons) {
                    if (b == nullptr) continue;
                    if (closed) {
                        core::Utils::SetUIGreyBtn(*b, false);
                    } else {
                        core::Utils::SetUINormalBtn(*b);
                    }
                }
            }
        } else {
            show(ActivityInfoBtn, !d.isFinishDailySign);
        }
    } else {
        for (const int w : {PlayerLevelBtn, DailySignBtn, ActivityBtn, WarTokenBtn, ActivityInfoBtn}) show(w, false);
    }
    for (const int w : {ShopBtn, AddDiamondBg, AddSumStoneBtn}) show(w, Unlocked(d, U::Shop));
    for (const int w : {TaskBtn, AddCrystalBtn}) show(w, Unlocked(d, U::EveryDayMission));
    if (Unlocked(d, U::GiftpackElite)) {
        show(GifBtn, true);
        show(FirstBtn, true);
        show(AnniversaryBtn, isAnniversaryOpen_);
        show(RebateBtn, isRebateOpen_ && HasGiftIds(d));
    } else {
        for (const int w : {GifBtn, FirstBtn, AnniversaryBtn}) show(w, false);
    }
    show(QuestionBtn, false);
    show(MonthCardBtn, Unlocked(d, U::Privilege));
    const int season = d.wartokenData ? d.wartokenData->seasonIndex : 0;
    show(WarTokenBtn, Unlocked(d, U::HuntingTrial) && season != 0);
    show(Preinstall, Unlocked(d, U::ShortcutApplication));
    // The last task id decides.
    for (const int id : d.TaskIds) {
        const auto row = config::TaskConfig::Current().TryGet(id);
        show(ActivityBtn, row && row->CheckType == 1 && d.hunterLevel >= 1);
    }
    if (d.isFinishDailySign) {
        show(ActivityInfoBtn, false);
        const bool noBindCode = !d.inviteViewInfo || !d.inviteViewInfo->bindCode || d.inviteViewInfo->bindCode->empty();
        show(InviteBtn, !(noBindCode && d.hunterLevel < 4));
    } else {
        show(ActivityInfoBtn, true);
        show(InviteBtn, false);
    }
}

}  // namespace ui
