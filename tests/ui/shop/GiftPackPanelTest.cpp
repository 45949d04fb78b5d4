// The gift-pack window over the content builder's bundles, pressed through the UI driver, with
// its pages talking to an in-process game server: real-money purchases go through the stand-in
// channel SDK, whose payment and advert notices reach the game server signed, as the devserver's.

#include "ui/shop/GiftPack.h"
#include "ui/shop/Recharge.h"
#include "ui/shop/RechargeRewards.h"

#include <gtest/gtest.h>

#include <sodium.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "common/TreePaths.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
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
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/Preferences.h"
#include "core/utils/UtilsHooks.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GuestChannelBackend.h"
#include "ui/common/LayoutFindings.h"
#include "ui/common/GameServerLink.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/PageOpeners.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"
#include "ui/social/SocialWidgets.h"

namespace ui::test {
namespace {

// Drives the gift-pack and recharge windows by clicks and checks both ends of a purchase: what the
// window and the client's store show, and what the server's ledger holds. A click leaves its
// message in a recording transport, where it stays until Pump lets the in-process server answer.
// The order's reply then starts a payment through the SDK bridge, the channel's notice marks the
// order as paid, and the client's confirmation brings the grant. Run and Settle advance frames
// without answering requests, which is how the tests hold a purchase half way. The recharge
// fixture builds on the gift-pack one and adds a preferences store.
constexpr const char* kKey = "gift-pack-test-key";

// The devserver's channel in this process: the stand-in's requests go straight to it.
gameserver::GameServerSettings ShopServerSettings(const std::filesystem::path& db) {
    // The server's own price list, kept apart from the client's GiftpackConfig rows: id, price in
    // hundredths, then the goods as type and amount. Pack 1000003 costs 648 and grants 60 of type
    // 4, the crystals. The amounts 60, 300, 180 and 65 all differ, so a balance tells which packs
    // were granted: 360 is 60 + 300, and 245 is 180 + 65. An id absent here can still be ordered
    // by the client, but the order is refused.
    gameserver::GameServerSettings s;
    s.databasePath = db.string();
    // 648 hundredths: charged 648, never 600.
    s.giftPacks = {{1000003, {648, {{4, "", 60}}}}, {1000005, {3000, {{4, "", 300}}}}, {1000017, {1800, {{4, "", 180}}}},
                   {10001010, {648, {{4, "", 65}}}}};
    return s;
}

// Fixture that holds one player, "me", on both sides: an account with its ledger in the game
// server and a UserDataManager in the client. The two are separate copies, so the tests compare
// ServerHeld with the store to see that a change reached both.
class GiftPackPanel : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // sodium_init returns 0 on the first call, 1 when the library is already initialised and
        // -1 on failure, so later tests in the same process get 1 and must pass as well.
        ASSERT_GE(sodium_init(), 0);
        RegisterSocialPanels();
        RegisterShopPanels();
        // Clears the terms an earlier test may have added. A term that is not set below reads back
        // as its own key, which is why many expectations name keys such as GiftPackTip003 instead
        // of a readable text.
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        source.SetTerm("Config/BaseI2LocalizeConfig/Purchasing_0", 0, "购买中");
        // The format of the limited page's remaining time in days, hours and minutes. A day less
        // one second comes out as 0d23h59m, since the seconds are cut off.
        source.SetTerm("Config/BaseI2LocalizeConfig/Limited_0", 0, "{0}d{1}h{2}m");
        source.SetTerm("Config/BaseI2LocalizeConfig/Line_A", 0, "line A");
        source.SetTerm("Config/BaseI2LocalizeConfig/Line_B", 0, "line B");
        localization::LocalizationManager::AddSource(std::move(source));
        // Type, Config and Num are parallel lists split at semicolons: 1000001 holds three
        // rewards, 60 of type 0, 2 of type 4 and 3 of type 0. In 1000002 the empty first part of
        // Config leaves the diamonds without one and gives box 1001 to type 30. Pack 1000003 has
        // one type but two numbers, 60 and a bonus of 6. Price is in hundredths, as on the server.
        tables->Table("GiftpackConfig",
                      {{"1000000", {{"Type", "0"}, {"Num", "60"}, {"Price", "99"}, {"ColumnType", "1"}, {"GiftPackIndex", "1"}}},
                       {"1000001", {{"Type", "0;4;0"}, {"Num", "60;2;3"}, {"Price", "199"}, {"ColumnType", "1"}, {"GiftPackIndex", "1"},
                                    {"DetailsIconPath", "GiftPack/Details_1000001"}, {"Discount_I2Localize", "Off"}}},
                       {"1000002", {{"Type", "0;30"}, {"Config", ";1001"}, {"Num", "60;1"}, {"Price", "299"}, {"ColumnType", "1"}, {"GiftPackIndex", "2"}}},
                       {"1000003", {{"Type", "4"}, {"Num", "60;6"}, {"Price", "648"}, {"ColumnType", "0"}}},
                       {"1000004", {{"Type", "4"}, {"Num", "90"}, {"Price", "900"}, {"ColumnType", "0"}}},
                       {"1000005", {{"Type", "4"}, {"Num", "300"}, {"Price", "3000"}, {"ColumnType", "0"}}},
                       {"1000017", {{"Type", "4;4;4;4;4"}, {"Num", "180;1;2;3;4"}, {"Price", "1800"}, {"ColumnType", "0"}}},
                       {"1000018", {{"Type", "4"}, {"Num", "200"}, {"Price", "2000"}, {"ColumnType", "0"}}},
                       {"10001010", {{"Type", "4"}, {"Num", "65"}, {"Price", "648"}, {"ColumnType", "0"}}}});
        tables->Table("SkinConfig", {{"Hunter12", {{"PlayerSpritePath", "Skin/Hunter12"}, {"Name_I2Localize", "Skin_Hunter12"}}}});
        // RefreshType and RefreshExpendNum run in parallel, one entry a step: the first slot has a
        // step at 0, one at 10 and one at 20. The second slot has a single step of type 1, the
        // kind that asks for an advert.
        tables->Table("GiftPackRefreshConfig", {{"1", {{"RefreshType", "0;0;1"}, {"RefreshExpendNum", "0;10;20"},
                                                        {"RefreshGiftList", "1000000;1000001"}}},
                                                {"2", {{"RefreshType", "1"}, {"RefreshExpendNum", "50"}, {"RefreshGiftList", "1000002"}}}});
        // Posters A and B sell the packs at 648 and 3000 hundredths, shown as ¥6 and ¥30. Pass
        // names pack 0 and has show type 2, so its poster comes up without a buy button.
        tables->Table("LogInPosterConfig", {{"A", {{"posterBG", "Poster/A_bg"}, {"postercharacterImg", "Poster/A"}, {"giftPackID", "1000003"}, {"showType", "0"}}},
                                            {"B", {{"posterBG", "Poster/B_bg"}, {"postercharacterImg", "Poster/B"}, {"giftPackID", "1000005"}, {"showType", "0"}}},
                                            {"Pass", {{"posterBG", "Poster/P_bg"}, {"postercharacterImg", "Poster/P"}, {"giftPackID", "0"}, {"showType", "2"}}}});
        tables->Table("NewTreasureConfig", {{"200009", {{"Rarity", "2"}, {"ForUIType", "0"}, {"ForUINum", "1"}}}}, true);
        // GiftPackTalkContent joins two term names with a semicolon, which gives the talk bubble
        // exactly two lines to alternate between.
        tables->Table("BaseI2LocalizeConfig", {{"Purchasing", {{"value1_I2Localize", "Purchasing_0"}}},
                                               {"ExtraGainCrystal", {{"value1_I2Localize", "Extra_0"}}},
                                               {"LimitedTime", {{"value1_I2Localize", "Limited_0"}}},
                                               {"GiftPackTalkContent", {{"value1_I2Localize", "Line_A;Line_B"}}}},
                      true);
        // Runs after the rows above are set. A test that replaces or adds tables later calls Load
        // again before it opens a window.
        tables->Load();

        // The channel account of this device, and the game account that belongs to it.
        session_ = channel.LoginGuest("shop-device");
        ASSERT_TRUE(session_);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.loginType = 7;
        a.cid = session_->openId;
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
        // The account is created with 0 diamonds and the ledger then adds 100. The client's store
        // is set to the same 100 further down, so both sides start equal and a later difference
        // comes from the step under test.
        gameserver::PlayerLedger(game.store()).Add("me", 0, 100);

