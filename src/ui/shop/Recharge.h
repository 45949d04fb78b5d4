#pragma once
// The recharge popup: tabs over the pack pages (elite, magic box, advanced, crystal store,
// limited time, ship material, material), the transfer reward pages (boxes, skins, cards) and a
// row of Christmas views each selling one pack. Every pack it sells is paid through the panel's
// own PurchaseFlow; what a payment or a transfer reward grants is the game server's answer.

#include <array>
#include <cstdint>
#include <map>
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
#include "ui/shop/TransferViews.h"

namespace sdk {
class ISDK;
}

namespace ui {

class NewRechargeNotification : public BaseUIPanel {
public:
    using PackList = std::vector<std::shared_ptr<net::S2C_GiftPackData>>;

    static constexpr const char* kTabOn = "HuntingInfoNotification/navWoodenBarMid_select";
    static constexpr const char* kTabOff = "HuntingInfoNotification/navWoodenBarMid";
    static constexpr const char* kTextOn = "#FFFFFF";
    static constexpr const char* kTextOff = "#FFA983";
    static constexpr std::array<int, 6> kChristmasPacks = {10001010, 10001011, 10001012, 10001013, 10001014, 10001009};
    static constexpr float kPackRestoreSeconds = 60.0f;
    static constexpr float kCrystalRestoreSeconds = 10.0f;
    static constexpr int kFirstCrystal = 1000003, kLastCrystal = 1000008;
    static constexpr int kShipMaterialPack = 1000017, kMaterialPack = 1000018;

    // A page selling one pack (elite, magic box, advanced, ship material, material, limited).
    struct PackPage {
        engine::Ref<engine::Button> buybtn;
        engine::Ref<engine::Text> pricetext;
        int boxid = 0;
        int price = 0;  // whole yuan, shown only
        bool onClick = true;
        int TimeIndex = -1;
        std::string restoreText;
    };
    struct CrystalCell {
        engine::Ref<engine::GameObject> go;
        engine::Ref<engine::Text> pricetext;
        int boxid = 0;
    };
    struct CrystalStore {
        engine::Ref<engine::Text> crystal;
        std::vector<CrystalCell> itemarray;
        bool onClick = true;
        int TimeIndex = -1;
        int pendingCell = -1;
        std::string restoreText;
    };
    struct LimitedTimePackage : PackPage {
        engine::Ref<engine::GameObject> pack, card;
        engine::Ref<engine::Text> TimeText;
        std::vector<int> LimtitedTimeGift;
        int64_t LaveTime = 0;
        int countdown = 0;
    };
    // The transfer reward state of the last information reply.
    using TransferState = shop::TransferState;

    static NewRechargeNotification* Instance;
    // Tests: the channel manager the panel pays through (before the panel's creation).
    static inline std::shared_ptr<sdk::ISDK> channelForTesting;

    using BaseUIPanel::Show;
    // Opens the panel at tab `page`; a negative page reopens the tab shown last.
    void Show(int page);
    void OnClickBtn(int index);
    void OnClickChristmasBtn(int index);
    void OnClickChristmasBuyBtn(int id);
    void UpdataBtn();
    void UpdateChristmasBtn();
    void UpdateBuyBtn();
    void OnCloseBtnClick();
    void PayFail();
    void OnCrystalChangeText();
    // The account's gift packs sorted by id.
    static PackList SortGiftDataArray();
    // The pack is on sale: buys left, or no limit.
    static bool Available(const net::S2C_GiftPackData& p);

    // Transfer pages.
    void GetTransferInfoFromServe();
    void OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& m);
    void OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m);
    void OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m);
    void OnClickBoxBtn(int index);
    void OnExchangeBtnClick(int index);
    void OnClickTapBtn(int index);
    void OnCardBtnClick(int cell);
    void UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                            const std::vector<int>& purpleCounts, int type);

    [[nodiscard]] int curpageIndex() const { return curpageIndex_; }
    [[nodiscard]] int curPage() const { return curPage_; }
    [[nodiscard]] const TransferState& transfer() const { return transferViews_->state(); }
    [[nodiscard]] bool transferCountdownRunning() const { return transferCountdown_ != 0; }
    [[nodiscard]] const PackPage& packPage(int tab) const;
    [[nodiscard]] const CrystalStore& crystalStore() const { return crystalStore_; }
    [[nodiscard]] const LimitedTimePackage& limited() const { return limited_; }
    [[nodiscard]] const shop::PurchaseFlow* flow() const { return flow_.get(); }
    [[nodiscard]] std::size_t cardCellsShown() const;

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;
    void OnDestroy() override;
    void Update() override;

private:
    struct ChristmasView {
        engine::Ref<engine::Button> tab, buyBtn;
        engine::Ref<engine::GameObject> view;
        engine::Ref<engine::Text> buyText;
    };

    void BuildPackPages(const PackList& sorted);
    void BuildTransferPages();
    void ShowBtn(PackPage& page, int pageTab, const net::S2C_GiftPackData* data);
    static void SetBuyMoney(PackPage& page, int priceFen);
    void OnPackBuy(int pageTab);
    void OnCrystalBuy(int cell);
    void RestorePage(PackPage& page);
    void RestoreCrystal();
    void StartLimitedCountdown();
    void StopLimitedCountdown();
    void RefreshLimited();
    void FillLimitedPackage();
    void OnGranted(const net::S2C_PaymentSuccessful& reply);
    void StopTransferCountdown();
    PackPage* PageOfTab(int tab);
    void SetTabLook(engine::Button& tab, bool selected);

    engine::Ref<engine::Button> closebtn_;
    std::vector<engine::Ref<engine::Button>> btnarray_;
    std::vector<engine::Ref<engine::GameObject>> viewarray_;
    std::array<ChristmasView, 6> christmas_;
    std::array<PackPage, 8> packs_;  // by tab: 1, 2, 3, 6, 7 used (5 is the limited page)
    CrystalStore crystalStore_;
    LimitedTimePackage limited_;
    std::unique_ptr<shop::PurchaseFlow> flow_;
    int curpageIndex_ = 0;
    int curPage_ = 0;

    // Transfer pages.
    std::unique_ptr<shop::TransferRewardViews> transferViews_;
    int transferCountdown_ = 0;
};

// Opens the recharge panel from the scene's popup cache at a tab (a negative one: the last).
void ShowNewRechargeNotification(int page);

}  // namespace ui
