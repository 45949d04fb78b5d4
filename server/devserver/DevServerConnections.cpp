// Connections and their sessions: keying, requests, login and the lobby.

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
#include <utility>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/HeldAcknowledgements.h"
#include "platform/room/RoomLog.h"
#include "platform/room/UrlEscape.h"
#include "platform/room/WireReader.h"
#include "platform/room/WireWriter.h"
#include "server/devserver/DevServerParts.h"

namespace devserver {

// ----- transport

void DevServer::OnConnect(const ReceivedEvent& e) {
  ENetPeer* peer = e.peer;
  Transport& t = TransportOf(*peer);
  // A connection refused at once (its transport thread has named it already).
  auto refuse = [&](const std::string& why) {
    Log(LogLevel::Warning, "devserver: connection refused: " + why);
    if (threaded_) {
      Connection named;
      named.id = e.connection;
      named.transport = t.index;
      QueueOutgoing(named, peer, static_cast<int>(Transport::Kind::DisconnectNow), nullptr, 2);
    } else {
      enet_peer_disconnect_now(peer, 2);
    }
  };
  // Several hosts serve the port, each with room for the whole bound.
  if (connections_.size() >= settings_.maxConnections && !MakeRoomFor(e.addressHost)) {
    refuse(std::to_string(connections_.size()) + " connections already");
    return;
  }
  RequestBudget& connects = connectBudgets_[e.addressHost];
  connects.Refill(clock_.NowMs(), settings_.addressConnectsPerSecond, settings_.addressConnectBurst);
  if (!connects.HasOne()) {
    refuse("its address connects too often");
    return;
  }
  connects.TakeOne();
  size_t fromAddress = 0;
  for (const auto& [id, other] : connections_) fromAddress += other->addressHost == e.addressHost;
  if (fromAddress >= settings_.maxConnectionsPerAddress) {
    refuse(std::to_string(fromAddress) + " connections from its address already");
    return;
  }
  auto c = std::make_unique<Connection>();
  c->id = threaded_ ? e.connection : nextConnectionId_.fetch_add(1);
  c->peer = peer;
  c->transport = t.index;
  c->addressHost = e.addressHost;
  c->connectedAtMs = c->lastHeardMs = c->lastRequestMs = clock_.NowMs();
  if (!threaded_) {
    peer->data = reinterpret_cast<void*>(static_cast<uintptr_t>(c->id));
    // The transport's packet throttle also shrinks the window of reliable data in flight when
    // the round trip wobbles (a busy machine): every relay tick then waits behind the last
    // one's acknowledgement and the queue grows without end. Everything we send is reliable
    // and small, so the throttle never decelerates (the peer learns the same settings).
    enet_peer_throttle_configure(peer, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
  }
  connections_[c->id] = std::move(c);
}

void DevServer::LogOversized(size_t bytes) {
  int64_t now = clock_.NowMs();
  ++oversizedDropped_;
  if (lastOversizedLogMs_ >= 0 && now - lastOversizedLogMs_ < settings_.oversizedLogIntervalMs) return;
  Log(LogLevel::Warning, "devserver: " + std::to_string(oversizedDropped_) + " datagram(s) over " +
                             std::to_string(settings_.maxPacketBytes) + " bytes dropped (last: " +
                             std::to_string(bytes) + " bytes)");
  oversizedDropped_ = 0;
  lastOversizedLogMs_ = now;
}

void DevServer::Evict(uint32_t id, const std::string& reason) {
  auto it = connections_.find(id);
  if (it == connections_.end()) return;
  Connection& c = *it->second;
  Log(LogLevel::Warning, "devserver: closing connection " + std::to_string(c.id) + ": " + reason);
  ENetPeer* peer = c.peer;
  c.peer = nullptr;
  OnDisconnect(c);
  // At once, so that the slot is free for someone else (no disconnect event follows).
  if (peer && threaded_) {
    QueueOutgoing(c, peer, static_cast<int>(Transport::Kind::DisconnectNow), nullptr, 3);
  } else if (peer) {
    peer->data = nullptr;
    enet_peer_disconnect_now(peer, 3);
  }
  connections_.erase(it);
}

void DevServer::ExpireConnections(int64_t now) {
  std::vector<std::pair<uint32_t, std::string>> expired;
  // These guard against silent peers, whose clients ping and time out on the wall clock: at a
  // faster test clock they span as many of the wall clock's seconds as in play.
  const int64_t scale = clock_.Scale();
  for (const auto& [id, c] : connections_) {
    if (!c->authenticated && now - c->connectedAtMs >= settings_.handshakeTimeoutMs * scale) {
      expired.emplace_back(id, "no login within " + std::to_string(settings_.handshakeTimeoutMs) + " ms");
    } else if (now - c->lastHeardMs >= settings_.idleTimeoutMs * scale) {
      expired.emplace_back(id, "silent for " + std::to_string(settings_.idleTimeoutMs) + " ms");
    } else if (c->authenticated && settings_.loginIdleTimeoutMs > 0 && now - c->lastRequestMs >= settings_.loginIdleTimeoutMs * scale) {
      expired.emplace_back(id, "logged in but no request for " + std::to_string(settings_.loginIdleTimeoutMs) + " ms");
    }
  }
  for (const auto& [id, reason] : expired) Evict(id, reason);
  // The budgets of addresses that have no connection left and are full again are forgotten.
  for (auto it = addressBudgets_.begin(); it != addressBudgets_.end();) {
    it->second.Refill(now, settings_.addressRequestsPerSecond, settings_.addressRequestBurst);
    const bool used = std::any_of(connections_.begin(), connections_.end(),
                                  [&](const auto& e) { return e.second->addressHost == it->first; });
    it = !used && it->second.Full(settings_.addressRequestBurst) ? addressBudgets_.erase(it) : std::next(it);
  }
  for (auto it = connectBudgets_.begin(); it != connectBudgets_.end();) {
    it->second.Refill(now, settings_.addressConnectsPerSecond, settings_.addressConnectBurst);
    it = it->second.Full(settings_.addressConnectBurst) ? connectBudgets_.erase(it) : std::next(it);
  }
}

void DevServer::ExpireIdleRooms(int64_t now) {
  if (settings_.idleRoomTimeoutMs <= 0) return;
  std::vector<std::string> idle;
  for (const auto& [key, r] : rooms_) {
    if (now - r->lastPlayedMs >= settings_.idleRoomTimeoutMs) idle.push_back(key);
  }
  for (const std::string& key : idle) {
    auto it = rooms_.find(key);
    if (it == rooms_.end()) continue;
    std::vector<uint32_t> players;
    for (const auto& [nr, a] : it->second->actors) {
      if (a.active) players.push_back(a.connection);
    }
    // Only rooms someone holds: an empty one goes by its own time-to-live.
    if (players.empty()) continue;
    Log(LogLevel::Warning, "devserver: room '" + it->second->name + "' closed: nobody played in it for " +
                               std::to_string(settings_.idleRoomTimeoutMs) + " ms");
    for (uint32_t id : players) Evict(id, "its room saw no play for " + std::to_string(settings_.idleRoomTimeoutMs) + " ms");
    it = rooms_.find(key);
    if (it != rooms_.end()) {
      it->second->relay.End();
      EraseRoom(it);
    }
  }
}

void DevServer::Drop(Connection& c, const std::string& reason) {
  Log(LogLevel::Warning, "devserver: dropping connection " + std::to_string(c.id) + ": " + reason);
  c.dropped = true;
  if (!c.peer) return;
  if (!threaded_) {
    enet_peer_disconnect_later(c.peer, 1);
    return;
  }
  // After what was sent to it before, which still waits for its transport thread.
  QueueOutgoing(c, c.peer, static_cast<int>(Transport::Kind::DisconnectLater), nullptr, 1);
}

void DevServer::Send(Connection& c, const std::vector<uint8_t>& message) {
  if (!c.peer || c.dropped) return;
  // Sealed or framed straight into the transport's packet: no frame of our own per send.
  ENetPacket* packet;
  if (c.keyed) {
    packet = enet_packet_create(nullptr, room::CryptoSession::SealedBytes(message.size()), ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    c.crypto.SealInto(message, packet->data);
  } else {
    packet = enet_packet_create(nullptr, message.size() + 1, ENET_PACKET_FLAG_RELIABLE);
    if (!packet) return;
    packet->data[0] = room::FrameType::Plain;
    if (!message.empty()) std::memcpy(packet->data + 1, message.data(), message.size());
  }
  QueuePacket(c, packet);
}

void DevServer::Respond(Connection& c, uint8_t op, int16_t code, const std::string& debug, Parameters params) {
  room::OperationResponse response;
  response.code = op;
  response.returnCode = code;
  response.debugMessage = debug;
  response.parameters = std::move(params);
  Send(c, room::EncodeResponse(response));
}

void DevServer::OnReceive(Connection& c, const uint8_t* data, size_t size, int opened, size_t messageBytes,
                          const DecodedMessage* decoded) {
  std::span<const uint8_t> frame(data, size);
  if (frame.empty()) {
    Log(LogLevel::Warning, "devserver: empty datagram from connection " + std::to_string(c.id) + " dropped");
    return;
  }
  std::vector<uint8_t>& plain = openBuffer_;  // kept between messages: no buffer per record
  std::span<const uint8_t> body;  // the message's bytes
  std::string error;
  switch (frame[0]) {
    case room::FrameType::KeyExchangeRequest: {
      room::CryptoSession::PublicKey clientKey;
      if (c.keyed || !room::DecodeKeyExchange(frame, room::FrameType::KeyExchangeRequest, clientKey) ||
          !c.crypto.DeriveAsServer(clientKey)) {
        Drop(c, "bad key exchange");
        return;
      }
      auto reply = room::EncodeKeyExchange(room::FrameType::KeyExchangeResponse, c.crypto.publicKey());
      QueuePacket(c, enet_packet_create(reply.data(), reply.size(), ENET_PACKET_FLAG_RELIABLE));
      c.keyed = true;
      // The peer's transport thread opens what it seals from now on (it gets the key before
      // the reply leaves).
      if (threaded_ && c.peer) transports_[c.transport]->pendingKeys.push_back({c.peer, c.id, c.crypto.receiveKey()});
      return;
    }
    case room::FrameType::Sealed:
      if (!c.keyed) {
        Drop(c, "sealed frame before the key exchange");
        return;
      }
      if (opened != 0) {
        // Opened where it was read: only its place in the sequence is left to check.
        if (!c.crypto.TakeOpened(frame, opened > 0, error)) {
          Drop(c, error);
          return;
        }
        body = frame.subspan(room::CryptoSession::kSealedHeaderBytes, messageBytes);
        break;
      }
      if (!c.crypto.Open(frame, plain, error)) {
        Drop(c, error);
        return;
      }
      body = plain;
      break;
    case room::FrameType::Plain:
      if (c.keyed) {
        Log(LogLevel::Warning, "devserver: plain frame after the key exchange dropped");
        return;
      }
      // Nothing but the key exchange is served in the clear: a large clear frame is not worth
      // decoding, whatever it holds.
      if (frame.size() > settings_.maxClearFrameBytes) {
        Log(LogLevel::Warning, "devserver: clear frame of " + std::to_string(frame.size()) +
                                   " bytes before the key exchange dropped unread");
        return;
      }
      body = frame.subspan(1);
      break;
    default:
      Log(LogLevel::Warning, "devserver: unknown frame type " + std::to_string(frame[0]) + " dropped");
      return;
  }
  room::Message decodedHere;
  const bool sealedAndDecoded = decoded && opened > 0;
  if (sealedAndDecoded ? !decoded->ok : !room::DecodeMessage(body, decodedHere, error)) {
    Log(LogLevel::Warning, "devserver: malformed message from connection " + std::to_string(c.id) +
                               " dropped: " + (sealedAndDecoded ? decoded->error : error));
    return;
  }
  const room::Message& message = sealedAndDecoded ? decoded->message : decodedHere;
  if (message.type == room::MessageType::Ping) {
    if (c.keyed) Send(c, room::EncodePong(message.pingToken, clock_.NowMs()));
    return;
  }
  if (message.type != room::MessageType::OperationRequest) {
    Log(LogLevel::Warning, "devserver: message type " + std::to_string(message.type) + " from a client dropped");
    return;
  }
  if (!c.keyed) {
    Respond(c, message.request.code, Err::EncryptionRequired, "exchange keys first: nothing is done in the clear");
    return;
  }
  AdmitRequest(c, message.request);
}

namespace {
// The operations the game server answers, on the room thread.
bool Budgeted(uint8_t code) { return code == Op::GameProtocol || code == Op::FindFriends || code == Op::InviteUser; }
}  // namespace

void DevServer::RunRequest(Connection& c, const room::OperationRequest& request) {
  try {
    HandleRequest(c, request);
  } catch (const std::exception& e) {
    Log(LogLevel::Error, std::string("devserver: operation failed: ") + e.what());
    Respond(c, request.code, InvalidParameters, e.what());
  }
}

bool DevServer::TakeBudget(Connection& c, int64_t now) {
  RequestBudget& address = addressBudgets_[c.addressHost];
  c.budget.Refill(now, settings_.requestsPerSecond, settings_.requestBurst);
  address.Refill(now, settings_.addressRequestsPerSecond, settings_.addressRequestBurst);
  if (!c.budget.HasOne() || !address.HasOne()) return false;
  c.budget.TakeOne();
  address.TakeOne();
  return true;
}

void DevServer::AdmitRequest(Connection& c, const room::OperationRequest& request) {
  if (c.dropped) return;
  // Behind requests already waiting, whatever it is: a connection's requests keep their order.
  if (c.waiting.empty() && (!Budgeted(request.code) || TakeBudget(c, clock_.NowMs()))) {
    RunRequest(c, request);
    return;
  }
  if (c.waiting.size() >= settings_.maxWaitingRequests) {
    // At once: what it sends meanwhile is not even read.
    Evict(c.id, "more than " + std::to_string(settings_.maxWaitingRequests) + " requests waiting for its budget");
    return;
  }
  if (c.waiting.empty()) waitingConnections_.push_back(c.id);
  c.waiting.push_back(request);
  requestsDeferred_++;
}

void DevServer::ServeWaitingRequests(int64_t now) {
  std::vector<uint32_t> still;
  for (const uint32_t id : std::vector<uint32_t>(std::move(waitingConnections_))) {
    for (;;) {
      // Looked up again each time: a request may close connections.
      auto it = connections_.find(id);
      if (it == connections_.end()) break;
      Connection& c = *it->second;
      if (c.dropped || c.waiting.empty()) {
        c.waiting.clear();
        break;
      }
      if (Budgeted(c.waiting.front().code) && !TakeBudget(c, now)) {
        still.push_back(id);
        break;
      }
      const room::OperationRequest request = std::move(c.waiting.front());
      c.waiting.pop_front();
      RunRequest(c, request);
    }
  }
  // Connections that began waiting while these ran were added meanwhile.
  for (const uint32_t id : waitingConnections_) {
    if (std::find(still.begin(), still.end(), id) == still.end()) still.push_back(id);
  }
  waitingConnections_ = std::move(still);
}

bool DevServer::MakeRoomFor(uint32_t addressHost) {
  std::map<uint32_t, size_t> byAddress;
  for (const auto& [id, c] : connections_) byAddress[c->addressHost]++;
  auto most = std::max_element(byAddress.begin(), byAddress.end(),
                               [](const auto& a, const auto& b) { return a.second < b.second; });
  if (most == byAddress.end() || most->first == addressHost || most->second <= byAddress[addressHost] + 1) return false;
  // That address's connection longest without a request, outside rooms: a newcomer never takes
  // a room player's place (a flood of newcomers from another address closed players in matches
  // when their address held only players).
  Connection* victim = nullptr;
  for (const auto& [id, c] : connections_) {
    if (c->addressHost != most->first || !c->roomKey.empty()) continue;
    if (!victim || c->lastRequestMs < victim->lastRequestMs) victim = c.get();
  }
  if (!victim) return false;
  Evict(victim->id, "the server is full and its address holds the most connections");
  return true;
}

void DevServer::OnDisconnect(Connection& c) {
  roomsChanged_ = true;  // its login's state may be over the bound now
  if (!c.roomKey.empty()) {
    ServerRoom* r = RoomOfConnection(c);
    bool inactive = r && r->playerTtl != 0;
    LeaveRoom(c, inactive, false, false);
  }
  if (c.authenticated) {
    auto it = onlineUsers_.find(c.uid);
    if (it != onlineUsers_.end() && it->second == c.id) {
      onlineUsers_.erase(it);
      const int64_t now = clock_.NowMs();
      departed_[c.uid] = now;
      departedOrder_.emplace_back(now, c.uid);
    }
    hook_.OnDisconnected(c.uid);
  }
}

void DevServer::HandleRequest(Connection& c, const room::OperationRequest& request) {
  const Parameters& p = request.parameters;
  c.lastRequestMs = clock_.NowMs();
  if (request.code != Op::Authenticate && !c.authenticated) {
    Respond(c, request.code, Err::NotAllowedInState, "authenticate first");
    return;
  }
  switch (request.code) {
    case Op::Authenticate: OpAuthenticate(c, p); break;
    case Op::JoinLobby: OpJoinLobby(c); break;
    case Op::LeaveLobby: OpLeaveLobby(c); break;
    case Op::JoinGame: OpJoinGame(c, p); break;
    case Op::Leave: OpLeave(c, p); break;
    case Op::SetProperties: OpSetProperties(c, p); break;
    case Op::RaiseEvent: OpRaiseEvent(c, p); break;
    case Op::GameProtocol: OpGameProtocol(c, p); break;
    case Op::FindFriends: OpFindFriends(c, p); break;
    case Op::InviteUser: OpInviteUser(c, p); break;
    default:
      Log(LogLevel::Warning, "devserver: unknown operation " + std::to_string(request.code));
      Respond(c, request.code, Err::InvalidOperation, "unknown operation " + std::to_string(request.code));
      break;
  }
  // Playing in a room: joining it, its properties, its events (a match's input). Messages to the
  // game server are not play.
  if (request.code == Op::JoinGame || request.code == Op::SetProperties || request.code == Op::RaiseEvent) {
    if (ServerRoom* r = c.roomKey.empty() ? nullptr : RoomOfConnection(c)) r->lastPlayedMs = c.lastRequestMs;
  }
}

// ----- login and lobby

bool DevServer::CountLogin(Connection& c) {
  // Every login asked for counts, whatever its answer would be (a refusal, or "still being
  // checked" while the hook works on one): past the bound the connection is closed and its
  // address slowed, so that login spam costs the room logic a handful of answers, not one each.
  if (++c.logins <= settings_.maxLoginsPerConnection) return true;
  Respond(c, Op::Authenticate, Err::InvalidAuthentication, "too many logins on one connection");
  SlowAddress(c.addressHost);
  Drop(c, "asked for more than " + std::to_string(settings_.maxLoginsPerConnection) + " logins");
  return false;
}

void DevServer::OpAuthenticate(Connection& c, const Parameters& p) {
  // The first login after leaving a room may be the client's way back to the lobby, a re-login
  // of its own account: that one is not counted (a client plays any number of runs on one
  // connection). Any other login after a leave counts as ever, so leaving rooms mints nothing.
  const bool backFromRoom = std::exchange(c.backFromRoom, false);
  if (!backFromRoom && !CountLogin(c)) return;
  const std::string* appId = GetString(p, P::AppId);
  if (!appId || *appId != settings_.appId) {
    Respond(c, Op::Authenticate, Err::InvalidAuthentication, "unknown application id");
    return;
  }
  LoginRequest request;
  if (const std::string* v = GetString(p, P::AppVersion)) request.appVersion = *v;
  if (const uint8_t* t = p.Get<uint8_t>(P::AuthType)) request.authType = *t;
  if (const std::string* q = GetString(p, P::AuthParameters)) request.parameters = room::ParseQueryString(*q);
  if (const std::string* u = GetString(p, P::UserId)) request.claimedUserId = *u;
  request.isRelogin = request.Get("loginType") == "-1";
  if (const std::string* secret = GetString(p, P::Secret)) request.secret = *secret;
  if (backFromRoom) {
    const std::string uid = request.Get("uid").empty() ? request.claimedUserId : request.Get("uid");
    const bool ownRelogin = request.isRelogin && c.authenticated && !uid.empty() && uid == c.uid;
    if (!ownRelogin && !CountLogin(c)) return;
  }

  // Guesses of secrets and passwords are throttled: an address past its share is refused
  // before anything is checked.
  if (AddressThrottled(c.addressHost)) {
    Log(LogLevel::Warning, "devserver: too many refused logins from connection " + std::to_string(c.id) + "'s address");
    Respond(c, Op::Authenticate, Err::InvalidAuthentication, "too many refused logins: try again later");
    SendLoginRefusal(c);
    if (!CountFailedLogin(c)) Drop(c, "too many refused logins");
    return;
  }
  if (request.isRelogin) {
    std::string uid = request.Get("uid");
    if (uid.empty()) uid = request.claimedUserId;
    if (uid.empty() || request.secret.empty() || !hook_.CheckSessionSecret(uid, request.secret)) {
      Log(LogLevel::Warning, "devserver: re-login by uid '" + uid + "' without the session secret refused");
      Respond(c, Op::Authenticate, Err::InvalidAuthentication, "a re-login needs the session secret of the last login");
      SendLoginRefusal(c);
      if (!CountFailedLogin(c)) Drop(c, "too many refused logins");
      return;
    }
  }

  if (c.loginPending) {
    Respond(c, Op::Authenticate, Err::InvalidAuthentication, "a login of this connection is still being checked");
    return;
  }
  const uint64_t ticket = nextLoginTicket_++;
  const bool joinsRoom = p.Contains(P::RoomName);
  std::optional<LoginResult> now = hook_.BeginLogin(ticket, request, {c.id, c.addressHost});
  if (!now) {
    c.loginPending = true;
    pendingLogins_[ticket] = {c.id, std::move(request), joinsRoom};
    return;
  }
  FinishAuthenticate(c, request, std::move(*now), joinsRoom);
}

void DevServer::TakeFinishedLogins() {
  for (FinishedLogin& f : hook_.TakeFinishedLogins()) {
    auto pending = pendingLogins_.find(f.ticket);
    if (pending == pendingLogins_.end()) continue;
    PendingLogin login = std::move(pending->second);
    pendingLogins_.erase(pending);
    auto it = connections_.find(login.connection);
    if (it == connections_.end() || it->second->dropped) continue;  // gone while it waited
    it->second->loginPending = false;
    FinishAuthenticate(*it->second, login.request, std::move(f.result), login.joinsRoom);
  }
}

void DevServer::FinishAuthenticate(Connection& c, const LoginRequest& request, LoginResult result, bool joinsRoom) {
  if (result.accepted && c.authenticated && !c.roomKey.empty() && result.uid != c.uid) {
    result.accepted = false;
    result.refusalMessage = "cannot change the account inside a room";
  }
  room::EventData reply;
  reply.code = Ev::GameProtocol;
  reply.parameters.Set(P::Data, result.loginReply);
  if (!result.accepted) {
    Log(LogLevel::Info, "devserver: login refused: " + result.refusalMessage);
    Respond(c, Op::Authenticate, Err::InvalidAuthentication, result.refusalMessage);
    if (!result.loginReply.empty()) Send(c, room::EncodeEvent(reply));
    if (!CountFailedLogin(c)) Drop(c, "too many refused logins");
    return;
  }
  if (auto it = onlineUsers_.find(result.uid); it != onlineUsers_.end() && it->second != c.id) {
    auto other = connections_.find(it->second);
    if (other != connections_.end()) {
      // The old connection may be dead (a killed client): it leaves its room now, keeping its
      // place when the room keeps places, so that this login can rejoin at once.
      Connection& old = *other->second;
      if (ServerRoom* r = RoomOfConnection(old)) LeaveRoom(old, r->playerTtl != 0, false, false);
      Drop(old, "account logged in on another connection");
    }
  }
  bool firstLogin = !c.authenticated;
  if (c.authenticated && c.uid != result.uid) {
    auto bound = onlineUsers_.find(c.uid);
    if (bound != onlineUsers_.end() && bound->second == c.id) onlineUsers_.erase(bound);
  }
  c.authenticated = true;
  c.uid = result.uid;
  c.nickname = result.nickname;
  c.appVersion = request.appVersion;
  onlineUsers_[c.uid] = c.id;
  departed_.erase(c.uid);
  std::string secret = hook_.IssueSessionSecret(c.uid, request);
  Parameters out;
  out.Set(P::UserId, c.uid);
  if (!secret.empty()) out.Set(P::Secret, secret);
  Respond(c, Op::Authenticate, Err::Ok, "", std::move(out));
  if (!result.loginReply.empty()) Send(c, room::EncodeEvent(reply));
  for (const Frame& frame : result.afterReply) {
    reply.parameters.Set(P::Data, frame);
    Send(c, room::EncodeEvent(reply));
  }
  // The lobby is joined automatically, unless the client comes back to rejoin a room.
  if (firstLogin && c.roomKey.empty() && !joinsRoom) PushLobby(c);
}

void DevServer::SendLoginRefusal(Connection& c) {
  room::EventData reply;
  reply.code = Ev::GameProtocol;
  reply.parameters.Set(P::Data, hook_.LoginRefusal(settings_.reloginRefusedCode));
  Send(c, room::EncodeEvent(reply));
}

bool DevServer::AddressThrottled(uint32_t addressHost) {
  auto it = failedLogins_.find(addressHost);
  if (it == failedLogins_.end()) return false;
  if (clock_.NowMs() - it->second.since >= settings_.failedLoginWindowMs) {
    failedLogins_.erase(it);
    return false;
  }
  return it->second.count >= settings_.maxFailedLoginsPerAddress;
}

void DevServer::SlowAddress(uint32_t addressHost) {
  // Its connection budget is spent: it gets new connections only as the budget refills, not
  // in a burst, and each comes with its own bounded logins.
  RequestBudget& connects = connectBudgets_[addressHost];
  connects.Refill(clock_.NowMs(), settings_.addressConnectsPerSecond, settings_.addressConnectBurst);
  connects.tokens = 0;
}

bool DevServer::CountFailedLogin(Connection& c) {
  const int64_t now = clock_.NowMs();
  // The table stays small: windows that ended are forgotten once it grows.
  if (failedLogins_.size() >= settings_.maxConnections) {
    std::erase_if(failedLogins_, [&](const auto& e) { return now - e.second.since >= settings_.failedLoginWindowMs; });
  }
  FailedLogins& f = failedLogins_[c.addressHost];
  if (f.count == 0 || now - f.since >= settings_.failedLoginWindowMs) f = {now, 0};
  ++f.count;
  return ++c.failedLogins < settings_.maxFailedLoginsPerConnection;
}

void DevServer::PushLobby(Connection& c) {
  c.inLobby = true;
  // This server has one lobby per application version: its players in the lobby and its rooms
  // that hold a player (an empty one only waits for its expiry).
  int32_t players = 0;
  for (const auto& [id, other] : connections_) {
    if (other->inLobby && other->appVersion == c.appVersion) ++players;
  }
  int32_t rooms = 0;
  for (const auto& [key, r] : rooms_) {
    if (r->appVersion == c.appVersion && !r->actors.empty()) ++rooms;
  }
  Parameters statistics;
  statistics.Set(P::LobbyNames, std::vector<std::string>{kLobbyName});
  statistics.Set(P::LobbyTypes, std::vector<int32_t>{0});
  statistics.Set(P::LobbyPlayerCounts, std::vector<int32_t>{players});
  statistics.Set(P::LobbyRoomCounts, std::vector<int32_t>{rooms});
  Respond(c, Op::JoinLobby, Err::Ok, "", std::move(statistics));
}

void DevServer::OpJoinLobby(Connection& c) {
  if (!c.roomKey.empty()) {
    Respond(c, Op::JoinLobby, Err::NotAllowedInState, "leave the room first");
    return;
  }
  PushLobby(c);
}

void DevServer::OpLeaveLobby(Connection& c) {
  c.inLobby = false;
  Respond(c, Op::LeaveLobby, Err::Ok, "");
}

}  // namespace devserver
