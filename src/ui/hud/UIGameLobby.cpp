// The lobby side of the HUD panel: the money counters, the shortcut menu and the unlock rules of
// the feature buttons.
#include <algorithm>
#include <cmath>
#include <limits>

#include "battle/match/RoomCustomDataManager.h"
#include "config/tables/TaskConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/common/UIEffects.h"
#include "ui/common/SpritePaths.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "config/meta/PlayerLevelRules.h"
#include "config/tables/PlayerLevelTitleConfig.h"
#include "session/LogManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "player/store/UserDataManager.h"
#include "ui/hud/UIGame.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

// The set holds plain ints, so the enum value is cast before the lookup; an item absent from the
// set counts as locked.
bool Unlocked(const player::UserData& d, player::UnlockItem item) { return d.unlockItemSet.contains(static_cast<int>(item)); }

// Missing purchase info, a missing id array and an empty array all answer false. The rebate button
// needs this as well as its own switch.
bool HasGiftIds(const player::UserData& d) {
    return d.buyGiftInfo && d.buyGiftInfo->giftIdArray && !d.buyGiftInfo->giftIdArray->empty();
}

// A widget without a Text component is skipped silently, so a counter can be dropped from the
// layout without touching the callers.
void WriteCount(engine::GameObject& o, int count) {
    if (auto* t = o.GetComponent<engine::Text>()) t->text = std::to_string(count);
}

// A missing object or rect gives (0, 0), not a failure. Together with MoveTo this means that an
// absent marker sends the moved object to its anchor instead of leaving it where it was.
engine::Vector2 AnchoredPosition(const engine::GameObject* o) {
    const auto* rect = o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr;
    return rect != nullptr ? rect->anchoredPosition : engine::Vector2{};
}

void MoveTo(engine::GameObject& o, engine::Vector2 position) {
    if (auto* rect = o.GetComponent<engine::RectTransform>()) rect->anchoredPosition = position;
}

}  // namespace

// Fills each counter once from the account, then keeps it current through listeners. The listeners
// ignore the event's arguments and read the account again, so the number written is the account's
// value at that moment.
void UIGame::SetUpLobbyMoney() {
    using ev = core::EventName::UserDataEvent;
    auto& account = player::UserDataManager::Instance();
    WidgetObject(DiamondBgObj).SetActive(true);
    WriteCount(WidgetObject(DiamondText), account.diamond());
    AddListener(ev::OnDiamondChange,
                [this](const core::EventArgs&) { WriteCount(WidgetObject(DiamondText), player::UserDataManager::Instance().diamond()); });
    WidgetObject(ExchangeObj).SetActive(true);
    WidgetObject(SummonStoneObj).SetActive(true);
    // The player's title: the last row whose certificates the account holds.
    WidgetObject(PlayerLevelImage).SetActive(true);
    WidgetObject(PlayerLevelText).SetActive(true);
    // Without the title table, or when the account holds no title, the image and text just
    // switched on keep whatever the layout gave them.
    if (const auto title = config::PlayerLevelTitleConfig::Instance() ? config::HeldTitle(account.data().certificateNum) : nullptr) {
        if (auto* image = WidgetObject(PlayerLevelImage).GetComponent<engine::Image>()) sprites::SetSprite(*image, title->IconSprite);
        if (auto* t = WidgetObject(PlayerLevelText).GetComponent<engine::Text>()) {
            t->text = core::Utils::GetTranslationSafely(config::PlayerLevelTitleConfig::GetI2LocalizeTerm(title->Name_I2Localize));
            t->color = core::Utils::Int2Color(title->Color);
        }
    }
    WidgetObject(MomentBtn).SetActive(false);
    // The widget names don't follow the currencies: NewYearText carries the crystals and
    // SummonStoneText the new-year money. The two listeners below use the same pairing, so change
    // both places together.
    WriteCount(WidgetObject(NewYearText), account.crystal());
    WriteCount(WidgetObject(SummonStoneText), account.newYearMoney());
    AddListener(ev::OnCrystalChange,
                [this](const core::EventArgs&) { WriteCount(WidgetObject(NewYearText), player::UserDataManager::Instance().crystal()); });
    AddListener(ev::OnNewYearMoneyChange, [this](const core::EventArgs&) {
        WriteCount(WidgetObject(SummonStoneText), player::UserDataManager::Instance().newYearMoney());
        // The hook is optional and is tested at every change, so it may be set after this method
        // has run.
        if (refreshSummonStone) refreshSummonStone();
    });
}

