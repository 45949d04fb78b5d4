#pragma once
// What a waiting room's start needs of the room: the start panels (ui_modes) and the room HUD's
// start button (ui_hud, which sits beside the mode panels and links none of them) read it.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace net {
class BaseProtocol;
}

namespace ui {

// What the start panels need of the room. Optional, each (and the overrides as a whole): the
// room client (the room data's link) and the battle scene's services without it.
struct StartPanelServices {
    std::function<bool()> isConnected;
    std::function<bool()> isMasterClient;
    // The master resets the server room properties and sets the room's next scene.
    std::function<void(const std::string& scene)> enterGameInRoom;
    std::function<int()> localPlayerId;
    // The room's players in list order: (player id, user id).
    std::function<std::vector<std::pair<int, std::string>>()> roomPlayers;
    std::function<void(const std::string& key, int value)> setRoomProperty;
    std::function<std::string()> localUserId;
    std::function<void(const std::shared_ptr<net::BaseProtocol>&)> send;
    // The settlement resend queue of a user.
    std::function<const std::vector<std::shared_ptr<net::BaseProtocol>>*(const std::string& uid)> queued;
    std::function<void(const std::string& uid, const std::shared_ptr<net::BaseProtocol>&)> queueResend;
    // The analytics event (id, values).
    std::function<void(int event, const std::vector<std::string>& values)> logEvent;
    // How many players the lockstep runs.
    std::function<int()> lockstepPlayers;
    static inline StartPanelServices* overrides = nullptr;
};

}  // namespace ui
