#pragma once
// The real-money purchase of every paying panel, one object per panel: the device check, the
// order from the game server, the payment through the panel's own channel SDK manager, the
// confirmation one second after the channel's success, and the end the panel is told.
//
// The account store holds the one open purchase and names its owner: only the flow that placed
// the order hears its replies and the channel's buy events, so two paying panels shown at once
// start one payment and confirm it once. The charge handed to the channel is the pack's price
// in hundredths as the table gives it, times the count; the server prices the order from its own
// rows and accepts only a payment of exactly that. The confirmation's resends (five at most, a
// second apart) are the store's and start anew with each order.

#include <functional>
#include <memory>
#include <string>

#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "player/store/UserDataManager.h"

namespace sdk {
class ISDK;
}

namespace ui::shop {

// The payment callback the order names: "http://" + host + ":8001/kqrwebapi/payment"; the host
// is the setting GAME_PAYMENT_CALLBACK_HOST (default "127.0.0.1"; the app or a test may set it).
struct PaymentCallbackSettings {
    static constexpr int kPort = 8001;
    static constexpr const char* kPath = "/kqrwebapi/payment";
    std::string host = "127.0.0.1";
    static PaymentCallbackSettings& Current();
    [[nodiscard]] std::string Url() const;
};

// A channel SDK manager of the kind the start-up made, with its services (a panel's own).
std::shared_ptr<sdk::ISDK> NewChannelManager();

struct PurchaseEnds {
    // The server confirmed the payment (the store already added the goods and gift packs).
    std::function<void(const net::S2C_PaymentSuccessful&)> granted;
    // Refused order, failed or cancelled payment, or the confirmation given up.
    std::function<void()> failed;
};

class PurchaseFlow final : public player::PurchaseOwner {
public:
    static constexpr float kConfirmDelaySeconds = 1.0f;
    // An order the server has not answered by then is given up (the pack pages' restore time).
    static constexpr float kOrderWaitSeconds = 60.0f;

    // `qv`: the panel's channel SDK manager; null makes one like the start-up's.
    explicit PurchaseFlow(PurchaseEnds ends, std::shared_ptr<sdk::ISDK> qv = nullptr);
    ~PurchaseFlow() override;
    PurchaseFlow(const PurchaseFlow&) = delete;
    PurchaseFlow& operator=(const PurchaseFlow&) = delete;

    // A device that may not pay shows the toast "PayDeviceError" (false, nothing sent).
    [[nodiscard]] static bool DeviceMayPay();
    // Orders `num` of pack `giftPackId`: false when the device may not pay, another purchase is
    // open (this flow's or another's) or the request could not be sent.
    bool Buy(int giftPackId, int num = 1);
    // The panel hides: its purchase ends (a payment the channel took is still confirmed), so
    // that the player can buy again.
    void End();
    // This flow's purchase is open.
    [[nodiscard]] bool pending() const;
    [[nodiscard]] const std::string& orderNumber() const { return orderNumber_; }
    [[nodiscard]] int productId() const { return productId_; }

    void OnOrderPlaced(const std::string& orderNumber) override;
    void OnPurchaseGranted(const net::S2C_PaymentSuccessful& reply) override;
    void OnPurchaseEnded() override;

private:
    void SendMessageSDK();
    void PaySucccess();
    void PayFail();
    void ListenBuyEvents(bool on);
    void CancelConfirmTimer();
    void CancelOrderTimer();

    PurchaseEnds ends_;
    std::shared_ptr<sdk::ISDK> qv_;
    int productId_ = 0;
    int productNum_ = 0;
    std::string orderNumber_;
    bool listening_ = false;
    core::EventHandle buyOk_{}, buyFail_{};
    int confirmTimer_ = 0;
    int orderTimer_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace ui::shop
