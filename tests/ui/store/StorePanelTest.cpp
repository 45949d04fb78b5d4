// The store window against the game server: goods bought at the server's price with both sides
// agreeing, a purchase the server refuses for a short balance changing nothing, a server list
// shorter than the shop's slots showing sold-out cells, a purchase whose reply comes after the
// window closed still paid, a confirmation while the list is asked for again sending nothing, and
// a buy reply naming a slot past the list ignored; each step of a purchase as a person sees it.

#include "StoreFixture.h"

#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "ui/common/LayoutFindings.h"
#include "ui/common/Notifications.h"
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
                                {"RefreshTimeNumCostNum", "10"}, {"Name_I2Localize", "BaseCardShop_Name"},
                                {"CostMaterial1", "0"}, {"CostMaterial2", "0"}}},
              {"MagicShop", {{"OutsideShopItemConfig", "4"}, {"RefreshTimeNum", "0"}, {"Name_I2Localize", "MagicShop_Name"},
                             {"CostMaterial1", std::to_string(kOre)}, {"CostMaterial2", "0"}}},
              {"FactorShop", {{"OutsideShopItemConfig", "4"}, {"Name_I2Localize", "FactorShop_Name"}}}});
        auto slot = [](int cost, int num) {
            return Cells{{"Probability", "1"}, {"CostType", "0"}, {"CostNum", std::to_string(cost)},
                         {"GetType", std::to_string(kOre)}, {"GetNum", std::to_string(num)}};
        };
        Both("OutsideShopItemConfig", {{"1", slot(100, 2)}, {"2", slot(450, 1)}, {"4", slot(0, 1)}});
        ServerRows("MaterialConfig", {{"150", {{"Rarity", "3"}}}});
        tables->Table("CardConfig", {{"Card1", {{"CardRarity", "2"}, {"Name_I2Localize", "Card1_Name"}}}}, true);
        tables->Table("NewCardPackageConfig", {{"Card1", {{"Rarity", "2"}}}}, true);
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
    std::string LayoutFindings(const std::string& path) {
        return LayoutFindingsAtEveryScreen(UINotificationUtil::Cached(path)->GetGameObject());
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

// What a person meets on the way through a purchase: the cells with their price bars, the goods
// popup, the price confirmation and the reveal of what the order brought, each inside the window.
TEST_F(StorePanelTest, EachStepOfAPurchaseShowsTheGoodsAndFitsTheWindow) {
    Open("BaseCardShop");
    // The cost line's term, so that the confirmation reads the price as a person reads it.
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource terms("Languages", {"Chinese"});
    terms.SetTerm("钻石耗费", 0, "消耗{0}钻石");
    localization::LocalizationManager::AddSource(std::move(terms));
    struct Cell {
        int index;
        bool onSale;
        const char* price;
    };
    for (const Cell& c : std::vector<Cell>{{0, true, "100"}, {1, true, "450"}, {2, false, ""}}) {
        const auto& item = *Store().showItemList().at(static_cast<std::size_t>(c.index));
        UIDriver cell(*item.go);
        EXPECT_EQ(cell.State("Loader/PriceBar").active, c.onSale) << "the price bar goes with the goods, cell " << c.index;
        EXPECT_EQ(cell.State("OverSell").active, !c.onSale) << c.index;
        EXPECT_EQ(cell.State("BuyBtn/BuyNum").active, c.onSale) << c.index;
        if (c.onSale) {
            EXPECT_EQ(item.buyNumTxt->text, c.price) << c.index;
        }
        EXPECT_EQ(item.nameTxt->text.empty(), !c.onSale) << c.index;
    }
    EXPECT_EQ(LayoutFindings(UINotificationUtil::NewStoreNotification), "");

    Store().showItemList()[0]->buyBtn->onClick.Emit();
    Run(0.3f);
    UIDriver info = UIDriver::ForPopup(UINotificationUtil::NewStoreItemInfoNotification);
    EXPECT_EQ(info.ReadText("Background/ItemNameTxt"), Store().showItemList()[0]->nameTxt->text);
    EXPECT_EQ(info.ReadText("Background/Item/ItemNum"), "2");
    EXPECT_EQ(info.ReadText("Background/BuyBtn/CostNum"), "100");
    EXPECT_EQ(LayoutFindings(UINotificationUtil::NewStoreItemInfoNotification), "");

    info.Click("Background/BuyBtn");
    Run(0.3f);
    UIDriver confirm = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
    EXPECT_EQ(confirm.ReadText("Background/Scroll/Content/Message"), "消耗100钻石\n");
    EXPECT_EQ(LayoutFindings(UINotificationUtil::BaseConfirmNotificationPath), "");

    Confirm();
    Exchange();
    Run(0.3f);
    engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
    ASSERT_TRUE(reveal && reveal->IsVisible()) << "the order's goods are revealed";
    const auto& rows = Panel<OpenTreasureNotification>(UINotificationUtil::OpenTreasureNotification).itemRows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->itemId, std::to_string(kOre));
    ASSERT_TRUE(rows[0]->RangeNum);
    EXPECT_EQ(rows[0]->RangeNum->at(0), 2);
    EXPECT_TRUE(SoldOut(0));
    localization::LocalizationManager::ResetForTesting();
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

TEST_F(StorePanelTest, ATabChosenBeforeTheFirstListCameShowsItsOwnListAndTheStaleOneIsIgnored) {
    // The first shop's request is still out when the player picks another tab; both replies
    // then come, in the order asked.
    ShowNewStoreNotification("BaseCardShop");
    Run(0.5f);
    ASSERT_EQ(SentOf<net::C2S_ShopList>().size(), 1u);
    Store().OnClickFirstTab(1);
    const auto asked = SentOf<net::C2S_ShopList>();
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0]->outsideShopConfig.value_or(""), "BaseCardShop");
    EXPECT_EQ(asked[1]->outsideShopConfig.value_or(""), "MagicShop");
    Exchange();
    Run(0.2f);
    ASSERT_TRUE(Store().shopListData());
    EXPECT_EQ(Store().shopListData()->outsideShopConfig.value_or(""), "MagicShop");
    EXPECT_EQ(Store().curShopindex(), 1);
    ASSERT_EQ(Store().showItemList().size(), 1u) << "cells for MagicShop's one slot only";
    EXPECT_FALSE(SoldOut(0));
    EXPECT_EQ(Store().showItemList()[0]->buyNumTxt->text, "免费");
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