// IsOpen_ holds the state before the click. With IsOpen_ false, folding is false, the menu is laid
// out as unfolded, BtnAry is switched on and IsOpen_ becomes true. The event goes out last, so its
// handlers find the new state in place.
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
    // The ending 1 stands for unfolded and 2 for folded, while Open and Close tell whether the
    // minimap is shown. An unfolded menu with the minimap hidden therefore takes "CloseMapPoint1".
    const char* marker = unfolded ? (miniMap ? "OpenMapPoint1" : "CloseMapPoint1") : (miniMap ? "OpenMapPoint2" : "CloseMapPoint2");
    // A folded menu is not moved. Its place is worked out again at the next unfolding, so a
    // minimap toggled in between is still taken into account.
    if (unfolded) MoveTo(WidgetObject(BtnAry), AnchoredPosition(&WidgetObject(miniMap ? OriginalPos : ChangePos)));
    engine::GameObject* img = open.Find("Btn");
    // The menu has already been moved by now; without the "Btn" child just the button's picture,
    // place and label are left alone.
    if (img == nullptr) return;
    if (auto* image = img->GetComponent<engine::Image>()) {
        sprites::SetSprite(*image, unfolded ? "CommonUI/shortcutIconButton_2" : "CommonUI/shortcutIconButton_1");
    }
    MoveTo(*img, AnchoredPosition(open.Find(marker)));
    if (engine::GameObject* label = img->Find("Label")) {
        // The label names what the next click does: "putaway" while the menu is unfolded, "menu"
        // while it is folded.
        if (auto* t = label->GetComponent<engine::Text>()) t->text = UIUtils::FastGetBaseI2LocalizeConfigLocalize(unfolded ? "putaway" : "menu", 0);
    }
}

namespace {

// Returns a pointer into the row's own list, so it must not outlive the row. A null row, a missing
// list and an empty list all give null, which both callers take as a reason to leave the badge as
// it is.
const std::string* FirstIconBgSprite(const config::NewHunterConfigRow* row) {
    return row != nullptr && row->IconBgSprite && !row->IconBgSprite->empty() ? &(*row->IconBgSprite)[0] : nullptr;
}

}  // namespace

// Shows the badge for the account's stored level, while OnLevelUpHunter takes the level from the
// server's message. Without the image, the table or any rows nothing changes.
void UIGame::ShowHunterLevelBadge() {
    auto* image = WidgetObject(PlayerLevelImage).GetComponent<engine::Image>();
    if (image == nullptr || !config::NewHunterConfig::Instance()) return;
    const auto& rows = config::NewHunterConfig::Current().rowList();
    if (rows.empty()) return;
    const int level = player::UserDataManager::Instance().data().hunterLevel;
    const config::NewHunterConfigRow* row = nullptr;
    // Levels at or past the row count share the last row; lower ones are looked up by key, not by
    // position. With 10 rows, level 12 takes the last row and level 3 the row keyed 3. If that key
    // is absent, row stays null and the badge keeps its picture.
    if (level >= static_cast<int>(rows.size())) {
        row = rows.back().get();
    } else if (const auto keyed = config::NewHunterConfig::Current().TryGet(level)) {
        row = keyed.get();
    }
    if (const std::string* sprite = FirstIconBgSprite(row)) sprites::SetSprite(*image, *sprite);
}

void UIGame::OnLevelUpHunter(const net::S2C_LevelUpHunter& m) {
    // The widget slot is tested before WidgetObject is asked for it, so a reply that finds no
    // badge bound ends here, as does a failed one.
    if (m.rtCode != net::ApiMessage::kSuccess || !widgets_.at(PlayerLevelImage)) return;
    auto* image = WidgetObject(PlayerLevelImage).GetComponent<engine::Image>();
    if (image == nullptr || !config::NewHunterConfig::Instance()) return;
    const auto& rows = config::NewHunterConfig::Current().rowList();
    if (rows.empty()) return;
    const int level = m.curHunterLevel;
    // Here the level is a position in the list. With 10 rows, 0 to 9 are known; 10 or -1 falls
    // back to the last row's sprite and is not logged below.
    const bool known = level >= 0 && level < static_cast<int>(rows.size());
    if (const std::string* sprite = FirstIconBgSprite(known ? rows[static_cast<std::size_t>(level)].get() : rows.back().get())) {
        sprites::SetSprite(*image, *sprite);
    }
    // The early returns above also skip this event: without a badge image or table rows a level-up
    // is not reported from here.
    if (known) session::LogManager::Instance().LogEventToServer(kNewHunterRoadEvent, nullptr, {"0", std::to_string(level)});
}

