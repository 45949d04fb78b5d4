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

namespace devserver {

using room::ErrorCode::InvalidParameters;
using room::Hashtable;
using room::Log;
using room::LogLevel;
using room::Parameters;
using room::Value;
namespace P = room::ParameterCode;
namespace Op = room::OperationCode;
namespace Ev = room::EventCode;
namespace Err = room::ErrorCode;

namespace {

// Transport calls of one Service() while datagrams keep waiting (each reads up to 256).
constexpr int kMaxReceiveRounds = 32;
// The time slice the devserver's threads ask for (the scheduler's smallest).
constexpr uint64_t kTimeSliceNs = 100'000;
// A transport thread's longest wait: the transport's own timers (resends, pings) want a call
// every few ms.
constexpr int kTransportIdleWaitMs = 5;
// Events the transport threads may hold for a room logic that has fallen behind; past it they
// leave datagrams in the socket (the kernel drops beyond its buffer, the peers resend).
constexpr size_t kMaxInboxEvents = size_t{1} << 16;
// Time-to-live and timeouts are checked this often (server clock), and after a player left.
constexpr int64_t kRoomPassIntervalMs = 10;

// Per-player keys that carry a player's own account data: only that player may write them, or
// the master for computer players (ids 50 to 59). The other per-player keys are match state
// that the client moving the room to the next level writes for everyone.
const char* const kOwnedPlayerKeys[] = {
    "PlayerRoleData", "DailyTask",        "AchievemenetTask",        "WearAchievementTask",  "PlayerWeapon",
    "PlayerPetData",  "PlayerForgingBottle", "PlayerName",           "PlayerSelectLightFactor",
    "PlayerAstrolabeLevel", "PlayerOutEffect", "PlayerShipEffect",   "PlayerHeadFrame",
};
constexpr int kFirstComputerPlayer = 50;
constexpr int kLastComputerPlayer = 59;

// The player id of an owned per-player key ("PlayerName3" -> 3), or -1 for any other key.
int OwnedKeyPlayerId(const std::string& key) {
  size_t digits = key.size();
  while (digits > 0 && key[digits - 1] >= '0' && key[digits - 1] <= '9') --digits;
  if (digits == key.size() || key.size() - digits > 9) return -1;
  std::string base = key.substr(0, digits);
  for (const char* owned : kOwnedPlayerKeys) {
    if (base == owned) return std::stoi(key.substr(digits));
  }
  return -1;
}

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
  for (const char* base : {"PlayerRoleData", "PlayerPetData", "PlayerHeadFrame", "PlayerShipEffect"}) {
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
  return key == "playTime" || key == "isReadyAll" || key == "randomSeed" || key == "sceneName";
}

std::string RoomKey(const std::string& appVersion, const std::string& name) { return appVersion + '\n' + name; }

const std::string* GetString(const Parameters& p, uint8_t key) { return p.Get<std::string>(key); }

bool GetBool(const Parameters& p, uint8_t key, bool fallback = false) {
  const bool* b = p.Get<bool>(key);
  return b ? *b : fallback;
}

using room::HeldAcknowledgements;

// The server being serviced on this thread, for the transport's datagram callback.
thread_local DevServer* tServicing = nullptr;
// The transport a transport thread serves (none on the room logic's thread).
thread_local void* tTransportSlot = nullptr;

struct ServicingScope {
  explicit ServicingScope(DevServer* s) { tServicing = s; }
  ~ServicingScope() { tServicing = nullptr; }
  ServicingScope(const ServicingScope&) = delete;
  ServicingScope& operator=(const ServicingScope&) = delete;
};

}  // namespace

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
  int actorNr = 0;
  uint32_t addressHost = 0;
  int failedLogins = 0;
  int64_t connectedAtMs = 0;
  int64_t lastHeardMs = 0;
  int64_t lastRequestMs = 0;    // its last operation (pings are not operations)
  size_t logins = 0;            // authentications asked for
  bool loginPending = false;    // one is with the hook's worker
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
  std::string creator;         // the account that created the room
  int64_t lastPlayedMs = 0;    // a player's last join, property change or event
  InputRelay relay;
  int64_t scheduledTickMs = -1;  // the due time of its entry on the tick schedule

  explicit ServerRoom(RelaySettings s) : relay(s) {}
};

// One host serving the port, with what its reads need to hold acknowledgements back. With
// several, each runs on a thread of its own (TransportLoop) and only that thread touches it:
// the room logic hands it what to send (the outbox) and takes its events (the inbox).
struct DevServer::Transport {
  size_t index = 0;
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
  enum class Kind : uint8_t { Packet, DisconnectLater, DisconnectNow };
  struct Outgoing {
    ENetPeer* peer = nullptr;
    uint32_t connection = 0;  // skipped unless the peer still serves it
    Kind kind = Kind::Packet;
    ENetPacket* packet = nullptr;
    uint32_t data = 0;  // of a disconnection
    int64_t tickDueMs = 0;  // a relay tick's packet: when the tick was due (measured only)
  };
  // What one Service() sent: it joins the outbox at its end, so that a tick reaches the host in
  // one go with everything else of that call.
  std::vector<Outgoing> pending;  // the room logic's thread
  std::mutex outboxMutex;
  std::vector<Outgoing> outbox;
  std::vector<Outgoing> draining;  // the transport's thread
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

DevServer::DevServer(ServerSettings settings, GameServerHook& hook, const Clock& clock)
    : settings_(std::move(settings)), hook_(hook), clock_(clock) {
  hook_.Attach(this);
}

DevServer::~DevServer() {
  Stop();
  hook_.Attach(nullptr);
}

namespace {

// A datagram socket bound to the address that other sockets of this process may bind too: the
// kernel then keeps each sender on one of them. -1 when it cannot.
int OpenSharedSocket(uint32_t host, uint16_t port, int bufferBytes) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  int on = 1;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = host;
  self.sin_port = htons(port);
  if (setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) != 0 ||
      bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0) {
    close(fd);
    return -1;
  }
  setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &bufferBytes, sizeof bufferBytes);
  setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &bufferBytes, sizeof bufferBytes);
  return fd;
}

}  // namespace