        player::UserDataServices services = ConnectedPlayerServices();
        services.runLater = [](double seconds, std::function<void()> call) {
            core::VessaTimerManager::Instance().SetTimer(std::move(call), static_cast<float>(seconds));
        };
        // A store of the test's own, built on the shared tables' network manager. It takes the
        // place of tables->store as the UI's account until TearDown puts that one back.
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        store->SetDiamond(100);
        // The lists are taken from the server, so ids and slot states are those it will accept.
        // Only their places on the page are changed afterwards, on the client's copy.
        store->mutableData().giftPackArray = *game.GiftPackList("me");
        store->mutableData().giftPackRefreshviewArray = *gameserver::GiftSlotList(game, "me");
        PlaceSlotsOnTheBenefitPage();
        // Device type 0 passes the check made before a payment. A recharge test switches the hook
        // to 1 to see that nothing is ordered then.
        core::UtilsHooks::RegisterDeviceType = [] { return 0; };

        // Closes the loop from channel to game server: a notice the channel issues goes straight
        // into the payment endpoint, whose result returns to the channel as the answer to its
        // call.
        channel.SetPaymentNotice([this](const std::string& notice) { return paymentApi.Accept(notice); });
        standIn = std::make_unique<sdkbridge::ChannelStandIn>(backend, sdkbridge::ChannelStandInSettings{"1", "b7e1c04f93da2865fe0b7c3d91a4f582", 7});
        sdkbridge::AndroidBridge::Instance().Reset();
        // The bridge is given a raw pointer while the fixture keeps ownership, so the bridge has
        // to be reset before standIn is destroyed. TearDown does that, and the Reset before this
        // line drops whatever an earlier test installed.
        sdkbridge::AndroidBridge::Instance().Install(standIn.get());
        // Set before InitSDK, which receives this shared services object. The same object carries
        // the toast hook, so the SDK's toasts land in sdkToasts instead of on a screen.
        sdkServices->mobilePlatform = true;
        sdkServices->showToast = [this](const std::string& t) { sdkToasts.push_back(t); };
        sdk::SDKController::InitSDK(sdkServices);
        // The device id is the one LoginGuest used above, so the SDK's login lands on the same
        // channel account and its openId matches the cid of "me". Another id would log in as a
        // guest that the game server does not know.
        standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "shop-device"};
        sdk::SDKController::SDKManager()->Login();
        // The login's result arrives through the SDK's queue, so there is no session to assert
        // until a Pump has run.
        Pump();
        ASSERT_TRUE(standIn->Session());
    }
    // The order matters: the cached popups are destroyed and a frame is run while the store, the
    // SDK and the hooks they use still exist. The UI's account goes back to tables->store before
    // this store is freed, so no pointer to it is left behind. The base class, which owns the
    // world and the tables, comes last.
    void TearDown() override {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        sdk::SDKController::Reset();
        sdkbridge::AndroidBridge::Instance().Reset();
        core::UtilsHooks::ResetForTesting();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
        std::error_code ec;
        // The error_code overload reports a failed removal without throwing, so cleaning up cannot
        // fail a test that has passed.
        std::filesystem::remove_all(dbDir, ec);
    }

    // The server answers every request sent so far; the channel's answers are delivered; the
    // frames of `seconds` real time run.
    void Pump(float seconds = 0.2f) {
        // The bound includes its end, with 1e-4 to absorb float error, so one more pass runs than
        // seconds / 0.1: Pump() makes three passes and Pump(1.5f) sixteen. The SDK is pumped on
        // both sides of the server's answers, so that a request raised by an SDK event is answered
        // in the same pass and an SDK event raised by an answer is not left for the next one.
        for (float t = 0; t < seconds + 1e-4f; t += 0.1f) {
            sdk::SDKController::Pump(0);
            AnswerRequests(transport, game, answered);
            sdk::SDKController::Pump(0);
            Run(0.1f);
        }
    }
    // The client's rows here, not the server's shipped ones, place the packs: the two slots'
    // packs in the benefit page's first column (places 1 and 2) and no real-money pack there.
    void PlaceSlotsOnTheBenefitPage() {
        auto& packs = store->mutableData().giftPackArray;
        // Moves each pack out of the benefit columns first. This also clears the copies appended
        // by an earlier call, so calling again after a refresh leaves just the two new ones in the
        // column, although the list itself has grown.
        for (auto& p : packs) p->ColumnType = 0;
        int place = 0;
        for (auto& slot : store->mutableData().giftPackRefreshviewArray) {
            slot->giftpack->ColumnType = 1;
            slot->giftpack->GiftPackIndex = ++place;
            // The account's pack at the slot's place, which the slot's offer takes.
            auto at = std::make_shared<net::S2C_GiftPackData>(*slot->giftpack);
            // A copy and not the slot's own pointer, so later changes to the list's entry do not
            // reach into the slot's offer.
            packs.push_back(at);
        }
    }
    // Counts the messages of type M the client has sent since the start of the test, by decoding
    // each recorded frame again. The count is cumulative, so an expectation made after a second
    // purchase includes the first. A frame that decodes to null is not counted, since dynamic_cast
    // of a null pointer gives null.
    template <class M>
    std::size_t Sent() {
        std::size_t n = 0;
        for (const auto& op : transport.operations) {
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(op.parameters.at(net::NetSystemManager::kFrameParameterKey));
            n += dynamic_cast<M*>(m.get()) != nullptr;
        }
        return n;
    }
    std::vector<std::string> Payments() {
        std::vector<std::string> out;
        for (const auto& r : standIn->Requests()) {
            if (r.method == "pay") out.push_back(r.data);
        }
        return out;
    }
    // Reads the balance from the server's store on each call, independent of what the client
    // believes. Type 0 is diamonds, 4 crystals, and 102 a card material used in the last test.
    int ServerHeld(int type) { return gameserver::PlayerLedger(game.store()).Balance("me", type); }
    NewGiftPackNotification& Window() { return Panel<NewGiftPackNotification>(UINotificationUtil::NewGiftPackNotification); }
    UIDriver Driver() { return UIDriver::ForPopup(UINotificationUtil::NewGiftPackNotification); }
    // Pages are numbered from 0 when a window is opened but the views are named from 1: page 1 is
    // View2, the benefit page, and page 2 is View3, the crystal page.
    CrystalSubPanel& Crystal() { return *Driver().Get("Background/ViewArray/View3").GetComponent<CrystalSubPanel>(); }
    BenefitSubPanel& Benefit() { return *Driver().Get("Background/ViewArray/View2").GetComponent<BenefitSubPanel>(); }

    // The process id keeps test processes running side by side out of each other's database. Tests
    // within one process share the path, so each must remove the directory at its end to give the
    // next one an empty store.
    std::filesystem::path dbDir = std::filesystem::temp_directory_path() / ("gift_pack_test_" + std::to_string(::getpid()));
    // Members are initialised in the order they are declared, so this bool exists to create the
    // directory before game opens accounts.db inside it. Moving it below game would have the
    // server open a file in a directory that is not there yet.
    bool dirMade = std::filesystem::create_directories(dbDir);
    gameserver::GameServer game{ShopServerSettings(dbDir / "accounts.db")};
    // The lowest password-hash costs libsodium allows, so that a login does not slow each test
    // down. The key is the one given to paymentApi below: both ends need the same key for a notice
    // signed by one to be accepted by the other.
    devserver::ChannelService channel{{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, kKey}};
    // Turns an accepted notice into a call on the server's orders: a payment by its order number
    // and amount in hundredths, an advert by login type 7 and the channel account. The lambdas
    // capture this and run only when a notice arrives, long after the members are built.
    devserver::PaymentWebApi paymentApi{
        kKey, {[this](const std::string& order, int64_t fen) { return game.orders().NotifyPaid(order, fen); },
               [this](const std::string& account) { return game.orders().NotifyAdvert(7, account); }}};
    GuestChannelBackend backend{channel};
    std::unique_ptr<sdkbridge::ChannelStandIn> standIn;
    std::shared_ptr<sdk::SDKServices> sdkServices = std::make_shared<sdk::SDKServices>();
    std::optional<devserver::ChannelService::Session> session_;
    std::vector<std::string> sdkToasts;
    net::testing::RecordingRoomTransport transport;
    // How many of the transport's recorded operations have been answered. It is kept between calls
    // to Pump, so a request is not answered twice.
    std::size_t answered = 0;
    std::unique_ptr<player::UserDataManager> store;
};

