/*
 * Runs the client's side of a room session as a state machine: calls check state_ and send an
 * operation, and the matching answer, event or status completes the change and tells the
 * registered behaviours. The room, the local player and the queue of unanswered property writes
 * are shared between these handlers, and a lost connection resets them. Property writes without
 * expected values take effect here at once and can be rolled back when the server refuses them.
 * Offline mode skips the network and raises its callbacks from inside the call.
 */
#include "platform/room/NetworkingPeer.h"

#include <algorithm>

#include "platform/room/Codes.h"
#include "platform/room/KelBehaviour.h"
#include "platform/room/RoomLog.h"
#include "platform/room/UrlEscape.h"

namespace room {

namespace P = ParameterCode;

const RaiseEventOptions RaiseEventOptions::Default{};

namespace {
// Used when ServerPort is 0 and the address names no port either.
constexpr uint16_t kDefaultPort = 5055;
// Room property under which the master publishes the scene it loads; see LoadLevelAsync().
const char* kLoadedLevelKey = "LoadedLevel";

// Serves log texts only. The switch has no default, so a compiler can warn when a new state lacks
// a name.
const char* StateName(ClientState s) {
  switch (s) {
    case ClientState::Disconnected: return "Disconnected";
    case ClientState::Connecting: return "Connecting";
    case ClientState::Authenticating: return "Authenticating";
    case ClientState::ConnectedToMaster: return "ConnectedToMaster";
    case ClientState::JoinedLobby: return "JoinedLobby";
    case ClientState::Joining: return "Joining";
    case ClientState::Joined: return "Joined";
    case ClientState::Leaving: return "Leaving";
    case ClientState::Disconnecting: return "Disconnecting";
  }
  return "?";
}

// Room tables carry the well-known byte keys beside the custom string keys.
void ApplyWellKnownRoomKey(Room& r, const Value& key, const Value& value) {
  // Custom keys are not bytes, so they fall out here and are left to the caller to store.
  const uint8_t* k = key.As<uint8_t>();
  if (!k) return;
  // A value of the wrong type leaves the field as it was.
  if (*k == GamePropertyKey::IsOpen && value.As<bool>()) r.IsOpen = *value.As<bool>();
  if (*k == GamePropertyKey::IsVisible && value.As<bool>()) r.IsVisible = *value.As<bool>();
  if (*k == GamePropertyKey::MaxPlayers) r.MaxPlayers = static_cast<int>(value.AsInteger(r.MaxPlayers));
}

// A null value deletes its key: {a:1, b:2} merged with {a:null, c:3} gives {b:2, c:3}. Byte keys
// are stored like the others.
void MergeWithNulls(Hashtable& target, const Hashtable& changes) {
  for (const auto& [key, value] : changes) {
    if (value.IsNull()) {
      target.Remove(key);
    } else {
      target.Set(key, value);
    }
  }
}

// Password-bearing query strings travel only over an encrypted connection.
bool CarriesPassword(const AuthenticationValues& auth) {
  // The password can sit in its own field or inside the query string. An empty "password=" does
  // not count as one.
  if (auth.HasPassword()) return true;
  for (const auto& [key, value] : ParseQueryString(auth.AuthGetParameters)) {
    if (key == "password" && !value.empty()) return true;
  }
  return false;
}
}  // namespace

// The local player is one object for the client's whole life. Joining puts this same object into
// the room's player map, so a nick name and properties set beforehand carry over.
NetworkingPeer::NetworkingPeer() : localPlayer_(std::make_shared<NuvonPlayer>()) { localPlayer_->IsLocal = true; }

// Behaviours must not outlive their client (they unregister from it when destroyed).
NetworkingPeer::~NetworkingPeer() = default;

// Handlers run inside the caller and may call back into the client, so they see whatever state was
// set before this call. A behaviour registered during the walk hears only later notifications.
template <typename F>
void NetworkingPeer::Notify(F&& call) {
  // A callback may create or destroy behaviours: walk a copy and skip the removed ones.
  std::vector<KelBehaviour*> snapshot = behaviours_;
  for (KelBehaviour* b : snapshot) {
    if (std::find(behaviours_.begin(), behaviours_.end(), b) != behaviours_.end()) call(*b);
  }
}

void NetworkingPeer::Register(KelBehaviour* behaviour) {
  // A second registration is ignored; otherwise the behaviour would get each callback twice.
  if (std::find(behaviours_.begin(), behaviours_.end(), behaviour) == behaviours_.end()) behaviours_.push_back(behaviour);
}

// An unknown pointer is ignored. Notify() looks each behaviour up in this list just before calling
// it, so one removed here during a walk is not called again.
void NetworkingPeer::Unregister(KelBehaviour* behaviour) {
  behaviours_.erase(std::remove(behaviours_.begin(), behaviours_.end(), behaviour), behaviours_.end());
}

// The handle stored is the one returned: with nextHandle_ at 5, the entry gets 5, the caller gets
// 5 and the counter moves to 6. The single-player receivers draw from the same counter, so the two
// lists never share a handle.
int NetworkingPeer::AddEventCallback(EventCallback callback) {
  eventCallbacks_.emplace_back(nextHandle_, std::move(callback));
  return nextHandle_++;
}

// An unknown handle does nothing. OnEvent() walks a copy of the list, so a callback removed during
// an event may still receive that event.
void NetworkingPeer::RemoveEventCallback(int handle) {
  std::erase_if(eventCallbacks_, [&](const auto& e) { return e.first == handle; });
}

int NetworkingPeer::AddSinglePlayerPropertiesReceiver(PropertiesCallback callback) {
  singlePlayerReceivers_.emplace_back(nextHandle_, std::move(callback));
  return nextHandle_++;
}

void NetworkingPeer::RemoveSinglePlayerPropertiesReceiver(int handle) {
  std::erase_if(singlePlayerReceivers_, [&](const auto& e) { return e.first == handle; });
}

// Folds the finer client states into the coarse ones. The default branch takes ConnectedToMaster,
// JoinedLobby, Joining and Leaving, so entering or leaving a room still reads as Connected.
NetworkingPeer::PeerStateValue NetworkingPeer::PeerState() const {
  switch (state_) {
    case ClientState::Disconnected: return Disconnected;
    case ClientState::Connecting:
    case ClientState::Authenticating: return Connecting;
    case ClientState::Joined: return Joined;
    case ClientState::Disconnecting: return Disconnecting;
    default: return Connected;
  }
}

// Says only that the link is up, which can be true before login is done. The state test turns it
// false as soon as DisconnectFromServer() is called, even if the transport is still closing.
bool NetworkingPeer::connected() const {
  if (offlineMode) return true;
  return IsConnected() && state_ != ClientState::Disconnected && state_ != ClientState::Disconnecting;
}

// The gate for joining a lobby or a room. It is false while Joining, so a second join by the game
// has to wait for the first answer.
bool NetworkingPeer::ReadyOnMaster() const {
  return state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby;
}

// Stricter than connected(): login must be finished too. Authenticating is left out of the states,
// and the user id has to be known, which HandleAuthenticate() fills in from the server's answer.
bool NetworkingPeer::CustomIsConnected() const {
  bool ready = state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
               state_ == ClientState::Joining || state_ == ClientState::Joined || state_ == ClientState::Leaving;
  return !offlineMode && IsConnected() && ready && IsEncryptionAvailable() && !localPlayer_->UserId.empty();
}

// ----- connection and login

bool NetworkingPeer::ConnectUsingSettings(const std::string& version) {
  // Returning true online means only that the attempt has begun. The result comes later as
  // OnConnectedToMaster, or as a failure or disconnect callback.
  if (state_ != ClientState::Disconnected) {
    Log(LogLevel::Warning, std::string("ConnectUsingSettings() failed. Can only connect while in state 'Disconnected'. "
                                       "Current state: ") + StateName(state_));
    return false;
  }
  if (settings.HostType == HostingOption::NotSet) {
    Log(LogLevel::Error, "Can't connect: the server settings have no hosting type.");
    return false;
  }
  gameVersion = version;
  // Offline there is nothing to wait for: the client counts as on the master at once, and
  // OnConnectedToMaster runs before this call returns.
  if (settings.HostType == HostingOption::OfflineMode) {
    offlineMode = true;
    state_ = ClientState::ConnectedToMaster;
    Notify([](KelBehaviour& b) { b.OnConnectedToMaster(); });
    return true;
  }
  offlineMode = false;
  // A disconnect during a level load can leave the queue paused; a new connection starts with it
  // running.
  isMessageQueueRunning = true;
  std::string host = settings.ServerAddress;
  uint16_t port = static_cast<uint16_t>(settings.ServerPort);
  // A port inside the address counts only when ServerPort is 0: "host:6000" then gives host and
  // 6000, and plain "host" gives 5055. With a port set, the address is used as it stands.
  if (port == 0) {
    port = kDefaultPort;
    size_t colon = host.rfind(':');
    if (colon != std::string::npos) {
      port = static_cast<uint16_t>(std::stoi(host.substr(colon + 1)));
      host = host.substr(0, colon);
    }
  }
  if (!Connect(host, port)) {
    Log(LogLevel::Error, "Can't connect to " + host + ":" + std::to_string(port));
    return false;
  }
  // Remembered only once an attempt has started, and already split into host and port, so
  // Reconnect() can use them directly.
  lastAddress_ = host;
  lastPort_ = port;
  // Without this, a flag left from an earlier ReconnectAndRejoin() would send this login into the
  // old room.
  rejoinAfterConnect_ = false;
  state_ = ClientState::Connecting;
  return true;
}

// Goes back to the address of the last ConnectUsingSettings() and does not read the settings'
// address again. It ends on the master; only ReconnectAndRejoin() returns to the room.
bool NetworkingPeer::Reconnect() {
  if (lastAddress_.empty()) {
    Log(LogLevel::Warning, std::string("Reconnect() failed. It seems the client wasn't connected before?! Current state: ") +
                               StateName(state_));
    return false;
  }
  if (state_ != ClientState::Disconnected) {
    Log(LogLevel::Warning, std::string("Reconnect() failed. Can only connect while in state 'Disconnected'. Current state: ") +
                               StateName(state_));
    return false;
  }
  offlineMode = false;
  isMessageQueueRunning = true;
  if (!Connect(lastAddress_, lastPort_)) return false;
  rejoinAfterConnect_ = false;
  state_ = ClientState::Connecting;
  return true;
}

// Here the rejoin is only noted. SendAuthenticate() adds the room name to the login, and
// HandleAuthenticate() sends the join itself once the login is accepted. The room is the last one
// a join was sent for.
bool NetworkingPeer::ReconnectAndRejoin() {
  if (state_ != ClientState::Disconnected) {
    Log(LogLevel::Warning, std::string("ReconnectAndRejoin() failed. Can only connect while in state 'Disconnected'. "
                                       "Current state: ") + StateName(state_));
    return false;
  }
  if (lastAddress_.empty()) {
    Log(LogLevel::Warning,
        "ReconnectAndRejoin() failed. It seems the client wasn't connected to a game server before (no address).");
    return false;
  }
  if (lastRoomName_.empty()) {
    Log(LogLevel::Warning, "ReconnectAndRejoin() failed. It seems the client doesn't have any previous room to re-join.");
    return false;
  }
  offlineMode = false;
  isMessageQueueRunning = true;
  if (!Connect(lastAddress_, lastPort_)) return false;
  // Set after Connect() has succeeded, so a failed attempt leaves no rejoin behind.
  rejoinAfterConnect_ = true;
  state_ = ClientState::Connecting;
  return true;
}

// Offline, everything is finished inside this call. Online, it only asks for the disconnect; the
// room is cleared and the behaviours are told when the Disconnect status arrives.
void NetworkingPeer::DisconnectFromServer() {
  if (offlineMode) {
    offlineMode = false;
    offlineRoom_ = false;
    room_.reset();
    state_ = ClientState::Disconnected;
    Notify([](KelBehaviour& b) { b.OnDisconnectedFromNuvon(); });
    return;
  }
  if (state_ == ClientState::Disconnected) return;
  // Must come before Disconnect(): the status handler reads this state to tell a wanted disconnect
  // from a lost connection, and raises no OnConnectionFail for it.
  state_ = ClientState::Disconnecting;
  Disconnect();
}

// Logs in again on the open connection, for example with changed AuthValues. True means that the
// link was ready for it, not that the server accepted.
bool NetworkingPeer::CallAuthenticate() {
  if (!IsConnected() || !IsEncryptionAvailable()) return false;
  SendAuthenticate();
  return true;
}

void NetworkingPeer::SendAuthenticate() {
  if (CarriesPassword(AuthValues) && !IsEncryptionAvailable()) {
    Log(LogLevel::Error, "Authentication with a password is only sent over an encrypted connection.");
    return;
  }
  // The keys' status is handled on this thread after the network thread queued it: a link lost
  // in between takes the keys with it, and its disconnect status comes next.
  if (!IsEncryptionAvailable()) return;
  Parameters p;
  p.Set(P::AppId, settings.AppID);
  p.Set(P::AppVersion, gameVersion);
  p.Set(P::AuthType, static_cast<uint8_t>(AuthValues.authType));
  p.Set(P::AuthParameters, AuthValues.AuthGetParameters);
  // After a login these hold what the server answered, so a reconnect presents the same user id
  // and token.
  if (!AuthValues.UserId.empty()) p.Set(P::UserId, AuthValues.UserId);
  if (!AuthValues.Token.empty()) p.Set(P::Secret, AuthValues.Token);
  if (rejoinAfterConnect_) p.Set(P::RoomName, lastRoomName_);
  // Only a first login moves the state. A repeated one while Joined must leave the client in its
  // room.
  if (state_ == ClientState::Connecting) state_ = ClientState::Authenticating;
  OpCustom(OperationCode::Authenticate, p, true, 0, true);
}

// Turns link changes into states and callbacks. On the way up, Connect leaves state_ at
// Connecting, because login has to wait for the encryption keys; only EncryptionEstablished starts
// it.
void NetworkingPeer::OnStatusChanged(StatusCode status, DisconnectCause cause) {
  switch (status) {
    case StatusCode::Connect:
      Notify([](KelBehaviour& b) { b.OnConnectedToNuvon(); });
      break;
    case StatusCode::EncryptionEstablished:
      state_ = ClientState::Authenticating;
      SendAuthenticate();
      break;
    case StatusCode::Disconnect: {
      // Kept because the choice of callback below depends on where the connection was lost, and
      // state_ is overwritten first so that handlers already see Disconnected.
      ClientState previous = state_;
      state_ = ClientState::Disconnected;
      // Only the room goes; lastRoomName_ stays, as ReconnectAndRejoin() needs it.
      room_.reset();
      localPlayer_->ID = -1;
      // The answer will not come any more, and a flag left set would make FindFriends() refuse
      // from then on.
      friendQueryPending_ = false;
      pendingWrites_.clear();  // a new connection answers none of them
      // With a timeout as the cause, a loss while Connecting raises OnFailedToConnectToNuvon, a
      // loss while Joined raises OnConnectionFail, and a loss while Disconnecting raises neither.
      // OnDisconnectedFromNuvon follows in all three cases.
      if (previous == ClientState::Connecting && cause != DisconnectCause::DisconnectByClientLogic) {
        Notify([&](KelBehaviour& b) { b.OnFailedToConnectToNuvon(cause); });
      } else if (previous != ClientState::Disconnecting && cause != DisconnectCause::DisconnectByClientLogic) {
        Notify([&](KelBehaviour& b) { b.OnConnectionFail(cause); });
      }
      Notify([](KelBehaviour& b) { b.OnDisconnectedFromNuvon(); });
      break;
    }
  }
}

void NetworkingPeer::HandleAuthenticate(const OperationResponse& response) {
  if (response.returnCode != ErrorCode::Ok) {
    Log(LogLevel::Warning, "Authentication refused: " + response.debugMessage);
    Notify([&](KelBehaviour& b) { b.OnCustomAuthenticationFailed(response.debugMessage); });
    return;
  }
  if (const auto* uid = response.parameters.Get<std::string>(P::UserId)) {
    // Stored twice on purpose: AuthValues feeds the next login, and the local player's copy is
    // what CustomIsConnected() and the friend and invitation requests read.
    AuthValues.UserId = *uid;
    localPlayer_->UserId = *uid;
  }
  if (const auto* secret = response.parameters.Get<std::string>(P::Secret)) AuthValues.Token = *secret;
  // Has to be read before state_ changes. An answer that arrives while Joined must not throw the
  // client back to ConnectedToMaster or raise OnConnectedToMaster again.
  bool wasLoggedIn = state_ == ClientState::ConnectedToMaster || state_ == ClientState::JoinedLobby ||
                     state_ == ClientState::Joined || state_ == ClientState::Joining;
  if (wasLoggedIn) return;  // a re-authentication on the open connection
  state_ = ClientState::ConnectedToMaster;
  Notify([](KelBehaviour& b) { b.OnConnectedToMaster(); });
  if (rejoinAfterConnect_) {
    // Cleared before sending, so the rejoin is tried once per ReconnectAndRejoin().
    rejoinAfterConnect_ = false;
    SendJoin(lastRoomName_, JoinMode::RejoinOnly, nullptr, false);
  }
}

bool NetworkingPeer::JoinLobby(const TypedLobby* lobby) {
  (void)lobby;  // one lobby per application version
  // State stays as it is until the answer arrives; OnOperationResponse() then moves to
  // JoinedLobby.
  if (offlineMode || !ReadyOnMaster()) return false;
  return OpCustom(OperationCode::JoinLobby, Parameters{}, true);
}

bool NetworkingPeer::LeaveLobby() {
  if (state_ != ClientState::JoinedLobby) return false;
  return OpCustom(OperationCode::LeaveLobby, Parameters{}, true);
}

// ----- rooms

bool NetworkingPeer::SendJoin(const std::string& name, JoinMode mode, const RoomOptions* options, bool isMatch) {
  // The common end of creating, rejoining and joining a matched room. Only creation passes
  // options, so the other two send no room properties and no lifetimes.
  Parameters p;
  p.Set(P::RoomName, name);
  p.Set(P::JoinMode, static_cast<uint8_t>(mode));
  if (isMatch) p.Set(P::IsMatch, true);
  if (options) {
    // The well-known byte keys are added to a copy, so the caller's options stay untouched, and
    // they replace any entry of the same key in the custom table.
    Hashtable roomProps = options->CustomRoomProperties;
    roomProps.Set(GamePropertyKey::IsOpen, options->IsOpen);
    roomProps.Set(GamePropertyKey::IsVisible, options->IsVisible);
    // A limit of 0 is sent as no entry at all.
    if (options->MaxPlayers) roomProps.Set(GamePropertyKey::MaxPlayers, options->MaxPlayers);
    p.Set(P::RoomProperties, std::move(roomProps));
    p.Set(P::CleanupCacheOnLeave, options->CleanupCacheOnLeave);
    p.Set(P::PlayerTtl, static_cast<int32_t>(options->PlayerTtl));
    p.Set(P::EmptyRoomTtl, static_cast<int32_t>(options->EmptyRoomTtl));
    p.Set(P::PublishUserId, options->PublishUserId);
  }
  // The nick name travels under a byte key in a copy, because the player's own CustomProperties
  // hold custom keys only.
  Hashtable playerProps = localPlayer_->CustomProperties;
  playerProps.Set(ActorProperties::PlayerName, localPlayer_->NickName);
  p.Set(P::PlayerProperties, std::move(playerProps));
  // Nothing below may change before the request is out: after a failed send the client is still
  // where it was.
  if (!OpCustom(OperationCode::JoinGame, p, true)) return false;
  lastRoomName_ = name;
  creatingRoom_ = mode == JoinMode::CreateIfNotExists;
  // HandleJoin() returns to this state on a refusal. A join sent from JoinedLobby stores
  // JoinedLobby; if another is sent while Joining, the stored JoinedLobby is kept, as going back
  // to Joining would leave the client stuck.
  stateBeforeJoin_ = state_ == ClientState::Joining ? stateBeforeJoin_ : state_;
  state_ = ClientState::Joining;
  return true;
}

bool NetworkingPeer::JoinOrCreateRoom(const std::string& roomName, const RoomOptions& options, const TypedLobby* lobby,
                                      bool isMatch) {
  (void)lobby;
  if (roomName.empty()) {
    Log(LogLevel::Error, "JoinOrCreateRoom failed. A roomname is required. If you don't know one, how will you join?");
    return false;
  }
  if (offlineMode) {
    if (offlineRoom_) {
      Log(LogLevel::Error, "JoinOrCreateRoom failed. In offline mode you still have to leave a room to enter another.");
      return false;
    }
    // Offline the room is built on the spot, with the local player as actor 1 and master, and no
    // answer is awaited.
    offlineRoom_ = true;
    room_.emplace();
    room_->Name = roomName;
    room_->IsOpen = options.IsOpen;
    room_->IsVisible = options.IsVisible;
    room_->CustomProperties = options.CustomRoomProperties;
    localPlayer_->ID = 1;
    room_->MasterClientId = 1;
    room_->Players[1] = localPlayer_;
    UpdateMasterFlags();
    lastRoomName_ = roomName;
    // The same callback order as in HandleJoin(): properties, created, joined. Handlers can thus
    // rely on the room's properties by the time OnJoinedRoom runs.
    Notify([&](KelBehaviour& b) { b.OnNuvonCustomRoomPropertiesChanged(room_->CustomProperties); });
    Notify([](KelBehaviour& b) { b.OnCreatedRoom(); });
    Notify([](KelBehaviour& b) { b.OnJoinedRoom(); });
    return true;
  }
  if (!ReadyOnMaster()) {
    Log(LogLevel::Error, std::string("JoinOrCreateRoom failed. Client is not on Master Server or not yet ready to call "
                                     "operations. Wait for callback: OnJoinedLobby or OnConnectedToMaster. State: ") +
                             StateName(state_));
    return false;
  }
  lastRoomOptions_ = options;
  // Makes HandleJoin() report a refusal as a failed join and not as a failed random join.
  lastJoinWasRandom_ = false;
  return SendJoin(roomName, JoinMode::CreateIfNotExists, &options, isMatch);
}

// The server is asked to take the player back, never to create the room. Success and refusal both
// arrive through HandleJoin().
bool NetworkingPeer::ReJoinRoom(const std::string& roomName) {
  if (offlineMode) {
    Log(LogLevel::Error, "ReJoinRoom failed due to offline mode.");
    return false;
  }
  if (!ReadyOnMaster()) {
    Log(LogLevel::Error, std::string("ReJoinRoom failed. Client is not on Master Server or not yet ready to call "
                                     "operations. State: ") + StateName(state_));
    return false;
  }
  if (roomName.empty()) {
    Log(LogLevel::Error, "ReJoinRoom failed. A roomname is required. If you don't know one, how will you join?");
    return false;
  }
  lastJoinWasRandom_ = false;
  return SendJoin(roomName, JoinMode::RejoinOnly, nullptr, false);
}

// Completes each join that SendJoin() started. On success the order matters: own actor number,
// then players, then master flags, then state_, and the callbacks last.
void NetworkingPeer::HandleJoin(const OperationResponse& response) {
  if (response.returnCode != ErrorCode::Ok) {
    // A refusal puts the client back where it stood, for example in the lobby. If the link has
    // gone meanwhile, that place no longer exists.
    state_ = IsConnected() ? stateBeforeJoin_ : ClientState::Disconnected;
    Log(LogLevel::Warning, "Joining room '" + lastRoomName_ + "' failed: " + std::to_string(response.returnCode) + " " +
                               response.debugMessage);
    int16_t code = response.returnCode;
    const std::string& message = response.debugMessage;
    if (lastJoinWasRandom_) {
      lastJoinWasRandom_ = false;
      Notify([&](KelBehaviour& b) { b.OnNuvonRandomJoinFailed(code, message); });
    } else {
      Notify([&](KelBehaviour& b) { b.OnNuvonJoinRoomFailed(code, message); });
    }
    return;
  }
  // Builds a fresh room, so nothing of an earlier one survives.
  room_.emplace();
  room_->Name = lastRoomName_;
  // The name the server reports wins over the requested one.
  if (const auto* name = response.parameters.Get<std::string>(P::RoomName)) room_->Name = *name;
  // Needed before the player list is read, since the loop finds the local player's entry by this
  // number. A missing number becomes -1.
  localPlayer_->ID = static_cast<int>(response.parameters.Find(P::ActorNr) ? response.parameters.Find(P::ActorNr)->AsInteger(-1) : -1);
  localPlayer_->IsInactive = false;
  Hashtable customProps;
  if (const Hashtable* props = response.parameters.GetTable(P::RoomProperties)) {
    for (const auto& [key, value] : *props) {
      ApplyWellKnownRoomKey(*room_, key, value);
      // Byte keys are kept in the table as well as in the room's fields, so a later echo can be
      // compared with them.
      customProps.Set(key, value);
    }
  }
  room_->CustomProperties = customProps;
  if (const Hashtable* players = response.parameters.GetTable(P::Players)) {
    for (const auto& [key, value] : *players) {
      int actor = static_cast<int>(key.AsInteger(-1));
      const Hashtable* props = value.AsTable();
      // An entry without a valid actor number or without a property table is skipped, and the rest
      // of the list is still used.
      if (actor < 0 || !props) continue;
      // The own entry updates the existing object instead of making a second one; otherwise
      // localPlayer_ and the room's entry would drift apart.
      if (actor == localPlayer_->ID) {
        ApplyPlayerProperties(*localPlayer_, *props);
        room_->Players[actor] = localPlayer_;
      } else {
        room_->Players[actor] = MakePlayer(actor, *props);
      }
    }
  }
  // Puts the local player in even when the server's list lacks an entry for it.
  room_->Players[localPlayer_->ID] = localPlayer_;
  if (const Value* master = response.parameters.Find(P::MasterActorNr)) room_->MasterClientId = static_cast<int>(master->AsInteger(0));
  UpdateMasterFlags();
  bool created = false;
  if (const bool* c = response.parameters.Get<bool>(P::Created)) created = *c;
  // Set before the callbacks, so a handler can already raise events or write properties.
  state_ = ClientState::Joined;
  lastJoinWasRandom_ = false;
  // A copy, because a handler may clear room_ while the others are still being told.
  const Hashtable full = room_->CustomProperties;
  Notify([&](KelBehaviour& b) { b.OnNuvonCustomRoomPropertiesChanged(full); });
  if (created) Notify([](KelBehaviour& b) { b.OnCreatedRoom(); });
  Notify([](KelBehaviour& b) { b.OnJoinedRoom(); });
}

// Online, the room stays readable until the server's answer brings LeaveRoomLocally(). Meanwhile
// the state is Leaving, so OpRaiseEvent() refuses and isMasterClient() is false.
bool NetworkingPeer::LeaveRoom(bool becomeInactive, bool isMatch) {
  if (offlineMode) {
    if (!offlineRoom_) return false;
    offlineRoom_ = false;
    room_.reset();
    localPlayer_->ID = -1;
    Notify([](KelBehaviour& b) { b.OnLeftRoom(); });
    return true;
  }
  if (state_ != ClientState::Joined) {
    Log(LogLevel::Warning, std::string("LeaveRoom() while not in a room. State: ") + StateName(state_));
    return false;
  }
  Parameters p;
  if (becomeInactive) p.Set(P::IsInactive, true);
  if (isMatch) p.Set(P::IsMatch, true);
  if (!OpCustom(OperationCode::Leave, p, true)) return false;
  state_ = ClientState::Leaving;
  return true;
}

// The client comes out on the master even if it had joined from the lobby. pendingWrites_ is left
// alone: answers to writes already sent may still arrive and must find their entries in order.
void NetworkingPeer::LeaveRoomLocally() {
  room_.reset();
  localPlayer_->ID = -1;
  localPlayer_->IsMasterClient = false;
  state_ = ClientState::ConnectedToMaster;
  Notify([](KelBehaviour& b) { b.OnLeftRoom(); });
}

// Null outside a room. The pointer ends with the room, so it should not be kept across a leave, a
// disconnect or a new join.
Room* NetworkingPeer::room() { return room_ ? &*room_ : nullptr; }

// Offline this is the local player even without a room. Online it is null when the master's number
// has no entry in the player map.
std::shared_ptr<NuvonPlayer> NetworkingPeer::masterClient() const {
  if (offlineMode) return localPlayer_;
  if (!room_) return nullptr;
  auto it = room_->Players.find(room_->MasterClientId);
  return it == room_->Players.end() ? nullptr : it->second;
}

bool NetworkingPeer::isMasterClient() const {
  if (offlineMode) return true;
  return room_ && state_ == ClientState::Joined && room_->MasterClientId == localPlayer_->ID;
}

// The list shares the player objects, so they stay valid for its holder after the players leave.
std::vector<std::shared_ptr<NuvonPlayer>> NetworkingPeer::playerList() const {
  std::vector<std::shared_ptr<NuvonPlayer>> list;
  if (!room_) return list;
  for (const auto& [id, p] : room_->Players) list.push_back(p);
  return list;
}

std::shared_ptr<NuvonPlayer> NetworkingPeer::MakePlayer(int actorNr, const Hashtable& props) {
  auto p = std::make_shared<NuvonPlayer>();
  p->ID = actorNr;
  ApplyPlayerProperties(*p, props);
  return p;
}

// Byte keys set fields and go no further, unlike in room tables; other keys go to
// CustomProperties, where null deletes. A table with PlayerName "Ann", "score" 5 and "team" null
// sets NickName, stores score and removes team.
void NetworkingPeer::ApplyPlayerProperties(NuvonPlayer& player, const Hashtable& props) {
  for (const auto& [key, value] : props) {
    if (const uint8_t* k = key.As<uint8_t>()) {
      if (*k == ActorProperties::PlayerName && value.As<std::string>()) player.NickName = *value.As<std::string>();
      if (*k == ActorProperties::UserId && value.As<std::string>()) player.UserId = *value.As<std::string>();
      if (*k == ActorProperties::IsInactive && value.As<bool>()) player.IsInactive = *value.As<bool>();
      continue;
    }
    if (value.IsNull()) {
      player.CustomProperties.Remove(key);
    } else {
      player.CustomProperties.Set(key, value);
    }
  }
}

// Recomputes the flag of each player, so a former master loses it in the same pass. Call it after
// a change of players or master number.
void NetworkingPeer::UpdateMasterFlags() {
  if (!room_) return;
  for (auto& [id, p] : room_->Players) p->IsMasterClient = p->ID == room_->MasterClientId;
}

void NetworkingPeer::SetPlayerName(const std::string& name) {
  localPlayer_->NickName = name;
  // Outside a room there is nobody to tell; SendJoin() sends the name with the next join.
  if (inRoom() && !offlineMode) {
    OpSetProperties(static_cast<int32_t>(localPlayer_->ID), Hashtable{{ActorProperties::PlayerName, name}});
  }
}

void NetworkingPeer::SetNickName(NuvonPlayer& target, const std::string& name) {
  if (!target.IsLocal) {
    Log(LogLevel::Error, "Error: Cannot change the name of a remote player!");
    return;
  }
  SetPlayerName(name);
}

void NetworkingPeer::SetRoomIsOpen(bool open) {
  if (!room_ || !inRoom()) {
    Log(LogLevel::Warning, "Can't set open when not in that room.");
    return;
  }
  room_->IsOpen = open;
  // Target 0 means the room; other targets are actor numbers. CustomProperties is not touched
  // here, so when the server echoes the change it still differs from the table and reaches the
  // behaviours.
  if (!offlineMode) OpSetProperties(0, Hashtable{{GamePropertyKey::IsOpen, open}});
}

void NetworkingPeer::SetRoomIsVisible(bool visible) {
  if (!room_ || !inRoom()) {
    Log(LogLevel::Warning, "Can't set visible when not in that room.");
    return;
  }
  room_->IsVisible = visible;
  if (!offlineMode) OpSetProperties(0, Hashtable{{GamePropertyKey::IsVisible, visible}});
}

// Needs a room, as room_ is used without a test. A byte key updates both the field and the table.
void NetworkingPeer::ApplyRoomPropertiesLocally(const Hashtable& properties) {
  for (const auto& [key, value] : properties) ApplyWellKnownRoomKey(*room_, key, value);
  MergeWithNulls(room_->CustomProperties, properties);
}

// Sends one write to the room or a player and notes it for HandleSetPropertiesAnswer(). Pass
// `previous` only when the new values are also applied here at once; without it a refusal has
// nothing to restore.
bool NetworkingPeer::OpSetProperties(int32_t targetActor, const Hashtable& properties, const Hashtable* expected,
                                     const Hashtable* previous) {
  Parameters p;
  p.Set(P::TargetActorNr, targetActor);
  p.Set(P::Properties, properties);
  if (expected && !expected->empty()) {
    p.Set(P::ExpectedValues, *expected);
  } else {
    // Tells receivers of the change that the writer already holds the values;
    // HandlePropertiesChanged() then drops what is equal.
    p.Set(P::LocallyApplied, true);
  }
  if (!OpCustom(OperationCode::SetProperties, p, true)) return false;
  // Each sent write gets an entry, even one without previous values, because answers are matched
  // by order alone; a missing entry would pair later answers with the wrong writes. The room's
  // name is kept as the client may have changed rooms by then.
  PendingWrite pending{room_ ? room_->Name : std::string(), targetActor, properties, std::nullopt};
  if (previous) pending.previous = *previous;
  pendingWrites_.push_back(std::move(pending));
  return true;
}

namespace {
// The values `properties` is about to replace in `current` (null for a key it lacks).
Hashtable Replaced(const Hashtable& current, const Hashtable& properties) {
  // With {a:1} as current and {a:2, b:3} as properties the result is {a:1, b:null}; applied later,
  // the null removes b again.
  Hashtable out;
  for (const auto& [key, value] : properties) {
    const Value* was = current.Find(key);
    out.Set(key, was ? *was : Value());
  }
  return out;
}
}  // namespace

// Settles the oldest unanswered write. A refused one is undone key by key, but only where its
// value is still the one in place and no later write of ours covers the key.
void NetworkingPeer::HandleSetPropertiesAnswer(const OperationResponse& response) {
  if (pendingWrites_.empty()) return;
  PendingWrite write = std::move(pendingWrites_.front());
  // Success must use up its entry too, or the next answer would meet the wrong write.
  pendingWrites_.pop_front();
  if (response.returnCode == ErrorCode::Ok) return;
  Log(LogLevel::Warning, "Operation " + std::to_string(response.code) + " failed: " + std::to_string(response.returnCode) +
                             " " + response.debugMessage);
  // There is nothing to undo for a write that was not applied here, or that belonged to a room the
  // client has left.
  if (!write.previous || !room_ || room_->Name != write.room) return;
  std::shared_ptr<NuvonPlayer> player;
  if (write.target != 0) {
    auto it = room_->Players.find(write.target);
    if (it == room_->Players.end() || !it->second) return;
    player = it->second;
  }
  // Refers to the live table, so the values to restore are collected first and applied only after
  // the loop.
  const Hashtable& current = player ? player->CustomProperties : room_->CustomProperties;
  Hashtable restored;
  for (const auto& [key, value] : write.written) {
    if (player && key.As<uint8_t>()) continue;  // the nick name is the server's to echo
    const Value* was = write.previous->Find(key);
    const Value before = was ? *was : Value();
    // A later write of ours to the key is still unanswered: it settles the key, and should it be
    // refused too, it falls back to what stood before this one.
    const Value& written = key;  // a binding of the loop cannot be captured by every compiler
    auto later = std::find_if(pendingWrites_.begin(), pendingWrites_.end(), [&](const PendingWrite& w) {
      return w.room == write.room && w.target == write.target && w.written.Find(written) != nullptr;
    });
    // Say score is 1 and we write 2, then 3. If the 2 is refused, the second entry's previous
    // value changes from 2 to 1 and the table keeps 3; if the 3 is refused as well, score returns
    // to 1. The nearest later write is enough, since each hands its fallback on in turn.
    if (later != pendingWrites_.end()) {
      if (later->previous) later->previous->Set(key, before);
      continue;
    }
    // A value another client wrote since stands: the server took that one.
    const Value* now = current.Find(key);
    // Writing null removed the key, so such a write still stands when the key is absent.
    const bool stillOurs = now ? *now == value : value.IsNull();
    if (stillOurs) restored.Set(key, before);
  }
  if (restored.empty()) return;
  if (player) {
    ApplyPlayerProperties(*player, restored);
    Notify([&](KelBehaviour& b) { b.OnNuvonPlayerPropertiesChanged(*player, restored); });
  } else {
    ApplyRoomPropertiesLocally(restored);
    Notify([&](KelBehaviour& b) { b.OnNuvonCustomRoomPropertiesChanged(restored); });
  }
}

bool NetworkingPeer::SetRoomCustomProperties(const Hashtable& properties, const Hashtable* expected) {
  // Without a ReplayMode hook the game counts as live.
  ReplayModeForRoom mode = ReplayMode ? ReplayMode() : ReplayModeForRoom::NoReplay;
  if (mode == ReplayModeForRoom::LoadReplay) return false;
  // Single-player writes go to the receivers alone: no room is needed, nothing is sent and no
  // behaviour is called. The list is copied because a receiver may add or remove receivers.
  if (mode == ReplayModeForRoom::SinglePlayer) {
    auto receivers = singlePlayerReceivers_;
    for (auto& [handle, receiver] : receivers) receiver(properties);
    return true;
  }
  if (!room_ || !inRoom()) {
    Log(LogLevel::Error, "SetRoomCustomProperties() while not in a room.");
    return false;
  }
  bool hasExpected = expected && !expected->empty();
  // Must be taken before the new values are applied below; afterwards it would only repeat them.
  const Hashtable previous = Replaced(room_->CustomProperties, properties);
  if (!offlineMode && !OpSetProperties(0, properties, expected, hasExpected ? nullptr : &previous)) return false;
  // A write with expected values can fail the server's check, so online it is not applied here:
  // true then means sent, and the values come with the PropertiesChanged event. Offline there is
  // no server to compare, and the write is applied at once.
  if (!hasExpected || offlineMode) {
    ApplyRoomPropertiesLocally(properties);
    Notify([&](KelBehaviour& b) { b.OnNuvonCustomRoomPropertiesChanged(properties); });
  }
  return true;
}

bool NetworkingPeer::SetPlayerCustomProperties(const NuvonPlayer& target, const Hashtable& properties,
                                               const Hashtable* expected) {
  if (!room_ || !inRoom()) {
    Log(LogLevel::Error, "SetPlayerCustomProperties() while not in a room.");
    return false;
  }
  // The room's own player object is updated, found by number, so the caller may pass an older
  // copy.
  auto it = room_->Players.find(target.ID);
  if (it == room_->Players.end()) return false;
  bool hasExpected = expected && !expected->empty();
  const Hashtable previous = Replaced(it->second->CustomProperties, properties);
  if (!offlineMode &&
      !OpSetProperties(static_cast<int32_t>(target.ID), properties, expected, hasExpected ? nullptr : &previous)) {
    return false;
  }
  if (!hasExpected || offlineMode) {
    // Holds the player through the callbacks, even if a handler makes the room drop it.
    std::shared_ptr<NuvonPlayer> player = it->second;
    ApplyPlayerProperties(*player, properties);
    Notify([&](KelBehaviour& b) { b.OnNuvonPlayerPropertiesChanged(*player, properties); });
  }
  return true;
}

bool NetworkingPeer::OpRaiseEvent(uint8_t eventCode, const Value& customEventContent, bool sendReliable,
                                  const RaiseEventOptions& options) {
  // Events need a joined room and a server; offline the call is refused and nothing is delivered
  // locally.
  if (offlineMode || state_ != ClientState::Joined) return false;
  Parameters p;
  p.Set(P::Code, eventCode);
  // Null content, no caching, the Others group and an empty target list are expressed by leaving
  // the parameter out.
  if (!customEventContent.IsNull()) p.Set(P::Data, customEventContent);
  if (options.CachingOption != EventCaching::DoNotCache) p.Set(P::Cache, static_cast<uint8_t>(options.CachingOption));
  if (options.Receivers != ReceiverGroup::Others) p.Set(P::ReceiverGroup, static_cast<uint8_t>(options.Receivers));
  if (!options.TargetActors.empty()) {
    p.Set(P::TargetActors, std::vector<int32_t>(options.TargetActors.begin(), options.TargetActors.end()));
  }
  return OpCustom(OperationCode::RaiseEvent, p, sendReliable, options.SequenceChannel, false);
}

// The caching option carries the request; code 0 and the null content are only fillers.
bool NetworkingPeer::OpRemoveCompleteCache() {
  RaiseEventOptions options;
  options.CachingOption = EventCaching::RemoveFromRoomCache;
  return OpRaiseEvent(0, Value(), true, options);
}

void NetworkingPeer::StopReceiveMessage() {
  isMessageQueueRunning = false;
  // Marks the pause as one made for a level load, so that StartReceiveMessage() knows it may end
  // it.
  loadingLevel_ = true;
}

void NetworkingPeer::StartReceiveMessage() {
  // A pause the game set through isMessageQueueRunning alone is not ended here.
  if (!loadingLevel_) return;
  loadingLevel_ = false;
  isMessageQueueRunning = true;
  // Messages may have arrived during the pause, so the queue is looked at again now.
  NotifyIfQueued();
}

bool NetworkingPeer::LoadLevelAsync(const std::string& sceneName) {
  if (automaticallySyncScene && isMasterClient() && inRoom()) {
    // Done before the pause and the scene change, so the write is on its way and behaviours have
    // been told by the time loading starts.
    SetRoomCustomProperties(Hashtable{{kLoadedLevelKey, sceneName}});
  }
  // Delivery stays paused until StartReceiveMessage() is called, which has to happen once the new
  // scene is ready.
  StopReceiveMessage();
  if (LoadSceneHook) LoadSceneHook(sceneName);
  return true;
}

// Restores the rule that a player's map key equals its ID. All misplaced players are taken out
// before any goes back: if key 1 holds ID 2 and key 2 holds ID 1, inserting during the walk would
// overwrite one of them.
void NetworkingPeer::RefreshActors() {
  if (!room_) return;
  std::vector<std::shared_ptr<NuvonPlayer>> moved;
  for (auto it = room_->Players.begin(); it != room_->Players.end();) {
    if (it->first != it->second->ID) {
      moved.push_back(it->second);
      it = room_->Players.erase(it);
    } else {
      ++it;
    }
  }
  for (auto& p : moved) room_->Players[p->ID] = p;
}

// ----- friends and invitations

bool NetworkingPeer::FindFriends(const std::vector<std::string>* friendsToFind) {
  // One query at a time: the flag is cleared by the answer, whether good or bad, and by a
  // disconnect.
  if (offlineMode || friendQueryPending_ || !CustomIsConnected()) return false;
  Parameters p;
  if (friendsToFind && !friendsToFind->empty()) p.Set(P::FriendIds, *friendsToFind);
  p.Set(P::UserId, localPlayer_->UserId);
  if (inRoom() && room_) p.Set(P::RoomName, room_->Name);
  if (!OpCustom(OperationCode::FindFriends, p, true)) return false;
  friendQueryPending_ = true;
  return true;
}

void NetworkingPeer::HandleLobbyStatistics(const OperationResponse& response) {
  const auto& p = response.parameters;
  const auto* names = p.Get<std::vector<std::string>>(P::LobbyNames);
  if (!names) return;  // a lobby answer without statistics keeps the last ones
  const auto* types = p.Get<std::vector<int32_t>>(P::LobbyTypes);
  const auto* players = p.Get<std::vector<int32_t>>(P::LobbyPlayerCounts);
  const auto* rooms = p.Get<std::vector<int32_t>>(P::LobbyRoomCounts);
  // The count lists run parallel to the names but may be absent or shorter. With names {A, B} and
  // player counts {4}, B gets 0; negative counts become 0 as well.
  auto at = [](const std::vector<int32_t>* v, size_t i) { return v && i < v->size() ? std::max((*v)[i], 0) : 0; };
  // Counts from outside are bounded: a list longer than any lobby set is cut.
  constexpr size_t kMostLobbies = 64;
  lobbyStatistics_.clear();
  for (size_t i = 0; i < std::min(names->size(), kMostLobbies); ++i) {
    lobbyStatistics_.push_back({(*names)[i], at(types, i), at(players, i), at(rooms, i)});
  }
  Notify([](KelBehaviour& b) { b.OnLobbyStatisticsUpdate(); });
}

void NetworkingPeer::HandleFriends(const OperationResponse& response) {
  // Cleared before the return code is looked at, so a refused query can be repeated.
  friendQueryPending_ = false;
  if (response.returnCode != ErrorCode::Ok) {
    Log(LogLevel::Warning, "Friend query failed: " + response.debugMessage);
    return;
  }
  static const std::vector<int32_t> kNoStates;
  static const std::vector<std::string> kNoTexts;
  const auto& p = response.parameters;
  const auto* states = p.Get<std::vector<int32_t>>(P::FriendStates);
  const auto* rooms = p.Get<std::vector<std::string>>(P::FriendRooms);
  const auto* ids = p.Get<std::vector<std::string>>(P::FriendUserIds);
  const auto* names = p.Get<std::vector<std::string>>(P::FriendNames);
  const auto* heads = p.Get<std::vector<std::string>>(P::Avatar);
  const auto* frames = p.Get<std::vector<std::string>>(P::AvatarFrame);
  // The user ids decide how many friends there are. With three ids and two names, the third friend
  // gets an empty name; surplus entries in other lists are ignored.
  size_t n = ids ? ids->size() : 0;
  auto textAt = [](const std::vector<std::string>* v, size_t i) { return v && i < v->size() ? (*v)[i] : std::string(); };
  // Created by the first good answer, so an unset list means that none has come yet and an empty
  // one means no friends. A refused query keeps the last list.
  if (!friends_) friends_.emplace();
  friends_->clear();
  for (size_t i = 0; i < n; ++i) {
    FriendInfo f;
    f.UserId = (*ids)[i];
    f.Name = UrlUnescape(textAt(names, i));
    f.State = states && i < states->size() ? (*states)[i] : 0;
    f.Room = textAt(rooms, i);
    f.Playerhead = textAt(heads, i);
    f.PlayerheadFrame = textAt(frames, i);
    friends_->push_back(std::move(f));
  }
  Notify([](KelBehaviour& b) { b.OnUpdatedFriendList(); });
}

bool NetworkingPeer::InviteUser(const std::string& userId, int totalGameType) {
  (void)totalGameType;  // the server adds the room's game type itself
  if (offlineMode || !IsConnected() || state_ != ClientState::Joined || !room_) return false;
  Parameters p;
  p.Set(P::UserId, userId);
  p.Set(P::Inviter, localPlayer_->UserId);
  p.Set(P::InviteRoomName, room_->Name);
  return OpCustom(OperationCode::InviteUser, p, true);
}

// Handles both directions of an invitation: the answer to our own InviteUser() and an invitation
// from someone else, which arrives as the same operation. Only the second names an inviter.
void NetworkingPeer::HandleInvite(const OperationResponse& response) {
  if (response.returnCode != ErrorCode::Ok) {
    Log(LogLevel::Warning, "Invitation refused: " + response.debugMessage);
    return;
  }
  const auto& p = response.parameters;
  if (!p.Contains(P::Inviter)) return;
  InviteInfo info;
  if (const auto* v = p.Get<std::string>(P::Inviter)) info.inviterUesrId = *v;
  if (const auto* v = p.Get<std::string>(P::InviterName)) info.inviterName = UrlUnescape(*v);
  if (const auto* v = p.Get<std::string>(P::InviteRoomName)) info.roomName = *v;
  if (const Value* v = p.Find(P::GameType)) info.totalGameType = static_cast<int>(v->AsInteger(0));
  if (const auto* v = p.Get<std::string>(P::GameConfig)) info.gameConfig = *v;
  Notify([&](KelBehaviour& b) { b.OnBeInvited(info); });
}

// A match only names the room; entering it is a second request. A success without a room name is
// treated as a failure.
void NetworkingPeer::HandleRandomJoin(const OperationResponse& response) {
  const auto* name = response.parameters.Get<std::string>(P::RoomName);
  if (response.returnCode != ErrorCode::Ok || !name) {
    Notify([&](KelBehaviour& b) { b.OnNuvonRandomJoinFailed(response.returnCode, response.debugMessage); });
    return;
  }
  lastRoomName_ = *name;
  // If the join that follows is refused, HandleJoin() reports it as a failed random join.
  lastJoinWasRandom_ = true;
  Notify([](KelBehaviour& b) { b.OnBeginJoinRandomRoom(); });
  if (state_ == ClientState::Joined || state_ == ClientState::Leaving) return;  // joins once back on the master
  bool random = lastJoinWasRandom_;
  SendJoin(*name, JoinMode::JoinOnly, nullptr, true);
  lastJoinWasRandom_ = random;
}

// ----- incoming

void NetworkingPeer::OnOperationResponse(const OperationResponse& response) {
  // In the answers handled here, state_ is changed before the callbacks run.
  switch (response.code) {
    case OperationCode::Authenticate: HandleAuthenticate(response); break;
    case OperationCode::JoinLobby:
      if (response.returnCode == ErrorCode::Ok) {
        state_ = ClientState::JoinedLobby;
        Notify([](KelBehaviour& b) { b.OnJoinedLobby(); });
        HandleLobbyStatistics(response);
      }
      break;
    case OperationCode::LeaveLobby:
      // The state test guards against a late answer: if a join has begun since, Joining must not
      // fall back to ConnectedToMaster.
      if (response.returnCode == ErrorCode::Ok && state_ == ClientState::JoinedLobby) {
        state_ = ClientState::ConnectedToMaster;
        Notify([](KelBehaviour& b) { b.OnLeftLobby(); });
      }
      break;
    case OperationCode::JoinGame: HandleJoin(response); break;
    case OperationCode::Leave:
      // Also accepted while Joined, so a leave answer that LeaveRoom() did not ask for clears the
      // room too.
      if (state_ == ClientState::Leaving || state_ == ClientState::Joined) LeaveRoomLocally();
      break;
    case OperationCode::FindFriends: HandleFriends(response); break;
    case OperationCode::InviteUser: HandleInvite(response); break;
    case OperationCode::JoinRandomGame: HandleRandomJoin(response); break;
    case OperationCode::SetProperties: HandleSetPropertiesAnswer(response); break;
    default:
      if (response.returnCode != ErrorCode::Ok) {
        Log(LogLevel::Warning, "Operation " + std::to_string(response.code) + " failed: " +
                                   std::to_string(response.returnCode) + " " + response.debugMessage);
      }
      break;
  }
}

// Takes over property changes reported by the server, for the room (target 0) or one player. Keys
// that bring nothing new are dropped, and if none is left no callback is raised.
void NetworkingPeer::HandlePropertiesChanged(const EventData& event) {
  if (!room_) return;
  const Hashtable* props = event.parameters.GetTable(P::Properties);
  if (!props) return;
  int target = 0;
  if (const Value* t = event.parameters.Find(P::TargetActorNr)) target = static_cast<int>(t->AsInteger(0));
  bool locallyApplied = event.parameters.Get<bool>(P::LocallyApplied) && *event.parameters.Get<bool>(P::LocallyApplied);
  if (target == 0) {
    Hashtable changed;
    for (const auto& [key, value] : *props) {
      // The echo of our own write only matters where another write came between.
      if (locallyApplied) {
        const Value* current = room_->CustomProperties.Find(key);
        // A key that is absent here and null in the report also counts as equal, since null means
        // removed.
        bool same = current ? *current == value : value.IsNull();
        if (same) continue;
      }
      // A write of ours to the key, applied here at once, is still unanswered: the server takes
      // it after this one, so what we hold stands (the master's own checked write, echoed after
      // its plain one, would otherwise hand it an older value for a while); should ours be
      // refused, it falls back to this value.
      const Value& reported = key;  // a binding of the loop cannot be captured by every compiler
      auto later = std::find_if(pendingWrites_.begin(), pendingWrites_.end(), [&](const PendingWrite& w) {
        return w.previous && w.target == 0 && w.room == room_->Name && w.written.Find(reported) != nullptr;
      });
      // Say we wrote 5 over 3 and another client's 4 is reported before our answer. The table
      // keeps 5 and our entry's previous value changes from 3 to 4, so a refusal leads to 4 and
      // not to the outdated 3.
      if (later != pendingWrites_.end()) {
        later->previous->Set(key, value);
        continue;
      }
      changed.Set(key, value);
    }
    if (changed.empty()) return;
    ApplyRoomPropertiesLocally(changed);
    int sender = 0;
    if (const Value* a = event.parameters.Find(P::ActorNr)) sender = static_cast<int>(a->AsInteger(0));
    // Valid only while the callbacks below run; it is 0 again afterwards, as it is for changes
    // applied locally.
    propertiesSender_ = sender;
    Notify([&](KelBehaviour& b) { b.OnNuvonCustomRoomPropertiesChanged(changed); });
    propertiesSender_ = 0;
    return;
  }
  auto it = room_->Players.find(target);
  if (it == room_->Players.end()) return;
  std::shared_ptr<NuvonPlayer> player = it->second;
  Hashtable changed;
  for (const auto& [key, value] : *props) {
    if (locallyApplied) {
      const Value* current = player->CustomProperties.Find(key);
      bool same = current ? *current == value : value.IsNull();
      if (const uint8_t* k = key.As<uint8_t>(); k && *k == ActorProperties::PlayerName) {
        // The nick name lives in its own field and not in CustomProperties, so the comparison
        // above cannot recognise it.
        same = value.As<std::string>() && *value.As<std::string>() == player->NickName;
      }
      if (same) continue;
    }
    changed.Set(key, value);
  }
  if (changed.empty()) return;
  ApplyPlayerProperties(*player, changed);
  Notify([&](KelBehaviour& b) { b.OnNuvonPlayerPropertiesChanged(*player, changed); });
}

void NetworkingPeer::HandlePlayerJoined(const EventData& event) {
  if (!room_) return;
  const Value* actorValue = event.parameters.Find(P::ActorNr);
  if (!actorValue) return;
  int actor = static_cast<int>(actorValue->AsInteger(-1));
  // Our own entry is complete once HandleJoin() has run.
  if (actor == localPlayer_->ID) return;
  Hashtable props;
  if (const Hashtable* t = event.parameters.GetTable(P::PlayerProperties)) props = *t;
  auto it = room_->Players.find(actor);
  // A known number means a player who is coming back: the object is kept, so references to it stay
  // good, and the change is reported as activity and not as a new player.
  if (it != room_->Players.end()) {
    std::shared_ptr<NuvonPlayer> player = it->second;
    ApplyPlayerProperties(*player, props);
    player->IsInactive = false;
    Notify([&](KelBehaviour& b) { b.OnNuvonPlayerActivityChanged(*player); });
    return;
  }
  std::shared_ptr<NuvonPlayer> player = MakePlayer(actor, props);
  player->IsInactive = false;
  room_->Players[actor] = player;
  // The newcomer may carry the number already stored as master.
  UpdateMasterFlags();
  Notify([&](KelBehaviour& b) { b.OnNuvonPlayerConnected(*player); });
}

void NetworkingPeer::HandlePlayerLeft(const EventData& event) {
  if (!room_) return;
  const Value* actorValue = event.parameters.Find(P::ActorNr);
  if (!actorValue) return;
  int actor = static_cast<int>(actorValue->AsInteger(-1));
  auto it = room_->Players.find(actor);
  // Our own leaving is completed by the answer to the Leave operation, not by this event.
  if (it == room_->Players.end() || actor == localPlayer_->ID) return;
  std::shared_ptr<NuvonPlayer> player = it->second;
  bool inactive = event.parameters.Get<bool>(P::IsInactive) && *event.parameters.Get<bool>(P::IsInactive);
  // An inactive player keeps its place in the map, so HandlePlayerJoined() can find it on return.
  if (inactive) {
    player->IsInactive = true;
    Notify([&](KelBehaviour& b) { b.OnNuvonPlayerActivityChanged(*player); });
    return;
  }
  // Removed before the callback, so handlers see a player list without it; the shared pointer
  // above keeps the object alive for them. The master number is not changed here but by its own
  // event.
  room_->Players.erase(it);
  Notify([&](KelBehaviour& b) { b.OnNuvonPlayerDisconnected(*player); });
}

void NetworkingPeer::HandleMasterSwitched(const EventData& event) {
  if (!room_) return;
  const Value* masterValue = event.parameters.Find(P::MasterActorNr);
  if (!masterValue) return;
  // The number and flags are taken over even if that player is not in the map; only the callback
  // is then left out, as it needs a player to pass.
  room_->MasterClientId = static_cast<int>(masterValue->AsInteger(0));
  UpdateMasterFlags();
  auto it = room_->Players.find(room_->MasterClientId);
  if (it == room_->Players.end()) return;
  std::shared_ptr<NuvonPlayer> master = it->second;
  Notify([&](KelBehaviour& b) { b.OnMasterClientSwitched(*master); });
}

void NetworkingPeer::OnEvent(const EventData& event) {
  switch (event.code) {
    case EventCode::PropertiesChanged: HandlePropertiesChanged(event); return;
    case EventCode::Join: HandlePlayerJoined(event); return;
    case EventCode::Leave: HandlePlayerLeft(event); return;
    case EventCode::MasterClientSwitched: HandleMasterSwitched(event); return;
    default: break;
  }
  // Reserved codes that were not handled above never reach the game's callbacks.
  if (event.code >= EventCode::FirstReserved) return;
  // Stands in for absent content, which is how OpRaiseEvent() sends null, so callbacks get a valid
  // reference either way.
  static const Value kNone;
  const Value* content = event.parameters.Find(P::Data);
  int sender = 0;
  if (const Value* s = event.parameters.Find(P::ActorNr)) sender = static_cast<int>(s->AsInteger(0));
  // A copy, so a callback may add or remove callbacks; one added now hears only later events.
  auto callbacks = eventCallbacks_;
  for (auto& [handle, callback] : callbacks) callback(event.code, content ? *content : kNone, sender);
}

}  // namespace room