bool DevServer::Start() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("ENet failed to initialise");
  });
  if (sodium_init() < 0) throw std::runtime_error("libsodium failed to initialise");
  tickHandoff_.clear();  // the figures are this run's
  tickHandoffMaxUs_ = 0;
  tickCopiesHandedOff_ = 0;
  ENetAddress address;
  if (enet_address_set_host_ip(&address, settings_.address.c_str()) != 0) {
    Log(LogLevel::Error, "devserver: not a numeric address: " + settings_.address);
    return false;
  }
  address.port = settings_.port;
  if (!StartTransports(address)) {
    Log(LogLevel::Error, "devserver: cannot bind " + settings_.address + ":" + std::to_string(settings_.port));
    Stop();
    return false;
  }
  for (auto& t : transports_) {
    // The transport drops larger packets without a word; up to twice the limit they reach us
    // and are dropped with a log line.
    t->host->maximumPacketSize = settings_.maxPacketBytes * 2;
  }
  if (settings_.acknowledgementHoldMs > 0) OpenMarkerSockets(address.host == ENET_HOST_ANY ? htonl(INADDR_LOOPBACK) : address.host);
  threaded_ = transports_.size() > 1;
  if (threaded_) {
    for (auto& t : transports_) {
      const size_t peers = t->host->peerCount;
      t->held = std::make_unique<HeldAcknowledgements[]>(peers);
      t->heldSinceMs.assign(peers, 0);
      t->tickDueMs = std::make_unique<std::atomic<int64_t>[]>(peers);
      for (size_t i = 0; i < peers; ++i) t->tickDueMs[i] = -1;
      t->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
      if (t->wakeFd < 0) {
        Log(LogLevel::Error, "devserver: no eventfd for the transport threads");
        Stop();
        return false;
      }
    }
    for (auto& t : transports_) {
      Transport* raw = t.get();
      raw->thread = std::thread([this, raw] { TransportLoop(*raw); });
    }
  }
  return true;
}

bool DevServer::StartTransports(const ENetAddress& address) {
  const int count = std::clamp(settings_.transportThreads, 1, 64);
  if (count == 1) {
    auto t = std::make_unique<Transport>();
    t->host = enet_host_create(&address, settings_.maxConnections, 1, 0, 0);
    if (!t->host) return false;
    enet_socket_set_option(t->host->socket, ENET_SOCKOPT_RCVBUF, settings_.socketBufferBytes);
    enet_socket_set_option(t->host->socket, ENET_SOCKOPT_SNDBUF, settings_.socketBufferBytes);
    ENetAddress bound;
    enet_socket_get_address(t->host->socket, &bound);
    boundPort_ = bound.port;
    transports_.push_back(std::move(t));
    return true;
  }
  // Every host can take every connection (the kernel picks the host); OnConnect keeps the bound.
  uint16_t port = address.port;
  for (int i = 0; i < count; ++i) {
    const int fd = OpenSharedSocket(address.host, port, settings_.socketBufferBytes);
    if (fd < 0) return false;
    if (i == 0) {
      sockaddr_in bound{};
      socklen_t length = sizeof bound;
      getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
      port = ntohs(bound.sin_port);
    }
    ENetHost* host = enet_host_create(nullptr, settings_.maxConnections, 1, 0, 0);
    if (!host) {
      close(fd);
      return false;
    }
    enet_socket_destroy(host->socket);
    host->socket = fd;
    host->address.host = address.host;
    host->address.port = port;
    auto t = std::make_unique<Transport>();
    t->index = transports_.size();
    t->host = host;
    transports_.push_back(std::move(t));
  }
  boundPort_ = port;
  return true;
}

std::vector<size_t> DevServer::ConnectionsByTransport() const {
  std::vector<size_t> count(transports_.size(), 0);
  for (const auto& [id, c] : connections_) ++count[c->transport];
  return count;
}

uint64_t DevServer::DatagramsSent() const {
  if (!threaded_) return transports_.empty() ? 0 : transports_.front()->host->totalSentPackets;
  uint64_t sent = 0;
  for (const auto& t : transports_) sent += t->sent.load();
  return sent;
}

DevServer::Transport& DevServer::TransportOf(const ENetPeer& peer) {
  for (auto& t : transports_) {
    if (t->host == peer.host) return *t;
  }
  return *transports_.front();  // not reached: every peer is one of our hosts'
}

void DevServer::OpenMarkerSockets(uint32_t host) {
  randombytes_buf(&markerToken_, sizeof markerToken_);
  if (transports_.size() == 1) {
    Transport* reached = transports_.front().get();
    if (!OpenMarkerSocket(host, reached)) {
      // Without it every read acknowledges at once, as the transport does by itself.
      Log(LogLevel::Warning, "devserver: no marker socket, acknowledgements leave at once");
    }
  } else {
    // The kernel picks the host of each sender: new sockets until every host has one of its own.
    size_t missing = transports_.size();
    for (size_t tries = 0; missing > 0 && tries < 16 * transports_.size(); ++tries) {
      Transport* reached = nullptr;
      if (OpenMarkerSocket(host, reached) && reached) --missing;
    }
    if (missing > 0) {
      Log(LogLevel::Warning, "devserver: " + std::to_string(missing) + " transport(s) without a marker socket acknowledge at once");
    }
  }
  for (auto& t : transports_) {
    if (t->markerSocket < 0) continue;
    t->heardFlags.assign(t->host->peerCount, false);
    t->heardPeers.clear();
    t->host->intercept = &DevServer::InterceptDatagram;
  }
}

// Opens a marker socket for `reached`, or (when null) for whichever transport the kernel gives
// its datagrams to, if that one has none yet (`reached` then names it).
bool DevServer::OpenMarkerSocket(uint32_t host, Transport*& reached) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = host;
  sockaddr_in server = self;
  server.sin_port = htons(boundPort_);
  socklen_t length = sizeof self;
  if (bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&server), sizeof server) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&self), &length) != 0) {
    close(fd);
    return false;
  }
  if (!reached) {
    // A probe tells which host's socket this sender reaches.
    if (send(fd, &markerToken_, sizeof markerToken_, 0) != static_cast<ssize_t>(sizeof markerToken_)) {
      close(fd);
      return false;
    }
    std::vector<pollfd> sockets;
    for (auto& t : transports_) sockets.push_back(pollfd{t->host->socket, POLLIN, 0});
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    while (!reached && std::chrono::steady_clock::now() < deadline && poll(sockets.data(), sockets.size(), 20) > 0) {
      for (size_t i = 0; i < sockets.size() && !reached; ++i) {
        if (!(sockets[i].revents & POLLIN)) continue;
        uint64_t token = 0;
        sockaddr_in from{};
        socklen_t fromLength = sizeof from;
        // Nobody knows the port yet but a client told a fixed one: what is not ours is dropped
        // (the transport sends its connection requests again).
        const ssize_t n = recvfrom(sockets[i].fd, &token, sizeof token, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&from), &fromLength);
        if (n == static_cast<ssize_t>(sizeof token) && token == markerToken_ && from.sin_port == self.sin_port &&
            from.sin_addr.s_addr == self.sin_addr.s_addr) {
          reached = transports_[i].get();
        }
      }
    }
    if (!reached || reached->markerSocket >= 0) {
      reached = nullptr;
      close(fd);
      return false;
    }
  }
  reached->markerSocket = fd;
  reached->markerHost = self.sin_addr.s_addr;
  reached->markerPort = ntohs(self.sin_port);
  reached->markersInFlight = 0;
  return true;
}

