// The channel SDK layer end to end on this machine: the game's manager talks through the
// bridge to the stand-in channel SDK, which logs in and pays at the devserver's channel
// endpoint; the devserver's game server verifies the channel's tokens and prices, is paid for
// and confirms the orders.

#include <gtest/gtest.h>

#include <sodium.h>

#include <memory>
#include <optional>
#include <string>

#include "core/events/EventDispatcher.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "platform/sdkbridge/ChannelStandIn.h"
#include "server/devserver/channel/ChannelEndpoint.h"
#include "server/devserver/channel/PaymentWebApi.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "session/LiveSession.h"
#include "startup/sdk/QVSDKManager.h"
#include "startup/sdk/SDKController.h"

namespace sdk::test {
namespace {

using session::test::SessionClient;

// Holds the answers of the server. The order is a single slot that is reset before each request,
// while confirmations pile up so that a test can count them.
struct OrderReplies {
    std::optional<net::S2C_PlaceAnOrder> order;
    std::vector<net::S2C_PaymentSuccessful> confirmations;
    void OnOrder(const net::S2C_PlaceAnOrder& m) { order = m; }
    void OnConfirm(const net::S2C_PaymentSuccessful& m) { confirmations.push_back(m); }
};

class ChannelFlowTest : public session::test::LiveSession {
protected:
    void SetUp() override {
        // Set before the base SetUp runs, so that the game server starts with the channel as the
        // judge of its tokens.
        adjustSettings = [this](gameserver::GameServerSettings& s) {
            s.verifyChannelToken = [this](const std::string& token) { return channel.Verify(token); };
        };
        LiveSession::SetUp();
        // Notices go straight to the payment API by function call here; the last test replaces
        // this with a real HTTP post.
        channel.SetPaymentNotice([this](const std::string& notice) { return paymentApi.Accept(notice); });
        // Port 0 lets the system choose a free port, so the backend can only be built afterwards,
        // from the port the endpoint reports.
        ASSERT_TRUE(endpoint.Start("127.0.0.1", 0));
        backend = std::make_unique<sdkbridge::HttpChannelBackend>("127.0.0.1", endpoint.port());
        standIn = std::make_unique<sdkbridge::ChannelStandIn>(
            *backend, sdkbridge::ChannelStandInSettings{"1", "b7e1c04f93da2865fe0b7c3d91a4f582", 7});
        sdkbridge::AndroidBridge::Instance().Reset();
        sdkbridge::AndroidBridge::Instance().Install(standIn.get());

        services->mobilePlatform = true;
        // The callbacks go through current when they are called, not when they are set, so one set
        // of services follows the test from client to client. No callback may arrive while current
        // is null.
        services->sdkLogin = [this](const std::string& token, int type, const std::string& code, const std::string& app) {
            return current->login.SDKLogin(token, static_cast<session::LoginType>(type), code, app);
        };
        services->onInitSDKCallBack = [this](int app, const std::string& id) { current->login.OnInitSDKCallBack(app, id); };
        services->onInitFailed = [this](const std::string& text) { current->login.OnInitSDKFailed(text); };
        services->showToast = [this](const std::string& t) { toasts.push_back(t); };
        // Plays the part of the panel that confirms a paid order. It reads orderNumber when the
        // event fires, so a test has to store the number before it starts to pay.
        buyHandle = core::EventDispatcher::Instance().AddListener("GameEventOnBuySucces", [this](const core::EventArgs&) {
            // The paying panel's confirmation of the order.
            net::C2S_PaymentSuccessful m;
            m.uid = current->uid();
            m.orderNumber = orderNumber;
            current->net.SendMessage(m, false);
        });
    }
    void TearDown() override {
        core::EventDispatcher::Instance().RemoveListener("GameEventOnBuySucces", buyHandle);
        SDKController::Reset();
        sdkbridge::AndroidBridge::Instance().Reset();
        endpoint.Stop();
        LiveSession::TearDown();
    }

