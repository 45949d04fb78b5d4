// The devserver's transport: the hosts on the port, their threads, the service loop and the
// acknowledgements held back until a tick is out.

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
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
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
// Transport peers past the connection bound: a full server still hears a newcomer, to refuse it
// or to free a slot for it (a host with no free peer ignores it unanswered).
constexpr size_t kSparePeers = 16;
}  // namespace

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

void DevServer::Transport::OpenKey::Clear() {
  sodium_memzero(key.data(), key.size());
  connection = 0;
  peer = nullptr;
}

DevServer::DevServer(ServerSettings settings, GameServerHook& hook, const Clock& clock)
    : settings_(std::move(settings)), hook_(hook), clock_(clock) {
  hook_.Attach(this);
}

DevServer::~DevServer() {
  Stop();
  hook_.Attach(nullptr);
}

namespace {

// A datagram socket bound to the address that this server's other hosts bind too: the kernel
// then keeps each sender on one of them. -1 when it cannot.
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

// The port for a shared group, free of every other socket: a plain socket is bound first (to
// the given port, or to one the kernel picks) and closed again for the group. Shared sockets
// alone would let any process of the same user join the group, on a named port or on one the
// kernel hands out, and the kernel would then give it a share of this server's clients. (A bind
// in the moment between the close and the group's first bind is not ruled out.)
// 0 when the port is taken.
uint16_t ReserveExclusivePort(uint32_t host, uint16_t port) {
  int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return 0;
  sockaddr_in self{};
  self.sin_family = AF_INET;
  self.sin_addr.s_addr = host;
  self.sin_port = htons(port);
  uint16_t reserved = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&self), sizeof self) == 0) {
    sockaddr_in bound{};
    socklen_t length = sizeof bound;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) == 0) reserved = ntohs(bound.sin_port);
  }
  close(fd);
  return reserved;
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
  tickWake_.clear();
  tickWakeMaxUs_ = 0;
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
      t->openKeys.assign(peers, {});
      t->framesOpened = 0;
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
    t->host = enet_host_create(&address, settings_.maxConnections + kSparePeers, 1, 0, 0);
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
  const uint16_t port = ReserveExclusivePort(address.host, address.port);
  if (port == 0) return false;
  for (int i = 0; i < count; ++i) {
    const int fd = OpenSharedSocket(address.host, port, settings_.socketBufferBytes);
    if (fd < 0) return false;
    ENetHost* host = enet_host_create(nullptr, settings_.maxConnections + kSparePeers, 1, 0, 0);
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

uint64_t DevServer::FramesOpenedByTransports() const {
  uint64_t opened = 0;
  for (const auto& t : transports_) opened += t->framesOpened.load();
  return opened;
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
  // The thread that serviced it goes back to time-sharing.
  roomRealtime_.End();
  roomThreadId_ = 0;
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
    delete e.decoded;
  }
  inbox_.clear();
  inboxEvents_ = 0;
  for (auto& t : transports_) {
    for (auto* list : {&t->pending, &t->outbox, &t->releasing}) {
      for (auto& o : *list) {
        if (o.packet) enet_packet_destroy(o.packet);
        delete o.decoded;
      }
      list->clear();
    }
    for (auto* keys : {&t->pendingKeys, &t->keyOutbox, &t->openKeys}) {
      for (auto& k : *keys) k.Clear();
      keys->clear();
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

void DevServer::TakeRoomThreadPriority() {
  if (settings_.roomThreadNice == 0 && settings_.roomThreadRealtimePriority <= 0) return;
  const auto tid = static_cast<int>(syscall(SYS_gettid));
  if (tid == roomThreadId_) {
    roomRealtime_.Check();
    return;
  }
  roomThreadId_ = tid;
  roomRealtime_.Begin(settings_.roomThreadRealtimePriority, "the room logic");
  if (settings_.roomThreadNice == 0) return;
  // Only ever lowered, and only where the kernel allows it: refused, the thread keeps its own.
  errno = 0;
  const int current = getpriority(PRIO_PROCESS, static_cast<id_t>(tid));
  if (errno != 0 || current <= settings_.roomThreadNice) return;
  if (setpriority(PRIO_PROCESS, static_cast<id_t>(tid), std::max(settings_.roomThreadNice, -20)) != 0) {
    Log(LogLevel::Info, "devserver: the room logic keeps nice " + std::to_string(current) + " (not permitted to lower it)");
  }
}

// ----- transport threads

void DevServer::TransportLoop(Transport& t) {
  pthread_setname_np(pthread_self(), ("devserver-net" + std::to_string(t.index)).substr(0, 15).c_str());
  TightenTimerSlack();
  // One line for all of them when refused.
  t.realtime.Begin(settings_.transportThreadRealtimePriority, "transport thread " + std::to_string(t.index), t.index != 0);
  tServicing = this;
  tTransportSlot = &t;
  std::unique_lock host(t.hostMutex);
  while (!t.stop.load()) {
    t.realtime.Check();
    // The transport's own timers (resends, pings) want a call every few ms; held
    // acknowledgements wake it when the oldest is due to leave alone (most leave with a tick
    // first, so this seldom ends a wait).
    const bool backlogged = inboxEvents_.load(std::memory_order_relaxed) >= kMaxInboxEvents;
    pollfd wait[2] = {{t.host->socket, POLLIN, 0}, {t.wakeFd, POLLIN, 0}};
    if (backlogged) wait[0].fd = -1;  // not read now: a readable socket would end every wait at once
    const int waitMs = backlogged ? kTransportIdleWaitMs : HoldWaitMs(t);
    host.unlock();  // the room logic may send through the host meanwhile
    poll(wait, 2, waitMs);
    host.lock();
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
  t.realtime.End();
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
    e.transport = static_cast<uint16_t>(t.index);
    if (event.type == ENET_EVENT_TYPE_CONNECT) {
      e.connection = nextConnectionId_.fetch_add(1);
      p.data = reinterpret_cast<void*>(static_cast<uintptr_t>(e.connection));
      t.tickDueMs[index] = -1;
      t.openKeys[index].Clear();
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
        t.openKeys[index].Clear();
        p.data = nullptr;
      } else if (event.type == ENET_EVENT_TYPE_RECEIVE) {
        OpenAtTransport(t, index, e);
      }
    }
    got = enet_host_check_events(t.host, &event);
  }
}

void DevServer::OpenAtTransport(Transport& t, uint16_t index, ReceivedEvent& e) {
  const Transport::OpenKey& k = t.openKeys[index];
  ENetPacket& packet = *e.packet;
  // Oversized frames are dropped unread by the room logic.
  if (k.connection == 0 || k.connection != e.connection || packet.dataLength == 0 ||
      packet.dataLength > settings_.maxPacketBytes || packet.data[0] != room::FrameType::Sealed) {
    return;
  }
  size_t messageBytes = 0;
  e.opened = room::CryptoSession::OpenInPlace(k.key, {packet.data, packet.dataLength}, messageBytes) ? 1 : -1;
  e.messageBytes = static_cast<uint32_t>(messageBytes);
  t.framesOpened.fetch_add(1, std::memory_order_relaxed);
  if (e.opened < 0) return;
  // Decoded here too (it is only used once the room logic has found it in sequence).
  auto* decoded = new DecodedMessage;
  decoded->ok = room::DecodeMessage({packet.data + room::CryptoSession::kSealedHeaderBytes, messageBytes},
                                    decoded->message, decoded->error);
  e.decoded = decoded;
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

bool DevServer::DrainOutbox(Transport& t, bool byRoomLogic) {
  {
    std::lock_guard lock(t.outboxMutex);
    t.draining.swap(t.outbox);
    // What the room logic's drain left to free, first (their order does not matter).
    if (!byRoomLogic && !t.releasing.empty()) {
      t.draining.insert(t.draining.begin(), t.releasing.begin(), t.releasing.end());
      t.releasing.clear();
    }
    // Keys first: a key exchange's reply is in this outbox, and what the peer seals after it
    // is opened here from its first frame on.
    for (auto& k : t.keyOutbox) {
      if (static_cast<uint32_t>(reinterpret_cast<uintptr_t>(k.peer->data)) == k.connection) {
        Transport::OpenKey& slot = t.openKeys[t.IndexOf(*k.peer)];
        slot.Clear();
        slot = k;
      }
      k.Clear();
    }
    t.keyOutbox.clear();
  }
  bool any = false;  // anything to send: released packets alone want no flush
  for (auto& o : t.draining) {
    any = any || o.kind != Transport::Kind::Release;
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
      case Transport::Kind::Release:
        // The thread whose allocator made it frees it (see HandleEvents).
        if (byRoomLogic) {
          t.releasing.push_back(o);
          break;
        }
        enet_packet_destroy(o.packet);
        delete o.decoded;
        break;
      case Transport::Kind::DisconnectNow:
        if (same) {
          t.held[t.IndexOf(*o.peer)].Free();
          t.openKeys[t.IndexOf(*o.peer)].Clear();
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

void DevServer::NoteWaitEnded(int64_t dueUs) {
  const int64_t us = clock_.NowUs() - dueUs;
  if (us < 0) return;  // ended before the tick was due: by an event
  if (tickWake_.empty()) tickWake_.assign(20000, 0);  // as the hand-off's
  tickWakeMaxUs_ = std::max(tickWakeMaxUs_, us);
  ++tickWake_[static_cast<size_t>(std::min<int64_t>(us / kHandoffBucketUs, static_cast<int64_t>(tickWake_.size()) - 1))];
}

DevServer::TickHandoff DevServer::TickHandoffFigures() const {
  // The p-th of `count` values kept by kHandoffBucketUs, in ms.
  const auto at = [](const std::vector<uint32_t>& buckets, uint64_t count, double p) {
    const auto rank = static_cast<uint64_t>(p * static_cast<double>(count - 1));
    uint64_t seen = 0;
    for (size_t i = 0; i < buckets.size(); ++i) {
      seen += buckets[i];
      if (seen > rank) return static_cast<double>(i * kHandoffBucketUs) / 1000.0;
    }
    return 0.0;
  };
  TickHandoff f;
  for (uint32_t n : tickWake_) f.wakes += n;
  if (f.wakes > 0) {
    f.wakeP50Ms = at(tickWake_, f.wakes, 0.50);
    f.wakeP99Ms = at(tickWake_, f.wakes, 0.99);
    f.wakeMaxMs = static_cast<double>(tickWakeMaxUs_) / 1000.0;
  }
  for (uint32_t n : tickHandoff_) f.ticks += n;
  if (f.ticks == 0) return f;
  f.p50Ms = at(tickHandoff_, f.ticks, 0.50);
  f.p99Ms = at(tickHandoff_, f.ticks, 0.99);
  f.maxMs = static_cast<double>(tickHandoffMaxUs_) / 1000.0;
  return f;
}

void DevServer::HandOver() {
  for (auto& t : transports_) {
    if (t->pending.empty() && t->pendingKeys.empty()) continue;
    // Packets to free alone wake nobody: the thread takes them with its next outbox.
    const bool wake = !t->pendingKeys.empty() ||
                      std::any_of(t->pending.begin(), t->pending.end(),
                                  [](const Transport::Outgoing& o) { return o.kind != Transport::Kind::Release; });
    {
      std::lock_guard lock(t->outboxMutex);
      t->outbox.insert(t->outbox.end(), t->pending.begin(), t->pending.end());
      t->keyOutbox.insert(t->keyOutbox.end(), t->pendingKeys.begin(), t->pendingKeys.end());
    }
    t->pending.clear();
    for (auto& k : t->pendingKeys) k.Clear();
    t->pendingKeys.clear();
    if (!wake) continue;
    // A transport thread that waits would take a scheduling round to send it: sent from here.
    if (settings_.roomLogicFlushes) {
      std::unique_lock host(t->hostMutex, std::try_to_lock);
      if (host.owns_lock()) {
        if (DrainOutbox(*t, true)) {
          enet_host_flush(t->host);
          NoteTicksFlushed(*t);
          t->sent = t->host->totalSentPackets;
        }
        continue;
      }
    }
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
  const int64_t nowUs = clock_.NowUs();
  const int64_t dueUs = nextTickDueMs_ >= 0 ? nextTickDueMs_ * 1000 : -1;
  // The wait is on the wall clock: the server's own runs faster at a test run's time scale.
  const int64_t untilDueUs = dueUs >= 0 ? (dueUs - nowUs) / clock_.Scale() : 0;
  const bool endsOnTick = dueUs >= 0 && untilDueUs <= waitUs && settings_.measureTickHandoff;
  if (dueUs >= 0) waitUs = std::clamp<int64_t>(untilDueUs, 0, waitUs);
  TakeRoomThreadPriority();
  if (threaded_) {
    {
      std::unique_lock lock(inboxMutex_);
      inboxWake_.wait_for(lock, std::chrono::microseconds(waitUs), [&] { return !inbox_.empty(); });
      received_.swap(inbox_);
      inboxEvents_.store(0, std::memory_order_relaxed);
    }
    if (endsOnTick) NoteWaitEnded(dueUs);
    HandleEvents();
    RunTimers();
    HandOver();
    return;
  }
  Transport& t = *transports_.front();
  pollfd socket{t.host->socket, POLLIN, 0};
  timespec wait{static_cast<time_t>(waitUs / 1000000), static_cast<long>(waitUs % 1000000) * 1000};
  const bool readable = ppoll(&socket, 1, &wait, nullptr) > 0 && (socket.revents & POLLIN);
  if (endsOnTick) NoteWaitEnded(dueUs);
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
          OnReceive(*it->second, e.packet->data, e.packet->dataLength, e.opened, e.messageBytes, e.decoded);
        }
        if (threaded_) {
          // Back to the thread whose allocator made it: a free here would take that
          // allocator's lock against the thread that keeps reading.
          transports_[e.transport]->pending.push_back({nullptr, 0, Transport::Kind::Release, e.packet, 0, 0, e.decoded});
        } else {
          enet_packet_destroy(e.packet);
        }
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

}  // namespace devserver
