// The link to the game server: its protocol messages, friends, invitations and the calls it
// makes back into the rooms (ServerApi).

#include "server/devserver/DevServer.h"

#include <arpa/inet.h>
#include <limits>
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

// ----- game server, friends, invitations

void DevServer::OpGameProtocol(Connection& c, const Parameters& p) {
  // The frame goes to the hook as raw bytes; a missing or differently typed parameter is refused
  // before the hook sees anything.
  const auto* frame = p.Get<std::vector<uint8_t>>(P::Data);
  if (!frame) {
    Respond(c, Op::GameProtocol, InvalidParameters, "parameter 245 must be the message bytes");
    return;
  }
  ServerRoom* r = RoomOfConnection(c);
  // A player outside any room may send these too: the hook then gets an empty room name. Its
  // replies go back to the sender alone, one event per frame, in the order the hook returned them.
  std::vector<Frame> replies = hook_.HandleMessage(c.uid, *frame, r ? r->name : std::string());
  for (const Frame& reply : replies) {
    room::EventData e;
    e.code = Ev::GameProtocol;
    e.parameters.Set(P::Data, reply);
    Send(c, room::EncodeEvent(e));
  }
}

void DevServer::OpFindFriends(Connection& c, const Parameters& p) {
  std::vector<std::string> ids;
  // A list sent by the client wins even when it is empty; the hook's own friends list is used only
  // when the parameter is absent. The size limit below applies to both.
  if (const auto* list = p.Get<std::vector<std::string>>(P::FriendIds)) {
    ids = *list;
  } else {
    ids = hook_.FriendsOf(c.uid);
  }
  if (ids.size() > settings_.maxFriendQuery) {
    Respond(c, Op::FindFriends, InvalidParameters, "too many friends asked at once");
    return;
  }
  // These lists and ids are parallel: entry i of each describes ids[i], so every pass of the loop
  // must push exactly one entry to each.
  std::vector<int32_t> states;
  std::vector<std::string> rooms, names, heads, frames;
  for (const std::string& id : ids) {
    std::string inRoom = RoomOf(id);
    // 0 is not online, 1 online outside a room, 2 in a room. A friend in room "abc" gives state 2
    // and room "abc"; one who is not online gives 0 and an empty room name.
    states.push_back(!IsOnline(id) ? 0 : inRoom.empty() ? 1 : 2);
    rooms.push_back(inRoom);
    PlayerProfile profile = hook_.Profile(id);
    names.push_back(room::UrlEscape(profile.name));
    heads.push_back(profile.head);
    frames.push_back(profile.headFrame);
  }
  Parameters out;
  out.Set(P::FriendStates, std::move(states));
  out.Set(P::FriendRooms, std::move(rooms));
  // ids is moved only here because the loop above still reads it.
  out.Set(P::FriendUserIds, std::move(ids));
  out.Set(P::FriendNames, std::move(names));
  out.Set(P::Avatar, std::move(heads));
  out.Set(P::AvatarFrame, std::move(frames));
  Respond(c, Op::FindFriends, Err::Ok, "", std::move(out));
}

void DevServer::OpInviteUser(Connection& c, const Parameters& p) {
  ServerRoom* r = RoomOfConnection(c);
  const std::string* target = GetString(p, P::UserId);
  const std::string* inviter = GetString(p, P::Inviter);
  const std::string* roomName = GetString(p, P::InviteRoomName);
  if (!r || !target || !inviter || !roomName) {
    Respond(c, Op::InviteUser, InvalidParameters, "an invitation names the invited, the inviter and the room");
    return;
  }
  // The client's claims are checked against the server's own records, so an invitation can neither
  // carry another account's id nor point to a room its sender is not in.
  if (*inviter != c.uid || *roomName != r->name) {
    Respond(c, Op::InviteUser, Err::PropertiesRefused, "an invitation comes from its sender's own room");
    return;
  }
  // An invitation the invited player could not take is refused to the inviter, unsent.
  if (r->maxPlayers > 0 && static_cast<int>(r->actors.size()) >= r->maxPlayers) {
    Respond(c, Op::InviteUser, Err::GameFull, "room '" + r->name + "' is full");
    return;
  }
  if (!r->isOpen) {
    Respond(c, Op::InviteUser, Err::GameClosed, "room '" + r->name + "' is closed");
    return;
  }
  Connection* invited = ConnectionOfUser(*target);
  if (!invited) {
    Respond(c, Op::InviteUser, Err::NotAllowedInState, "the invited player is not online");
    return;
  }
  // The nickname of the connection is the fallback; a nick set on the actor in this room takes
  // precedence.
  std::string inviterName = c.nickname;
  if (auto a = r->actors.find(c.actorNr); a != r->actors.end() && !a->second.nick.empty()) inviterName = a->second.nick;
  Parameters out;
  out.Set(P::Inviter, c.uid);
  out.Set(P::InviterName, room::UrlEscape(inviterName));
  out.Set(P::InviteRoomName, r->name);
  int32_t gameType = 0;
  if (const Value* v = r->props.Find(std::string("GameType"))) gameType = static_cast<int32_t>(v->AsInteger(0));
  out.Set(P::GameType, gameType);
  std::string gameConfig;
  // A property that is missing or not a string leaves the configuration empty, and the invitation
  // is still sent.
  if (const Value* v = r->props.Find(std::string("GameConfig")); v && v->As<std::string>()) gameConfig = *v->As<std::string>();
  out.Set(P::GameConfig, gameConfig);
  // The invitation reaches the invited player as an InviteUser response to a request that player
  // never made. The inviter hears back from this method only when it refuses.
  Respond(*invited, Op::InviteUser, Err::Ok, "", std::move(out));
}

