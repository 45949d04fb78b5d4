// Room state: joining and leaving, the master, properties (with the keys only their owner or
// the server may write) and the timers that expire players and rooms.

#include "server/devserver/DevServer.h"

#include <arpa/inet.h>
#include <enet/enet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sched.h>
#include <pthread.h>
#include <sodium.h>
#include <sys/eventfd.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <mutex>
#include <optional>
#include <stdexcept>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/HeldAcknowledgements.h"
#include "platform/room/RoomLog.h"
#include "platform/room/UrlEscape.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"
#include "server/devserver/DevServerParts.h"

namespace devserver {

namespace {

// Time-to-live and timeouts are checked this often (server clock), and after a player left.
constexpr int64_t kRoomPassIntervalMs = 10;
// A relay tick event's bytes beside its records: the message header and two parameters.
constexpr size_t kTickEventOverheadBytes = 32;

// Per-player keys that carry a player's own account data: only that player may write them, or
// the master for computer players (ids 50 to 59). The other per-player keys are match state
// that the client moving the room to the next level writes for everyone.
const char* const kOwnedPlayerKeys[] = {
    "PlayerRoleData", "DailyTask",        "AchievemenetTask",        "WearAchievementTask",  "PlayerWeapon",
    "PlayerPetData",  "PlayerForgingBottle", "PlayerName",           "PlayerSelectLightFactor",
    "PlayerAstrolabeLevel", "PlayerOutEffect", "PlayerShipEffect",   "PlayerHeadFrame",
};

// The player id of an owned per-player key ("PlayerName3" -> 3), or -1 for any other key.
template <size_t N>
int PlayerIdOfKey(const std::string& key, const char* const (&bases)[N]) {
  size_t digits = key.size();
  while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9') --digits;
  if (digits == key.size() || key.size() - digits > 9) return -1;
  std::string base = key.substr(0, digits);
  for (const char* owned : bases) {
    if (base == owned) return std::stoi(key.substr(digits));
  }
  return -1;
}

int OwnedKeyPlayerId(const std::string& key) { return PlayerIdOfKey(key, kOwnedPlayerKeys); }

// A player's deck for the run ("NewCardPackage3": CardConfig row indexes). The player moving the
// room to the next level clears every player's, so anyone may empty it; only its owner (or the
// master, for computer players) may fill it, and then with cards its account owns.
const char* const kDeckKeys[] = {"NewCardPackage"};
int DeckKeyPlayerId(const std::string& key) { return PlayerIdOfKey(key, kDeckKeys); }

// Room keys that carry the server's own clock and pacing. Clients may only put the three pacing
// flags back to their reset values (every joining client and every level change does that);
// anything else would stop or skew the relay for every player in the room.
// Returns why the write is refused, or an empty text.
std::string ServerKeyRefusal(const std::string& key, const Value& v) {
  if (key == "startTime" || key == "stepDeltaTime" || key == "syncWindow" || key == "isNewServer" ||
      key == "DeveloperMode") {
    return "'" + key + "' is written by the server only";
  }
  auto isInteger = [&](int64_t want) {
    return (v.As<int32_t>() || v.As<int64_t>() || v.As<int16_t>() || v.As<uint8_t>()) && v.AsInteger(want + 1) == want;
  };
  if (key == "isReadyAll" && !isInteger(0)) return "'isReadyAll' may only be reset to 0";
  if (key == "playTime" && !isInteger(-1)) return "'playTime' may only be reset to -1";
  if (key == "isSend" && !(v.As<bool>() && !*v.As<bool>())) return "'isSend' may only be reset to false";
  return {};
}

// The value of an own per-player key that the game server checks against the account, in the
// hook's form; none for the keys it does not check. A value of the wrong type has an empty base
// key (refused).
std::optional<OwnedValue> OwnedValueOf(const std::string& key, const Value& v) {
  for (const char* base :
       {"PlayerRoleData", "PlayerPetData", "PlayerHeadFrame", "PlayerShipEffect", "PlayerOutEffect", "PlayerWeapon"}) {
    if (key.rfind(base, 0) != 0) continue;
    OwnedValue owned;
    const std::string b = base;
    if (b == "PlayerRoleData" || b == "PlayerPetData") {
      const auto* record = v.As<std::vector<uint8_t>>();
      if (!record) return OwnedValue{};
      owned.record = *record;
    } else if (const auto* text = v.As<std::string>()) {
      owned.texts = {*text};
    } else if (const auto* texts = v.As<std::vector<std::string>>(); texts && b == "PlayerShipEffect") {
      owned.texts = *texts;
    } else {
      return OwnedValue{};
    }
    owned.baseKey = b;
    return owned;
  }
  return std::nullopt;
}

// Room keys that reset or steer the whole game: the master writes them, and so does the player
// that moves the room to the next level (the lockstep's arbitration player: the active player
// of the smallest actor number). Another member's write would restart or reseed every peer.
bool IsGameKey(const std::string& key) {
  return key == "playTime" || key == "isReadyAll" || key == "randomSeed" || key == "sceneName" || key == "level";
}

// The mode a room's properties name over `base` (the room's mode before a write): its
// "GameType", "Difficulty" and "GameConfig" where `props` holds them (a null removes one: 0 or
// empty again). None, with why, when one of them has the wrong type.
std::optional<GameServerHook::RoomMode> RoomModeOf(const Hashtable& props, GameServerHook::RoomMode base,
                                                   std::string& why) {
  const auto integer = [&](const char* key, int64_t& into) {
    const Value* v = props.Find(std::string(key));
    if (!v) return true;
    if (v->IsNull()) {
      into = 0;
      return true;
    }
    if (!v->As<uint8_t>() && !v->As<int16_t>() && !v->As<int32_t>() && !v->As<int64_t>()) {
      why = "'" + std::string(key) + "' is no number";
      return false;
    }
    into = v->AsInteger(0);
    return true;
  };
  if (!integer("GameType", base.gameType) || !integer("Difficulty", base.difficulty)) return std::nullopt;
  if (const Value* v = props.Find(std::string("GameConfig"))) {
    if (v->IsNull()) {
      base.gameConfig.clear();
    } else if (const auto* text = v->As<std::string>()) {
      base.gameConfig = *text;
    } else {
      why = "'GameConfig' is no text";
      return std::nullopt;
    }
  }
  return base;
}

// The mode as a reply names it.
std::string DescribeRoomMode(const GameServerHook::RoomMode& mode) {
  return "game type " + std::to_string(mode.gameType) + ", difficulty " + std::to_string(mode.difficulty) +
         ", game config '" + mode.gameConfig + "'";
}

bool SameRoomMode(const GameServerHook::RoomMode& a, const GameServerHook::RoomMode& b) {
  return a.gameType == b.gameType && a.difficulty == b.difficulty && a.gameConfig == b.gameConfig;
}

// The scene a write or a new room's properties name; none without one.
const std::string* SceneOf(const Hashtable& props) {
  const Value* v = props.Find(std::string("sceneName"));
  return v ? v->As<std::string>() : nullptr;
}

// A scene change that names its own difficulty: the write moves the room to a scene (not a
// waiting room) whose name gives the written game type and difficulty by the clients' rule for a
// scene set by name, the game type the room already plays. The difficulty is then the scene's (a
// difficult sky battle, the training ground's first level), not a lobby choice to check. The
// adventure's difficult scenes are its kingdoms' nightmare maps (`kingdomScene`), whose own
// unlocks are asked instead; another difficult scene of it would make it the training ground.
bool NamesItsOwnDifficulty(const Hashtable& write, const GameServerHook::RoomMode& before,
                           const GameServerHook::RoomMode& after, bool kingdomScene) {
  if (write.Contains(std::string("GameConfig")) || after.gameType != before.gameType) return false;
  const std::string* scene = SceneOf(write);
  if (!scene || scene->rfind("Room", 0) == 0) return false;
  if (after.gameType == 0 && after.difficulty != 0 && !kingdomScene) return false;
  const auto has = [&](const char* part) { return scene->find(part) != std::string::npos; };
  const int type = has("ActivitySpecial") ? 6 : has("DeepDark") ? 5 : has("DreamDramaMap") ? 4 : has("SkyBattleMap") ? 3
                   : has("Tower")         ? 1
                                          : 0;
  return after.gameType == type && after.difficulty == (has("Difficult_") ? 1 : 0);
}

}  // namespace

std::string DevServer::RoomModeRefusal(const std::string& uid, const Hashtable& props,
                                       const GameServerHook::RoomMode& base) {
  std::string why;
  const std::optional<GameServerHook::RoomMode> mode = RoomModeOf(props, base, why);
  if (!mode) return why;
  why = hook_.RoomModeRefusal(uid, *mode);
  if (!why.empty()) return DescribeRoomMode(*mode) + ": " + why;
  // A room made on a scene behind an unlock of its own enters it at once.
  if (const std::string* scene = SceneOf(props)) {
    if (std::optional<std::string> locked = hook_.SceneRefusal(uid, *scene); locked && !locked->empty()) {
      return "scene '" + *scene + "': " + *locked;
    }
  }
  return {};
}

// ----- rooms

DevServer::ServerRoom* DevServer::RoomOfConnection(const Connection& c) {
  if (c.roomKey.empty()) return nullptr;
  // By id: every record asks. The name stays the answer when that room is gone (a room of the
  // same name made since).
  if (auto byId = roomsById_.find(c.roomId); byId != roomsById_.end()) return byId->second;
  auto it = rooms_.find(c.roomKey);
  return it == rooms_.end() ? nullptr : it->second.get();
}

std::map<std::string, std::unique_ptr<DevServer::ServerRoom>>::iterator DevServer::EraseRoom(
    std::map<std::string, std::unique_ptr<ServerRoom>>::iterator it) {
  roomsById_.erase(it->second->id);
  return rooms_.erase(it);
}

std::vector<int> DevServer::ActiveActors(const ServerRoom& r, int except) const {
  std::vector<int> out;
  for (const auto& [nr, a] : r.actors) {
    if (a.active && nr != except) out.push_back(nr);
  }
  return out;
}

std::set<int> DevServer::ActiveSet(const ServerRoom& r) const {
  std::set<int> out;
  for (const auto& [nr, a] : r.actors) {
    if (a.active) out.insert(nr);
  }
  return out;
}

std::set<int> DevServer::AwaySet(const ServerRoom& r) const {
  std::set<int> out;
  for (const auto& [nr, a] : r.actors) {
    if (!a.active) out.insert(nr);
  }
  return out;
}

void DevServer::SendEventTo(ServerRoom& r, const std::vector<int>& actors, const room::EventData& event,
                            size_t expectedBytes) {
  std::vector<uint8_t> message = room::EncodeEvent(event, expectedBytes);
  for (int nr : actors) {
    auto it = r.actors.find(nr);
    if (it == r.actors.end() || !it->second.active) continue;
    auto c = connections_.find(it->second.connection);
    if (c != connections_.end()) Send(*c->second, message);
  }
}

Hashtable DevServer::PlayerTable(const ServerRoom& r, const Actor& a, bool forSelf) const {
  Hashtable t = a.props;
  t.Set(room::ActorProperties::PlayerName, a.nick);
  if (r.publishUserId || forSelf) t.Set(room::ActorProperties::UserId, a.uid);
  if (!a.active) t.Set(room::ActorProperties::IsInactive, true);
  return t;
}

void DevServer::OpJoinGame(Connection& c, const Parameters& p) {
  const std::string* name = GetString(p, P::RoomName);
  if (!name || name->empty()) {
    FailJoin(c, InvalidParameters, "a room name is required");
    return;
  }
  if (!c.roomKey.empty()) {
    FailJoin(c, Err::NotAllowedInState, "already in a room");
    return;
  }
  auto mode = static_cast<room::JoinMode>(p.Get<uint8_t>(P::JoinMode) ? *p.Get<uint8_t>(P::JoinMode) : 0);
  bool isMatch = GetBool(p, P::IsMatch);
  int64_t now = clock_.NowMs();
  std::string key = RoomKey(c.appVersion, *name);
  auto it = rooms_.find(key);
  bool created = false;

  if (it == rooms_.end()) {
    if (mode != room::JoinMode::CreateIfNotExists) {
      FailJoin(c, Err::GameDoesNotExist, "room '" + *name + "' does not exist");
      return;
    }
    size_t own = 0;
    for (const auto& [k, other] : rooms_) own += other->creator == c.uid;
    if (rooms_.size() >= settings_.maxRooms || own >= settings_.maxRoomsPerClient) {
      Log(LogLevel::Warning, "devserver: " + c.uid + " may not create room '" + *name + "': " +
                                 (own >= settings_.maxRoomsPerClient ? std::to_string(own) + " of its rooms are kept"
                                                                     : std::to_string(rooms_.size()) + " rooms exist"));
      FailJoin(c, kRoomLimitReached, "no more rooms can be created now");
      return;
    }
    // The mode the room is made for is one its maker may play; a refused room is not made.
    {
      const Hashtable none;
      const Hashtable* props = p.GetTable(P::RoomProperties);
      if (std::string why = RoomModeRefusal(c.uid, props ? *props : none, {}); !why.empty()) {
        Log(LogLevel::Warning, "devserver: " + c.uid + " may not create room '" + *name + "': " + why);
        FailJoin(c, kRoomModeRefused, "room '" + *name + "' may not be made: " + why);
        return;
      }
    }
    RelaySettings relaySettings;
    relaySettings.maxQueuedRecords = settings_.maxQueuedRecordsPerPlayer;
    relaySettings.maxHistoryTicks = settings_.maxRelayHistoryTicks;
    relaySettings.maxHistoryBytes = settings_.maxRelayHistoryBytes;
    relaySettings.maxRecordBytes = settings_.maxRelayRecordBytes;
    auto r = std::make_unique<ServerRoom>(relaySettings);
    r->key = key;
    r->name = *name;
    r->appVersion = c.appVersion;
    r->creator = c.uid;
    r->lastPlayedMs = now;
    {
      std::string ignored;
      const Hashtable none;
      const Hashtable* props = p.GetTable(P::RoomProperties);
      r->mode = RoomModeOf(props ? *props : none, {}, ignored).value_or(GameServerHook::RoomMode{});
      if (const std::string* scene = props ? SceneOf(*props) : nullptr; scene && hook_.SceneRefusal(c.uid, *scene)) {
        r->enteredScenes.insert(*scene);
      }
    }
    if (const Hashtable* props = p.GetTable(P::RoomProperties)) {
      for (const auto& [k, v] : *props) {
        if (!k.As<std::string>() && !k.As<uint8_t>()) continue;
        if (const std::string* s = k.As<std::string>(); s && *s == "DeveloperMode") {
          Log(LogLevel::Warning, "devserver: room '" + *name + "': 'DeveloperMode' is written by the server only");
          continue;
        }
        if (!v.IsNull()) r->props.Set(k, v);
      }
    }
    if (const Value* v = r->props.Find(room::GamePropertyKey::IsOpen); v && v->As<bool>()) r->isOpen = *v->As<bool>();
    if (const Value* v = r->props.Find(room::GamePropertyKey::MaxPlayers)) r->maxPlayers = static_cast<int>(v->AsInteger(0));
    if (const int32_t* v = p.Get<int32_t>(P::PlayerTtl)) r->playerTtl = *v;
    if (const int32_t* v = p.Get<int32_t>(P::EmptyRoomTtl)) r->emptyRoomTtl = std::max(0, *v);
    // A place kept "for ever" or for longer than the cap is kept for the cap.
    if (r->playerTtl < 0 || r->playerTtl > settings_.maxPlayerTtlMs) {
      Log(LogLevel::Info, "devserver: room '" + *name + "': player time-to-live " + std::to_string(r->playerTtl) +
                              " ms capped at " + std::to_string(settings_.maxPlayerTtlMs) + " ms");
      r->playerTtl = static_cast<int>(std::min<int64_t>(settings_.maxPlayerTtlMs, INT32_MAX));
    }
    if (r->emptyRoomTtl > settings_.maxEmptyRoomTtlMs) {
      Log(LogLevel::Info, "devserver: room '" + *name + "': empty-room time-to-live " + std::to_string(r->emptyRoomTtl) +
                              " ms capped at " + std::to_string(settings_.maxEmptyRoomTtlMs) + " ms");
      r->emptyRoomTtl = static_cast<int>(std::min<int64_t>(settings_.maxEmptyRoomTtlMs, INT32_MAX));
    }
    r->cleanupCache = GetBool(p, P::CleanupCacheOnLeave, true);
    r->publishUserId = GetBool(p, P::PublishUserId);
    if (settings_.serverPacedTicks) r->props.Set(std::string("isNewServer"), true);
    if (settings_.developerRooms) r->props.Set(std::string("DeveloperMode"), true);
    r->id = nextRoomId_++;
    roomsById_[r->id] = r.get();
    it = rooms_.emplace(key, std::move(r)).first;
    created = true;
  }
  ServerRoom& r = *it->second;

  Actor* actor = nullptr;
  for (auto& [nr, a] : r.actors) {
    if (a.uid == c.uid) actor = &a;
  }
  if (actor && actor->active) {
    FailJoin(c, Err::JoinFailedAlreadyJoined, "this account is already in the room");
    return;
  }
  bool withinTtl = actor && (r.playerTtl < 0 || now - actor->inactiveSince < r.playerTtl);
  if (mode == room::JoinMode::RejoinOnly && !withinTtl) {
    FailJoin(c, Err::JoinFailedRejoinerNotFound, "no place to rejoin in room '" + *name + "'");
    return;
  }
  if (actor && !withinTtl) {
    RemoveActor(r, actor->nr);
    actor = nullptr;
  }
  bool rejoin = actor != nullptr;
  if (!rejoin) {
    if (!r.isOpen) {
      FailJoin(c, Err::GameClosed, "room '" + *name + "' is closed");
      return;
    }
    if (r.maxPlayers > 0 && static_cast<int>(r.actors.size()) >= r.maxPlayers) {
      FailJoin(c, Err::GameFull, "room '" + *name + "' is full");
      return;
    }
    // A joiner (an invited friend, a room's code) plays the room's mode too: one it may play.
    if (!created) {
      if (std::string why = hook_.RoomModeRefusal(c.uid, r.mode); !why.empty()) {
        why = DescribeRoomMode(r.mode) + ": " + why;
        Log(LogLevel::Warning, "devserver: " + c.uid + " may not join room '" + *name + "': " + why);
        FailJoin(c, kRoomModeRefused, "room '" + *name + "' may not be joined: " + why);
        return;
      }
    }
    Actor a;
    a.nr = r.nextActor++;
    a.uid = c.uid;
    actor = &r.actors.emplace(a.nr, std::move(a)).first->second;
  }
  actor->active = true;
  actor->inactiveSince = 0;
  actor->connection = c.id;
  actor->nick = c.nickname;
  if (const Hashtable* props = p.GetTable(P::PlayerProperties)) {
    for (const auto& [k, v] : *props) {
      if (const uint8_t* b = k.As<uint8_t>()) {
        if (*b == room::ActorProperties::PlayerName && v.As<std::string>()) actor->nick = *v.As<std::string>();
        continue;
      }
      if (v.IsNull()) {
        actor->props.Remove(k);
      } else {
        actor->props.Set(k, v);
      }
    }
  }
  c.roomKey = key;
  c.roomId = r.id;
  c.actorNr = actor->nr;
  c.inLobby = false;
  r.emptySince = 0;
  bool masterChanged = false;
  if (r.master == 0 || !r.actors.count(r.master) || !r.actors[r.master].active) {
    masterChanged = r.master != actor->nr;
    r.master = actor->nr;
  }

  Parameters out;
  out.Set(P::RoomName, r.name);
  out.Set(P::ActorNr, static_cast<int32_t>(actor->nr));
  out.Set(P::RoomProperties, r.props);
  Hashtable players;
  for (const auto& [nr, a] : r.actors) players.Set(static_cast<int32_t>(nr), PlayerTable(r, a, nr == actor->nr));
  out.Set(P::Players, std::move(players));
  out.Set(P::MasterActorNr, static_cast<int32_t>(r.master));
  out.Set(P::Created, created);
  Respond(c, Op::JoinGame, Err::Ok, "", std::move(out));

  room::EventData joined;
  joined.code = Ev::Join;
  joined.parameters.Set(P::ActorNr, static_cast<int32_t>(actor->nr));
  joined.parameters.Set(P::PlayerProperties, PlayerTable(r, *actor, false));
  SendEventTo(r, ActiveActors(r, actor->nr), joined);
  if (masterChanged && !created) {
    room::EventData master;
    master.code = Ev::MasterClientSwitched;
    master.parameters.Set(P::MasterActorNr, static_cast<int32_t>(r.master));
    SendEventTo(r, ActiveActors(r, actor->nr), master);
  }
  for (const CachedEvent& e : r.cache) {
    room::EventData cached;
    cached.code = e.code;
    if (!e.data.IsNull()) cached.parameters.Set(P::Data, e.data);
    cached.parameters.Set(P::ActorNr, static_cast<int32_t>(e.sender));
    Send(c, room::EncodeEvent(cached));
  }
  hook_.OnRoomJoined(c.uid, r.name, isMatch);
}

void DevServer::FailJoin(Connection& c, int16_t code, const std::string& debug) {
  Respond(c, Op::JoinGame, code, debug);
  // A client that came back to rejoin and cannot ends up in the lobby like everyone else.
  if (!c.inLobby && c.roomKey.empty()) PushLobby(c);
}

void DevServer::OpLeave(Connection& c, const Parameters& p) {
  if (c.roomKey.empty()) {
    Respond(c, Op::Leave, Err::NotAllowedInState, "not in a room");
    return;
  }
  // A client back from a room logs in again (its way back to the lobby): see OpAuthenticate.
  c.backFromRoom = true;
  LeaveRoom(c, GetBool(p, P::IsInactive), GetBool(p, P::IsMatch), true);
}

void DevServer::LeaveRoom(Connection& c, bool inactive, bool isMatch, bool respond) {
  roomsChanged_ = true;
  ServerRoom* r = RoomOfConnection(c);
  std::string roomName = r ? r->name : "";
  int nr = c.actorNr;
  c.roomKey.clear();
  c.roomId = 0;
  c.actorNr = 0;
  if (r) {
    auto it = r->actors.find(nr);
    if (it != r->actors.end()) {
      if (inactive && r->playerTtl != 0) {
        TrimKeptPlaces(c.uid, settings_.maxKeptPlacesPerAccount > 0 ? settings_.maxKeptPlacesPerAccount - 1 : 0);
        it->second.active = false;
        it->second.inactiveSince = clock_.NowMs();
        it->second.connection = 0;
        r->relay.Detach(nr);
        room::EventData left;
        left.code = Ev::Leave;
        left.parameters.Set(P::ActorNr, static_cast<int32_t>(nr));
        left.parameters.Set(P::IsInactive, true);
        SendEventTo(*r, ActiveActors(*r), left);
      } else {
        inactive = false;
        RemoveActor(*r, nr);
      }
      if (r->master == nr) HandOverMaster(*r);
    }
  }
  if (respond) Respond(c, Op::Leave, Err::Ok, "");
  hook_.OnRoomLeft(c.uid, roomName, isMatch, inactive);
  if (respond) PushLobby(c);
}

void DevServer::TrimKeptPlaces(const std::string& uid, size_t keep) {
  std::vector<std::tuple<int64_t, std::string, int>> kept;  // since, room key, actor
  for (const auto& [key, r] : rooms_) {
    for (const auto& [nr, a] : r->actors) {
      if (!a.active && a.uid == uid) kept.emplace_back(a.inactiveSince, key, nr);
    }
  }
  if (kept.size() <= keep) return;
  std::sort(kept.begin(), kept.end());
  for (size_t i = 0; i + keep < kept.size(); ++i) {
    const auto& [since, key, nr] = kept[i];
    auto it = rooms_.find(key);
    if (it == rooms_.end()) continue;
    Log(LogLevel::Info, "devserver: " + uid + " gives up its place in room '" + it->second->name + "': it keeps " +
                            std::to_string(keep + 1) + " at most");
    RemoveActor(*it->second, nr);
  }
}

void DevServer::RemoveActor(ServerRoom& r, int actorNr) {
  auto it = r.actors.find(actorNr);
  if (it == r.actors.end()) return;
  r.actors.erase(it);
  r.relay.Forget(actorNr);
  if (r.cleanupCache) {
    std::erase_if(r.cache, [&](const CachedEvent& e) { return e.sender == actorNr && !e.global; });
    r.cacheBytes = 0;
    for (const CachedEvent& e : r.cache) r.cacheBytes += e.bytes;
  }
  room::EventData left;
  left.code = Ev::Leave;
  left.parameters.Set(P::ActorNr, static_cast<int32_t>(actorNr));
  SendEventTo(r, ActiveActors(r), left);
  if (r.master == actorNr) HandOverMaster(r);
}

void DevServer::HandOverMaster(ServerRoom& r) {
  std::vector<int> active = ActiveActors(r);
  int next = active.empty() ? 0 : active.front();  // the lowest active actor number
  if (next == r.master) return;
  r.master = next;
  if (next == 0) return;
  room::EventData switched;
  switched.code = Ev::MasterClientSwitched;
  switched.parameters.Set(P::MasterActorNr, static_cast<int32_t>(next));
  SendEventTo(r, active, switched);
}

// ----- properties

void DevServer::BroadcastRoomProperties(ServerRoom& r, const Hashtable& props, int sender) {
  room::EventData changed;
  changed.code = Ev::PropertiesChanged;
  changed.parameters.Set(P::TargetActorNr, int32_t{0});
  changed.parameters.Set(P::Properties, props);
  changed.parameters.Set(P::ActorNr, static_cast<int32_t>(sender));
  SendEventTo(r, ActiveActors(r), changed);
}

void DevServer::OpSetProperties(Connection& c, const Parameters& p) {
  ServerRoom* r = RoomOfConnection(c);
  if (!r) {
    Respond(c, Op::SetProperties, Err::NotAllowedInState, "not in a room");
    return;
  }
  const Hashtable* props = p.GetTable(P::Properties);
  if (!props) {
    Respond(c, Op::SetProperties, InvalidParameters, "no properties");
    return;
  }
  int target = 0;
  if (const Value* t = p.Find(P::TargetActorNr)) target = static_cast<int>(t->AsInteger(-1));
  const Hashtable* expected = p.GetTable(P::ExpectedValues);
  bool isMaster = r->master == c.actorNr;
  int arbitration = 0;
  for (const auto& [nr, a] : r->actors) {
    if (a.active) {
      arbitration = nr;
      break;
    }
  }

  // The per-player keys a writer may set, in the room's table and in its own player table alike
  // (a copy there is read as the room's is): only its own number (computer players' by the
  // master), and of its own only what its account owns. Empty when allowed, else why not.
  const auto ownedKeyRefusal = [&](const std::string& key, const Value& v) -> std::string {
    if (const int deckOwner = DeckKeyPlayerId(key); deckOwner >= 0) {
      const auto* rows = v.As<std::vector<int32_t>>();
      const bool empty = v.IsNull() || (rows && rows->empty());
      const bool computerDeck = deckOwner >= kFirstComputerPlayer && deckOwner <= kLastComputerPlayer;
      if (!empty && !rows) return "is not a list of card rows";
      if (!empty && deckOwner != c.actorNr && !(computerDeck && isMaster)) return "belongs to player " + std::to_string(deckOwner);
      if (!empty && deckOwner == c.actorNr && !hook_.AcceptsOwnedValue(c.uid, OwnedValue{"NewCardPackage", {}, {}, *rows})) {
        return "holds cards the account does not own";
      }
    }
    const int owner = OwnedKeyPlayerId(key);
    const bool computer = owner >= kFirstComputerPlayer && owner <= kLastComputerPlayer;
    if (owner >= 0 && owner != c.actorNr && !(computer && isMaster)) return "belongs to player " + std::to_string(owner);
    // A player's own hero, pet, head frame and ship effects are what its account owns (computer
    // players' are the room's). In developer rooms the developer room screen sets any hero
    // level and skin, so the hero record is not checked there (its type still is).
    if (owner == c.actorNr && !v.IsNull()) {
      if (std::optional<OwnedValue> owned = OwnedValueOf(key, v);
          owned && (owned->baseKey.empty() || (!(settings_.developerRooms && owned->baseKey == "PlayerRoleData") &&
                                               !hook_.AcceptsOwnedValue(c.uid, *owned)))) {
        return "holds what the account does not own";
      }
    }
    return {};
  };

  // Who may write what.
  std::optional<GameServerHook::RoomMode> movedMode;  // a checked write's new mode of the room
  std::optional<std::string> enteredScene;            // a checked scene the write brings it to
  if (target == 0) {
    for (const auto& [k, v] : *props) {
      if (const uint8_t* b = k.As<uint8_t>()) {
        if (*b != room::GamePropertyKey::IsOpen && *b != room::GamePropertyKey::IsVisible &&
            *b != room::GamePropertyKey::MaxPlayers) {
          Respond(c, Op::SetProperties, InvalidParameters, "room property key " + k.ToString() + " is reserved");
          return;
        }
        if (!isMaster) {
          Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " is not the master: room flag " +
                                     k.ToString() + " refused");
          Respond(c, Op::SetProperties, kServerOwnedKeyRefused, "only the master opens, hides or sizes the room");
          return;
        }
        continue;
      }
      const std::string* s = k.As<std::string>();
      if (!s) {
        Respond(c, Op::SetProperties, InvalidParameters, "room property keys are texts");
        return;
      }
      if (std::string why = ServerKeyRefusal(*s, v); !why.empty()) {
        Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": " + why);
        Respond(c, Op::SetProperties, kServerOwnedKeyRefused, why);
        return;
      }
      if (IsGameKey(*s) && !isMaster && c.actorNr != arbitration) {
        Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " is neither the master nor the" +
                                   " arbitration player: '" + *s + "' refused");
        Respond(c, Op::SetProperties, kServerOwnedKeyRefused, "'" + *s + "' is written by the master");
        return;
      }
      if (std::string why = ownedKeyRefusal(*s, v); !why.empty()) {
        Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": '" + *s + "' " + why);
        Respond(c, Op::SetProperties, Err::PropertiesRefused, "'" + *s + "' " + why);
        return;
      }
    }
    // A scene behind an unlock of its own (an adventure kingdom's map, normal or nightmare) is
    // entered with the writer's unlock, the first time: the run's later returns to a scene the
    // room entered are written by whichever member moves the room on.
    bool kingdomScene = false;
    if (const std::string* scene = SceneOf(*props)) {
      if (std::optional<std::string> why = hook_.SceneRefusal(c.uid, *scene)) {
        kingdomScene = true;
        if (!r->enteredScenes.contains(*scene)) {
          if (!why->empty()) {
            why = "scene '" + *scene + "': " + *why;
            Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": room scene refused: " + *why);
            Respond(c, Op::SetProperties, kRoomModeRefused, "the room's scene may not be written: " + *why);
            return;
          }
          enteredScene = *scene;
        }
      }
    }
    // A write that changes the room's mode is checked as a new room's would be, with the mode
    // the room then names: no client writes the configuration after making the room, and a run's
    // scene changes write the mode they stay in. Only a scene naming its own difficulty within
    // the room's game type moves it unchecked.
    if (props->Contains(std::string("GameType")) || props->Contains(std::string("Difficulty")) ||
        props->Contains(std::string("GameConfig"))) {
      std::string why, ignored;
      const GameServerHook::RoomMode current = RoomModeOf(r->props, {}, ignored).value_or(GameServerHook::RoomMode{});
      const std::optional<GameServerHook::RoomMode> next = RoomModeOf(*props, current, why);
      if (next && !SameRoomMode(*next, current) && !NamesItsOwnDifficulty(*props, current, *next, kingdomScene)) {
        why = hook_.RoomModeRefusal(c.uid, *next);
        if (!why.empty()) why = DescribeRoomMode(*next) + ": " + why;
        movedMode = next;
      }
      if (!why.empty()) {
        Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": room mode refused: " + why);
        Respond(c, Op::SetProperties, kRoomModeRefused, "the room's mode may not be written: " + why);
        return;
      }
    }
  } else {
    auto a = r->actors.find(target);
    if (a == r->actors.end()) {
      Respond(c, Op::SetProperties, InvalidParameters, "no player " + std::to_string(target));
      return;
    }
    if (target != c.actorNr) {
      Respond(c, Op::SetProperties, Err::PropertiesRefused, "the properties of another player");
      return;
    }
    for (const auto& [k, v] : *props) {
      const uint8_t* b = k.As<uint8_t>();
      if ((b && *b != room::ActorProperties::PlayerName) || (!b && !k.As<std::string>())) {
        Respond(c, Op::SetProperties, InvalidParameters, "player property key " + k.ToString() + " is reserved");
        return;
      }
      if (const std::string* s = k.As<std::string>()) {
        if (std::string why = ownedKeyRefusal(*s, v); !why.empty()) {
          Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": player key '" + *s + "' " + why);
          Respond(c, Op::SetProperties, Err::PropertiesRefused, "'" + *s + "' " + why);
          return;
        }
      }
    }
  }

  // A bounded table: merging is a lookup per key, and every joiner receives the whole table.
  {
    const Hashtable& current = target == 0 ? r->props : r->actors[target].props;
    size_t added = 0;
    if (props->size() <= settings_.maxPropertiesPerTable) {
      for (const auto& [k, v] : *props) added += !v.IsNull() && !current.Contains(k);
    }
    if (props->size() > settings_.maxPropertiesPerTable || current.size() + added > settings_.maxPropertiesPerTable) {
      Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " would pass " +
                                 std::to_string(settings_.maxPropertiesPerTable) + " properties");
      Respond(c, Op::SetProperties, InvalidParameters,
              "more than " + std::to_string(settings_.maxPropertiesPerTable) + " properties");
      return;
    }
  }

  // Compare-and-set: every expected value must still hold, or nothing changes.
  if (expected) {
    for (const auto& [k, v] : *expected) {
      const Value* current = nullptr;
      if (target == 0) {
        current = r->props.Find(k);
      } else {
        current = r->actors[target].props.Find(k);
      }
      bool holds = current ? *current == v : v.IsNull();
      if (!holds) {
        Respond(c, Op::SetProperties, Err::PropertiesRefused, "expected value of " + k.ToString() + " no longer holds");
        return;
      }
    }
  }

  if (target == 0) {
    if (movedMode) r->mode = *movedMode;
    if (enteredScene) r->enteredScenes.insert(*enteredScene);
    for (const auto& [k, v] : *props) {
      if (v.IsNull()) {
        r->props.Remove(k);
      } else {
        r->props.Set(k, v);
      }
      if (const uint8_t* b = k.As<uint8_t>()) {
        if (*b == room::GamePropertyKey::IsOpen && v.As<bool>()) r->isOpen = *v.As<bool>();
        if (*b == room::GamePropertyKey::MaxPlayers) r->maxPlayers = static_cast<int>(v.AsInteger(r->maxPlayers));
      } else if (const std::string* key = k.As<std::string>(); key && *key == "sceneName" && v.As<std::string>()) {
        hook_.OnRoomSceneWritten(r->name, *v.As<std::string>());
      }
    }
  } else {
    Actor& a = r->actors[target];
    for (const auto& [k, v] : *props) {
      if (k.As<uint8_t>()) {
        if (v.As<std::string>()) a.nick = *v.As<std::string>();
        continue;
      }
      if (v.IsNull()) {
        a.props.Remove(k);
      } else {
        a.props.Set(k, v);
      }
    }
  }

  // Every member hears the change, the writer too (told when it applied the write already).
  room::EventData changed;
  changed.code = Ev::PropertiesChanged;
  changed.parameters.Set(P::TargetActorNr, static_cast<int32_t>(target));
  changed.parameters.Set(P::Properties, *props);
  changed.parameters.Set(P::ActorNr, static_cast<int32_t>(c.actorNr));
  SendEventTo(*r, ActiveActors(*r, c.actorNr), changed);
  if (GetBool(p, P::LocallyApplied)) changed.parameters.Set(P::LocallyApplied, true);
  Send(c, room::EncodeEvent(changed));
  Respond(c, Op::SetProperties, Err::Ok, "");
}

