#pragma once
// The join-room popup: shows (and copies) the code of the room the player is in, and takes the
// code of another player's room. The game server says which open room a code names and what it
// plays; the popup checks that the player can meet the entry cost of that game type and moves
// into the room through the account's room front-end (leaving the current room first while its
// lockstep runs).
//
// Developer builds also read developer commands from the field (the marker kDeveloperMarker
// followed by "_Scene", "_Weapon", "_Card" or "_Bottle"); a release build sends every input as a
// room code and nothing typed chooses a scene or runs a console command.

#include <functional>
#include <string>
#include <string_view>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class JoinRoomNotification : public BaseUIPanel {
public:
    static constexpr std::string_view kDeveloperMarker = "NUVO";
    // The clipboard and the developer commands' ends (a typed scene entered; a console command
    // queued for the local player's next input). Optional, each: the copy and commands are only
    // logged without them.
    struct Services {
        std::function<void(const std::string& text)> copyToClipboard;
        std::function<void(const std::string& scene)> enterScene;
        std::function<void(int commandType, const std::string& argument)> consoleCommand;
    };
    static inline Services services;

    using BaseUIPanel::Show;
    void Show(const std::string& roomid);
    void OnCloseClick();
    void OnCopyClick();
    void OnsearchroomClick();
    void OnJoinRoomCallBack(const net::S2C_JoinRoom& protocol);
    void OnJoinRoom(const std::string& gameID);

    [[nodiscard]] const std::string& RoomID() const { return roomId_; }

protected:
    void Awake() override;
    void OnShow() override;

private:
    void DeveloperCommands(const std::string& code);

    engine::Ref<engine::Text> roomcode_;
    engine::Ref<engine::Button> copyBtn_, searchroomBtn_, closeBtn_;
    engine::Ref<engine::InputField> inputText_;
    engine::Ref<engine::GameObject> upObj_;
    std::string roomId_;
};

namespace Popups {
// The HUD's join button: the popup with the current room's code (empty outside a named room).
void ShowJoinRoomNotification(const std::string& roomId);
}  // namespace Popups

}  // namespace ui
