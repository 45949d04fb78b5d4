// The battle pass over the content builder's bundles, pressed through the UI driver, against an
// in-process game server reading the same rows: claims are granted by the server's season, and
// real-money purchases go through the stand-in channel, whose signed payment notices reach the
// server as the devserver's do.

#include "ui/pass/WarToken.h"

#include <gtest/gtest.h>

#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsHooks.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/Transform.h"
#include "ui/common/LayoutFindings.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "platform/sdkbridge/ChannelStandIn.h"
#include "server/devserver/channel/ChannelService.h"
#include "server/devserver/channel/PaymentWebApi.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "startup/sdk/QVSDKManager.h"
#include "startup/sdk/SDKController.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GuestChannelBackend.h"
#include "ui/common/GameServerLink.h"
#include "platform/ui/EventSystem.h"
#include "ui/framework/UIDriver.h"
#include "ui/guide/GuideNotification.h"
#include "ui/guide/RegisterGuide.h"
#include "ui/tours/UnlockWalkthroughs.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/RegisterSocial.h"
#include "platform/ui/RectTransform.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

constexpr const char* kPassKey = "war-token-test-key";

// The channel manager of a paying panel, keeping what each order handed it.
class RecordingChannelManager final : public sdk::QVSDKManager {
public:
    using sdk::QVSDKManager::QVSDKManager;
    // Keeps a copy before passing the order on, so the amounts can be read whatever the base class
    // then does with it.
    void SetData(const sdk::SetDataParam& p) override {
        handed.push_back(p);
        sdk::QVSDKManager::SetData(p);
    }
    std::vector<sdk::SetDataParam> handed;
};

// Six levels of season 1: free diamonds (level 5 gold), paid stars and diamonds (level 5's stars gold).
ui::test::Rows SeasonRows() {
    ui::test::Rows rows;
    for (int level = 1; level <= 6; ++level) {
        // The semicolon lists run in parallel: entry i of the type, the number and the gold flag
        // describe one paid reward. Level 5 gives 50 free diamonds flagged gold, five of type 2
        // flagged gold, and one of type 0 that is not.
        rows.push_back({std::to_string(level), {{"Level", std::to_string(level)}, {"SeasonIndex", "1"}, {"CommonType", "0"},
                                                {"CommonNum", std::to_string(10 * level)}, {"CommonRewardIndex", level == 5 ? "1" : "0"},
                                                {"SpecialType", "2;0"}, {"SpecialNum", std::to_string(level) + ";1"},
                                                {"SpecialRewardIndex", level == 5 ? "1;0" : "0;0"}}});
    }
    return rows;
}