void DevServer::ForgetDepartedLogins(int64_t now) {
  // Logins that come and go again leave stale entries behind: rebuilt from the map when they
  // outnumber the current ones.
  if (departedOrder_.size() > 2 * departed_.size() + 64) {
    departedOrder_.clear();
    for (const auto& [uid, at] : departed_) departedOrder_.emplace_back(at, uid);
    std::sort(departedOrder_.begin(), departedOrder_.end());
  }
  while (!departedOrder_.empty()) {
    const auto& [at, uid] = departedOrder_.front();
    auto it = departed_.find(uid);
    const bool current = it != departed_.end() && it->second == at;
    if (!current) {  // back online, or gone again later (a newer entry follows)
      departedOrder_.pop_front();
      continue;
    }
    if (now - at < settings_.departedLoginKeepMs && departed_.size() <= settings_.maxDepartedLogins) break;
    hook_.ForgetLogin(uid);
    departed_.erase(it);
    departedOrder_.pop_front();
  }
}

DevServer::Usage DevServer::MemoryUsage() const {
  Usage u;
  u.rooms = rooms_.size();
  for (const auto& [key, r] : rooms_) {
    u.cachedEvents += r->cache.size();
    u.cachedBytes += r->cacheBytes;
    u.largestRoomCache = std::max(u.largestRoomCache, r->cacheBytes);
    u.relayHistoryBytes += r->relay.HistoryBytes();
  }
  u.departedLogins = departed_.size();
  return u;
}

