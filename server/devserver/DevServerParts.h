#pragma once
// The devserver's inner records (connections, actors, rooms, transports) and the small helpers
// its parts share. Only the devserver's own sources include this.

#include <enet/enet.h>

#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/Codes.h"
#include "platform/room/CryptoSession.h"
#include "platform/room/HeldAcknowledgements.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/DevServer.h"
#include "server/devserver/RequestBudget.h"

namespace devserver::parts {

using room::Parameters;

// Computer players' ids (the master writes their keys and raises their events).
constexpr int kFirstComputerPlayer = 50;
constexpr int kLastComputerPlayer = 59;

inline std::string RoomKey(const std::string& appVersion, const std::string& name) { return appVersion + '\n' + name; }

inline const std::string* GetString(const Parameters& p, uint8_t key) { return p.Get<std::string>(key); }

inline bool GetBool(const Parameters& p, uint8_t key, bool fallback = false) {
  const bool* b = p.Get<bool>(key);
  return b ? *b : fallback;
}

}  // namespace devserver::parts

namespace devserver {

// The names every part of the devserver uses.
using room::ErrorCode::InvalidParameters;
using room::HeldAcknowledgements;
using room::Hashtable;
using room::Log;
using room::LogLevel;
using room::Parameters;
using room::Value;
namespace P = room::ParameterCode;
namespace Op = room::OperationCode;
namespace Ev = room::EventCode;
namespace Err = room::ErrorCode;
using namespace parts;

struct DevServer::Connection {
  uint32_t id = 0;
  ENetPeer* peer = nullptr;
  room::CryptoSession crypto;
  bool keyed = false;
  bool authenticated = false;
  bool dropped = false;
  std::string uid;
  std::string nickname;
  std::string appVersion;
  bool inLobby = false;
  std::string roomKey;
  uint64_t roomId = 0;  // the room's id while roomKey names it (see RoomOfConnection)
  int actorNr = 0;
  uint32_t addressHost = 0;
  int failedLogins = 0;
  int64_t connectedAtMs = 0;
  int64_t lastHeardMs = 0;
  int64_t lastRequestMs = 0;    // its last operation (pings are not operations)
  size_t logins = 0;            // authentications asked for
  bool backFromRoom = false;    // left a room since its last authentication
  bool loginPending = false;    // one is with the hook's worker
  RequestBudget budget;         // of its game-server requests
  std::deque<room::OperationRequest> waiting;  // requests past the budget, in arrival order
  size_t transport = 0;  // the host serving its peer
  HeldAcknowledgements held;
  int64_t releaseAtMs = 0;        // the room's tick `held` waits for
  uint32_t heldSinceTransportMs = 0;  // and on the transport's clock: the wait is bounded in real time
};

struct DevServer::Actor {
  int nr = 0;
  std::string uid;
  std::string nick;
  Hashtable props;
  bool active = true;
  int64_t inactiveSince = 0;
  uint32_t connection = 0;
};

struct DevServer::CachedEvent {
  uint8_t code = 0;
  int sender = 0;
  Value data;
  bool global = false;
  size_t bytes = 0;  // encoded, as every joiner receives it
};

struct DevServer::ServerRoom {
  uint64_t id = 0;  // never reused: looked up by id where it is found every record or tick
  std::string key;
  std::string name;
  std::string appVersion;
  Hashtable props;  // custom string keys and the well-known byte keys
  bool isOpen = true;
  int maxPlayers = 0;
  int playerTtl = 0;
  int emptyRoomTtl = 0;
  bool cleanupCache = true;
  bool publishUserId = false;
  std::map<int, Actor> actors;
  int nextActor = 1;
  int master = 0;
  std::vector<CachedEvent> cache;
  size_t cacheBytes = 0;
  bool cacheFullLogged = false;
  int64_t emptySince = 0;
  int64_t noPlayersSince = 0;  // while the relay runs with nobody active
  int64_t startWaitSince = 0;  // while an announced scene waits for its session
  bool startWaitLogged = false;
  std::set<int> lateRepeatsLogged;  // members told about, this session
  bool silentLogged = false;        // a silent member told about, this session
  std::string creator;         // the account that created the room
  // The mode its members may play: what it was made for, or a checked write moved it to. A
  // scene naming its own difficulty leaves it.
  GameServerHook::RoomMode mode;
  // The scenes behind an unlock of their own that a checked write (or the room's making) brought
  // it to: coming back to one is the run's own scene change.
  std::set<std::string> enteredScenes;
  int64_t lastPlayedMs = 0;    // a player's last join, property change or event
  InputRelay relay;
  int64_t scheduledTickMs = -1;  // the due time of its entry on the tick schedule