// Holds client and server in one process. SetUp works in dependency order: tables, server, payment
// endpoint, account, client store, then the SDK login. TearDown takes them apart while whatever
// still points at them is alive.
class WarTokenPanelTest : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // sodium_init returns 1 when the library is already initialised and a negative number on
        // failure, so a later test in the same process passes here too.
        ASSERT_GE(sodium_init(), 0);
        RegisterSocialPanels();
        RegisterPassPanels();
        // Terms are process-wide, so those of an earlier test are dropped first. Texts without a
        // term here are expected as their keys, such as "WarTokenTime_02" in the clock test.
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("Config/BaseI2LocalizeConfig/Purchasing_0", 0, "购买中");
        // Short Latin units keep the expected countdown strings readable: 90061 seconds come out
        // as 1d1h1m1s, apart from the colour tags.
        for (const auto& [unit, text] : {std::pair{"天", "d"}, std::pair{"时", "h"}, std::pair{"分", "m"}, std::pair{"秒", "s"}}) {
            source.SetTerm(std::string("Config/BaseI2LocalizeConfig/") + unit, 0, text);
        }
        localization::LocalizationManager::AddSource(std::move(source));
        Both("SeasonWarTokenConfig", SeasonRows());
        // Prices are in hundredths of the unit shown: 600 is the advanced pass, 1800 the special
        // advance without the pass, 1200 the same with it, and 650 one level. The 650 is not a
        // whole amount on purpose of the check: two levels must read 13, where rounding each level
        // first would give 12.
        Both("GiftpackConfig", {{"1000009", {{"Type", "0"}, {"Num", "100"}, {"Price", "600"}}},
                                {"1000010", {{"Type", "0"}, {"Num", "200"}, {"Price", "1200"}}},
                                {"1000011", {{"Type", "0"}, {"Num", "300"}, {"Price", "1800"}}},
                                {"1000012", {{"Type", "0"}, {"Num", "1"}, {"Price", "650"}}}});
        // The second row has a free count of 0, so the free list must show one cell and the paid
        // list two.
        Both("WarTokenAdvancedConfig", {{"1", {{"SeasonIndex", "1"}, {"CommonType", "0"}, {"CommonNum", "5"}, {"SpecialType", "2"}, {"SpecialNum", "3"}}},
                                        {"2", {{"SeasonIndex", "1"}, {"CommonType", "0"}, {"CommonNum", "0"}, {"SpecialType", "2"}, {"SpecialNum", "4"}}}});
        // The pass's levels as both read them: the bar's "0/100" is the server's 100 a level.
        const ui::test::Rows levels = {{"PerWarTokenLevelMax", {{"Value1", "6"}}}, {"PerWarTokenExp", {{"Value1", "100"}}}};
        WriteServerRows(folder.Path(), "BaseSettingConfig", levels);
        tables->Table("BaseSettingConfig", levels, true);
        tables->Table("BaseSettingConfig", {{"SeasonBgPath", {{"Value2", "WarToken/Bg_1"}}}}, true);
        tables->Table("BaseI2LocalizeConfig", {{"Purchasing", {{"value1_I2Localize", "Purchasing_0"}}},
                                               {"SeasonName", {{"value1_I2Localize", "Season_1"}}}},
                      true);
        tables->Table("NewTreasureConfig", {{"200009", {{"Rarity", "2"}, {"ForUIType", "0"}, {"ForUINum", "1"}}}}, true);
        tables->Load();

        gameserver::GameServerSettings settings;
        // Rows and account database both lie in the test's own folder, so no balance or claim
        // carries over from another test.
        settings.configDirectory = folder.Path().string();
        settings.databasePath = (folder.Path() / "accounts.db").string();
        game = std::make_unique<gameserver::GameServer>(settings);
        // The hooks look up game when they are called, so the server has to exist whenever a
        // notice arrives. A paid notice passes the order and its amount in fen to the server's
        // order book.
        paymentApi = std::make_unique<devserver::PaymentWebApi>(
            kPassKey, devserver::PaymentWebApiHooks{
                          [this](const std::string& order, int64_t fen) { return game->orders().NotifyPaid(order, fen); },
                          [this](const std::string& account) { return game->orders().NotifyAdvert(7, account); }});
        // The account's cid must be the open id the channel gives this device. The SDK login
        // further down uses the same "pass-device", which ties the signed-in guest to the account
        // "me".
        session_ = channel.LoginGuest("pass-device");
        ASSERT_TRUE(session_);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.loginType = 7;
        a.cid = session_->openId;
        a.createdAt = 1;
        // Starts with zero of type 0, so a later ServerHeld(0) is exactly what the test was
        // granted.
        ASSERT_TRUE(game->store().Create(a, {{0, 0}}));

        player::UserDataServices services = ConnectedPlayerServices();
        services.runLater = [](double seconds, std::function<void()> call) {
            core::VessaTimerManager::Instance().SetTimer(std::move(call), static_cast<float>(seconds));
        };
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        // UIUtils takes a raw pointer to this store, so TearDown has to point it elsewhere before
        // the store is destroyed.
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        core::UtilsHooks::RegisterDeviceType = [] { return 0; };

        // Closes the payment loop: the channel's notice goes to the payment endpoint, whose hook
        // tells the server's orders that the order is paid. Without it an order could be handed to
        // the channel but never delivered.
        channel.SetPaymentNotice([this](const std::string& notice) { return paymentApi->Accept(notice); });
        // The 7 matches the account's loginType and the type used in the advert hook; all three
        // have to stay the same.
        standIn = std::make_unique<sdkbridge::ChannelStandIn>(backend, sdkbridge::ChannelStandInSettings{"1", "b7e1c04f93da2865fe0b7c3d91a4f582", 7});
        sdkbridge::AndroidBridge::Instance().Reset();
        sdkbridge::AndroidBridge::Instance().Install(standIn.get());
        sdkServices->mobilePlatform = true;
        sdk::SDKController::InitSDK(sdkServices);
        // The choice has to be in place before Login, which is finished by the Pump that follows;
        // the session is therefore checked after it.
        standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "pass-device"};
        sdk::SDKController::SDKManager()->Login();
        Pump();
        ASSERT_TRUE(standIn->Session());
        // Separate recorders for the two popups let a test tell which of them handed over an
        // order. They sit in static members, so TearDown clears them to keep them out of the next
        // test.
        levelChannel = std::make_shared<RecordingChannelManager>();
        advanceChannel = std::make_shared<RecordingChannelManager>();
        NewWarTokenBuyLevelNotification::channelForTesting = levelChannel;
        NewWarTokenAdvancedNotification::channelForTesting = advanceChannel;
    }
    void TearDown() override {
        // The cached panels go first and a frame runs after them, while the account, channels and
        // server they may still reach are alive.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        NewWarTokenBuyLevelNotification::channelForTesting.reset();
        NewWarTokenAdvancedNotification::channelForTesting.reset();
        sdk::SDKController::Reset();
        sdkbridge::AndroidBridge::Instance().Reset();
        core::UtilsHooks::ResetForTesting();
        // Must come before store.reset(), or UIUtils would be left with a pointer to a destroyed
        // store.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        game.reset();
        CommonPopupWorld::TearDown();
    }

    // Gives client and server identical rows, so a difference seen in a test comes from behaviour
    // and not from data. Call it before the tables are loaded and the server is built.
    void Both(std::string_view table, const ui::test::Rows& rows) {
        tables->Table(table, rows);
        WriteServerRows(folder.Path(), table, rows);
    }
    // Advances client and server together in steps of 0.1 s. The step at the end point is
    // included, so the default 0.2 makes three steps (0, 0.1 and 0.2) and runs 0.3 s. The small
    // margin keeps that last step when adding 0.1f drifts slightly upwards.
    void Pump(float seconds = 0.2f) {
        for (float t = 0; t < seconds + 1e-4f; t += 0.1f) {
            // SDK work is pumped before the requests are answered, so that what it sends is
            // answered in this step, and again afterwards, so that what the replies start need not
            // wait for the next one.
            sdk::SDKController::Pump(0);
            AnswerRequests(transport, *game, answered);
            sdk::SDKController::Pump(0);
            Run(0.1f);
        }
    }
    // Decodes each recorded operation from its frame again and keeps those of type M. The
    // recording is not cleared during a test, so counts add up from its start: one claim followed
    // by a second gives 2, not 1.
    template <class M>
    std::vector<M> SentOf() {
        std::vector<M> out;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            if (auto* typed = dynamic_cast<M*>(m.get())) out.push_back(*typed);
        }
        return out;
    }
    // Asks the server object directly, without the transport, so it shows the true state even when
    // the client has not been told of it.
    net::S2C_WartokenView ServerPass() { return gameserver::WartokenState(*game, "me"); }
    // The store gets the server's current view before the panel is shown; the Pump then lets the
    // panel's own request be answered. Add experience before calling this, so that the snapshot
    // and the reply agree.
    void OpenPass() {
        store->mutableData().wartokenData = std::make_shared<net::S2C_WartokenView>(ServerPass());
        UINotificationUtil::ShowNewWarTokenNotification();
        Pump();
        Settle();
    }
    NewWarTokenNotification& Pass() { return Panel<NewWarTokenNotification>(UINotificationUtil::NewWarTokenNotification); }
    NewWarTokenBuyLevelNotification& Levels() {
        return Panel<NewWarTokenBuyLevelNotification>(UINotificationUtil::NewWarTokenBuyLevelNotification);
    }
    NewWarTokenAdvancedNotification& Advance() {
        return Panel<NewWarTokenAdvancedNotification>(UINotificationUtil::NewWarTokenAdvancedNotification);
    }
    // The reward reveal opens over the panels: closed, as a player would.
    void CloseReveals() {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            // The pass and its popups are told from the reveals by path alone, and stay open. The
            // others are hidden, not destroyed.
            if (path.find("WarToken") != std::string::npos) continue;
            if (engine::Popup* p = UINotificationUtil::Cached(path); p && p->IsVisible()) p->Hide();
        }
        Settle();
    }
    int ServerHeld(int type) { return gameserver::PlayerLedger(game->store()).Balance("me", type); }

    // Declared before the server and so destroyed after it, since the server's database and rows
    // lie in this folder.
    testcommon::TempFolder folder{"war_token_test"};
    std::unique_ptr<gameserver::GameServer> game;
    // The lowest hashing limits libsodium accepts keep the guest logins quick.
    devserver::ChannelService channel{{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, kPassKey}};
    std::unique_ptr<devserver::PaymentWebApi> paymentApi;
    GuestChannelBackend backend{channel};
    std::unique_ptr<sdkbridge::ChannelStandIn> standIn;
    std::shared_ptr<sdk::SDKServices> sdkServices = std::make_shared<sdk::SDKServices>();
    std::optional<devserver::ChannelService::Session> session_;
    net::testing::RecordingRoomTransport transport;
    // Passed to AnswerRequests on each step and kept between pumps, so it must not be reset in the
    // middle of a test.
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    std::shared_ptr<RecordingChannelManager> levelChannel, advanceChannel;
};

