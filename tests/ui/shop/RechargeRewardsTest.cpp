// The first-recharge offer, the rebate, the transfer popup and the transfer card box over the
// content builder's bundles, pressed through the UI driver against an in-process game server on
// the shipped rows, on a clock the test moves.

#include "ui/shop/RechargeRewards.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Popup.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/LogManager.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/framework/UIDriver.h"
#include "ui/shop/GiftPack.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// Keeps the address of each GET in order and drops POST bodies. The fixture passes it to
// LogManager by pointer, so a test can look at `urls.back()` for the beacon of the step it has
// just run.
class RewardBeacons final : public session::IBeaconSender {
public:
    void Get(const std::string& url) override { urls.push_back(url); }
    void Post(const std::string&, const std::string&) override {}
    std::vector<std::string> urls;
};

// The pack id 1000003 and the price 648 are the ones Recharge() orders and pays with, so the two
// places have to change together.
gameserver::GameServerSettings RewardServerSettings(const std::filesystem::path& db) {
    gameserver::GameServerSettings s;
    s.databasePath = db.string();
    s.giftPacks = {{1000003, {648, {{4, "", 60}}}}};
    return s;
}

// Holds two separate sides of one account: `game` is the server's record, `store` is the client's.
// Requests queue in `transport` and reach the server when Exchange() runs, so a test can check
// what was sent before anything is answered. Many checks come in pairs, ServerHeld() for the
// server and `store` for the client, because a reward has to show up in both.
class RechargeRewards : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // The lambda holds `this`, so TearDown sets the clock back to null before the fixture goes
        // away.
        gameserver::SetPlayerClock([this] { return clock; });
        RegisterSocialPanels();
        RegisterShopPanels();
        // The manager is shared by the whole process, so terms left by an earlier test are cleared
        // before this source is added.
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        // The Chinese text is itself the lookup key. With the short replacement a tip for the
        // third box reads "day 3", which the test can compare exactly.
        source.SetTerm("到达第{0}天可领取", 0, "day {0}");
        source.SetTerm("领取成功", 0, "claimed");
        source.SetTerm("TransferInfo_06", 0, "exchanged {0}");
        source.SetTerm("TransferInfo_09", 0, "no exchanges left");
        // Just the first and fourth lines get a term, since the transfer test reads TransferTxt1
        // and TransferTxt4 alone. The key is the table's path plus the name listed in
        // BaseI2LocalizeConfig below.
        source.SetTerm("Config/BaseI2LocalizeConfig/Transfer_0", 0, "first");
        source.SetTerm("Config/BaseI2LocalizeConfig/Transfer_3", 0, "fourth");
        localization::LocalizationManager::AddSource(std::move(source));
        // The client's copies of the shipped boxes: 210000 one entry, 210002 two.
        tables->Table("NewTreasureConfig", {{"210000", {{"Rarity", "2"}, {"NewTreasureItemConfig", "1"}}},
                                            {"210001", {{"Rarity", "3"}, {"NewTreasureItemConfig", "3"}}},
                                            {"210002", {{"Rarity", "3"}, {"NewTreasureItemConfig", "3;1"}}},
                                            {"200009", {{"Rarity", "3"}}}},
                      true);
        // Entry 1 is 50 of type 4 and entry 3 is 100 of type 0. Box 210000 points to entry 1,
        // which is where the 50 crystals expected after claiming the first box come from.
        tables->Table("NewTreasureItemConfig", {{"1", {{"Type", "4"}, {"NumRandom", "50"}}}, {"3", {{"Type", "0"}, {"NumRandom", "100"}}}});
        // Lists inside a field are split by semicolons and matched by position: pack 1 pairs types
        // "0;4" with amounts "100;10", so it gives 100 of type 0 and 10 of type 4. Packs 3 and 4
        // are there for the reply that lists four packs.
        tables->Table("GiftpackRebateConfig", {{"1", {{"Type", "0;4"}, {"Config", ";"}, {"Num", "100;10"}, {"GiftPackIconPath", "GiftPack/Rebate_1"},
                                                      {"Name_I2Localize", "Rebate_1_Name"}}},
                                               {"2", {{"Type", "4"}, {"Num", "1"}, {"Name_I2Localize", "Rebate_2_Name"}}},
                                               {"3", {{"Type", "4"}, {"Num", "2"}}},
                                               {"4", {{"Type", "4"}, {"Num", "3"}}}});
        tables->Table("BaseI2LocalizeConfig", {{"TransferDetail", {{"value1_I2Localize", "Transfer_0;Transfer_1;Transfer_2;Transfer_3"}}}}, true);
        tables->Table("CardConfig", {{"Fire_Card1", {{"Name_I2Localize", "Fire"}}}, {"Ice_Card1", {{"Name_I2Localize", "Ice"}}},
                                     {"Wind_Card1", {{"Name_I2Localize", "Wind"}}}});
        // The three cards differ where the card box draws differently: Fire_Card1 has rarity 3,
        // Ice_Card1 has rarity 2 with IsCollect set, and Wind_Card1 has rarity 2 without it. The
        // frame sprite checks depend on these values.
        tables->Table("NewCardPackageConfig",
                      {{"Fire_Card1", {{"Rarity", "3"}, {"NewCardTypeConfig", "1001"}, {"UISpriteBig", "Card/Fire_big"}, {"MaterialConfig", "150"},
                                       {"LevelUpNeedMaterialNum", "10;20;30"}}},
                       {"Ice_Card1", {{"Rarity", "2"}, {"IsCollect", "1"}, {"NewCardTypeConfig", "1001"}, {"UISpriteBig", "Card/Ice_big"},
                                      {"MaterialConfig", "150"}, {"LevelUpNeedMaterialNum", "10;20;30"}}},
                       {"Wind_Card1", {{"Rarity", "2"}, {"NewCardTypeConfig", "1001"}, {"UISpriteBig", "Card/Wind_big"}, {"MaterialConfig", "150"},
                                       {"LevelUpNeedMaterialNum", "10;20;30"}}}});
        tables->Table("NewCardTypeConfig", {{"1001", {{"CardBackSprite", "Card/back_1001"}}}});
        // Runs after the last table is registered, so the rows above are in place when they are
        // loaded.
        tables->Load();

        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        // A second account on the same server, there to prove that actions of "me" leave it alone.
        // It is a copy of the first with a new uid and nickname.
        gameserver::Account other = a;
        other.uid = "other";
        other.nickname = "Bo";
        ASSERT_TRUE(game.store().Create(other, {{0, 0}}));
        // Gives "other" a balance of 9 that the transfer test reads back after a refused request.
        gameserver::PlayerLedger(game.store()).Add("other", 4, 9);

        player::UserDataServices services = ConnectedPlayerServices();
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        // From here the panels work on this test's store instead of the one in `tables`. TearDown
        // points UIUtils back before it destroys the store.
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        // Both records are read straight from the server without a request. They describe the
        // account before any recharge, so a test that recharges has to fetch them again.
        store->mutableData().firstRechargeInfo = std::make_shared<net::S2C_FirstRechargeInfoData>(gameserver::FirstRechargeState(game, "me"));
        store->mutableData().buyGiftInfo = std::make_shared<net::S2C_BuyGiftInfo>(gameserver::RebateState(game, "me"));
        session::LogManager::Instance().ResetForTesting();
        // LogManager gets the address of a fixture member, which is why TearDown resets it first.
        session::LogManager::Instance().Init("http://log.test", "0", &beacons);
    }
    void TearDown() override {
        session::LogManager::Instance().ResetForTesting();
        // The transfer test stores a lambda that refers to a local variable of its body. That
        // variable is gone by now, so the hook is cleared before the popups are destroyed.
        NewTransferNotification::disconnect = nullptr;
        // Popups stay cached after they are hidden, so each one is destroyed here. This and the
        // frame after it run while the store still exists, and the next test starts with new
        // panels and row counts of zero.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        gameserver::SetPlayerClock(nullptr);
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
        std::error_code ec;
        // The error_code overload reports a failure in `ec` instead of throwing, so a failed
        // cleanup does not fail the test.
        std::filesystem::remove_all(dbDir, ec);
    }

    // The server answers every request sent so far.
    void Exchange() {
        // The first Settle lets pending UI work send its requests, and the last one lets the
        // panels react to the replies. `answered` carries over between calls, so a request that
        // was answered earlier is not answered again.
        Settle();
        AnswerRequests(transport, game, answered);
        Settle();
    }
    // Feeds the client a server message built by the test, without involving `game`. The message
    // is taken by non-const reference because absent records are filled in before it is turned
    // into bytes. The client sees those bytes, so the caller may edit the same object and deliver
    // it again.
    void Deliver(net::BaseProtocol& m) {
        gameserver::FillAbsentRecords(m);
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
        Settle();
    }
    // Decodes everything the client has sent since the test began and keeps the messages of type
    // M, in sending order. The list is never emptied, so counts are running totals: a check after
    // a second send expects 2, not 1.
    template <class M>
    std::vector<M> Sent() {
        std::vector<M> out;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            if (auto* typed = dynamic_cast<M*>(m.get())) out.push_back(*typed);
        }
        return out;
    }
    // A real-money order of the account, paid and granted by the server.
    void Recharge() {
        // An order goes through three steps: placed, reported paid, then confirmed, where the
        // callback accepts whatever it is asked. Only the server side changes, so the client
        // learns of the recharge when the test asks for the state again. A failed ASSERT leaves
        // this helper but not the test that called it.
        const auto order = game.orders().Place(game.store(), "me", 1000003, 1);
        ASSERT_TRUE(order);
        ASSERT_TRUE(game.orders().NotifyPaid(*order, 648));
        std::vector<gameserver::GiftPackReward> rewards;
        ASSERT_EQ(game.orders().ConfirmPaid(game.store(), "me", *order, rewards, [](const auto&) { return true; }),
                  gameserver::OrderDesk::Confirm::Granted);
    }
    // Reads the balance from the server's store on each call, so it shows what was really granted,
    // whatever the client displays.
    int ServerHeld(const std::string& uid, int type) { return gameserver::PlayerLedger(game.store()).Balance(uid, type); }
    void ConfirmDialog(bool yes) {
        // The click that opens the dialog has only just happened, so it is given time to appear
        // before the driver looks for it.
        Settle();
        UIDriver confirm = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
        ASSERT_TRUE(confirm.Root().ActiveInHierarchy());
        confirm.Click(yes ? "Background/ConfirmBtn" : "Background/CancelBtn");
        Settle();
    }
    // The reward reveal of a claim, closed.
    void CloseReveal() {
        // Also serves as a check: a claim that opened no reveal fails here. Cached() can return
        // null, so the pointer is tested before it is used.
        engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
        ASSERT_TRUE(reveal && reveal->IsVisible());
        UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
        Settle();
    }
    bool Shown(UIDriver& d, const std::string& path) { return d.State(path).active; }

    // The process id keeps test processes that run at the same time in separate directories.
    std::filesystem::path dbDir = std::filesystem::temp_directory_path() / ("recharge_rewards_test_" + std::to_string(::getpid()));
    // Declared for its side effect. Members are initialised in order of declaration, so the
    // directory exists before `game` is given a database path inside it. Keep dbDir, dirMade and
    // game in this order.
    bool dirMade = std::filesystem::create_directories(dbDir);
    // Ten minutes past midnight UTC of day 20000 since the epoch, which is 1728000600 seconds. No
    // day boundary falls inside a test, so a recharge made now counts as day 1.
    int64_t clock = 20000 * 86400 + 600;
    gameserver::GameServer game{RewardServerSettings(dbDir / "accounts.db")};
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    // A pointer because the store needs the network manager and services that are ready only in
    // SetUp, and because TearDown must destroy it at a chosen moment.
    std::unique_ptr<player::UserDataManager> store;
    RewardBeacons beacons;
};

