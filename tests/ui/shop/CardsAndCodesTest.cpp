// The week and month cards, the replacement page and the redeem-code popups, pressed through the
// UI driver against an in-process game server: card purchases go through the stand-in channel,
// whose payment notices reach the server signed.

#include "ui/shop/ActivityExchange.h"
#include "ui/common/LayoutFindings.h"
#include "ui/shop/ExchangeSubPanel.h"
#include "ui/shop/GiftPack.h"
#include "ui/shop/MonthCard.h"
#include "ui/shop/Recharge.h"
#include "ui/shop/RedeemCode.h"

#include <gtest/gtest.h>

#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/prefs/PlayerPrefsManager.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsHooks.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/Preferences.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "platform/sdkbridge/ChannelStandIn.h"
#include "server/devserver/channel/ChannelService.h"
#include "server/devserver/channel/PaymentWebApi.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/SqlQuery.h"
#include "startup/sdk/SDKController.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GuestChannelBackend.h"
#include "ui/common/GameServerLink.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/RectTransform.h"
#include "common/TempFolder.h"

namespace ui::test {
namespace {

// Runs shop panels against a real game server object in the same process and compares three views
// after each step: the panel, the client's account store and the server's database. Client
// messages are recorded by the transport and get their answers in Pump, so a test can look at the
// waiting state before it lets the reply in. Payments take another path, from the SDK controller
// over the bridge to the channel, whose notice goes through the payment API to the game server's
// orders. The server's clock is a member of the fixture, so a test moves to the next day by adding
// to it. Helpers that read the database look at the fixture's own server, while the exchange shop
// tests use a second one and open its ledger themselves.
constexpr const char* kCardsKey = "cards-test-key";
constexpr int64_t kCardsDay = 20000;  // the server's day of the test, in days since 1970

// Shared by the fixture's server and the one for the activity shop; each passes its own database
// path, so their accounts and balances stay apart.
gameserver::GameServerSettings CardsServerSettings(const std::filesystem::path& db) {
    gameserver::GameServerSettings s;
    s.databasePath = db.string();
    // Card days are reward type 20 (config "1": the month card).
    s.giftPacks = {{1000013, {1399, {{20, "0", 7}}}}, {1000015, {2999, {{20, "1", 30}}}}, {1000016, {2999, {{20, "1", 30}}}}};
    // The daily chest holds 30 of type 0, the diamonds, which is where the chest test's 30 and
    // then 60 come from.
    s.monthCardDailyRewards = {{0, "", 30}};
    // The server must know the same code that the rating popup sends, or a rating would be
    // answered as an unknown code.
    s.reviewRewardCode = AppraiseSettings::kDefaultRewardCode;
    return s;
}

// Members are built in the order they are declared and several rely on earlier ones: the folder
// before the database in it, the channel before the backend that wraps it. Connections to
// process-wide objects are made in SetUp and undone in TearDown.
class CardsAndCodes : public CommonPopupWorld {
protected:
    // Goes from the tables to the account on the server, then to the client's store, and last to
    // the SDK login. The store needs loaded tables, the gift pack list needs the account, and the
    // login needs the bridge installed.
    void SetUp() override {
        // Reads the member at every call, so changing clock moves the server's time straight away.
        // It captures this and must be withdrawn in TearDown.
        gameserver::SetPlayerClock([this] { return clock; });
        CommonPopupWorld::SetUp();
        // libsodium returns 0 the first time, 1 if it was already initialised and -1 on failure,
        // so a later test in the same process must accept 1.
        ASSERT_GE(sodium_init(), 0);
        RegisterSocialPanels();
        RegisterShopPanels();
        localization::LocalizationManager::ResetForTesting();
        Rows packs;
        for (int id : {1000000, 1000001, 1000002, 1000003, 1000004, 1000005, 1000006, 1000007, 1000008, 1000017, 1000018,
                       10001009, 10001010, 10001011, 10001012, 10001013, 10001014}) {
            // The recharge window's ordinary packs are all alike; no test here depends on their
            // content.
            packs.push_back({std::to_string(id), {{"Type", "4"}, {"Num", "10"}, {"Price", "600"}}});
        }
        tables->Table("GiftpackConfig", packs);
        // Prices are in hundredths and the buttons show the whole part: 1399 appears as 13 and
        // 2999 as 29. 1000013 and 1000015 are the first-purchase packs; after one month card the
        // button shows 2599, the price of 1000016, as 25.
        tables->Table("GiftpackConfig", {{"1000013", {{"Type", "20"}, {"Num", "7"}, {"Price", "1399"}}},
                                         {"1000014", {{"Type", "20"}, {"Num", "7"}, {"Price", "1299"}}},
                                         {"1000015", {{"Type", "20"}, {"Num", "30"}, {"Price", "2999"}}},
                                         {"1000016", {{"Type", "20"}, {"Num", "30"}, {"Price", "2599"}}}},
                      true);
        tables->Table("NewTreasureConfig", {{"50000001", {{"Rarity", "2"}, {"ForUIType", "0;4"}, {"ForUINum", "30;5"}}},
                                            {"200009", {{"Rarity", "2"}, {"ForUIType", "0"}, {"ForUINum", "1"}}},
                                            {"3001", {{"Rarity", "1"}, {"ForUIType", "3001"}, {"ForUINum", "5"}}},
                                            {"3002", {{"Rarity", "2"}, {"ForUIType", "3002"}, {"ForUINum", "5"}}},
                                            {"3003", {{"Rarity", "3"}, {"ForUIType", "3003"}, {"ForUINum", "5"}}}},
                      true);
        tables->Table("MaterialConfig", {{"3001", {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "RunMaterial1_Name"}}},
                                         {"3002", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "RunMaterial2_Name"}}},
                                         {"3003", {{"Rarity", "3"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "RunMaterial3_Name"}}}},
                      true);
        tables->Table("BaseI2LocalizeConfig", {{"WeekCard", {{"value1_I2Localize", "W_1;W_2"}}},
                                               {"MonthCard", {{"value1_I2Localize", "M_1;M_2;M_3"}}},
                                               {"Purchasing", {{"value1_I2Localize", "Purchasing_0"}}},
                                               {"GoodAppraiseContent", {{"value1_I2Localize", "Appraise_0"}}}},
                      true);
        // The replacement rows as the server ships them.
        tables->Table("BaseSettingConfig", {{"ExchangePanelA", {{"Value1", "3001"}, {"Value3", "3001;3002"}, {"Value4", "5;10"}}},
                                            {"ExchangePanelB", {{"Value3", "3001;3002"}, {"Value4", "5;10"}, {"Value5", "3002;3003"}}}},
                      true);
        // Key 7 matches the appid_Id given to the store below; the rating popup finds its address
        // through it.
        tables->Table("ChannelIDConfig", {{"7", {{"AppraiseUrl", "https://rate.example/app"}}}});
        tables->Load();

