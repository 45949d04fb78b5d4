/*
 * Runs a panel offering two kinds of sigil draw, each with its own money type, cost and countdown.
 * Showing it reads the costs from the settings table and asks the account for the countdowns; the
 * reply sets two second counters that the frame update runs down, and a counter reaching zero
 * drops that draw's cost to zero. A click goes through the purchase prompt to the account, and the
 * draw's reply shows the rewards, resets both counters and redraws costs and balances. Replies
 * count only while a request of the current showing is pending.
 */
#include "ui/hero/SigilExtract.h"

#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/SocialWidgets.h"
#include "ui/bind/NewPetSigilExtractNotification.h"
#include "ui/widgets/PanelValues.h"

namespace ui {

namespace {

constexpr const char* kExtractPanelName = "NewPetSigilExtractNotification";
constexpr int kNewYearMoney = 1;

}  // namespace

void NewPetSigilExtractNotification::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&NewPetSigilExtractNotification::OnCondensedTimeCallBack);
    ListenReply(&NewPetSigilExtractNotification::OnExtractSigilCallBack);
    bind::NewPetSigilExtractNotification w;
    w.Bind(*this);
    closeBtn_ = w.exClose.Get();
    queBtn_ = w.exQue.Get();
    engine::GameObject* blocks[2] = {w.exmBlock.Get(), w.exaBlock.Get()};
    ownTxt_[0] = w.exOwn0.Get();
    ownIcon_[0] = w.exOwnIcon0.Get();
    ownTxt_[1] = w.exOwn1.Get();
    ownIcon_[1] = w.exOwnIcon1.Get();
    // Both blocks carry the same widgets under their own ids.
    bind::NewPetSigilExtractNotification_MagicExtract m;
    m.Bind(*blocks[0], TypeName());
    bind::NewPetSigilExtractNotification_AdvancedExtract a;
    a.Bind(*blocks[1], TypeName());
    // The two bindings are unrelated types, so their widgets are gathered into one shape that the
    // loop below can wire by index: 0 for magic, 1 for advanced.
    struct Block {
        engine::Button* btn;
        engine::Image* costIcon;
        engine::Text *costTxt, *timeTxt, *newTxt;
    };
    const Block bound[2] = {{m.exmBtn.Get(), m.exmCostIcon.Get(), m.exmCost.Get(), m.exmTime.Get(), m.exmNew.Get()},
                            {a.exaBtn.Get(), a.exaCostIcon.Get(), a.exaCost.Get(), a.exaTime.Get(), a.exaNew.Get()}};
    notification_ = &social::PopupOf(*this);
    notification_->SetData(this);
    Instance = this;
    using S = NewPetSigilExtractNotification;
    OnClick(*closeBtn_, &S::OnClickCloseBtn);
    OnClick(*queBtn_, &S::OnClickQueBtn);
    Condensedextract* own[2] = {&magic_, &advanced_};
    for (int k = 0; k < 2; ++k) {
        Condensedextract& c = *own[k];
        c.View = this;
        c.mextractType = k;
        c.btn = bound[k].btn;
        c.costIcon = bound[k].costIcon;
        c.costTxt = bound[k].costTxt;
        c.timeTxt = bound[k].timeTxt;
        c.NewText = &bound[k].newTxt->GetGameObject();
        c.timeTxt->text.clear();
        c.NewText->SetActive(false);
        // The captured reference names the member magic_ or advanced_, not a loop local, so it
        // stays valid for as long as the panel does.
        OnClick(*c.btn, [&c] { c.OnCliclMergeClick(); });
    }
}

void NewPetSigilExtractNotification::OnDestroy() {
    // Cleared only if it still points here, so destroying an older panel leaves a newer one's
    // pointer in place.
    if (Instance == this) Instance = nullptr;
    BaseUIPanel::OnDestroy();
}


void NewPetSigilExtractNotification::Show() {
    BaseUIPanel::Show();
    notification_->Show();
}

void NewPetSigilExtractNotification::OnShow() {
    BaseUIPanel::OnShow();
    const auto row = config::BaseSettingConfig::Current().Get("ExtralSigil");
    types_ = row->Value3 ? *row->Value3 : std::vector<int>{};
    nums_ = row->Value4 ? *row->Value4 : std::vector<int>{};
    // Checked before UpdateText, which reads entries 0 and 1 of both lists without a bounds check.
    if (types_.size() < 2 || nums_.size() < 2) throw std::runtime_error(std::string(kExtractPanelName) + ": \"ExtralSigil\" needs two money types and two costs");
    UpdateText();
    for (int k = 0; k < 2; ++k) UIUtils::SetMoneySpriteNew(*ownIcon_[k], types_[static_cast<std::size_t>(k)], 1);
    // Counted only when the request really went out; otherwise a reply nobody here asked for would
    // be accepted.
    if (UIUtils::Account().AskSigilCountdowns()) ++pendingTimes_;
    IsCountDown = true;
    tick_ = 0;
}

void NewPetSigilExtractNotification::OnHide() {
    BaseUIPanel::OnHide();
    IsCountDown = false;
    // Replies still on their way are no longer this showing's.
    pendingTimes_ = 0;
    pendingDraws_ = 0;
}

void NewPetSigilExtractNotification::OnClickCloseBtn() {
    notification_->Hide();
    IsCountDown = false;
}

