/*
 * Runs the month-card panel, where a week card and a month card are sold for real money and a
 * daily chest is claimed. Each showing asks the server for the card state, and the reply sets the
 * chest, the remaining days and the purchase counts, from which pack ids, prices and rebate
 * pictures are derived. A buy click goes through the panel's purchase flow; while it is pending,
 * onClick_ is false, productId_ names the pack and both buy buttons are locked. Success, failure,
 * a timeout or hiding the panel unlocks them again. A chest claim is tracked separately by
 * claimPending_, so that bundles opened for other requests are left alone.
 */
#include "ui/shop/MonthCard.h"

#include <cstdio>
#include <ctime>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/GiftpackConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/NewMonthCardNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/TemplateCopy.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

std::string PurchasingText();
std::string LocalizedEntry(const std::string& rowId, std::size_t index);
void LogPurchase(int event, std::vector<std::string> values, const net::S2C_PaymentSuccessful& reply, std::vector<int> logTypes);

namespace {

using core::Utils::GetTranslationSafely;

constexpr int kBuyEvent = 30016;
constexpr int kGainEvent = 30015;

// The price in hundredths of the unit shown on the buttons; callers divide by 100 in whole
// numbers, so 600 becomes 6. The id must have a row, as the result of Get is used directly.
int PriceOf(int id) { return config::GiftpackConfig::Current().Get(id)->Price; }

void ResizeImage(engine::Image& image, float w, float h) {
    if (auto* rect = image.GetGameObject().GetComponent<engine::RectTransform>()) rect->sizeDelta = {w, h};
}

void ScaleImage(engine::Image& image, float s) { image.GetGameObject().GetTransform().SetLocalScale({s, s, s}); }

// The daily reward's icon by its type: the card's picture, or the material's shop sprite at the
// size and scale of its kind.
void SetDayGainIcon(engine::Image& icon, engine::Text& numTxt, int type, int num, const std::string& config) {
    int rarity = 0;
    if (type == 7) {
        const auto card = config::NewCardPackageConfig::Current().Get(config);
        social::SetSprite(icon, card->UISpriteBig);
        rarity = card->Rarity;
    } else {
        const auto material = config::MaterialConfig::Current().Get(type);
        rarity = material->Rarity;
        // Types outside these ranges keep the sprite of the template cell and get only their count
        // and rarity colour.
        const bool shop = type == 0 || type == 1 || type == 2 || type == 4 || (type >= 1001 && type <= 1999) ||
                          (type >= -99 && type <= -1) || (type >= 51 && type <= 59) || type >= 100000 ||
                          (type >= 101 && type <= 699);
        if (shop) social::SetSprite(icon, material->UIShopSprite);
        // The branches differ in size and scale, and their borders matter: -55 is drawn at 100 x
        // 100 with scale 0.35, -54 at native size with scale 0.2. Likewise 199999 uses 0.35 and
        // 200000 uses 0.6. Type 0 changes only the scale.
        if (type == 0) {
            ScaleImage(icon, 1.0f);
        } else if (type == 1 || type == 2 || type == 4 || (type >= 1001 && type <= 1999) || (type >= -99 && type <= -55)) {
            ResizeImage(icon, 100, 100);
            ScaleImage(icon, 0.35f);
        } else if ((type >= 51 && type <= 59) || type >= 200000) {
            icon.SetNativeSize();
            ScaleImage(icon, 0.6f);
        } else if ((type >= 101 && type <= 699) || (type >= 100000 && type <= 199999)) {
            icon.SetNativeSize();
            ScaleImage(icon, 0.35f);
        } else if (type >= -54 && type <= -1) {
            icon.SetNativeSize();
            ScaleImage(icon, 0.2f);
        }
    }
    numTxt.text = core::Format("x {0}", num);
    numTxt.color = UIUtils::GetGameItemColor(rarity);
}

}  // namespace