        // The guest is created for the same device name that the SDK login uses further down. That
        // makes the payer and the account's cid one identity, so a paid order finds this player.
        session_ = channel.LoginGuest("cards-device");
        ASSERT_TRUE(session_);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.loginType = 7;
        a.cid = session_->openId;
        a.createdAt = 1;
        // The account starts with a balance of 0 for type 0, so later diamond totals are exactly
        // what the test granted.
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));

        player::UserDataServices services = ConnectedPlayerServices();
        // Delays go to the timer manager, which advances with the frames a test runs, so waiting
        // costs no real time.
        services.runLater = [](double seconds, std::function<void()> call) {
            core::VessaTimerManager::Instance().SetTimer(std::move(call), static_cast<float>(seconds));
        };
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        // From here on client messages end up in the recording transport and stay unanswered until
        // Pump.
        tables->net.Init(transport);
        store->mutableData().appid_Id = "7";
        store->mutableData().giftPackArray = *game.GiftPackList("me");
        core::UtilsHooks::RegisterDeviceType = [] { return 0; };
        prefs = std::make_unique<engine::Preferences>(dbDir / "PlayerPrefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
        // Collects the address instead of opening it, so a test can compare it.
        AppraiseSettings::Current().openUrl = [this](const std::string& url) { opened.push_back(url); };

        // The notice is passed on in the same process; Accept works with the same key as the
        // channel, and its callback reports the payment to the game server's orders.
        channel.SetPaymentNotice([this](const std::string& notice) { return paymentApi.Accept(notice); });
        standIn = std::make_unique<sdkbridge::ChannelStandIn>(backend, sdkbridge::ChannelStandInSettings{"1", "b7e1c04f93da2865fe0b7c3d91a4f582", 7});
        // The bridge is a single object for the process, so whatever an earlier test installed is
        // cleared first. It receives a raw pointer; the fixture remains the owner.
        sdkbridge::AndroidBridge::Instance().Reset();
        sdkbridge::AndroidBridge::Instance().Install(standIn.get());
        sdkServices->mobilePlatform = true;
        sdk::SDKController::InitSDK(sdkServices);
        // The choice must be set before Login, because it decides how the next login is answered.
        standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "cards-device"};
        sdk::SDKController::SDKManager()->Login();
        Pump();
        // Without a session no payment can succeed, so the test stops here and not later at a
        // confusing count.
        ASSERT_TRUE(standIn->Session());
    }
    // Panels are destroyed first, while the store and SDK they use still exist. Then the shared
    // pointers and hooks are withdrawn, and the objects behind them freed last.
    void TearDown() override {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // Pages placed in the world by a test are not in the popup cache, so the loop above does
        // not reach them.
        if (page) world.World().Destroy(*page);
        world.Frame();
        AppraiseSettings::Current().openUrl = nullptr;
        sdk::SDKController::Reset();
        sdkbridge::AndroidBridge::Instance().Reset();
        core::UtilsHooks::ResetForTesting();
        core::PlayerPrefsManager::SetStore(nullptr);
        prefs.reset();
        // The UI is pointed back to the base fixture's store before this one is destroyed, so the
        // base's own clean-up does not meet a dangling pointer.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
        gameserver::SetPlayerClock(nullptr);
        // With an error code the removal does not throw, so a leftover file cannot turn a passed
        // test into a failure.
        std::error_code ec;
        std::filesystem::remove_all(dbDir, ec);
    }

    // Runs rounds of a tenth of a second in which SDK events, server replies and frames take
    // turns. Time 0 counts as a round, so the default of 0.2 makes three, and 1.5 makes sixteen.
    // The small margin keeps float rounding from losing the last one.
    void Pump(float seconds = 0.2f) {
        for (float t = 0; t < seconds + 1e-4f; t += 0.1f) {
            sdk::SDKController::Pump(0);
            // The count of answered requests is kept between calls, so no request is answered
            // twice. server is followed at each round, which lets a test redirect the traffic.
            AnswerRequests(transport, *server, answered);
            // A second turn, so that what the server's answers set off in the SDK is handled in
            // the same round.
            sdk::SDKController::Pump(0);
            Run(0.1f);
        }
    }
    template <class M>
    std::size_t SentOf() {
        // Decodes each recorded frame and counts those of the wanted type; a frame that decodes to
        // nothing is not counted. The total runs from the start of the test, so later checks
        // expect cumulative numbers or compare with an earlier one.
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<M*>(m.get()) != nullptr;
        }
        return n;
    }
    // The data of each pay request that reached the channel, in order. Cancelled payments are
    // included, because the request is made before the player cancels.
    std::vector<std::string> PaymentsMade() {
        std::vector<std::string> out;
        for (const auto& r : standIn->Requests()) {
            if (r.method == "pay") out.push_back(r.data);
        }
        return out;
    }
    // Every toast text shown so far that is still on screen.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        engine::GameObject* layout = toast ? toast->GetGameObject().Find("Layout") : nullptr;
        // Starts at child 1, as the first child is not a message. With no toast popup or no Layout
        // the loop does not run and the list is empty.
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
            engine::GameObject& item = layout->Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* t = item.Find("Notification Title")) out.push_back(t->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    // Closes the reward reveal (and every other popup but the cards and the recharge window).
    void CloseOthers() {
        // Goes through both popup caches. The two windows left out are the ones the card test
        // keeps on clicking.
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (path != UINotificationUtil::MonthCardNotification && path != UINotificationUtil::NewRechargeNotification) {
                UINotificationUtil::HideNotification(path);
            }
        }
        for (const std::string& path : UINotificationUtil::KeptCachePaths()) UINotificationUtil::HideNotification(path);
        Settle();
    }
    void ClearToasts() {
        // Long enough for the messages on screen to expire. Toast checks compare whole lists, so a
        // message left over from the previous step would fail the next one.
        Run(5.0f);
    }
    // Reads the fixture's own server and not the one that server points to. After ActivityServer
    // the balance has to be read through a ledger on that server's store.
    int HeldOnServer(int type) { return gameserver::PlayerLedger(game.store()).Balance("me", type); }
    // Gives the first column of the first row, or -1 if there is no row, so a missing record
    // cannot be mistaken for a stored 0.
    int64_t Count(const std::string& sql) {
        gameserver::SqlQuery q(game.store().Handle(), sql);
        return q.Row() ? q.Int(0) : -1;
    }
    NewRechargeNotification& Recharge() { return Panel<NewRechargeNotification>(UINotificationUtil::NewRechargeNotification); }
    MonthCardNotification& Cards() { return Panel<MonthCardNotification>(UINotificationUtil::MonthCardNotification); }
    UIDriver CardsDriver() { return UIDriver::ForPopup(UINotificationUtil::MonthCardNotification); }
    // The confirmation popup must already be up, so callers settle first. Pressing it is what
    // sends the request.
    void Confirm() { UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn"); }

    // A game server of its own that ships the activity rows, which the client's tables also hold;
    // the account "me" exists there and the fixture's requests go to it.
    std::unique_ptr<gameserver::GameServer> ActivityServer(const Rows& activity) {
        tables->Table("TaskConfig", activity);
        tables->Load();
        // The registry entry describes the table's columns, which RowWith needs to write the same
        // rows as text for the server. Client and server thus agree on offers and prices.
        const config::ConfigTableEntry* entry = nullptr;
        for (const auto& e : config::ConfigTableRegistry()) {
            if (e.name == "TaskConfig") entry = &e;
        }
        // A fatal ASSERT cannot be used in a function that returns a value, so the failure is
        // recorded and the null is checked again below.
        if (entry == nullptr) ADD_FAILURE() << "no TaskConfig table";
        activityFolder = std::make_unique<testcommon::TempFolder>("activity-exchange");
        if (entry != nullptr) {
            std::ofstream out(activityFolder->Path() / "TaskConfig.txt", std::ios::binary);
            for (const auto& [key, cells] : activity) out << config::test::RowWith(*entry, key, cells) << "\n";
        }
        gameserver::GameServerSettings settings = CardsServerSettings(dbDir / "activity.db");
        // Must be set before the server is built from these settings.
        settings.configDirectory = activityFolder->Path().string();
        auto made = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        EXPECT_TRUE(made->store().Create(a, {{0, 0}}));
        // From now on Pump sends requests to this server. The pointer does not own it, so the
        // caller has to keep the returned object alive as long as it pumps.
        server = made.get();
        return made;
    }
    // The exchange shop from its template, shown.
    ActivityInfoNotification& ActivityShop() {
        // Builds the page straight from its template instead of through the popup cache and stores
        // it in page, so TearDown removes it. It throws where a test would assert, because it must
        // return a reference.
        auto loaded = UINotificationUtil::DefaultTemplateSource("Assets.Resources.Prefab.UI.Activity.ActivityInfoNotification.prefab");
        if (loaded.root == nullptr) throw std::runtime_error("no exchange shop template");
        page = &world.World().Instantiate(*loaded.root);
        world.Frame();
        auto* shop = page->GetComponent<ActivityInfoNotification>();
        if (shop == nullptr) throw std::runtime_error("the template carries no exchange shop");
        return *shop;
    }
    // Atlases of plain sprites named by their paths ("<atlas>/<name>").
    void AddLookSprites(const std::vector<std::string>& paths) {
        std::map<std::string, engine::GameObject*> atlases;
        for (const std::string& path : paths) {
            const std::string atlas = path.substr(0, path.find('/'));
            // The map hands back a null pointer for a new name, so an atlas object is created once
            // and later sprites join it. CommonUI/headSmall_0 becomes the child headSmall_0 of
            // CommonUI.
            engine::GameObject*& a = atlases[atlas];
            if (a == nullptr) a = &world.World().CreateObject(atlas);
            engine::GameObject& sprite = world.World().CreateObject(path.substr(path.find('/') + 1));
            sprite.SetParent(a, false);
            // All are 40 by 30, and the head frame check relies on that width.
            auto made = engine::Sprite::Create(engine::Texture::Solid(path, 40, 30, engine::Color::White()), {0, 0, 40, 30});
            // The sprite carries the full path, so a test can tell from an image's sprite name
            // which picture it got.
            made->name = path;
            sprite.AddComponent<engine::SpriteRenderer>().sprite = made;
        }
        // Registered after the children are attached, so the manager sees complete atlases.
        for (const auto& [name, a] : atlases) SpriteManager::AddSprite(*a, true);
    }

    // One hour into day 20000: 20000 * 86400 + 3600 = 1728003600. Adding 86400 gives the same hour
    // on the next day, well away from midnight.
    int64_t clock = kCardsDay * 86400 + 3600;
    // The process id keeps test processes that run at the same time out of each other's databases.
    std::filesystem::path dbDir = std::filesystem::temp_directory_path() / ("cards_codes_test_" + std::to_string(::getpid()));
    // Exists for its initialiser: the folder must be there before the next member opens a database
    // in it. Moving it below game would break that.
    bool dirMade = std::filesystem::create_directories(dbDir);
    gameserver::GameServer game{CardsServerSettings(dbDir / "accounts.db")};
    // The server that Pump uses; ActivityServer replaces it.
    gameserver::GameServer* server = &game;
    // libsodium's lowest cost limits keep password hashing quick.
    devserver::ChannelService channel{{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, kCardsKey}};
    // Uses the channel's key, so the notices the channel signs are accepted. The first callback
    // reports a paid order with its amount in hundredths, the second an advert that was watched.
    devserver::PaymentWebApi paymentApi{
        kCardsKey, {[this](const std::string& order, int64_t fen) { return game.orders().NotifyPaid(order, fen); },
                    [this](const std::string& account) { return game.orders().NotifyAdvert(7, account); }}};
    GuestChannelBackend backend{channel};
    std::unique_ptr<sdkbridge::ChannelStandIn> standIn;
    std::shared_ptr<sdk::SDKServices> sdkServices = std::make_shared<sdk::SDKServices>();
    std::optional<devserver::ChannelService::Session> session_;
    net::testing::RecordingRoomTransport transport;
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
    std::unique_ptr<engine::Preferences> prefs;
    std::vector<std::string> opened;
    // Not owned here: the world holds the object, and TearDown asks it to destroy it.
    engine::GameObject* page = nullptr;
    std::unique_ptr<testcommon::TempFolder> activityFolder;
};