void DevServer::Stop() {
  for (auto& t : transports_) {
    if (!t->thread.joinable()) continue;
    t->stop = true;
    const uint64_t one = 1;
    [[maybe_unused]] auto n = write(t->wakeFd, &one, sizeof one);
    t->thread.join();
  }
  threaded_ = false;
  for (auto& t : transports_) {
    if (t->handoff.empty()) continue;
    if (tickHandoff_.size() < t->handoff.size()) tickHandoff_.resize(t->handoff.size(), 0);
    for (size_t i = 0; i < t->handoff.size(); ++i) tickHandoff_[i] += t->handoff[i];
    tickHandoffMaxUs_ = std::max(tickHandoffMaxUs_, t->handoffMaxUs);
  }
  for (auto& e : inbox_) {
    if (e.packet) enet_packet_destroy(e.packet);
  }
  inbox_.clear();
  inboxEvents_ = 0;
  for (auto& t : transports_) {
    for (auto* list : {&t->pending, &t->outbox}) {
      for (auto& o : *list) {
        if (o.packet) enet_packet_destroy(o.packet);
      }
      list->clear();
    }
  }
  for (auto& [id, c] : connections_) {
    if (c->peer) enet_peer_disconnect_now(c->peer, 1);
  }
  connections_.clear();
  onlineUsers_.clear();
  holding_.clear();
  for (auto& t : transports_) {
    if (t->held) {
      for (size_t i = 0; i < t->host->peerCount; ++i) t->held[i].Free();
    }
    if (t->host) enet_host_destroy(t->host);
    if (t->markerSocket >= 0) close(t->markerSocket);
    if (t->wakeFd >= 0) close(t->wakeFd);
  }
  transports_.clear();
}

void DevServer::TightenTimerSlack() {
  // The kernel may end a timed wait up to 50 us late by default, to merge wake-ups; the relay's
  // waits end on a due tick.
  prctl(PR_SET_TIMERSLACK, 1000UL, 0UL, 0UL, 0UL);
  // On a machine whose every core is busy, a thread that wakes waits until the running one has
  // used its time slice (a few ms by default): every tick waits that long on the room logic and
  // again on its transport. A short slice asked of the scheduler lets our threads in sooner.
  // Only the slice changes: the policy, nice value and flags stay as the thread has them, so it
  // needs no privileges, and a thread run under another policy (idle, real-time) is left alone.
  // Threads this one starts later inherit the slice. Kernels without it refuse or ignore the
  // request, and the default stays.
  struct {
    uint32_t size;
    uint32_t policy;
    uint64_t flags;
    int32_t nice;
    uint32_t priority;
    uint64_t runtime;
    uint64_t deadline;
    uint64_t period;
  } attr{};
  if (syscall(SYS_sched_getattr, 0, &attr, static_cast<unsigned>(sizeof attr), 0U) != 0) return;
  if (attr.policy != SCHED_OTHER && attr.policy != SCHED_BATCH) return;
  attr.size = sizeof attr;
  attr.runtime = kTimeSliceNs;
  [[maybe_unused]] long refused = syscall(SYS_sched_setattr, 0, &attr, 0U);
}

// ----- transport threads

void DevServer::TransportLoop(Transport& t) {
  pthread_setname_np(pthread_self(), ("devserver-net" + std::to_string(t.index)).substr(0, 15).c_str());
  TightenTimerSlack();
  tServicing = this;
  tTransportSlot = &t;
  while (!t.stop.load()) {
    // The transport's own timers (resends, pings) want a call every few ms; held
    // acknowledgements wake it when the oldest is due to leave alone (most leave with a tick
    // first, so this seldom ends a wait).
    const bool backlogged = inboxEvents_.load(std::memory_order_relaxed) >= kMaxInboxEvents;
    pollfd wait[2] = {{t.host->socket, POLLIN, 0}, {t.wakeFd, POLLIN, 0}};
    if (backlogged) wait[0].fd = -1;  // not read now: a readable socket would end every wait at once
    poll(wait, 2, backlogged ? kTransportIdleWaitMs : HoldWaitMs(t));
    if (wait[1].revents & POLLIN) {
      uint64_t count;
      [[maybe_unused]] auto n = read(t.wakeFd, &count, sizeof count);
    }
    // What the room logic sent leaves at once, with the acknowledgements its peers hold, before
    // this call reads: a relay tick would otherwise wait behind a burst of records.
    if (DrainOutbox(t)) {
      enet_host_flush(t.host);
      NoteTicksFlushed(t);
    }
    const bool readable = wait[0].revents & POLLIN;
    for (int round = 0; !backlogged && round < kMaxReceiveRounds; ++round) {
      if (round > 0) {
        enet_uint32 wanted = ENET_SOCKET_WAIT_RECEIVE;
        if (enet_socket_wait(t.host->socket, &wanted, 0) != 0 || !(wanted & ENET_SOCKET_WAIT_RECEIVE)) break;
      }
      ReadAtTransport(t, readable || round > 0);
    }
    ReleaseAtTransport(t);
    enet_host_flush(t.host);
    NoteTicksFlushed(t);
    t.sent = t.host->totalSentPackets;
    if (!t.taken.empty()) {
      {
        std::lock_guard lock(inboxMutex_);
        inbox_.insert(inbox_.end(), t.taken.begin(), t.taken.end());
        inboxEvents_.store(inbox_.size(), std::memory_order_relaxed);
      }
      t.taken.clear();
      inboxWake_.notify_one();
    }
  }
  tTransportSlot = nullptr;
  tServicing = nullptr;
}

void DevServer::ReadAtTransport(Transport& t, bool withMarker) {
  ENetEvent event;
  int got = ReadOnce(t, withMarker, event);
  while (got > 0) {
    ENetPeer& p = *event.peer;
    const uint16_t index = t.IndexOf(p);
    ReceivedEvent& e = t.taken.emplace_back();
    e.type = event.type;
    e.peer = &p;
    e.packet = event.packet;
    e.addressHost = p.address.host;
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      e.connection = nextConnectionId_.fetch_add(1);
      p.data = reinterpret_cast<void*>(static_cast<uintptr_t>(e.connection));
      t.tickDueMs[index] = -1;
      // The transport's packet throttle also shrinks the window of reliable data in flight
      // when the round trip wobbles (a busy machine): every relay tick then waits behind the
      // last one's acknowledgement and the queue grows without end. Everything we send is
      // reliable and small, so the throttle never decelerates (the peer learns the same).
      enet_peer_throttle_configure(&p, ENET_PEER_PACKET_THROTTLE_INTERVAL, ENET_PEER_PACKET_THROTTLE_ACCELERATION, 0);
    } else {
      e.connection = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p.data));
      if (event.type == ENET_EVENT_TYPE_DISCONNECT) {
        t.held[index].Free();
        t.tickDueMs[index] = -1;
        p.data = nullptr;
      }
    }
    got = enet_host_check_events(t.host, &event);
  }
}

void DevServer::HoldAtTransport(Transport& t, ENetPeer& p) {
  const uint16_t index = t.IndexOf(p);
  HeldAcknowledgements& held = t.held[index];
  if (held.empty()) {
    // Only while the peer's room has a tick due soon (or just due, its datagram on the way).
    const int64_t due = t.tickDueMs[index].load(std::memory_order_relaxed);
    const int64_t now = clock_.NowMs();
    if (due < 0 || due - now > settings_.acknowledgementHoldMs || now - due > settings_.acknowledgementHoldMs) return;
    t.heldSinceMs[index] = enet_time_get();
    t.holdingPeers.push_back(index);
  }
  held.TakeFrom(p.acknowledgements);
}

