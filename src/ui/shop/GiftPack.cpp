/*
 * Runs the gift-pack window with its tabs and talking character, its crystal page, and the posters
 * pushed at login, and registers the shop's panels. The window keeps one page active at a time and
 * opens the month-card panel over its first page when that page has no card panel of its own. The
 * crystal page and the poster buy in the same way: a click clears isBuy_ and starts the
 * PurchaseFlow, and the granted or failed callback sets isBuy_ again and restores the price. The
 * posters form a chain through the account's loginPosterArray, where closing one brings up the
 * next entry that is not empty.
 */
#include "ui/shop/GiftPack.h"
#include "ui/shop/RechargeRewards.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/LogInPosterConfig.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Random.h"
#include "platform/engine/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/bind/NewGiftPackLoginPushNotification.h"
#include "ui/bind/NewGiftPackNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/PageOpeners.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/shop/Recharge.h"
#include "ui/shop/ActivityExchange.h"
#include "ui/shop/ExchangeSubPanel.h"
#include "ui/shop/MonthCard.h"
#include "ui/shop/RedeemCode.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/TalkBubble.h"

namespace ui {

namespace {

namespace ev = core::EventName;
using core::Utils::GetTranslationSafely;

// The box id both purchase handlers below pass to NewOpenBox; the goods revealed come from the
// server's reply.
constexpr int kRevealBoxId = 200009;

template <class T>
std::vector<T*> Children(engine::GameObject& parent, std::string_view baseName) {
    return core::Utils::FindComponentArray<T>(parent.GetTransform(), baseName, -1);
}

}  // namespace

// The translated entry `index` of a BaseI2LocalizeConfig row; the row id itself without one.
std::string LocalizedEntry(const std::string& rowId, std::size_t index) {
    // The size test covers a short list as well as an empty one: index 1 of a one-entry row falls
    // back to translating the row id.
    const auto row = config::BaseI2LocalizeConfig::Current().TryGet(rowId);
    if (!row || !row->value1_I2Localize || row->value1_I2Localize->size() <= index) return GetTranslationSafely(rowId);
    return GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm((*row->value1_I2Localize)[index]));
}

// Shared by the paying pages: the purchasing text of a pending buy button.
std::string PurchasingText() { return LocalizedEntry("Purchasing", 0); }

// The analytics of a confirmed purchase: event, values, then the money log of the rewards.
void LogPurchase(int event, std::vector<std::string> values, const net::S2C_PaymentSuccessful& reply, std::vector<int> logTypes) {
    session::LogManager& log = session::LogManager::Instance();
    // An event of 0 skips only the event record; the money log below is written either way.
    if (event != 0) log.LogEventToServer(event, nullptr, values);
    log.LogByMaterialType(ListOf(reply.typeArray), ListOf(reply.numArray), logTypes);
}

// Lets a page refresh the window's two counters without holding a pointer to it; with no such
// window there is nothing to do.
void RefreshGiftPackWindowCounts() {
    if (auto* window = UIPanelManager::GetPanel<NewGiftPackNotification>()) window->GetMaterialAndCrystal();
}

// ---- NewGiftPackNotification -----------------------------------------------------------------

void NewGiftPackNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewGiftPackNotification w;
    w.Bind(*this);
    closeBtn_ = w.gClose.Get();
    engine::GameObject& btnArray = (*w.gTabs);
    engine::GameObject& viewArray = (*w.gViews);
    talkBtn_ = w.gTalk.Get();
    if (auto* role = talkBtn_->GetGameObject().GetComponent<engine::Image>()) social::SetSprite(*role, kTalkRole);
    talkObj_ = &w.gBubble->GetGameObject();
    contentTxt_ = w.gContent.Get();
    detailBtn_ = w.gDetail.Get();
    summonNumTxt_ = w.gSummon.Get();
    crystalNumTxt_ = w.gCrystal.Get();
    // The order of the tween components matters: the first shows the bubble and the second hides
    // it. The show tween's length also becomes the bubble's delay.
    const auto tweens = talkObj_->GetComponents<engine::TweenAnimation>();
    if (tweens.size() < 2) throw std::runtime_error(TypeName() + ": the talk bubble needs its show and hide tweens");
    bubble_.content = contentTxt_;
    bubble_.showTween = tweens[0];
    bubble_.hideTween = tweens[1];
    bubble_.delayTime = tweens[0]->duration;
    for (engine::Button* b : Children<engine::Button>(btnArray, "Btn")) {
        if (b == nullptr) throw std::runtime_error(TypeName() + ": a tab is no button");
        allBtn_.emplace_back(b);
        btnSpriteArray_.emplace_back(b->GetGameObject().GetComponent<engine::Image>());
    }
    for (engine::GameObject* v : Children<engine::GameObject>(viewArray, "View")) allView_.emplace_back(v);
    // Tabs and pages are paired by position, and OnClickBtn uses one index for pages and tab
    // pictures alike, so unequal counts stop the window here.
    if (allBtn_.size() != allView_.size()) throw std::runtime_error(TypeName() + ": as many tabs as pages are needed");
    for (std::size_t i = 0; i < allBtn_.size(); ++i) {
        // The index is captured by value, since the loop variable changes and is gone by the time
        // of a click.
        OnClick(*allBtn_[i], [this, i] { OnClickBtn(static_cast<int>(i)); });
    }
    OnClick(*closeBtn_, &NewGiftPackNotification::OnClickCloseBtn);
    OnClick(*talkBtn_, &NewGiftPackNotification::SetTalkContent);
    OnClick(*detailBtn_, &NewGiftPackNotification::OnClickDetailBtn);
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
}