// Checks that the open page decides what is shown and listens, that the crystal count is read
// again when the window is shown, and how the talk bubble picks its lines.
TEST_F(GiftPackPanel, TheTabsShowOnePageAndTheCountsAreReadOnEveryShow) {
    store->SetCrystal(12);
    ShowNewGiftPackNotification(2);
    Settle();
    UIDriver d = Driver();
    const char* pages[] = {"Background/ViewArray/View1", "Background/ViewArray/View2", "Background/ViewArray/View3"};
    const char* tabs[] = {"Background/BtnArray/Btn1", "Background/BtnArray/Btn2", "Background/BtnArray/Btn3"};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(d.State(pages[i]).active, i == 2) << pages[i];
        EXPECT_EQ(social::SpritePathOf(d.Get(tabs[i])),
                  i == 2 ? NewGiftPackNotification::kTabOn : NewGiftPackNotification::kTabOff) << tabs[i];
    }
    EXPECT_TRUE(Crystal().isShow()) << "the selected page listens";
    EXPECT_EQ(d.ReadText("Background/CrystalNum"), "12");
    d.Click(tabs[1]);
    EXPECT_FALSE(Crystal().isShow()) << "a page not selected does not";
    EXPECT_TRUE(Benefit().isShow());
    d.Click("Background/CloseBtn");
    Settle();
    // Changed while the window is closed, so no listening page can carry the new number into the
    // text; it has to come from the next show.
    store->SetCrystal(30);
    ShowNewGiftPackNotification(7);
    Settle();
    EXPECT_EQ(d.ReadText("Background/CrystalNum"), "30") << "read again on the next show";
    EXPECT_EQ(Window().selectedPage(), 0) << "a page the window lacks: the first";

    // Two lines alternate from the first tap; the bubble hides three seconds after each line.
    Window().drawLine = [](int) { return 1; };
    // The draw is fixed at 1, yet the indices run 1, 0, 1, 0: a draw equal to the line already on
    // show is replaced by the other one, so the same line does not come twice in a row.
    std::vector<int> said;
    for (int i = 0; i < 4; ++i) {
        d.Click("Background/TalkBtn");
        said.push_back(Window().curIndex());
    }
    EXPECT_EQ(said, (std::vector<int>{1, 0, 1, 0}));
    EXPECT_TRUE(Window().talkShown());
    Run(3.2f);
    EXPECT_FALSE(Window().talkShown());
}

// The benefit page's large packs draw every reward kind's picture (a box as the item it shows,
// not only a currency) and their buy buttons' faces and icons.
TEST_F(GiftPackPanel, TheBenefitPagesPacksDrawEachRewardsPictureAndTheirBuyButtons) {
    // The currencies' pictures, and the box the second pack holds, which shows 50 crystals.
    tables->Table("MaterialConfig", {{"0", {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"UISpritePathBig", "Money/Diamond_Big"}}},
                                     {"1", {{"Rarity", "3"}, {"SpecialColor", "15649613"}}},
                                     {"2", {{"Rarity", "3"}, {"SpecialColor", "-1"}}},
                                     {"3", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                     {"4", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"UISpritePathBig", "Money/Crystal_Big"}}},
                                     {"5", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                     {"6", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                     {"30", {{"Rarity", "0"}, {"SpecialColor", "-1"}}}});
    // Box 1001 is the one named in pack 1000002's Config. Its ForUIType of 4 points at the
    // crystals' row above, so its picture is expected to be Money/Crystal_Big.
    tables->Table("NewTreasureConfig", {{"1001", {{"Rarity", "1"}, {"ForUIType", "4"}, {"ForUINum", "50"}}}}, true);
    tables->Load();
    // The atlas is an object whose name is the path's first part and whose children carry the
    // second: Diamond_Big under Money answers to Money/Diamond_Big, the path the material row
    // names. Each child holds its sprite in a SpriteRenderer. It is registered before the window
    // opens, so the pictures can be found while the cells are filled.
    engine::GameObject& atlas = world.World().CreateObject("Money");
    for (const char* name : {"Diamond_Big", "Crystal_Big"}) {
        engine::GameObject& o = world.World().CreateObject(name);
        o.SetParent(&atlas, false);
        o.AddComponent<engine::SpriteRenderer>().sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
    }
    SpriteManager::AddSprite(atlas, true);
    ShowNewGiftPackNotification(1);
    Settle();
    UIDriver d = Driver();
    ASSERT_TRUE(Benefit().isShow());
    const std::string large = "Background/ViewArray/View2/ColumnPanels/Panel1/Item1/";
    struct Cell {
        std::string path;
        const char* sprite;  // null: the cell is hidden
    };
    const Cell cells[] = {
        {large + "Child1/Goods/goods1", "Money/Diamond_Big"}, {large + "Child1/Goods/goods2", nullptr},  // 1000000: diamonds
        {large + "Child2/Goods/goods1", "Money/Diamond_Big"}, {large + "Child2/Goods/goods2", "Money/Crystal_Big"},  // 1000002: and a box
        {large + "Child2/Goods/goods3", nullptr},
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(d.State(c.path).active, c.sprite != nullptr);
        if (c.sprite == nullptr) continue;
        // Compares the drawn sprite with the one the manager returns for the expected path. A cell
        // that fell back to no sprite stops at the assert with its own message, instead of failing
        // as a mere difference.
        const auto& drawn = d.Get(c.path + "/Icon").GetComponent<engine::Image>()->sprite;
        ASSERT_TRUE(drawn) << "drawn as a blank box";
        EXPECT_EQ(drawn, SpriteManager::LoadSpriteForce(c.sprite));
    }
    for (const char* pack : {"Child1", "Child2"}) {
        SCOPED_TRACE(pack);
        EXPECT_NE(social::SpritePathOf(d.Get(large + pack + "/BuyBtn")), "") << "the button's face";
    }
    // The second slot's advert pack: the advert icon beside its text.
    EXPECT_TRUE(d.State(large + "Child2/BuyBtn/Image").active);
    EXPECT_EQ(social::SpritePathOf(d.Get(large + "Child2/BuyBtn/Image")), "NewGiftPackNotification/gameGiftUINew_advIcon");
}

// With more packs than the page shows at once, a column's rows scroll in a list below the large
// packs (the first column) or over the whole column (the others): nothing lies off the window
// or over the large packs, a row out of the list's sight takes no press, and scrolled into
// sight it opens its pack's detail.
TEST_F(GiftPackPanel, ABenefitColumnWithMorePacksThanFitScrollsItsRowsInsideTheWindow) {
    struct Added {
        int id, column, place;
    };
    // Id, column, place. Column 1 starts at place 3 because the two slots already hold 1 and 2 as
    // the large packs, so its four entries all become rows. Column 2 has no slot packs, so its
    // five entries fill rows over the whole column. These counts return below as 4 and 5.
    const Added added[] = {{1000003, 1, 3}, {1000004, 1, 4}, {1000005, 1, 5}, {1000017, 1, 6},
                           {1000018, 2, 1}, {10001010, 2, 2}, {1000004, 2, 3}, {1000005, 2, 4}, {1000017, 2, 5}};
    for (const Added& a : added) {
        auto pack = std::make_shared<net::S2C_GiftPackData>();
        pack->gifpackID = a.id;
        pack->totalbuyNum = -1;
        pack->lavebuyNum = 1;
        pack->LaveTime = -1;
        pack->ColumnType = a.column;
        pack->GiftPackIndex = a.place;
        store->mutableData().giftPackArray.push_back(pack);
    }
    ShowNewGiftPackNotification(1);
    Settle();
    UIDriver d = Driver();
    ASSERT_TRUE(Benefit().isShow());
    const engine::Rect window = d.Get("Background").GetComponent<engine::RectTransform>()->CanvasRect();
    // Allows half a unit on each edge, so that layout rounding does not count as lying outside.
    const auto inside = [](const engine::Rect& in, const engine::Rect& r) {
        return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.xMax() <= in.xMax() + 0.5f && r.yMax() <= in.yMax() + 0.5f;
    };
    struct Column {
        const char* button;
        std::string panel;
        std::size_t rows;  // the template's copies
    };
    const std::string panels = "Background/ViewArray/View2/ColumnPanels/";
    const Column columns[] = {{"Btn1", panels + "Panel1/", 4}, {"Btn2", panels + "Panel2/", 5}};
    for (const Column& c : columns) {
        SCOPED_TRACE(c.panel);
        d.Click("Background/ViewArray/View2/ColumnBtns/" + std::string(c.button));
        Settle();
        EXPECT_EQ(LayoutFindingsAtEveryScreen(d.Root()), "");
        engine::GameObject& list = d.Get(c.panel + "Rows");
        const engine::Rect view = list.GetComponent<engine::RectTransform>()->CanvasRect();
        EXPECT_TRUE(inside(window, view)) << "the list lies in the window";
        // Just the column with large packs has an active Item1, so the check for overlap applies
        // there alone. An intersection of height 0 still lets the two areas share an edge.
        if (d.State(c.panel + "Item1").active) {
            const engine::Rect large = d.Get(c.panel + "Item1").GetComponent<engine::RectTransform>()->CanvasRect();
            EXPECT_EQ(engine::Rect::Intersect(large, view).height, 0.0f) << "the list lies below the large packs";
        }
        engine::GameObject& content = d.Get(c.panel + "Rows/Content");
        // Child 0 of the content is the template and the copies follow it, so c.rows is also the
        // index of the last copy.
        ASSERT_EQ(content.ChildCount(), c.rows + 1) << "the template and a row a pack";
        auto& scroll = *list.GetComponent<engine::ScrollRect>();
        EXPECT_GT(scroll.ScrollRange().y, 0.0f) << "more rows than the list shows";
        // The driver is rooted at the copy itself. A path from the window would go by name, and
        // the copies share one name, so it could not single out the last.
        UIDriver last(content.Child(c.rows));  // the last copy: the copies share one name
        // The detail window is not cached until it has been opened once, hence the null check. For
        // the second column it is already cached from the first, so visibility has to be asked as
        // well.
        const auto shown = [&] { return UINotificationUtil::Cached(UINotificationUtil::NewGiftPackInfoNotification) != nullptr &&
                                         UINotificationUtil::Cached(UINotificationUtil::NewGiftPackInfoNotification)->IsVisible(); };
        // A vertical position of 1 is the top of the list and 0 the bottom, so the last row is out
        // of view here and in view after the second call.
        scroll.SetNormalizedPosition({0, 1});
        Settle();
        EXPECT_FALSE(inside(view, last.Get("CheckBtn").GetComponent<engine::RectTransform>()->CanvasRect()));
        EXPECT_THROW(last.Click("CheckBtn"), UIDriverError) << "a row out of sight takes no press";
        Settle();
        EXPECT_FALSE(shown());
        scroll.SetNormalizedPosition({0, 0});
        Settle();
        EXPECT_TRUE(inside(view, last.Get("CheckBtn").GetComponent<engine::RectTransform>()->CanvasRect())) << "the last row in sight";
        last.Click("CheckBtn");
        Settle();
        ASSERT_TRUE(shown()) << "the last row opens its detail";
        // Closes the detail before the next column, which needs the window underneath to be
        // reachable and shown() to begin as false.
        UINotificationUtil::HideNotification(UINotificationUtil::NewGiftPackInfoNotification);
        Settle();
    }
}