void DevServer::SendDueTicks(ServerRoom& r, const std::set<int>& active, int64_t now) {
  const int64_t firstDue = r.relay.NextDueMs();
  auto ticks = r.relay.Advance(now, active);
  NoteTickDue(r);  // before the ticks: what their members send next waits for the one after
  const int64_t stepMs = ticks.empty() ? 0 : (r.relay.NextDueMs() - firstDue) / static_cast<int64_t>(ticks.size());
  if (!ticks.empty()) hook_.OnRoomTicksRelayed(r.name, r.relay.nextTick(), static_cast<int>(stepMs), static_cast<int>(active.size()));
  const std::vector<int> receivers(active.begin(), active.end());
  for (size_t i = 0; i < ticks.size(); ++i) {
    room::EventData e;
    e.code = Ev::LockstepInput;
    // The records and a few bytes of header and parameters around them.
    const size_t expectedBytes = ticks[i].size() + kTickEventOverheadBytes;
    e.parameters.Set(P::Data, std::move(ticks[i]));
    e.parameters.Set(P::ActorNr, int32_t{0});
    sendingTickDueMs_ = firstDue + static_cast<int64_t>(i) * stepMs;
    SendEventTo(r, receivers, e, expectedBytes);
  }
  sendingTickDueMs_ = 0;
}