// Follows one purchase from the button to the database, then the repeated confirmation, the chest
// on two days and the way back from the recharge window. Along the way it tries to start a second
// purchase and to claim a second chest.
TEST_F(CardsAndCodes, AMonthCardIsPaidAndGrantedOnceBesideTheRechargeWindowAndItsChestComesOnceADay) {
    // The recharge window is open underneath, with a purchase flow of its own; the card panel
    // shows over it as its first tab does.
    ShowNewRechargeNotification(0);
    Settle();
    UINotificationUtil::ShowMonthCardNotification();
    Settle();
    Pump();
    UIDriver d = CardsDriver();
    EXPECT_EQ(d.ReadText("Background/MonthCardBuyBtn/Text"), "¥ 29") << "2999 hundredths";
    EXPECT_EQ(d.ReadText("Background/WeekCardBuyBtn/Text"), "¥ 13");
    EXPECT_FALSE(d.State("Background/DownGroup").active) << "no card runs";
    EXPECT_TRUE(d.State("Background/GetBtn").active);
    EXPECT_TRUE(d.State("Background/MonthCardBuyBtn/PriceImage").active) << "never bought";
    EXPECT_FALSE(d.ReadText("Background/MonthCardBuyBtn/PriceImage/Text").empty()) << "the first purchase's badge is named";
    EXPECT_EQ(LayoutFindingsAtEveryScreen(d.Root()), "");
    // Three lines come from the MonthCard row's M_1;M_2;M_3, and child 0 is the template they are
    // copied from.
    EXPECT_EQ(d.Get("Background/MonthLines").ChildCount(), 4u) << "the template and three lines";
    EXPECT_EQ(d.Get("Background/DayGains").ChildCount(), 3u) << "the template and two rewards";

    d.Click("Background/MonthCardBuyBtn");
    // The expected text is the term built from the Purchasing row, not a translated sentence.
    EXPECT_EQ(d.ReadText("Background/MonthCardBuyBtn/Text"), "Config/BaseI2LocalizeConfig/Purchasing_0");
    EXPECT_FALSE(d.State("Background/WeekCardBuyBtn").interactable) << "both buttons wait";
    // Called directly because the button no longer takes clicks. The method itself must refuse,
    // which the single payment and single order below confirm.
    Cards().OnClickWeekCardBuyBtn();
    // A flow of its own, as another window would have. Its refusal shows that an open purchase is
    // shared between panels and not kept per flow.
    shop::PurchaseFlow rechargeFlow({}, sdk::SDKController::SDKManager());
    EXPECT_FALSE(rechargeFlow.Buy(1000015)) << "the open purchase is the card panel's";
    // Time for the order, the payment, the channel's notice and the client's confirmation, which
    // need several rounds.
    Pump(1.5f);
    ASSERT_EQ(PaymentsMade().size(), 1u) << "one payer per order";
    EXPECT_NE(PaymentsMade()[0].find(R"("amount":"29.99")"), std::string::npos) << PaymentsMade()[0];
    EXPECT_EQ(SentOf<net::C2S_PlaceAnOrder>(), 1u);
    EXPECT_EQ(SentOf<net::C2S_PaymentSuccessful>(), 1u);
    EXPECT_EQ(Count("SELECT month_buys FROM month_cards WHERE uid = 'me';"), 1);
    EXPECT_EQ(Cards().lastTime(), 30);
    EXPECT_EQ(store->data().monthCardDay, 30) << "the account's card days, as the server counts them";
    // Type 20 counts card days. They go to monthCardDay and must not appear as an amount held.
    EXPECT_EQ(store->GetMoneyNum(20), 0) << "no material";
    EXPECT_EQ(Cards().isFirstBuy()[1], 1);
    EXPECT_TRUE(Cards().onClick());
    EXPECT_EQ(d.ReadText("Background/MonthCardBuyBtn/Text"), "¥ 25") << "the second pack's price";
    // Sixty-one seconds in steps of one, to outlast a refresh that would put the first price back.
    Run(61.0f, 1.0f);
    EXPECT_EQ(d.ReadText("Background/MonthCardBuyBtn/Text"), "¥ 25") << "no stale price a minute later";
    EXPECT_FALSE(d.State("Background/MonthCardBuyBtn/PriceImage").active);
    EXPECT_TRUE(d.State("Background/DownGroup").active);
    // Nothing may stay open in the recharge window's flow or in the store, or the next purchase
    // would be refused.
    EXPECT_FALSE(Recharge().flow()->pending());
    EXPECT_FALSE(store->purchaseOpen());

    // The same confirmation sent again grants nothing more.
    net::C2S_PaymentSuccessful again;
    again.uid = std::string("me");
    // The flow still knows its order number after finishing, so the very same confirmation can be
    // sent again.
    again.orderNumber = Cards().flow()->orderNumber();
    tables->net.SendMessage(again, false);
    Pump();
    EXPECT_EQ(Count("SELECT month_buys FROM month_cards WHERE uid = 'me';"), 1);

    // Today's chest, once.
    CloseOthers();
    // The gain is measured against this amount, so the check does not depend on what the client
    // already held.
    const int before = store->GetMoneyNum(0);
    d.Click("Background/GetBtn");
    Pump();
    EXPECT_EQ(HeldOnServer(0), 30);
    EXPECT_EQ(store->GetMoneyNum(0), before + 30);
    EXPECT_FALSE(d.State("Background/GetBtn").active);
    EXPECT_TRUE(d.State("Background/GetTxt").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/BoxImg")), MonthCardNotification::kChestClaimed);
    CloseOthers();
    // The button is hidden by now, so the handler is called directly to make the request reach the
    // server, which must refuse it.
    Cards().OnClickGetBtn();
    Pump();
    EXPECT_EQ(HeldOnServer(0), 30) << "refused the same day";
    EXPECT_EQ(store->GetMoneyNum(0), before + 30);

    // Another request's bundle is not the chest's.
    store->mutableData().materialDic[3001] = 0;
    // The next server day. The panel is hidden and shown again so that it asks for the state of
    // the new day.
    clock += 86400;
    UINotificationUtil::HideNotification(UINotificationUtil::MonthCardNotification);
    Settle();
    UINotificationUtil::ShowMonthCardNotification();
    Settle();
    Pump();
    EXPECT_TRUE(d.State("Background/GetBtn").active) << "a new day";
    d.Click("Background/GetBtn");
    Pump();
    // The first day's 30 and today's 30.
    EXPECT_EQ(HeldOnServer(0), 60);
    EXPECT_EQ(store->GetMoneyNum(0), before + 60);

    // The recharge window's first tab brings the card panel up.
    UINotificationUtil::HideNotification(UINotificationUtil::MonthCardNotification);
    Settle();
    // An empty path stands for the popup's root, so this asks whether the card panel as a whole is
    // visible.
    EXPECT_FALSE(d.State("").visible);
    // Index 0 is the first tab, which opens the card panel instead of a page of its own.
    Recharge().OnClickBtn(0);
    Settle();
    EXPECT_TRUE(d.State("").visible);
}

// Looks at an account without a card, then cancels a payment and checks that the panel is ready
// again and nothing was recorded.
TEST_F(CardsAndCodes, ADayZeroViewHidesTheDaysAndTheDateIsEightDigits) {
    UINotificationUtil::ShowMonthCardNotification();
    Settle();
    Pump();
    UIDriver d = CardsDriver();
    EXPECT_FALSE(d.State("Background/DownGroup/TimeText").active);
    EXPECT_TRUE(d.State("Background/GetBtn").active) << "shown unless claimed";
    Cards().ShowBtn();
    EXPECT_EQ(Cards().productId(), 0) << "before any purchase ShowBtn does nothing";
    EXPECT_EQ(MonthCardNotification::DateText(2024, 11, 5), "20241105");
    // Month 3 becomes 03: month and day are padded to two digits, so the text keeps its length of
    // eight.
    EXPECT_EQ(MonthCardNotification::DateText(2025, 3, 12), "20250312");

    // A cancelled payment gives the button back at once, its price shown.
    standIn->cancelNextPay = true;
    d.Click("Background/WeekCardBuyBtn");
    // onClick is false while a purchase is under way and true once the buttons may be used again.
    EXPECT_FALSE(Cards().onClick());
    Pump(1.5f);
    // The request did reach the channel, but as it was cancelled the client sent no confirmation
    // to the game server.
    EXPECT_EQ(PaymentsMade().size(), 1u);
    EXPECT_EQ(SentOf<net::C2S_PaymentSuccessful>(), 0u);
    EXPECT_TRUE(Cards().onClick());
    EXPECT_TRUE(d.State("Background/WeekCardBuyBtn").interactable);
    EXPECT_EQ(d.ReadText("Background/WeekCardBuyBtn/Text"), "¥ 13");
    EXPECT_EQ(Count("SELECT COUNT(*) FROM month_cards WHERE uid = 'me' AND week_buys > 0;"), 0);

    UINotificationUtil::HideNotification(UINotificationUtil::MonthCardNotification);
    Settle();
    EXPECT_EQ(d.ReadText("Background/WeekCardBuyBtn/Text"), "¥ 13") << "first-purchase prices after a hide";
}

// Presses the same replacement under three conditions and compares both sides each time. A client
// that charged itself before the reply would fail the first two.
TEST_F(CardsAndCodes, AReplacementIsChargedOnlyWhenTheServerMadeItForItsOwnRow) {
    auto loaded = UINotificationUtil::DefaultTemplateSource("Assets.Resources.Prefab.UI.Activity.ActiveExchangeSubPanel.prefab");
    ASSERT_NE(loaded.root, nullptr);
    page = &world.World().Instantiate(*loaded.root);
    world.Frame();
    auto* panel = page->GetComponent<ActiveExchangeSubPanel>();
    ASSERT_NE(panel, nullptr);
    ASSERT_EQ(ActiveExchangeSubPanel::Instance, panel);
    // Two rows from the Value3 list 3001;3002 of tab A, whose amounts 5;10 stand beside them.
    ASSERT_EQ(panel->rows().size(), 2u);
    UIDriver d(*page);
    EXPECT_EQ(d.ReadText("Scroll/Content/Item(Clone)/Grild1/Needed"), "X5");

    // Row 1 gives 10 of material 3002 for box 3001 (5 of 3001 and 10 diamonds). The client
    // believes it holds 10; the server decides.
    struct Case {
        const char* name;
        int serverHeld, boxOnClient;
        int16_t after;  // 3002 held on both sides afterwards
        int diamonds;
    };
    const std::vector<Case> cases = {
        {"the server holds too little", 2, 3001, -1, 0},
        {"the row names another box", 10, 3002, -1, 0},
        {"granted", 10, 3001, 0, 10},
    };
    for (const Case& c : cases) {
        // Adds the difference to reach the wanted amount whatever the last case left: 2 - 0 = 2,
        // then 10 - 2 = 8, then 10 - 10 = 0.
        gameserver::PlayerLedger(game.store()).Add("me", 3002, c.serverHeld - HeldOnServer(3002));
        store->mutableData().materialDic[3002] = 10;
        // The panel exposes its rows as const; the cast lets the test give a row another box, so
        // that the request names one that does not belong to it.
        auto& rows = const_cast<std::vector<std::unique_ptr<ActiveExchangeSubPanel::ItemClass>>&>(panel->rows());
        rows[1]->BoxID = c.boxOnClient;
        panel->OnClickReplaceBtn(1);
        Settle();
        Confirm();
        EXPECT_TRUE(panel->pending()) << c.name;
        panel->OnClickReplaceBtn(1);
        Settle();
        EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)->IsVisible())
            << c.name << ": no second confirmation while one waits";
        // The position in the list plus one: after the first case one request was sent, after the
        // second two. The press made while waiting must not add another.
        EXPECT_EQ(SentOf<net::C2S_Replacement>(), static_cast<std::size_t>(&c - cases.data() + 1)) << c.name << ": one at a time";
        Pump();
        EXPECT_FALSE(panel->pending()) << c.name;
        EXPECT_EQ(HeldOnServer(3002), c.after < 0 ? c.serverHeld : c.after) << c.name;
        // The client starts each case at 10. Refusals leave it there, and the granted one takes 10
        // and leaves 0.
        EXPECT_EQ(store->data().materialDic.at(3002), c.after < 0 ? 10 : c.after) << c.name << ": unchanged unless the server made it";
        EXPECT_EQ(HeldOnServer(0), c.diamonds) << c.name;
        EXPECT_EQ(store->GetMoneyNum(0), c.diamonds) << c.name;
        CloseOthers();
        panel->Init();
    }
    // Granted once in three cases, so there are 5 and not more.
    EXPECT_EQ(store->data().materialDic.at(3001), 5) << "the box's first entry";
    EXPECT_EQ(d.ReadText("Scroll/Content/Item(Clone)/Grild1/Owned"), "拥有5个") << "owned amounts refresh";
    EXPECT_EQ(panel->curGoodsType(), 3002);

    // Short on the client: a toast and no request.
    store->mutableData().materialDic[3002] = 0;
    // The holding was set to 0, below the 10 needed, so the panel stops before the confirmation
    // and the count stays at three.
    panel->OnClickReplaceBtn(1);
    EXPECT_EQ(SentOf<net::C2S_Replacement>(), 3u);
    EXPECT_EQ(panel->curGoodsType(), 3002);

    // The period's countdown: shown at 0 seconds, hidden once negative.
    store->activetimeDataManager().CuntDownTime = 0;
    world.Frame();
    EXPECT_TRUE(d.State("TimeText").active);
    store->activetimeDataManager().CuntDownTime = -1;
    world.Frame();
    EXPECT_FALSE(d.State("TimeText").active);

    // Tab B: its own row, boxes per entry.
    panel->OnClickReplaceBtn2();
    EXPECT_EQ(panel->ExChangeType(), 2);
    // Tab B takes a box per row from Value5, 3002;3003, so row 1 has 3003, while tab A uses the
    // one box 3001.
    EXPECT_EQ(panel->rows()[1]->BoxID, 3003);
    EXPECT_EQ(social::SpritePathOf(d.Get("ReplaceBtn2")), ActiveExchangeSubPanel::kTabOn);
}