// The HUD, which does not link the shop, opens both windows on a page by their template path.
TEST_F(GiftPackPanel, TheRegisteredShopOpensItsWindowsOnAPageByPath) {
    // The opener is found by the template path and reports through its result whether one was
    // registered. RegisterShopPanels in SetUp is what puts the two used here in place.
    ASSERT_TRUE(PageOpeners::Open(UINotificationUtil::NewGiftPackNotification, 2));
    Settle();
    EXPECT_TRUE(Window().isShow());
    EXPECT_EQ(Window().selectedPage(), 2);
    ASSERT_TRUE(PageOpeners::Open(UINotificationUtil::NewRechargeNotification, 1));
    Settle();
    EXPECT_EQ(Panel<NewRechargeNotification>(UINotificationUtil::NewRechargeNotification).curpageIndex(), 1);
}

TEST_F(GiftPackPanel, ACrystalPackIsChargedItsPriceInHundredthsAndGrantedOnce) {
    ShowNewGiftPackNotification(2);
    Settle();
    UIDriver d = Driver();
    // The button shows whole units with the hundredths cut off, 648 / 100 = 6, while the payment
    // request further down must carry the full 6.48.
    EXPECT_EQ(d.ReadText("Background/ViewArray/View3/Content/Item1/BuyBtn/PriceObj/Text"), "6") << "648 shows 6";
    EXPECT_EQ(d.ReadText("Background/ViewArray/View3/Content/Item1/num"), "x60");
    EXPECT_TRUE(d.State("Background/ViewArray/View3/Content/Item1/extra").active) << "a bonus entry";
    // The items follow the account's list and not the client's table: 1000004 has a row in the
    // table but is not in the list, so it gets no item. Another test adds it to the list and finds
    // it in the second item.
    EXPECT_FALSE(d.State("Background/ViewArray/View3/Content/Item3").active) << "two packs, the third item hidden";
    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    EXPECT_EQ(d.ReadText("Background/ViewArray/View3/Content/Item1/BuyBtn/PriceObj/Text"), "购买中");
    // Pressed without a Pump in between, so the first order is still unanswered and the purchase
    // open. That is the state in which the second button must not send an order.
    d.Click("Background/ViewArray/View3/Content/Item2/BuyBtn");
    EXPECT_EQ(Sent<net::C2S_PlaceAnOrder>(), 1u) << "one purchase at a time";
    // A purchase needs several exchanges in turn: the order and its reply, the payment, the
    // channel's notice, then the confirmation and its grant. Hence 1.5 seconds here, where a
    // single reply is met with the default.
    Pump(1.5f);
    ASSERT_EQ(Payments().size(), 1u);
    EXPECT_NE(Payments()[0].find(R"("amount":"6.48")"), std::string::npos) << Payments()[0];
    EXPECT_NE(Payments()[0].find("/kqrwebapi/payment"), std::string::npos);
    EXPECT_EQ(Sent<net::C2S_PaymentSuccessful>(), 1u);
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_EQ(store->crystal(), 60);
    EXPECT_EQ(d.ReadText("Background/ViewArray/View3/Crystal"), "60");
    EXPECT_EQ(d.ReadText("Background/CrystalNum"), "60") << "the window's count follows";
    EXPECT_EQ(d.ReadText("Background/ViewArray/View3/Content/Item1/BuyBtn/PriceObj/Text"), "6");
    EXPECT_TRUE(Crystal().isBuy());

    // The same confirmation again, as a replaying client would send it: nothing more.
    net::C2S_PaymentSuccessful again;
    again.uid = std::string("me");
    // The flow keeps its order number after the grant, so the same confirmation can be built
    // again. The server grants an order once, so the repeated message leaves both balances at 60.
    again.orderNumber = Crystal().flow()->orderNumber();
    tables->net.SendMessage(again, false);
    Pump();
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_EQ(store->crystal(), 60);
}

// A purchase ends with its page: a window closed while its order is on the way leaves no open
// purchase (the late reply starts no payment), and the next one goes through.
TEST_F(GiftPackPanel, APurchaseEndsWithItsPageAndTheNextOneGoesThrough) {
    ShowNewGiftPackNotification(2);
    Settle();
    UIDriver d = Driver();
    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    // The open purchase is recorded in the store and not in the page, so it would outlive the
    // window and block later purchases if closing did not end it.
    EXPECT_TRUE(store->purchaseOpen());
    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_FALSE(store->purchaseOpen());
    // Here the server answers the order that was left behind. It accepts the order, but no flow is
    // waiting for it any more, so no payment request follows and nothing is granted.
    Pump(1.5f);
    EXPECT_TRUE(Payments().empty()) << "the order's late reply starts no payment";
    EXPECT_EQ(ServerHeld(4), 0);

    ShowNewGiftPackNotification(2);
    Settle();
    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 1u);
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_EQ(store->crystal(), 60);
}

TEST_F(GiftPackPanel, ARefusedOrderOrACancelledPaymentLeavesTheBalanceAndThePageUsable) {
    // 1000004 is no pack the server sells: its order is refused.
    store->mutableData().giftPackArray.push_back(std::make_shared<net::S2C_GiftPackData>());
    // Added to the client's list alone. It takes the second item on the crystal page, where its
    // price of 900 reads 9, while the server's settings have no such pack.
    store->mutableData().giftPackArray.back()->gifpackID = 1000004;
    ShowNewGiftPackNotification(2);
    Settle();
    UIDriver d = Driver();
    const std::string price2 = "Background/ViewArray/View3/Content/Item2/BuyBtn/PriceObj/Text";
    d.Click("Background/ViewArray/View3/Content/Item2/BuyBtn");
    Pump();
    // isBuy() is true while the page is free to start a purchase and false while one is running,
    // so true here means that the lock has been released.
    EXPECT_TRUE(Crystal().isBuy()) << "a refused order gives the page back";
    EXPECT_EQ(d.ReadText(price2), "9");
    EXPECT_TRUE(Payments().empty());

    // Applies to one payment: the purchase after the cancelled one goes through without the flag
    // being cleared here.
    standIn->cancelNextPay = true;
    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 1u);
    EXPECT_EQ(Sent<net::C2S_PaymentSuccessful>(), 0u) << "no confirmation of a cancelled payment";
    EXPECT_TRUE(Crystal().isBuy());
    EXPECT_EQ(ServerHeld(4), 0);
    EXPECT_EQ(store->crystal(), 0);

    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    Pump(1.5f);
    EXPECT_EQ(ServerHeld(4), 60) << "the next purchase goes through";
    EXPECT_EQ(store->crystal(), 60);

    // An order the server does not answer is given up after its time: the page is free and a
    // late answer starts no payment.
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    d.Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    // Run instead of Pump keeps the server silent while the wait passes, in steps of half a
    // second. The order is still in the transport, so the Pump below delivers the late answer; the
    // payment count stays at 2, the cancelled one and the completed one.
    Run(shop::PurchaseFlow::kOrderWaitSeconds + 1, 0.5f);
    EXPECT_TRUE(Crystal().isBuy());
    EXPECT_FALSE(store->purchaseOpen());
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 2u);
    EXPECT_EQ(ServerHeld(4), 60);
}