TEST_F(StorePanelTest, AManualRefreshIsChargedOnceOnBothSidesAndTheLastHidesTheControls) {
    Open("BaseCardShop");
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewStoreNotification);
    const std::string at = "UIE - Notification Container/Background/AdaptObj/Right/Store/";
    ASSERT_TRUE(d.State(at + "RefreshBtn").active);
    EXPECT_EQ(d.ReadText(at + "LeftRefresh"), "1/1");
    EXPECT_EQ(d.ReadText(at + "CostNum"), "10");
    d.Click(at + "RefreshBtn");
    Run(0.3f);
    Confirm();
    ASSERT_EQ(SentOf<net::C2S_RefreshShop>().size(), 1u);
    EXPECT_FALSE(d.State(at + "RefreshBtn").active) << "hidden until the reply";
    Exchange();
    Run(0.2f);
    EXPECT_EQ(store->GetMoneyNum(kDiamond), 490);
    EXPECT_EQ(ServerBalance(kDiamond), 490);
    EXPECT_EQ(Store().shopListData()->refreshTimeNumLeft, 0);
    EXPECT_FALSE(d.State(at + "RefreshBtn").active);
    EXPECT_FALSE(d.State(at + "CostNum").active);
    EXPECT_FALSE(d.State(at + "RefreshLabel").active);
}

