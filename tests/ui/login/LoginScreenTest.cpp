// The login screen and its e-mail popups from their templates in the bundles, driven as a player
// would against a devserver in this process: a guest login, an e-mail registration (whose
// password reaches no log line), the registration form's rule, the binding mode that only binds,
// the agreement tick and the channel button's one login per five minutes, and the Google login
// that the game server takes only with an ID token its sign-in provider issued.

#include <gtest/gtest.h>
#include <sodium.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Logger.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Popup.h"
#include "server/devserver/channel/ChannelService.h"
#include "session/LiveSession.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/login/EmailNotifications.h"
#include "ui/login/UILogin.h"

namespace ui::test {
namespace {

// Runs the login screen against a real game server and devserver in the same process and thread. A
// click reaches the session client through the static services set here, the client talks to the
// server over a local port, and nothing moves on either side until PumpUntil services both.
// Accounts, preferences and save files live in temporary folders, so each test starts as a fresh
// install.
class LoginScreen : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        // libsodium has to be initialised before passwords are hashed. sodium_init returns 1 when
        // an earlier test in this process has already done it, so any value from 0 up is a
        // success.
        ASSERT_EQ(sodium_init() >= 0, true);
        RegisterLoginPanels();
        save::SaveFile::SetDefaultFolder(folder.Path());
        prefs = std::make_unique<engine::Preferences>(folder.Path() / "PlayerPrefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
        // The cache is static, so values read in an earlier test could otherwise hide the new,
        // empty store.
        core::PlayerPrefsManager::ClearCache();
        core::PlayerPrefsManager::SetEncryptionSettings({(folder.Path() / "SaveFile.dat").string(), "test-password", 1000});
        // Gathers the log messages from here on, so a test can search them for text that must not
        // be there. The hook captures the fixture and has to be removed in TearDown.
        logHook = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType) {
            logged.push_back(message);
        });
        gameserver::GameServerSettings s;
        s.databasePath = (serverFolder.Path() / "accounts.db").string();
        // The lowest cost libsodium accepts for password hashing. The tests hash and check several
        // passwords, and the usual cost would make them slow.
        s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
        s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
        // Tokens are checked by the same channel service that issues them in the googleSignIn
        // service below, so a token from that sign-in is accepted.
        s.verifySignInToken = [this](const std::string& idToken) { return channel.VerifySignIn(idToken); };
        game = std::make_unique<gameserver::GameServer>(s);
        devserver::ServerSettings settings;
        settings.port = 0;  // a free one: the test programs run side by side
        server = std::make_unique<devserver::DevServer>(settings, *game, clock);
        ASSERT_TRUE(server->Start());
        // Created only after Start, because the port was chosen by the system and is known from
        // then on.
        client = std::make_unique<session::test::SessionClient>(server->port(), [] { return int64_t{0}; });
        client->name = "Ann";
        UILogin::services = {};
        UILogin::services.login = &client->login;
        UILogin::services.assetVersion = [] { return std::string("7"); };
        // Only counts the call and reports nothing back, so a channel login stays under way until
        // the screen's time-out or a failure raised by the test.
        UILogin::services.channelLogin = [this] { ++channelLogins; };
        UILogin::services.googleSignIn = [this](const GoogleHelper::Configuration& c, auto done) {
            configuration = c;
            const auto session = channel.SignIn("ann");
            // The answer is given inside the call itself, so the whole sign-in is over by the time
            // the click on the Google button returns.
            done(session.has_value(), GoogleSignInUser{session ? session->openId : "", session ? session->token : ""});
        };
        // The popup gets the same login object as the screen, and a binder that only writes down
        // the address and the password it was given.
        EmailLoginNotification::services = {&client->login, [this](const std::string& e, const std::string& p) {
                                                bound.push_back(e + " " + p);
                                            }};
        tables->Table("BaseI2LocalizeConfig", {{"Loading", {{"value1_I2Localize", "加载中"}}}}, true);
        tables->Load();
    }
    void TearDown() override {
        // The services go first, since they hold the address of the client's login and lambdas
        // that capture the fixture. Then the client goes before the server it is connected to, and
        // the server before the game server it refers to.
        UILogin::services = {};
        EmailLoginNotification::services = {};
        client.reset();
        server.reset();
        game.reset();
        engine::Logger::RemoveHook(logHook);
        // The preferences object is destroyed with the fixture, after TearDown, so the static
        // store pointer has to be cleared here.
        core::PlayerPrefsManager::SetStore(nullptr);
        core::PlayerPrefsManager::ResetEncryptionSettings();
        core::PlayerPrefsManager::ClearCache();
        CommonPopupWorld::TearDown();
    }
    // No SDK runs in the test, so its success callback is called by hand once the screen has
    // settled.
    UILogin& OpenScreen() {
        UILogin& screen = UILogin::Open(world.World(), 960, 540);
        Settle();
        screen.OnSDKInitCallBackSuccess();
        return screen;
    }
    // Each turn services the server, then the client, then draws a frame of 0.02 s. All three
    // share one thread, so a test that waits without pumping would see no reply. The limit is ten
    // seconds.
    bool PumpUntil(const std::function<bool()>& done) {
        return testcommon::PumpUntil(
            [this] {
                server->Service(1);
                client->Service();
                world.Frame(0.02f);
            },
            done, std::chrono::seconds(10));
    }
    // The client notes each scene it is sent to, and the first one means that the login went
    // through.
    bool Entered() const { return !client->scenes.empty(); }
    // Hides the warning or confirm popup in front of the screen.
    void Dismiss(std::string_view path) {
        UINotificationUtil::HideNotification(path);
        Settle();
    }
    // A popup stays in the cache after it is hidden, so finding it there is not enough: its root
    // must be visible too. One that was not opened yet counts as not shown.
    static bool Shown(std::string_view path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && UIDriver::ForPopup(path).State("").visible;
    }

    // Members are destroyed in reverse order, so the folders declared first outlast the
    // preferences and the database kept in them.
    testcommon::TempFolder folder{"ui_login"};
    testcommon::TempFolder serverFolder{"ui_login_server"};
    std::unique_ptr<engine::Preferences> prefs;
    // The server's time. It moves only when a test advances it, which lets a wait of minutes pass
    // at once.
    devserver::ManualClock clock;
    devserver::ChannelService channel;
    std::unique_ptr<gameserver::GameServer> game;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<session::test::SessionClient> client;
    std::uint64_t logHook = 0;
    std::vector<std::string> logged, bound;
    int channelLogins = 0;
    GoogleHelper::Configuration configuration;
};