int DevServer::HoldWaitMs(const Transport& t) const {
  int64_t wait = kTransportIdleWaitMs;
  if (t.holdingPeers.empty()) return static_cast<int>(wait);
  const uint32_t now = enet_time_get();
  for (uint16_t index : t.holdingPeers) {
    if (t.held[index].empty()) continue;
    const int64_t age = static_cast<int32_t>(now - t.heldSinceMs[index]);
    wait = std::min(wait, std::max<int64_t>(0, settings_.acknowledgementHoldMs - age));
  }
  return static_cast<int>(wait);
}

void DevServer::ReleaseAtTransport(Transport& t) {
  const uint32_t now = enet_time_get();
  size_t kept = 0;
  for (uint16_t index : t.holdingPeers) {
    HeldAcknowledgements& held = t.held[index];
    if (held.empty()) continue;  // left with a tick
    ENetPeer& p = t.host->peers[index];
    const bool open = p.state == ENET_PEER_STATE_CONNECTED || p.state == ENET_PEER_STATE_DISCONNECT_LATER;
    // A tick that does not come (a stalled or ended session) holds nothing for long.
    if (open && static_cast<int64_t>(now - t.heldSinceMs[index]) < settings_.acknowledgementHoldMs) {
      t.holdingPeers[kept++] = index;
    } else if (open) {
      held.GiveTo(p.acknowledgements);
    } else {
      held.Free();
    }
  }
  t.holdingPeers.resize(kept);
}

bool DevServer::DrainOutbox(Transport& t) {
  {
    std::lock_guard lock(t.outboxMutex);
    t.draining.swap(t.outbox);
  }
  const bool any = !t.draining.empty();
  for (auto& o : t.draining) {
    // The peer's slot may serve another connection by now: that one gets nothing of this.
    const bool same = o.connection != 0 && static_cast<uint32_t>(reinterpret_cast<uintptr_t>(o.peer->data)) == o.connection;
    switch (o.kind) {
      case Transport::Kind::Packet: {
        if (!same) {
          enet_packet_destroy(o.packet);
          break;
        }
        HeldAcknowledgements& held = t.held[t.IndexOf(*o.peer)];
        if (!held.empty()) held.GiveTo(o.peer->acknowledgements);  // in this datagram
        if (enet_peer_send(o.peer, 0, o.packet) != 0) {
          enet_packet_destroy(o.packet);
        } else if (o.tickDueMs > 0 && settings_.measureTickHandoff) {
          t.ticksInFlush.push_back(o.tickDueMs);
        }
        break;
      }
      case Transport::Kind::DisconnectLater:
        if (same) enet_peer_disconnect_later(o.peer, o.data);
        break;
      case Transport::Kind::DisconnectNow:
        if (same) {
          t.held[t.IndexOf(*o.peer)].Free();
          o.peer->data = nullptr;
          enet_peer_disconnect_now(o.peer, o.data);
        }
        break;
    }
  }
  t.draining.clear();
  return any;
}

void DevServer::QueueOutgoing(Connection& c, ENetPeer* peer, int kind, ENetPacket* packet, uint32_t data) {
  transports_[c.transport]->pending.push_back(
      {peer, c.id, static_cast<Transport::Kind>(kind), packet, data, kind == static_cast<int>(Transport::Kind::Packet) ? sendingTickDueMs_ : 0});
}

void DevServer::QueuePacket(Connection& c, ENetPacket* packet) {
  if (!threaded_) {
    if (enet_peer_send(c.peer, 0, packet) != 0) {
      enet_packet_destroy(packet);
    } else if (sendingTickDueMs_ > 0 && settings_.measureTickHandoff) {
      transports_.front()->ticksInFlush.push_back(sendingTickDueMs_);
    }
    return;
  }
  QueueOutgoing(c, c.peer, static_cast<int>(Transport::Kind::Packet), packet, 0);
}

void DevServer::NoteTicksFlushed(Transport& t) {
  if (t.ticksInFlush.empty()) return;
  if (t.handoff.empty()) t.handoff.assign(20000, 0);  // up to 200 ms; the last step holds the rest
  const int64_t now = clock_.NowUs();
  for (int64_t due : t.ticksInFlush) {
    const int64_t us = std::max<int64_t>(0, now - due * 1000);
    t.handoffMaxUs = std::max(t.handoffMaxUs, us);
    ++t.handoff[static_cast<size_t>(std::min<int64_t>(us / kHandoffBucketUs, static_cast<int64_t>(t.handoff.size()) - 1))];
  }
  tickCopiesHandedOff_ += t.ticksInFlush.size();
  t.ticksInFlush.clear();
}

DevServer::TickHandoff DevServer::TickHandoffFigures() const {
  TickHandoff f;
  for (uint32_t n : tickHandoff_) f.ticks += n;
  if (f.ticks == 0) return f;
  const auto at = [&](double p) {
    const auto rank = static_cast<uint64_t>(p * static_cast<double>(f.ticks - 1));
    uint64_t seen = 0;
    for (size_t i = 0; i < tickHandoff_.size(); ++i) {
      seen += tickHandoff_[i];
      if (seen > rank) return static_cast<double>(i * kHandoffBucketUs) / 1000.0;
    }
    return 0.0;
  };
  f.p50Ms = at(0.50);
  f.p99Ms = at(0.99);
  f.maxMs = static_cast<double>(tickHandoffMaxUs_) / 1000.0;
  return f;
}

void DevServer::HandOver() {
  for (auto& t : transports_) {
    if (t->pending.empty()) continue;
    {
      std::lock_guard lock(t->outboxMutex);
      t->outbox.insert(t->outbox.end(), t->pending.begin(), t->pending.end());
    }
    t->pending.clear();
    const uint64_t one = 1;
    [[maybe_unused]] auto n = write(t->wakeFd, &one, sizeof one);
  }
}

void DevServer::NoteTickDue(ServerRoom& r) {
  if (!threaded_ || !r.relay.running()) return;
  const int64_t due = r.relay.NextDueMs();
  for (const auto& [nr, a] : r.actors) {
    if (!a.active) continue;
    auto c = connections_.find(a.connection);
    if (c == connections_.end() || !c->second->peer || c->second->dropped) continue;
    Transport& t = *transports_[c->second->transport];
    t.tickDueMs[t.IndexOf(*c->second->peer)].store(due, std::memory_order_relaxed);
  }
}

// ----- the room logic's thread