TEST_F(WarTokenPanelTest, ALevelPurchaseKeepsItsCountAndChargeWhileASecondTapOrASliderMoveSendsNothing) {
    // At 100 experience a level, 200 puts the player at level 2. The target level is then 2 plus
    // the count: 3 on opening, 4 after one tap on the add button.
    gameserver::AddWartokenExp(*game, "me", 200);
    OpenPass();
    ASSERT_EQ(Pass().curLevel(), 2);
    UIDriver pass = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    pass.Click("Background/BuyLevelBtn");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenBuyLevelNotification);
    EXPECT_EQ(d.State("Background/Slider").value, 1.0f);
    d.Click("Background/AddBtn");
    EXPECT_EQ(Levels().buyNum(), 2);
    EXPECT_EQ(Levels().level(), 4);
    EXPECT_EQ(d.ReadText("Background/BuyBtn/Text"), "¥13Buy") << "650 x 2 in whole units";
    EXPECT_EQ(Levels().shownCells(), 2u) << "without the pass, the free rewards of levels 3 and 4";
    // A reward's icon shows, though the icon step hides a material's head frame.
    const engine::Transform& grid = d.Get("Background/Scroll/Content").GetTransform();
    for (std::size_t i = 0; i < grid.ChildCount(); ++i) {
        engine::GameObject& cell = grid.Child(i).GetGameObject();
        // Inactive children, such as the template, are not rewards on show and are skipped.
        if (cell.ActiveSelf()) {
            EXPECT_TRUE(UIDriver(cell).State("TipsBtn/Icon").active) << "cell " << i;
        }
    }
    // The grid's five columns: the template and two cells make one row of 100 (the grid's cell).
    EXPECT_EQ(d.Get("Background/Scroll/Content").GetComponent<engine::RectTransform>()->sizeDelta.y, 100.0f);

    d.Click("Background/BuyBtn");
    EXPECT_EQ(d.ReadText("Background/BuyBtn/Text"), "购买中");
    // Nothing has been pumped since the order, so the server has not answered and the order stays
    // pending through all of these taps.
    d.Click("Background/BuyBtn");
    d.Click("Background/AddBtn");
    EXPECT_EQ(Levels().buyNum(), 3) << "the slider still moves";
    EXPECT_EQ(d.ReadText("Background/BuyBtn/Text"), "购买中") << "but the order stays locked";
    d.Click("Background/BuyBtn");
    ASSERT_EQ(SentOf<net::C2S_PlaceAnOrder>().size(), 1u) << "one order while one is pending";
    EXPECT_EQ(SentOf<net::C2S_PlaceAnOrder>()[0].gifpackNum, 2);

    // Long enough for the order's reply, the hand-over to the channel and the payment to run
    // through.
    Pump(1.5f);
    ASSERT_EQ(levelChannel->handed.size(), 1u);
    EXPECT_EQ(levelChannel->handed[0].productAmount, "2") << "the count ordered, not the slider's 3";
    // Two levels at 650 make 1300; a charge taken from the moved slider would have been 1950.
    EXPECT_EQ(levelChannel->handed[0].totalCharge, "1300");
    EXPECT_EQ(SentOf<net::C2S_PaymentSuccessful>().size(), 1u);
    Pump();
    EXPECT_EQ(ServerPass().wartokenLevel, 4) << "the server added the two levels paid for";
    EXPECT_EQ(Pass().curLevel(), 4) << "the pass asked again";
    EXPECT_FALSE(d.State("").visible) << "the purchase closed";
    CloseReveals();

    // Opening again starts at one level above the new pass level, free to buy.
    pass.Click("Background/BuyLevelBtn");
    Settle();
    EXPECT_EQ(Levels().level(), 5);
    EXPECT_TRUE(Levels().onClick());
    // The count is back at one, and 650 shows as 6: the text drops the fraction, while the amount
    // charged is kept in hundredths.
    EXPECT_EQ(d.ReadText("Background/BuyBtn/Text"), "¥6Buy");
}

