/*
 * Ties the panels' static callbacks to the system shell and to the engine world through one
 * HookScope.
 */
#include "app/DesktopHooks.h"

#include <string>

#include "platform/engine/SystemShell.h"
#include "platform/engine/World.h"
#include "platform/log/HookInstall.h"
#include "startup/boot/PrivacyPolicyPanel.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/JoinRoom.h"
#include "ui/settings/Memoirs.h"
#include "ui/settings/Settings.h"

namespace app {

void UseDesktopForPanels(engine::World& world, engine::HookScope& hooks) {
    // Neither lambda captures anything, so several panels can share one of them with no object to
    // keep alive.
    const auto open = [](const std::string& url) { engine::SystemShell::OpenURL(url); };
    const auto copy = [](const std::string& text) { engine::SystemShell::SetClipboard(text); };
    hooks.Install(boot::PrivacyPolicyPanel::openUrl, open);
    hooks.Install(ui::UIGame::openUrl, open);
    hooks.Install(ui::HuntingActivityNotification::openUrl, open);
    hooks.Install(ui::NewMemoirsNotification::services.openUrl, open);
    hooks.Install(ui::NewSettingNotification::services.openUrl, open);
    hooks.Install(ui::NewSettingNotification::services.setClipboard, copy);
    hooks.Install(ui::JoinRoomNotification::services.copyToClipboard, copy);
    // Unlike the others this hook holds a reference to the world, so the world must outlive the
    // time `hooks` keeps it installed.
    hooks.Install(ui::PrivacyAgreementNotification::quitApplication, [&world] { world.Quit(); });
}

}  // namespace app
