/*
 * Takes one real-money purchase from order to outcome, with the account store as the shared record
 * of whose purchase is open. Buy places the order and starts a wait timer; the store answers
 * through OnOrderPlaced, which hands the charge to the channel manager and starts listening for
 * its buy events. A channel success only leads to a delayed confirmation request, and the store
 * then reports the outcome through OnPurchaseGranted or OnPurchaseEnded. Timers and listeners
 * capture the flow itself, so the paths that end a purchase drop them.
 */
#include "ui/shop/PurchaseFlow.h"

#include <cstdlib>

#include "config/tables/GiftpackConfig.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "core/utils/UtilsHooks.h"
#include "platform/engine/Logger.h"
#include "startup/sdk/QVSDKManager.h"
#include "startup/sdk/SDKController.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"

namespace ui::shop {

namespace ev = core::EventName;

// The environment is read once, at the first call; an unset or empty variable keeps the default
// host. The reference is mutable, so a host assigned later shows in the next Url().
PaymentCallbackSettings& PaymentCallbackSettings::Current() {
    static PaymentCallbackSettings settings = [] {
        PaymentCallbackSettings s;
        if (const char* env = std::getenv("GAME_PAYMENT_CALLBACK_HOST"); env != nullptr && *env != '\0') s.host = env;
        return s;
    }();
    return settings;
}

std::string PaymentCallbackSettings::Url() const { return "http://" + host + ":" + std::to_string(kPort) + kPath; }

// The start-up manager's services are shared, not copied. When that manager is null or of another
// kind, the cast gives null and the new manager receives a null services pointer.
std::shared_ptr<sdk::ISDK> NewChannelManager() {
    std::shared_ptr<const sdk::SDKServices> services;
    if (auto* base = dynamic_cast<sdk::BaseSDKManager*>(sdk::SDKController::SDKManager().get())) {
        services = base->sharedServices();
    }
    return std::make_shared<sdk::QVSDKManager>(services);
}

PurchaseFlow::PurchaseFlow(PurchaseEnds ends, std::shared_ptr<sdk::ISDK> qv)
    : ends_(std::move(ends)), qv_(qv ? std::move(qv) : NewChannelManager()) {}

// The timers and listeners hold a raw pointer to this flow, so they go before its members do, and
// the store must not keep it as owner.
PurchaseFlow::~PurchaseFlow() {
    *alive_ = false;
    CancelConfirmTimer();
    CancelOrderTimer();
    ListenBuyEvents(false);
    UIUtils::Account().ReleasePurchaseOwner(this);
}

// An idle flow returns at once, so its panel hears no failure. Ownership is released before the
// callback, which may therefore start a new purchase.
void PurchaseFlow::End() {
    if (!pending()) return;
    CancelConfirmTimer();
    CancelOrderTimer();
    ListenBuyEvents(false);
    UIUtils::Account().ReleasePurchaseOwner(this);
    // The panel's buy buttons are given back, as after a failed payment.
    if (ends_.failed) ends_.failed();
}

bool PurchaseFlow::DeviceMayPay() {
    // A hook that is already set is kept; the default one reads the account's device type at each
    // call.
    if (!core::UtilsHooks::RegisterDeviceType) {
        core::UtilsHooks::RegisterDeviceType = [] { return UIUtils::Account().data().registerDeviceType; };
    }
    if (core::Utils::PayDeviceCheck()) return true;
    Popups::ShowToast(core::Utils::GetTranslationSafely("PayDeviceError"));
    return false;
}

bool PurchaseFlow::pending() const { return UIUtils::Account().purchaseOwner() == this; }

bool PurchaseFlow::Buy(int giftPackId, int num) {
    if (!DeviceMayPay()) return false;
    if (UIUtils::Account().purchaseOpen() || num < 1) return false;
    if (!UIUtils::Account().PlaceOrder(giftPackId, num, this)) return false;
    // These are written only once the order is sent, so a refused Buy leaves the previous product
    // and order number readable.
    productId_ = giftPackId;
    productNum_ = num;
    orderNumber_.clear();
    CancelOrderTimer();
    std::weak_ptr<bool> alive = alive_;
    orderTimer_ = core::VessaTimerManager::Instance().SetTimer(
        [this, alive] {
            // The weak pointer expires with the flow, so it is tested before any member is
            // touched.
            if (alive.expired()) return;
            orderTimer_ = 0;
            // The panel is told of a failure only if the store really withdrew this flow's order.
            if (UIUtils::Account().WithdrawOrder(this) && ends_.failed) ends_.failed();
        },
        kOrderWaitSeconds);
    engine::Logger::Error("发送给服务端的ID：" + std::to_string(giftPackId));
    return true;
}

void PurchaseFlow::OnOrderPlaced(const std::string& orderNumber) {
    CancelOrderTimer();
    orderNumber_ = orderNumber;
    SendMessageSDK();
}

// The price is widened before it is multiplied, so a large count does not overflow int: a Price of
// 648 with a count of 3 is charged as "1944".
void PurchaseFlow::SendMessageSDK() {
    const auto row = config::GiftpackConfig::Current().TryGet(productId_);
    if (!row) {
        engine::Logger::Error("purchase: pack " + std::to_string(productId_) + " has no GiftpackConfig row");
        UIUtils::Account().AbandonPayment();
        PayFail();
        return;
    }
    player::UserDataManager& account = UIUtils::Account();
    sdk::SetDataParam p;
    p.roleId = account.userId();
    p.productId = std::to_string(productId_);
    // The count ordered, as the server priced it (the charge below is for that many).
    p.productAmount = std::to_string(productNum_);
    p.asyncCallbackUrl = PaymentCallbackSettings::Current().Url();
    // Hundredths, whole: 648 is charged 648, never rounded to whole units.
    p.totalCharge = std::to_string(static_cast<long long>(row->Price) * productNum_);
    p.cpOrderNo = orderNumber_;
    p.roleName = account.data().Nickname;
    // Listening starts before StartPay so that an outcome raised during that call is heard.
    ListenBuyEvents(true);
    qv_->SetData(p);
    qv_->StartPay();
}

void PurchaseFlow::ListenBuyEvents(bool on) {
    core::EventDispatcher& bus = core::EventDispatcher::Instance();
    // Old handles are removed even when turning on, so a repeated call never leaves two listeners
    // for one event.
    if (listening_) {
        bus.RemoveListener(ev::GameEvent::OnBuySucces, buyOk_);
        bus.RemoveListener(ev::GameEvent::OnBuyFail, buyFail_);
        listening_ = false;
    }
    if (!on) return;
    buyOk_ = bus.AddListener(ev::GameEvent::OnBuySucces, [this](const core::EventArgs&) { PaySucccess(); });
    buyFail_ = bus.AddListener(ev::GameEvent::OnBuyFail, [this](const core::EventArgs&) { PayFail(); });
    listening_ = true;
}

void PurchaseFlow::PaySucccess() {
    // The channel's word is no proof: the server is asked, a second later (its notice may lag).
    ListenBuyEvents(false);
    if (!pending()) return;
    CancelConfirmTimer();
    std::weak_ptr<bool> alive = alive_;
    confirmTimer_ = core::VessaTimerManager::Instance().SetTimer(
        [this, alive] {
            if (alive.expired()) return;
            confirmTimer_ = 0;
            if (pending()) UIUtils::Account().ConfirmPayment();
        },
        kConfirmDelaySeconds);
}

// The panel is told even when the purchase is no longer pending, so its buttons come back either
// way.
void PurchaseFlow::PayFail() {
    ListenBuyEvents(false);
    if (pending()) UIUtils::Account().AbandonPayment();
    if (ends_.failed) ends_.failed();
}

void PurchaseFlow::OnPurchaseGranted(const net::S2C_PaymentSuccessful& reply) {
    ListenBuyEvents(false);
    if (ends_.granted) ends_.granted(reply);
}

void PurchaseFlow::OnPurchaseEnded() {
    ListenBuyEvents(false);
    CancelConfirmTimer();
    CancelOrderTimer();
    if (ends_.failed) ends_.failed();
}

// Zero means no timer is running, which makes repeated cancels harmless.
void PurchaseFlow::CancelOrderTimer() {
    if (orderTimer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(orderTimer_);
    orderTimer_ = 0;
}

void PurchaseFlow::CancelConfirmTimer() {
    if (confirmTimer_ != 0) core::VessaTimerManager::Instance().RemoveTimer(confirmTimer_);
    confirmTimer_ = 0;
}

}  // namespace ui::shop
