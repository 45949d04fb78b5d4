// The channel managers against a recording Android side: the records they send, the answers
// they act on, and what reaches the game.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>
#include <string>
#include <vector>

#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"
#include "platform/sdkbridge/AndroidBridge.h"
#include "startup/sdk/BaseAndroidSDKManager.h"
#include "startup/sdk/QVSDKInterface.h"
#include "startup/sdk/QVSDKManager.h"
#include "startup/sdk/SDKController.h"
#include "startup/sdk/VkSDKManager.h"

namespace sdk::test {
namespace {

// Drives the channel managers from both ends without a device. Records going out to Android land
// in a fake side, while answers are fed in through HandleAnswer or the bridge's SendMessage.
// Effects on the game arrive through service callbacks and event listeners, which all append text
// to one ordered list, so a test compares both what happened and in which order. The bridge,
// controller, dispatcher and settings are global, so the fixture sets them up and undoes them
// around every test.
struct Call {
    std::string method, data, callback;
};

class RecordingSide : public sdkbridge::IAndroidSide {
public:
    std::vector<Call> calls;
    std::vector<sdkbridge::PermissionAnswer> permissionAnswers;
    std::vector<std::string> objectCalls;
    // The at() calls make two arguments, record and callback name, a requirement: a shorter list
    // throws instead of being recorded.
    bool CallStatic(const std::string& cls, const std::string& method, const std::vector<std::string>& args) override {
        if (cls != QVSDKInterface::kActivityClass) return false;
        calls.push_back({method, args.at(0), args.at(1)});
        return true;
    }
    std::optional<std::string> StaticObject(const std::string& cls, const std::string& member, bool) override {
        // The handle is simply the class and member joined by a dot, so later object calls show in
        // plain text which object they were made on.
        return cls + "." + member;
    }
    std::optional<std::string> CallObject(const std::string& object, const std::string& method,
                                          const std::vector<std::string>& args) override {
        // Only the first argument is kept, in brackets after the method name; a call without
        // arguments is recorded without brackets.
        objectCalls.push_back(object + ":" + method + (args.empty() ? "" : "(" + args[0] + ")"));
        return std::string();
    }
    sdkbridge::PermissionAnswer RequestPermission(const std::string&) override {
        // Each request uses up one scripted answer, so a test must queue at least as many as the
        // manager will ask for.
        const auto a = permissionAnswers.front();
        permissionAnswers.erase(permissionAnswers.begin());
        return a;
    }
};

class SDKManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clears whatever an earlier test left in the global bridge before this test's side is
        // installed.
        sdkbridge::AndroidBridge::Instance().Reset();
        sdkbridge::AndroidBridge::Instance().Install(&side);
        services = std::make_shared<SDKServices>();
        services->showToast = [this](const std::string& t) { seen.push_back("toast " + t); };
        services->rechargePayFail = [this] { seen.push_back("PayFail"); };
        // This level is the 12 expected as roleLevel and role_level in the records below.
        services->hunterLevel = [] { return 12; };
        services->sdkLogin = [this](const std::string& token, int type, const std::string& code, const std::string& app) {
            // The brackets keep empty code and app values visible, as in "login tok 7 [] []".
            seen.push_back("login " + token + " " + std::to_string(type) + " [" + code + "] [" + app + "]");
            return true;
        };
        services->onInitSDKCallBack = [this](int app, const std::string& id) {
            seen.push_back("ready " + std::to_string(app) + " " + id);
        };
        services->onInitFailed = [this](const std::string& t) { seen.push_back("init failed " + t); };
        for (const char* e : {"GameEventOnBuySucces", "GameEventOnBuyFail", "GameEventOnWatchSucces",
                              "GameEventOnPlayADFial", "GameEventOnLoadADFail"}) {
            // The handle is kept with its event name because removal needs both. The listener
            // captures the fixture, so it must not stay in the global dispatcher after the test.
            handles.emplace_back(e, core::EventDispatcher::Instance().AddListener(e, [this, e](const core::EventArgs&) {
                seen.push_back(std::string("event ") + e);
            }));
        }
    }
    void TearDown() override {
        // The listeners, the controller's manager and the bridge's pointer to `side` all refer to
        // this fixture and have to go before its members are destroyed. The settings are restored
        // because a test may change the app key.
        for (auto& [name, h] : handles) core::EventDispatcher::Instance().RemoveListener(name, h);
        SDKController::Reset();
        sdkbridge::AndroidBridge::Instance().Reset();
        QVSDKSettings::Current() = QVSDKSettings{};
    }

