// The developer screens and test components exist in a developer build only: the optimised
// client knows none of their classes, so no template or scene can make one.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/DesktopHooks.h"
#include "app/ClientPanels.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/SystemShell.h"
#include "platform/engine/World.h"
#include "platform/log/HookInstall.h"
#include "startup/boot/PrivacyPolicyPanel.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/JoinRoom.h"
#include "ui/settings/Memoirs.h"
#include "ui/settings/Settings.h"
#include "core/DevBuild.h"

namespace app {
namespace {

TEST(ClientPanels, TheDeveloperScreensAreKnownOnlyToADeveloperBuild) {
    RegisterClientPanels();
    const auto& registry = engine::ComponentRegistry::Global();
    EXPECT_NE(registry.Find(std::string("UILogin")), nullptr);
    EXPECT_NE(registry.Find(std::string("EmailRegisterNotification")), nullptr);
    for (const char* name : {"UIEditorLogin", "UIMain", "TestPendulum"}) {
#if GAME_DEV_BUILD
        EXPECT_NE(registry.Find(std::string(name)), nullptr) << name;
#else
        EXPECT_EQ(registry.Find(std::string(name)), nullptr) << name;
#endif
    }
}

// The panels' desktop calls reach the system shell, and the privacy agreement's refusal quits the
// engine; an address that is empty opens nothing. The scope's end takes every one away again.
TEST(ClientPanels, TheDesktopCallsOfThePanelsReachTheSystemShellAndTheQuitTheEngine) {
    engine::ManualClock clock;
    engine::World world{clock};
    engine::SystemShell::Reset();
    auto hooks = std::make_unique<engine::HookScope>();
    UseDesktopForPanels(world, *hooks);
    ui::NewSettingNotification::services.setClipboard("Ann");
    EXPECT_EQ(engine::SystemShell::Clipboard(), "Ann");
    ui::JoinRoomNotification::services.copyToClipboard("room-7");
    EXPECT_EQ(engine::SystemShell::Clipboard(), "room-7");
    boot::PrivacyPolicyPanel::openUrl("https://example.test/privacy_policy.html");
    ui::HuntingActivityNotification::openUrl("");
    ui::NewSettingNotification::services.openUrl("https://example.test/transfer");
    EXPECT_EQ(engine::SystemShell::OpenedUrls(),
              (std::vector<std::string>{"https://example.test/privacy_policy.html", "https://example.test/transfer"}));
    EXPECT_FALSE(world.IsQuitting());
    ui::PrivacyAgreementNotification::quitApplication();
    EXPECT_TRUE(world.IsQuitting());
    hooks.reset();
    EXPECT_FALSE(boot::PrivacyPolicyPanel::openUrl);
    EXPECT_FALSE(ui::UIGame::openUrl);
    EXPECT_FALSE(ui::HuntingActivityNotification::openUrl);
    EXPECT_FALSE(ui::NewMemoirsNotification::services.openUrl);
    EXPECT_FALSE(ui::NewSettingNotification::services.openUrl);
    EXPECT_FALSE(ui::NewSettingNotification::services.setClipboard);
    EXPECT_FALSE(ui::JoinRoomNotification::services.copyToClipboard);
    EXPECT_FALSE(ui::PrivacyAgreementNotification::quitApplication);
    engine::SystemShell::Reset();
}

}  // namespace
}  // namespace app