    // Makes a client and waits until the channel reports ready. The client becomes current before
    // InitSDK, since the answer is delivered through it.
    SessionClient& Start(const std::string& name) {
        current = &NewClient(name);
        current->hooks.onSDKReady = [this] { ++ready; };
        SDKController::InitSDK(services);
        EXPECT_TRUE(Until([this] { return ready > 0; }));
        return *current;
    }
    // Runs both the network sessions and the SDK controller until the condition holds, for at most
    // five seconds. Pumping only one would hang: a login crosses from the SDK to the game server
    // and back.
    bool Until(const std::function<bool()>& done) {
        return testcommon::PumpUntil(
            [this] {
                Pump();
                SDKController::Pump(0);
            },
            done, std::chrono::seconds(5));
    }
    void LogOut() {
        // The connection is closed and seen to be closed before the client is destroyed. Resetting
        // ready makes the next Start wait for its own answer and not pass on the old one.
        current->peer.DisconnectFromServer();
        ASSERT_TRUE(Until([this] { return !current->peer.connected(); }));
        clients.clear();
        current = nullptr;
        ready = 0;
    }

    // The lowest cost limits of libsodium keep the password hashing fast. The key must equal the
    // one given to the payment API below, or its signature check would refuse the channel's
    // notices.
    devserver::ChannelService channel{{crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN, "flow-test-key"}};
    // Hands accepted notices to the game server's order desk: a payment with its amount in
    // hundredths, an advert with the login type 7 that channel accounts carry.
    devserver::PaymentWebApi paymentApi{
        "flow-test-key", {[this](const std::string& order, int64_t fen) { return game->orders().NotifyPaid(order, fen); },
                          [this](const std::string& account) { return game->orders().NotifyAdvert(7, account); }}};
    devserver::ChannelEndpoint endpoint{channel};
    std::unique_ptr<sdkbridge::HttpChannelBackend> backend;
    std::unique_ptr<sdkbridge::ChannelStandIn> standIn;
    std::shared_ptr<SDKServices> services = std::make_shared<SDKServices>();
    SessionClient* current = nullptr;
    // Counts ready reports, so the test for a failed start can also check that none came.
    int ready = 0;
    std::vector<std::string> toasts;
    std::string orderNumber;
    core::EventHandle buyHandle{};
};

TEST_F(ChannelFlowTest, GuestAndChannelAccountLogInThroughTheStandInChannel) {
    SessionClient& guest = Start("Alice");
    ASSERT_TRUE(standIn->Initialised());
    // Decides in advance what the player picks in the channel's login window; Login then runs
    // without any input.
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "device-1"};
    SDKController::SDKManager()->Login();
    // A client that has entered a scene has finished its login, so its uid can be used from here
    // on.
    ASSERT_TRUE(Until([&] { return !guest.scenes.empty(); }));
    const std::string guestUid = guest.uid();
    const auto account = game->store().Find(guestUid);
    ASSERT_TRUE(account);
    EXPECT_EQ(account->loginType, 7);
    EXPECT_EQ(account->cid, standIn->Session()->openId) << "the account is the channel's, not the token's";
    LogOut();

    // A named channel account gets an account of its own; the same guest device the same one.
    SessionClient& named = Start("Bob");
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Account, "bob", "secret-1", ""};
    SDKController::SDKManager()->Login();
    ASSERT_TRUE(Until([&] { return !named.scenes.empty(); }));
    EXPECT_NE(named.uid(), guestUid);
    EXPECT_EQ(game->store().Find(named.uid())->cid, "acct_bob");
    LogOut();

    SessionClient& again = Start("");
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "device-1"};
    SDKController::SDKManager()->Login();
    ASSERT_TRUE(Until([&] { return !again.scenes.empty(); }));
    // Both the client and the token are new, so only the device can lead back to the first
    // account.
    EXPECT_EQ(again.uid(), guestUid);
    LogOut();

    // A token the channel did not hand out is refused by the game server.
    SessionClient& forger = Start("");
    // Skips the SDK and sends the token directly. The true result only says that the request went
    // out; the refusal comes later as a warning.
    ASSERT_TRUE(forger.login.SDKLogin("forged-token", session::LoginType::QvSDK, "", ""));
    ASSERT_TRUE(Until([&] { return !forger.warnings.empty(); }));
    EXPECT_EQ(forger.warnings.back(), "sdk登录校验失败");
}