TEST_F(LoginScreen, AFreshInstallLogsInAsAGuestThroughTheGuestButton) {
    UILogin& screen = OpenScreen();
    UIDriver d(screen.GetGameObject());
    EXPECT_TRUE(d.State("LoginPanel").active) << "no last login: the login panel";
    EXPECT_FALSE(d.State("WelcomePanel").active);
    EXPECT_FALSE(d.State("WelcomePanel/ChangeAccountBtn").active);
    EXPECT_EQ(d.ReadText("VersionText"), "Version:7");
    EXPECT_NE(d.ReadText("MidText").find("抵制不良游戏"), std::string::npos);
    EXPECT_TRUE(d.State("SureBtn/Hook").active) << "the tick starts set";
    // Opening the screen also stores the number of the announcement, before any button is pressed.
    EXPECT_EQ(core::PlayerPrefsManager::GetPlayerPrefs<int>(core::PlayerPrefsKey::Announcement, 0), UILogin::kAnnouncement);
    d.Click("LoginPanel/VisitorLoginBtn");
    // On failure the client's warnings are printed, as they usually name the reason for the
    // refusal.
    ASSERT_TRUE(PumpUntil([this] { return Entered(); })) << ::testing::PrintToString(client->warnings);
    ASSERT_TRUE(client->login.loginProtocol);
    // The login types as these tests see them: 0 for a guest, 1 for e-mail, 2 for Google.
    EXPECT_EQ(client->login.loginProtocol->loginType, 0);
}