// The shipped texts of the level purchase read the target level with its rewards, and the levels
// bought with the level they reach, as the panel fills them in.
TEST_F(WarTokenPanelTest, TheLevelPurchasesShippedTextsReadTheTargetLevelAndTheLevelsBought) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Languages.asset", std::ios::binary);
    ASSERT_TRUE(in) << "no assets/Languages.asset";
    std::stringstream text;
    text << in.rdbuf();
    // Added beside the short terms from SetUp, and before the panel opens, because the panel fills
    // its texts from whatever is loaded then.
    localization::LocalizationManager::AddSource(localization::LanguageSource::Parse(text.str(), "Languages.asset"));
    gameserver::AddWartokenExp(*game, "me", 200);
    OpenPass();
    UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification).Click("Background/BuyLevelBtn");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenBuyLevelNotification);
    // From level 2, one level reaches 3 with one free reward; without the pass the paid rewards
    // are not counted. The next tap makes it level 4 and two rewards.
    EXPECT_EQ(d.ReadText("Background/TopTxt"), "升到3级可获得1件奖励");
    EXPECT_EQ(d.ReadText("Background/SliderTxt"), "购买1级，升到3级");
    d.Click("Background/AddBtn");
    EXPECT_EQ(d.ReadText("Background/TopTxt"), "升到4级可获得2件奖励");
    EXPECT_EQ(d.ReadText("Background/SliderTxt"), "购买2级，升到4级");
}

