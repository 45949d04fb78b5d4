#pragma once
// The developer login screen: the room-server entry to connect with, a connect by typed user id
// and nick name, every login route of the login manager, the scene loaded once the login is in,
// and three process-wide switches read when a match starts (asynchronous lockstep updates,
// asynchronous physics queries, single-player mode). Developer builds only; the game server
// takes its developer logins only when started for developers.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace session {
class LoginManager;
}

namespace ui::dev {

struct DevLoginServices {
    session::LoginManager* login = nullptr;
    // The room-server entries by name; choosing one puts its settings in force (false: the
    // entry holds no server settings, and the settings are cleared).
    std::vector<std::string> serverEntries;
    std::function<void(int index)> selectServer;
    std::function<std::string()> assetVersion;
    std::function<void()> channelLogin;
    // The room client's lobby list (the lobby statistics) and joining one of them.
    std::function<std::vector<std::string>()> lobbies;
    std::function<void(int index)> joinLobby;
    std::function<void(std::function<void(int row)> onPick)> showLobbyList;
};

class UIEditorLogin : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Dev.UIEditorLogin.prefab";
    static constexpr const char* CustomNuvonServerSettingName = "CustomNuvonServerSettings";
    // Set by the client's developer screens (app::DevScreens). Optional, each: an unset entry
    // does nothing.
    static DevLoginServices services;

    int curLobbyIndex = 0;

    void OnServerDropDownValueChage(int index);
    void OnConnectBtnClick();
    void OnNextSceneDropdownValueChange(int index);
    void IsNewLoginToggleOnValueChange(bool isOn);
    void UpdateLobbyText();

protected:
    void Awake() override;
    void Update() override;

private:
    engine::Ref<engine::InputField> userIdInputField_, nickNameInputField_;
    engine::Ref<engine::Dropdown> nextSceneDropdown_;
    engine::Ref<engine::Text> lobbytext_;
    engine::Ref<engine::GameObject> oldLoginObj_, newLoinObj_;
    engine::Ref<engine::Button> autoLoginBtn_;
    float sinceCreation_ = 0.0f;
    bool timerFired_ = false;
};

}  // namespace ui::dev
