#pragma once
// What the channel SDK managers need of the rest of the client: the login flow, toasts, the
// recharge panel, the account store and the scene and match services used by an account
// switch. The app fills these; tests record them. Optional, each (a channel SDK only runs where
// its platform has one): an empty hook does nothing or answers the neutral value.

#include <functional>
#include <string>

namespace sdk {

struct SDKServices {
    // The login flow: a channel login (token, login type, SDK auth code, app id), the channel's
    // ready signal (app id, id), the second channel's missing initialisation data, and a failed
    // initialisation, which the login screen shows.
    std::function<bool(const std::string& token, int loginType, const std::string& authCode, const std::string& appId)> sdkLogin;
    std::function<void(int appId, const std::string& id)> onInitSDKCallBack;
    std::function<void()> onInitNull;
    std::function<void(const std::string& text)> onInitFailed;
    std::function<bool()> loginManagerExists;
    // The login screen of the second channel: a failed login, and the change of login after a logout.
    std::function<void()> onVkSDKLoginFail;
    std::function<void()> onChangeLogin;
    // One real-time timer (delay in seconds).
    std::function<void(std::function<void()> fire, float delay)> setRealTimer;

    std::function<void(const std::string& text)> showToast;
    // The live recharge panel's PayFail; empty when the panel does not exist.
    std::function<void()> rechargePayFail;
    std::function<int()> hunterLevel;

    // Account switch: the active scene's name, the lobby's explicit disconnect, the room client
    // re-keying its players, a scene load through the scene loader, leaving the lobby room, and
    // the match's forced exit (replay mode noted, settlement sent as forced, the game ended or
    // the record saved and the room left, replay flags cleared).
    std::function<std::string()> activeScene;
    std::function<void()> lobbyDisconnect;
    std::function<void()> refreshActors;
    std::function<void(const std::string& scene)> loadScene;
    std::function<void()> leaveRoom;
    std::function<void()> forceQuitMatch;

    // Whether the client runs as on Android or iPhone (the channel's manager is made there).
    bool mobilePlatform = false;
};

}  // namespace sdk
