#pragma once
// The three popups that redeem a gift code with the game server: the redeem-code popup, the
// rate-the-app reward popup (which redeems the configured reward code for taking part) and the
// rating invitation. The server decides whether a code is good and grants it once per account;
// a popup toasts only the answer to a code it sent itself.

#include <functional>
#include <optional>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

// The rating popups' settings and platform hooks.
struct AppraiseSettings {
    static constexpr const char* kDefaultRewardCode = "KMVEWZXPN473";
    static constexpr const char* kLabel = "好评参与0530";
    // The reward code redeemed for taking part (GAME_REVIEW_REWARD_CODE; the default above).
    std::string rewardCode = kDefaultRewardCode;
    // The customer-service page a tap channel's rate button opens (GAME_CUSTOMER_SERVICE_URL).
    std::string customerServiceUrl;
    // The system browser (unset: nothing opens) and the account's appraisal count (unset: 0).
    std::function<void(const std::string& url)> openUrl;
    std::function<int()> appraiseCount;
    static AppraiseSettings& Current();
};

// The toast key of a redeem answer for the redeem popup (empty: no toast).
std::string RedeemToastKey(int rtCode, bool isExchange);
// The toast text of an answer for the rating popups (empty: no toast).
std::string AppraiseToastText(int rtCode, bool isExchange);

class ExchangeNotification : public BaseUIPanel {
public:
    void Show() override;
    void OnClickExchangeBtn();
    // The code of the request the popup waits for.
    [[nodiscard]] const std::optional<std::string>& pendingCode() const { return pending_; }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    void OnExchangeCallBack(const net::S2C_Exchange& m);

    engine::Ref<engine::InputField> inputText_;
    engine::Ref<engine::Button> exchangeBtn_, closeBtn_;
    std::optional<std::string> pending_;
};

// What both rating popups share: the reply listener kept from the first showing until the popup
// goes, and the code the popup itself sent.
class AppraisePopupBase : public BaseUIPanel {
public:
    [[nodiscard]] bool listening() const { return listening_; }

protected:
    void ListenAgain();
    void LogAppraise(bool took);
    static bool OpenRatingPage();
    void OnExchangeCallBack(const net::S2C_Exchange& m);

    std::optional<std::string> pending_;

private:
    bool listening_ = false;
};

class GoodAppraiseNotification : public AppraisePopupBase {
public:
    using BaseUIPanel::Show;
    void Show(bool isTap);
    void OnClickAppraiseBtn();
    void OnClickCancelBtn();
    [[nodiscard]] bool isTap() const { return isTap_; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::Image> bgIcon_;
    engine::Ref<engine::Text> contentTxt_;
    engine::Ref<engine::Button> appraiseBtn_, cancelBtn_;
    bool isTap_ = false;
};

class GoodAppraiseInfoNotification : public AppraisePopupBase {
public:
    void Show() override;
    void OnClickGoBtn();
    void OnClickThinkBtn();

protected:
    void Awake() override;
    void OnShow() override;

private:
    engine::Ref<engine::Button> goBtn_, thinkBtn_;
};

// Opener of the rate-the-app reward popup (the other two are the catalogue's).
void ShowGoodAppraiseNotification(bool isTap);

}  // namespace ui