void DevServer::ScheduleTick(ServerRoom& r) {
  if (!r.relay.running() || r.scheduledTickMs == r.relay.NextDueMs()) return;
  r.scheduledTickMs = r.relay.NextDueMs();
  dueTicks_.push({r.scheduledTickMs, r.id});
  nextTickDueMs_ = dueTicks_.top().first;
}

void DevServer::RunTimers() {
  int64_t now = clock_.NowMs();
  // Due ticks first, from the schedule: a busy relay has a tick due every fraction of a ms, and a
  // pass over every room for each would cost more than the ticks.
  while (!dueTicks_.empty() && dueTicks_.top().first <= now) {
    const auto [due, id] = dueTicks_.top();
    dueTicks_.pop();
    auto it = roomsById_.find(id);
    // A room gone, or an entry replaced by a later one (a new session): stale.
    if (it == roomsById_.end() || it->second->scheduledTickMs != due) continue;
    ServerRoom& r = *it->second;
    r.scheduledTickMs = -1;
    if (!r.relay.running()) continue;
    if (now >= r.relay.NextDueMs()) SendDueTicks(r, ActiveSet(r), now);
    ScheduleTick(r);
    if (r.relay.running() && r.relay.NextDueMs() <= now) break;  // not advanced: the next call tries again
  }
  nextTickDueMs_ = dueTicks_.empty() ? -1 : dueTicks_.top().first;
  if (!pendingLogins_.empty()) TakeFinishedLogins();
  if (!waitingConnections_.empty()) ServeWaitingRequests(now);
  // The rest every few ms, or at once after a player or a login left.
  if (!roomsChanged_ && now >= lastRoomPassMs_ && now - lastRoomPassMs_ < kRoomPassIntervalMs) return;
  roomsChanged_ = false;
  lastRoomPassMs_ = now;
  ExpireConnections(now);
  ExpireIdleRooms(now);
  ForgetDepartedLogins(now);
  for (auto it = rooms_.begin(); it != rooms_.end();) {
    ServerRoom& r = *it->second;
    const bool anyActive = std::any_of(r.actors.begin(), r.actors.end(), [](const auto& e) { return e.second.active; });
    // A member away keeps its place for its (capped) time to live and catches up from the
    // session's history when it comes back: the session goes on for it that long.
    const bool mayReturn = std::any_of(r.actors.begin(), r.actors.end(), [](const auto& e) { return !e.second.active; });
    // Nobody to relay to and nobody to come back: after a grace, the session stops.
    if (r.relay.running() && !anyActive) {
      if (r.noPlayersSince == 0) r.noPlayersSince = now;
      if (!mayReturn && now - r.noPlayersSince >= settings_.relayStopWithoutPlayersMs) {
        Log(LogLevel::Info, "devserver: room '" + r.name + "': relay stopped at tick " +
                                std::to_string(r.relay.nextTick()) + ", no player in it or coming back");
        r.relay.End();
      }
    } else {
      r.noPlayersSince = 0;
    }
    // An announced scene whose session waits: a member who had not announced it may have left
    // (the others may never announce again), or, when that wait lasts, it says why, once: the
    // members' announcements disagree or one is missing, and every client waits for a first
    // tick meanwhile.
    bool startWaits = std::any_of(r.actors.begin(), r.actors.end(), [&r](const auto& e) {
      return e.second.active && r.relay.AnnouncedAnotherScene(e.first);
    });
    if (startWaits && r.relay.StartIfAgreed(ActiveSet(r), now, StepMsOf(r), AwaySet(r))) {
      SessionStarted(r);
      startWaits = false;
    }
    if (!startWaits) {
      r.startWaitSince = 0;
      r.startWaitLogged = false;
    } else if (r.startWaitSince == 0) {
      r.startWaitSince = now;
    } else if (!r.startWaitLogged && now - r.startWaitSince >= settings_.relayStartWaitLogMs) {
      r.startWaitLogged = true;
      Log(LogLevel::Warning, "devserver: room '" + r.name + "': no session started for " +
                                 std::to_string(now - r.startWaitSince) + " ms; it " +
                                 r.relay.StartWait(ActiveSet(r), AwaySet(r)));
    }
    // A member the session's ticks reach that relays nothing of it: its client has not
    // started that session (it waits for a first tick that it does not count).
    if (r.relay.running() && !r.silentLogged && now - r.relay.startMs() >= settings_.relayStartWaitLogMs) {
      if (const std::vector<int> silent = r.relay.SilentMembers(now, settings_.relayStartWaitLogMs); !silent.empty()) {
        r.silentLogged = true;
        std::string who;
        for (int a : silent) who += (who.empty() ? "" : ", ") + std::to_string(a);
        Log(LogLevel::Warning, "devserver: room '" + r.name + "': session '" + r.relay.sceneName() + "' at tick " +
                                   std::to_string(r.relay.nextTick()) + ": actor " + who +
                                   " relayed no record of it in the first " + std::to_string(settings_.relayStartWaitLogMs) +
                                   " ms it received (its lockstep has not started, or still catches up)");
      }
    }
    std::vector<int> expired;
    for (const auto& [nr, a] : r.actors) {
      if (!a.active && r.playerTtl >= 0 && now - a.inactiveSince >= r.playerTtl) expired.push_back(nr);
    }
    for (int nr : expired) RemoveActor(r, nr);
    if (!anyActive) {
      if (r.emptySince == 0) r.emptySince = now;
      // Kept while a player may still come back, then for the empty-room time-to-live.
      bool nobodyToWaitFor = r.actors.empty() || r.playerTtl < 0;
      if (nobodyToWaitFor && now - r.emptySince >= r.emptyRoomTtl) {
        it = EraseRoom(it);
        continue;
      }
    }
    ++it;
  }
}


}  // namespace devserver