void DevServer::Service(int timeoutMs) {
  if (transports_.empty()) return;
  // The wait ends on the next due relay tick to the microsecond: the transport's own wait counts
  // whole milliseconds and would send every tick up to a millisecond late.
  int64_t waitUs = std::max(0, timeoutMs) * int64_t{1000};
  if (nextTickDueMs_ >= 0) waitUs = std::clamp<int64_t>(nextTickDueMs_ * 1000 - clock_.NowUs(), 0, waitUs);
  if (threaded_) {
    {
      std::unique_lock lock(inboxMutex_);
      inboxWake_.wait_for(lock, std::chrono::microseconds(waitUs), [&] { return !inbox_.empty(); });
      received_.swap(inbox_);
      inboxEvents_.store(0, std::memory_order_relaxed);
    }
    HandleEvents();
    RunTimers();
    HandOver();
    return;
  }
  Transport& t = *transports_.front();
  pollfd socket{t.host->socket, POLLIN, 0};
  timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
  const bool readable = ppoll(&socket, 1, &wait, nullptr) > 0 && (socket.revents & POLLIN);
  ServicingScope servicing(this);
  // Everything the socket holds is handled before the timers: one transport call reads at most
  // a few hundred datagrams, and after a stall (a busy machine) the ticks that came due would
  // otherwise go out before the records sent meanwhile were queued. Those records then stayed
  // queued for good (one comes in and one goes out per tick) until the queue overflowed.
  // Bounded, so that a flood cannot hold the ticks back for long.
  for (int round = 0; round < kMaxReceiveRounds; ++round) {
    if (round > 0) {
      enet_uint32 wanted = ENET_SOCKET_WAIT_RECEIVE;
      if (enet_socket_wait(t.host->socket, &wanted, 0) != 0 || !(wanted & ENET_SOCKET_WAIT_RECEIVE)) break;
    }
    // While a relay runs a marker goes in even when the wait saw nothing: a datagram arriving
    // just after it would otherwise be acknowledged at once.
    ReceiveRound(t, readable || round > 0 || nextTickDueMs_ >= 0);
  }
  RunTimers();
  ReleaseAcknowledgements(clock_.NowMs());
  enet_host_flush(t.host);
  NoteTicksFlushed(t);
}

int DevServer::ReadOnce(Transport& t, bool withMarker, ENetEvent& event) {
  // The transport sends its acknowledgements as soon as a read ends by itself. A marker behind
  // what the socket holds now ends the read early (the callback refuses it), so they wait in
  // the peers' queues for the room's tick instead. Datagrams arriving after the marker wait
  // for the next round. Without a marker (none in the socket, or lost) the read ends as usual.
  t.markerReached = false;
  if (t.markerSocket >= 0 && withMarker && t.markersInFlight == 0 &&
      send(t.markerSocket, &markerToken_, sizeof markerToken_, 0) == static_cast<ssize_t>(sizeof markerToken_)) {
    ++t.markersInFlight;
  }
  t.lastHeard = ENET_PROTOCOL_MAXIMUM_PEER_ID;
  int got = enet_host_service(t.host, &event, 0);
  HoldAcknowledgements(t, clock_.NowMs());
  if (got <= 0 && t.markerReached) got = enet_host_check_events(t.host, &event);
  return got;
}

void DevServer::ReceiveRound(Transport& t, bool withMarker) {
  ENetEvent event;
  int got = ReadOnce(t, withMarker, event);
  received_.clear();
  while (got > 0) {
    ReceivedEvent& e = received_.emplace_back();
    e.type = event.type;
    e.peer = event.peer;
    e.packet = event.packet;
    e.addressHost = event.peer->address.host;
    got = enet_host_check_events(t.host, &event);
  }
  HandleEvents();
}

int DevServer::InterceptDatagram(ENetHost* host, ENetEvent*) {
  DevServer* self = tServicing;
  if (!self) return 0;
  auto* found = static_cast<Transport*>(tTransportSlot);
  if (!found) {
    for (auto& t : self->transports_) {
      if (t->host == host) found = t.get();
    }
  }
  if (!found || found->host != host) return 0;
  Transport& t = *found;
  if (host->receivedAddress.host != t.markerHost || host->receivedAddress.port != t.markerPort) {
    // Which peer it is for, from the transport's header (a connection request names none).
    if (host->receivedDataLength >= sizeof(ENetProtocolHeader)) {
      uint16_t word;
      std::memcpy(&word, host->receivedData, sizeof word);
      const auto index = static_cast<uint16_t>(
          ntohs(word) & ~(ENET_PROTOCOL_HEADER_FLAG_MASK | ENET_PROTOCOL_HEADER_SESSION_MASK));
      // The previous datagram's acknowledgements are queued by now: taken before the transport
      // can send them when its read ends at its own bound (a few hundred datagrams).
      if (t.lastHeard < host->peerCount) self->HoldAcknowledgementsOf(t, host->peers[t.lastHeard], self->clock_.NowMs());
      t.lastHeard = index;
      if (index < host->peerCount && !t.heardFlags[index]) {
        t.heardFlags[index] = true;
        t.heardPeers.push_back(index);
      }
    }
    return 0;
  }
  // Only we send from there; anything but the marker is dropped unread.
  if (host->receivedDataLength != sizeof self->markerToken_ ||
      std::memcmp(host->receivedData, &self->markerToken_, sizeof self->markerToken_) != 0) {
    return 1;
  }
  t.markersInFlight = std::max(0, t.markersInFlight - 1);
  t.markerReached = true;
  return -1;  // ends the transport call before it sends
}

void DevServer::HoldAcknowledgements(Transport& t, int64_t now) {
  if (t.markerSocket < 0) return;
  // The peers heard from in the last read (anyone else has nothing new to acknowledge).
  for (uint16_t index : t.heardPeers) {
    t.heardFlags[index] = false;
    HoldAcknowledgementsOf(t, t.host->peers[index], now);
  }
  t.heardPeers.clear();
}

void DevServer::HoldAcknowledgementsOf(Transport& t, ENetPeer& p, int64_t now) {
  if (p.state != ENET_PEER_STATE_CONNECTED || enet_list_empty(&p.acknowledgements)) return;
  if (threaded_) {
    HoldAtTransport(t, p);
    return;
  }
  auto it = connections_.find(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p.data)));
  if (it == connections_.end() || it->second->dropped) return;
  Connection& c = *it->second;
  if (c.held.empty()) {
    ServerRoom* r = c.roomKey.empty() ? nullptr : RoomOfConnection(c);
    if (!r || !r->relay.running()) return;
    auto actor = r->actors.find(c.actorNr);
    if (actor == r->actors.end() || !actor->second.active || actor->second.connection != c.id) return;
    const int64_t due = r->relay.NextDueMs();
    if (due - now > settings_.acknowledgementHoldMs) return;
    c.releaseAtMs = due;
    c.heldSinceTransportMs = enet_time_get();
    holding_.push_back(c.id);
  }
  c.held.TakeFrom(p.acknowledgements);
}