// Both rating popups are opened and closed first, so they remain in the cache and hear the same
// replies. The exact toast lists then prove that they add no message of their own.
TEST_F(CardsAndCodes, ARedeemCodeIsGrantedOnceAndBadCodesGiveNoSuccessToastInAnyPopup) {
    ASSERT_TRUE(gameserver::AddRedeemCode(game.store(), "GIFT1", "launch", -1, 0, "Launch", {{0, "", 7}}));
    // Both rating popups exist in the scene and listen.
    ShowGoodAppraiseNotification(false);
    UINotificationUtil::ShowGoodAppraiseInfoNotification();
    Settle();
    UIDriver::ForPopup(UINotificationUtil::GoodAppraiseInfoNotification).Click("Background/ThinkBtn");
    Settle();
    UIDriver::ForPopup(UINotificationUtil::GoodAppraiseNotification).Click("Background/CancelBtn");
    Settle();
    UINotificationUtil::ShowExchangeNotification();
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ExchangeNotification);

    // The input is still empty, so the popup answers by itself.
    d.Click("Background/ExchangeBtn");
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"请输入正确兑换码"}));
    EXPECT_EQ(SentOf<net::C2S_Exchange>(), 0u) << "nothing sent for an empty code";
    ClearToasts();

    struct Case {
        const char* name;
        std::string code;
        std::vector<std::string> toasts;
    };
    // The first row uses the code up, so the order matters: the same code in the second row is
    // refused as already taken. The others share the answer for a code that does not exist.
    const std::vector<Case> cases = {
        {"granted", "GIFT1", {"ExchangeSuccess"}},
        {"the second time", "GIFT1", {"Exchange2"}},
        {"unknown", "NOPE", {"Exchange1"}},
        {"quotes and SQL", "x' OR '1'='1'; DELETE FROM redeem_codes; --", {"Exchange1"}},
        {"spaces only, sent as typed", "   ", {"Exchange1"}},
        {"longer than any code", std::string(200, 'A'), {"Exchange1"}},
    };
    for (const Case& c : cases) {
        d.Get("Background/Input").GetComponent<engine::InputField>()->SetText(c.code);
        d.Click("Background/ExchangeBtn");
        Pump();
        // Compares the whole list, so an extra message fails as much as a wrong one.
        EXPECT_EQ(Toasts(), c.toasts) << c.name;
        ClearToasts();
    }
    EXPECT_EQ(Count("SELECT COUNT(*) FROM redeem_claims WHERE uid = 'me' AND code = 'GIFT1';"), 1);
    // The DELETE inside the typed text would have emptied this table if the code were pasted into
    // a statement; both rows, GIFT1 among them, are still there.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM redeem_codes;"), 2) << "the SQL text changed nothing";
}