    RecordingSide side;
    std::shared_ptr<SDKServices> services;
    std::vector<std::string> seen;
    std::vector<std::pair<std::string, core::EventHandle>> handles;
    testcommon::LogCapture log;
};

TEST_F(SDKManagerTest, PayRecordCarriesThePriceInWholeUnitsWithTwoDecimals) {
    const struct {
        const char* totalCharge;
        // The charge is in hundredths, so "648" becomes "6.48", and "5" needs a padding zero to
        // become "0.05" rather than "0.5".
        const char* amount;
    } cases[] = {{"648", "6.48"}, {"99", "0.99"}, {"600", "6.00"}, {"5", "0.05"}, {"0", "0.00"}};
    for (const auto& c : cases) {
        QVSDKManager m(services);
        SetDataParam p;
        p.totalCharge = c.totalCharge;
        p.cpOrderNo = "DEV1";
        p.productId = "1000003";
        p.roleId = "u1";
        p.asyncCallbackUrl = "http://pay:8001/kqrwebapi/payment";
        m.SetData(p);
        // The side is shared by all rows, so it is emptied to leave exactly the one pay call to
        // count.
        side.calls.clear();
        m.StartPay();
        ASSERT_EQ(side.calls.size(), 1u) << c.totalCharge;
        EXPECT_EQ(side.calls[0].method, "pay");
        EXPECT_EQ(side.calls[0].callback, "PayCallBack");
        // The comparison is on raw text, so field order matters as well as values. roleLevel is a
        // number while the amount stays text. The product id doubles as the goods name, and the
        // role name, left unset here, is sent as "1".
        EXPECT_EQ(side.calls[0].data,
                  std::string(R"({"orderId":"DEV1","amount":")") + c.amount +
                      R"(","goodsId":"1000003","goodsName":"1000003","roleId":"u1","roleName":"1","roleLevel":12,)"
                      R"("serverId":"1","serverName":"1","extend":"","payStatusCallBack":"http://pay:8001/kqrwebapi/payment"})");
    }
}

TEST_F(SDKManagerTest, APriceThatIsNotAWholeNumberIsNotSentAndFailsThePayment) {
    // One row for each way to be wrong: a decimal point, nothing at all, a sign, and trailing text
    // after valid digits, which a prefix parser would accept as 12.
    for (const char* bad : {"6.48", "", "-1", "12a"}) {
        QVSDKManager m(services);
        SetDataParam p;
        p.totalCharge = bad;
        m.SetData(p);
        side.calls.clear();
        seen.clear();
        m.StartPay();
        EXPECT_TRUE(side.calls.empty()) << bad;
        // The effects match those of a PayCallBack answer with code -1, so the game sees a local
        // refusal as it sees a failed payment.
        EXPECT_EQ(seen, (std::vector<std::string>{"toast 支付失败", "event GameEventOnBuyFail", "PayFail"})) << bad;
    }
}

TEST_F(SDKManagerTest, BlindReportsRoleEventsOneToThreeAndNothingElse) {
    QVSDKManager m(services);
    SetDataParam p;
    p.roleId = "u9";
    p.roleName = "Ann";
    m.SetData(p);
    // Five events go in and three records come out: 0 and 4 are dropped without a call, and 1 to 3
    // keep their order.
    for (int e : {0, 1, 2, 3, 4}) m.Blind(e);
    ASSERT_EQ(side.calls.size(), 3u);
    EXPECT_EQ(side.calls[0].method, "reportLoginRoleInfo");
    EXPECT_EQ(side.calls[1].method, "creatingRole");
    EXPECT_EQ(side.calls[2].method, "levelLog");
    for (const Call& c : side.calls) {
        EXPECT_EQ(c.callback, "SDKCallBack");
        // The three reports differ only in the method called; the record is the same for each.
        EXPECT_EQ(c.data, R"({"role_id":"u9","role_name":"Ann","server_id":"1","server_name":"1","role_level":12})");
    }
}