constexpr const char* kGet = "Background/GetBtn";
constexpr const char* kGo = "Background/GoBtn";
constexpr const char* kTip = "Background/TipTxt";

TEST_F(RechargeRewards, TheFirstRechargeOfferShowsTheServersDayAndGrantsOnlyAReachedBoxOnce) {
    UINotificationUtil::ShowNewFirstRechargeLoginPushNotification();
    Exchange();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewFirstRechargeLoginPushNotification);
    // The popup is hidden on close, not destroyed, so `d` and `panel` stay valid through the close
    // and reopen below.
    auto& panel = Panel<NewFirstRechargeLoginPushNotification>(UINotificationUtil::NewFirstRechargeLoginPushNotification);
    // Without a recharge: only the go button, whatever the tab.
    for (int tab = 1; tab <= 3; ++tab) {
        d.Click("Background/BtnGroup/Btn" + std::to_string(tab));
        EXPECT_TRUE(Shown(d, kGo)) << tab;
        EXPECT_FALSE(Shown(d, kGet)) << tab;
        EXPECT_FALSE(Shown(d, kTip)) << tab;
    }
    // The loop ended on the third tab, so that one is lit and the first is not.
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/BtnGroup/Btn3")), NewFirstRechargeLoginPushNotification::kTabOn);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/BtnGroup/Btn1")), NewFirstRechargeLoginPushNotification::kTabOff);

    Recharge();
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::NewFirstRechargeLoginPushNotification)->IsVisible())
        << "its close leaves the page";
    UINotificationUtil::ShowNewFirstRechargeLoginPushNotification();
    Exchange();
    EXPECT_TRUE(panel.isRecharge()) << "the state is asked for at every show";
    EXPECT_EQ(panel.curIndex(), 0) << "day 1 opens the first box";
    EXPECT_TRUE(Shown(d, kGet));
    EXPECT_FALSE(Shown(d, kGo));
    d.Click("Background/BtnGroup/Btn3");
    EXPECT_FALSE(Shown(d, kGet)) << "day 3 has not come";
    EXPECT_EQ(d.ReadText(kTip), "day 3");
    // The third box lists two entries, so showing it needed a second cell.
    EXPECT_EQ(panel.cellsMade(), 2u);

    // A claim of a box whose day has not come, as a client could send it: refused, nothing given.
    const int diamondsBefore = ServerHeld("me", 0);
    // Boxes are numbered from 1 here, while curIndex() and getType count from 0.
    store->ClaimFirstRecharge(3);
    Exchange();
    EXPECT_EQ(ServerHeld("me", 0), diamondsBefore);
    EXPECT_EQ(store->diamond(), 0);
    // The extra parentheses keep the commas in the braces from splitting the macro's arguments.
    EXPECT_EQ((*store->data().firstRechargeInfo->getType), (std::vector<int32_t>{0, 0, 0}));
    EXPECT_EQ(d.ReadText(kTip), "day 3") << "a refusal changes nothing on screen";

    d.Click("Background/BtnGroup/Btn1");
    d.Click(kGet);
    Exchange();
    CloseReveal();
    EXPECT_EQ(ServerHeld("me", 4), 50);
    EXPECT_EQ(store->crystal(), 50) << "the store credits the box it claimed";
    EXPECT_FALSE(Shown(d, kGet)) << "a claimed box";
    EXPECT_EQ((*store->data().firstRechargeInfo->getType), (std::vector<int32_t>{1, 0, 0}));
    ASSERT_FALSE(beacons.urls.empty());
    EXPECT_NE(beacons.urls.back().find("30024"), std::string::npos);
    // The same claim again reaches the server and is refused.
    store->ClaimFirstRecharge(1);
    Exchange();
    EXPECT_EQ(ServerHeld("me", 4), 50);
    EXPECT_EQ(store->crystal(), 50);

    // Two boxes of two entries and one: switching hides the second cell and reuses it.
    d.Click("Background/BtnGroup/Btn3");
    d.Click("Background/BtnGroup/Btn1");
    EXPECT_EQ(panel.cellsMade(), 2u);
    d.Click("Background/BtnGroup/Btn3");
    EXPECT_EQ(panel.cellsMade(), 2u) << "no new cells";

    // A server day past the three boxes opens the last one.
    net::S2C_FirstRechargeInfoData late = *store->data().firstRechargeInfo;
    late.rtCode = 2001;
    late.day = 4;
    Deliver(late);
    EXPECT_EQ(panel.curIndex(), 2);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/BtnGroup/Btn3")), NewFirstRechargeLoginPushNotification::kTabOn);
    EXPECT_TRUE(Shown(d, kGet)) << "day 4 has reached the third box";
    // An info reply of day 0 opens the first.
    late.day = 0;
    Deliver(late);
    EXPECT_EQ(panel.curIndex(), 0);
}

