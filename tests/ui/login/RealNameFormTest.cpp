// The real-name form from its template, driven as a player would against a devserver in this
// process: a verification recorded on the account and in the store, the cancel reminder that
// returns to the form or leaves it, the minor refused at night behind a warning that holds until
// clicked and then disconnects, another refusal that keeps the form open, and neither the card
// number nor the name in any log line.

#include <gtest/gtest.h>
#include <sodium.h>

#include <memory>
#include <string>
#include <vector>

#include "core/text/UtilsText.h"
#include "platform/engine/Logger.h"
#include "platform/ui/Popup.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "session/LiveSession.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIDriver.h"
#include "ui/login/AuthenticationNotification.h"
#include "ui/login/EmailNotifications.h"

namespace ui::test {
namespace {

// 2026-12-30 00:00 UTC, 08:00 in Beijing.
constexpr int64_t kFormMorning = 1798588800;
// In this card format the eight digits from the seventh on are the birth date and the last
// character is a checksum. Measured against the fixture's clock, this holder is 36.
const std::string kAdultId = "110101199001011237";
// The same format gives an age of 16 at the fixture's clock. The final X is a valid checksum
// character, standing for ten.
const std::string kMinorId = "11010120100101020X";

// Server, client and UI advance together in PumpUntil, so a test that needs an answer from the
// server has to pump for it after pressing a button. Tests read the outcome from three places: the
// callback counters, the client's store and the server's own account record.
class RealNameForm : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        ASSERT_EQ(sodium_init() >= 0, true);
        RegisterLoginPanels();
        // Each case logs in on a fresh device.
        save::SaveFile::SetDefaultFolder(folder.Path());
        prefs = std::make_unique<engine::Preferences>(folder.Path() / "PlayerPrefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
        // Drops values cached by an earlier case, which would otherwise hide the new, empty
        // preferences file.
        core::PlayerPrefsManager::ClearCache();
        core::PlayerPrefsManager::SetEncryptionSettings({(folder.Path() / "SaveFile.dat").string(), "test-password", 1000});
        // The lambda reads the member at each call, so a test can move the server's time after
        // setup just by assigning now.
        gameserver::SetPlayerClock([this] { return now; });
        // Installed before the server and client exist, so their start-up and login lines are
        // collected too.
        logHook = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType) {
            logged.push_back(message);
        });
        gameserver::GameServerSettings s;
        s.databasePath = (serverFolder.Path() / "accounts.db").string();
        // The lowest hashing cost libsodium accepts keeps account work from slowing every case.
        s.passwordOpsLimit = crypto_pwhash_OPSLIMIT_MIN;
        s.passwordMemLimit = crypto_pwhash_MEMLIMIT_MIN;
        game = std::make_unique<gameserver::GameServer>(s);
        devserver::ServerSettings settings;
        // Port 0 lets the system pick a free port, so the client can only be built after Start,
        // when port() tells which one it got.
        settings.port = 0;
        server = std::make_unique<devserver::DevServer>(settings, *game, clock);
        ASSERT_TRUE(server->Start());
        client = std::make_unique<session::test::SessionClient>(server->port(), [] { return int64_t{0}; });
        client->name = "Vera";
        player::UserDataServices services;
        services.localUserId = [this] { return client->uid(); };
        services.isConnected = [] { return true; };
        services.hasRoomMatchManager = [] { return false; };
        // The store works on the client's net object, so the client has to outlive it; TearDown
        // resets them in that order.
        store = std::make_unique<player::UserDataManager>(client->net, services);
        UIUtils::SetAccount(store.get());
        AuthenticationNotification::disconnect = [this] { ++disconnects; };
        ASSERT_TRUE(client->login.VisitorLogin());
        ASSERT_TRUE(PumpUntil([this] { return !client->scenes.empty(); })) << ::testing::PrintToString(client->warnings);
        // Every case starts unverified. With a verified type the opener would run the confirm at
        // once and no form would appear.
        store->mutableData().realType = 0;
    }
    // Takes things down in reverse order of dependence: popups first, then the store, the client,
    // the server and the game it refers to. The global hooks are cleared as well, because their
    // lambdas capture this fixture and would dangle in the next case.
    void TearDown() override {
        AuthenticationNotification::disconnect = nullptr;
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // Runs one frame after the destroy calls, while the store and client that the popups may
        // use still exist.
        world.Frame();
        // Points the UI back at the base fixture's store before this one is freed.
        UIUtils::SetAccount(&tables->store);
        store.reset();
        client.reset();
        server.reset();
        game.reset();
        engine::Logger::RemoveHook(logHook);
        gameserver::SetPlayerClock(nullptr);
        core::PlayerPrefsManager::SetStore(nullptr);
        core::PlayerPrefsManager::ResetEncryptionSettings();
        core::PlayerPrefsManager::ClearCache();
        CommonPopupWorld::TearDown();
    }
    // Each turn serves the server, then the client, then draws a frame, until done holds or ten
    // seconds pass. Callers assert the result, so a reply that never comes fails the test instead
    // of hanging it.
    bool PumpUntil(const std::function<bool()>& done) {
        return testcommon::PumpUntil(
            [this] {
                server->Service(1);
                client->Service();
                world.Frame(0.02f);
            },
            done, std::chrono::seconds(10));
    }
    void Open() {
        Popups::ShowAuthenticationNotification([this] { ++confirms; }, [this] { ++cancels; });
        Settle();
    }
    // A failed ASSERT here returns from Fill only; the calling test carries on, with the failure
    // recorded.
    void Fill(const std::string& name, const std::string& id) {
        UIDriver form = UIDriver::ForPopup(UINotificationUtil::AuthenticationNotification);
        ASSERT_TRUE(form.Type("Background/NameInput", name));
        ASSERT_TRUE(form.Type("Background/IdInput", id));
    }
    void Press(std::string_view path, const std::string& button) {
        UIDriver::ForPopup(path).Click(button);
        Settle();
    }
    // A popup stays cached after it is hidden, so being in the cache is not enough: the root must
    // also be visible. The null check comes first because a popup never opened has nothing to
    // drive.
    static bool Shown(std::string_view path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        return popup != nullptr && UIDriver::ForPopup(path).State("").visible;
    }
    static std::string Warning() {
        return UIDriver::ForPopup(UINotificationUtil::BaseNotificationPath).ReadText("Background/Scroll/Message");
    }
    // Delivers a reply straight to the client's net layer, without the server. It is serialized
    // first, so it enters as bytes and can carry a code the server was never made to produce.
    void Reply(int16_t rtCode) {
        net::S2C_VarifyIdCard reply;
        reply.rtCode = rtCode;
        reply.dgMessage = std::string();
        client->net.OnEvent(180, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(reply)), 0);
        Settle();
    }

    testcommon::TempFolder folder{"ui_login_real_name_device"};
    testcommon::TempFolder serverFolder{"ui_login_real_name"};
    // Declared after the folder, so it is destroyed before the directory holding its file.
    std::unique_ptr<engine::Preferences> prefs;
    devserver::ManualClock clock;
    std::unique_ptr<gameserver::GameServer> game;
    std::unique_ptr<devserver::DevServer> server;
    std::unique_ptr<session::test::SessionClient> client;
    std::unique_ptr<player::UserDataManager> store;
    std::uint64_t logHook = 0;
    std::vector<std::string> logged;
    // 09:00 in Beijing, a daytime hour; the night case overrides it.
    int64_t now = kFormMorning + 3600;
    int confirms = 0, cancels = 0, disconnects = 0;
};