// Stops what could still act on the window after it is gone: the bubble's hide timer, the bubble
// and the press tween. This comes before the base class tears the panel down.
void NewGiftPackNotification::OnDestroy() {
    if (timer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timer_);
    timer_ = 0;
    bubble_.Stop();
    if (scaleTween_) scaleTween_->Kill();
    BaseUIPanel::OnDestroy();
}

void NewGiftPackNotification::OnShow() {
    BaseUIPanel::OnShow();
    GetMaterialAndCrystal();
}

// Shows the popup, then selects the page. An index outside the pages is logged and replaced by 0,
// so a wrong number from an opener still gives a usable window.
void NewGiftPackNotification::Show(int index) {
    social::PopupOf(*this).Show();
    if (index < 0 || static_cast<std::size_t>(index) >= allView_.size()) {
        engine::Logger::Error("NewGiftPackNotification: no page " + std::to_string(index) + ", the first shown");
        index = 0;
    }
    OnClickBtn(index);
}

// Copies both counts from the account. It runs at each show, and again through
// RefreshGiftPackWindowCounts after a crystal purchase.
void NewGiftPackNotification::GetMaterialAndCrystal() {
    crystalNumTxt_->text = std::to_string(UIUtils::Account().crystal());
    summonNumTxt_->text = std::to_string(UIUtils::Account().newYearMoney());
}

// Makes one page active and gives its tab the selected picture. The new page is switched on only
// after the loop, when all the others are off, even if it stands before them in the list.
void NewGiftPackNotification::OnClickBtn(int index) {
    for (std::size_t i = 0; i < allView_.size(); ++i) {
        const bool on = static_cast<int>(i) == index;
        // The page that goes first: its listeners are off before the new page's come on.
        if (!on) allView_[i]->SetActive(false);
        if (btnSpriteArray_[i]) social::SetSprite(*btnSpriteArray_[i], on ? kTabOn : kTabOff);
    }
    if (index >= 0 && static_cast<std::size_t>(index) < allView_.size()) allView_[static_cast<std::size_t>(index)]->SetActive(true);
    selected_ = index;
    // The month-card page is the card panel: the page holds no panel of its own, so the card
    // panel opens over it (its purchase and its chest are its own) and goes with the page.
    if (allView_.empty() || allView_[0]->GetComponent<MonthCardNotification>() != nullptr) return;
    // Index 0 opens the separate card panel and any other index hides it, so it does not stay over
    // another page.
    if (index == 0) {
        Popups::OpenPanel("MonthCardNotification", UINotificationUtil::MonthCardNotification,
                          [] { UINotificationUtil::ShowMonthCardNotification(); });
    } else {
        HideCardPanel();
    }
}

// Hides the card panel only if it exists and is active in the hierarchy, so the call is harmless
// when the panel was never opened.
void NewGiftPackNotification::HideCardPanel() {
    auto* cards = UIPanelManager::GetPanel<MonthCardNotification>();
    if (cards != nullptr && cards->GetGameObject().ActiveInHierarchy()) social::PopupOf(*cards).Hide();
}

// The card panel is a popup of its own, so it is hidden here too; otherwise it would stay on
// screen after the window closes.
void NewGiftPackNotification::OnClickCloseBtn() {
    HideCardPanel();
    social::PopupOf(*this).Hide();
}