std::string MonthCardNotification::DateText(int year, int month, int day) {
    // An int takes at most 11 characters with its sign, so three fields and the terminator need
    // 34. The fields are padded with zeros: 2024, 3, 5 gives 20240305.
    char text[40];  // room for any int in each field
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// Each card has two packs with neighbouring ids. With a purchase count of 0 the base id is sold,
// from 1 on the id after it. Price, caption and order all take the id from here, so they agree as
// long as they are refreshed after the counts change.
int MonthCardNotification::CardPackOf(int card) const {
    const int base = card == 0 ? kWeekCard : kMonthCard;
    return isFirstBuy_[static_cast<std::size_t>(card)] < 1 ? base : base + 1;
}

void MonthCardNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewMonthCardNotification w;
    w.Bind(*this);
    TimeText_ = w.mcTime.Get();
    boxImg_ = w.mcBox.Get();
    dayGainItem_ = w.mcDay.Get();
    weekCardItem_ = w.mcWeek.Get();
    monthCardItem_ = w.mcMonth.Get();
    weekCardBuyBtn_ = w.mcWeekBuy.Get();
    monthCardBuyBtn_ = w.mcMonthBuy.Get();
    getBtn_ = w.mcGet.Get();
    getTxt_ = &w.mcGetTxt->GetGameObject();
    downGroup_ = w.mcDown.Get();
    detailBtn_ = w.mcDetail.Get();
    leftRebateImg_ = w.mcLRebate.Get();
    rightRebateImg_ = w.mcRRebate.Get();
    // The panel can also live as a tab without a popup of its own, hence the null check. Data
    // already set on the popup is kept.
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>(); popup != nullptr && popup->Data() == nullptr) popup->SetData(this);
    leftPriceImage_ = weekCardBuyBtn_->GetGameObject().Find("PriceImage");
    rightPriceImage_ = monthCardBuyBtn_->GetGameObject().Find("PriceImage");
    if (engine::GameObject* t = weekCardBuyBtn_->GetGameObject().Find("Text")) weekCaption_ = t->GetComponent<engine::Text>();
    if (engine::GameObject* t = monthCardBuyBtn_->GetGameObject().Find("Text")) monthCaption_ = t->GetComponent<engine::Text>();
    OnClick(*weekCardBuyBtn_, &MonthCardNotification::OnClickWeekCardBuyBtn);
    OnClick(*monthCardBuyBtn_, &MonthCardNotification::OnClickMonthCardBuyBtn);
    OnClick(*getBtn_, &MonthCardNotification::OnClickGetBtn);
    detailBtn_->onClick.Connect([] { Popups::ShowCommonRuleNotification("MonthCardNotification"); });
    // The three templates are hidden before the lists are built, and only their copies serve as
    // lines and cells.
    dayGainItem_->SetActive(false);
    weekCardItem_->SetActive(false);
    monthCardItem_->SetActive(false);
    CreateWeekAndMonthCardItem();
    CreateDayGainItem();

    // Both callbacks are bound to the panel's lifetime, because an answer to a purchase can come
    // long after the click.
    shop::PurchaseEnds ends;
    ends.granted = WhileAlive([this](const net::S2C_PaymentSuccessful& r) { UpdateMonthCardView(r); });
    ends.failed = WhileAlive([this] { OnBuyFail(); });
    flow_ = std::make_unique<shop::PurchaseFlow>(std::move(ends), channelForTesting);
    // The order and payment replies are the purchase flow's: only the flow that placed the
    // order hears them.
    ListenReply(&MonthCardNotification::OnMonthCardViewCallBack);
    ListenReply(&MonthCardNotification::OnOpenBoxCallBack);
}

void MonthCardNotification::CreateWeekAndMonthCardItem() {
    // One loop serves both cards; the template pointer later tells which widget binding a line
    // needs, since the two line types are bound by different classes.
    for (const auto& [rowId, templ] : {std::pair{"WeekCard", weekCardItem_.Get()}, std::pair{"MonthCard", monthCardItem_.Get()}}) {
        const auto row = config::BaseI2LocalizeConfig::Current().Get(rowId);
        if (!row->value1_I2Localize) continue;
        for (const std::string& term : *row->value1_I2Localize) {
            engine::GameObject& line = CopyOfTemplate(*templ);
            engine::Text* text = nullptr;
            if (templ == weekCardItem_.Get()) text = CellWidgets<bind::NewMonthCardNotification_WeekCardItem>(line).wlText.Get();
            else text = CellWidgets<bind::NewMonthCardNotification_MonthCardItem>(line).mlText.Get();
            text->text = GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(term));
        }
    }
}

// Builds one cell per entry of the daily box's type list. The number and config lists may be
// absent or shorter, and then 0 and an empty string stand in.
void MonthCardNotification::CreateDayGainItem() {
    const auto box = config::NewTreasureConfig::Current().Get(kDailyRewardBox);
    if (!box->ForUIType) return;
    for (std::size_t i = 0; i < box->ForUIType->size(); ++i) {
        engine::GameObject& cell = CopyOfTemplate(*dayGainItem_);
        const auto& dw = CellWidgets<bind::NewMonthCardNotification_DayGainItem>(cell);
        engine::Image* icon = dw.dgIcon.Get();
        engine::Text* num = dw.dgNum.Get();
        const int n = box->ForUINum && i < box->ForUINum->size() ? (*box->ForUINum)[i] : 0;
        const std::string config = box->ForUIConfig && i < box->ForUIConfig->size() ? (*box->ForUIConfig)[i] : std::string();
        SetDayGainIcon(*icon, *num, (*box->ForUIType)[i], n, config);
    }
}

