#pragma once
// The room client: connection and login, lobby, rooms, properties, raised events, friends and
// invitations over one NuvonPeer. Everything here runs on the main thread; notifications reach
// the registered KelBehaviour objects from Service(). NuvonNetwork is the static front over one
// instance; tests make several instances to play one room.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/room/AuthenticationValues.h"
#include "platform/room/NuvonPeer.h"
#include "platform/room/RoomTypes.h"
#include "platform/room/Value.h"

namespace room {

class KelBehaviour;

enum class ClientState {
  Disconnected,
  Connecting,            // transport and key exchange
  Authenticating,
  ConnectedToMaster,     // logged in, not in the lobby
  JoinedLobby,
  Joining,
  Joined,
  Leaving,
  Disconnecting,
};

// Replay modes of the lockstep, as far as the property setter cares.
enum class ReplayModeForRoom { NoReplay = 0, RecordReplay = 1, LoadReplay = 2, SinglePlayer = 3 };

class NetworkingPeer : public NuvonPeer {
 public:
  NetworkingPeer();
  ~NetworkingPeer() override;

  // Peer state as the lockstep reads it: 3 while joined to a room.
  enum PeerStateValue { Disconnected = 0, Connecting = 1, Connected = 2, Joined = 3, Disconnecting = 4 };
  PeerStateValue PeerState() const;
  ClientState State() const { return state_; }

  // ----- connection and login
  ServerSettings settings;
  AuthenticationValues AuthValues;
  std::string gameVersion;
  bool offlineMode = false;

  bool ConnectUsingSettings(const std::string& version);
  bool Reconnect();
  bool ReconnectAndRejoin();
  void DisconnectFromServer();
  // Sends the authentication again on the open connection (a fresh login reply follows).
  bool CallAuthenticate();

  bool connected() const;
  bool insideLobby() const { return state_ == ClientState::JoinedLobby; }
  bool inRoom() const { return state_ == ClientState::Joined || (offlineMode && offlineRoom_); }
  bool CustomIsConnected() const;
  int GetPing() const { return RoundTripTime(); }
  bool JoinLobby(const TypedLobby* lobby = nullptr);
  bool LeaveLobby();

  // ----- rooms
  bool JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby* lobby,
                        bool isMatch);
  bool ReJoinRoom(const std::string& roomName);
  bool LeaveRoom(bool becomeInactive, bool isMatch);

  Room* room();
  const std::shared_ptr<NuvonPlayer>& player() const { return localPlayer_; }
  std::shared_ptr<NuvonPlayer> masterClient() const;
  bool isMasterClient() const;
  std::vector<std::shared_ptr<NuvonPlayer>> playerList() const;
  // The lobbies the room server reported with its last lobby answer.
  const std::vector<TypedLobbyInfo>& LobbyStatistics() const { return lobbyStatistics_; }
  const std::string& playerName() const { return localPlayer_->NickName; }
  void SetPlayerName(const std::string& name);
  // Only the local player's name can be changed here.
  void SetNickName(NuvonPlayer& target, const std::string& name);
  void SetRoomIsOpen(bool open);
  void SetRoomIsVisible(bool visible);

  // Honours the replay mode: ignored while a replay loads; handed at once to the
  // single-player receivers in single-player mode; otherwise sent, and applied here before
  // returning when there are no expected values.
  bool SetRoomCustomProperties(const Hashtable& properties, const Hashtable* expected = nullptr);
  bool SetPlayerCustomProperties(const NuvonPlayer& target, const Hashtable& properties,
                                 const Hashtable* expected = nullptr);
  std::function<ReplayModeForRoom()> ReplayMode;

  bool OpRaiseEvent(uint8_t eventCode, const Value& customEventContent, bool sendReliable,
                    const RaiseEventOptions& options);
  // Removes every cached event of the room.
  bool OpRemoveCompleteCache();

  // Pauses incoming notifications while a level loads; StartReceiveMessage resumes them.
  void StopReceiveMessage();
  void StartReceiveMessage();
  bool LoadLevelAsync(const std::string& sceneName);
  bool automaticallySyncScene = false;
  std::function<void(const std::string&)> LoadSceneHook;
  void RefreshActors();

  // ----- friends and invitations
  bool FindFriends(const std::vector<std::string>* friendsToFind);
  const std::vector<FriendInfo>* Friends() const { return friends_ ? &*friends_ : nullptr; }
  int FriendsCount() const { return friends_ ? static_cast<int>(friends_->size()) : 0; }
  bool InviteUser(const std::string& userId, int totalGameType);