void NewPetSigilExtractNotification::OnClickQueBtn() { Popups::ShowCommonRuleNotification("PetSigilExtract_Introduction"); }

void NewPetSigilExtractNotification::UpdateText() {
    magic_.InitBtn(types_[0], nums_[0], 0);
    advanced_.InitBtn(types_[1], nums_[1], 1);
    for (int k = 0; k < 2; ++k) ownTxt_[k]->text = std::to_string(UIUtils::Account().GetMoneyNum(types_[static_cast<std::size_t>(k)]));
}

// Stores what a click will spend as well as drawing it, so the price shown and the price sent stay
// the same. A cost of 0 also hides NewText.
void NewPetSigilExtractNotification::Condensedextract::InitBtn(int type, int num, int extractType) {
    mType = type;
    mNum = num;
    mextractType = extractType;
    UIUtils::SetMoneySpriteNew(*costIcon, type, 1);
    costTxt->text = std::to_string(num);
    NewText->SetActive(num > 0);
}

void NewPetSigilExtractNotification::Condensedextract::UpdataTimeText(std::int64_t time, bool IsDay) {
    if (time <= 0) {
        // At zero the cost becomes 0 while the money type is kept, so the next click asks for a
        // draw costing nothing. UpdateText puts the table's cost back.
        InitBtn(mType, 0, mextractType);
        timeTxt->text.clear();
        return;
    }
    // For 93784 seconds this gives 1 day, 2 hours, 3 minutes and 4 seconds; the day form shows 1,
    // 2, 3 and the other form 2, 3, 4.
    const std::int64_t days = time / 86400, hours = time % 86400 / 3600, minutes = time % 3600 / 60, seconds = time % 60;
    timeTxt->text = IsDay ? core::Format(core::Utils::GetTranslationSafely("advancedTime"), days, hours, minutes)
                          : core::Format(core::Utils::GetTranslationSafely("magicTime"), hours, minutes, seconds);
}

void NewPetSigilExtractNotification::Condensedextract::OnCliclMergeClick() {
    // Copied at the click, so the price the player was asked about is the one sent, even if the
    // countdown changes mNum before the callback runs. The panel is reached through Instance
    // because it may be gone by then.
    const int type = mType, num = mNum, kind = mextractType;
    UIUtils::ShowToastToBuy(type, num, [type, num, kind] {
        if (!UIUtils::Account().ExtractSigil(kind, type, num)) return;
        if (Instance != nullptr) Instance->Sent(type, num);
    });
}

// Keeps the money type and cost for the log entries written when the reply arrives.
void NewPetSigilExtractNotification::Sent(int type, int num) {
    ReduceType = type;
    ReduceNum = num;
    ++pendingDraws_;
}

void NewPetSigilExtractNotification::Update() {
    if (!IsCountDown) return;
    tick_ += GetWorld().UnscaledDeltaTime();
    // A long frame is caught up one second at a time: 2.5 accumulated seconds make two steps and
    // leave 0.5 for the next frame.
    while (tick_ >= 1.0 && IsCountDown) {
        tick_ -= 1.0;
        TimeCountDown();
    }
}

void NewPetSigilExtractNotification::TimeCountDown() {
    // Shows the value before lowering it, so a counter of 1 displays 1, then 0 on the next step,
    // which zeroes the cost, and then rests at -1, where this branch is skipped.
    if (magicTime >= 0) {
        magic_.UpdataTimeText(magicTime, false);
        --magicTime;
    }
    if (advancedTime >= 0) {
        advanced_.UpdataTimeText(advancedTime, true);
        --advancedTime;
    }
}

void NewPetSigilExtractNotification::OnCondensedTimeCallBack(const net::S2C_CondensedTime& m) {
    if (pendingTimes_ == 0) return;
    // Lowered before the result is checked, so a failed reply also uses up its request and leaves
    // the counters as they were.
    --pendingTimes_;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    magicTime = m.magicTime;
    advancedTime = m.advancedTime;
}

// The store has already booked the rewards and the price of its own request; the panel shows
// them and redraws.
void NewPetSigilExtractNotification::OnExtractSigilCallBack(const net::S2C_ExtractSigil& m) {
    if (pendingDraws_ == 0) return;
    --pendingDraws_;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    if (m.boxdata) UIUtils::NewOpenBox(0, m.boxdata->typeArray, m.boxdata->configArray, m.boxdata->numArray, true, true);
    magicTime = m.magicTime;
    advancedTime = m.advancedTime;
    if (ReduceType == kNewYearMoney && services.logEvent) services.logEvent(50004, {"0", "3", std::to_string(ReduceNum)});
    // Restores both table costs and rereads the balances. A draw whose new time is 0 goes back to
    // cost 0 on the next countdown step.
    UpdateText();
    // A reply without rewards, or with an empty type list, writes no reward entry.
    if (m.boxdata && m.boxdata->typeArray && !m.boxdata->typeArray->empty() && services.logEvent) {
        services.logEvent(50005, {"0", std::to_string(ReduceType + 1), std::to_string(ReduceType), std::to_string(ReduceNum),
                                  JoinedEntries(m.boxdata->typeArray), JoinedEntries(m.boxdata->numArray)});
    }
}

}  // namespace ui
