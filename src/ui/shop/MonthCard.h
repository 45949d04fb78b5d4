#pragma once
// The week and month cards: the days left, today's chest and its claim, the daily rewards, the
// benefit lines, and one buy button per card. A card is a gift pack paid with real money
// through the panel's own purchase flow; the game server prices it, grants it once per order
// and decides the chest. Shown as its own popup and as the recharge window's first tab.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/shop/PurchaseFlow.h"

namespace sdk {
class ISDK;
}

namespace ui {

class MonthCardNotification : public BaseUIPanel {
public:
    static constexpr int kWeekCard = 1000013, kMonthCard = 1000015;
    static constexpr int kDailyRewardBox = 50000001;
    static constexpr int kRevealBox = 200009;
    static constexpr float kPurchaseTimeoutSeconds = 60.0f;
    static constexpr const char* kChestClaimed = "MonthCardNotification/MonthCardChest_2";
    static constexpr const char* kChestReady = "MonthCardNotification/MonthCardChest_1";

    // Tests: the channel manager the panel pays through (before the panel's creation).
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

    void Show() override;
    // The buy button of the card of the purchase follows onClick; nothing before a purchase.
    void ShowBtn();
    // The success handling of a card purchase: the reveal, the gift packs, the buttons, the view.
    // The store has already taken the reply's goods and gift packs.
    void UpdateMonthCardView(const net::S2C_PaymentSuccessful& reply);
    void OnClickWeekCardBuyBtn() { StartPurchase(0); }
    void OnClickMonthCardBuyBtn() { StartPurchase(1); }
    void OnClickGetBtn();
    // The card's gift-pack id by its purchase count (0 week, 1 month).
    [[nodiscard]] int CardPackOf(int card) const;
    // A month-card pack (either id).
    [[nodiscard]] static bool IsMonthCardPack(int id) { return id == kMonthCard || id == kMonthCard + 1; }
    // The analytics' date: four-digit year, two-digit month and day.
    [[nodiscard]] static std::string DateText(int year, int month, int day);

    void SetOnClick(bool v) { onClick_ = v; }
    [[nodiscard]] bool onClick() const { return onClick_; }
    [[nodiscard]] int productId() const { return productId_; }
    [[nodiscard]] int price() const { return price_; }
    [[nodiscard]] int lastTime() const { return lastTime_; }
    [[nodiscard]] const std::array<int, 2>& isFirstBuy() const { return isFirstBuy_; }
    [[nodiscard]] bool claimPending() const { return claimPending_; }
    [[nodiscard]] const shop::PurchaseFlow* flow() const { return flow_.get(); }

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    void CreateWeekAndMonthCardItem();
    void CreateDayGainItem();
    void GetItemFromServe();
    void OnMonthCardViewCallBack(const net::S2C_MonthCardView& m);
    void OnOpenBoxCallBack(const net::S2C_OpenBox& m);
    void UpdateBoxAndTextCondition(bool claimed);
    void SetRebateImageShow();
    void SetButtonMoneyText();
    void StartPurchase(int card);
    void OnBuyFail();
    void CancelTimeout();
    engine::Button& ButtonOf(int card) { return card == 0 ? *weekCardBuyBtn_ : *monthCardBuyBtn_; }
    engine::Text* CaptionOf(int card) { return card == 0 ? weekCaption_.Get() : monthCaption_.Get(); }
    [[nodiscard]] int CardOfProduct() const { return IsMonthCardPack(productId_) ? 1 : 0; }

    engine::Ref<engine::Text> TimeText_;
    engine::Ref<engine::Image> boxImg_;
    engine::Ref<engine::GameObject> dayGainItem_, weekCardItem_, monthCardItem_;
    engine::Ref<engine::Button> weekCardBuyBtn_, monthCardBuyBtn_, getBtn_, detailBtn_;
    engine::Ref<engine::GameObject> getTxt_, downGroup_;
    engine::Ref<engine::Image> leftRebateImg_, rightRebateImg_;
    engine::Ref<engine::GameObject> leftPriceImage_, rightPriceImage_;
    engine::Ref<engine::Text> weekCaption_, monthCaption_;

    std::array<int, 2> isFirstBuy_ = {0, 0};
    int lastTime_ = 0;
    int productId_ = 0;
    int price_ = 0;
    bool onClick_ = true;
    int TimeIndex_ = -1;
    std::string restoreCaption_;
    bool claimPending_ = false;
    std::unique_ptr<shop::PurchaseFlow> flow_;
};

}  // namespace ui