void NewGiftPackNotification::OnClickDetailBtn() { Popups::ShowCommonRuleNotification("MonthCardNotification"); }

// Shows another line in the bubble and restarts its time on screen. The old bubble is hidden at
// once and the old timer removed first; otherwise the earlier timer would cut the new line short.
void NewGiftPackNotification::SetTalkContent() {
    TextHide(true);
    if (timer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(timer_);
    timer_ = 0;
    const auto row = config::BaseI2LocalizeConfig::Current().TryGet("GiftPackTalkContent");
    const std::vector<std::string> terms = row && row->value1_I2Localize ? *row->value1_I2Localize : std::vector<std::string>{};
    const int count = static_cast<int>(terms.size());
    if (count == 0) {
        engine::Logger::Error("NewGiftPackNotification: BaseI2LocalizeConfig GiftPackTalkContent holds no line");
        return;
    }
    // The number source can be replaced through drawLine; without it the engine's random generator
    // is used. The previous line's index goes in with the count, and the result is kept in
    // curIndex_ for the next pick.
    const int candidate = PickTalkLine(count, curIndex_, [this](int n) { return drawLine ? drawLine(n) : engine::Random::Engine().Range(0, n); });
    TextShow(GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(terms[static_cast<std::size_t>(candidate)])));
    curIndex_ = candidate;
    PressTalker(talkBtn_->GetGameObject().GetTransform(), scaleTween_);
    timer_ = core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] {
        // The timer has fired, so its id is cleared; a later click or OnDestroy then does not try
        // to remove a spent timer.
        timer_ = 0;
        TextHide(true);
    }), kTalkSeconds);
}

void NewGiftPackNotification::TextShow(const std::string& str) { bubble_.Show(str, GetGameObject().GetTransform()); }

void NewGiftPackNotification::TextHide(bool instant) { bubble_.Hide(instant); }

// ---- CrystalSubPanel -------------------------------------------------------------------------

void CrystalSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::NewGiftPackNotification_View3 w;
    w.Bind(*this);
    crystal_ = w.cNum.Get();
    engine::GameObject& content = (*w.cContent);

    // Takes the account's packs whose ids lie between kFirstPack and kLastPack, both included, and
    // sorts them by id. The n-th pack then fills the n-th "Item" object.
    std::vector<std::shared_ptr<net::S2C_GiftPackData>> packs;
    for (const auto& p : UIUtils::Account().data().giftPackArray) {
        if (p && p->gifpackID >= kFirstPack && p->gifpackID <= kLastPack) packs.push_back(p);
    }
    std::stable_sort(packs.begin(), packs.end(), [](const auto& a, const auto& b) { return a->gifpackID < b->gifpackID; });
    const auto objects = Children<engine::GameObject>(content, "Item");
    for (std::size_t i = 0; i < objects.size(); ++i) {
        engine::GameObject& go = *objects[i];
        // Objects without a pack are hidden, as when five items stand in the page and the account
        // holds three matching packs.
        if (i >= packs.size()) {
            go.SetActive(false);
            continue;
        }
        Item item;
        item.go = &go;
        item.data = packs[i];
        item.row = config::GiftpackConfig::Current().Get(packs[i]->gifpackID);
        item.index = static_cast<int>(i);
        engine::GameObject* buy = go.Find("BuyBtn");
        engine::GameObject* price = buy ? buy->Find("PriceObj/Text") : nullptr;
        if (!buy || !price || !buy->GetComponent<engine::Button>() || !price->GetComponent<engine::Text>()) {
            throw std::runtime_error(TypeName() + ": item " + go.Name() + " lacks its \"BuyBtn\" with \"PriceObj/Text\"");
        }
        item.buyBtn = buy->GetComponent<engine::Button>();
        item.priceText = price->GetComponent<engine::Text>();
        const auto& nums = item.row->Num;
        if (engine::GameObject* num = go.Find("num")) {
            // The first number of the row is the amount on sale, shown as "x60" for 60, or "x0"
            // when the row has none. A second number, if present, is the bonus and fills the
            // "extra" label.
            num->GetComponent<engine::Text>()->text = "x" + std::to_string(nums && !nums->empty() ? (*nums)[0] : 0);
        }
        if (engine::GameObject* extra = go.Find("extra")) {
            const bool bonus = nums && nums->size() >= 2;
            extra->SetActive(bonus);
            if (bonus) extra->GetComponent<engine::Text>()->text = core::Format(LocalizedEntry("ExtraGainCrystal", 0), (*nums)[1]);
        }
        // The handler keeps an index and not a pointer, because items_ may move its elements as it
        // grows. SetPrice checks the index against items_, so it can only run after the push.
        const int index = static_cast<int>(items_.size());
        OnClick(*item.buyBtn, [this, index] { OnClickItem(index); });
        items_.push_back(std::move(item));
        SetPrice(index);
    }
    AddListener(ev::UserDataEvent::OnCrystalChange, [this](const core::EventArgs&) { OnCrystalChange(); });
    shop::PurchaseEnds ends;
    // Both results of a purchase come back through these two callbacks, and each of them has to
    // set isBuy_ again or the page would accept no further click.
    ends.granted = WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); });
    ends.failed = WhileAlive([this] { PayFail(); });
    flow_ = std::make_unique<shop::PurchaseFlow>(std::move(ends), channelForTesting);
}