TEST_F(SDKManagerTest, AnswersTakeTheirBranchesByCode) {
    QVSDKManager m(services);
    // Effects are compared in order, and the order differs by branch: a cancelled payment shows
    // its toast last, a failed one first. The code may be text, as in "2". An unknown code or
    // unreadable JSON yields no effects. The channel id answer passes its code on as the app
    // number, so 7 gives "ready 7 0".
    const struct {
        const char* method;
        const char* answer;
        std::vector<std::string> effects;
    } cases[] = {
        {"PayCallBack", R"({"code":1})", {"toast 支付成功", "event GameEventOnBuySucces"}},
        {"PayCallBack", R"({"code":"2"})", {"event GameEventOnBuyFail", "PayFail", "toast 取消支付"}},
        {"PayCallBack", R"({"code":-1})", {"toast 支付失败", "event GameEventOnBuyFail", "PayFail"}},
        {"PayCallBack", R"({"code":0})", {}},
        {"PayCallBack", R"(not json)", {}},
        {"AdCallBack", R"({"code":-2})", {"event GameEventOnBuyFail"}},
        {"AdCallBack", R"({"code":-3})", {"event GameEventOnPlayADFial"}},
        {"AdCallBack", R"({"code":-4})", {"event GameEventOnLoadADFail"}},
        {"LoginCallBack", R"({"code":1,"data":"tok"})", {"login tok 7 [] []"}},
        {"LoginCallBack", R"({"code":-1})", {}},
        {"GetChannelIDCallBack", R"({"code":7})", {"ready 7 0"}},
    };
    for (const auto& c : cases) {
        seen.clear();
        // The return value says that the method name is known, not that the answer was good, so
        // even "not json" returns true.
        EXPECT_TRUE(m.HandleAnswer(c.method, c.answer));
        EXPECT_EQ(seen, c.effects) << c.method << " " << c.answer;
    }
    // An unknown method name is the case that returns false.
    EXPECT_FALSE(m.HandleAnswer("NoSuchMethod", "{}"));
}

TEST_F(SDKManagerTest, AWatchedAdIsRewardedAndTheNextAdIsLoadedAtOnce) {
    QVSDKManager m(services);
    // No ad was requested beforehand, so the loadVideoAd call counted below can only come from
    // handling this answer.
    m.HandleAnswer("AdCallBack", R"({"code":3})");
    EXPECT_EQ(seen, (std::vector<std::string>{"event GameEventOnWatchSucces"}));
    ASSERT_EQ(side.calls.size(), 1u);
    EXPECT_EQ(side.calls[0].method, "loadVideoAd");
    EXPECT_EQ(side.calls[0].callback, "AdCallBack");
}