TEST_F(LoginScreen, AnEmailRegistrationFromTheLoginPopupLogsInAndItsPasswordIsNeverLogged) {
    UILogin& screen = OpenScreen();
    UIDriver(screen.GetGameObject()).Click("LoginPanel/EmailLoginBtn");
    Settle();
    ASSERT_TRUE(Shown(UINotificationUtil::EmailLoginNotification));
    UIDriver loginPopup = UIDriver::ForPopup(UINotificationUtil::EmailLoginNotification);
    loginPopup.Click("Background/LoginBtn");
    Settle();
    EXPECT_FALSE(Entered()) << "both fields empty: a warning, no login";
    EXPECT_TRUE(Shown(UINotificationUtil::BaseNotificationPath));
    Dismiss(UINotificationUtil::BaseNotificationPath);
    loginPopup.Click("Background/RegisterBtn");
    Settle();
    // The registration form takes the place of the login popup instead of opening on top of it.
    EXPECT_FALSE(Shown(UINotificationUtil::EmailLoginNotification));
    ASSERT_TRUE(Shown(UINotificationUtil::EmailRegisterNotification));
    UIDriver form = UIDriver::ForPopup(UINotificationUtil::EmailRegisterNotification);
    EXPECT_EQ(form.ReadText("Background/Title"), "新账户注册");
    EXPECT_EQ(form.ReadText("Background/RegisterBtn"), "注册");
    const std::string password = "Secret42xy";
    ASSERT_TRUE(form.Type("Background/EmailInput", "ann@example.com"));
    ASSERT_TRUE(form.Type("Background/PasswordInput", password));
    // One asterisk stands for each character, ten for this password. The field's value is
    // unchanged, as the next click shows.
    EXPECT_EQ(form.ReadText("Background/PasswordInput/Text"), std::string(password.size(), '*'));
    form.Click("Background/ShowPasswordBtn");
    EXPECT_EQ(form.ReadText("Background/PasswordInput/Text"), password) << "the eye shows the password";
    form.Click("Background/RegisterBtn");
    ASSERT_TRUE(PumpUntil([this] { return Entered(); })) << ::testing::PrintToString(client->warnings);
    ASSERT_TRUE(client->login.loginProtocol);
    EXPECT_EQ(client->login.loginProtocol->loginType, 1);
    EXPECT_EQ(client->peer.AuthValues.GetKeyValue("password"), "") << "not kept once the reply is in";
    // The password was typed, shown, sent and checked by now, so every message logged along that
    // way is searched.
    for (const std::string& line : logged) EXPECT_EQ(line.find(password), std::string::npos) << line;
}