TEST_F(WarTokenPanelTest, LevelsPastTheSeasonOrARefusedOrderLeaveThePassAsItWas) {
    // 500 experience is level 5 of 6, leaving a single level to buy.
    gameserver::AddWartokenExp(*game, "me", 500);
    OpenPass();
    UIDriver pass = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    pass.Click("Background/BuyLevelBtn");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenBuyLevelNotification);
    // A request of two levels at level 5 of 6, as a client past the slider would send it.
    net::C2S_PlaceAnOrder order;
    // Sent straight through the net manager, because the panel would not offer this count. 5 + 2 =
    // 7 lies past the sixth level, so the limit has to hold on the server.
    order.uid = std::string("me");
    order.gifpackID = NewWarTokenBuyLevelNotification::kProductId;
    order.gifpackNum = 2;
    tables->net.SendMessage(order, false);
    Pump();
    EXPECT_TRUE(levelChannel->handed.empty()) << "refused by the server: nothing to pay";
    // A purchase of one level still goes through, so the refused order has neither locked the
    // panel nor blocked the next order.
    d.Click("Background/BuyBtn");
    Pump(1.5f);
    Pump();
    EXPECT_EQ(ServerPass().wartokenLevel, 6);
    EXPECT_EQ(Pass().curLevel(), 6);
    CloseReveals();
    pass.Click("Background/BuyLevelBtn");
    EXPECT_FALSE(d.State("").visible) << "at the maximum level the button opens nothing";
}

TEST_F(WarTokenPanelTest, TheTrackShowsTheServersStateAndClaimsAreGrantedOnceForItsSeason) {
    gameserver::AddWartokenExp(*game, "me", 200);
    OpenPass();
    NewWarTokenNotification& p = Pass();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    ASSERT_EQ(p.warTokenItemsList().size(), 6u);
    // The guide points at these three in this order, so the order matters as much as the targets.
    const auto highlights = p.GetHeightLightItem();
    EXPECT_EQ(highlights[0], &p.warTokenItemsList()[0]->go()) << "the guide's first highlight: the first level row, whose frame shows only on gold rows";
    EXPECT_EQ(highlights[1], &d.Get("Background/BuyLevelBtn"));
    EXPECT_EQ(highlights[2], &d.Get("Background/LevelUpTokenBtn"));
    EXPECT_EQ(p.num(), 5) << "levels 0 to 4 preview 5";
    EXPECT_EQ(p.shownBigRewards(), 2u);
    EXPECT_TRUE(d.State("Background/LockIcon").active) << "no advanced pass";
    EXPECT_EQ(d.ReadText("Background/CurLevel"), "2");
    const auto& rows = p.warTokenItemsList();
    // Rows count from zero: rows[0] is level 1, rows[2] is level 3, one above the player's level
    // 2.
    EXPECT_TRUE(rows[0]->pulsing()) << "reached and unclaimed";
    EXPECT_FALSE(rows[2]->pulsing()) << "not reached";
    EXPECT_FALSE(rows[0]->specialItem()[0]->pulsing()) << "no pass: the paid cells do not pulse";
    p.OnWartokenViewCallBack(ServerPass());
    EXPECT_TRUE(rows[0]->pulsing()) << "drawn again: still one pulse";

    // A tap on a level not reached, and on a paid reward without the pass, sends nothing.
    rows[3]->OnCommonBtnClick();
    rows[0]->specialItem()[0]->OnSpecialTokenBtnClick();
    Pump();
    EXPECT_TRUE(SentOf<net::C2S_WartokenGain>().empty());

    rows[0]->OnCommonBtnClick();
    Pump();
    // Level 1's free reward is 10 x 1 diamonds. Comparing the client's store with the ledger shows
    // that the client took over the server's grant.
    EXPECT_EQ(ServerHeld(0), 10);
    EXPECT_EQ(store->diamond(), ServerHeld(0));
    EXPECT_TRUE(rows[0]->isCurGet());
    EXPECT_FALSE(rows[0]->pulsing());
    rows[0]->OnCommonBtnClick();
    Pump();
    EXPECT_EQ(SentOf<net::C2S_WartokenGain>().size(), 1u) << "claimed: a toast, nothing sent";
    CloseReveals();

    d.Click("Background/AllGetBtn");
    Pump();
    EXPECT_EQ(ServerHeld(0), 10 + 20) << "only level 2's free reward was left";
    EXPECT_EQ(store->diamond(), ServerHeld(0));
    CloseReveals();
    d.Click("Background/AllGetBtn");
    Pump();
    // The two requests are the single claim and the first claim-all; the second claim-all adds
    // none.
    EXPECT_EQ(SentOf<net::C2S_WartokenGain>().size(), 2u) << "everything reached is claimed";

    // A claim naming another season is the server's to refuse, with nothing granted.
    ASSERT_TRUE(store->ClaimWartoken(2, 0, false, true));
    Pump();
    EXPECT_EQ(ServerHeld(0), 10 + 20);
    EXPECT_EQ(store->diamond(), ServerHeld(0));
}