void DevServer::ReleaseAcknowledgements(int64_t now) {
  const uint32_t transportNow = enet_time_get();
  size_t kept = 0;
  for (uint32_t id : holding_) {
    auto it = connections_.find(id);
    if (it == connections_.end()) continue;  // gone, and what it held with it
    Connection& c = *it->second;
    if (c.held.empty()) continue;
    const bool open = c.peer && (c.peer->state == ENET_PEER_STATE_CONNECTED || c.peer->state == ENET_PEER_STATE_DISCONNECT_LATER);
    // A tick that does not come (a stalled or ended session) holds nothing for long.
    const bool waiting = c.releaseAtMs > now &&
                         static_cast<int64_t>(transportNow - c.heldSinceTransportMs) < settings_.acknowledgementHoldMs;
    if (open && waiting) {
      holding_[kept++] = id;
    } else if (open) {
      c.held.GiveTo(c.peer->acknowledgements);
    } else {
      c.held.Free();
    }
  }
  holding_.resize(kept);
}

void DevServer::HandleEvents() {
  for (const ReceivedEvent& e : received_) {
    switch (e.type) {
      case ENET_EVENT_TYPE_CONNECT: OnConnect(e); break;
      case ENET_EVENT_TYPE_RECEIVE: {
        // Without threads read now: a connection made earlier in the same read has set it.
        auto id = threaded_ ? e.connection : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
        auto it = connections_.find(id);
        if (e.packet->dataLength > settings_.maxPacketBytes) {
          LogOversized(e.packet->dataLength);
        } else if (it != connections_.end() && !it->second->dropped) {
          it->second->lastHeardMs = clock_.NowMs();
          OnReceive(*it->second, e.packet->data, e.packet->dataLength);
        }
        enet_packet_destroy(e.packet);
        break;
      }
      case ENET_EVENT_TYPE_DISCONNECT: {
        auto id = threaded_ ? e.connection : static_cast<uint32_t>(reinterpret_cast<uintptr_t>(e.peer->data));
        auto it = connections_.find(id);
        if (it != connections_.end()) {
          it->second->peer = nullptr;
          OnDisconnect(*it->second);
          connections_.erase(it);
        }
        break;
      }
      default: break;
    }
  }
  received_.clear();
}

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
  if (connections_.size() >= settings_.maxConnections) {
    refuse(std::to_string(connections_.size()) + " connections already");
    return;
  }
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
  for (const auto& [id, c] : connections_) {
    if (!c->authenticated && now - c->connectedAtMs >= settings_.handshakeTimeoutMs) {
      expired.emplace_back(id, "no login within " + std::to_string(settings_.handshakeTimeoutMs) + " ms");
    } else if (now - c->lastHeardMs >= settings_.idleTimeoutMs) {
      expired.emplace_back(id, "silent for " + std::to_string(settings_.idleTimeoutMs) + " ms");
    } else if (c->authenticated && settings_.loginIdleTimeoutMs > 0 && now - c->lastRequestMs >= settings_.loginIdleTimeoutMs) {
      expired.emplace_back(id, "logged in but no request for " + std::to_string(settings_.loginIdleTimeoutMs) + " ms");
    }
  }
  for (const auto& [id, reason] : expired) Evict(id, reason);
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
      rooms_.erase(it);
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

void DevServer::OnReceive(Connection& c, const uint8_t* data, size_t size) {
  std::span<const uint8_t> frame(data, size);
  if (frame.empty()) {
    Log(LogLevel::Warning, "devserver: empty datagram from connection " + std::to_string(c.id) + " dropped");
    return;
  }
  std::vector<uint8_t>& plain = openBuffer_;  // kept between messages: no buffer per record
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
      return;
    }
    case room::FrameType::Sealed:
      if (!c.keyed) {
        Drop(c, "sealed frame before the key exchange");
        return;
      }
      if (!c.crypto.Open(frame, plain, error)) {
        Drop(c, error);
        return;
      }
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
      plain.assign(frame.begin() + 1, frame.end());
      break;
    default:
      Log(LogLevel::Warning, "devserver: unknown frame type " + std::to_string(frame[0]) + " dropped");
      return;
  }
  room::Message message;
  if (!room::DecodeMessage(plain, message, error)) {
    Log(LogLevel::Warning, "devserver: malformed message from connection " + std::to_string(c.id) + " dropped: " + error);
    return;
  }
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
  try {
    HandleRequest(c, message.request);
  } catch (const std::exception& e) {
    Log(LogLevel::Error, std::string("devserver: operation failed: ") + e.what());
    Respond(c, message.request.code, InvalidParameters, e.what());
  }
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

