#pragma once
// The developer screens in the client (developer builds, `client --developer`): the developer
// login instead of the login screen, then the developer hub, then the developer room, each fed
// from the client's own room client, login, lobby front end, room data and account store. The
// bot (headless or --bot) drives them as a developer would: it types its name as the user id,
// opens the run's room by name, writes a hero skin into the room and, as the master, enters.

#include <functional>
#include <memory>
#include <string>

#include "ui/framework/DesignSize.h"

namespace engine {
class World;
}
namespace room {
class NetworkingPeer;
}
namespace session {
class LoginManager;
class TutorialMenuMgr;
}  // namespace session
namespace match {
class RoomCustomDataManager;
}
namespace player {
class UserDataManager;
}

namespace app {

struct DevScreenLinks {
    engine::World* world = nullptr;
    int width = ui::kWindowWidth;
    int height = ui::kWindowHeight;
    session::LoginManager* login = nullptr;
    session::TutorialMenuMgr* menu = nullptr;
    room::NetworkingPeer* peer = nullptr;
    match::RoomCustomDataManager* roomData = nullptr;
    player::UserDataManager* store = nullptr;
    // The hub's join by name: the client makes the room its run's room and joins it.
    std::function<void(const std::string& name)> joinRoom;
    std::string version;  // shown on the login
    // The scenes the developer room offers (one a line), the run's own levels.
    std::string sceneList;
    // The room screen: the simple one (player count, back, enter) instead of the developer room;
    // its master bot enters once `players` are in.
    bool simpleRoom = false;
    int players = 1;
    // Each step the screens take, for the client's output.
    std::function<void(const std::string& line)> print;
    // Each screen as it opens ("dev-login", "dev-main", "dev-room", "dev-simple-room"), for the
    // pictures of the run's screens and the input script's parts.
    std::function<void(const std::string& screen)> screenShown;
};

class DevScreens {
public:
    explicit DevScreens(DevScreenLinks links);
    ~DevScreens();
    DevScreens(const DevScreens&) = delete;
    DevScreens& operator=(const DevScreens&) = delete;

    void OpenLogin();
    // Logged in: the login goes, the hub shows.
    void OpenMain();
    // In the room: the hub goes, the developer room shows.
    void OpenRoom();
    void CloseAll();
    // The master pressed the room's enter.
    [[nodiscard]] bool Entered() const { return entered_; }

    // The bot's part, one step a frame: the user id, nick name and room name it types.
    void BotStep(const std::string& userId, const std::string& nickName, const std::string& roomName);

private:
    void OpenSimpleRoom();
    template <class Services>
    void FillRoomBasics(Services& s);
    struct Screens;
    DevScreenLinks links_;
    std::unique_ptr<Screens> screens_;
    bool entered_ = false;
};

}  // namespace app