// The rating and redeem popups use the same request and hear the same reply. Each must react to
// its own code, even when the popup that sent it is closed.
TEST_F(CardsAndCodes, TheRateRewardToastsOnlyItsOwnCodeAfterThePopupClosed) {
    ShowGoodAppraiseNotification(false);
    Settle();
    UIDriver g = UIDriver::ForPopup(UINotificationUtil::GoodAppraiseNotification);
    EXPECT_EQ(g.ReadText("Background/ContentTxt"), "Config/BaseI2LocalizeConfig/Appraise_0") << "the row's first term";
    g.Click("Background/AppraiseBtn");
    Settle();
    EXPECT_EQ(opened, (std::vector<std::string>{"https://rate.example/app"}));
    EXPECT_FALSE(g.State("").visible) << "closed before the reply";
    Pump();
    // Exchange4 is the rating popup's success text, while the redeem popup says ExchangeSuccess.
    // The text therefore shows which of them answered.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Exchange4"}));
    ClearToasts();

    // A redeem-popup code's answer is not the rating popup's.
    ASSERT_TRUE(gameserver::AddRedeemCode(game.store(), "GIFT2", "other", -1, 0, "Other", {{0, "", 7}}));
    UINotificationUtil::ShowExchangeNotification();
    Settle();
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::ExchangeNotification);
    d.Get("Background/Input").GetComponent<engine::InputField>()->SetText("GIFT2");
    d.Click("Background/ExchangeBtn");
    Pump();
    // The rating popup is still cached, and a toast from it would appear as a second entry.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"ExchangeSuccess"}));
    ClearToasts();
    d.Click("Background/CloseBtn");
    Settle();

    // Rated again: the server grants the reward once per account.
    ShowGoodAppraiseNotification(false);
    Settle();
    // The driver from the first showing still works because the popup is the same cached object.
    g.Click("Background/AppraiseBtn");
    Pump();
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"Exchange2"}));
    EXPECT_EQ(Count("SELECT COUNT(*) FROM redeem_claims WHERE uid = 'me' AND kind = 'review';"), 1);

    // A tap channel's button opens only the service page.
    const std::size_t sent = SentOf<net::C2S_Exchange>();
    // The argument picks the tap channel's form of the popup. The number of requests, taken just
    // before, must not change after the press.
    ShowGoodAppraiseNotification(true);
    Settle();
    g.Click("Background/AppraiseBtn");
    Pump();
    EXPECT_EQ(SentOf<net::C2S_Exchange>(), sent);
}

