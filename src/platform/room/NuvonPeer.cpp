#include "platform/room/NuvonPeer.h"

#include <enet/enet.h>

#include <poll.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/log/TimeScale.h"
#include "platform/room/RoomLog.h"

#include "platform/room/CryptoSession.h"
#include "platform/room/HeldAcknowledgements.h"
#include "platform/room/WireWriter.h"

namespace room {

namespace {
int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void EnsureEnet() {
  static std::once_flag once;
  std::call_once(once, [] {
    if (enet_initialize() != 0) throw std::runtime_error("ENet failed to initialise");
  });
}

constexpr int64_t kPingIntervalMs = 1000;
constexpr int64_t kDisconnectGraceMs = 500;
// Longest sleep of the network thread with nothing to do: bounds how late ENet's own timers
// (resends, keep-alives, time-outs) are looked at.
constexpr int64_t kIdleWaitMs = 50;
// Longest sleep with nothing in flight (no resend or time-out can come due).
constexpr int64_t kQuietWaitMs = 500;
// More acknowledgements than this waiting means the server is streaming (a catch-up, a level's
// data), not ticking: they leave at once so that its send window keeps moving.
constexpr std::size_t kMaxHeldAcknowledgements = 8;
}  // namespace

const char* ToString(DisconnectCause cause) {
  switch (cause) {
    case DisconnectCause::None: return "None";
    case DisconnectCause::ExceptionOnConnect: return "ExceptionOnConnect";
    case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
    case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
    case DisconnectCause::TimeoutDisconnect: return "TimeoutDisconnect";
    case DisconnectCause::SecurityError: return "SecurityError";
    case DisconnectCause::MalformedData: return "MalformedData";
  }
  return "?";
}

NuvonPeer::NuvonPeer() {
  EnsureEnet();
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  incomingFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  handOverFd_ = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
  mainEpollFd_ = epoll_create1(EPOLL_CLOEXEC);
  epoll_event ev{};
  ev.events = EPOLLIN;
  ev.data.fd = incomingFd_;
  if (wakeFd_ < 0 || incomingFd_ < 0 || handOverFd_ < 0 || mainEpollFd_ < 0 ||
      epoll_ctl(mainEpollFd_, EPOLL_CTL_ADD, incomingFd_, &ev) != 0) {
    const std::string error = std::strerror(errno);
    for (int fd : {wakeFd_, incomingFd_, handOverFd_, mainEpollFd_}) {
      if (fd >= 0) close(fd);
    }
    throw std::runtime_error("room client wait signals: " + error);
  }
}

NuvonPeer::~NuvonPeer() {
  StopThread();
  for (int fd : {wakeFd_, incomingFd_, handOverFd_, mainEpollFd_}) close(fd);
}

void NuvonPeer::StopThread() {
  stopRequested_ = true;
  WakeNetworkThread();
  if (thread_.joinable()) thread_.join();
  if (pool_) pool_->WaitUntilClosed(this);
  stopRequested_ = false;
}

void NuvonPeer::WakeNetworkThread() {
  const uint64_t one = 1;
  // A full counter or an interrupted write still leaves the thread woken or about to be.
  [[maybe_unused]] ssize_t n = write(wakeFd_, &one, sizeof one);
}

bool NuvonPeer::Connect(const std::string& host, uint16_t port) {
  if (running_.load()) return false;
  if (thread_.joinable()) thread_.join();
  if (pool_) pool_->WaitUntilClosed(this);
  ENetAddress address;
  if (enet_address_set_host(&address, host.c_str()) != 0) return false;
  {
    std::lock_guard lock(outMutex_);
    outgoing_.clear();
    queuedUnsent_ = 0;
  }
  transportUnsent_ = false;
  disconnectRequested_ = false;
  encryptionAvailable_ = false;
  transportUp_ = false;
  roundTripMs_ = 0;
  running_ = true;
  if (pool_) {
    pool_->Start(this, host, port);
  } else {
    thread_ = std::thread(&NuvonPeer::NetworkLoop, this, host, port);
  }
  return true;
}

void NuvonPeer::Disconnect() {
  if (running_.load()) {
    disconnectRequested_ = true;
    WakeNetworkThread();
  }
}

int64_t NuvonPeer::ServerTimeMs() const {
  int64_t base = serverTimeBaseMs_.load();
  if (base == 0) return 0;
  return base + (engine::TimeScale::NowMs() - serverTimeLocalMs_.load());
}

bool NuvonPeer::OpCustom(uint8_t customOpCode, const Parameters& customOpParameters, bool sendReliable,
                         uint8_t channelId, bool encrypt) {
  (void)sendReliable;  // every message travels reliably on channel 0
  (void)channelId;
  if (encrypt && !encryptionAvailable_.load()) {
    throw std::invalid_argument("Can't use encryption yet. Exchange keys first.");
  }
  if (!transportUp_.load()) return false;
  OperationRequest request;
  request.code = customOpCode;
  request.parameters = customOpParameters;
  {
    std::lock_guard lock(outMutex_);
    outgoing_.push_back(Outgoing{EncodeRequest(request)});
    ++queuedUnsent_;
  }
  SendNowOrWake();
  return true;
}

void NuvonPeer::SendOutgoingCommands() {
  flushRequested_ = true;
  WakeNetworkThread();
}

void NuvonPeer::PushStatus(StatusCode status, DisconnectCause cause) {
  Incoming item;
  item.isStatus = true;
  item.status = status;
  item.cause = cause;
  {
    std::lock_guard lock(inMutex_);
    incoming_.push_back(std::move(item));
  }
  incomingArrived_.notify_all();
  if (IncomingSignal* signal = incomingSignal_.load()) signal->Notify();
  WakeWaitingMain();
}

void NuvonPeer::PushMessage(Message&& message) {
  Incoming item;
  item.message = std::move(message);
  {
    std::lock_guard lock(inMutex_);
    incoming_.push_back(std::move(item));
  }
  incomingArrived_.notify_all();
  if (IncomingSignal* signal = incomingSignal_.load()) signal->Notify();
  WakeWaitingMain();
}

void NuvonPeer::NotifyIfQueued() {
  IncomingSignal* signal = incomingSignal_.load();
  if (!signal) return;
  bool queued = false;
  {
    std::lock_guard lock(inMutex_);
    queued = !incoming_.empty();
  }
  if (queued) signal->Notify();
}

void IncomingSignal::Notify() {
  {
    std::lock_guard lock(mutex_);
    if (pending_) return;  // already told: the waiter serves everything at once
    pending_ = true;
  }
  cv_.notify_one();
}

bool IncomingSignal::WaitUntil(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  const bool notified = cv_.wait_until(lock, deadline, [this] { return pending_; });
  pending_ = false;
  return notified;
}

void NuvonPeer::WakeWaitingMain() {
  // Only a main thread asleep in its own wait needs the signal; its check of the queue under
  // inMutex_ comes after it marks itself waiting, so a push it missed sees the mark.
  if (!mainWaiting_.load()) return;
  const uint64_t one = 1;
  [[maybe_unused]] ssize_t n = write(incomingFd_, &one, sizeof one);
}

bool NuvonPeer::WaitForIncoming(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  if (isMessageQueueRunning && ServeWhileWaiting(deadline)) {
    std::lock_guard lock(inMutex_);
    return !incoming_.empty();
  }
  std::unique_lock lock(inMutex_);
  // While the queue is paused nothing would be delivered: just sleep the timeout.
  return incomingArrived_.wait_until(lock, deadline, [this] { return isMessageQueueRunning && !incoming_.empty(); });
}

bool NuvonPeer::ServeWhileWaiting(std::chrono::steady_clock::time_point deadline) {
  if (!mainMayServe_.load()) return false;
  {
    std::lock_guard lock(inMutex_);
    if (!incoming_.empty()) return true;
  }
  mainServing_ = true;
  bool stepped = false;
  for (;;) {
    if (!mainMayServe_.load()) break;
    mainWaiting_ = true;
    bool ready = false;
    {
      std::lock_guard lock(inMutex_);
      ready = !incoming_.empty();
    }
    int timeoutMs = 0;
    if (!ready || stepped) {
      // Ready after a step here: one look without waiting, for a datagram the read left.
      if (!ready) {
        const int64_t nowMs = SteadyMs();
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        timeoutMs = static_cast<int>(std::clamp<int64_t>(std::min<int64_t>(left, linkDueMs_.load() - nowMs), 0, 1000));
      }
      epoll_event events[3];
      const int n = epoll_wait(mainEpollFd_, events, 3, timeoutMs);
      mainWaiting_ = false;
      bool step = SteadyMs() >= linkDueMs_.load();
      for (int k = 0; k < n; ++k) {
        const int fd = events[k].data.fd;
        if (fd == incomingFd_) {
          uint64_t count = 0;
          [[maybe_unused]] ssize_t r = read(incomingFd_, &count, sizeof count);
        } else {
          if (fd == wakeFd_) DrainWake();
          step = true;
        }
      }
      if (step) {
        stepped = true;
        if (StepLink() < 0) {
          // The network thread finishes the link; it learns of the end from its own step.
          mainMayServe_ = false;
          WakeNetworkThread();
          break;
        }
        // A stream of datagrams (a catch-up) is read until the caller's deadline at most.
        if (std::chrono::steady_clock::now() >= deadline) break;
        continue;
      }
    }
    mainWaiting_ = false;
    if (ready || std::chrono::steady_clock::now() >= deadline) break;
  }
  mainWaiting_ = false;
  mainServing_ = false;
  HandOverTimers();
  return true;
}

void NuvonPeer::HandOverTimers() {
  // Armed for the link's next timer each time the main thread leaves its wait, so the network
  // thread wakes for it if this thread is still away then. It stays armed while this thread
  // serves (one call a tick instead of two, none for a loop that waits again with nothing
  // changed): it fires then only when the link's timer came due before a record did, and the
  // network thread goes back to sleep. The network thread clears handOverAtMs_ when it takes the
  // expiry, before it looks at mainServing_, so a timer already spent is never taken as armed.
  const int64_t at = mainMayServe_.load() ? std::max<int64_t>(1, linkDueMs_.load()) : 0;
  if (at == handOverAtMs_.load()) return;
  handOverAtMs_ = at;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(at / 1000);
  when.it_value.tv_nsec = static_cast<long>(at % 1000) * 1'000'000;
  timerfd_settime(handOverFd_, TFD_TIMER_ABSTIME, &when, nullptr);
}

void NuvonPeer::Service() {
  // Handlers may send, connect or pause the queue; take one item at a time.
  while (isMessageQueueRunning) {
    Incoming item;
    {
      std::lock_guard lock(inMutex_);
      if (incoming_.empty()) return;
      item = std::move(incoming_.front());
      incoming_.pop_front();
    }
    if (item.isStatus) {
      OnStatusChanged(item.status, item.cause);
    } else if (item.message.type == MessageType::OperationResponse) {
      OnOperationResponse(item.message.response);
    } else if (item.message.type == MessageType::Event) {
      OnEvent(item.message.event);
    }
  }
}

struct NuvonPeer::Link {
  ENetHost* host = nullptr;
  ENetPeer* peer = nullptr;
  CryptoSession crypto;
  bool connected = false;
  DisconnectCause cause = DisconnectCause::None;
  int64_t lastPing = 0;
  int64_t disconnectDeadline = 0;
  int socket = -1;          // the transport's socket, as registered for the waits
  bool inMainWait = false;  // socket and wake signal are in the main thread's wait
  bool ended = false;       // a step returned -1
  // Acknowledgements waiting for the next send, since when; when we last sent.
  HeldAcknowledgements held;
  int64_t heldSinceMs = 0;
  int64_t lastSendMs = 0;
  bool sentOnce = false;
  // A read stopped after one datagram: the transport's socket, parked while it finishes.
  bool readStopped = false;
  int parkedSocket = -1;
  std::vector<uint8_t> plain;  // the last frame opened, its buffer kept