void MonthCardNotification::OnDestroy() {
    // The timeout and the flow both call back into the panel, so they go before the base class
    // tears it down.
    CancelTimeout();
    flow_.reset();
    BaseUIPanel::OnDestroy();
}

void MonthCardNotification::Show() {
    // As its own popup the panel shows it; as the recharge window's tab the window shows the page.
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Show();
}

void MonthCardNotification::OnShow() {
    BaseUIPanel::OnShow();
    GetItemFromServe();
}

// Puts the panel back into its idle state. A chest answer that comes later is ignored because
// claimPending_ is cleared. onClick_ must be true before ShowBtn, which reads it to unlock the
// buttons, and the captions are then rebuilt from the purchase counts, which replaces any
// purchasing text.
void MonthCardNotification::OnHide() {
    if (flow_) flow_->End();  // its purchase ends with the panel
    BaseUIPanel::OnHide();
    claimPending_ = false;
    onClick_ = true;
    ShowBtn();
    CancelTimeout();
    SetButtonMoneyText();
}

void MonthCardNotification::GetItemFromServe() {
    net::C2S_MonthCardView m;
    m.uid = UIUtils::Account().userId();
    UIUtils::Account().net().SendMessage(m, false);
}

// Applies the server's card state. A failed reply changes nothing, so the last known state stays
// on screen.
void MonthCardNotification::OnMonthCardViewCallBack(const net::S2C_MonthCardView& m) {
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UpdateBoxAndTextCondition(m.boxState == 2);
    TimeText_->GetGameObject().SetActive(m.day > 0);
    // UpdateBoxAndTextCondition has just set this group by the claim state; here the remaining
    // days have the last word, so the order of the two calls matters.
    downGroup_->SetActive(m.day > 0);
    lastTime_ = m.day;
    TimeText_->text = core::Format(GetTranslationSafely("MonthCardRemainDay"), m.day);
    if (m.buyNum) {
        // Copies only entries that both sides have; a short or missing list leaves the other
        // counts as they were. The rebate pictures and captions below read these counts, so they
        // must come after this.
        for (std::size_t i = 0; i < isFirstBuy_.size() && i < m.buyNum->size(); ++i) isFirstBuy_[i] = (*m.buyNum)[i];
    }
    SetRebateImageShow();
    SetButtonMoneyText();
}

void MonthCardNotification::UpdateBoxAndTextCondition(bool claimed) {
    social::SetSprite(*boxImg_, claimed ? kChestClaimed : kChestReady);
    downGroup_->SetActive(claimed);
    getTxt_->SetActive(claimed);
    getBtn_->GetGameObject().SetActive(!claimed);
}

void MonthCardNotification::SetRebateImageShow() {
    // A count below 1 means the card has not been bought yet. This is the same test as in
    // CardPackOf, so picture and sold pack match.
    const bool weekNew = isFirstBuy_[0] < 1, monthNew = isFirstBuy_[1] < 1;
    social::SetSprite(*leftRebateImg_, weekNew ? "MonthCardNotification/redMCPlusNumBar_mc7_2" : "MonthCardNotification/redMCPlusNumBar_mc7_1");
    social::SetSprite(*rightRebateImg_, monthNew ? "MonthCardNotification/redMCPlusNumBar_mc30_2" : "MonthCardNotification/redMCPlusNumBar_mc30_1");
    if (leftPriceImage_) leftPriceImage_->SetActive(weekNew);
    if (rightPriceImage_) rightPriceImage_->SetActive(monthNew);
}

void MonthCardNotification::SetButtonMoneyText() {
    for (int card = 0; card < 2; ++card) {
        if (engine::Text* caption = CaptionOf(card)) caption->text = core::Format("¥ {0}", PriceOf(CardPackOf(card)) / 100);
    }
}

void MonthCardNotification::OnClickGetBtn() {
    // The wait begins only if the claim was really made; otherwise the next bundle to arrive,
    // whatever its source, would be taken for the chest.
    if (UIUtils::Account().ClaimMonthCardChest()) claimPending_ = true;
}

void MonthCardNotification::OnOpenBoxCallBack(const net::S2C_OpenBox& m) {
    // Only the answer to the panel's own claim: other requests' bundles are theirs.
    if (!claimPending_) return;
    // Cleared before the result is checked, so a refused claim also ends the wait and a later
    // bundle is not mistaken for it.
    claimPending_ = false;
    if (m.rtCode != net::ApiMessage::kSuccess) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    // The chest is marked as claimed at once, without asking the server for the card state again.
    UpdateBoxAndTextCondition(true);
    if (auto* window = UIPanelManager::GetPanel<NewGiftPackNotification>()) window->GetMaterialAndCrystal();
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    session::LogManager& log = session::LogManager::Instance();
    log.LogEventToServer(kGainEvent, nullptr,
                         {"0", "0", JoinedEntries(m.typeArray), JoinedEntries(m.configArray), JoinedEntries(m.numArray),
                          DateText(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday), std::to_string(lastTime_)});
    log.LogByMaterialType(ListOf(m.typeArray), ListOf(m.numArray), {14, 14, -1, -1});
}

