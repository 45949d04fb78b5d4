#include "platform/room/NuvonPeer.h"

#include <enet/enet.h>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "platform/room/RoomLog.h"

#include "platform/room/CryptoSession.h"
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
  if (wakeFd_ < 0) throw std::runtime_error(std::string("eventfd failed: ") + std::strerror(errno));
}

NuvonPeer::~NuvonPeer() {
  StopThread();
  close(wakeFd_);
}

void NuvonPeer::StopThread() {
  stopRequested_ = true;
  WakeNetworkThread();
  if (thread_.joinable()) thread_.join();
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
  ENetAddress address;
  if (enet_address_set_host(&address, host.c_str()) != 0) return false;
  {
    std::lock_guard lock(outMutex_);
    outgoing_.clear();
  }
  disconnectRequested_ = false;
  encryptionAvailable_ = false;
  transportUp_ = false;
  roundTripMs_ = 0;
  running_ = true;
  thread_ = std::thread(&NuvonPeer::NetworkLoop, this, host, port);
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
  return base + (SteadyMs() - serverTimeLocalMs_.load());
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
  }
  WakeNetworkThread();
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
}

void NuvonPeer::PushMessage(Message&& message) {
  Incoming item;
  item.message = std::move(message);
  {
    std::lock_guard lock(inMutex_);
    incoming_.push_back(std::move(item));
  }
  incomingArrived_.notify_all();
}

