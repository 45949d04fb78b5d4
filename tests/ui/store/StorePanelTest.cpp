// The store window against the game server: goods bought at the server's price with both sides
// agreeing, a purchase the server refuses for a short balance changing nothing, a server list
// shorter than the shop's slots showing sold-out cells, a purchase whose reply comes after the
// window closed still paid, a confirmation while the list is asked for again sending nothing, and
// a buy reply naming a slot past the list ignored.

#include "StoreFixture.h"

#include "ui/store/StorePanel.h"

namespace ui::test {
namespace {


class StorePanelTest : public StoreWorld {
protected:
    // BaseCardShop has three slots: 2 ore for 100 diamonds, 1 ore for 450 diamonds, and a slot
    // whose row the server lacks (so its list holds two records). MagicShop has one slot.
    void Content() override {
        Both("OutsideShopConfig",
             {{"BaseCardShop", {{"OutsideShopItemConfig", "1;2;3"}, {"RefreshTimeNum", "1"}, {"RefreshTimeNumCostType", "0"},
                                {"RefreshTimeNumCostNum", "10"}, {"Name_I2Localize", "BaseCardShop_Name"}}},
              {"MagicShop", {{"OutsideShopItemConfig", "4"}, {"RefreshTimeNum", "0"}, {"Name_I2Localize", "MagicShop_Name"}}},
              {"FactorShop", {{"OutsideShopItemConfig", "4"}, {"Name_I2Localize", "FactorShop_Name"}}}});
        auto slot = [](int cost, int num) {
            return Cells{{"Probability", "1"}, {"CostType", "0"}, {"CostNum", std::to_string(cost)},
                         {"GetType", std::to_string(kOre)}, {"GetNum", std::to_string(num)}};
        };
        Both("OutsideShopItemConfig", {{"1", slot(100, 2)}, {"2", slot(450, 1)}, {"4", slot(0, 1)}});
        ServerRows("MaterialConfig", {{"150", {{"Rarity", "3"}}}});
    }

    NewStoreNotification& Store() { return Panel<NewStoreNotification>(UINotificationUtil::NewStoreNotification); }
    void Open(const std::string& shop) {
        ShowNewStoreNotification(shop);
        Run(0.5f);
        Exchange();
        Run(0.2f);
    }
    // The cell's click, then the detail popup's buy.
    void Buy(int cell) {
        Store().showItemList().at(static_cast<std::size_t>(cell))->buyBtn->onClick.Emit();
        Run(0.3f);
        ASSERT_TRUE(Visible(UINotificationUtil::NewStoreItemInfoNotification));
        UIDriver::ForPopup(UINotificationUtil::NewStoreItemInfoNotification).Click("Background/BuyBtn");
        Run(0.3f);
    }
    bool SoldOut(int cell) {
        const auto& item = *Store().showItemList().at(static_cast<std::size_t>(cell));
        return !item.IsClick && item.overSell->ActiveSelf() && !item.loader->ActiveSelf();
    }
};

TEST_F(StorePanelTest, GoodsAreBoughtAtTheServersPriceAndASlotWithoutARecordIsSoldOut) {
    Open("BaseCardShop");
    ASSERT_TRUE(Store().shopListData());
    EXPECT_EQ(Store().shopRow()->ID, "BaseCardShop");
    ASSERT_EQ(Store().showItemList().size(), 3u);
    EXPECT_EQ(Store().shopListData()->shopDataArray->size(), 2u) << "the server has no row for the third slot";
    EXPECT_FALSE(SoldOut(0));
    EXPECT_FALSE(SoldOut(1));
    EXPECT_TRUE(SoldOut(2));
    EXPECT_EQ(Store().showItemList()[0]->buyNumTxt->text, "100");

    // A click on the sold-out cell opens nothing.
    Store().showItemList()[2]->buyBtn->onClick.Emit();
    Run(0.2f);
    EXPECT_FALSE(Visible(UINotificationUtil::NewStoreItemInfoNotification));

    Buy(0);
    EXPECT_FALSE(Visible(UINotificationUtil::NewStoreItemInfoNotification)) << "the popup closes on buy";
    Confirm();
    ASSERT_EQ(SentOf<net::C2S_ShopBuy>().size(), 1u);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 400);
    EXPECT_EQ(ServerBalance(kDiamond), 400);
    EXPECT_EQ(store->GetMoneyNum(kOre), 2);
    EXPECT_EQ(ServerBalance(kOre), 2);
    EXPECT_TRUE(SoldOut(0)) << "the slot's new record is sold out";
}

TEST_F(StorePanelTest, APurchaseTheServerRefusesForAShortBalanceChangesNothing) {
    Open("BaseCardShop");
    // The server's balance falls behind the client's (spent elsewhere): the client still asks.
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{kDiamond, 100}}));
    Buy(1);
    Confirm();
    ASSERT_EQ(SentOf<net::C2S_ShopBuy>().size(), 1u);
    Exchange();
    Run(0.2f);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 500) << "a refused purchase costs nothing";
    EXPECT_EQ(ServerBalance(kDiamond), 400);
    EXPECT_EQ(store->GetMoneyNum(kOre), 0);
    EXPECT_EQ(ServerBalance(kOre), 0);
    EXPECT_FALSE(SoldOut(1));
    EXPECT_EQ(store->pendingShopBuys(), 0u);

    // Short on the client too: the confirmation sends nothing.
    ASSERT_TRUE(gameserver::PlayerLedger(game->store()).Spend("me", {{kDiamond, 0}}));
    store->SetDiamond(400);
    Buy(1);
    if (UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)) Confirm();
    EXPECT_EQ(SentOf<net::C2S_ShopBuy>().size(), 1u);
}