TEST_F(WarTokenPanelTest, TheAdvancedPassIsBoughtOnceAndOpensThePaidTrack) {
    // 100 experience reaches level 1, so one paid reward becomes claimable as soon as the pass is
    // bought.
    gameserver::AddWartokenExp(*game, "me", 100);
    OpenPass();
    UIDriver pass = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    pass.Click("Background/LevelUpTokenBtn");
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenAdvancedNotification);
    EXPECT_TRUE(d.State("Background/NormalBuyBtn").active);
    EXPECT_TRUE(d.State("Background/SpecialBuyBtn").active);
    EXPECT_FALSE(d.State("Background/SpecialTxt").active);
    EXPECT_FALSE(d.State("Background/MasterTxt").active);
    EXPECT_EQ(d.ReadText("Background/SpecialBuyBtn/Text"), "¥18Buy") << "the special advance without the pass";
    EXPECT_EQ(Advance().shownRewards(false), 1u) << "the first list stops at the row without a count";
    EXPECT_EQ(Advance().shownRewards(true), 2u);
    // Each list is named above its cells, and nothing of the panel lies outside or over another.
    EXPECT_FALSE(d.ReadText("Background/FreeTxt").empty());
    EXPECT_FALSE(d.ReadText("Background/SpecialLabel").empty());
    // The layout check returns its findings as text; an empty text means there are none.
    EXPECT_EQ(LayoutFindingsAtEveryScreen(d.Root()), "");

    d.Click("Background/NormalBuyBtn");
    EXPECT_FALSE(d.State("Background/SpecialBuyBtn").interactable) << "both buttons wait for the order";
    // Calls the handler directly, past the disabled button, to show that the handler refuses a
    // second order by itself.
    Advance().OnBuy(true);
    EXPECT_EQ(SentOf<net::C2S_PlaceAnOrder>().size(), 1u);
    Pump(1.5f);
    Pump();
    ASSERT_EQ(advanceChannel->handed.size(), 1u);
    EXPECT_EQ(advanceChannel->handed[0].totalCharge, "600");
    EXPECT_EQ(ServerPass().special, 1);
    // The 100 diamonds are the Num of the 600 gift pack, added to a balance that began at zero.
    EXPECT_EQ(ServerHeld(0), 100);
    EXPECT_FALSE(d.State("").visible) << "closed after the new pass state";
    EXPECT_EQ(Pass().isBuy(), 1);
    EXPECT_FALSE(UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification).State("Background/LockIcon").active);
    EXPECT_TRUE(Pass().warTokenItemsList()[0]->specialItem()[0]->pulsing()) << "the paid reward of level 1 is claimable";
    CloseReveals();

    pass.Click("Background/LevelUpTokenBtn");
    Settle();
    EXPECT_FALSE(d.State("Background/NormalBuyBtn").active) << "bought";
    EXPECT_EQ(d.ReadText("Background/SpecialBuyBtn/Text"), "¥12Buy") << "the special advance with the pass";
    // The popup is cached and shown again, so cells from the first opening have to be reused or
    // cleared and not added to.
    EXPECT_EQ(Advance().shownRewards(false), 1u) << "opened again: each reward once";
    EXPECT_EQ(Advance().shownRewards(true), 2u);
    // The advanced pass again, as a replaying client would order it: refused.
    net::C2S_PlaceAnOrder again;
    // Skips the popup, which no longer offers this purchase, so the refusal has to come from the
    // server. The channel is handed nothing more.
    again.uid = std::string("me");
    again.gifpackID = NewWarTokenAdvancedNotification::kNormalAdvance;
    again.gifpackNum = 1;
    tables->net.SendMessage(again, false);
    Pump();
    EXPECT_EQ(advanceChannel->handed.size(), 1u);
}