// Makes two successful exchanges with different currencies and one that the server refuses,
// checking after each that the price taken is that of the offer named in the request.
TEST_F(CardsAndCodes, AnExchangeIsChargedTheOfferItNamedOneAtATime) {
    // The lists hold one entry per offer. Offer 0 gives 10 of type 0 for 5 of 3001, twice; offer 1
    // gives 3 of type 4 for 20 diamonds, once; offer 2 has none left.
    const Rows activity = {{"900", {{"CheckType", "1"}, {"Type", "0;4;0"}, {"Config", ";;"}, {"Num", "10;3;1"},
                                    {"NeedNumType", "3001;0;0"}, {"NeedNum", "5;20;1"}, {"CanExchangeNum", "2;1;0"},
                                    {"MoneyIntroduce_I2Localize", "Money_900"}, {"WarnIntroduce_I2Localize", "Warn_900"}}}};
    std::unique_ptr<gameserver::GameServer> served = ActivityServer(activity);
    gameserver::GameServer& activityServer = *served;
    // Opened on the second server's store, because the fixture's HeldOnServer reads the first one.
    // Both sides then start with 10 of 3001 and 100 diamonds.
    gameserver::PlayerLedger ledger(activityServer.store());
    ledger.Add("me", 3001, 10);
    ledger.Add("me", 0, 100);
    store->mutableData().materialDic[3001] = 10;
    store->SetDiamond(100);

    ActivityInfoNotification* shop = &ActivityShop();
    UIDriver d(*page);
    shop->IsShow(900);
    // Shown a second time to prove that the offers are not added twice: three items are expected,
    // not six.
    shop->IsShow(900);
    Pump();
    ASSERT_EQ(shop->itemCount(), 3);
    EXPECT_EQ(shop->remainNumArray(), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(d.ReadText("TopMoneyCount"), "10") << "the first offer's money";
    ASSERT_EQ(shop->exchangeList().size(), 3u);
    EXPECT_EQ(shop->exchangeList()[0]->count->text, "5");
    EXPECT_EQ(shop->exchangeList()[0]->characterName->text, "X10");
    EXPECT_FALSE(shop->exchangeList()[2]->exchangeBtn->interactable) << "none left";

    // Offer 0 confirmed; offer 1 pressed before its reply sends nothing.
    shop->OnClickExchangeItem(0);
    Settle();
    Confirm();
    EXPECT_EQ(shop->pendingIndex(), std::optional<int>(0));
    shop->OnClickExchangeItem(1);
    Settle();
    // While offer 0 waits, the press on offer 1 must not even bring up the confirmation.
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath)->IsVisible());
    EXPECT_EQ(SentOf<net::C2S_ActivityExchange>(), 1u);
    Pump();
    CloseOthers();
    // 10 - 5 = 5. The diamonds rise from 100 to 110 because offer 0 grants ten and costs none.
    EXPECT_EQ(store->data().materialDic.at(3001), 5) << "the named offer's price";
    EXPECT_EQ(store->GetMoneyNum(0), 110) << "no diamonds taken, ten granted";
    EXPECT_EQ(gameserver::PlayerLedger(activityServer.store()).Balance("me", 3001), 5);
    EXPECT_EQ(gameserver::PlayerLedger(activityServer.store()).Balance("me", 0), 110);
    EXPECT_EQ(shop->remainNumArray(), (std::vector<int>{1, 1, 0}));
    EXPECT_EQ(d.ReadText("TopMoneyCount"), "5");

    // The other offer, paid in diamonds; the wallet follows its money.
    shop->OnClickExchangeItem(1);
    Settle();
    Confirm();
    Pump();
    CloseOthers();
    // 110 - 20 = 90. The amount at the top switches from material 3001 to diamonds along with the
    // offer.
    EXPECT_EQ(store->GetMoneyNum(0), 90);
    EXPECT_EQ(gameserver::PlayerLedger(activityServer.store()).Balance("me", 0), 90);
    EXPECT_EQ(d.ReadText("TopMoneyCount"), "90");
    EXPECT_FALSE(shop->exchangeList()[1]->exchangeBtn->interactable);
    // Called directly as the button is disabled; the handler must stop by itself, so the count
    // remains two.
    shop->OnClickExchangeItem(1);
    EXPECT_EQ(SentOf<net::C2S_ActivityExchange>(), 2u) << "no exchanges left";

    // The server holds less than the client believes: refused, nothing taken.
    ledger.Add("me", 3001, -5);
    shop->OnClickExchangeItem(0);
    Settle();
    Confirm();
    Pump();
    EXPECT_EQ(store->data().materialDic.at(3001), 5);
    EXPECT_FALSE(shop->pendingIndex());
}