TEST_F(RechargeRewards, TheRebateRowsFollowTheServersCountsAndClaimOneAtATime) {
    Recharge();
    // The record stored in SetUp is older than this recharge. It is replaced before the popup
    // opens, because the rows are drawn from the store and no request is answered first.
    store->mutableData().buyGiftInfo = std::make_shared<net::S2C_BuyGiftInfo>(gameserver::RebateState(game, "me"));
    UINotificationUtil::ShowNewRebateNotification();
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewRebateNotification);
    auto& panel = Panel<NewRebateNotification>(UINotificationUtil::NewRebateNotification);
    const std::string rows = "Background/Rows";
    // Row i is child i + 1, since child 0 is not one of the counted rows. Row 0 is the fluorite
    // box, so the server's first pack is row 1.
    auto row = [&](int i) { return &d.Get(rows).Child(static_cast<std::size_t>(i + 1)); };
    auto text = [&](int i, const char* what) { return row(i)->Find(std::string("ItemObj/") + what)->GetComponent<engine::Text>()->text; };
    auto active = [&](int i, const char* what) { return row(i)->Find(std::string("ItemObj/") + what)->ActiveSelf(); };
    ASSERT_EQ(panel.rowsMade(), 3u) << "the fluorite box and the server's two packs";
    EXPECT_EQ(text(0, "NumTxt"), "1/1");
    EXPECT_EQ(text(1, "NumTxt"), "1/1");
    EXPECT_TRUE(active(1, "GetBtn"));

    // This driver is rooted at the row, so the path starts at ItemObj and cannot hit another row's
    // button.
    UIDriver(*row(1)).Click("ItemObj/GetBtn");
    Exchange();
    EXPECT_EQ(LastToastText(), "claimed");
    CloseReveal();
    // The first amount of pack 1's "100;10", matching type 0.
    EXPECT_EQ(ServerHeld("me", 0), 100);
    EXPECT_EQ(store->diamond(), 100);
    EXPECT_EQ(text(1, "NumTxt"), "0/1") << "the reply's counts";
    EXPECT_FALSE(active(1, "GetBtn"));
    EXPECT_TRUE(active(1, "GetTxt"));
    const std::size_t sent = Sent<net::C2S_GetRebateReward>().size();
    // The button is hidden by now, so its handler is called directly to show that it checks the
    // remaining count itself.
    panel.OnGetBtnClick(1);
    EXPECT_EQ(Sent<net::C2S_GetRebateReward>().size(), sent) << "nothing left: nothing sent";

    // A reply listing four packs gives five rows; one listing two hides the last two.
    net::S2C_GetRebateReward reply;
    reply.rtCode = 2001;
    // A new record, so the edits below do not touch the one the store holds.
    reply.buyGiftInfoData = std::make_shared<net::S2C_BuyGiftInfo>(*store->data().buyGiftInfo);
    reply.buyGiftInfoData->giftIdArray = std::vector<int32_t>{1, 2, 3, 4};
    reply.buyGiftInfoData->numArray = std::vector<int32_t>{1, 1, 2, 3};
    reply.buyGiftInfoData->remainNumArray = std::vector<int32_t>{0, 1, 2, 3};
    Deliver(reply);
    EXPECT_EQ(panel.rowsMade(), 5u);
    // Row 4 is the fourth pack, with 3 remaining out of 3.
    EXPECT_EQ(text(4, "NumTxt"), "3/3");
    // Only the id list gets shorter; the count lists keep four entries. The number of visible rows
    // therefore follows the ids: two packs plus the fluorite box leave rows 0 to 2 active, and the
    // other two are kept for reuse.
    reply.buyGiftInfoData->giftIdArray = std::vector<int32_t>{1, 2};
    Deliver(reply);
    EXPECT_EQ(panel.rowsMade(), 5u);
    EXPECT_TRUE(row(2)->ActiveSelf());
    EXPECT_FALSE(row(3)->ActiveSelf());
    EXPECT_FALSE(row(4)->ActiveSelf());
}