// A view reply as the server would send it for season 1.
net::S2C_WartokenView PassView(int level, int special, int buyTime, int gainTime) {
    net::S2C_WartokenView v;
    v.rtCode = 2001;
    v.seasonIndex = 1;
    v.special = special;
    v.wartokenLevel = level;
    v.wartokenExp = 0;
    // One entry for each of the six levels, to match the rows of SeasonRows.
    v.wartokenItem = std::vector<int32_t>(6, 0);
    v.wartokenSpecialItem = std::vector<int32_t>(6, 0);
    v.surplusBuyTime = buyTime;
    v.surplusGainTime = gainTime;
    v.buyNum = std::vector<int32_t>{special, 0, 0};
    return v;
}

TEST_F(WarTokenPanelTest, TheMilestoneAndTheClocksFollowTheViewReply) {
    OpenPass();
    NewWarTokenNotification& p = Pass();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    const struct {
        int level, previewed;
        const char* exp;
    } milestones[] = {{0, 5, "0/100"}, {4, 5, "0/100"}, {5, 5, "0/100"}, {6, 6, "已满级"}};
    for (const auto& m : milestones) {
        // The reply is handed to the panel directly, so level and clocks can be set without a
        // matching server state. The milestone is the next multiple of five above the level (0 and
        // 4 give 5, 5 gives 10), and at the maximum it is the last level, 6.
        p.OnWartokenViewCallBack(PassView(m.level, 0, 100, 200));
        // The season has six levels: level 5 previews 10, past its rows, so its own row stays.
        EXPECT_EQ(p.num(), m.level == 5 ? 10 : m.previewed) << m.level;
        // A milestone without a row shows no reward slot (no blank picture).
        EXPECT_EQ(d.State("Background/BigReward/NormalBtn").active, m.level != 5) << m.level;
        EXPECT_EQ(d.ReadText("Background/CurExp"), m.exp) << m.level;
    }
    // PassView sends zero experience, so the full bar comes from the level alone.
    EXPECT_EQ(d.State("Background/ExpSlider").value, 100.0f) << "full at the maximum";

    // 90061 is 86400 + 3600 + 60 + 1, one of each unit. The next case shows that units at zero are
    // still written out.
    EXPECT_EQ(NewWarTokenNotification::GetTimeString(90061),
              "<color=#F7C323>1</color>d<color=#F7C323>1</color>h<color=#F7C323>1</color>m<color=#F7C323>1</color>s");
    EXPECT_EQ(NewWarTokenNotification::GetTimeString(59),
              "<color=#F7C323>0</color>d<color=#F7C323>0</color>h<color=#F7C323>0</color>m<color=#F7C323>59</color>s");

    // Two seconds of buying, then claims only; a second reply does not speed the clocks up.
    p.OnWartokenViewCallBack(PassView(2, 0, 2, 4));
    Run(0.5f);
    p.OnWartokenViewCallBack(PassView(2, 0, 2, 4));
    // One whole second after the second reply both clocks have dropped by one, from 2 to 1 and
    // from 4 to 3. Had the first reply's countdown kept running beside the new one, they would
    // read 0 and 2. The extra 0.05 keeps the check clear of the tick itself.
    Run(1.05f);
    EXPECT_EQ(p.lastBuyTime(), 1);
    EXPECT_EQ(p.lastGainTime(), 3);
    EXPECT_TRUE(d.State("Background/BuyLevelBtn").active);
    Run(1.0f);
    EXPECT_EQ(p.lastBuyTime(), 0);
    // The buttons are checked one second after the buying clock reads 0; claims still have a
    // second left at this point.
    Run(1.0f);
    EXPECT_FALSE(d.State("Background/BuyLevelBtn").active) << "levels can no longer be bought";
    EXPECT_FALSE(d.State("Background/LevelUpTokenBtn").active);
    EXPECT_EQ(d.ReadText("Background/LastTime"), "WarTokenTime_02");
    // Runs well past the last second, so the claim clock has to stop at 0 and not go negative.
    Run(3.0f);
    EXPECT_EQ(p.lastGainTime(), 0);
    // Level 2 is reached and nothing is marked claimed, so the closed window is what holds both
    // claims back.
    p.OnAllGetBtnClick();
    p.warTokenItemsList()[0]->OnCommonBtnClick();
    Pump();
    EXPECT_TRUE(SentOf<net::C2S_WartokenGain>().empty()) << "the claim window closed";
}

// The big reward's free slot shows only with the picture of a row: not before the server's view
// reply, nor for a season without rows.
TEST_F(WarTokenPanelTest, TheBigRewardSlotWaitsForAReplyNamingItsRow) {
    // Unlike OpenPass, nothing is pumped here, so the panel has the stored view but no reply yet.
    store->mutableData().wartokenData = std::make_shared<net::S2C_WartokenView>(ServerPass());
    UINotificationUtil::ShowNewWarTokenNotification();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewWarTokenNotification);
    EXPECT_FALSE(d.State("Background/BigReward/NormalBtn").active) << "before the reply";
    net::S2C_WartokenView unknown = PassView(0, 0, 100, 200);
    // SeasonRows has season 1 alone, so season 9 finds no row to take a picture from.
    unknown.seasonIndex = 9;
    Pass().OnWartokenViewCallBack(unknown);
    EXPECT_FALSE(d.State("Background/BigReward/NormalBtn").active) << "a season without rows";
    Pass().OnWartokenViewCallBack(PassView(0, 0, 100, 200));
    EXPECT_TRUE(d.State("Background/BigReward/NormalBtn").active);
}

