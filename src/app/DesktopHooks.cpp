#include "app/DesktopHooks.h"

#include <string>

#include "platform/engine/SystemShell.h"
#include "platform/engine/World.h"
#include "startup/boot/PrivacyPolicyPanel.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/hud/UIGame.h"
#include "ui/modes/JoinRoom.h"
#include "ui/settings/Memoirs.h"
#include "ui/settings/Settings.h"

namespace app {

void UseDesktopForPanels(engine::World& world) {
    const auto open = [](const std::string& url) { engine::SystemShell::OpenURL(url); };
    const auto copy = [](const std::string& text) { engine::SystemShell::SetClipboard(text); };
    boot::PrivacyPolicyPanel::openUrl = open;
    ui::UIGame::openUrl = open;
    ui::HuntingActivityNotification::openUrl = open;
    ui::NewMemoirsNotification::services.openUrl = open;
    ui::NewSettingNotification::services.openUrl = open;
    ui::NewSettingNotification::services.setClipboard = copy;
    ui::JoinRoomNotification::services.copyToClipboard = copy;
    ui::PrivacyAgreementNotification::quitApplication = [&world] { world.Quit(); };
}

void ClearDesktopHooks() {
    boot::PrivacyPolicyPanel::openUrl = nullptr;
    ui::UIGame::openUrl = nullptr;
    ui::HuntingActivityNotification::openUrl = nullptr;
    ui::NewMemoirsNotification::services.openUrl = nullptr;
    ui::NewSettingNotification::services.openUrl = nullptr;
    ui::NewSettingNotification::services.setClipboard = nullptr;
    ui::JoinRoomNotification::services.copyToClipboard = nullptr;
    ui::PrivacyAgreementNotification::quitApplication = nullptr;
}

}  // namespace app