TEST_F(StorePanelTest, AReplyAfterTheStoreClosedStillLowersTheBalance) {
    Open("BaseCardShop");
    Buy(0);
    Confirm();
    ASSERT_EQ(SentOf<net::C2S_ShopBuy>().size(), 1u);
    UIDriver::ForPopup(UINotificationUtil::NewStoreNotification).Click("UIE - Notification Container/Background/Top/CloseBtn");
    Run(0.5f);
    ASSERT_FALSE(Visible(UINotificationUtil::NewStoreNotification));
    Exchange();
    Run(0.2f);
    EXPECT_EQ(store->GetMoneyNum(kOre), 2);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 400);
    EXPECT_EQ(ServerBalance(kDiamond), 400);
}

TEST_F(StorePanelTest, AConfirmationWhileTheListIsAskedForAgainSendsNothing) {
    Open("BaseCardShop");
    Buy(0);
    // The window moves to another shop before the player confirms; its list is not in yet.
    Store().OnClickFirstTab(1);
    ASSERT_FALSE(Store().shopListData());
    Confirm();
    EXPECT_TRUE(SentOf<net::C2S_ShopBuy>().empty());
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 500);
}

TEST_F(StorePanelTest, ABuyReplyNamingASlotPastTheListIsIgnored) {
    Open("BaseCardShop");
    for (int index : {-1, 2, 7}) {
        net::S2C_ShopBuy reply;
        reply.rtCode = 2001;
        reply.outsideShopConfig = std::string("BaseCardShop");
        reply.index = index;
        reply.shopData = std::make_shared<net::ShopData>();
        Store().OnShopBuyCallBack(reply);
        EXPECT_EQ(Store().shopListData()->shopDataArray->size(), 2u) << index;
        EXPECT_TRUE(SoldOut(2)) << index;
        EXPECT_FALSE(SoldOut(0)) << index;
    }
}

TEST_F(StorePanelTest, AShopIdNotAmongTheVisibleShopsOpensTheFirst) {
    struct Case {
        const char* name;
        std::string shop, shown;
    };
    // FactorShop needs the factor NPC unlocked, which the account lacks.
    const std::vector<Case> cases = {{"no id", "", "BaseCardShop"},
                                     {"a locked shop", "FactorShop", "BaseCardShop"},
                                     {"a visible shop", "MagicShop", "MagicShop"}};
    for (const Case& c : cases) {
        Open(c.shop);
        ASSERT_TRUE(Store().shopRow()) << c.name;
        EXPECT_EQ(Store().shopRow()->ID, c.shown) << c.name;
        EXPECT_EQ(Store().firstTabItemList().size(), 2u) << c.name << ": the locked shop has no tab";
        UIDriver::ForPopup(UINotificationUtil::NewStoreNotification).Click("UIE - Notification Container/Background/Top/CloseBtn");
        Run(0.5f);
    }
}

}  // namespace
}  // namespace ui::test