TEST_F(GiftPackPanel, TwoPayingPanelsShownAtOnceStartOnePaymentGrantedOnce) {
    ShowNewGiftPackNotification(2);
    Settle();
    // Another paying panel on screen, with a purchase flow of its own.
    int otherGranted = 0, otherFailed = 0;
    // A second flow with its own two callbacks, the first for a grant and the second for a
    // failure. It shares the SDK manager and the account's store with the crystal page, so only
    // the store's open purchase and the order number can tell the two apart.
    shop::PurchaseFlow other({[&](const net::S2C_PaymentSuccessful&) { ++otherGranted; }, [&] { ++otherFailed; }},
                             sdk::SDKController::SDKManager());
    Driver().Click("Background/ViewArray/View3/Content/Item1/BuyBtn");
    // The refusal comes back at once as false and calls neither callback; the failure count is
    // checked to be 0 below. A caller must therefore act on the return value to give its button
    // back.
    EXPECT_FALSE(other.Buy(1000005)) << "the open purchase is the crystal page's";
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 1u);
    EXPECT_EQ(Sent<net::C2S_PaymentSuccessful>(), 1u);
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_EQ(store->crystal(), 60);
    EXPECT_EQ(otherGranted, 0);
    EXPECT_EQ(otherFailed, 0);
    // Then the other panel's own purchase: its buy event reaches it, not the page.
    EXPECT_TRUE(other.Buy(1000005));
    Pump(1.5f);
    EXPECT_EQ(otherGranted, 1);
    // 60 from the page's pack and 300 from 1000005.
    EXPECT_EQ(ServerHeld(4), 360);
    EXPECT_EQ(store->crystal(), 360);
    EXPECT_TRUE(Crystal().isBuy());

    // A panel that goes away before its order is answered gives the order up: nothing is held open.
    {
        shop::PurchaseFlow gone({}, sdk::SDKController::SDKManager());
        // The order is sent, then the flow is destroyed at the end of the block before a Pump can
        // answer it. The destructor must release the store's open purchase, or no panel could buy
        // afterwards.
        EXPECT_TRUE(gone.Buy(1000005));
    }
    EXPECT_FALSE(store->purchaseOpen());
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 2u) << "its late order starts no payment";
    EXPECT_EQ(ServerHeld(4), 360);
}

TEST_F(GiftPackPanel, AnAdvertPackIsGrantedOnlyAgainstAWatchedAdvert) {
    ShowNewGiftPackNotification(1);
    Settle();
    UIDriver d = Driver();
    const std::string advert = "Background/ViewArray/View2/ColumnPanels/Panel1/Item1/Child2/BuyBtn";
    // Pins the second large place to the advert pack, since the click path below knows the button
    // by its position and not by its pack.
    ASSERT_EQ(Benefit().columns()[0]->large[1].row->ID, 1000002);
    EXPECT_EQ(d.ReadText(advert + "/Text"), "GiftPackTip003") << "an advert pack";

    // A client that believes a card runs skips the advert; the server, which sees no card and no
    // advert, refuses, and the page is usable again.
    store->mutableData().monthCardDay = 3;
    d.Click(advert);
    // The claim is under way although no advert was watched: the client believed the card and sent
    // its request. The server's refusal then frees the page and changes neither balance.
    EXPECT_FALSE(Benefit().isBuy());
    Pump();
    EXPECT_TRUE(Benefit().isBuy());
    EXPECT_EQ(ServerHeld(0), 100);
    EXPECT_EQ(store->diamond(), 100);

    // Watched through the channel: the channel tells the server, the claim is granted once.
    Run(4.0f);  // the refusal's toast goes
    // With the card gone, the same button takes the advert path: the channel's notice tells the
    // server that the advert was watched, and the claim is checked against it.
    store->mutableData().monthCardDay = 0;
    d.Click(advert);
    Pump();
    // 60 diamonds and the pack's box, opened into what it holds (20 of them diamonds).
    EXPECT_EQ(ServerHeld(0), 180);
    // The client's count is the server's: 100 to start with, 60 from the pack and 20 from its box.
    EXPECT_EQ(store->diamond(), 180);
    EXPECT_TRUE(Benefit().isBuy());
    engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
    ASSERT_TRUE(reveal != nullptr && reveal->GetGameObject().ActiveInHierarchy()) << "the goods revealed";
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Run(4.0f);
    // The claim above used up both the pack and its advert, so this further press leaves the
    // server at 180.
    d.Click(advert);
    Pump();
    EXPECT_EQ(ServerHeld(0), 180) << "the pack was taken";
}

TEST_F(GiftPackPanel, APaidRefreshIsChargedOnlyWhenTheServerMadeIt) {
    ShowNewGiftPackNotification(1);
    Settle();
    BenefitSubPanel& page = Benefit();
    // Looks the slot up again on each call, because a reply can put a new object in the list; a
    // pointer kept from before would go on showing the old step.
    const auto slot = [&] { return store->data().giftPackRefreshviewArray[0]; };
    // One refresh as the page's button would make it. The slots are placed again first, since a
    // reply brings the server's own rows, whose columns need not be the ones these tests rely on,
    // and the page is redrawn before the call.
    const auto refresh = [&](int cost) {
        PlaceSlotsOnTheBenefitPage();
        page.RefreshGiftPackPanel();
        page.OnRefrshBtnCilck(slot()->giftpack->gifpackID, cost, nullptr, slot());
    };
    // The first step is free.
    refresh(0);
    Pump();
    // The free step leaves two of the three, and the next one costs 10, the second entry of
    // RefreshExpendNum.
    EXPECT_EQ(slot()->refreshNum, 2);
    ASSERT_EQ(slot()->refreshExpendNum, 10);
    // The server holds fewer diamonds than the client believes: refused, nothing charged.
    ASSERT_TRUE(gameserver::PlayerLedger(game.store()).Spend("me", {{0, 95}}));
    refresh(10);
    // The server now holds 5 and the client still shows 100, so a price of 10 looks payable from
    // the client's side. Nothing may be taken before the server has decided.
    EXPECT_EQ(store->diamond(), 100) << "nothing before the reply";
    Pump();
    EXPECT_EQ(store->diamond(), 100) << "a refused refresh costs nothing";
    EXPECT_EQ(slot()->refreshNum, 2);
    EXPECT_TRUE(page.isBuy());
    ASSERT_TRUE(gameserver::PlayerLedger(game.store()).Add("me", 0, 95));
    refresh(10);
    Pump();
    EXPECT_EQ(slot()->refreshNum, 1);
    // The 95 are back, which makes 100 again, and this one refresh takes 10. The earlier refusal
    // must have left no trace in either count.
    EXPECT_EQ(ServerHeld(0), 90);
    EXPECT_EQ(store->diamond(), 90) << "charged the slot's price on the reply";
}

TEST_F(GiftPackPanel, ThePackDetailShowsItsRewardsAndSlotAndBuysThroughThePage) {
    ShowNewGiftPackNotification(1);
    Settle();
    const auto slot = store->data().giftPackRefreshviewArray[0];
    // Opens the detail for an id with that pack's data, the last match in the list winning, which
    // is the copy placed on the page. When the account has no such entry the slot's offer stands
    // in, so the id, which picks the row of the client's table, and the data can then name
    // different packs.
    const auto detail = [&](int id) {
        std::shared_ptr<net::S2C_GiftPackData> data;
        for (const auto& p : store->data().giftPackArray) {
            if (p->gifpackID == id) data = p;
        }
        if (!data) data = slot->giftpack;
        ShowNewGiftPackInfoNotification(id, data, slot, {data});
        Settle();
    };
    detail(1000001);
    auto& info = Panel<NewGiftPackInfoNotification>(UINotificationUtil::NewGiftPackInfoNotification);
    UIDriver p = UIDriver::ForPopup(UINotificationUtil::NewGiftPackInfoNotification);
    const auto size = [&](const char* w) { return p.Get(w).GetComponent<engine::RectTransform>()->sizeDelta; };
    EXPECT_EQ(info.shownRewards(), 3u);
    EXPECT_EQ(size("Background/IconImg").x, 282);
    EXPECT_TRUE(p.State("Background/DiscountBg").active);
    // The same cached window is filled again with a smaller pack: one reward where there were
    // three, no DetailsIconPath and no discount text. Cells, icon size and badge left over from
    // 1000001 would show up here.
    detail(1000000);
    EXPECT_EQ(info.shownRewards(), 1u) << "three cells made, two hidden";
    EXPECT_EQ(size("Background/IconImg").x, 150);
    EXPECT_FALSE(p.State("Background/DiscountBg").active) << "no badge of the pack shown before";
    EXPECT_FALSE(p.State("Background/RewardIconImg").active) << "a free refresh";
    EXPECT_EQ(p.ReadText("Background/RewardNumTxt"), "GiftPackTip005");
    EXPECT_EQ(p.ReadText("Background/BuyBtn/Text"), "GiftPackTip005");
    // A real-money purchase through the page: the server sells no such pack, the page is free again.
    p.Click("Background/BuyBtn");
    EXPECT_EQ(Sent<net::C2S_PlaceAnOrder>(), 1u);
    // The press was made in the detail window but the lock is on the benefit page, which shows
    // that the purchase runs through the page and that its refusal must be handed back there.
    EXPECT_FALSE(Benefit().isBuy());
    Pump();
    EXPECT_TRUE(Benefit().isBuy());
}