// A refused e-mail login keeps the person on the login screen: the reason, the game server's own
// ("邮箱或密码错误", not the token refusal's), stands on the login panel and the e-mail popup stays
// open for another try; past five wrong passwords the account waits, and the reason says how long;
// once the wait is over the right password logs in.
TEST_F(LoginScreen, ARefusedLoginShowsItsReasonOnThePanelAndLetsThePersonTryAgain) {
    // The account is written straight to the store, without a registration. Its hash comes from
    // the game server's own function, so the login checks it like any other.
    gameserver::Account a;
    a.uid = "mailer";
    a.nickname = "Mae";
    a.loginType = 1;
    a.email = "mae@example.com";
    a.passwordHash = game->HashPassword("Right42xy");
    a.createdAt = 1;
    ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    UILogin& screen = OpenScreen();
    // Connects the refusal to the screen: the newest warning is the reason the panel shows.
    client->login.onLoginRefused = [&] { screen.ShowRefusal(client->warnings.empty() ? "" : client->warnings.back()); };
    UIDriver panel(screen.GetGameObject());
    EXPECT_FALSE(panel.State("LoginPanel/RefusalText").active) << "nothing refused yet";
    panel.Click("LoginPanel/EmailLoginBtn");
    Settle();
    UIDriver popup = UIDriver::ForPopup(UINotificationUtil::EmailLoginNotification);
    // One attempt as a person would make it. The result is true once there is an answer of either
    // kind, so the caller still has to check Entered to know which it was.
    auto tryLogin = [&](const std::string& password) {
        // The refusal's disconnection has finished (the person takes longer to type).
        EXPECT_TRUE(PumpUntil([&] { return client->peer.State() == room::ClientState::Disconnected; }));
        // Warnings pile up over the attempts, so a new one is recognised by the count growing past
        // this value.
        const size_t warned = client->warnings.size();
        // Typed anew: the fields keep what was typed before.
        for (const char* field : {"Background/EmailInput", "Background/PasswordInput"}) {
            popup.Get(field).GetComponent<engine::InputField>()->SetText("");
        }
        EXPECT_TRUE(popup.Type("Background/EmailInput", "mae@example.com"));
        EXPECT_TRUE(popup.Type("Background/PasswordInput", password));
        popup.Click("Background/LoginBtn");
        return PumpUntil([&] { return client->warnings.size() > warned || Entered(); });
    };
    // The digit makes each wrong password a different one, from "Wrong42xy0" to "Wrong42xy4". All
    // five get the plain reason, and the wait is first announced on the sixth attempt.
    for (int i = 0; i < 5; ++i) {
        ASSERT_TRUE(tryLogin("Wrong42xy" + std::to_string(i))) << i;
        EXPECT_FALSE(Entered());
        EXPECT_EQ(client->warnings.back(), "邮箱或密码错误") << i;
        EXPECT_EQ(screen.RefusalText(), "邮箱或密码错误") << "on the login panel";
        EXPECT_TRUE(panel.State("LoginPanel").active);
        EXPECT_TRUE(Shown(UINotificationUtil::EmailLoginNotification)) << "open for another try";
    }
    ASSERT_TRUE(tryLogin("Right42xy"));
    EXPECT_FALSE(Entered()) << "the account waits, the right password too";
    EXPECT_EQ(screen.RefusalText(), "邮箱或密码错误\n请15分钟后再试");
    // The clock counts milliseconds: 900 * 1000 is 15 minutes, exactly the wait that the refusal
    // named.
    clock.Advance(900 * 1000);
    ASSERT_TRUE(tryLogin("Right42xy"));
    EXPECT_TRUE(Entered()) << ::testing::PrintToString(client->warnings);
}

