/*
 * Sends gift codes to the game server from three popups and toasts the answers. A popup stores the
 * code it sent in pending_ only when RedeemCode accepts the request, and TakeOwnReply lets through
 * just the reply that carries this same code. The redeem popup forgets its code when it hides,
 * while the reward popup hides right after sending and still hears the reply through a listener
 * that is registered once. The rating popups also open the channel's rating page and log whether
 * the player took part, using the settings and hooks held in AppraiseSettings::Current().
 */
#include "ui/shop/RedeemCode.h"

#include <cstdlib>

#include "config/tables/ChannelIDConfig.h"
#include "core/text/UtilsText.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "net/ApiMessage.h"
#include "ui/bind/ExchangeNotification.h"
#include "ui/bind/GoodAppraiseInfoNotification.h"
#include "ui/bind/GoodAppraiseNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

std::string LocalizedEntry(const std::string& rowId, std::size_t index);

namespace {

using core::Utils::GetTranslationSafely;

// LogAppraise sends this event for both outcomes; the third value tells them apart, "1" for taking
// part and "0" for declining.
constexpr int kAppraiseEvent = 20010;
constexpr int kProtocolInfoEvent = 60001;
// The analytics name no code: a fixed stand-in is logged instead of the reward code.
constexpr const char* kLoggedCode = "mtkqorwlpe";

// A variable set to the empty string counts as unset, so the reward code cannot be switched off by
// exporting an empty value: the default comes back.
std::string Env(const char* name, std::string fallback) {
    const char* v = std::getenv(name);
    return v != nullptr && *v != '\0' ? std::string(v) : fallback;
}

// The answer is to the code the popup sent; anything else is another popup's.
bool TakeOwnReply(std::optional<std::string>& pending, const net::S2C_Exchange& m) {
    // A reply without a code compares as "". Neither sender ever stores an empty code, so such a
    // reply matches nothing.
    if (!pending || m.ExchangeCode.value_or("") != *pending) return false;
    // Clearing the code makes the match one-shot: a second reply with the same code is ignored and
    // toasts nothing.
    pending.reset();
    return true;
}

}  // namespace

// The environment is read once, on the first call; later changes to the variables have no effect.
// The reference is mutable and shared, so hooks assigned to it are seen by both rating popups.
AppraiseSettings& AppraiseSettings::Current() {
    static AppraiseSettings settings = [] {
        AppraiseSettings s;
        s.rewardCode = Env("GAME_REVIEW_REWARD_CODE", kDefaultRewardCode);
        s.customerServiceUrl = Env("GAME_CUSTOMER_SERVICE_URL", "");
        return s;
    }();
    return settings;
}

// Returns a translation key, which the caller still has to look up. Success with isExchange false
// gives "", and so does a code not listed here, so neither shows a toast.
std::string RedeemToastKey(int rtCode, bool isExchange) {
    switch (rtCode) {
        case net::ApiMessage::kSuccess: return isExchange ? "ExchangeSuccess" : "";
        case 4061: return "Exchange1";
        case 4062: return "Exchange2";
        case 4063: return "Exchange3";
        case 4065: return "兑换码兑换次数不足";
        case 4066: return "已领取相同类型的兑换码";
        case 4067: return "不符合兑换码的所属渠道";
        default: return "";
    }
}

// Unlike RedeemToastKey this gives finished text, which the caller shows without a further lookup.
std::string AppraiseToastText(int rtCode, bool isExchange) {
    switch (rtCode) {
        // Only a code the server granted is a success.
        case net::ApiMessage::kSuccess: return isExchange ? GetTranslationSafely("Exchange4") : "";
        case 4061: return GetTranslationSafely("Exchange1");
        case 4062: return GetTranslationSafely("Exchange2");
        case 4063: return GetTranslationSafely("Exchange3");
        case 4065: return "兑换码兑换次数不足";
        case 4066: return "已领取相同类型的兑换码";
        case 4067: return "不符合兑换码的所属渠道";
        default: return "";
    }
}

// ---- the redeem-code popup ----------------------------------------------------------------------

void ExchangeNotification::Awake() {
    BaseUIPanel::Awake();
    bind::ExchangeNotification w;
    w.Bind(*this);
    inputText_ = w.exInput.Get();
    exchangeBtn_ = w.exBtn.Get();
    closeBtn_ = w.exClose.Get();
    engine::Popup& popup = social::PopupOf(*this);
    // The popup's data is filled only when empty, so a value set earlier is kept.
    if (popup.Data() == nullptr) popup.SetData(this);
    OnClick(*exchangeBtn_, &ExchangeNotification::OnClickExchangeBtn);
    ListenReply(&ExchangeNotification::OnExchangeCallBack);
    OnClick(*closeBtn_, [this] { social::PopupOf(*this).Hide(); });
}

void ExchangeNotification::Show() { social::PopupOf(*this).Show(); }

void ExchangeNotification::OnShow() {
    BaseUIPanel::OnShow();
    // Each showing starts with an empty field, so a code typed last time cannot be sent again by
    // accident.
    inputText_->SetText("");
}

void ExchangeNotification::OnHide() {
    BaseUIPanel::OnHide();
    // A reply arriving while hidden is not heard; the next code starts afresh.
    pending_.reset();
}

// Sending a second code before the first is answered replaces pending_, and the first answer is
// then ignored.
void ExchangeNotification::OnClickExchangeBtn() {
    const std::string code = inputText_->GetText();
    if (code.empty()) {
        Popups::ShowToast(GetTranslationSafely("请输入正确兑换码"));
        return;
    }
    // Sent as typed: the server alone judges the code.
    if (UIUtils::Account().RedeemCode(code)) pending_ = code;
}

