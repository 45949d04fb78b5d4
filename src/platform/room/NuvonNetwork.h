#pragma once
// The static front of the room client that the game calls. It forwards to one NetworkingPeer,
// made by CustomInit (or on first use), and adds the game's own state around it: the login flow
// flags, the installed server settings and the single-player property receiver.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/NetworkingPeer.h"

namespace room {

class NuvonNetwork {
 public:
  // The client; made on first use. Tests may install their own with SetClient.
  static NetworkingPeer& Client();
  static void SetClient(std::shared_ptr<NetworkingPeer> client);
  static NetworkingPeer* networkingPeer() { return &Client(); }

  static bool IsNewLogin;
  static bool IsReconnectMasterServer;
  static bool isCustomInit;
  static std::optional<ServerSettings> NuvonServerSettings;

  // Once per process: makes the client and applies the settings (quick resends 3, sent-count
  // allowance 7).
  static void CustomInit();
  static bool ConnectUsingSettings(const std::string& gameVersion);
  static AuthenticationValues& AuthValues() { return Client().AuthValues; }
  static bool Reconnect() { return Client().Reconnect(); }
  static bool ReconnectAndRejoin() { return Client().ReconnectAndRejoin(); }
  static void Disconnect() { Client().DisconnectFromServer(); }
  static bool CustomIsConnected() { return Client().CustomIsConnected(); }
  static bool connected() { return Client().connected(); }
  static bool insideLobby() { return Client().insideLobby(); }
  static bool inRoom() { return Client().inRoom(); }
  static int GetPing() { return Client().GetPing(); }
  static void SendOutgoingCommands() { Client().SendOutgoingCommands(); }
  static bool JoinLobby(const TypedLobby* lobby = nullptr) { return Client().JoinLobby(lobby); }
  static bool automaticallySyncScene() { return Client().automaticallySyncScene; }
  static void SetAutomaticallySyncScene(bool value) { Client().automaticallySyncScene = value; }

  static bool JoinOrCreateRoom(const std::string& name, const RoomOptions& options, const TypedLobby* lobby,
                               bool isMatch) {
    return Client().JoinOrCreateRoom(name, options, lobby, isMatch);
  }
  static bool ReJoinRoom(const std::string& name) { return Client().ReJoinRoom(name); }
  static bool LeaveRoom(bool becomeInactive, bool isMatch);
  static Room* room() { return Client().room(); }
  static std::shared_ptr<NuvonPlayer> player() { return Client().player(); }
  static std::shared_ptr<NuvonPlayer> masterClient() { return Client().masterClient(); }
  static bool isMasterClient() { return Client().isMasterClient(); }
  static std::vector<std::shared_ptr<NuvonPlayer>> playerList() { return Client().playerList(); }
  static std::vector<TypedLobbyInfo> LobbyStatistics() { return Client().LobbyStatistics(); }
  static const std::string& playerName() { return Client().playerName(); }
  static void SetPlayerName(const std::string& name) { Client().SetPlayerName(name); }
  static bool SetRoomCustomProperties(const Hashtable& properties, const Hashtable* expected = nullptr) {
    return Client().SetRoomCustomProperties(properties, expected);
  }
  static void StopReceiveMessage() { Client().StopReceiveMessage(); }
  static void StartReceiveMessage() { Client().StartReceiveMessage(); }
  static bool LoadLevelAsync(const std::string& sceneName) { return Client().LoadLevelAsync(sceneName); }
  static void RefreshActors() { Client().RefreshActors(); }

  static bool FindFriends(const std::vector<std::string>* friendsToFind) { return Client().FindFriends(friendsToFind); }
  static const std::vector<FriendInfo>* Friends() { return Client().Friends(); }
  static int FriendsCount() { return Client().FriendsCount(); }
  static bool InviteUser(const std::string& userId, int totalGameType) {
    return Client().InviteUser(userId, totalGameType);
  }

  // Receivers: every room event (code below 200); the single-player property loop-back.
  static int AddEventCall(NetworkingPeer::EventCallback callback) { return Client().AddEventCallback(std::move(callback)); }
  static void RemoveEventCall(int handle) { Client().RemoveEventCallback(handle); }
  static int AddOnNuvonCustomRoomPropertiesChanged(NetworkingPeer::PropertiesCallback callback) {
    return Client().AddSinglePlayerPropertiesReceiver(std::move(callback));
  }
  static void RemoveOnNuvonCustomRoomPropertiesChanged(int handle) { Client().RemoveSinglePlayerPropertiesReceiver(handle); }

  // The main loop calls this once per frame: delivers every queued notification.
  static void Service() { Client().Service(); }
};

}  // namespace room