TEST_F(WarTokenPanelTest, ALevelPreviewWithThePassListsGoldPaidThenGoldFreeThenTheOthers) {
    gameserver::AddWartokenExp(*game, "me", 300);
    OpenPass();
    // Shown for level 3 with the pass, so a target of 6 covers levels 4 to 6 with three rewards
    // each, nine in all.
    ShowNewWarTokenBuyLevelNotification(3, 1);
    Settle();
    const auto preview = Levels().GetShowRewardCount(6);
    std::vector<std::string> got;
    // Writes each entry as its level, then "f" for the free reward or "p" and the index of the
    // paid one; a negative paid index marks the free reward.
    for (const auto& e : preview) got.push_back(std::to_string(e.row->Level) + (e.paid < 0 ? "f" : "p" + std::to_string(e.paid)));
    // Level 5 holds both gold rewards, so its first paid and its free one lead. The rest follow
    // with paid before free, each group by rising level.
    EXPECT_EQ(got, (std::vector<std::string>{"5p0", "5f", "4p0", "4p1", "5p1", "6p0", "6p1", "4f", "6f"}));
    EXPECT_TRUE(preview[0].big);
    ShowNewWarTokenBuyLevelNotification(3, 0);
    Settle();
    EXPECT_EQ(Levels().GetShowRewardCount(6).size(), 3u) << "without the pass, the free rewards only";
    // A target of 9 stops at the last row and gives the free rewards of levels 4, 5 and 6, as a
    // target of 6 does.
    EXPECT_EQ(Levels().GetShowRewardCount(9).size(), 3u) << "nothing past the season's rows";
}

// The guide's walkthrough of the pass (the hunting trial's unlock): it opens the pass, speaks, then
// points at the first level row, the buy-level button and the level-up button, one per tap.
TEST_F(WarTokenPanelTest, TheGuidesWalkthroughOpensThePassAndPointsAtItsThreeControls) {
    RegisterGuidePanels();
    store->mutableData().wartokenData = std::make_shared<net::S2C_WartokenView>(ServerPass());
    // Creates the guide's panel, which has to exist before Instance() is dereferenced.
    UINotificationUtil::GetPopup(UINotificationUtil::GuideNotification);
    GuideNotification& g = *GuideNotification::Instance();
    bool done = false;
    // The coroutine uses its captures through this lambda object after suspending, so the lambda
    // must be a named local that outlives the walk and not a temporary.
    auto walk = [&]() -> engine::Routine {
        engine::Routine w = tours::UnlockWalkthrough(g, 31);
        co_await std::move(w);
        done = true;
    };
    g.StartRoutine(walk());
    const auto awaitTap = [&] {
        // The limit of 200 rounds makes a stuck walkthrough fail instead of hanging. A walkthrough
        // that ends early stops the wait too, and returns false unless a tap is still awaited.
        for (int i = 0; i < 200 && !g.canClick() && !done; ++i) {
            Pump();
            Run(0.1f);
        }
        return g.canClick();
    };
    // The touch begins for one frame and is then cleared, so the next call counts as a new press
    // and not as a finger held down.
    const auto tap = [&] {
        engine::Input::SetTouches({engine::Touch{0, {640, 360}, engine::TouchPhase::Began}});
        world.Frame(0.05);
        engine::Input::SetTouches({});
    };
    ASSERT_TRUE(awaitTap());
    EXPECT_TRUE(Pass().isShow()) << "opened by the walkthrough";
    EXPECT_TRUE(g.heightLightObjList.empty());
    tap();
    const auto expected = Pass().GetHeightLightItem();
    for (engine::GameObject* target : expected) {
        ASSERT_TRUE(awaitTap());
        // Exactly one target at a time: the highlight of the step before must be gone when the
        // next one appears.
        ASSERT_EQ(g.heightLightObjList.size(), 1u);
        EXPECT_EQ(g.heightLightObjList[0].Get(), target);
        EXPECT_TRUE(g.talkItems()[2].isShow);
        tap();
    }
    // The last tap still needs some frames for the routine to finish; two seconds are allowed.
    for (int i = 0; i < 20 && !done; ++i) Run(0.1f);
    EXPECT_TRUE(done);
}

}  // namespace
}  // namespace ui::test