// The flow is released first, while the panel its callbacks refer to is still whole.
void CrystalSubPanel::OnDestroy() {
    flow_.reset();
    BaseUIPanel::OnDestroy();
}

void CrystalSubPanel::OnHide() {
    // The page's purchase ends with it.
    if (flow_) flow_->End();
    BaseUIPanel::OnHide();
}

// Reads the crystal count afresh at each show, whatever it was when the page was last seen.
void CrystalSubPanel::OnShow() {
    BaseUIPanel::OnShow();
    OnCrystalChange();
}

void CrystalSubPanel::OnCrystalChange() { crystal_->text = std::to_string(UIUtils::Account().crystal()); }

// Writes the normal price, which also replaces the purchasing text after a purchase. The division
// is by whole numbers: a Price of 600 shows "6", and 650 shows "6" as well.
void CrystalSubPanel::SetPrice(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    Item& item = items_[static_cast<std::size_t>(index)];
    item.priceText->text = std::to_string(item.row->Price / 100);
}

// Starts one purchase at a time: isBuy_ is true while the page is free and false from the click
// until OnGranted or PayFail.
void CrystalSubPanel::OnClickItem(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return;
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    if (!isBuy_) return;
    Item& item = items_[static_cast<std::size_t>(index)];
    isBuy_ = false;
    // Remembered before Buy is called, because PayFail and OnGranted use it to find the item whose
    // price text must be restored.
    itemIndex_ = index;
    item.priceText->text = PurchasingText();
    // A purchase that does not start returns false and is ended here as a failure, which frees the
    // page and puts the price back.
    if (!flow_->Buy(item.data->gifpackID, 1)) PayFail();
}

// Frees the page and restores the price, then refreshes the crystal count on this page and both
// counts in the window around it, logs the purchase and reveals the goods.
void CrystalSubPanel::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    isBuy_ = true;
    SetPrice(itemIndex_);
    OnCrystalChange();
    RefreshGiftPackWindowCounts();
    LogPurchase(20001, {"0", std::to_string(flow_->productId())}, reply, {8, 8, -1, -1});
    UIUtils::NewOpenBox(kRevealBoxId, reply.typeArray, reply.configArray, reply.numArray, true, true);
}

void CrystalSubPanel::PayFail() {
    isBuy_ = true;
    SetPrice(itemIndex_);
}

// ---- NewGiftPackLoginPushNotification --------------------------------------------------------

void NewGiftPackLoginPushNotification::Awake() {
    BaseUIPanel::Awake();
    bind::NewGiftPackLoginPushNotification w;
    w.Bind(*this);
    bgImg_ = w.pBg.Get();
    characterImg_ = w.pChar.Get();
    buyBtn_ = w.pBuy.Get();
    closeBtn_ = w.pClose.Get();
    goBtn_ = w.pGo.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    OnClick(*closeBtn_, &NewGiftPackLoginPushNotification::OnCloseBtnClick);
    OnClick(*buyBtn_, &NewGiftPackLoginPushNotification::OnClickBuyBtn);
    OnClick(*goBtn_, &NewGiftPackLoginPushNotification::OnClickGoBtn);
    shop::PurchaseEnds ends;
    ends.granted = WhileAlive([this](const net::S2C_PaymentSuccessful& r) { OnGranted(r); });
    ends.failed = WhileAlive([this] { PayFail(); });
    // The callbacks are moved into the flow, so they are complete before it is made. OnClickBuyBtn
    // relies on the flow being there.
    flow_ = std::make_unique<shop::PurchaseFlow>(std::move(ends), channelForTesting);
}

void NewGiftPackLoginPushNotification::OnDestroy() {
    flow_.reset();
    BaseUIPanel::OnDestroy();
}

