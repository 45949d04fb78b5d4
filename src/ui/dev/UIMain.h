#pragma once
// The developer hub of the "Main" scene: join or create a room by name (asking first when a
// replay of that name would be deleted), rejoin the last room, delete every replay, resume a
// suspended single-player run, disconnect, and open the account windows for testing. A room
// name is taken only as a plain name inside the replay folder: no separator, no "..", no
// absolute path.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::dev {

// The lobby front end's calls (TutorialMenuMgr) and the windows the hub opens.
struct MainScreenServices {
    std::function<void(const std::string& name)> joinOrCreateRoom;  // not as matchmaking
    std::function<void()> reconnectRoom;
    std::function<void()> disconnect;
    // Asks whether the player is still in a room (the answer is the reconnect event).
    std::function<void()> init;
    std::function<bool()> haveSingleRecord;
    std::function<void()> loadSingleRecord;
    std::function<void()> showConsole;
    std::function<void()> showCharacter;
    // The navigation to the room screen once the room is joined.
    std::function<void()> showRoom;
};

class UIMain : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Dev.UIMain.prefab";
    static constexpr const char* kJoinedRoomEvent = "MainTutorialMenuEventOnJoinedRoom";
    static constexpr const char* kReconnectAnswerEvent = "MainTutorialMenuEventOnReconnectRoomMsgBack";
    // Set by the client's developer screens (app::DevScreens). Optional, each: an unset entry
    // does nothing.
    static MainScreenServices services;
    // True until the first hub of the program run has asked whether the player is still in a room.
    static bool isFirstTime;

    void OnCreateRoomBtnClick();
    void UpdateReconnectRommBtn(bool isIn);

protected:
    void Awake() override;

private:
    void JoinOrCreate(const std::string& name);
    engine::Ref<engine::InputField> roomInputField_;
    engine::Ref<engine::Button> reconnectRoomBtn_;
};

}  // namespace ui::dev
