#pragma once
// A game server for tests: logins, replies, friends and profiles are whatever the test scripts,
// and everything that reaches it is recorded.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "server/devserver/GameServerHook.h"

namespace devserver {

class ScriptedGameServerHook : public GameServerHook {
 public:
  struct Received {
    std::string uid;
    Frame frame;
    std::string roomName;
  };
  struct RoomChange {
    std::string uid;
    std::string roomName;
    bool joined = false;
    bool isMatch = false;
    bool inactive = false;
  };

  // Default: accepts the uid of the "uid" key-value and replies with a minimal login reply.
  std::function<LoginResult(const LoginRequest&)> onAuthenticate;
  // Default: echoes the frame back.
  std::function<std::vector<Frame>(const std::string& uid, const Frame& frame, const std::string& room)> onMessage;
  std::map<std::string, std::vector<std::string>> friends;
  std::map<std::string, PlayerProfile> profiles;

  // Logins from then on stay with the hook's worker (BeginLogin finishes none of them), as a
  // slow password check keeps them; counted in `held`.
  bool holdLogins = false;
  size_t held = 0;

  std::vector<LoginRequest> logins;
  std::vector<Received> received;
  std::vector<RoomChange> roomChanges;
  // What the relay played: the sessions begun (room, scene) and each room's ticks so far and
  // their step.
  std::vector<std::pair<std::string, std::string>> sessions;
  std::map<std::string, std::pair<int, int>> relayed;
  // The room "sceneName" writes taken (room, scene).
  std::vector<std::pair<std::string, std::string>> scenesWritten;

  using GameServerHook::api;

  LoginResult Authenticate(const LoginRequest& request) override;
  std::optional<LoginResult> BeginLogin(uint64_t ticket, const LoginRequest& request, const LoginOrigin& origin) override;
  Frame LoginRefusal(int16_t rtCode) override;
  std::vector<Frame> HandleMessage(const std::string& uid, const Frame& frame, const std::string& roomName) override;
  std::vector<std::string> FriendsOf(const std::string& uid) override;
  PlayerProfile Profile(const std::string& uid) override;
  void OnRoomJoined(const std::string& uid, const std::string& roomName, bool isMatch) override;
  void OnRoomLeft(const std::string& uid, const std::string& roomName, bool isMatch, bool inactive) override;
  void OnRoomSessionStarted(const std::string& roomName, const std::string& sceneName, const RoomScene& room) override;
  void OnRoomSceneWritten(const std::string& roomName, const std::string& sceneName) override;
  void OnRoomTicksRelayed(const std::string& roomName, int ticks, int stepMs, int players) override;
};

}  // namespace devserver