// The id and index are stored before the popup is shown, since OnShow draws the poster from
// loginId_.
void NewGiftPackLoginPushNotification::Show(const std::string& id, int index) {
    pageIndex_ = index;
    loginId_ = id;
    social::PopupOf(*this).Show();
}

void NewGiftPackLoginPushNotification::OnHide() {
    // The poster's purchase ends with it.
    if (flow_) flow_->End();
    BaseUIPanel::OnHide();
}

void NewGiftPackLoginPushNotification::OnShow() {
    BaseUIPanel::OnShow();
    UpdateNotification();
}

void NewGiftPackLoginPushNotification::UpdateNotification() {
    if (loginId_.empty()) return;  // made, not yet shown with a poster
    const auto row = config::LogInPosterConfig::Current().Get(loginId_);
    // The pictures are the poster's own: their paths are what the images show.
    social::SetSprite(*bgImg_, row->posterBG);
    social::SetSprite(*characterImg_, row->postercharacterImg);
    // Kept for OnClickGoBtn, which decides by it whether to open the war token page.
    showType_ = row->showType;
    UpdateBuyBtn();
}

// Offers either the go button, for a showType other than 0, or the buy button with its price. It
// runs when a poster is drawn and after each purchase, where it replaces the purchasing text with
// the price.
void NewGiftPackLoginPushNotification::UpdateBuyBtn() {
    if (loginId_.empty()) return;
    const auto row = config::LogInPosterConfig::Current().Get(loginId_);
    if (row->showType != 0) {
        buyBtn_->GetGameObject().SetActive(false);
        goBtn_->GetGameObject().SetActive(true);
        return;
    }
    buyBtn_->GetGameObject().SetActive(true);
    goBtn_->GetGameObject().SetActive(false);
    if (row->giftPackID < 1) return;
    // The label is looked up once and kept for later posters, as they all use the same buy button.
    if (!priceText_) {
        engine::GameObject* text = buyBtn_->GetGameObject().Find("Text");
        if (!text || !text->GetComponent<engine::Text>()) throw std::runtime_error("NewGiftPackLoginPushNotification: the buy button lacks its \"Text\"");
        priceText_ = text->GetComponent<engine::Text>();
    }
    // Whole-number division again: a Price of 3000 shows "¥30".
    priceText_->text = "¥" + std::to_string(config::GiftpackConfig::Current().Get(row->giftPackID)->Price / 100);
    for (const auto& p : UIUtils::Account().data().giftPackArray) {
        if (!p || p->gifpackID != row->giftPackID) continue;
        // Despite its name, a true result from SetGiftBtnGrey selects the normal look here and
        // false the grey one. PushLoginPosters reads it the same way and drops a poster on false.
        if (UIUtils::SetGiftBtnGrey(p->totalbuyNum, p->lavebuyNum, static_cast<int>(p->LaveTime))) {
            core::Utils::SetUINormal(buyBtn_->GetGameObject());
        } else {
            core::Utils::SetUIGrey(buyBtn_->GetGameObject());
        }
        return;
    }
}

// Closing moves on to the next poster and hides the popup only when none is left. Empty entries
// are skipped: with {"a", "", "c"}, closing index 0 shows index 2, and closing that one hides the
// popup. A negative pageIndex_ starts the search no lower than 0.
void NewGiftPackLoginPushNotification::OnCloseBtnClick() {
    const auto& posters = UIUtils::Account().data().loginPosterArray;
    for (std::size_t i = static_cast<std::size_t>(std::max(pageIndex_ + 1, 0)); i < posters.size(); ++i) {
        if (posters[i].empty()) continue;
        loginId_ = posters[i];
        pageIndex_ = static_cast<int>(i);
        UpdateNotification();
        return;
    }
    social::PopupOf(*this).Hide();
}

void NewGiftPackLoginPushNotification::OnClickGoBtn() {
    if (showType_ != 1) return;
    UINotificationUtil::ShowNewWarTokenNotification();
    social::PopupOf(*this).Hide();
}

// Starts the purchase of the current poster's pack. A poster whose giftPackID is below 1 has
// nothing to sell, so the click ends before isBuy_ is cleared.
void NewGiftPackLoginPushNotification::OnClickBuyBtn() {
    if (!shop::PurchaseFlow::DeviceMayPay()) return;
    if (!isBuy_) return;
    const auto row = config::LogInPosterConfig::Current().Get(loginId_);
    if (row->giftPackID < 1) return;
    isBuy_ = false;
    if (priceText_) priceText_->text = PurchasingText();
    // The close button is hidden while the purchase runs, because closing would put another
    // poster's id in loginId_. OnGranted and PayFail both bring it back.
    closeBtn_->GetGameObject().SetActive(false);
    if (!flow_->Buy(row->giftPackID, 1)) PayFail();
}