TEST_F(RealNameForm, AVerificationIsRecordedAndTheFormRunsItsConfirmOnce) {
    Open();
    ASSERT_TRUE(Shown(UINotificationUtil::AuthenticationNotification));
    UIDriver form = UIDriver::ForPopup(UINotificationUtil::AuthenticationNotification);
    ASSERT_TRUE(form.Type("Background/NameInput", "Vera Veritas"));
    Press(UINotificationUtil::AuthenticationNotification, "Background/ConfirmBtn");
    // Nothing happening cannot be waited for, so a fixed 20 turns give a wrongly sent request time
    // to be answered and counted.
    for (int i = 0; i < 20; ++i) {
        server->Service(1);
        client->Service();
        world.Frame(0.02f);
    }
    EXPECT_EQ(confirms, 0) << "no card number: nothing is sent";
    EXPECT_TRUE(Shown(UINotificationUtil::AuthenticationNotification));
    // Only the number is typed now: the name must have survived the refused confirm.
    ASSERT_TRUE(form.Type("Background/IdInput", kAdultId));
    Press(UINotificationUtil::AuthenticationNotification, "Background/ConfirmBtn");
    ASSERT_TRUE(PumpUntil([this] { return confirms > 0; }));
    // Runs on after the first confirm, so that a second one would show up in the count below.
    Settle();
    EXPECT_EQ(confirms, 1);
    EXPECT_EQ(cancels, 0);
    EXPECT_FALSE(Shown(UINotificationUtil::AuthenticationNotification));
    // An adult: verified as the type whose play time the lobby hides, with no play time to count.
    EXPECT_EQ(store->data().realType, 2);
    EXPECT_EQ(store->data().realTime, 0);
    // Read from the server's own record, which shows the result was saved there and not merely
    // shown on the client.
    EXPECT_EQ(game->store().Find(client->uid())->realType, 2);
    for (const std::string& line : logged) {
        EXPECT_EQ(line.find(kAdultId), std::string::npos) << line;
        EXPECT_EQ(line.find("Vera Veritas"), std::string::npos) << line;
    }

    // Verified: the opener runs the confirm at once; shown again, the form starts empty.
    Open();
    EXPECT_EQ(confirms, 2);
    EXPECT_FALSE(Shown(UINotificationUtil::AuthenticationNotification));
    // Undoes the verification on the client alone, which is enough to make the opener show the
    // form again.
    store->mutableData().realType = 0;
    Open();
    EXPECT_EQ(form.ReadText("Background/NameInput/Text"), "");
    EXPECT_EQ(form.ReadText("Background/IdInput/Text"), "");
}