// The header shows the balances of the shop's two currency columns, whichever tab is picked:
// MagicShop's first names ore (none held), BaseCardShop's diamonds.
TEST_F(StorePanelTest, TheHeaderShowsTheBalancesOfTheShopsCurrencyColumns) {
    Open("BaseCardShop");
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewStoreNotification);
    const std::string at = "UIE - Notification Container/Background/AdaptObj/Right/Store/";
    struct Case {
        int tab;
        const char* shop;
        const char* first;
    };
    for (const Case& c : std::vector<Case>{{1, "MagicShop", "0"}, {0, "BaseCardShop", "500"}, {1, "MagicShop", "0"}}) {
        Store().OnClickFirstTab(c.tab);
        Exchange();
        Run(0.2f);
        ASSERT_EQ(Store().shopRow()->ID, c.shop);
        EXPECT_EQ(d.ReadText(at + "RefreshMoney"), c.first) << c.shop;
        EXPECT_EQ(d.ReadText(at + "BuyMoney"), "500") << c.shop;
    }
}

TEST_F(StorePanelTest, TheGoodsPopupShowsThePriceByKindAndASoldOutRecordKeepsTheTexts) {
    Open("BaseCardShop");
    struct Case {
        const char* name;
        int type;
        std::string config;
        int num, costNum;
        const char* price;
        const char* count;
        bool soldOut;
    };
    const std::vector<Case> cases = {
        {"a free card", 7, "Card1", 1, 0, "免费", "x 1", false},
        {"a free material", kOre, "", 3, 0, "0", "3", false},
        {"a priced card", 7, "Card1", 2, 30, "30", "x 2", false},
        {"a sold-out card", 7, "Card1", -1, 5, "30", "x 2", true},
    };
    for (const Case& c : cases) {
        net::ShopData d;
        d.type = c.type;
        d.config = c.config;
        d.num = c.num;
        d.costType = kDiamond;
        d.costNum = c.costNum;
        ShowNewStoreItemInfoNotification(d);
        Run(0.3f);
        UIDriver info = UIDriver::ForPopup(UINotificationUtil::NewStoreItemInfoNotification);
        EXPECT_EQ(info.ReadText("Background/BuyBtn/CostNum"), c.price) << c.name;
        EXPECT_EQ(info.State("Background/Item/OverSell").active, c.soldOut) << c.name;
        EXPECT_EQ(info.State("Background/Item/ItemImage").active, !c.soldOut) << c.name;
        if (!c.soldOut) {
            EXPECT_EQ(info.ReadText("Background/Item/ItemNum"), c.count) << c.name;
        }
        info.Click("Background/CloseBtn");
        Run(0.3f);
    }
}

class StoreCountdownTest : public StorePanelTest {
protected:
    void TearDown() override {
        gameserver::SetPlayerClock(nullptr);
        StorePanelTest::TearDown();
    }
};

TEST_F(StoreCountdownTest, TheCountdownShowsTheTimeToTheServersRefresh) {
    struct Case {
        std::int64_t left;
        const char* text;
    };
    // The server renews the lists at the start of each UTC day. A unit is its row's entry as a
    // term of the row's table (no translations here: the term itself shows); "minute" and "hour"
    // have no row in these tables.
    const std::vector<Case> cases = {
        {3599, "<color=#B0F4A0>59</color>minute<color=#B0F4A0>59</color>Config/BaseI2LocalizeConfig/秒"},
        {3600, "<color=#B0F4A0>1</color>hour<color=#B0F4A0>0</color>minute"},
        {86399, "<color=#B0F4A0>23</color>hour<color=#B0F4A0>59</color>minute"},
    };
    const std::int64_t day = 20000 * std::int64_t{86400};
    for (const Case& c : cases) {
        gameserver::SetPlayerClock([&] { return day - c.left; });
        Open("BaseCardShop");
        const std::string at = "UIE - Notification Container/Background/AdaptObj/Right/Store/";
        EXPECT_EQ(UIDriver::ForPopup(UINotificationUtil::NewStoreNotification).ReadText(at + "RefreshTime"), c.text) << c.left;
        UIDriver::ForPopup(UINotificationUtil::NewStoreNotification).Click("UIE - Notification Container/Background/Top/CloseBtn");
        Run(0.5f);
    }
}

}  // namespace
}  // namespace ui::test