TEST_F(LoginScreen, TheRegistrationFormChecksItsRuleInOrder) {
    struct Case {
        std::string email, password, key;
    };
    // Each case gives the key of the first rule it breaks, and an empty key means accepted. The
    // order is: empty fields, the address, the password's length, its characters. Lengths from 6
    // to 20 pass: "abc12" has 5 and fails, 20 letters pass and 21 do not. "abc.1234" is long
    // enough and fails only for its dot. The six Chinese characters take 18 bytes in UTF-8, within
    // the limits counted either way, so they are refused as characters.
    const std::vector<Case> cases = {
        {"", "abc123", "输入不能为空"},
        {"ann@example.com", "", "输入不能为空"},
        {"ann.example.com", "abc123", "请输入正确的邮箱地址"},
        {"ann@example", "abc123", "请输入正确的邮箱地址"},
        {"ann@example.com", std::string(21, 'a'), "密码长度要求"},
        {"ann@example.com", "abc12", "密码长度要求"},
        {"ann@example.com", "abc.1234", "密码字符要求"},
        {"ann@example.com", "密码密码密码", "密码字符要求"},
        {"a-b+c.d@ex-ample.co.uk", "abc123", ""},
        {"ann@example.com", std::string(20, 'Z'), ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(session::EmailRegisterRefusal(c.email, c.password), c.key) << c.email << " / " << c.password;
    }
    // A refused form sends nothing.
    Popups::ShowEmailRegisterNotification(false);
    Settle();
    UIDriver form = UIDriver::ForPopup(UINotificationUtil::EmailRegisterNotification);
    form.Type("Background/EmailInput", "ann@example.com");
    form.Type("Background/PasswordInput", "abc.1234");
    form.Click("Background/RegisterBtn");
    // The address is put into the connection's values when a login starts, so an empty value shows
    // that none did.
    EXPECT_EQ(client->peer.AuthValues.GetKeyValue("email"), "");
    EXPECT_TRUE(Shown(UINotificationUtil::EmailRegisterNotification)) << "kept open to be corrected";
}

TEST_F(LoginScreen, TheBindingFormOnlyBinds) {
    // The flag chooses the binding mode: the same template with another title and button text, and
    // the click goes to the binder instead of the login.
    Popups::ShowEmailRegisterNotification(true);
    Settle();
    UIDriver form = UIDriver::ForPopup(UINotificationUtil::EmailRegisterNotification);
    EXPECT_EQ(form.ReadText("Background/Title"), "账户绑定");
    EXPECT_EQ(form.ReadText("Background/RegisterBtn"), "绑定");
    form.Type("Background/EmailInput", "ann@example.com");
    form.Type("Background/PasswordInput", "abc123");
    form.Click("Background/RegisterBtn");
    EXPECT_EQ(bound, std::vector<std::string>{"ann@example.com abc123"});
    EXPECT_EQ(client->peer.AuthValues.GetKeyValue("email"), "") << "no login";
}

TEST_F(LoginScreen, TheChannelButtonNeedsTheTickAndStartsOneLoginUntilItsTimeOut) {
    UILogin& screen = OpenScreen();
    UIDriver d(screen.GetGameObject());
    // The tick starts set, so this first click clears it.
    d.Click("SureBtn");
    EXPECT_FALSE(d.State("SureBtn/Hook").active);
    d.Click("LoginPanel/Image");
    EXPECT_EQ(channelLogins, 0) << "without the tick";
    d.Click("LoginPanel/VisitorLoginBtn");
    // The login type is set at once by the click, so no pumping is needed to see that the guest
    // login started.
    EXPECT_EQ(client->peer.AuthValues.GetKeyValue("loginType"), "0") << "the guest button is not guarded by the tick";
    d.Click("SureBtn");
    d.Click("LoginPanel/Image");
    d.Click("LoginPanel/Image");
    EXPECT_EQ(channelLogins, 1) << "one login while one runs";
    EXPECT_NE(screen.LoginPanelText().find("加载中"), std::string::npos) << "the base localization entry \"Loading\"";
    EXPECT_EQ(prefs->GetString("IsAgreeMent", ""), "true");
    // The time-out is 300 s. After 299 s the login still blocks clicks, and the two seconds run
    // below bring it to 301 s, just past the limit.
    Run(299.0f, 1.0f);
    EXPECT_EQ(channelLogins, 1);
    // OnClick tells whether the button accepts a click: false while a channel login runs, true
    // again after its time-out or failure.
    EXPECT_FALSE(screen.OnClick);
    Run(2.0f, 1.0f);
    EXPECT_TRUE(screen.OnClick) << "the time-out accepts clicks again";
    EXPECT_EQ(screen.LoginPanelText(), "点击登录");
    EXPECT_TRUE(Shown(UINotificationUtil::BaseConfirmNotificationPath));
    Dismiss(UINotificationUtil::BaseConfirmNotificationPath);
    d.Click("LoginPanel/Image");
    EXPECT_EQ(channelLogins, 2);
    // A reported failure frees the button at once, without the five minutes, and sets TimeIndex
    // back to -1.
    screen.OnVkSDKLoginFail();
    EXPECT_EQ(screen.TimeIndex, -1);
    EXPECT_TRUE(screen.OnClick);
}

// The template's own labels show in the language chosen before the screen opened, from the
// first frame on; a label with no term keeps its word.
TEST_F(LoginScreen, TheTemplatesLabelsShowInTheLanguageChosen) {
    localization::LocalizationManager::ResetForTesting();
    // The index given to SetTerm follows this list: 0 is Chinese, 1 is English. The term is the
    // Chinese text itself, so the Chinese column repeats it.
    localization::LanguageSource source("Languages", {"Chinese", "English"});
    for (auto [term, english] : {std::pair{"点击登录", "Tap to log in"}, {"游客登录", "Guest"}, {"用户协议", "Terms"}}) {
        source.SetTerm(term, 0, term);
        source.SetTerm(term, 1, english);
    }
    localization::LocalizationManager::AddSource(std::move(source));
    const struct {
        const char* language;
        const char* login;
        const char* guest;
        const char* terms;
    } cases[] = {{"English", "Tap to log in", "Guest", "Terms"}, {"Chinese", "点击登录", "游客登录", "用户协议"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before the screen is opened, since the labels have to be right without a later
        // change of language.
        localization::LocalizationManager::SetCurrentLanguage(c.language);
        UILogin& screen = OpenScreen();
        UIDriver d(screen.GetGameObject());
        EXPECT_EQ(screen.LoginPanelText(), c.login);
        EXPECT_EQ(d.ReadText("LoginText"), c.login) << "the pulsing call to log in";
        EXPECT_EQ(d.ReadText("LoginPanel/VisitorLoginBtn/Text"), c.guest);
        EXPECT_EQ(d.ReadText("UserBtn/Text"), c.terms);
        EXPECT_EQ(d.ReadText("LoginPanel/GooglePlayLoginBtn/Text"), "Google") << "no term";
        EXPECT_EQ(d.ReadText("VersionText"), "Version:7");
        // A failed login writes the panel's text anew, and that text has to be translated as well,
        // not put back as the bare term.
        screen.OnVkSDKLoginFail();
        EXPECT_EQ(screen.LoginPanelText(), c.login);
        // The screen is closed and settled so that the next language gets a newly opened one.
        screen.Close();
        Settle();
    }
    // The manager is static: without this reset the added terms and the chosen language would
    // carry over to later tests.
    localization::LocalizationManager::ResetForTesting();
}

TEST_F(LoginScreen, AGooglePlayLoginNamingOnlyTheUserIdIsRefused) {
    const auto signedIn = channel.SignIn("ann");
    ASSERT_TRUE(signedIn);
    // The user id is a real one from a successful sign-in, but both strings after the type are
    // empty. The refusal is therefore due to the missing token and not to an unknown user.
    client->login.SDKLogin(signedIn->openId, session::LoginType::GooglePlay, "", "");
    ASSERT_TRUE(PumpUntil([this] { return !client->warnings.empty(); }));
    EXPECT_FALSE(Entered());
}

TEST_F(LoginScreen, AGooglePlayLoginFromTheScreenCarriesTheIdTokenOfTheSignIn) {
    UILogin& screen = OpenScreen();
    UIDriver d(screen.GetGameObject());
    d.Click("LoginPanel/GooglePlayLoginBtn");
    // Without Google support the click stops at the warning, before any helper is created.
    EXPECT_EQ(screen.googleHelper(), nullptr) << "not supported: a warning";
    EXPECT_TRUE(Shown(UINotificationUtil::BaseNotificationPath));
    Dismiss(UINotificationUtil::BaseNotificationPath);
    screen.isSupportGoogle = true;
    d.Click("LoginPanel/GooglePlayLoginBtn");
    ASSERT_NE(screen.googleHelper(), nullptr);
    // The service kept the configuration the screen passed to it. The ID token has to be requested
    // there, because the game server accepts no Google login without one.
    EXPECT_TRUE(configuration.requestIdToken);
    EXPECT_FALSE(configuration.useGameSignIn);
    // This already holds right after the click, without pumping, because the sign-in service
    // answers within the call.
    EXPECT_FALSE(screen.googleHelper()->signedIn()) << "signed out again once the user is in hand";
    // From here the token travels to the game server, which has it checked by the channel service
    // before it lets the client in.
    ASSERT_TRUE(PumpUntil([this] { return Entered(); })) << ::testing::PrintToString(client->warnings);
    ASSERT_TRUE(client->login.loginProtocol);
    EXPECT_EQ(client->login.loginProtocol->loginType, 2);
}

}  // namespace
}  // namespace ui::test