TEST_F(RechargeRewards, TheTransferDeletesOnlyTheSessionsAccountAfterTheConfirm) {
    int disconnects = 0;
    // Stands in for the real disconnect, so the test can count calls: none after a refusal, one
    // after the account is deleted.
    NewTransferNotification::disconnect = [&] { ++disconnects; };
    UINotificationUtil::ShowNewTransferNotification();
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewTransferNotification);
    EXPECT_EQ(d.ReadText("Background/TransferTxt1"), "first");
    EXPECT_EQ(d.ReadText("Background/TransferTxt4"), "fourth");
    d.Click("Background/TransferBtn");
    ConfirmDialog(false);
    EXPECT_TRUE(Sent<net::C2S_Transfer>().empty()) << "a cancelled confirm sends nothing";

    // A request naming another account, as a client could send it: refused, that account intact.
    net::C2S_Transfer forged;
    forged.uid = std::string("other");
    // Goes straight to the network manager, past the popup and its confirm, so the refusal has to
    // come from the server.
    tables->net.SendMessage(forged, false);
    Exchange();
    EXPECT_TRUE(game.store().Find("other"));
    EXPECT_EQ(ServerHeld("other", 4), 9);
    EXPECT_EQ(disconnects, 0);
    EXPECT_TRUE(d.Root().ActiveInHierarchy()) << "a refusal leaves the popup open";

    d.Click("Background/TransferBtn");
    ConfirmDialog(true);
    Exchange();
    // The request naming "other" and the confirmed one; the cancelled dialog added nothing. The
    // popup's own request is the last.
    ASSERT_EQ(Sent<net::C2S_Transfer>().size(), 2u);
    EXPECT_EQ(Sent<net::C2S_Transfer>().back().uid.value_or(""), "me");
    EXPECT_FALSE(game.store().Find("me"));
    EXPECT_TRUE(game.store().Find("other"));
    EXPECT_EQ(disconnects, 1);
}