// Seven offers of appearance items, each drawn by other rules for picture, scale, backdrop and
// name. The sprites are named by their paths, so an item's image can be compared by name.
TEST_F(CardsAndCodes, EachLookOfferDrawsItsOwnIcon) {
    const Rows activity = {{"901", {{"CheckType", "1"}, {"Type", "8;9;21;22;24;25;9"},
                                    {"Config", "Bowman;Bowman12;Ship1;Birth1;Head1;Frame1;Old3"}, {"Num", "1;1;1;1;1;1;1"},
                                    {"NeedNumType", "0;0;0;0;0;0;0"}, {"NeedNum", "1;1;1;1;1;1;1"},
                                    {"CanExchangeNum", "1;1;1;1;1;1;1"}}}};
    tables->Table("SkinConfig", {{"Bowman", {{"ID", "Bowman"}, {"Rarity", "2"}, {"Name_I2Localize", "Bowman_Name"}}},
                                 {"Bowman12", {{"ID", "Bowman12"}, {"Rarity", "3"}, {"Name_I2Localize", "Bowman12_Name"}}},
                                 {"Old3", {{"ID", "Old3"}, {"Rarity", "3"}, {"Name_I2Localize", "Old3_Name"}}}},
                  true);
    tables->Table("BaseI2LocalizeConfig", {{"Bowman", {{"value1_I2Localize", "BowmanHero"}}},
                                           {"RoleName2", {{"value1_I2Localize", "Role2"}}}},
                  true);
    tables->Table("ShipBodyEffectConfig", {{"Ship1", {{"ShipEffectUISpritePath", "ShipUI/ship_1"}, {"Rarity", "2"}}}}, true);
    tables->Table("BirthAndEesurrectionEffectConfig", {{"Birth1", {{"EffectUiSpritePath", "EffectUI/birth_1"}, {"Rarity", "2"}}}},
                  true);
    tables->Table("PlayerHeadConfig", {{"Head1", {{"SpritePath", "HeadUI/head_1"}, {"Rarity", "1"}}}}, true);
    tables->Table("PlayerHeadFrameConfig", {{"Frame1", {{"SpritePath", "FrameUI/frame_1"}, {"Rarity", "1"}}}}, true);
    // This call loads the tables, so the rows above have to be set before it.
    std::unique_ptr<gameserver::GameServer> served = ActivityServer(activity);
    AddLookSprites({"CommonUI/headSmall_0", "CommonUI/headSmall_1", "CommonUI/headBig_112", "CommonUI/headFrameSmall",
                    "ShipUI/ship_1", "EffectUI/birth_1", "HeadUI/head_1", "FrameUI/frame_1"});
    // The account holds the archer only: the other hero's skin keeps the template's head.
    auto archer = std::make_shared<player::MyRoleData>();
    archer->role = "Bowman";
    store->mutableData().roleDataArray = {archer};

    ActivityInfoNotification& shop = ActivityShop();
    // The hero offer takes its head family from the picture the template carries.
    engine::GameObject* templateItem = page->Find("ScrollRect/Viewport/Content/ExchangeItem");
    ASSERT_NE(templateItem, nullptr);
    // Has to happen before IsShow, because the items are copied from the template and take over
    // its picture.
    templateItem->Find("HeadIcon")->GetComponent<engine::Image>()->sprite = SpriteManager::LoadSpriteForce("CommonUI/headSmall_0");
    shop.IsShow(901);
    Pump();
    ASSERT_EQ(shop.exchangeList().size(), 7u);

    struct Case {
        const char* what;
        std::string sprite;
        float scale;
        bool backdrop;
        std::string character;  // "-": the hero name line hidden
    };
    // The hero's picture keeps the family of the template's headSmall_0 and becomes headSmall_1.
    // The skin of that hero uses the big family, with the hero's 1 followed by skin 12:
    // headBig_112. The last offer belongs to a hero not held, so the template's picture stays and
    // the name line is shown but empty.
    const std::vector<Case> cases = {
        {"hero: its head from the picture's family", "CommonUI/headSmall_1", 1.0f, true, "-"},
        {"skin: the owning hero's big head in skin 12", "CommonUI/headBig_112", 1.0f, true, "Config/BaseI2LocalizeConfig/Role2"},
        {"ship body effect", "ShipUI/ship_1", 0.6f, false, "Ship_Body"},
        {"birth and revive effect", "EffectUI/birth_1", 0.6f, false, "Config/MaterialConfig/materialName_22"},
        {"head picture", "HeadUI/head_1", 0.8f, true, "-"},
        {"head frame, at its own size", "FrameUI/frame_1", 0.6f, false, "-"},
        {"skin of a hero the account lacks", "CommonUI/headSmall_0", 1.0f, true, ""},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        const auto& item = *shop.exchangeList()[i];
        // A missing sprite is turned into a text, so the test reports a difference instead of
        // dereferencing null.
        EXPECT_EQ(item.headIcon->sprite ? item.headIcon->sprite->name : std::string("<none>"), c.sprite) << c.what;
        EXPECT_EQ(item.headIcon->GetGameObject().GetTransform().LocalScale().x, c.scale) << c.what;
        EXPECT_EQ(item.headIconBg->GetGameObject().ActiveSelf(), c.backdrop) << c.what;
        // The text counts only while its line is visible; a hidden line is compared as a dash,
        // which keeps it apart from a visible empty one.
        const bool shown = item.characterName->GetGameObject().ActiveSelf();
        EXPECT_EQ(shown ? item.characterName->text : std::string("-"), c.character) << c.what;
    }
    EXPECT_EQ(social::SpritePathOf(shop.exchangeList()[4]->headIconBg->GetGameObject()), "CommonUI/headFrameSmall");
    EXPECT_EQ(shop.exchangeList()[4]->headIcon->GetGameObject().GetTransform().LocalPosition().y, 0.0f) << "the head sits lower";
    // 40 is the width of the sprites made by AddLookSprites, so the frame took its picture's own
    // size.
    EXPECT_EQ(shop.exchangeList()[5]->headIcon->GetGameObject().GetComponent<engine::RectTransform>()->sizeDelta.x, 40.0f)
        << "the frame at its sprite's size";
}

// Needs no fixture, since both functions depend on nothing but the code and the flag.
TEST(RedeemToasts, TheTablesOfBothKindsOfPopup) {
    struct Case {
        int code;
        bool isExchange;
        std::string redeem, appraise;
    };
    // The popups differ just in the success row: 2001 with the flag set gives each its own text.
    // Without the flag 2001 gives no text, and so does 4001; an empty string means no message. The
    // refusals read the same in both.
    const std::vector<Case> cases = {
        {2001, true, "ExchangeSuccess", "Exchange4"}, {2001, false, "", ""},
        {4061, false, "Exchange1", "Exchange1"},      {4062, false, "Exchange2", "Exchange2"},
        {4063, false, "Exchange3", "Exchange3"},      {4065, false, "兑换码兑换次数不足", "兑换码兑换次数不足"},
        {4066, false, "已领取相同类型的兑换码", "已领取相同类型的兑换码"},
        {4067, false, "不符合兑换码的所属渠道", "不符合兑换码的所属渠道"},
        {4001, false, "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RedeemToastKey(c.code, c.isExchange), c.redeem) << c.code;
        EXPECT_EQ(AppraiseToastText(c.code, c.isExchange), c.appraise) << c.code;
    }
}

}  // namespace
}  // namespace ui::test