TEST_F(SDKManagerTest, InitReportsTheRealResult) {
    // This flag must be set before InitSDK, which otherwise picks the base manager that sends
    // nothing.
    services->mobilePlatform = true;
    SDKController::InitSDK(services);
    ASSERT_EQ(side.calls.size(), 1u);
    EXPECT_EQ(side.calls[0].method, "init");
    EXPECT_EQ(side.calls[0].data, R"({"key":"1","value":"b7e1c04f93da2865fe0b7c3d91a4f582","versions":"1.0","callbackgameobject":"MySDKManager"})");
    // The flag is already true once the init record has been delivered, before the channel has
    // answered; a later failure answer takes it back.
    EXPECT_TRUE(SDKController::SDKManager()->isInitSuccess());

    // The channel's own answer: ready, or failed (shown, and the flag drops).
    sdkbridge::AndroidBridge::Instance().SendMessage("MySDKManager", "InitCallBack", R"({"code":1})");
    SDKController::Pump(0);
    // The total includes the earlier init call, so the ready answer caused exactly one more: the
    // request for the channel id.
    ASSERT_EQ(side.calls.size(), 2u);
    EXPECT_EQ(side.calls[1].method, "getChannelld");
    EXPECT_EQ(side.calls[1].data, "0");
    sdkbridge::AndroidBridge::Instance().SendMessage("MySDKManager", "InitCallBack", R"({"code":-5})");
    SDKController::Pump(0);
    // The list holds only the failure text, which also shows that the ready answer by itself
    // reported nothing to the game.
    EXPECT_EQ(seen, (std::vector<std::string>{"init failed 初始化失败,通知玩家重启游戏"}));
    EXPECT_FALSE(SDKController::SDKManager()->isInitSuccess());

    // No Android side, or a malformed app key: Init fails at once.
    sdkbridge::AndroidBridge::Instance().Install(nullptr);
    // Built directly rather than through the controller so that the return value of Init can be
    // checked.
    QVSDKManager unreachable(services);
    EXPECT_FALSE(unreachable.Init());
    EXPECT_FALSE(unreachable.isInitSuccess());
    // With the side back in place, the key is the only remaining reason for Init to fail.
    sdkbridge::AndroidBridge::Instance().Install(&side);
    // The same characters as the accepted key but in capitals, so the letter case alone makes it
    // malformed.
    QVSDKSettings::Current().appKey = "B7C99AAAEC41401D2C42ECD67D01808E";
    QVSDKManager badKey(services);
    EXPECT_FALSE(badKey.Init());
}

TEST_F(SDKManagerTest, OffMobileTheBaseManagerInitialisesAndSendsNothing) {
    // mobilePlatform keeps its default here, and that is what selects the base manager.
    SDKController::InitSDK(services);
    ISDK& m = *SDKController::SDKManager();
    EXPECT_TRUE(m.isInitSuccess());
    m.Login();
    m.StartPay();
    m.OpenMoment();
    m.Blind(1);
    EXPECT_TRUE(side.calls.empty());
    EXPECT_TRUE(m.HandleAnswer("LoginSuccess", "{}"));
    // The base manager accepts the answer and only logs it, as the method name, a space and the
    // raw answer.
    EXPECT_EQ(log.Entries().back().second, "LoginSuccess {}");
}

TEST_F(SDKManagerTest, AnAccountSwitchLeavesThePlaceTheSceneNames) {
    std::string scene;
    // Captured by reference, so each row changes the scene by assigning the local variable while
    // the manager stays the same.
    services->activeScene = [&scene] { return scene; };
    services->lobbyDisconnect = [this] { seen.push_back("disconnect"); };
    services->refreshActors = [this] { seen.push_back("refresh"); };
    services->loadScene = [this](const std::string& s) { seen.push_back("load " + s); };
    services->leaveRoom = [this] { seen.push_back("leave room"); };
    services->forceQuitMatch = [this] { seen.push_back("force quit"); };
    QVSDKManager m(services);
    const struct {
        const char* scene;
        std::vector<std::string> effects;
    } cases[] = {
        {"Lobby", {"disconnect"}},
        {"Login", {"refresh", "disconnect", "load Login"}},
        {"BeginnerGuideStage1", {"refresh", "disconnect", "load Login"}},
        {"RoomWaiting", {"leave room", "refresh", "disconnect"}},
        {"AdventureMap", {"force quit", "refresh", "disconnect"}},
    };
    for (const auto& c : cases) {
        scene = c.scene;
        seen.clear();
        m.HandleAnswer("switchAccountCallBack", R"({"code":1})");
        EXPECT_EQ(seen, c.effects) << c.scene;
    }
    seen.clear();
    // The scene is still AdventureMap, where a successful switch would have three effects, so the
    // empty list is due to the code alone.
    m.HandleAnswer("switchAccountCallBack", R"({"code":0})");
    EXPECT_TRUE(seen.empty());
}