TEST_F(RechargeRewards, TheCardBoxStepsThroughItsListAndAsksForOneExchange) {
    // The server's shipped rows have no orange card and give Ice_Card1 rarity 2 (material 102).
    gameserver::GrantTransferCards(game.store(), "me", 1, 1);
    const std::vector<std::string> list = {"Fire_Card1", "Ice_Card1", "Wind_Card1"};
    // The numbers {2, 0, 1} line up with the card list, so Fire_Card1 at index 0 reads "exchanged
    // 2". The last argument is how many exchanges are left.
    ShowNewTransferCardBoxNotification(0, "Fire_Card1", list, {2, 0, 1}, 1);
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewTransferCardBoxNotification);
    auto& box = Panel<NewTransferCardBoxNotification>(UINotificationUtil::NewTransferCardBoxNotification);
    EXPECT_FALSE(Shown(d, "Background/LastCardBtn"));
    EXPECT_TRUE(Shown(d, "Background/NextCardBtn"));
    EXPECT_TRUE(Shown(d, "Background/Card/Effect")) << "an orange card";
    EXPECT_EQ(d.ReadText("Background/HasExchangeTxt"), "exchanged 2");
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Card/RarityImg")), "NewCardBoxNotiffiction/newCardFrameBig_3");
    d.Click("Background/ExchangeBtn");
    ASSERT_EQ(Sent<net::C2S_TransferRewardExchange>().size(), 1u) << "not owned, little material: no confirm";
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[0].type, 1);
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[0].name.value_or(""), "Fire_Card1");
    Exchange();
    EXPECT_EQ(ServerHeld("me", 101), 0) << "not on the server's orange list: refused";

    d.Click("Background/NextCardBtn");
    EXPECT_EQ(box.showCardID(), "Ice_Card1");
    d.Click("Background/ExchangeBtn");
    Exchange();
    EXPECT_EQ(ServerHeld("me", 102), 210) << "on the server's purple list";
    // Ice_Card1 has IsCollect set, which selects the collection frame. Wind_Card1 has the same
    // rarity without it and gets the plain one.
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Card/RarityImg")), "NewCardBoxNotiffiction/newCardFrameBig_collection_2");
    EXPECT_FALSE(Shown(d, "Background/Card/Effect"));
    d.Click("Background/NextCardBtn");
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/Card/RarityImg")), "NewCardBoxNotiffiction/newCardFrameBig_2");
    EXPECT_FALSE(Shown(d, "Background/NextCardBtn")) << "the last card";
    EXPECT_TRUE(Shown(d, "Background/LastCardBtn"));
    // The next button is hidden on the last card, so the handler is called directly. With three
    // cards the index stays at 2.
    box.OnNextCardClick();
    EXPECT_EQ(box.curIndex(), 2) << "a step past the end stays";

    // A card at level 2 asks first; a cancel sends nothing.
    store->mutableData().newCardPackageData->AddCard("Wind_Card1");
    store->mutableData().newCardPackageData->SetCardLevel("Wind_Card1", 2);
    d.Click("Background/ExchangeBtn");
    ConfirmDialog(false);
    // Still the two requests for Fire_Card1 and Ice_Card1.
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>().size(), 2u);
    d.Click("Background/ExchangeBtn");
    ConfirmDialog(true);
    ASSERT_EQ(Sent<net::C2S_TransferRewardExchange>().size(), 3u);
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[2].type, 2);
    // The index is the card's place in the list, counted from 0. No Exchange() follows, so this
    // part checks the request itself and not the server's answer.
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>()[2].index, 2);

    // No exchanges left: the toast, nothing sent.
    box.UpdateShowCardNum({2, 0, 1}, 0);
    d.Click("Background/ExchangeBtn");
    EXPECT_EQ(LastToastText(), "no exchanges left");
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>().size(), 3u);

    // A list of one card shows neither step button.
    ShowNewTransferCardBoxNotification(0, "Ice_Card1", {"Ice_Card1"}, {0}, 3);
    Settle();
    EXPECT_FALSE(Shown(d, "Background/LastCardBtn"));
    EXPECT_FALSE(Shown(d, "Background/NextCardBtn"));
}

}  // namespace
}  // namespace ui::test