// In the shipped texts a free pack that can still be claimed offers its claim, on the page's
// button as in its detail, and does not read as sold out.
TEST_F(GiftPackPanel, AFreePackStillToClaimReadsAsAFreeClaimInTheShippedTexts) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Languages.asset", std::ios::binary);
    ASSERT_TRUE(in) << "no assets/Languages.asset";
    std::stringstream text;
    text << in.rdbuf();
    // Added beside the small source from SetUp, which has no terms for these buttons. The tips
    // that read as bare keys in the other tests now resolve to the shipped Chinese texts.
    localization::LocalizationManager::AddSource(localization::LanguageSource::Parse(text.str(), "Languages.asset"));
    ShowNewGiftPackNotification(1);
    Settle();
    UIDriver d = Driver();
    const std::string free = "Background/ViewArray/View2/ColumnPanels/Panel1/Item1/Child1/BuyBtn/Text";
    // The path above names a place and not a pack, so these asserts make sure it holds the free
    // pack with a claim left; otherwise the text compared would belong to another state.
    ASSERT_EQ(Benefit().columns()[0]->large[0].row->ID, 1000000);
    ASSERT_EQ(store->data().giftPackRefreshviewArray[0]->refreshType, 0) << "a free claim";
    ASSERT_GE(store->data().giftPackRefreshviewArray[0]->refreshNum, 1) << "still to be claimed";
    EXPECT_EQ(d.ReadText(free), "免费领取");
    const auto slot = store->data().giftPackRefreshviewArray[0];
    ShowNewGiftPackInfoNotification(1000000, slot->giftpack, slot, {slot->giftpack});
    Settle();
    UIDriver p = UIDriver::ForPopup(UINotificationUtil::NewGiftPackInfoNotification);
    EXPECT_EQ(p.ReadText("Background/RewardNumTxt"), "免费领取");
    EXPECT_EQ(p.ReadText("Background/BuyBtn/Text"), "免费领取");
}

TEST_F(GiftPackPanel, TwoLoginPostersAreBoughtOneAfterTheOtherAndARefusalBringsTheCloseButtonBack) {
    store->mutableData().isFinishGuide = true;
    store->mutableData().hunterLevel = 3;
    // Empty entries are passed over without losing their places: the first poster shown is A with
    // page index 1, and B follows from index 3.
    store->mutableData().loginPosterArray = {"", "A", "", "B", "Pass"};
    ASSERT_TRUE(PushLoginPosters());
    Settle();
    auto& push = Panel<NewGiftPackLoginPushNotification>(UINotificationUtil::NewGiftPackLoginPushNotification);
    UIDriver p = UIDriver::ForPopup(UINotificationUtil::NewGiftPackLoginPushNotification);
    EXPECT_EQ(push.loginId(), "A");
    EXPECT_EQ(push.pageIndex(), 1);
    EXPECT_EQ(p.ReadText("Background/BuyBtn/Text"), "¥6");
    EXPECT_EQ(social::SpritePathOf(p.Get("Background/BgImg")), "Poster/A_bg");

    // A cancelled payment: the close button is hidden while it runs and comes back after.
    standIn->cancelNextPay = true;
    p.Click("Background/BuyBtn");
    EXPECT_FALSE(p.State("Background/CloseBtn").active);
    EXPECT_EQ(p.ReadText("Background/BuyBtn/Text"), "购买中");
    Pump(1.5f);
    EXPECT_TRUE(p.State("Background/CloseBtn").active);
    EXPECT_TRUE(push.isBuy());
    EXPECT_EQ(ServerHeld(4), 0);

    p.Click("Background/BuyBtn");
    Pump(1.5f);
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_TRUE(p.State("Background/CloseBtn").active);
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    // The close button moves on to the next poster while there is one, so the window stays open
    // and shows B. It closes the window just after the last, as the end of the test checks.
    p.Click("Background/CloseBtn");
    EXPECT_EQ(push.loginId(), "B");
    EXPECT_EQ(p.ReadText("Background/BuyBtn/Text"), "¥30");
    p.Click("Background/BuyBtn");
    Pump(1.5f);
    EXPECT_EQ(ServerHeld(4), 360) << "the second poster is bought after the first";
    // 60 from A's pack and 300 from B's, so neither purchase was lost or made twice.
    EXPECT_EQ(store->crystal(), 360);
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    p.Click("Background/CloseBtn");
    EXPECT_EQ(push.loginId(), "Pass");
    EXPECT_FALSE(p.State("Background/BuyBtn").active);
    p.Click("Background/GoBtn");
    EXPECT_EQ(push.loginId(), "Pass") << "show type 2: the go button does nothing";
    p.Click("Background/CloseBtn");
    Settle();
    engine::Popup* popup = UINotificationUtil::Cached(UINotificationUtil::NewGiftPackLoginPushNotification);
    EXPECT_FALSE(popup->GetGameObject().ActiveInHierarchy()) << "after the last poster";
}


// ---- the recharge panel --------------------------------------------------------------------