void ExchangeNotification::OnExchangeCallBack(const net::S2C_Exchange& m) {
    if (!TakeOwnReply(pending_, m)) return;
    const std::string key = RedeemToastKey(m.rtCode, m.IsExchange);
    if (!key.empty()) Popups::ShowToast(GetTranslationSafely(key));
}

// ---- the rating popups --------------------------------------------------------------------------

void AppraisePopupBase::ListenAgain() {
    if (listening_) return;
    ListenReplyForLife(&AppraisePopupBase::OnExchangeCallBack);
    listening_ = true;
}

// The count comes from an optional hook and is logged as 0 while the hook is unset.
void AppraisePopupBase::LogAppraise(bool took) {
    const AppraiseSettings& s = AppraiseSettings::Current();
    const int count = s.appraiseCount ? s.appraiseCount() : 0;
    session::LogManager::Instance().LogEventToServer(
        kAppraiseEvent, nullptr,
        {"0", AppraiseSettings::kLabel, took ? "1" : "0", std::to_string(count), UIUtils::Account().data().appid_Id});
}

bool AppraisePopupBase::OpenRatingPage() {
    // A channel without its row is a data error: the rate action stops here.
    const auto channel = config::ChannelIDConfig::Current().Get(UIUtils::Account().data().appid_Id);
    const AppraiseSettings& s = AppraiseSettings::Current();
    if (s.openUrl) s.openUrl(channel->AppraiseUrl);
    return true;
}

void AppraisePopupBase::OnExchangeCallBack(const net::S2C_Exchange& m) {
    // Heard also after the popup closed, but only for the code it sent.
    if (!TakeOwnReply(pending_, m)) return;
    const std::string text = AppraiseToastText(m.rtCode, m.IsExchange);
    if (!text.empty()) Popups::ShowToast(text);
}

void GoodAppraiseNotification::Awake() {
    BaseUIPanel::Awake();
    bind::GoodAppraiseNotification w;
    w.Bind(*this);
    bgIcon_ = w.gaBg.Get();
    contentTxt_ = w.gaText.Get();
    appraiseBtn_ = w.gaRate.Get();
    cancelBtn_ = w.gaCancel.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    OnClick(*appraiseBtn_, &GoodAppraiseNotification::OnClickAppraiseBtn);
    OnClick(*cancelBtn_, &GoodAppraiseNotification::OnClickCancelBtn);
}

// The flag is stored with each showing because both click handlers branch on it.
void GoodAppraiseNotification::Show(bool isTap) {
    isTap_ = isTap;
    social::PopupOf(*this).Show();
}

void GoodAppraiseNotification::OnShow() {
    BaseUIPanel::OnShow();
    ListenAgain();
    contentTxt_->text = LocalizedEntry("GoodAppraiseContent", 0);
}

// A tap showing only opens the customer-service page, if one is set, and closes: no code is
// redeemed and nothing is logged. Otherwise the order is rating page, log, redeem, log, hide.
void GoodAppraiseNotification::OnClickAppraiseBtn() {
    const AppraiseSettings& s = AppraiseSettings::Current();
    if (isTap_) {
        if (s.openUrl && !s.customerServiceUrl.empty()) s.openUrl(s.customerServiceUrl);
        social::PopupOf(*this).Hide();
        return;
    }
    OpenRatingPage();
    session::LogManager::Instance().LogEventToServer(
        kProtocolInfoEvent, nullptr,
        {"0", "C2S_Exchange", "uid=" + UIUtils::Account().userId(), std::string("ExchangeCode=") + kLoggedCode});
    // An empty reward code is never sent. pending_ is set before the popup hides, so the later
    // reply can still be matched.
    if (!s.rewardCode.empty() && UIUtils::Account().RedeemCode(s.rewardCode)) pending_ = s.rewardCode;
    LogAppraise(true);
    social::PopupOf(*this).Hide();
}

// Declining is logged only for the reward offer; a tap showing offered none.
void GoodAppraiseNotification::OnClickCancelBtn() {
    if (!isTap_) LogAppraise(false);
    social::PopupOf(*this).Hide();
}

void GoodAppraiseInfoNotification::Awake() {
    BaseUIPanel::Awake();
    bind::GoodAppraiseInfoNotification w;
    w.Bind(*this);
    goBtn_ = w.giGo.Get();
    thinkBtn_ = w.giThink.Get();
    engine::Popup& popup = social::PopupOf(*this);
    if (popup.Data() == nullptr) popup.SetData(this);
    OnClick(*goBtn_, &GoodAppraiseInfoNotification::OnClickGoBtn);
    OnClick(*thinkBtn_, &GoodAppraiseInfoNotification::OnClickThinkBtn);
}

void GoodAppraiseInfoNotification::Show() { social::PopupOf(*this).Show(); }

void GoodAppraiseInfoNotification::OnShow() {
    BaseUIPanel::OnShow();
    ListenAgain();
}

// Leaves the popup open; of the two buttons only the other one hides it.
void GoodAppraiseInfoNotification::OnClickGoBtn() {
    OpenRatingPage();
    LogAppraise(true);
}

void GoodAppraiseInfoNotification::OnClickThinkBtn() {
    LogAppraise(false);
    social::PopupOf(*this).Hide();
}

void ShowGoodAppraiseNotification(bool isTap) {
    UINotificationUtil::Open<GoodAppraiseNotification>(UINotificationUtil::GoodAppraiseNotification, isTap);
}

}  // namespace ui