void NewGiftPackLoginPushNotification::OnGranted(const net::S2C_PaymentSuccessful& reply) {
    // The purchase is over: the next poster can be bought.
    isBuy_ = true;
    closeBtn_->GetGameObject().SetActive(true);
    UpdateBuyBtn();
    UIUtils::NewOpenBox(kRevealBoxId, reply.typeArray, reply.configArray, reply.numArray, true, true);
}

void NewGiftPackLoginPushNotification::PayFail() {
    // A refused order or payment: the purchase is over and the poster can be closed.
    isBuy_ = true;
    closeBtn_->GetGameObject().SetActive(true);
    UpdateBuyBtn();
}

// ---- registration and openers ----------------------------------------------------------------

void ShowNewGiftPackLoginPushNotification(const std::string& id, int index) {
    UINotificationUtil::Open<NewGiftPackLoginPushNotification>(UINotificationUtil::NewGiftPackLoginPushNotification, id, index);
}

// Shows the first login poster worth showing and returns whether there was one. Nothing is pushed
// before the guide is finished and the hunter level is at least 2.
bool PushLoginPosters() {
    player::UserDataManager& account = UIUtils::Account();
    if (!account.data().isFinishGuide || account.data().hunterLevel <= 1) return false;
    // Works on the account's own list. Rejected posters are emptied, not erased, so the positions
    // stay valid as page indexes and OnCloseBtnClick can step over the gaps.
    auto& posters = account.mutableData().loginPosterArray;
    for (auto& id : posters) {
        if (id.empty()) continue;
        const auto row = config::LogInPosterConfig::Current().TryGet(id);
        if (!row) {
            engine::Logger::Error("login posters: no LogInPosterConfig row " + id);
            id.clear();
            continue;
        }
        // A poster is dropped when its pack is in the account's list and SetGiftBtnGrey returns
        // false for it. A poster whose pack is not listed is kept.
        for (const auto& p : account.data().giftPackArray) {
            if (p && p->gifpackID == row->giftPackID && !UIUtils::SetGiftBtnGrey(p->totalbuyNum, p->lavebuyNum, static_cast<int>(p->LaveTime))) {
                id.clear();
            }
        }
    }
    for (std::size_t i = 0; i < posters.size(); ++i) {
        if (posters[i].empty()) continue;
        // Only the first remaining poster is opened here; the later ones follow from its close
        // button, which continues from the index passed along.
        ShowNewGiftPackLoginPushNotification(posters[i], static_cast<int>(i));
        return true;
    }
    return false;
}

void ShowNewGiftPackNotification(int index) {
    UINotificationUtil::Open<NewGiftPackNotification>(UINotificationUtil::NewGiftPackNotification, index);
}

// Registers the panel types with the global component registry and installs the two page openers.
// Both openers pass on their first number as the page and ignore the second.
void RegisterShopPanels() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<NewGiftPackNotification>();
    r.TypeOf<CrystalSubPanel>();
    r.TypeOf<BenefitSubPanel>();
    r.TypeOf<NewGiftPackLoginPushNotification>();
    r.TypeOf<NewGiftPackInfoNotification>();
    r.TypeOf<NewRechargeNotification>();
    r.TypeOf<NewFirstRechargeLoginPushNotification>();
    r.TypeOf<NewRebateNotification>();
    r.TypeOf<NewTransferNotification>();
    r.TypeOf<NewTransferCardBoxNotification>();
    r.TypeOf<MonthCardNotification>();
    r.TypeOf<ActiveExchangeSubPanel>();
    r.TypeOf<ExchangeNotification>();
    r.TypeOf<GoodAppraiseNotification>();
    r.TypeOf<GoodAppraiseInfoNotification>();
    r.TypeOf<ActivityInfoNotification>();
    // The HUD's gift-pack and recharge buttons open these by path: it does not link the shop.
    PageOpeners::Install(UINotificationUtil::NewGiftPackNotification, [](int page, int) { ShowNewGiftPackNotification(page); });
    PageOpeners::Install(UINotificationUtil::NewRechargeNotification, [](int page, int) { ShowNewRechargeNotification(page); });
}

}  // namespace ui