// Starts the purchase of card 0 (week) or 1 (month). The panel's state changes only after the flow
// has accepted the order, so a refused click leaves productId_ and the remembered caption of a
// pending purchase untouched.
void MonthCardNotification::StartPurchase(int card) {
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    const int id = CardPackOf(card);
    engine::Text* caption = CaptionOf(card);
    // The caption is read before the purchasing text replaces it; the timeout and a failure put
    // this text back.
    const std::string remembered = caption ? caption->text : std::string();
    if (!onClick_) return;
    // One payer per order: the flow refuses while any purchase is open, this panel's or another's.
    if (!flow_->Buy(id, 1)) return;
    productId_ = id;
    price_ = PriceOf(id) / 100;
    restoreCaption_ = remembered;
    onClick_ = false;
    if (caption) caption->text = PurchasingText();
    // ShowBtn relies on productId_ and onClick_, so both are set before this call.
    ShowBtn();
    CancelTimeout();
    // Gives the buttons back if no answer comes in time. It does not end the flow, so a new click
    // can still be refused while the order is open. The id is reset first because this timer has
    // already fired and needs no removal.
    TimeIndex_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        TimeIndex_ = -1;
        if (engine::Text* c = CaptionOf(CardOfProduct())) c->text = restoreCaption_;
        onClick_ = true;
        ShowBtn();
    }), kPurchaseTimeoutSeconds);
    session::LogManager::Instance().LogEventToServer(kBuyEvent, nullptr, {"0", "0", std::to_string(productId_)});
}

void MonthCardNotification::CancelTimeout() {
    if (TimeIndex_ > 0) core::VessaTimerManager::Instance().RemoveTimer(TimeIndex_);
    TimeIndex_ = -1;
}

// Brings the buy buttons in line with onClick_. Before the first accepted purchase productId_ is
// not set, so no button can be chosen and nothing is done.
void MonthCardNotification::ShowBtn() {
    if (productId_ <= 0) return;
    engine::Button& button = ButtonOf(CardOfProduct());
    // The handlers are removed on each call and exactly one is connected again when unlocked.
    // Without the clearing, repeated calls would add handlers and one click would start several
    // purchases.
    button.onClick.Clear();
    if (onClick_) {
        const int card = CardOfProduct();
        OnClick(button, card == 0 ? &MonthCardNotification::OnClickWeekCardBuyBtn : &MonthCardNotification::OnClickMonthCardBuyBtn);
        core::Utils::SetUINormal(button.GetGameObject());
        // Only the bought card's button turns grey, but both are locked, so both have to be
        // released here.
        weekCardBuyBtn_->interactable = true;
        monthCardBuyBtn_->interactable = true;
    } else {
        if (engine::Text* c = CaptionOf(CardOfProduct())) c->text = PurchasingText();
        core::Utils::SetUIGrey(button.GetGameObject());
        weekCardBuyBtn_->interactable = false;
        monthCardBuyBtn_->interactable = false;
    }
}

// The flow's success path: shows the goods, unlocks the buttons and asks for the card state again,
// since the purchase changes the count and so possibly the pack and price on sale. The log entry
// takes productId_, which still names the pack just paid.
void MonthCardNotification::UpdateMonthCardView(const net::S2C_PaymentSuccessful& reply) {
    UIUtils::NewOpenBox(kRevealBox, reply.typeArray, reply.configArray, reply.numArray, true, true);
    // The caption remembered at the tap is the old pack's price: the view's reply sets the new one.
    CancelTimeout();
    onClick_ = true;
    ShowBtn();
    GetItemFromServe();
    LogPurchase(kBuyEvent, {"0", "1", std::to_string(productId_), JoinedEntries(reply.typeArray), JoinedEntries(reply.configArray), JoinedEntries(reply.numArray)},
                reply, {15, 15, -1, -1});
}

void MonthCardNotification::OnBuyFail() {
    CancelTimeout();
    // The caption is restored only while the purchase is still marked as pending. After a timeout
    // onClick_ is already true and the caption was put back then, so a late failure does not
    // overwrite a newer price.
    if (engine::Text* c = CaptionOf(CardOfProduct()); c != nullptr && !onClick_) c->text = restoreCaption_;
    onClick_ = true;
    ShowBtn();
}

}  // namespace ui