TEST_F(ChannelFlowTest, AChannelThatFailsToStartIsShownOnTheLoginScreen) {
    // The stand-in knows another app key: it answers the init with a failure.
    standIn = std::make_unique<sdkbridge::ChannelStandIn>(
        *backend, sdkbridge::ChannelStandInSettings{"1", "00000000000000000000000000000000", 7});
    sdkbridge::AndroidBridge::Instance().Install(standIn.get());
    // Start cannot be used here, because it waits for a ready report that must not come.
    current = &NewClient("");
    SDKController::InitSDK(services);
    // True already before the channel has answered; the failure that arrives later turns it to
    // false. The flag alone therefore does not prove that the channel works.
    EXPECT_TRUE(SDKController::SDKManager()->isInitSuccess()) << "the request reached the channel";
    ASSERT_TRUE(Until([this] { return !current->warnings.empty(); }));
    EXPECT_EQ(current->warnings.back(), "初始化失败,通知玩家重启游戏");
    EXPECT_FALSE(SDKController::SDKManager()->isInitSuccess());
    EXPECT_EQ(ready, 0) << "the login screen never hears that the channel is ready";
}

TEST_F(ChannelFlowTest, APaymentIsPricedByTheServerAndConfirmedOnce) {
    SessionClient& c = Start("Carol");
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "device-2"};
    SDKController::SDKManager()->Login();
    ASSERT_TRUE(Until([&] { return !c.scenes.empty(); }));
    OrderReplies replies;
    c.net.AddListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    c.net.AddListener<net::S2C_PaymentSuccessful, OrderReplies>(&replies, &OrderReplies::OnConfirm);
    // Asks for one pack and stores the order number for pay and for the confirming listener. The
    // old reply is reset first, otherwise the wait would end at once on the previous order.
    const auto placeOrder = [&](int32_t pack) {
        replies.order.reset();
        net::C2S_PlaceAnOrder m;
        m.uid = c.uid();
        m.gifpackID = pack;
        m.gifpackNum = 1;
        c.net.SendMessage(m, false);
        EXPECT_TRUE(Until([&] { return replies.order.has_value(); }));
        EXPECT_EQ(replies.order->rtCode, 2001);
        orderNumber = *replies.order->orderNumber;
    };
    // Starts a payment for the stored order at the charge the client claims. That charge is a
    // parameter so that a wrong one can be tried.
    const auto pay = [&](const std::string& totalCharge) {
        // A paying panel's own manager instance; the answer reaches the one made at start-up.
        QVSDKManager panel(services);
        SetDataParam p;
        p.roleId = c.uid();
        p.productId = "1000003";
        p.productAmount = "1";
        p.totalCharge = totalCharge;
        p.cpOrderNo = orderNumber;
        p.asyncCallbackUrl = "http://127.0.0.1:8001/kqrwebapi/payment";
        panel.SetData(p);
        panel.StartPay();
    };
    gameserver::PlayerLedger ledger(game->store());
    // Everything below is compared with this starting balance, so what a new account is given does
    // not matter.
    const int before = ledger.Balance(c.uid(), 0);

    placeOrder(1000003);  // 600 hundredths: 60 diamonds
    pay("600");
    ASSERT_TRUE(Until([&] { return !replies.confirmations.empty(); }));
    EXPECT_EQ(toasts, (std::vector<std::string>{"支付成功"}));
    // The client gives 600 hundredths and the channel is asked for a decimal amount, 6.00.
    EXPECT_EQ(standIn->Requests().back().data.find(R"("amount":"6.00")") != std::string::npos, true);
    ASSERT_EQ(replies.confirmations[0].rtCode, 2001);
    // Type 0 with 60 pieces: the same type whose balance is read from the ledger.
    EXPECT_EQ(*replies.confirmations[0].typeArray, (std::vector<int32_t>{0}));
    EXPECT_EQ(*replies.confirmations[0].numArray, (std::vector<int32_t>{60}));
    EXPECT_EQ(ledger.Balance(c.uid(), 0), before + 60);

    // The same confirmation again answers as granted, with its goods, and grants nothing more.
    net::C2S_PaymentSuccessful again;
    // Sent by hand, past the listener, to act as a client that repeats its confirmation.
    again.uid = c.uid();
    again.orderNumber = orderNumber;
    c.net.SendMessage(again, false);
    ASSERT_TRUE(Until([&] { return replies.confirmations.size() == 2; }));
    EXPECT_EQ(replies.confirmations[1].rtCode, 2001);
    EXPECT_EQ(*replies.confirmations[1].numArray, (std::vector<int32_t>{60}));
    EXPECT_EQ(ledger.Balance(c.uid(), 0), before + 60);

    // A client that names a lower price is charged that, and the server does not accept it.
    placeOrder(1000003);
    toasts.clear();
    // The channel itself takes the payment of 1 hundredth. The server compares it with its own
    // price of 600 and refuses the notice, which the player sees as a failed payment.
    pay("1");
    ASSERT_TRUE(Until([&] { return !toasts.empty(); }));
    EXPECT_EQ(toasts, (std::vector<std::string>{"支付失败"}));
    EXPECT_EQ(replies.confirmations.size(), 2u) << "no confirmation follows a failed payment";
    // The price stored with the order is the server's own and has not followed the client's
    // number.
    EXPECT_EQ(game->orders().PriceOf(orderNumber), 600);
    // Two requests go out: the granted order once more, then the unpaid one. The answers come back
    // in that order, as entries 2 and 3 of the list, so entry 3 belongs to the unpaid order.
    c.net.SendMessage(again, false);
    again.orderNumber = orderNumber;
    c.net.SendMessage(again, false);
    ASSERT_TRUE(Until([&] { return replies.confirmations.size() == 4; }));
    EXPECT_NE(replies.confirmations[3].rtCode, 2001) << "an unpaid order is not granted";
    EXPECT_EQ(ledger.Balance(c.uid(), 0), before + 60);

    // The replies object lives on this test's stack, so it is unregistered before it goes out of
    // scope.
    c.net.RemoveListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    c.net.RemoveListener<net::S2C_PaymentSuccessful, OrderReplies>(&replies, &OrderReplies::OnConfirm);
}