// Takes the icon for the current season from a list in the base settings. The button must already
// be active when this runs, for an inactive one returns early and keeps its old icon.
void UIGame::ShowWarTokenIcon() {
    const player::UserData& d = player::UserDataManager::Instance().data();
    const int season = d.wartokenData ? d.wartokenData->seasonIndex : 0;
    engine::GameObject& button = WidgetObject(WarTokenBtn);
    if (season <= 0 || !button.ActiveSelf()) return;
    engine::GameObject* background = button.Find("Background");
    auto* image = background != nullptr ? background->GetComponent<engine::Image>() : nullptr;
    const auto row = config::BaseSettingConfig::Current().TryGet("WartokenIconPath");
    // Seasons count from 1 and the list from 0. Season 3 reads element 2, and with just two paths
    // listed the icon stays unchanged. The earlier test for season <= 0 keeps the cast and the
    // subtraction from wrapping round.
    if (image == nullptr || !row || !row->Value2 || static_cast<std::size_t>(season) > row->Value2->size()) return;
    sprites::SetSprite(*image, (*row->Value2)[static_cast<std::size_t>(season - 1)]);
}

void UIGame::OnShowGuideFinger() {
    const int level = player::UserDataManager::Instance().data().hunterLevel;
    if (engine::GameObject* finger = WidgetObject(PlayerLevelBtn).Find("Finger")) {
        // The finger shows for levels 2 to 5 in the lobby. In other cases it is switched off, so
        // calling this again after a level or scene change also clears it.
        finger->SetActive(level > 1 && level <= 5 && curSceneName_ == "Lobby");
    }
}

void UIGame::SetUpIdConfirmBtn() {
    engine::GameObject& button = WidgetObject(IdConfirmBtn);
    // realType 2 needs no button. This path leaves before the click handler and the listener are
    // attached, so a later change of type does not reach this panel.
    if (curSceneName_ != "Lobby" || player::UserDataManager::Instance().data().realType == 2) {
        button.SetActive(false);
        isIdConfirmBtnActive_ = false;
        return;
    }
    if (auto* b = button.GetComponent<engine::Button>()) {
        b->onClick.Connect([] {
            // The type is read at the click and not captured at setup, since it can change while
            // the button is on screen: 0 opens the authentication, other values show the remaining
            // game time.
            if (player::UserDataManager::Instance().data().realType == 0) {
                if (engine::RequiredHook(showAuthentication, "UIGame.showAuthentication", "ui::RegisterLoginPanels")) showAuthentication();
            } else {
                player::UserDataManager::Instance().ShowLastGameTime();
            }
        });
    }
    isIdConfirmBtnActive_ = true;
    // Besides writing the first text, this call sets the time of the next update, so the countdown
    // has a starting point before any change event arrives.
    UpdateIdConfirmText();
    AddListener(core::EventName::UserDataEvent::OnRealTypeChange, [this](const core::EventArgs&) { OnRealTypeChange(); });
}

// Writes the minutes left, rounded up, and schedules the next rewrite for the moment the number
// changes. realEndTime has to be on the same clock as RealtimeSinceStartup, as the two are
// subtracted. With 125 seconds left the text says 3 and the next update is due in 5 seconds, when
// 120 are left and it turns to 2.
void UIGame::UpdateIdConfirmText() {
    const float now = GetGameObject().GetWorld().RealtimeSinceStartup();
    const float left = player::UserDataManager::Instance().data().realEndTime - now;
    const int minutes = left > 0.0f ? static_cast<int>(std::ceil(left / 60.0f)) : 0;
    if (auto* t = WidgetObject(IdConfirmText).GetComponent<engine::Text>()) {
        t->text = core::Format(core::Utils::GetTranslationSafely(kIdConfirmKey), minutes);
    }
    if (left <= 0.0f) {
        // Once the time is up the text stays at 0, and the largest float puts the next update out
        // of reach until OnRealTypeChange calculates it afresh.
        nextUpdateIdConfirmTextTime_ = std::numeric_limits<float>::max();
        return;
    }
    const float rest = std::fmod(left, 60.0f);
    // On an exact minute the remainder is 0, which would make the next update due at once; a full
    // 60 seconds is used instead.
    nextUpdateIdConfirmTextTime_ = now + (rest == 0.0f ? 60.0f : rest);
}

// Reaching type 2 is final for this panel: the button goes and the listener is removed with it.
// Other types work the countdown out again, which also restarts one that had run out.
void UIGame::OnRealTypeChange() {
    if (player::UserDataManager::Instance().data().realType == 2) {
        WidgetObject(IdConfirmBtn).SetActive(false);
        isIdConfirmBtnActive_ = false;
        RemoveListener(core::EventName::UserDataEvent::OnRealTypeChange);
        return;
    }
    isIdConfirmBtnActive_ = true;
    UpdateIdConfirmText();
}