bool NuvonPeer::WaitForIncoming(std::chrono::milliseconds timeout) {
  std::unique_lock lock(inMutex_);
  // While the queue is paused nothing would be delivered: just sleep the timeout.
  return incomingArrived_.wait_for(lock, timeout, [this] { return isMessageQueueRunning && !incoming_.empty(); });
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

void NuvonPeer::NetworkLoop(std::string host, uint16_t port) {
  ENetAddress address;
  enet_address_set_host(&address, host.c_str());
  address.port = port;
  ENetHost* client = enet_host_create(nullptr, 1, 1, 0, 0);
  if (!client) {
    running_ = false;
    PushStatus(StatusCode::Disconnect, DisconnectCause::ExceptionOnConnect);
    return;
  }
  ENetPeer* peer = enet_host_connect(client, &address, 1, 0);
  if (!peer) {
    enet_host_destroy(client);
    running_ = false;
    PushStatus(StatusCode::Disconnect, DisconnectCause::ExceptionOnConnect);
    return;
  }
  enet_peer_timeout(peer, 0, 3000, 10000);

  CryptoSession crypto;
  bool connected = false;
  DisconnectCause cause = DisconnectCause::None;
  int64_t lastPing = 0;
  int64_t disconnectDeadline = 0;

  auto sendFrame = [&](const std::vector<uint8_t>& frame) {
    ENetPacket* packet = enet_packet_create(frame.data(), frame.size(), ENET_PACKET_FLAG_RELIABLE);
    if (enet_peer_send(peer, 0, packet) != 0) enet_packet_destroy(packet);
  };
  auto sendMessage = [&](const std::vector<uint8_t>& message) {
    if (crypto.ready()) {
      sendFrame(crypto.Seal(message));
    } else {
      std::vector<uint8_t> frame;
      frame.reserve(message.size() + 1);
      frame.push_back(FrameType::Plain);
      frame.insert(frame.end(), message.begin(), message.end());
      sendFrame(frame);
    }
  };
  auto drainOutgoing = [&] {
    std::deque<Outgoing> batch;
    {
      std::lock_guard lock(outMutex_);
      batch.swap(outgoing_);
    }
    for (const auto& item : batch) sendMessage(item.message);
    if (!batch.empty()) enet_host_flush(client);
  };

  bool done = false;
  while (!done) {
    if (stopRequested_.load()) {
      if (connected) {
        drainOutgoing();
        enet_peer_disconnect_now(peer, 0);
      }
      cause = DisconnectCause::DisconnectByClientLogic;
      break;
    }
    if (connected) {
      drainOutgoing();
      if (disconnectRequested_.load() && disconnectDeadline == 0) {
        enet_peer_disconnect_later(peer, 0);
        disconnectDeadline = SteadyMs() + kDisconnectGraceMs;
        cause = DisconnectCause::DisconnectByClientLogic;
      }
      if (crypto.ready() && SteadyMs() - lastPing >= kPingIntervalMs) {
        lastPing = SteadyMs();
        sendMessage(EncodePing(static_cast<uint32_t>(lastPing)));
      }
    } else if (disconnectRequested_.load()) {
      enet_peer_reset(peer);
      cause = DisconnectCause::DisconnectByClientLogic;
      break;
    }
    if (disconnectDeadline != 0 && SteadyMs() > disconnectDeadline) {
      enet_peer_reset(peer);
      break;
    }
    flushRequested_ = false;

    // Sleep on the socket and the wake signal together, then let ENet do its work without
    // waiting: a send from another thread ends the sleep at once instead of waiting out a poll.
    int64_t waitMs = kIdleWaitMs;
    if (connected && crypto.ready()) waitMs = std::min(waitMs, std::max<int64_t>(0, lastPing + kPingIntervalMs - SteadyMs()));
    if (disconnectDeadline != 0) waitMs = std::min(waitMs, std::max<int64_t>(0, disconnectDeadline - SteadyMs()));
    {
      std::lock_guard lock(outMutex_);
      if (!outgoing_.empty()) waitMs = 0;
    }
    enet_host_flush(client);  // what the steps above queued (a disconnect, a ping) leaves before the sleep
    pollfd fds[2] = {{client->socket, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    if (poll(fds, 2, static_cast<int>(waitMs)) > 0 && (fds[1].revents & POLLIN)) {
      uint64_t count = 0;
      [[maybe_unused]] ssize_t n = read(wakeFd_, &count, sizeof count);
    }
    ENetEvent event;
    int got = enet_host_service(client, &event, 0);
    while (got > 0) {
      switch (event.type) {
        case ENET_EVENT_TYPE_CONNECT:
          connected = true;
          transportUp_ = true;
          PushStatus(StatusCode::Connect, DisconnectCause::None);
          sendFrame(EncodeKeyExchange(FrameType::KeyExchangeRequest, crypto.publicKey()));
          enet_host_flush(client);
          break;
        case ENET_EVENT_TYPE_DISCONNECT:
          if (cause == DisconnectCause::None) {
            cause = !connected ? DisconnectCause::ExceptionOnConnect
                    : event.data != 0 ? DisconnectCause::DisconnectByServerLogic
                                      : DisconnectCause::TimeoutDisconnect;
          }
          done = true;
          break;
        case ENET_EVENT_TYPE_RECEIVE: {
          std::span<const uint8_t> frame(event.packet->data, event.packet->dataLength);
          std::vector<uint8_t> plain;
          std::string error;
          bool ok = true;
          DisconnectCause failure = DisconnectCause::MalformedData;
          if (!frame.empty() && frame[0] == FrameType::KeyExchangeResponse && !crypto.ready()) {
            CryptoSession::PublicKey serverKey;
            ok = DecodeKeyExchange(frame, FrameType::KeyExchangeResponse, serverKey) && crypto.DeriveAsClient(serverKey);
            failure = DisconnectCause::SecurityError;
            if (ok) {
              encryptionAvailable_ = true;
              PushStatus(StatusCode::EncryptionEstablished, DisconnectCause::None);
            }
          } else if (!frame.empty() && frame[0] == FrameType::Sealed) {
            ok = crypto.Open(frame, plain, error);
            failure = DisconnectCause::SecurityError;
          } else if (!frame.empty() && frame[0] == FrameType::Plain && !crypto.ready()) {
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
              serverTimeLocalMs_ = now;
              serverTimeBaseMs_ = message.serverTimeMs;
            } else if (message.type == MessageType::OperationResponse || message.type == MessageType::Event) {
              PushMessage(std::move(message));
            }
          }
          enet_packet_destroy(event.packet);
          if (!ok) {
            Log(LogLevel::Warning, "dropping the connection: " + error);
            enet_peer_reset(peer);
            cause = failure;
            done = true;
          }
          break;
        }
        case ENET_EVENT_TYPE_NONE: break;
      }
      if (done) break;
      got = enet_host_check_events(client, &event);
    }
  }
  enet_host_destroy(client);
  transportUp_ = false;
  encryptionAvailable_ = false;
  running_ = false;
  PushStatus(StatusCode::Disconnect, cause);
}

}  // namespace room