TEST_F(ChannelFlowTest, OnlyTheChannelsSignedNoticesPayAnOrderOrCountAnAdvert) {
    SessionClient& c = Start("Dora");
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "device-3"};
    SDKController::SDKManager()->Login();
    ASSERT_TRUE(Until([&] { return !c.scenes.empty(); }));
    OrderReplies replies;
    c.net.AddListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    net::C2S_PlaceAnOrder m;
    m.uid = c.uid();
    m.gifpackID = 1000003;
    m.gifpackNum = 1;
    c.net.SendMessage(m, false);
    ASSERT_TRUE(Until([&] { return replies.order.has_value(); }));
    // One answer is all this test needs. The number is copied out next and used for the notices,
    // which are built by hand without the channel.
    c.net.RemoveListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    const std::string number = *replies.order->orderNumber;

    using devserver::PaymentWebApi;
    std::string unsigned_ = PaymentWebApi::PaymentNotice("flow-test-key", number, 600);
    // The offset 8 is the length of the text searched for, so the four characters replaced are the
    // first of the signature itself and the JSON stays well formed.
    unsigned_.replace(unsigned_.find("\"sign\":\"") + 8, 4, "0000");
    // The order of the rows matters. The forged ones come while the order is still unpaid, so they
    // are refused for their own fault; the genuine notice then pays it, and the same one again
    // must fail.
    const struct {
        const char* name;
        std::string body;
        bool taken;
    } notices[] = {
        {"signed with another key", PaymentWebApi::PaymentNotice("guessed-key", number, 600), false},
        {"a signature that does not match", unsigned_, false},
        {"no signature", R"({"kind":"pay","orderNumber":")" + number + R"(","paidFen":600})", false},
        {"a forged amount", PaymentWebApi::PaymentNotice("flow-test-key", number, 1), false},
        {"the channel's notice", PaymentWebApi::PaymentNotice("flow-test-key", number, 600), true},
        {"the same notice again", PaymentWebApi::PaymentNotice("flow-test-key", number, 600), false},
        {"an unknown order", PaymentWebApi::PaymentNotice("flow-test-key", "DEV00", 600), false},
        {"not JSON", "pay " + number, false},
    };
    // The test's name for each notice is printed on failure, as the bodies are hard to tell apart.
    for (const auto& n : notices) EXPECT_EQ(paymentApi.Accept(n.body), n.taken) << n.name;

    // A rewarded advert watched through the channel gives the account one advert; a replayed or
    // forged notice gives none.
    const std::string account = standIn->Session()->openId;
    // The account starts without a credit, so the ones counted below come from this test.
    EXPECT_FALSE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid()));
    QVSDKManager panel(services);
    panel.LoadAD();
    // Holds for one advert only: the next one, loaded again, is watched to its end and counts.
    standIn->skipNextAdvert = true;
    panel.OpenMoment();
    EXPECT_FALSE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid())) << "an advert closed early counts nothing";
    panel.LoadAD();
    panel.OpenMoment();
    // TakeAdvert uses the credit up, so a second call right after it tells one credit from two.
    EXPECT_TRUE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid()));
    EXPECT_FALSE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid())) << "one advert, one credit";
    // Built once and kept, so that the replay sends exactly the same text.
    const std::string advert = PaymentWebApi::AdvertNotice("flow-test-key", account);
    EXPECT_FALSE(paymentApi.Accept(PaymentWebApi::AdvertNotice("guessed-key", account)));
    EXPECT_TRUE(paymentApi.Accept(advert));
    EXPECT_FALSE(paymentApi.Accept(advert)) << "a replayed notice";
    // The signature is right here but the account does not exist, so the order desk's answer
    // decides.
    EXPECT_FALSE(paymentApi.Accept(PaymentWebApi::AdvertNotice("flow-test-key", "nobody")));
    // Four notices were offered since the last credit was used and one was accepted, so exactly
    // one credit can be taken.
    EXPECT_TRUE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid()));
    EXPECT_FALSE(gameserver::OrderDesk::TakeAdvert(game->store(), c.uid()));
}