TEST_F(SDKManagerTest, SecondChannelReportsItsIdsOnceTheLoginManagerExists) {
    bool loginManager = false;
    services->loginManagerExists = [&loginManager] { return loginManager; };
    VkSDKManager m(services);
    m.HandleAnswer("InitCallBack", R"({"code":0,"app_id":12,"ld":"3"})");
    // The number 12 and the text "3" are joined with a bar; the same joined value is passed as the
    // app at login.
    EXPECT_EQ(m.appid_id, "12|3");
    m.Update(0.05);
    EXPECT_TRUE(seen.empty());
    loginManager = true;
    // The last look was at the previous update, and 0.09 s falls short of the 0.1 s interval, so
    // the manager that now exists goes unnoticed. The next update brings the wait to 0.20 s and
    // triggers the look.
    m.Update(0.09);
    EXPECT_TRUE(seen.empty()) << "the routine looks again 0.1 s after its last look";
    m.Update(0.11);
    // A further update well past the interval must not report the ids a second time.
    m.Update(0.5);
    EXPECT_EQ(seen, (std::vector<std::string>{"ready 12 3"}));

    seen.clear();
    // This channel signals success with code 0, where the other one uses 1. The openId takes the
    // token's place and the authCode is passed along as the code.
    m.HandleAnswer("LoginCallBack", R"({"code":0,"openId":"o1","authCode":"ac"})");
    EXPECT_EQ(seen, (std::vector<std::string>{"login o1 6 [ac] [12|3]"}));
}

TEST_F(SDKManagerTest, SecondChannelPostsRoleLoginForEventZeroAndNothingForTwo) {
    VkSDKManager m(services);
    // Counted after construction, so anything logged while building the manager does not affect
    // the comparison.
    const size_t before = log.Entries().size();
    m.Blind(2);
    EXPECT_EQ(log.Entries().size(), before);
    m.Blind(0);
    ASSERT_EQ(log.Entries().size(), before + 1);
    EXPECT_EQ(log.Entries().back().second, "postEvent");
}

TEST_F(SDKManagerTest, GenericAndroidManagerAsksForThePermissionUntilTheAnswerIsFinal) {
    // Init has to use both answers: AskAgain leads to another request, and Denied ends the loop
    // with a failure.
    side.permissionAnswers = {sdkbridge::PermissionAnswer::AskAgain, sdkbridge::PermissionAnswer::Denied};
    BaseAndroidSDKManager denied(services);
    EXPECT_FALSE(denied.Init());
    EXPECT_FALSE(denied.isInitSuccess());
    // Without the permission, Init gives up before making any call on the activity object.
    EXPECT_TRUE(side.objectCalls.empty());

    side.permissionAnswers = {sdkbridge::PermissionAnswer::Granted};
    BaseAndroidSDKManager granted(services);
    EXPECT_TRUE(granted.Init());
    SetDataParam p;
    p.roleId = "u1";
    granted.SetData(p);
    // Init makes the first two calls in this order and SetData the third. The whole parameter set
    // is sent, so unset texts appear as "" and SubmitType shows its default of 1.
    EXPECT_EQ(side.objectCalls,
              (std::vector<std::string>{
                  "com.vessa3d.player.VessaPlayer.currentActivity:Init",
                  "com.vessa3d.player.VessaPlayer.currentActivity:SDKChangeAccListener",
                  R"(com.vessa3d.player.VessaPlayer.currentActivity:SetData({"RoleLevel":"","RoleId":"u1","RoleName":"","RoleVIPLevel":"","RoleBalance":"","SubmitType":1,"ServerName":"","ServerId":"","Society":"","rExInfo":"","productId":"","productAmount":"","cpOrderNo":"","totalCharge":"","asyncCallbackUrl":""}))"}));
    // Payment is not supported by this manager, and it says so by throwing instead of reporting a
    // failed payment.
    EXPECT_THROW(granted.StartPay(), std::logic_error);
    granted.HandleAnswer("LoginSuccess", R"({"token":"abc"})");
    // The login type identifies the manager: 4 here, against 7 and 6 for the two channel managers
    // above.
    EXPECT_EQ(seen.back(), "login abc 4 [] []");
}

}  // namespace
}  // namespace sdk::test
