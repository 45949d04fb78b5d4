#pragma once
// What the room server asks of the game server behind it: authentication of a connection by its
// login key-values, the answers to game-protocol frames (custom operation 180), and the account
// facts the friend query and invitations need. The hook may push frames to any online user.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver {

using Frame = std::vector<uint8_t>;

struct LoginRequest {
  std::string appVersion;
  uint8_t authType = 255;
  std::vector<std::pair<std::string, std::string>> parameters;  // the query string, in order
  std::string claimedUserId;  // the authentication's user id, may be empty
  bool isRelogin = false;     // loginType -1; reaches the hook only with a valid session secret
  std::string secret;         // the session secret the client presented, empty when none

  std::string Get(const std::string& key) const;
};

struct LoginResult {
  bool accepted = false;
  std::string uid;              // the account the connection is bound to
  std::string nickname;
  Frame loginReply;             // pushed to the client as event 180 (accepted or not)
  std::vector<Frame> afterReply;  // pushed the same way after an accepted login's reply
  std::string refusalMessage;
};

struct OwnedValue {
  std::string baseKey;
  Frame record;                    // the record keys
  std::vector<std::string> texts;  // the text keys
  std::vector<int32_t> ints;       // the int-list keys
};

// Where a login comes from: the room server's connection and its IPv4 address.
struct LoginOrigin {
  uint32_t connection = 0;
  uint32_t address = 0;
};

struct FinishedLogin {
  uint64_t ticket = 0;
  LoginResult result;
};

struct PlayerProfile {
  std::string name;
  std::string head;
  std::string headFrame;
};

// What the hook may do on the server.
class ServerApi {
 public:
  virtual ~ServerApi() = default;
  virtual void SendToUser(const std::string& uid, const Frame& frame) = 0;  // event 180
  virtual bool IsOnline(const std::string& uid) const = 0;
  virtual std::vector<std::string> OnlineUsers() const = 0;
  virtual std::string RoomOf(const std::string& uid) const = 0;              // empty outside rooms
  // An integer property of the room a player is in; none outside rooms or when it is not set.
  virtual std::optional<int64_t> RoomIntPropertyOf(const std::string& uid, const std::string& key) const {
    (void)uid, (void)key;
    return std::nullopt;
  }
  // The account's actor number in its room (0 outside rooms), and the accounts of the active
  // players of its room, itself included (empty outside rooms).
  virtual int ActorOf(const std::string& uid) const { (void)uid; return 0; }
  virtual std::vector<std::string> RoomMatesOf(const std::string& uid) const { (void)uid; return {}; }
  // Whether the account holds a place in the named room, active or waiting to come back.
  virtual bool HoldsPlaceIn(const std::string& uid, const std::string& roomName) const = 0;
  // A room a player may join by its name: open, visible or not, with a free place; its game type
  // and configuration are the room's own properties "GameType" and "GameConfig".
  struct JoinableRoom {
    int32_t gameType = 0;
    std::string gameConfig;
  };
  virtual std::optional<JoinableRoom> JoinableRoomNamed(const std::string& roomName) const {
    (void)roomName;
    return std::nullopt;
  }
  // Tells a client that a random join has begun (it then joins the room).
  virtual void BeginRandomJoin(const std::string& uid, const std::string& roomName) = 0;
  virtual int64_t NowMs() const = 0;
};

class GameServerHook {
 public:
  virtual ~GameServerHook() = default;

  void Attach(ServerApi* api) { api_ = api; }

  virtual LoginResult Authenticate(const LoginRequest& request) = 0;
  // How the room server starts a login: its result now, or nothing when the hook finishes it
  // later, off the room thread (a password's hash); TakeFinishedLogins, called on the room thread
  // every round, then hands it over under the same ticket. The default authenticates at once.
  virtual std::optional<LoginResult> BeginLogin(uint64_t ticket, const LoginRequest& request, const LoginOrigin& origin) {
    (void)ticket, (void)origin;
    return Authenticate(request);
  }
  virtual std::vector<FinishedLogin> TakeFinishedLogins() { return {}; }
  // The login reply for a refusal decided by the room server itself (a re-login without a valid
  // session secret).
  virtual Frame LoginRefusal(int16_t rtCode) = 0;
  // Replies to one frame of `uid`, sent back as events 180 in order. `roomName` is empty in
  // the lobby.
  virtual std::vector<Frame> HandleMessage(const std::string& uid, const Frame& frame, const std::string& roomName) = 0;
  virtual std::vector<std::string> FriendsOf(const std::string& uid) = 0;
  virtual PlayerProfile Profile(const std::string& uid) = 0;