// The stand-in's pay page waits for the player; the channel then posts its signed notice over
// HTTP to the pay request's status callback, and only to the game's own address.
TEST_F(ChannelFlowTest, ThePayPageAsksThePlayerAndTheNoticeGoesOnlyToTheGamesOwnCallback) {
    // Started here because only this test needs the payment API over HTTP; port 0 again means that
    // CallbackUrl is known only after this line.
    ASSERT_TRUE(paymentApi.Start("127.0.0.1", 0));
    // With this set, the notice travels to the address named in the pay request, so a wrong
    // address decides the outcome.
    channel.SetPaymentPost([this](const std::string& url, const std::string& notice) { return paymentApi.PostNotice(url, notice); });
    SessionClient& c = Start("Erin");
    standIn->nextLogin = {sdkbridge::ChannelLoginChoice::Kind::Guest, "", "", "device-4"};
    SDKController::SDKManager()->Login();
    ASSERT_TRUE(Until([&] { return !c.scenes.empty(); }));
    std::vector<std::function<void(bool)>> pages;
    // Keeps the answer function instead of calling it, which leaves the page open until the test
    // decides. The amount checked is 600 hundredths written as 6.00.
    standIn->payPage = [&](const sdkbridge::ChannelPayPage& page, std::function<void(bool)> answer) {
        EXPECT_EQ(page.orderId, orderNumber);
        EXPECT_EQ(page.amount, "6.00");
        pages.push_back(std::move(answer));
    };
    OrderReplies replies;
    c.net.AddListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    c.net.AddListener<net::S2C_PaymentSuccessful, OrderReplies>(&replies, &OrderReplies::OnConfirm);
    gameserver::PlayerLedger ledger(game->store());
    const int before = ledger.Balance(c.uid(), 0);
    // One panel serves all cases and keeps the data of its last SetData, so StartPay can be called
    // again below for the same order.
    QVSDKManager panel(services);
    const auto pay = [&](const std::string& callbackUrl) {
        replies.order.reset();
        net::C2S_PlaceAnOrder m;
        m.uid = c.uid();
        m.gifpackID = 1000003;
        m.gifpackNum = 1;
        c.net.SendMessage(m, false);
        EXPECT_TRUE(Until([&] { return replies.order.has_value(); }));
        orderNumber = *replies.order->orderNumber;
        SetDataParam p;
        p.roleId = c.uid();
        p.productId = "1000003";
        p.totalCharge = "600";
        p.cpOrderNo = orderNumber;
        p.asyncCallbackUrl = callbackUrl;
        panel.SetData(p);
        panel.StartPay();
    };
    // Each row gives the callback address, the player's answer, the toast expected and the
    // diamonds granted. The address in the second row is not the payment API's, so the payment
    // fails even though the player agrees.
    const struct {
        const char* name;
        std::string callbackUrl;
        bool pays;
        const char* toast;
        int granted;
    } cases[] = {
        {"cancelled on the page", paymentApi.CallbackUrl(), false, "取消支付", 0},
        {"a callback that is not the game's", "http://127.0.0.1:1/kqrwebapi/payment", true, "支付失败", 0},
        {"paid on the page", paymentApi.CallbackUrl(), true, "支付成功", 60},
    };
    // The granting case has to stay last: the balance is compared with the one read before the
    // loop, and an earlier grant would shift it for the cases after it.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        toasts.clear();
        pages.clear();
        pay(k.callbackUrl);
        // Checked without pumping, so the page opens within the StartPay call itself.
        ASSERT_EQ(pages.size(), 1u);
        EXPECT_TRUE(standIn->payPageOpen());
        // A second attempt while the page is open fails at once and opens no page of its own;
        // pages keeps its single entry.
        panel.StartPay();
        ASSERT_TRUE(Until([&] { return !toasts.empty(); }));
        EXPECT_EQ(toasts.back(), "支付失败") << "one page at a time";
        // Drops the toast of the refused attempt, so that the comparison below sees only the
        // result of the page.
        toasts.clear();
        pages[0](k.pays);
        // The opposite answer is the telling one: if it counted, a cancelled payment would be paid
        // or a paid one cancelled.
        pages[0](!k.pays);  // a second answer changes nothing
        EXPECT_FALSE(standIn->payPageOpen());
        ASSERT_TRUE(Until([&] { return !toasts.empty(); }));
        EXPECT_EQ(toasts, (std::vector<std::string>{k.toast}));
        if (k.granted > 0) {
            // The success toast can come before the server has answered the confirmation, so the
            // balance is read only once that answer is here.
            ASSERT_TRUE(Until([&] { return !replies.confirmations.empty(); }));
        }
        EXPECT_EQ(ledger.Balance(c.uid(), 0), before + k.granted);
    }
    c.net.RemoveListener<net::S2C_PlaceAnOrder, OrderReplies>(&replies, &OrderReplies::OnOrder);
    c.net.RemoveListener<net::S2C_PaymentSuccessful, OrderReplies>(&replies, &OrderReplies::OnConfirm);
    // Stopped by the test that started it, since TearDown stops only the channel endpoint.
    paymentApi.Stop();
}

}  // namespace
}  // namespace sdk::test
