#pragma once
// Code tables of the room connection, shared by the room client and the devserver. Codes that
// the game itself relies on keep the values it expects (custom operation 180, parameter 245,
// the invitation and friend-query codes, the join failure codes 32758/32764/32765, the room
// property keys 253 and 254); the rest are this server's own.

#include <cstdint>

namespace room {

namespace OperationCode {
inline constexpr uint8_t GameProtocol = 180;     // parameter 245 = game-protocol frame
inline constexpr uint8_t FindFriends = 222;
inline constexpr uint8_t InviteUser = 224;
inline constexpr uint8_t JoinRandomGame = 225;   // pushed by the server: a random join begins
inline constexpr uint8_t JoinGame = 226;         // join, join-or-create, rejoin
inline constexpr uint8_t LeaveLobby = 228;
inline constexpr uint8_t JoinLobby = 229;        // also pushed by the server: back in the lobby
inline constexpr uint8_t Authenticate = 230;
inline constexpr uint8_t SetProperties = 252;
inline constexpr uint8_t RaiseEvent = 253;
inline constexpr uint8_t Leave = 254;
}  // namespace OperationCode

namespace ParameterCode {
// Operation-specific meanings share numbers; each operation documents the ones it uses.
inline constexpr uint8_t RoomName = 255;          // also GameId
inline constexpr uint8_t ActorNr = 254;
inline constexpr uint8_t TargetActorNr = 253;     // property target: 0 = the room
inline constexpr uint8_t TargetActors = 252;      // int[]
inline constexpr uint8_t Properties = 251;
inline constexpr uint8_t Broadcast = 250;
inline constexpr uint8_t PlayerProperties = 249;
inline constexpr uint8_t RoomProperties = 248;
inline constexpr uint8_t Cache = 247;
inline constexpr uint8_t ReceiverGroup = 246;
inline constexpr uint8_t Data = 245;
inline constexpr uint8_t Code = 244;
inline constexpr uint8_t CleanupCacheOnLeave = 241;
inline constexpr uint8_t IsInactive = 233;
inline constexpr uint8_t ExpectedValues = 231;
inline constexpr uint8_t IsMatch = 230;
inline constexpr uint8_t UserId = 225;
inline constexpr uint8_t AppId = 224;
inline constexpr uint8_t Secret = 221;
inline constexpr uint8_t AppVersion = 220;
inline constexpr uint8_t AuthType = 217;
inline constexpr uint8_t AuthParameters = 216;
inline constexpr uint8_t JoinMode = 215;
inline constexpr uint8_t PlayerTtl = 214;
inline constexpr uint8_t EmptyRoomTtl = 213;
inline constexpr uint8_t Created = 212;
inline constexpr uint8_t MaxPlayers = 211;
inline constexpr uint8_t PublishUserId = 210;
inline constexpr uint8_t MasterActorNr = 209;
inline constexpr uint8_t Players = 208;           // table actor number (int) -> player table
inline constexpr uint8_t NickName = 207;
// Echo of a property write to its writer: the writer already applied it locally.
inline constexpr uint8_t LocallyApplied = 206;

// Friend query (222) and its answer.
inline constexpr uint8_t FriendIds = 1;           // request: string[]; answer: int[] states
inline constexpr uint8_t FriendStates = 1;
inline constexpr uint8_t FriendRooms = 2;         // string[]
inline constexpr uint8_t FriendUserIds = 234;     // string[]
inline constexpr uint8_t FriendNames = 235;       // string[], URL-escaped
inline constexpr uint8_t Avatar = 255;            // string[] head icons
inline constexpr uint8_t AvatarFrame = 254;       // string[] head frames

// Invitation (224).
inline constexpr uint8_t GameConfig = 245;
inline constexpr uint8_t GameType = 244;
inline constexpr uint8_t MatchType = 243;
inline constexpr uint8_t IsCancel = 242;
inline constexpr uint8_t TotalGameType = 236;
inline constexpr uint8_t UserList = 234;
inline constexpr uint8_t InviterName = 233;
inline constexpr uint8_t InviteRoomName = 232;
inline constexpr uint8_t Inviter = 231;
inline constexpr uint8_t GameServerAddress = 230;

// Lobby statistics, carried by the lobby answer (229): one entry per lobby, index for index.
inline constexpr uint8_t LobbyNames = 1;          // string[]
inline constexpr uint8_t LobbyTypes = 2;          // int[]
inline constexpr uint8_t LobbyPlayerCounts = 3;   // int[]
inline constexpr uint8_t LobbyRoomCounts = 4;     // int[]
}  // namespace ParameterCode

namespace EventCode {
inline constexpr uint8_t GameProtocol = 180;      // game-server reply, parameter 245
inline constexpr uint8_t RoomMessage = 192;
inline constexpr uint8_t LockstepUnsync = 195;
inline constexpr uint8_t LockstepStart = 196;
inline constexpr uint8_t LockstepSimulation = 197;
inline constexpr uint8_t LockstepChecksum = 198;
inline constexpr uint8_t LockstepInput = 199;
inline constexpr uint8_t MasterClientSwitched = 208;
inline constexpr uint8_t PropertiesChanged = 253;
inline constexpr uint8_t Leave = 254;
inline constexpr uint8_t Join = 255;
// Codes from 200 up are the server's own; a raised event must use a code below 200.
inline constexpr uint8_t FirstReserved = 200;
}  // namespace EventCode

namespace ErrorCode {
inline constexpr int16_t Ok = 0;
inline constexpr int16_t InvalidOperation = -2;      // unknown operation code
inline constexpr int16_t NotAllowedInState = -3;     // e.g. a room operation outside a room
inline constexpr int16_t InvalidParameters = -4;     // missing or mistyped parameters
inline constexpr int16_t PropertiesRefused = -5;     // stale expected value, or not the owner
inline constexpr int16_t EncryptionRequired = -6;
inline constexpr int16_t JoinFailedRejoinerNotFound = 32748;
inline constexpr int16_t JoinFailedAlreadyJoined = 32750;
inline constexpr int16_t GameDoesNotExist = 32758;
inline constexpr int16_t GameClosed = 32764;
inline constexpr int16_t GameFull = 32765;
inline constexpr int16_t GameIdAlreadyExists = 32766;
inline constexpr int16_t InvalidAuthentication = 32767;
}  // namespace ErrorCode

// Well-known keys inside property tables (byte keys; custom keys are strings).
namespace GamePropertyKey {
inline constexpr uint8_t MaxPlayers = 255;
inline constexpr uint8_t IsVisible = 254;
inline constexpr uint8_t IsOpen = 253;
}  // namespace GamePropertyKey

namespace ActorProperties {
inline constexpr uint8_t PlayerName = 255;
inline constexpr uint8_t UserId = 253;
inline constexpr uint8_t IsInactive = 254;
}  // namespace ActorProperties

// Join modes of operation 226.
enum class JoinMode : uint8_t { JoinOnly = 0, CreateIfNotExists = 1, RejoinOnly = 2 };

// Caching options of a raised event (parameter 247).
enum class EventCaching : uint8_t {
  DoNotCache = 0,
  AddToRoomCache = 4,        // kept while the sender is in the room
  AddToRoomCacheGlobal = 5,  // kept after the sender leaves
  RemoveFromRoomCache = 6,   // removes cached events by code (0: any) and sender (target actors)
};

// Receivers of a raised event (parameter 246) when no target actors are given.
enum class ReceiverGroup : uint8_t { Others = 0, All = 1, MasterClient = 2 };

// Authentication types (parameter 217).
enum class CustomAuthenticationType : uint8_t {
  Custom = 0, Steam = 1, Facebook = 2, Oculus = 3, PlayStation = 4, Xbox = 5, EditorLogin = 6, None = 255,
};

}  // namespace room