class RechargePanel : public GiftPackPanel {
protected:
    // The preferences file lives in the fixture's own directory, so the "seen" marks of one test
    // are gone with that directory and do not reach the next.
    void SetUp() override {
        GiftPackPanel::SetUp();
        prefs = std::make_unique<engine::Preferences>(dbDir / "PlayerPrefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
    }
    // The base goes first, so that the windows are destroyed while the preferences can still be
    // reached. Then the manager's pointer is cleared before the object behind it is freed.
    void TearDown() override {
        GiftPackPanel::TearDown();
        core::PlayerPrefsManager::SetStore(nullptr);
        prefs.reset();
    }
    NewRechargeNotification& Recharge() { return Panel<NewRechargeNotification>(UINotificationUtil::NewRechargeNotification); }
    UIDriver RechargeDriver() { return UIDriver::ForPopup(UINotificationUtil::NewRechargeNotification); }
    // Entry i of the result is tab Btn(i + 1): entry 5 is Btn6, the limited-time tab.
    std::vector<bool> TabsShown() {
        std::vector<bool> shown;
        UIDriver d = RechargeDriver();
        for (int i = 1; i <= 11; ++i) shown.push_back(d.State("Background/BtnArray/Btn" + std::to_string(i)).active);
        return shown;
    }
    std::unique_ptr<engine::Preferences> prefs;
};

TEST_F(RechargePanel, TheTabsFollowTheHunterLevelAndTheTransferStatus) {
    // The key ends with the player's uid, here "me", so accounts on one device keep separate
    // marks.
    const std::string seenKey = "GiftPack1me";
    struct Case {
        int level;
        int transfer;  // -1: no transfer data
        std::vector<bool> shown;
    };
    // Level, transfer state, then the eleven tabs in order. The sixth is false in each row because
    // no pack has time left yet, even at level 7; the step after the loop changes that alone. The
    // first row covers a missing transfer object, which is a different case from one holding 0.
    const Case cases[] = {
        {1, -1, {false, true, false, false, false, false, false, false, false, false, false}},
        {2, 0, {false, true, false, false, true, false, false, false, false, false, false}},
        {6, 1, {true, true, true, true, true, false, true, false, false, true, false}},
        {7, 2, {true, true, true, true, true, false, true, true, true, true, true}},
    };
    for (const Case& c : cases) {
        store->mutableData().hunterLevel = c.level;
        if (c.transfer < 0) {
            store->mutableData().transferData.reset();
        } else {
            store->mutableData().transferData = std::make_shared<net::S2C_TransferRewardView>();
            store->mutableData().transferData->transferPlayer = c.transfer;
        }
        ShowNewRechargeNotification(1);
        Settle();
        EXPECT_EQ(TabsShown(), c.shown) << "hunter level " << c.level << ", transfer " << c.transfer;
    }
    // A pack with time left brings the limited tab in from level 2.
    store->mutableData().giftPackArray.front()->LaveTime = 5000;
    // Works out the tabs again while the window is open, without another show.
    Recharge().UpdataBtn();
    EXPECT_TRUE(TabsShown()[5]);

    // The magic-box tab seen for the first time: stored, its red dot gone, the event raised each time.
    int raised = 0;
    const auto handle = core::EventDispatcher::Instance().AddListener(core::EventName::RedImageEvent::Giftpack,
                                                                      [&](const core::EventArgs&) { ++raised; });
    UIDriver d = RechargeDriver();
    EXPECT_TRUE(d.State("Background/BtnArray/Btn3/redimg").active);
    d.Click("Background/BtnArray/Btn3");
    EXPECT_EQ(prefs->GetString(seenKey), "True");
    EXPECT_FALSE(d.State("Background/BtnArray/Btn3/redimg").active);
    d.Click("Background/BtnArray/Btn5");
    d.Click("Background/BtnArray/Btn3");
    // Two presses of the magic-box tab raise the event twice, although the first press had already
    // stored the mark. The press of Btn5 between them adds nothing.
    EXPECT_EQ(raised, 2) << "the crystal tab raises nothing";
    // The listener captures the local counter by reference, so it must be removed before the
    // counter goes out of scope; the dispatcher outlives the test.
    core::EventDispatcher::Instance().RemoveListener(core::EventName::RedImageEvent::Giftpack, handle);

    // A Christmas tab hides every main page; Show(-1) goes back to the tab shown last.
    d.Click("Background/ChristmasBtns/ChristmasBtn1");
    EXPECT_TRUE(d.State("Background/ChristmasViews/ChristmasView1").active);
    EXPECT_FALSE(d.State("Background/ViewArray/View3").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/BtnArray/Btn3")), NewRechargeNotification::kTabOff);
    d.Click("Background/CloseBtn");
    Settle();
    ShowNewRechargeNotification(-1);
    Settle();
    // Index 2 is Btn3, the last main tab pressed. The Christmas tab opened after it did not
    // replace it as the page to come back to.
    EXPECT_EQ(Recharge().curpageIndex(), 2);
    EXPECT_TRUE(d.State("Background/ViewArray/View3").active);
    EXPECT_FALSE(d.State("Background/ChristmasViews/ChristmasView1").active);
}

TEST_F(RechargePanel, APackPageAndAChristmasViewAreChargedThePriceInHundredthsAfterTheDeviceCheck) {
    store->mutableData().hunterLevel = 7;
    // Page 6 is View7, which sells 1000017: 1800 hundredths, shown as ¥18, sent as 18.00 and
    // granting 180.
    ShowNewRechargeNotification(6);
    Settle();
    UIDriver d = RechargeDriver();
    const std::string price = "Background/ViewArray/View7/BuyBtn/Text";
    EXPECT_EQ(d.ReadText(price), "¥18");
    d.Click("Background/ViewArray/View7/BuyBtn");
    EXPECT_EQ(d.ReadText(price), "购买中");
    d.Click("Background/ViewArray/View7/BuyBtn");
    EXPECT_EQ(Sent<net::C2S_PlaceAnOrder>(), 1u) << "the page's lock";
    Pump(1.5f);
    ASSERT_EQ(Payments().size(), 1u);
    EXPECT_NE(Payments()[0].find(R"("amount":"18.00")"), std::string::npos) << Payments()[0];
    EXPECT_EQ(ServerHeld(4), 180);
    EXPECT_EQ(d.ReadText(price), "¥18") << "restored after the grant";
    // onClick plays the part here that isBuy() plays on the gift-pack pages: true means the page
    // accepts a press again.
    EXPECT_TRUE(Recharge().packPage(6).onClick);
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();

    // The Christmas buy buttons pass the device check as every other pack.
    const std::string xmas = "Background/ChristmasViews/ChristmasView1/BuyBtn";
    d.Click("Background/ChristmasBtns/ChristmasBtn1");
    EXPECT_EQ(d.ReadText(xmas + "/Text"), "¥6");
    core::UtilsHooks::RegisterDeviceType = [] { return 1; };
    d.Click(xmas);
    // The count is still the 1 from the first purchase, and the button keeps its price, so the
    // press was stopped before the page locked itself.
    EXPECT_EQ(Sent<net::C2S_PlaceAnOrder>(), 1u) << "a device that may not pay orders nothing";
    EXPECT_EQ(d.ReadText(xmas + "/Text"), "¥6");
    core::UtilsHooks::RegisterDeviceType = [] { return 0; };
    d.Click(xmas);
    EXPECT_EQ(d.ReadText(xmas + "/Text"), "购买中");
    EXPECT_FALSE(d.State(xmas).interactable);
    Pump(1.5f);
    ASSERT_EQ(Payments().size(), 2u);
    EXPECT_NE(Payments()[1].find(R"("amount":"6.48")"), std::string::npos) << "648 charged 648: " << Payments()[1];
    // 180 from the first pack and 65 from 10001010. That pack has the same price as 1000003 but
    // grants 65 where the other grants 60, so the sum also shows that the right one was ordered.
    EXPECT_EQ(ServerHeld(4), 245);
    EXPECT_EQ(d.ReadText(xmas + "/Text"), "¥6");
}

TEST_F(RechargePanel, BesideTheGiftPackWindowOnePaymentIsStartedAndGrantedOnce) {
    store->mutableData().hunterLevel = 7;
    ShowNewGiftPackNotification(2);
    ShowNewRechargeNotification(4);
    Settle();
    UIDriver recharge = RechargeDriver();
    EXPECT_EQ(recharge.ReadText("Background/ViewArray/View5/Content/Item1/BuyBtn/Text"), "¥6");
    EXPECT_FALSE(recharge.State("Background/ViewArray/View5/Content/Item3").active) << "two crystal packs";
    Recharge().OnCrystalChangeText();
    recharge.Click("Background/ViewArray/View5/Content/Item1/BuyBtn");
    // The panel lies over the window: the window's button's own action.
    Crystal().OnClickItem(0);
    // With the recharge panel's purchase open, the page's flow refuses at once, so the lock is
    // released in the same call and not after a reply. The order count stays at 1.
    EXPECT_TRUE(Crystal().isBuy()) << "the window's page gives its button back at once";
    EXPECT_EQ(Sent<net::C2S_PlaceAnOrder>(), 1u);
    Pump(1.5f);
    EXPECT_EQ(Payments().size(), 1u);
    EXPECT_EQ(Sent<net::C2S_PaymentSuccessful>(), 1u);
    EXPECT_EQ(ServerHeld(4), 60);
    EXPECT_EQ(store->crystal(), 60);
    EXPECT_EQ(recharge.ReadText("Background/ViewArray/View5/Crystal"), "60");
    EXPECT_EQ(recharge.ReadText("Background/ViewArray/View5/Content/Item1/BuyBtn/Text"), "¥6");
    EXPECT_TRUE(Recharge().crystalStore().onClick);

    // A cancelled payment gives the store back with the balance unchanged.
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    standIn->cancelNextPay = true;
    recharge.Click("Background/ViewArray/View5/Content/Item2/BuyBtn");
    Pump(1.5f);
    EXPECT_TRUE(Recharge().crystalStore().onClick);
    EXPECT_EQ(recharge.ReadText("Background/ViewArray/View5/Content/Item2/BuyBtn/Text"), "¥30");
    EXPECT_EQ(ServerHeld(4), 60);
}

TEST_F(RechargePanel, TheTransferPagesFollowTheRepliesWithOneCountDown) {
    // The split falls where the digits at the end begin, so a number of two digits stays whole:
    // Hunter12 gives Hunter and 12, not Hunter1 and 2.
    EXPECT_EQ(shop::SplitSkinId("Hunter12"), (std::pair<std::string, std::string>{"Hunter", "12"}));
    EXPECT_EQ(shop::SplitSkinId("Hunter3"), (std::pair<std::string, std::string>{"Hunter", "3"}));
    // This time is in seconds: 90000 = 86400 + 3600, one day and one hour. The limited page's
    // LaveTime is in milliseconds, so the two cannot share a value.
    EXPECT_EQ(shop::TransferTimeText(90000), "TransferInfo_01<color=#F7C323>1</color>Config/BaseI2LocalizeConfig/天<color=#F7C323>1</color>Config/BaseI2LocalizeConfig/时");
    EXPECT_EQ(shop::TransferTimeText(0), "TransferInfo_02");

    store->mutableData().hunterLevel = 3;
    store->mutableData().transferData = std::make_shared<net::S2C_TransferRewardView>();
    store->mutableData().transferData->transferPlayer = 2;
    ShowNewRechargeNotification(8);
    Settle();
    EXPECT_EQ(Sent<net::C2S_TransferRewardView>(), 1u);
    net::S2C_TransferRewardView view;
    view.rtCode = 2001;
    view.transferPlayer = 2;
    view.day = 7;
    view.skinNum = 1;
    view.residueTime = 100;
    view.rewardNums = std::vector<int32_t>{0, 0, 0};
    view.rewardSkins = std::vector<std::optional<std::string>>{std::string("Hunter12")};
    view.rewardSkinNums = std::vector<int32_t>{0};
    auto box = std::make_shared<net::TransferRewardData>();
    box->nums = std::vector<int32_t>{5, 7};
    view.rewardArray = std::vector<std::shared_ptr<net::TransferRewardData>>{box};
    NewRechargeNotification& panel = Recharge();
    // The reply is handed to the panel directly, twice in a row. After two seconds one count-down
    // has taken 100 to 98; if the second reply had added a count-down of its own, 96 would be
    // left.
    panel.OnTransferRewardViewCallBack(view);
    panel.OnTransferRewardViewCallBack(view);
    Run(2.05f);
    EXPECT_EQ(panel.transfer().remainTime, 98) << "a second reply replaces the count-down";
    UIDriver d = RechargeDriver();
    // The second entry of the box's nums {5, 7}.
    EXPECT_EQ(d.ReadText("Background/ViewArray/View9/RewardPanel/RewardShowGroup1/Item2/Num"), "x7");
    EXPECT_TRUE(d.State("Background/ViewArray/View9/DayIcons/DayIcon1").active);
    EXPECT_FALSE(d.State("Background/ViewArray/View9/DayIcons/DayIcon2").active);
    EXPECT_EQ(social::SpritePathOf(d.Get("Background/ViewArray/View9/BoxRow/BoxImg1")),
              "NewTransferNotification/transferUIChest_receiveAble_0");
    d.Click("Background/ViewArray/View9/BoxRow/BoxImg2");
    EXPECT_EQ(Sent<net::C2S_TransferRewardOpenBox>(), 0u) << "a locked box only toasts";
    d.Click("Background/ViewArray/View9/BoxRow/BoxImg1");
    EXPECT_EQ(Sent<net::C2S_TransferRewardOpenBox>(), 1u);

    d.Click("Background/BtnArray/Btn10");
    EXPECT_EQ(d.ReadText("Background/ViewArray/View10/Cells/ExchangeItem1/Name"), "Skin_Hunter12");
    EXPECT_TRUE(d.State("Background/ViewArray/View10/Cells/ExchangeItem1/ExchangeBtn").active);
    // The reply lists one skin, so just the first exchange cell is filled and the next one is
    // hidden.
    EXPECT_FALSE(d.State("Background/ViewArray/View10/Cells/ExchangeItem2").active);
    d.Click("Background/ViewArray/View10/Cells/ExchangeItem1/ExchangeBtn");
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>(), 1u);

    d.Click("Background/CloseBtn");
    Settle();
    EXPECT_FALSE(panel.transferCountdownRunning());
    // Two more seconds after closing: the value must still be 98, which also catches a timer that
    // goes on without its window.
    Run(2.0f);
    EXPECT_EQ(panel.transfer().remainTime, 98) << "closing stops the count-down";
}

TEST_F(RechargePanel, TheLimitedPageShowsEveryEntryAndCountsDownItsTime) {
    store->mutableData().hunterLevel = 2;
    for (auto& p : store->mutableData().giftPackArray) {
        // 86,400,000 milliseconds, exactly 24 hours. Once a second has been counted off, 23:59:59
        // is left, which the format shows as 0d23h59m.
        if (p->gifpackID == 1000017) p->LaveTime = 86'400'000;
    }
    ShowNewRechargeNotification(5);
    Settle();
    UIDriver d = RechargeDriver();
    EXPECT_TRUE(TabsShown()[5]);
    EXPECT_EQ(Recharge().limited().LimtitedTimeGift, (std::vector<int>{1000017}));
    EXPECT_EQ(d.ReadText("Background/ViewArray/View6/BuyBtn/Text"), "¥18");
    EXPECT_EQ(d.ReadText("Background/ViewArray/View6/TimeText"), "") << "first written a second after the start";
    // The pack's five types and numbers, 180;1;2;3;4, give five items, and the fifth shows 4.
    for (int i = 1; i <= 5; ++i) EXPECT_TRUE(d.State("Background/ViewArray/View6/Pack/Item" + std::to_string(i)).active) << i;
    EXPECT_EQ(d.ReadText("Background/ViewArray/View6/Pack/Item5/num"), "x 4");
    Run(1.05f);
    EXPECT_EQ(d.ReadText("Background/ViewArray/View6/TimeText"), "0d23h59m");
}

TEST_F(RechargePanel, ACardOfTheCardPageOpensTheCardBoxAndTheServersReplyRefreshesIt) {
    // The shipped cards, all purple on the server (none of rarity 3): the first four the page's own,
    // the rest (the prologue deck's) only named.
    Rows cards = {{"Fire_Card1", {{"Name_I2Localize", "Fire"}}}, {"Ice_Card1", {{"Name_I2Localize", "Ice"}}},
                                 {"Guard_Card1", {{"Name_I2Localize", "Guard"}}}, {"Speed_Card1", {{"Name_I2Localize", "Speed"}}}};
    Rows packages = {{"Fire_Card1", {{"Rarity", "1"}, {"NewCardTypeConfig", "1001"}, {"MaterialConfig", "101"}}},
                                    {"Ice_Card1", {{"Rarity", "2"}, {"NewCardTypeConfig", "1002"}, {"MaterialConfig", "102"}}},
                                    {"Guard_Card1", {{"Rarity", "0"}, {"NewCardTypeConfig", "1002"}, {"MaterialConfig", "103"}}},
                                    {"Speed_Card1", {{"Rarity", "1"}, {"NewCardTypeConfig", "1001"}, {"MaterialConfig", "104"}}}};
    // Gives each remaining card of the server's table a client row, so that any id in the server's
    // reply can be looked up. The four written out above are skipped to keep their own type and
    // material.
    for (const auto& row : game.config().newCards().rowList()) {
        if (std::any_of(cards.begin(), cards.end(), [&](const auto& c) { return c.first == row->ID; })) continue;
        cards.push_back({row->ID, {{"Name_I2Localize", row->ID}}});
        packages.push_back({row->ID, {{"Rarity", "1"}, {"NewCardTypeConfig", "1001"}, {"MaterialConfig", "101"}}});
    }
    tables->Table("CardConfig", cards);
    tables->Table("NewCardPackageConfig", packages);
    tables->Table("NewCardTypeConfig", {{"1001", {{"CardBackSprite", "Card/back_1001"}}}, {"1002", {{"CardBackSprite", "Card/back_1002"}}}});
    tables->Load();
    localization::LanguageSource source("Languages", {"Chinese"});
    source.SetTerm("TransferInfo_06", 0, "made {0}");
    localization::LocalizationManager::AddSource(std::move(source));
    // Leaves the player one purple exchange, which the first press of the exchange button uses up.
    gameserver::GrantTransferCards(game.store(), "me", 0, 1);
    store->mutableData().hunterLevel = 3;
    store->mutableData().transferData = std::make_shared<net::S2C_TransferRewardView>();
    store->mutableData().transferData->transferPlayer = 2;
    ShowNewRechargeNotification(10);
    Settle();
    // In this test the transfer view comes from the server itself, so the panel's card lists are
    // empty of its data until this Pump has delivered the reply.
    Pump();
    NewRechargeNotification& panel = Recharge();
    // The purple tier is every card of the server's own table below the orange rarity, in its order.
    std::vector<std::string> purple;
    for (const auto& row : game.config().newCards().rowList()) {
        if (row->Rarity != 3) purple.push_back(row->ID);
    }
    ASSERT_GE(purple.size(), 4u);
    // The order matters and not just the content: the card opened below is picked by index, and
    // index 1 must be Ice_Card1.
    ASSERT_EQ(std::vector<std::string>(purple.begin(), purple.begin() + 4), (std::vector<std::string>{"Fire_Card1", "Ice_Card1", "Guard_Card1", "Speed_Card1"}));
    ASSERT_EQ(panel.transfer().purpleCardList, purple);
    panel.OnClickTapBtn(1);
    panel.OnCardBtnClick(1);
    Settle();
    auto& box = Panel<NewTransferCardBoxNotification>(UINotificationUtil::NewTransferCardBoxNotification);
    UIDriver d = UIDriver::ForPopup(UINotificationUtil::NewTransferCardBoxNotification);
    EXPECT_EQ(box.showCardID(), "Ice_Card1");
    EXPECT_EQ(d.ReadText("Background/HasExchangeTxt"), "made 0");
    d.Click("Background/ExchangeBtn");
    Pump();
    // Type 102 is the material that Ice_Card1's row names, so the balance also shows that the
    // exchange was made for the card in the box and not for a neighbour.
    EXPECT_EQ(ServerHeld(102), 210);
    EXPECT_EQ(d.ReadText("Background/HasExchangeTxt"), "made 1") << "the page pushed the reply's counts";
    EXPECT_EQ(panel.transfer().purpleCardExchangeNum, 0);
    engine::Popup* reveal = UINotificationUtil::Cached(UINotificationUtil::OpenTreasureNotification);
    ASSERT_TRUE(reveal && reveal->IsVisible()) << "the exchange's reward reveal";
    UINotificationUtil::HideNotification(UINotificationUtil::OpenTreasureNotification);
    Settle();
    // No Pump is needed after this press: the expectation is that the client stops by its own
    // count of 0, so the number of messages sent stays at 1.
    d.Click("Background/ExchangeBtn");
    EXPECT_EQ(Sent<net::C2S_TransferRewardExchange>(), 1u) << "no exchange left: nothing sent";
}

}  // namespace
}  // namespace ui::test