  virtual void OnRoomJoined(const std::string& uid, const std::string& roomName, bool isMatch) {
    (void)uid, (void)roomName, (void)isMatch;
  }
  virtual void OnRoomLeft(const std::string& uid, const std::string& roomName, bool isMatch, bool inactive) {
    (void)uid, (void)roomName, (void)isMatch, (void)inactive;
  }
  virtual void OnDisconnected(const std::string& uid) { (void)uid; }
  // What the room's relay played, the only account of a run a settlement may be judged by (its
  // members write the room's properties, "level" and "sceneName" among them, as they like): a
  // session of `sceneName` began (its members announced it and agreed), and the running session
  // has relayed `ticks` ticks so far, `stepMs` apart. `room` is what the room's properties said
  // of the scene as the session began: its "sceneName" and whether it names an adventure map
  // ("BigMapName"); members' words, which a game server may use only to count a session for less.
  struct RoomScene {
    std::string sceneName;
    bool adventureMap = false;
  };
  virtual void OnRoomSessionStarted(const std::string& roomName, const std::string& sceneName, const RoomScene& room) {
    (void)roomName, (void)sceneName, (void)room;
  }
  // A member wrote the room's "sceneName" (the master or the player moving the room on): its
  // word that the room goes to `sceneName`, which a game server may use only to count less.
  virtual void OnRoomSceneWritten(const std::string& roomName, const std::string& sceneName) {
    (void)roomName, (void)sceneName;
  }
  // `players`: the members whose input the session relays (1: a player alone, whose level
  // changes the relay does not see).
  virtual void OnRoomTicksRelayed(const std::string& roomName, int ticks, int stepMs, int players) {
    (void)roomName, (void)ticks, (void)stepMs, (void)players;
  }
  // Whether the account may show this value of one of its own per-player room keys: its hero
  // (`baseKey` "PlayerRoleData", `record` the frame of an S2C_RoleData), its pet
  // ("PlayerPetData", an S2C_PetData frame), its head frame ("PlayerHeadFrame", one text) or its
  // ship effects ("PlayerShipEffect", the texts), its lobby weapon text ("PlayerWeapon", one
  // text), or the deck it takes into a run ("NewCardPackage", CardConfig row indexes). A game server accepts only what the account
  // owns; without accounts everything passes.
  virtual bool AcceptsOwnedValue(const std::string& uid, const OwnedValue& value) {
    (void)uid, (void)value;
    return true;
  }
  // The mode a room is made for, as its maker wrote it into the room's properties "GameType",
  // "Difficulty" and "GameConfig" (0, 0 and empty where it wrote none).
  struct RoomMode {
    int64_t gameType = 0;
    int64_t difficulty = 0;
    std::string gameConfig;
  };
  // Why the account may not make a room of this mode (or move a made room to it, or join a room
  // of it): a mode or difficulty it has not unlocked, no such mode, or a configuration that names
  // no row of the mode. Empty when it may; without accounts every mode passes.
  virtual std::string RoomModeRefusal(const std::string& uid, const RoomMode& mode) {
    (void)uid, (void)mode;
    return {};
  }
  // Why the account may not bring a room to this scene: a scene behind an unlock of its own (an
  // adventure kingdom's map, normal or nightmare) that the account has not unlocked. Empty when
  // it holds the unlock; none when the scene has no unlock of its own.
  virtual std::optional<std::string> SceneRefusal(const std::string& uid, const std::string& scene) {
    (void)uid, (void)scene;
    return std::nullopt;
  }
  // The login has been gone for a while: whatever the hook keeps in memory for it goes (its
  // session secret, here). Accounts kept in a database stay.
  virtual void ForgetLogin(const std::string& uid) { sessionSecrets_.erase(uid); }
  size_t RememberedSecrets() const { return sessionSecrets_.size(); }

  // The one rule for session secrets: a re-login by uid, and a plain login naming an existing
  // account, must present a secret the server issued to that account. The default keeps the
  // secret of the last login in memory; a game server with accounts keeps them in its store.
  virtual bool CheckSessionSecret(const std::string& uid, const std::string& secret);
  // The secret to hand the client after an accepted login; empty: the client keeps the one it
  // presented (still valid).
  virtual std::string IssueSessionSecret(const std::string& uid, const LoginRequest& request);

 protected:
  ServerApi* api() const { return api_; }

 private:
  ServerApi* api_ = nullptr;
  std::map<std::string, std::string> sessionSecrets_;  // uid -> secret issued at its last login
};

// 32 random bytes as 64 lower-case hexadecimal digits.
std::string NewSessionSecret();
// Bytes as lower-case hexadecimal digits.
std::string HexBytes(const unsigned char* bytes, size_t n);
// The wall clock, since 1970.
int64_t UnixSeconds();
int64_t UnixMillis();
bool ConstantTimeEquals(const std::string& a, const std::string& b);

}  // namespace devserver
