#pragma once
// The lobby's store window: one tab per lobby shop (some only once unlocked), the goods the game
// server rolled for the selected shop, purchases confirmed at the shown price, manual refreshes
// and the countdown to the server's own refresh. The server owns the goods, prices, sold-out
// marks and refresh counts; the window shows its lists. A goods cell without a server record
// shows sold out, and nothing is sent while a list is being asked for. The purchase's price is
// paid by the account store with the order, so a reply after the window closed still costs.
//
// The goods' detail popup shows one record and hands its buy button back to the store.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "config/tables/OutsideShopConfig.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/FullViewNotification.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Popup;
}

namespace ui {

class NewStoreNotification : public BaseFullViewNotification {
public:
    // What the window reaches outside the UI. Optional: no analytics without it.
    struct Services {
        std::function<void(int event, const std::vector<std::string>& values)> logEvent;
        std::function<void(const std::vector<int32_t>& types, const std::vector<int32_t>& nums, const std::vector<int>& logTypes)>
            logByMaterialType;
    };
    static inline Services services;

    // One goods cell.
    struct Item {
        engine::Ref<engine::GameObject> go, loader, redImg, overSell;
        engine::Ref<engine::Button> buyBtn;
        engine::Ref<engine::Image> buyTypeImg, headFrameImg, iconImg, cardRarityImg;
        engine::Ref<engine::Text> buyNumTxt, nameTxt, numTxt;
        NewStoreNotification* panel = nullptr;
        int Index = 0;
        bool IsClick = false;
        void Bind(engine::GameObject& cell);
        void UpdateItem(const net::ShopData* d);
        void OnBuyBtnClick();
    };

    // Visible shops: the rows in file order, less those whose unlock item the account lacks.
    [[nodiscard]] static std::vector<std::shared_ptr<const config::OutsideShopConfig::Row>> VisibleShops();

    using BaseUIPanel::Show;
    void Show(const std::string& storeName);
    // The detail popup's buy: the price of the remembered goods asked, then the purchase sent.
    void OnBuyClick();
    void OnClickFirstTab(int index);
    void OnRefreshBtnClick();

    void OnShopListCallBack(const net::S2C_ShopList& m);
    void OnShopBuyCallBack(const net::S2C_ShopBuy& m);
    void OnRefreshShopCallBack(const net::S2C_RefreshShop& m);

    [[nodiscard]] const std::shared_ptr<const config::OutsideShopConfig::Row>& shopRow() const { return shopRow_; }
    [[nodiscard]] const std::optional<net::S2C_ShopList>& shopListData() const { return shopListData_; }
    [[nodiscard]] int curShopindex() const { return curShopindex_; }
    [[nodiscard]] int curItemIndex() const { return curItemIndex_; }
    [[nodiscard]] const std::vector<std::unique_ptr<Item>>& showItemList() const { return showItemList_; }

protected:
    void Awake() override;
    void SetData() override;
    void OnShow() override;
    void OnHide() override;
    void OnCloseBtnClick() override;
    void UpdateByReconnect() override;
    void Update() override;

private:
    void SendRequestShopListProtocol();
    void UpdateView();
    void UpdateItems();
    void UpdateMoney();
    void UpdateRefreshTime();
    void UpdateCostObj();
    void ShowRefreshControls(bool on);
    void SendBuy(int index);
    void SendRefresh();
    [[nodiscard]] const net::ShopData* Record(int index) const;
    [[nodiscard]] float Now() const;

    engine::Ref<engine::GameObject> showItem_, refreshBtnObj_;
    engine::Ref<engine::Text> refreshTimeText_, costNumText_, leftRefreshText_, refreshtext_, buytext_, refreshtxet_;
    engine::Ref<engine::Image> costImage_, refreshicon_, buyicon_;
    engine::Ref<engine::Button> refreshBtn_;
    engine::Ref<engine::Popup> notification_;

    std::shared_ptr<const config::OutsideShopConfig::Row> shopRow_;
    std::optional<net::S2C_ShopList> shopListData_;
    float nextRefreshTime_ = 0, nextCheckRefreshTime_ = 0;
    int curShopindex_ = -1, curItemIndex_ = 0;
    std::string shopname_;
    std::vector<engine::Ref<engine::GameObject>> cloneList_;
    std::vector<std::unique_ptr<Item>> showItemList_;
};

class NewStoreItemInfoNotification : public BaseUIPanel {
public:
    using BaseUIPanel::Show;
    void Show(const net::ShopData& data);
    std::function<void()> OnBuy;

    [[nodiscard]] const net::ShopData& data() const { return data_; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    void Draw();
    void SetLook(bool onSale);
    void SetPrice();
    void OnBuyBtnClick();
    void OnCloseBtnClick();

    engine::Ref<engine::Button> closebtn_, buybtn_;
    engine::Ref<engine::Text> explan_, caption_, costnum_, itemNumTxt_, itemTypeTxt_, itemNameTxt_;
    engine::Ref<engine::Image> costicon_, headFrameImg_, itemImage_, cardRarityImg_;
    engine::Ref<engine::GameObject> overSell_;
    engine::Ref<engine::Popup> notification_;
    net::ShopData data_;
};

// The openers: the store on a shop id (the first visible shop when none matches), and the
// detail popup of one goods record.
void ShowNewStoreNotification(const std::string& storeName);
void ShowNewStoreItemInfoNotification(const net::ShopData& data);

}  // namespace ui