  void SendFrame(const std::vector<uint8_t>& frame) {
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  }
  // Sealed or framed straight into the transport's packet.
  void SendMessage(const std::vector<uint8_t>& message) {
    ENetPacket* packet = nullptr;
    if (crypto.ready()) {
      packet = enet_packet_create(nullptr, CryptoSession::SealedBytes(message.size()), ENET_PACKET_FLAG_RELIABLE);
      if (!packet) return;
      crypto.SealInto(message, packet->data);
    } else {
      packet = enet_packet_create(nullptr, message.size() + 1, ENET_PACKET_FLAG_RELIABLE);
      if (!packet) return;
      packet->data[0] = FrameType::Plain;
      if (!message.empty()) std::memcpy(packet->data + 1, message.data(), message.size());
    }
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  }
};

void NuvonPeer::SendNowOrWake() {
  {
    // While the network thread is not busy with the link, the sender hands its message to the
    // transport itself: a lockstep record a tick would otherwise cost that thread a wake-up.
    std::unique_lock lock(linkMutex_, std::try_to_lock);
    if (lock.owns_lock() && link_ && link_->connected && !stopRequested_.load() && !disconnectRequested_.load()) {
      DrainOutgoing();
      if (!transportUnsent_.load()) return;
    }
  }
  WakeNetworkThread();
}

void NuvonPeer::DrainOutgoing() {
  Link& l = *link_;
  // The two queues swap back and forth, so neither allocates again once it has grown.
  std::deque<Outgoing>& batch = draining_;
  {
    std::lock_guard lock(outMutex_);
    batch.swap(outgoing_);
  }
  if (!batch.empty()) {
    ReleaseAcknowledgements();  // they ride in this datagram
    l.lastSendMs = SteadyMs();
    l.sentOnce = true;
  }
  for (const auto& item : batch) l.SendMessage(item.message);
  if (!batch.empty()) {
    enet_host_flush(l.host);
    transportUnsent_ = !enet_list_empty(&l.peer->outgoingCommands);
    datagramsSent_ = l.host->totalSentPackets;
  }
  queuedUnsent_ -= static_cast<int>(batch.size());
  batch.clear();
}

void NuvonPeer::UseNetworkThreads(NetworkThreadPool* pool) {
  if (running_.load()) throw std::logic_error("the network threads change only while disconnected");
  if (thread_.joinable()) thread_.join();
  if (pool_) pool_->WaitUntilClosed(this);
  pool_ = pool;
}

int NuvonPeer::LinkSocket() const { return link_ && link_->host ? link_->host->socket : -1; }

void NuvonPeer::DrainWake() {
  uint64_t count = 0;
  [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
}

bool NuvonPeer::OpenLink(const std::string& host, uint16_t port) {
  std::lock_guard linkLock(linkMutex_);
  link_ = std::make_unique<Link>();
  ENetAddress address;
  enet_address_set_host(&address, host.c_str());
  address.port = port;
  link_->host = enet_host_create(nullptr, 1, 1, 0, 0);
  datagramsSent_ = 0;
  if (link_->host) {
    link_->host->intercept = &NuvonPeer::StopAfterOneDatagram;
    link_->peer = enet_host_connect(link_->host, &address, 1, 0);
  }
  if (!link_->peer) {
    link_->cause = DisconnectCause::ExceptionOnConnect;
    return false;
  }
  enet_peer_timeout(link_->peer, 0, 3000, 10000);
  link_->socket = link_->host->socket;
  linkDueMs_ = SteadyMs();
  if (!pool_) {
    // Registered before the network thread's own wait: exclusive waiters are woken in the order
    // they were added, and only the first one that sleeps.
    epoll_event ev{};
    ev.events = EPOLLIN | EPOLLEXCLUSIVE;
    ev.data.fd = link_->socket;
    const bool socketIn = epoll_ctl(mainEpollFd_, EPOLL_CTL_ADD, link_->socket, &ev) == 0;
    ev.data.fd = wakeFd_;
    const bool wakeIn = epoll_ctl(mainEpollFd_, EPOLL_CTL_ADD, wakeFd_, &ev) == 0;
    link_->inMainWait = socketIn && wakeIn;
    if (!link_->inMainWait) {
      // Without them the main thread waits on the queue alone, as with a pool.
      if (socketIn) epoll_ctl(mainEpollFd_, EPOLL_CTL_DEL, link_->socket, nullptr);
      if (wakeIn) epoll_ctl(mainEpollFd_, EPOLL_CTL_DEL, wakeFd_, nullptr);
    }
    mainMayServe_ = link_->inMainWait;
  }
  return true;
}

void NuvonPeer::FinishLink() {
  std::unique_lock linkLock(linkMutex_);
  const DisconnectCause cause = link_ ? link_->cause : DisconnectCause::ExceptionOnConnect;
  mainMayServe_ = false;
  if (link_ && link_->inMainWait) {
    epoll_ctl(mainEpollFd_, EPOLL_CTL_DEL, link_->socket, nullptr);
    epoll_ctl(mainEpollFd_, EPOLL_CTL_DEL, wakeFd_, nullptr);
    link_->inMainWait = false;
  }
  if (link_ && link_->host) enet_host_destroy(link_->host);
  link_.reset();
  linkLock.unlock();
  transportUnsent_ = false;
  transportUp_ = false;
  encryptionAvailable_ = false;
  running_ = false;
  PushStatus(StatusCode::Disconnect, cause);
}

int64_t NuvonPeer::StepLink() {
  std::lock_guard linkLock(linkMutex_);
  if (!link_ || link_->ended) return -1;
  const int64_t waitMs = StepLinkLocked();
  if (waitMs < 0) {
    link_->ended = true;
  } else {
    linkDueMs_ = SteadyMs() + waitMs;
  }
  return waitMs;
}

int64_t NuvonPeer::StepLinkLocked() {
  Link& l = *link_;
  ENetHost* client = l.host;
  ENetPeer* peer = l.peer;
  bool done = false;

  ENetEvent event;
  int got = ReadLink(event);
  while (got > 0) {
    switch (event.type) {
      case ENET_EVENT_TYPE_CONNECT:
        l.connected = true;
        transportUp_ = true;
        PushStatus(StatusCode::Connect, DisconnectCause::None);
        l.SendFrame(EncodeKeyExchange(FrameType::KeyExchangeRequest, l.crypto.publicKey()));
        enet_host_flush(client);
        break;
      case ENET_EVENT_TYPE_DISCONNECT:
        if (l.cause == DisconnectCause::None) {
          l.cause = !l.connected ? DisconnectCause::ExceptionOnConnect
                    : event.data != 0 ? DisconnectCause::DisconnectByServerLogic
                                      : DisconnectCause::TimeoutDisconnect;
        }
        done = true;
        break;
      case ENET_EVENT_TYPE_RECEIVE: {
        std::span<const uint8_t> frame(event.packet->data, event.packet->dataLength);
        std::vector<uint8_t>& plain = l.plain;
        plain.clear();
        std::string error;
        bool ok = true;
        DisconnectCause failure = DisconnectCause::MalformedData;
        if (!frame.empty() && frame[0] == FrameType::KeyExchangeResponse && !l.crypto.ready()) {
          CryptoSession::PublicKey serverKey;
          ok = DecodeKeyExchange(frame, FrameType::KeyExchangeResponse, serverKey) && l.crypto.DeriveAsClient(serverKey);
          failure = DisconnectCause::SecurityError;
          if (ok) {
            encryptionAvailable_ = true;
            PushStatus(StatusCode::EncryptionEstablished, DisconnectCause::None);
          }
        } else if (!frame.empty() && frame[0] == FrameType::Sealed) {
          ok = l.crypto.Open(frame, plain, error);
          failure = DisconnectCause::SecurityError;
        } else if (!frame.empty() && frame[0] == FrameType::Plain && !l.crypto.ready()) {
          plain.assign(frame.begin() + 1, frame.end());
        } else {
          ok = false;
          error = "unexpected frame";
        }
        if (ok && !plain.empty()) {
          Message message;
          if (!DecodeMessage(plain, message, error)) {
            ok = false;
            failure = DisconnectCause::MalformedData;
          } else if (message.type == MessageType::Pong) {
            int64_t now = SteadyMs();
            roundTripMs_ = static_cast<int>(static_cast<uint32_t>(now) - message.pingToken);
            // The server's time runs at the game time's scale; the transport's own timers do not.
            serverTimeLocalMs_ = engine::TimeScale::NowMs();
            serverTimeBaseMs_ = message.serverTimeMs;
          } else if (message.type == MessageType::OperationResponse || message.type == MessageType::Event) {
            PushMessage(std::move(message));
          }
        }
        enet_packet_destroy(event.packet);
        if (!ok) {
          Log(LogLevel::Warning, "dropping the connection: " + error);
          enet_peer_reset(peer);
          l.cause = failure;
          done = true;
        }
        break;
      }
      case ENET_EVENT_TYPE_NONE: break;
    }
    if (done) return -1;
    got = enet_host_check_events(client, &event);
  }

  if (stopRequested_.load()) {
    if (l.connected) {
      DrainOutgoing();
      enet_peer_disconnect_now(peer, 0);
    }
    l.cause = DisconnectCause::DisconnectByClientLogic;
    return -1;
  }
  if (l.connected) {
    DrainOutgoing();
    if (disconnectRequested_.load() && l.disconnectDeadline == 0) {
      ReleaseAcknowledgements();
      enet_peer_disconnect_later(peer, 0);
      l.disconnectDeadline = SteadyMs() + kDisconnectGraceMs;
      l.cause = DisconnectCause::DisconnectByClientLogic;
    }
    if (l.crypto.ready() && SteadyMs() - l.lastPing >= kPingIntervalMs) {
      l.lastPing = SteadyMs();
      ReleaseAcknowledgements();
      l.SendMessage(EncodePing(static_cast<uint32_t>(l.lastPing)));
    }
  } else if (disconnectRequested_.load()) {
    enet_peer_reset(peer);
    l.cause = DisconnectCause::DisconnectByClientLogic;
    return -1;
  }
  if (l.disconnectDeadline != 0 && SteadyMs() > l.disconnectDeadline) {
    enet_peer_reset(peer);
    return -1;
  }
  flushRequested_ = false;
  // A held acknowledgement whose send did not come leaves alone.
  if (!l.held.empty() && (peer->state != ENET_PEER_STATE_CONNECTED || SteadyMs() - l.heldSinceMs >= acknowledgementHoldMs.load())) {
    ReleaseAcknowledgements();
  }

  int64_t waitMs = kIdleWaitMs;
  if (l.connected && l.crypto.ready()) waitMs = std::min(waitMs, std::max<int64_t>(0, l.lastPing + kPingIntervalMs - SteadyMs()));
  if (l.disconnectDeadline != 0) waitMs = std::min(waitMs, std::max<int64_t>(0, l.disconnectDeadline - SteadyMs()));
  {
    std::lock_guard lock(outMutex_);
    if (!outgoing_.empty()) waitMs = 0;
  }
  enet_host_flush(client);  // what the steps above queued (a disconnect, a ping) leaves before the sleep
  transportUnsent_ = !enet_list_empty(&peer->outgoingCommands);
  datagramsSent_ = client->totalSentPackets;
  if (waitMs > 0 && l.connected && l.disconnectDeadline == 0 && enet_list_empty(&peer->sentReliableCommands) &&
      enet_list_empty(&peer->outgoingCommands)) {
    // Nothing in flight: the transport's only timer left is its keep-alive ping, due once the
    // server has been quiet for the ping interval. Sleep until then (or our own ping) instead
    // of looking every 50 ms; anything arriving or sent ends the sleep anyway.
    const auto quietMs = static_cast<int64_t>(static_cast<int32_t>(enet_time_get() - peer->lastReceiveTime));
    int64_t idleMs = std::clamp<int64_t>(static_cast<int64_t>(peer->pingInterval) - quietMs, 0, kQuietWaitMs);
    if (l.crypto.ready()) idleMs = std::min(idleMs, std::max<int64_t>(0, l.lastPing + kPingIntervalMs - SteadyMs()));
    waitMs = idleMs;
  }
  if (!l.held.empty()) waitMs = std::min(waitMs, std::max<int64_t>(0, l.heldSinceMs + acknowledgementHoldMs.load() - SteadyMs()));
  return waitMs;
}

namespace {
// The link whose read is under way on this thread and may stop after one datagram.
thread_local void* tStoppingRead = nullptr;
}  // namespace

int NuvonPeer::StopAfterOneDatagram(ENetHost* host, ENetEvent*) {
  auto* l = static_cast<Link*>(tStoppingRead);
  if (!l || l->host != host || l->readStopped) return 0;
  // The transport handles this datagram, then its next receive fails on the parked socket and
  // the call returns before the transport sends the acknowledgements it has queued.
  l->readStopped = true;
  l->parkedSocket = host->socket;
  host->socket = ENET_SOCKET_NULL;
  return 0;
}

int NuvonPeer::ReadLink(ENetEvent& event) {
  Link& l = *link_;
  ENetPeer* peer = l.peer;
  const int64_t holdMs = acknowledgementHoldMs.load();
  // Only while sends are steady: the next one, due within the hold, takes them along.
  const bool hold = holdMs > 0 && l.connected && peer->state == ENET_PEER_STATE_CONNECTED && l.sentOnce &&
                    SteadyMs() - l.lastSendMs < holdMs && l.held.size() < kMaxHeldAcknowledgements;
  if (!hold) return enet_host_service(l.host, &event, 0);
  tStoppingRead = &l;
  int got = enet_host_service(l.host, &event, 0);
  tStoppingRead = nullptr;
  if (!l.readStopped) return got;
  l.host->socket = l.parkedSocket;
  l.readStopped = false;
  if (got < 0) got = enet_host_check_events(l.host, &event);  // the stop, not a failure
  if (peer->state == ENET_PEER_STATE_CONNECTED && !enet_list_empty(&peer->acknowledgements)) {
    if (l.held.empty()) l.heldSinceMs = SteadyMs();
    l.held.TakeFrom(peer->acknowledgements);
    if (l.held.size() > kMaxHeldAcknowledgements) ReleaseAcknowledgements();
  }
  return got;
}

void NuvonPeer::ReleaseAcknowledgements() {
  Link& l = *link_;
  if (l.held.empty()) return;
  if (l.peer->state == ENET_PEER_STATE_CONNECTED || l.peer->state == ENET_PEER_STATE_DISCONNECT_LATER) {
    l.held.GiveTo(l.peer->acknowledgements);
  } else {
    l.held.Free();
  }
}

void NuvonPeer::NetworkLoop(std::string host, uint16_t port) {
  pthread_setname_np(pthread_self(), "room-net");
  if (OpenLink(host, port)) {
    // Sleep on the socket and the wake signal together, then let ENet do its work without
    // waiting: a send from another thread ends the sleep at once instead of waiting out a poll.
    // Both are exclusive and behind the main thread's wait, so while that thread waits it is
    // woken instead; and while it serves the link this thread sleeps until it hands the
    // timers over.
    const int waitFd = epoll_create1(EPOLL_CLOEXEC);
    bool waitOk = waitFd >= 0;
    for (int fd : {LinkSocket(), wakeFd_, handOverFd_}) {
      epoll_event ev{};
      ev.events = EPOLLIN | (fd == handOverFd_ ? 0u : static_cast<uint32_t>(EPOLLEXCLUSIVE));
      ev.data.fd = fd;
      waitOk = waitOk && epoll_ctl(waitFd, EPOLL_CTL_ADD, fd, &ev) == 0;
    }
    if (!waitOk) {
      // Nothing to sleep on: the main thread must not count on this thread.
      Log(LogLevel::Error, std::string("room client wait: ") + std::strerror(errno));
      std::lock_guard linkLock(linkMutex_);
      link_->cause = DisconnectCause::ExceptionOnConnect;
      if (link_->peer) enet_peer_reset(link_->peer);
    } else {
      for (int64_t waitMs = StepLink(); waitMs >= 0; waitMs = StepLink()) {
        epoll_event events[3];
        const int n = epoll_wait(waitFd, events, 3, mainServing_.load() ? -1 : static_cast<int>(waitMs));
        ++networkWakes_;
        for (int k = 0; k < n; ++k) {
          if (events[k].data.fd == wakeFd_) DrainWake();
          if (events[k].data.fd == handOverFd_) {
            uint64_t count = 0;
            [[maybe_unused]] ssize_t r = read(handOverFd_, &count, sizeof count);
            handOverAtMs_ = 0;
          }
        }
      }
    }
    if (waitFd >= 0) close(waitFd);
  }
  FinishLink();
}

// One worker: an epoll set over its connections' sockets and wake signals, plus its own wake
// signal for new connections and the stop.
struct NetworkThreadPool::Worker {
  struct Entry;
  struct Tag {
    Entry* entry;  // null: the worker's own wake signal
    bool wake;
  };
  struct Entry {
    NuvonPeer* peer = nullptr;
    int socket = -1;
    bool ready = true;
    int64_t dueMs = 0;
    Tag socketTag{this, false};
    Tag wakeTag{this, true};
  };
  struct Pending {
    NuvonPeer* peer;
    std::string host;
    uint16_t port;
  };

  std::thread thread;
  int epollFd = -1;
  int wakeFd = -1;
  Tag ownTag{nullptr, true};
  std::mutex mutex;
  std::vector<Pending> pending;
  std::vector<std::unique_ptr<Entry>> entries;  // worker thread only
  std::atomic<std::size_t> load{0};

  void Wake() {
    const uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(wakeFd, &one, sizeof one);
  }
};

NetworkThreadPool::NetworkThreadPool(int threads) {
  EnsureEnet();
  for (int i = 0; i < std::max(1, threads); ++i) {
    auto w = std::make_unique<Worker>();
    w->epollFd = epoll_create1(EPOLL_CLOEXEC);
    w->wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (w->epollFd < 0 || w->wakeFd < 0) throw std::runtime_error(std::string("network pool: ") + std::strerror(errno));
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.ptr = &w->ownTag;
    epoll_ctl(w->epollFd, EPOLL_CTL_ADD, w->wakeFd, &ev);
    workers_.push_back(std::move(w));
  }
  for (auto& w : workers_) {
    Worker* worker = w.get();
    w->thread = std::thread([this, worker] { Run(*worker); });
  }
}

NetworkThreadPool::~NetworkThreadPool() {
  stop_ = true;
  for (auto& w : workers_) {
    w->Wake();
    if (w->thread.joinable()) w->thread.join();
    // Connections still open when the pool goes: closed without a word to the server.
    for (auto& e : w->entries) Finish(e->peer);
    for (auto& a : w->pending) Finish(a.peer);
    close(w->epollFd);
    close(w->wakeFd);
  }
}

void NetworkThreadPool::Start(NuvonPeer* peer, std::string host, uint16_t port) {
  {
    std::lock_guard lock(doneMutex_);
    peer->poolLinkOpen_ = true;
  }
  // The least loaded worker, ties taken in turn.
  const std::size_t first = next_++ % workers_.size();
  Worker* best = workers_[first].get();
  for (std::size_t k = 1; k < workers_.size(); ++k) {
    Worker* w = workers_[(first + k) % workers_.size()].get();
    if (w->load.load() < best->load.load()) best = w;
  }
  ++best->load;
  {
    std::lock_guard lock(best->mutex);
    best->pending.push_back({peer, std::move(host), port});
  }
  best->Wake();
}

void NetworkThreadPool::WaitUntilClosed(NuvonPeer* peer) {
  std::unique_lock lock(doneMutex_);
  doneCv_.wait(lock, [peer] { return !peer->poolLinkOpen_; });
}

void NetworkThreadPool::Finish(NuvonPeer* peer) {
  peer->FinishLink();
  {
    std::lock_guard lock(doneMutex_);
    peer->poolLinkOpen_ = false;
  }
  doneCv_.notify_all();
}

void NetworkThreadPool::Run(Worker& w) {
  pthread_setname_np(pthread_self(), "room-net-pool");
  std::vector<epoll_event> events(256);
  while (!stop_.load()) {
    std::vector<Worker::Pending> adds;
    {
      std::lock_guard lock(w.mutex);
      adds.swap(w.pending);
    }
    for (auto& a : adds) {
      if (!a.peer->OpenLink(a.host, a.port)) {
        --w.load;
        Finish(a.peer);
        continue;
      }
      auto e = std::make_unique<Worker::Entry>();
      e->peer = a.peer;
      e->socket = a.peer->LinkSocket();
      epoll_event ev{};
      ev.events = EPOLLIN;
      ev.data.ptr = &e->socketTag;
      epoll_ctl(w.epollFd, EPOLL_CTL_ADD, e->socket, &ev);
      ev.data.ptr = &e->wakeTag;
      epoll_ctl(w.epollFd, EPOLL_CTL_ADD, a.peer->wakeFd_, &ev);
      w.entries.push_back(std::move(e));
    }

    int64_t now = SteadyMs();
    int64_t waitMs = kIdleWaitMs;
    for (std::size_t i = 0; i < w.entries.size();) {
      Worker::Entry& e = *w.entries[i];
      if (e.ready || e.dueMs <= now) {
        e.ready = false;
        const int64_t stepWait = e.peer->StepLink();
        if (stepWait < 0) {
          epoll_ctl(w.epollFd, EPOLL_CTL_DEL, e.socket, nullptr);
          epoll_ctl(w.epollFd, EPOLL_CTL_DEL, e.peer->wakeFd_, nullptr);
          --w.load;
          Finish(e.peer);
          w.entries[i] = std::move(w.entries.back());
          w.entries.pop_back();
          continue;
        }
        now = SteadyMs();
        e.dueMs = now + stepWait;
      }
      waitMs = std::min(waitMs, std::max<int64_t>(0, e.dueMs - now));
      ++i;
    }

    const int n = epoll_wait(w.epollFd, events.data(), static_cast<int>(events.size()), static_cast<int>(waitMs));
    for (int k = 0; k < n; ++k) {
      auto* tag = static_cast<Worker::Tag*>(events[static_cast<std::size_t>(k)].data.ptr);
      if (!tag->entry) {
        uint64_t count = 0;
        [[maybe_unused]] ssize_t r = read(w.wakeFd, &count, sizeof count);
        continue;
      }
      tag->entry->ready = true;
      if (tag->wake) tag->entry->peer->DrainWake();
    }
  }
}

}  // namespace room