// ----- ServerApi

DevServer::Connection* DevServer::ConnectionOfUser(const std::string& uid) {
  // Two steps: user id to connection id, then connection id to the record. The pointer belongs to
  // connections_ and is not to be kept beyond the current call.
  auto it = onlineUsers_.find(uid);
  if (it == onlineUsers_.end()) return nullptr;
  auto c = connections_.find(it->second);
  // A dropped connection can still have its record here, but its user already counts as not online
  // for every method built on this lookup.
  return c == connections_.end() || c->second->dropped ? nullptr : c->second.get();
}

// The cast holds only as long as the lookup above modifies nothing.
const DevServer::Connection* DevServer::ConnectionOfUser(const std::string& uid) const {
  return const_cast<DevServer*>(this)->ConnectionOfUser(uid);
}

// A frame for a user who is not online is discarded: it is not queued, and the caller gets no sign
// of it.
void DevServer::SendToUser(const std::string& uid, const Frame& frame) {
  Connection* c = ConnectionOfUser(uid);
  if (!c) return;
  room::EventData e;
  e.code = Ev::GameProtocol;
  e.parameters.Set(P::Data, frame);
  Send(*c, room::EncodeEvent(e));
}

bool DevServer::IsOnline(const std::string& uid) const { return ConnectionOfUser(uid) != nullptr; }

std::vector<std::string> DevServer::OnlineUsers() const {
  std::vector<std::string> out;
  for (const auto& [uid, id] : onlineUsers_) {
    // An entry in onlineUsers_ is not enough, since its connection may be gone or dropped; this
    // keeps the list in agreement with IsOnline.
    if (ConnectionOfUser(uid)) out.push_back(uid);
  }
  return out;
}

// Inactive actors count as well, so a player who lost the connection still holds the place while
// the actor remains. Rooms are keyed by app version and name together, so the search by name alone
// has to walk them all.
bool DevServer::HoldsPlaceIn(const std::string& uid, const std::string& roomName) const {
  for (const auto& [key, r] : rooms_) {
    if (r->name != roomName) continue;
    for (const auto& [nr, a] : r->actors) {
      if (a.uid == uid) return true;
    }
  }
  return false;
}

std::optional<ServerApi::JoinableRoom> DevServer::JoinableRoomNamed(const std::string& roomName) const {
  for (const auto& [key, r] : rooms_) {
    if (r->name != roomName) continue;
    // A maxPlayers of 0 means no limit. Inactive actors take up places: with maxPlayers 4, three
    // active players and one away make the room full.
    if (!r->isOpen || (r->maxPlayers > 0 && static_cast<int>(r->actors.size()) >= r->maxPlayers)) return std::nullopt;
    JoinableRoom out;
    if (const Value* v = r->props.Find(std::string("GameType"))) out.gameType = static_cast<int32_t>(v->AsInteger(0));
    if (const Value* v = r->props.Find(std::string("GameConfig")); v && v->As<std::string>()) out.gameConfig = *v->As<std::string>();
    return out;
  }
  return std::nullopt;
}

// Returns the bare name, not roomKey, which has the app version in front. Empty stands for not
// online, in no room, or a key that no longer finds a room.
std::string DevServer::RoomOf(const std::string& uid) const {
  const Connection* c = ConnectionOfUser(uid);
  if (!c || c->roomKey.empty()) return {};
  auto it = rooms_.find(c->roomKey);
  return it == rooms_.end() ? std::string() : it->second->name;
}

std::optional<int64_t> DevServer::RoomIntPropertyOf(const std::string& uid, const std::string& key) const {
  const Connection* c = ConnectionOfUser(uid);
  if (!c || c->roomKey.empty()) return std::nullopt;
  auto it = rooms_.find(c->roomKey);
  if (it == rooms_.end()) return std::nullopt;
  const Value* v = it->second->props.Find(key);
  // The smallest int64 serves as the fallback, so that ordinary values such as 0 and -1 are
  // returned as real properties. A property holding exactly that smallest value reads as absent.
  constexpr int64_t kNotInteger = std::numeric_limits<int64_t>::min();
  const int64_t n = v ? v->AsInteger(kNotInteger) : kNotInteger;
  if (n == kNotInteger) return std::nullopt;
  return n;
}

// 0 means no actor, as a room's numbering starts at 1.
int DevServer::ActorOf(const std::string& uid) const {
  const Connection* c = ConnectionOfUser(uid);
  return c && !c->roomKey.empty() ? c->actorNr : 0;
}

std::vector<std::string> DevServer::RoomMatesOf(const std::string& uid) const {
  const Connection* c = ConnectionOfUser(uid);
  if (!c || c->roomKey.empty()) return {};
  const auto it = rooms_.find(c->roomKey);
  if (it == rooms_.end()) return {};
  std::vector<std::string> mates;
  for (const auto& [nr, a] : it->second->actors) {
    // Players who are away are left out, unlike in HoldsPlaceIn. The user asked about is not
    // filtered out, so callers wanting only the others must skip that id.
    if (a.active && !a.uid.empty()) mates.push_back(a.uid);
  }
  return mates;
}

// Sends the client a JoinRandomGame response with the room name and this server's address and
// port. No place is reserved and no room state changes here; a user who is not online is ignored.
void DevServer::BeginRandomJoin(const std::string& uid, const std::string& roomName) {
  Connection* c = ConnectionOfUser(uid);
  if (!c) return;
  Parameters out;
  out.Set(P::RoomName, roomName);
  out.Set(P::GameServerAddress, settings_.address + ":" + std::to_string(boundPort_));
  Respond(*c, Op::JoinRandomGame, Err::Ok, "", std::move(out));
}

}  // namespace devserver