  // ----- receivers
  using EventCallback = std::function<void(uint8_t eventCode, const Value& content, int senderId)>;
  // Every room event below 200, with its content (parameter 245) and sender; returns a handle.
  int AddEventCallback(EventCallback callback);
  void RemoveEventCallback(int handle);
  // While a room-properties change is being delivered: the actor number of the client that
  // wrote it, when the server named one; 0 for the local application of an own write and for
  // the complete table handed over at a join.
  int PropertiesSender() const { return propertiesSender_; }

  using PropertiesCallback = std::function<void(const Hashtable&)>;
  int AddSinglePlayerPropertiesReceiver(PropertiesCallback callback);
  void RemoveSinglePlayerPropertiesReceiver(int handle);

  void Register(KelBehaviour* behaviour);
  void Unregister(KelBehaviour* behaviour);
  const std::vector<KelBehaviour*>& KelCallBackList() const { return behaviours_; }

  // Last room join, kept for rejoining.
  const std::string& lastRoomName() const { return lastRoomName_; }

 protected:
  void OnStatusChanged(StatusCode status, DisconnectCause cause) override;
  void OnOperationResponse(const OperationResponse& response) override;
  void OnEvent(const EventData& event) override;

 private:
  template <typename F>
  void Notify(F&& call);
  void SendAuthenticate();
  bool SendJoin(const std::string& name, JoinMode mode, const RoomOptions* options, bool isMatch);
  void HandleAuthenticate(const OperationResponse& response);
  void HandleJoin(const OperationResponse& response);
  void HandleFriends(const OperationResponse& response);
  void HandleLobbyStatistics(const OperationResponse& response);
  void HandleInvite(const OperationResponse& response);
  void HandleRandomJoin(const OperationResponse& response);
  void HandlePropertiesChanged(const EventData& event);
  void HandlePlayerJoined(const EventData& event);
  void HandlePlayerLeft(const EventData& event);
  void HandleMasterSwitched(const EventData& event);
  std::shared_ptr<NuvonPlayer> MakePlayer(int actorNr, const Hashtable& props);
  void ApplyPlayerProperties(NuvonPlayer& player, const Hashtable& props);
  void UpdateMasterFlags();
  void ApplyRoomPropertiesLocally(const Hashtable& properties);
  // Sends SetProperties for an actor (0: the room). With expected values the server checks and
  // broadcasts them; without, the change is applied here too (LocallyApplied).
  // `previous`: the values a locally applied write replaced, put back when the server refuses it.
  bool OpSetProperties(int32_t targetActor, const Hashtable& properties, const Hashtable* expected = nullptr,
                       const Hashtable* previous = nullptr);
  // The answer to the oldest SetProperties still unanswered.
  void HandleSetPropertiesAnswer(const OperationResponse& response);
  void LeaveRoomLocally();
  bool ReadyOnMaster() const;

  ClientState state_ = ClientState::Disconnected;
  ClientState stateBeforeJoin_ = ClientState::ConnectedToMaster;
  std::shared_ptr<NuvonPlayer> localPlayer_;
  std::vector<TypedLobbyInfo> lobbyStatistics_;
  std::optional<Room> room_;
  bool offlineRoom_ = false;
  std::optional<std::vector<FriendInfo>> friends_;
  bool friendQueryPending_ = false;
  bool rejoinAfterConnect_ = false;
  bool lastJoinWasRandom_ = false;
  bool creatingRoom_ = false;
  bool loadingLevel_ = false;
  std::string lastRoomName_;
  std::optional<RoomOptions> lastRoomOptions_;
  std::string lastAddress_;
  uint16_t lastPort_ = 0;
  std::vector<KelBehaviour*> behaviours_;
  std::vector<std::pair<int, EventCallback>> eventCallbacks_;
  std::vector<std::pair<int, PropertiesCallback>> singlePlayerReceivers_;
  int nextHandle_ = 1;
  int propertiesSender_ = 0;
  // Every SetProperties sent and not yet answered, oldest first (the server answers each once,
  // in order). A locally applied one keeps what it replaced: a refused write must not leave the
  // client with values the room never took.
  struct PendingWrite {
    std::string room;
    int32_t target = 0;
    Hashtable written;
    std::optional<Hashtable> previous;
  };
  std::deque<PendingWrite> pendingWrites_;
};

}  // namespace room
