#pragma once
// The plain records of the room client: players, the current room, room options, server
// settings, invitations and friend answers.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/Value.h"

namespace room {

struct NuvonPlayer {
  int ID = -1;  // actor number in the room; -1 outside a room
  std::string UserId;
  std::string NickName;
  bool IsMasterClient = false;
  bool IsLocal = false;
  bool IsInactive = false;  // left the room for now; may rejoin within the player time-to-live
  Hashtable CustomProperties;
};

struct Room {
  std::string Name;
  bool IsOpen = true;
  bool IsVisible = true;
  int MaxPlayers = 0;
  int MasterClientId = 0;
  Hashtable CustomProperties;
  // Players by actor number (RefreshActors re-keys entries whose ID changed).
  std::map<int, std::shared_ptr<NuvonPlayer>> Players;
};

struct RoomOptions {
  bool IsVisible = true;
  bool IsOpen = true;
  uint8_t MaxPlayers = 0;  // 0: no limit
  bool CleanupCacheOnLeave = true;
  bool PublishUserId = false;
  int PlayerTtl = 0;       // ms a disconnected player keeps its place; -1 forever
  int EmptyRoomTtl = 0;    // ms an empty room is kept
  Hashtable CustomRoomProperties;
  std::vector<std::string> CustomRoomPropertiesForLobby;
};

struct TypedLobby {
  std::string Name;
};

// One lobby of the room server's statistics.
struct TypedLobbyInfo {
  std::string Name;
  int Type = 0;
  int PlayerCount = 0;
  int RoomCount = 0;
};

enum class HostingOption { NotSet = 0, NuvonCloud = 1, SelfHosted = 2, OfflineMode = 3, BestRegion = 4 };
enum class ConnectionProtocol { Udp = 0 };

struct ServerSettings {
  HostingOption HostType = HostingOption::NotSet;
  std::string ServerAddress = "127.0.0.1";
  int ServerPort = 0;
  std::string AppID;
  ConnectionProtocol Protocol = ConnectionProtocol::Udp;
  bool RunInBackground = true;
  bool PreciseTimer = false;
};

struct InviteInfo {
  std::string inviterUesrId;
  std::string inviterName;
  std::string roomName;
  int totalGameType = 0;
  std::string gameConfig;
};

struct FriendInfo {
  std::string UserId;
  std::string Name;
  int State = 0;  // 0 offline, 1 online outside a room, 2 in a room
  std::string Room;
  std::string Playerhead;
  std::string PlayerheadFrame;
};

// Options of a raised event.
struct RaiseEventOptions {
  EventCaching CachingOption = EventCaching::DoNotCache;
  std::vector<int> TargetActors;
  ReceiverGroup Receivers = ReceiverGroup::Others;
  uint8_t InterestGroup = 0;
  uint8_t SequenceChannel = 0;
  bool ForwardToWebhook = false;
  bool Encrypt = false;

  static const RaiseEventOptions Default;
};

}  // namespace room