void DevServer::OpAuthenticate(Connection& c, const Parameters& p) {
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
  if (++c.logins > settings_.maxLoginsPerConnection) {
    Log(LogLevel::Warning, "devserver: connection " + std::to_string(c.id) + " asked for more than " +
                               std::to_string(settings_.maxLoginsPerConnection) + " logins; refused");
    Respond(c, Op::Authenticate, Err::InvalidAuthentication, "too many logins on one connection");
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
  Respond(c, Op::JoinLobby, Err::Ok, "");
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

// ----- rooms

DevServer::ServerRoom* DevServer::RoomOfConnection(const Connection& c) {
  auto it = rooms_.find(c.roomKey);
  return it == rooms_.end() ? nullptr : it->second.get();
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

void DevServer::SendEventTo(ServerRoom& r, const std::vector<int>& actors, const room::EventData& event) {
  std::vector<uint8_t> message = room::EncodeEvent(event);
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
  LeaveRoom(c, GetBool(p, P::IsInactive), GetBool(p, P::IsMatch), true);
}

void DevServer::LeaveRoom(Connection& c, bool inactive, bool isMatch, bool respond) {
  roomsChanged_ = true;
  ServerRoom* r = RoomOfConnection(c);
  std::string roomName = r ? r->name : "";
  int nr = c.actorNr;
  c.roomKey.clear();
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

  // Who may write what.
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
      int owner = OwnedKeyPlayerId(*s);
      bool computer = owner >= kFirstComputerPlayer && owner <= kLastComputerPlayer;
      if (owner >= 0 && owner != c.actorNr && !(computer && isMaster)) {
        Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " may not write '" + *s + "'");
        Respond(c, Op::SetProperties, Err::PropertiesRefused,
                "'" + *s + "' belongs to player " + std::to_string(owner));
        return;
      }
      // A player's own hero, pet, head frame and ship effects are what its account owns (computer
      // players' are the room's).
      if (owner == c.actorNr && !v.IsNull()) {
        if (std::optional<OwnedValue> owned = OwnedValueOf(*s, v);
            owned && (owned->baseKey.empty() || !hook_.AcceptsOwnedValue(c.uid, *owned))) {
          Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + ": '" + *s +
                                     "' holds what its account does not own");
          Respond(c, Op::SetProperties, Err::PropertiesRefused, "'" + *s + "' holds what the account does not own");
          return;
        }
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
    for (const auto& [k, v] : *props) {
      if (v.IsNull()) {
        r->props.Remove(k);
      } else {
        r->props.Set(k, v);
      }
      if (const uint8_t* b = k.As<uint8_t>()) {
        if (*b == room::GamePropertyKey::IsOpen && v.As<bool>()) r->isOpen = *v.As<bool>();
        if (*b == room::GamePropertyKey::MaxPlayers) r->maxPlayers = static_cast<int>(v.AsInteger(r->maxPlayers));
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

// ----- events

void DevServer::OpRaiseEvent(Connection& c, const Parameters& p) {
  ServerRoom* r = RoomOfConnection(c);
  if (!r) {
    Respond(c, Op::RaiseEvent, Err::NotAllowedInState, "not in a room");
    return;
  }
  const uint8_t* codePtr = p.Get<uint8_t>(P::Code);
  if (!codePtr) {
    Respond(c, Op::RaiseEvent, InvalidParameters, "no event code");
    return;
  }
  uint8_t code = *codePtr;
  auto caching = static_cast<room::EventCaching>(p.Get<uint8_t>(P::Cache) ? *p.Get<uint8_t>(P::Cache) : 0);
  const std::vector<int32_t>* rawTargets = p.Get<std::vector<int32_t>>(P::TargetActors);
  if (rawTargets && rawTargets->size() > settings_.maxEventTargets) {
    Log(LogLevel::Warning, "devserver: actor " + std::to_string(c.actorNr) + " named " +
                               std::to_string(rawTargets->size()) + " event targets");
    Respond(c, Op::RaiseEvent, InvalidParameters,
            "more than " + std::to_string(settings_.maxEventTargets) + " target actors");
    return;
  }
  // Each target once: a repeated actor would otherwise receive the event again and again.
  std::vector<int32_t> uniqueTargets;
  if (rawTargets) {
    uniqueTargets = *rawTargets;
    std::sort(uniqueTargets.begin(), uniqueTargets.end());
    uniqueTargets.erase(std::unique(uniqueTargets.begin(), uniqueTargets.end()), uniqueTargets.end());
  }
  const std::vector<int32_t>* targets = rawTargets ? &uniqueTargets : nullptr;

  if (caching == room::EventCaching::RemoveFromRoomCache) {
    std::erase_if(r->cache, [&](const CachedEvent& e) {
      bool codeMatches = code == 0 || e.code == code;
      bool senderMatches = !targets || std::find(targets->begin(), targets->end(), e.sender) != targets->end();
      return codeMatches && senderMatches;
    });
    r->cacheBytes = 0;
    for (const CachedEvent& e : r->cache) r->cacheBytes += e.bytes;
    return;
  }
  // Event 180 is the game server's voice and codes from 200 up are the server's own.
  if (code >= Ev::FirstReserved || code == Ev::GameProtocol) {
    Respond(c, Op::RaiseEvent, InvalidParameters, "event code " + std::to_string(code) + " is reserved");
    return;
  }
  const Value* data = p.Find(P::Data);
  const std::vector<uint8_t>* bytes = data ? data->As<std::vector<uint8_t>>() : nullptr;
  std::string error;

  if (code == Ev::LockstepInput) {
    bool overflowed = false;
    if (!bytes || !r->relay.Submit(c.actorNr, *bytes, error, &overflowed)) {
      if (!bytes) error = "input records must be a byte array";
      Log(LogLevel::Warning, "devserver: input records of actor " + std::to_string(c.actorNr) + " refused: " + error);
      Respond(c, Op::RaiseEvent, InvalidParameters, error);
    } else if (overflowed) {
      // Its records no longer reach the ticks: the closed connection tells the client, whose
      // reconnection rejoins the room, announces again and catches up from the history.
      Drop(c, "its input queue overflowed");
      LeaveRoom(c, r->playerTtl != 0, false, false);  // away at once, as a lost connection is
    }
    return;
  }
  if (code == Ev::LockstepStart || code == Ev::LockstepChecksum) {
    // Both name the player they speak for in their first byte.
    int playerId = bytes && !bytes->empty() ? (*bytes)[0] : -1;
    bool computer = playerId >= kFirstComputerPlayer && playerId <= kLastComputerPlayer;
    if (playerId != c.actorNr && !(computer && r->master == c.actorNr)) {
      Respond(c, Op::RaiseEvent, Err::PropertiesRefused, "event " + std::to_string(code) + " speaks for another player");
      return;
    }
    if (code == Ev::LockstepStart) {
      std::string scene;
      if (!InputRelay::ParseStart(*bytes, playerId, scene, error)) {
        Respond(c, Op::RaiseEvent, InvalidParameters, error);
        return;
      }
      int step = settings_.defaultStepMs;
      if (const Value* s = r->props.Find(std::string("stepDeltaTime"))) {
        int64_t v = s->AsInteger(0);
        if (v >= 1 && v <= 1000) step = static_cast<int>(v);
      }
      if (playerId == c.actorNr) {
        InputRelay::AnnounceResult announced = r->relay.Announce(c.actorNr, scene, ActiveSet(*r), clock_.NowMs(), step);
        NoteTickDue(*r);
        ScheduleTick(*r);
        if (announced.started) {
          Hashtable started{{std::string("startTime"), r->relay.startMs()},
                            {std::string("playTime"), int32_t{0}},
                            {std::string("isReadyAll"), int32_t{1}},
                            {std::string("isSend"), true}};
          r->props.Merge(started);
          BroadcastRoomProperties(*r, started, 0);
        }
        if (announced.entered) {
          // The running value: the ms since the start tells the entering client to catch up.
          int64_t elapsed = std::clamp<int64_t>(clock_.NowMs() - r->relay.startMs(), 1, INT32_MAX);
          Hashtable entered{{std::string("playTime"), static_cast<int32_t>(elapsed)}};
          r->props.Merge(entered);
          BroadcastRoomProperties(*r, entered, 0);
        }
        for (const auto& tick : announced.catchUp) {
          room::EventData e;
          e.code = Ev::LockstepInput;
          e.parameters.Set(P::Data, tick);
          e.parameters.Set(P::ActorNr, int32_t{0});
          Send(c, room::EncodeEvent(e));
        }
      }
    }
  }

  room::EventData event;
  event.code = code;
  if (data && !data->IsNull()) event.parameters.Set(P::Data, *data);
  event.parameters.Set(P::ActorNr, static_cast<int32_t>(c.actorNr));
  std::vector<int> receivers;
  if (targets) {
    receivers.assign(targets->begin(), targets->end());
  } else {
    uint8_t group = p.Get<uint8_t>(P::ReceiverGroup) ? *p.Get<uint8_t>(P::ReceiverGroup) : 0;
    if (group == static_cast<uint8_t>(room::ReceiverGroup::All)) {
      receivers = ActiveActors(*r);
    } else if (group == static_cast<uint8_t>(room::ReceiverGroup::MasterClient)) {
      receivers = {r->master};
    } else {
      receivers = ActiveActors(*r, c.actorNr);
    }
  }
  SendEventTo(*r, receivers, event);
  if (caching == room::EventCaching::AddToRoomCache || caching == room::EventCaching::AddToRoomCacheGlobal) {
    // Past its share the event is still relayed, only not kept for later joiners.
    const size_t encoded = room::EncodeEvent(event).size();
    if (CacheHasRoom(*r, c.actorNr, encoded)) {
      r->cache.push_back(CachedEvent{code, c.actorNr, data ? *data : Value(),
                                     caching == room::EventCaching::AddToRoomCacheGlobal, encoded});
      r->cacheBytes += encoded;
    }
  }
}

bool DevServer::CacheHasRoom(ServerRoom& r, int sender, size_t bytes) {
  size_t count = 0, senderBytes = 0;
  for (const CachedEvent& e : r.cache) {
    if (e.sender != sender) continue;
    ++count;
    senderBytes += e.bytes;
  }
  const bool fits = count < settings_.maxCachedEventsPerActor && senderBytes + bytes <= settings_.maxCachedBytesPerActor &&
                    r.cacheBytes + bytes <= settings_.maxCachedBytesPerRoom;
  if (!fits && !r.cacheFullLogged) {
    // Once per room: a hostile member would otherwise fill the log instead.
    r.cacheFullLogged = true;
    Log(LogLevel::Warning, "devserver: room '" + r.name + "': event cache full for actor " + std::to_string(sender) +
                               " (" + std::to_string(count) + " events, " + std::to_string(senderBytes) + " bytes; room " +
                               std::to_string(r.cacheBytes) + " bytes): further events are not cached");
  }
  return fits;
}

// ----- game server, friends, invitations

void DevServer::OpGameProtocol(Connection& c, const Parameters& p) {
  const auto* frame = p.Get<std::vector<uint8_t>>(P::Data);
  if (!frame) {
    Respond(c, Op::GameProtocol, InvalidParameters, "parameter 245 must be the message bytes");
    return;
  }
  ServerRoom* r = RoomOfConnection(c);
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
  if (const auto* list = p.Get<std::vector<std::string>>(P::FriendIds)) {
    ids = *list;
  } else {
    ids = hook_.FriendsOf(c.uid);
  }
  if (ids.size() > settings_.maxFriendQuery) {
    Respond(c, Op::FindFriends, InvalidParameters, "too many friends asked at once");
    return;
  }
  std::vector<int32_t> states;
  std::vector<std::string> rooms, names, heads, frames;
  for (const std::string& id : ids) {
    std::string inRoom = RoomOf(id);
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
  if (const Value* v = r->props.Find(std::string("GameConfig")); v && v->As<std::string>()) gameConfig = *v->As<std::string>();
  out.Set(P::GameConfig, gameConfig);
  Respond(*invited, Op::InviteUser, Err::Ok, "", std::move(out));
}

// ----- ServerApi

DevServer::Connection* DevServer::ConnectionOfUser(const std::string& uid) {
  auto it = onlineUsers_.find(uid);
  if (it == onlineUsers_.end()) return nullptr;
  auto c = connections_.find(it->second);
  return c == connections_.end() || c->second->dropped ? nullptr : c->second.get();
}

const DevServer::Connection* DevServer::ConnectionOfUser(const std::string& uid) const {
  return const_cast<DevServer*>(this)->ConnectionOfUser(uid);
}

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
    if (ConnectionOfUser(uid)) out.push_back(uid);
  }
  return out;
}

bool DevServer::HoldsPlaceIn(const std::string& uid, const std::string& roomName) const {
  for (const auto& [key, r] : rooms_) {
    if (r->name != roomName) continue;
    for (const auto& [nr, a] : r->actors) {
      if (a.uid == uid) return true;
    }
  }
  return false;
}

std::string DevServer::RoomOf(const std::string& uid) const {
  const Connection* c = ConnectionOfUser(uid);
  if (!c || c->roomKey.empty()) return {};
  auto it = rooms_.find(c->roomKey);
  return it == rooms_.end() ? std::string() : it->second->name;
}

void DevServer::BeginRandomJoin(const std::string& uid, const std::string& roomName) {
  Connection* c = ConnectionOfUser(uid);
  if (!c) return;
  Parameters out;
  out.Set(P::RoomName, roomName);
  out.Set(P::GameServerAddress, settings_.address + ":" + std::to_string(boundPort_));
  Respond(*c, Op::JoinRandomGame, Err::Ok, "", std::move(out));
}

const InputRelay* DevServer::RelayOf(const std::string& roomName, const std::string& appVersion) const {
  auto it = rooms_.find(RoomKey(appVersion, roomName));
  return it == rooms_.end() ? nullptr : &it->second->relay;
}

// ----- timers: relay ticks, player and room time-to-live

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
  for (size_t i = 0; i < ticks.size(); ++i) {
    room::EventData e;
    e.code = Ev::LockstepInput;
    e.parameters.Set(P::Data, std::move(ticks[i]));
    e.parameters.Set(P::ActorNr, int32_t{0});
    sendingTickDueMs_ = firstDue + static_cast<int64_t>(i) * stepMs;
    SendEventTo(r, std::vector<int>(active.begin(), active.end()), e);
  }
  sendingTickDueMs_ = 0;
}

void DevServer::ScheduleTick(ServerRoom& r) {
  if (!r.relay.running() || r.scheduledTickMs == r.relay.NextDueMs()) return;
  r.scheduledTickMs = r.relay.NextDueMs();
  dueTicks_.push({r.scheduledTickMs, r.key});
  nextTickDueMs_ = dueTicks_.top().first;
}

void DevServer::RunTimers() {
  int64_t now = clock_.NowMs();
  // Due ticks first, from the schedule: a busy relay has a tick due every fraction of a ms, and a
  // pass over every room for each would cost more than the ticks.
  while (!dueTicks_.empty() && dueTicks_.top().first <= now) {
    const auto [due, key] = dueTicks_.top();
    dueTicks_.pop();
    auto it = rooms_.find(key);
    // A room gone, or an entry replaced by a later one (a new session): stale.
    if (it == rooms_.end() || it->second->scheduledTickMs != due) continue;
    ServerRoom& r = *it->second;
    r.scheduledTickMs = -1;
    if (!r.relay.running()) continue;
    if (now >= r.relay.NextDueMs()) SendDueTicks(r, ActiveSet(r), now);
    ScheduleTick(r);
    if (r.relay.running() && r.relay.NextDueMs() <= now) break;  // not advanced: the next call tries again
  }
  nextTickDueMs_ = dueTicks_.empty() ? -1 : dueTicks_.top().first;
  if (!pendingLogins_.empty()) TakeFinishedLogins();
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
    // Nobody to relay to: after a grace for players coming back, the session stops.
    if (r.relay.running() && !anyActive) {
      if (r.noPlayersSince == 0) r.noPlayersSince = now;
      if (now - r.noPlayersSince >= settings_.relayStopWithoutPlayersMs) {
        Log(LogLevel::Info, "devserver: room '" + r.name + "': relay stopped at tick " +
                                std::to_string(r.relay.nextTick()) + ", no active player");
        r.relay.End();
      }
    } else {
      r.noPlayersSince = 0;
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
        it = rooms_.erase(it);
        continue;
      }
    }
    ++it;
  }
}

}  // namespace devserver