  explicit ServerRoom(RelaySettings s) : relay(s) {}
};

// The message of a frame its transport thread opened, decoded there as well (whether it is
// well-formed, and why not); the room logic hands it back with the packet, to be freed by the
// thread that made it.
struct DevServer::DecodedMessage {
  bool ok = false;
  room::Message message;
  std::string error;
};

// One host serving the port, with what its reads need to hold acknowledgements back. With
// several, each runs on a thread of its own (TransportLoop), which holds hostMutex whenever it
// touches the host or the state below that the thread owns: the room logic hands it what to
// send (the outbox) and takes its events (the inbox), and while the thread waits the room logic
// may take hostMutex to hand its sends to the host itself.
struct DevServer::Transport {
  std::mutex hostMutex;
  size_t index = 0;
  RealtimeSpell realtime;  // ServerSettings::transportThreadRealtimePriority, on its thread
  ENetHost* host = nullptr;
  // A socket of ours that puts an end marker behind what the host's socket holds, so that a
  // read stops there before the transport sends (-1: none, every read acknowledges at once).
  int markerSocket = -1;
  uint32_t markerHost = 0;  // its address, as the transport reports senders
  uint16_t markerPort = 0;
  int markersInFlight = 0;
  bool markerReached = false;
  std::vector<uint16_t> heardPeers;  // transport peers heard from in the current read
  std::vector<bool> heardFlags;      // by peer index
  uint16_t lastHeard = 0;            // the peer of the datagram read last, if below the peer count
  uint32_t lastServiceMs = 0;        // on the transport's clock

  // With a thread of its own:
  // Release: a packet the host read, handled: destroyed by the thread that made it.
  enum class Kind : uint8_t { Packet, DisconnectLater, DisconnectNow, Release };
  struct Outgoing {
    ENetPeer* peer = nullptr;
    uint32_t connection = 0;  // skipped unless the peer still serves it
    Kind kind = Kind::Packet;
    ENetPacket* packet = nullptr;
    uint32_t data = 0;  // of a disconnection
    int64_t tickDueMs = 0;  // a relay tick's packet: when the tick was due (measured only)
    DecodedMessage* decoded = nullptr;  // released with its packet
  };
  // What one Service() sent: it joins the outbox at its end, so that a tick reaches the host in
  // one go with everything else of that call.
  std::vector<Outgoing> pending;  // the room logic's thread
  std::mutex outboxMutex;
  std::vector<Outgoing> outbox;
  std::vector<Outgoing> draining;  // under hostMutex
  std::vector<Outgoing> releasing;  // packets the room logic's drain left to this thread to free
  // The receive keys of its connections, handed over by the room logic after each key
  // exchange (the key does not change after): sealed frames are opened as they are read, off
  // the room logic's thread, which keeps their order and counts their sequence.
  struct OpenKey {
    ENetPeer* peer = nullptr;
    uint32_t connection = 0;  // 0: none
    room::CryptoSession::ReceiveKey key{};
    void Clear();
  };
  std::vector<OpenKey> pendingKeys;  // the room logic's thread, joins keyOutbox with `pending`
  std::vector<OpenKey> keyOutbox;    // under outboxMutex
  std::vector<OpenKey> openKeys;     // by peer index, the transport's thread
  std::atomic<uint64_t> framesOpened{0};
  int wakeFd = -1;                 // an eventfd: the outbox has something
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> sent{0};   // datagrams, as of the last flush
  std::thread thread;
  std::vector<ReceivedEvent> taken;  // events of the current read, for the room logic
  // Acknowledgements held by peer index, and since when (transport clock); the peers holding.
  std::unique_ptr<HeldAcknowledgements[]> held;
  std::vector<uint32_t> heldSinceMs;
  std::vector<uint16_t> holdingPeers;
  // Written by the room logic: when the next relay tick of the peer's room is due (server
  // clock), -1 for none. A stale value ages out on its own (see HoldAtTransport).
  std::unique_ptr<std::atomic<int64_t>[]> tickDueMs;
  // With measureTickHandoff: the ticks handed to the host since its last flush (the room
  // logic's thread without transport threads), and their lateness at the flushes so far.
  std::vector<int64_t> ticksInFlush;
  std::vector<uint32_t> handoff;
  int64_t handoffMaxUs = 0;

  uint16_t IndexOf(const ENetPeer& p) const { return static_cast<uint16_t>(&p - host->peers); }
};

}  // namespace devserver