// The base settings' switches and the first-level greying, read in every scene once the unlock
// rules have run (so that their first run sees the anniversary and rebate switches off).
void UIGame::SetUpClosingButtonStates() {
    // A switch whose row is missing from the settings counts as off.
    const auto on = [](const char* key) {
        const auto row = config::BaseSettingConfig::Current().TryGet(key);
        return row && row->Value1 != 0;
    };
    const player::UserData& d = player::UserDataManager::Instance().data();
    // These two are kept as members because UpdateUnlockItem reads them on its later runs; the
    // exchange switch is used just here.
    isRebateOpen_ = on("RebateButtonOpen");
    isAnniversaryOpen_ = on("AnniversaryIsOpen");
    const bool isExchangeOpen = on("ExchangeButtonOpen");
    // Coming after the unlock rules, these calls have the last word for now: the anniversary
    // button follows its switch alone.
    WidgetObject(AnniversaryBtn).SetActive(isAnniversaryOpen_);
    WidgetObject(RebateBtn).SetActive(isRebateOpen_ && HasGiftIds(d));
    WidgetObject(QuestionBtn).SetActive(false);
    if (WidgetObject(RebateBtn).ChildCount() > 0) {
        if (auto* t = WidgetObject(RebateBtn).Child(0).GetComponent<engine::Text>()) t->text = core::Utils::GetTranslationSafely("删测礼包");
    }
    // UpdateUnlockItem turns the friend and join buttons back to normal from level 2 on, once its
    // unlocks and the game type allow it. It does not touch the exchange button.
    if (d.hunterLevel <= 1) {
        std::vector<engine::Button*> buttons;
        if (engine::GameObject* f = WidgetObject(FriendBtn).Find("friend")) buttons.push_back(f->GetComponent<engine::Button>());
        buttons.push_back(WidgetObject(JoinBtn).GetComponent<engine::Button>());
        buttons.push_back(WidgetObject(ExchangeBtn).GetComponent<engine::Button>());
        for (engine::Button* b : buttons) {
            // GetComponent may have put a null in the list, so each entry is tested here and not
            // when it is collected.
            if (b != nullptr) core::Utils::SetUIGreyBtn(*b, false);
        }
    }
    WidgetObject(ExchangeBtn).SetActive(isExchangeOpen);
    const net::IntArray got = d.firstRechargeInfo ? d.firstRechargeInfo->getType : net::IntArray{};
    // The test for an empty list is needed because all_of is true for one. Types {1, 1} hide the
    // button; {1, 0}, an empty list or no recharge info keep it.
    const bool allTaken = got && !got->empty() && std::all_of(got->begin(), got->end(), [](int t) { return t == 1; });
    WidgetObject(FirstBtn).SetActive(!allTaken);
}

// Sets the lobby buttons from the unlocked items. The order of the blocks matters: several buttons
// are set more than once and the last call wins, as with WarTokenBtn, ActivityBtn and
// ActivityInfoBtn.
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
            // Below level 2 the two buttons are left untouched, so the greying from
            // SetUpClosingButtonStates stands.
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
    // The buttons that add diamonds and summon stones go with the shop's unlock, and the crystal
    // one below with the daily missions'.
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
    // Replaces the value given in the NewHunter block: the button now needs the HuntingTrial
    // unlock and a season other than 0.
    show(WarTokenBtn, Unlocked(d, U::HuntingTrial) && season != 0);
    show(Preinstall, Unlocked(d, U::ShortcutApplication));
    // The last task id decides.
    for (const int id : d.TaskIds) {
        const auto row = config::TaskConfig::Current().TryGet(id);
        // With no task ids the loop does not run and the value from the NewHunter block stands. If
        // the first id passes the test and the second has no row, the button ends up hidden.
        show(ActivityBtn, row && row->CheckType == 1 && d.hunterLevel >= 1);
    }
    // This block settles ActivityInfoBtn whatever the daily sign branch above chose.
    if (d.isFinishDailySign) {
        show(ActivityInfoBtn, false);
        const bool noBindCode = !d.inviteViewInfo || !d.inviteViewInfo->bindCode || d.inviteViewInfo->bindCode->empty();
        // The button is hidden just when there is no bind code and the level is under 4. Level 3
        // without a code hides it; level 4 without one, or level 1 with one, shows it.
        show(InviteBtn, !(noBindCode && d.hunterLevel < 4));
    } else {
        show(ActivityInfoBtn, true);
        show(InviteBtn, false);
    }
}

}  // namespace ui