TEST_F(RealNameForm, CancelAsksFirstAndEitherReturnsToTheFormOrLeavesIt) {
    Open();
    Press(UINotificationUtil::AuthenticationNotification, "Background/CancelBtn");
    ASSERT_TRUE(Shown(UINotificationUtil::BaseConfirmNotificationPath));
    UIDriver reminder = UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath);
    EXPECT_EQ(reminder.ReadText("Background/Title"), "提示");
    EXPECT_EQ(reminder.ReadText("Background/Scroll/Content/Message"), "游客模式提醒");
    EXPECT_EQ(reminder.ReadText("Background/ConfirmBtn/Label"), "前往认证");
    // The reminder's confirm button means going to verify, so it returns to the form; its cancel
    // button is the one that leaves.
    Press(UINotificationUtil::BaseConfirmNotificationPath, "Background/ConfirmBtn");
    EXPECT_FALSE(Shown(UINotificationUtil::BaseConfirmNotificationPath));
    EXPECT_TRUE(Shown(UINotificationUtil::AuthenticationNotification)) << "back to the form";
    EXPECT_EQ(cancels, 0);
    Press(UINotificationUtil::AuthenticationNotification, "Background/CancelBtn");
    Press(UINotificationUtil::BaseConfirmNotificationPath, "Background/CancelBtn");
    EXPECT_FALSE(Shown(UINotificationUtil::AuthenticationNotification));
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(game->store().Find(client->uid())->realType, 0);
}

TEST_F(RealNameForm, AMinorAtNightIsWarnedUntilTheClickThenDisconnected) {
    // An hour before 08:00 in Beijing, so 07:00, which the server still treats as night for a
    // minor.
    now = kFormMorning - 3600;
    Open();
    Fill("Mina", kMinorId);
    Press(UINotificationUtil::AuthenticationNotification, "Background/ConfirmBtn");
    ASSERT_TRUE(PumpUntil([] { return Shown(UINotificationUtil::BaseNotificationPath); }));
    Settle();
    EXPECT_FALSE(Shown(UINotificationUtil::AuthenticationNotification));
    EXPECT_EQ(Warning(), core::Utils::GetApiMessageTranslation(4037));
    // A hide requested from code, unlike the button press below, must neither close this warning
    // nor trigger the disconnect.
    UINotificationUtil::HideNotification(UINotificationUtil::BaseNotificationPath);
    Settle();
    EXPECT_TRUE(Shown(UINotificationUtil::BaseNotificationPath)) << "it holds until clicked";
    EXPECT_EQ(disconnects, 0);
    Press(UINotificationUtil::BaseNotificationPath, "Background/CloseBtn");
    EXPECT_FALSE(Shown(UINotificationUtil::BaseNotificationPath));
    EXPECT_EQ(disconnects, 1);
    // Both counters only go up, so a sum of zero means neither callback ran.
    EXPECT_EQ(confirms + cancels, 0);
    EXPECT_EQ(store->data().realType, 0);
}

TEST_F(RealNameForm, AnotherRefusalKeepsTheFormOpen) {
    Open();
    // No form was submitted: the refusal reaches the open form directly, with a code other than
    // the night one.
    Reply(4001);
    EXPECT_TRUE(Shown(UINotificationUtil::AuthenticationNotification));
    ASSERT_TRUE(Shown(UINotificationUtil::BaseNotificationPath));
    EXPECT_EQ(Warning(), core::Utils::GetApiMessageTranslation(4001));
    Press(UINotificationUtil::BaseNotificationPath, "Background/CloseBtn");
    EXPECT_FALSE(Shown(UINotificationUtil::BaseNotificationPath));
    EXPECT_EQ(disconnects + confirms + cancels, 0);
    // Closed, the form hears no more replies.
    Press(UINotificationUtil::AuthenticationNotification, "Background/CancelBtn");
    // Leaving takes both clicks, since the form's own cancel only raises the reminder.
    Press(UINotificationUtil::BaseConfirmNotificationPath, "Background/CancelBtn");
    // Arrives with the form gone, so neither the confirm count nor the stored type may move.
    Reply(2001);
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(store->data().realType, 0);
}

}  // namespace
}  // namespace ui::test
