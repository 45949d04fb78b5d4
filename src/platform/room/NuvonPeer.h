#pragma once
// The transport of the room client: one ENet connection to the room server, run by its own
// network thread, which also performs the key exchange and seals every message once it is done.
// While the main thread waits in WaitForIncoming it serves the connection itself (see there),
// so in steady play a record that arrives wakes only the thread that will deliver it.
// Many connections may share a few network threads instead (NetworkThreadPool: a load driver
// running hundreds of clients in one process). Nothing reaches the game from that thread: incoming messages and status changes wait in a
// queue that the main thread drains with Service(), so every notification runs on the thread
// that calls Service(). Sends may come from any thread (the lockstep's send task uses them).

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/room/Message.h"
#include "platform/room/WireReader.h"

struct _ENetHost;
struct _ENetEvent;
using ENetHost = _ENetHost;
using ENetEvent = _ENetEvent;

namespace room {

enum class StatusCode {
  Connect,                // transport up, key exchange under way
  EncryptionEstablished,  // IsEncryptionAvailable is now true
  Disconnect,             // connection closed (cause in the status)
};

enum class DisconnectCause {
  None = 0,
  ExceptionOnConnect = 1,      // the server could not be reached
  DisconnectByClientLogic = 2,
  DisconnectByServerLogic = 3,
  TimeoutDisconnect = 4,
  SecurityError = 5,           // a frame failed to open or the key exchange failed
  MalformedData = 6,           // the server sent a message we could not read
};

const char* ToString(DisconnectCause cause);

class NuvonPeer;

// Tells one thread that serves many peers that some of them have something for Service(), so it
// can sleep until then instead of polling them (a load driver). Any thread may notify. A peer
// whose queue was paused when its notice came notifies again as StartReceiveMessage resumes it.
class IncomingSignal {
 public:
  void Notify();
  // Waits until notified since the last wait returned, or until the deadline; true when
  // notified. The caller then serves all its peers: what was queued before the notice is there.
  bool WaitUntil(std::chrono::steady_clock::time_point deadline);

 private:
  std::mutex mutex_;
  std::condition_variable cv_;
  bool pending_ = false;
};

// A few network threads serving many connections, each thread waiting on all of its
// connections' sockets at once. The pool must outlive every peer that uses it.
class NetworkThreadPool {
 public:
  explicit NetworkThreadPool(int threads);
  ~NetworkThreadPool();
  NetworkThreadPool(const NetworkThreadPool&) = delete;
  NetworkThreadPool& operator=(const NetworkThreadPool&) = delete;

 private:
  friend class NuvonPeer;
  struct Worker;
  void Start(NuvonPeer* peer, std::string host, uint16_t port);
  // Blocks until the pool no longer touches the peer's connection.
  void WaitUntilClosed(NuvonPeer* peer);
  void Run(Worker& worker);
  void Finish(NuvonPeer* peer);

  std::vector<std::unique_ptr<Worker>> workers_;
  std::atomic<bool> stop_{false};
  std::atomic<std::size_t> next_{0};
  std::mutex doneMutex_;
  std::condition_variable doneCv_;
};

class NuvonPeer {
 public:
  NuvonPeer();
  virtual ~NuvonPeer();
  NuvonPeer(const NuvonPeer&) = delete;
  NuvonPeer& operator=(const NuvonPeer&) = delete;

  // Starts connecting to host:port (numeric IPv4 or a name); false when a connection is already
  // open or under way, or the address does not resolve.
  bool Connect(const std::string& host, uint16_t port);
  // Closes the connection; the Disconnect status follows through Service().
  void Disconnect();

  bool IsConnected() const { return transportUp_.load(); }
  // The key exchange with the server is complete; encrypted sends are refused until then.
  bool IsEncryptionAvailable() const { return encryptionAvailable_.load(); }
  // Round trip of the last ping, in milliseconds (0 before the first answer).
  int RoundTripTime() const { return roundTripMs_.load(); }
  // Server clock (ms since 1970) from the last pong, advanced by the local clock since then.
  int64_t ServerTimeMs() const;
  // Something queued by OpCustom has not yet left for the server: the network thread has not
  // taken it or the transport's send window holds it back. Any thread.
  bool HasUnsentMessages() const { return queuedUnsent_.load() > 0 || transportUnsent_.load(); }

  // Queues one operation; thread-safe. False when not connected. Throws std::invalid_argument
  // with "Can't use encryption yet. Exchange keys first." when encrypt is asked too early.
  bool OpCustom(uint8_t customOpCode, const Parameters& customOpParameters, bool sendReliable,
                uint8_t channelId = 0, bool encrypt = false);
  // Same, callable from any thread.
  bool OpCustomInThread(uint8_t customOpCode, const Parameters& customOpParameters, bool sendReliable) {
    return OpCustom(customOpCode, customOpParameters, sendReliable, 0, false);
  }

  // Serves the connection from a shared pool instead of a thread of its own; only while
  // disconnected. Null goes back to an own thread.
  void UseNetworkThreads(NetworkThreadPool* pool);

  // Asks the network thread to send queued messages now.
  void SendOutgoingCommands();

  // Main thread: delivers queued status changes and messages, in arrival order, unless the
  // queue is paused (statuses are held back too so that order is kept).
  void Service();
  bool isMessageQueueRunning = true;

  // Main thread: waits until Service() would deliver something or the timeout has passed, so
  // an idle client sleeps instead of polling. True when something waits. With a connection of
  // its own thread, the wait is on the connection's socket and send signal, ahead of the
  // network thread: what arrives is read here, and the connection's timers are run here, so
  // the network thread sleeps. It takes over whatever comes while this thread is away (a long
  // frame, a level load), and the connection's timers once they fall due in that time.
  bool WaitForIncoming(std::chrono::milliseconds timeout);
  // Also notifies this signal whenever something is queued for Service() (null: none). The
  // signal must outlive the peer's connection; set it while disconnected.
  void NotifyIncomingTo(IncomingSignal* signal) { incomingSignal_.store(signal); }

  // Number of quick resends and the sent-count allowance kept for the settings; ENet manages
  // its own resends, so they only tune its timeouts.
  int QuickResendAttempts = 0;
  int SentCountAllowance = 5;

  // While the client sends steadily (a lockstep record a tick), the transport's acknowledgements
  // of what arrives wait for the next send and leave in its datagram, or alone after this long
  // (ms) if none comes: one datagram a tick instead of two. 0 acknowledges at once. Read by the
  // network thread; set it while disconnected.
  std::atomic<int> acknowledgementHoldMs{25};
  // Datagrams the transport has sent on the current or last connection. Any thread.
  uint64_t DatagramsSent() const { return datagramsSent_.load(); }
  // Times the connection's own network thread came out of its wait, over this peer's life.
  uint64_t NetworkThreadWakes() const { return networkWakes_.load(); }

 protected:
  // Main thread, as the queue resumes: a notice that came while it was paused found nothing to
  // serve, so the signal hears again of what waits.
  void NotifyIfQueued();
  virtual void OnStatusChanged(StatusCode status, DisconnectCause cause) = 0;
  virtual void OnOperationResponse(const OperationResponse& response) = 0;
  virtual void OnEvent(const EventData& event) = 0;

 private:
  struct Incoming {
    bool isStatus = false;
    StatusCode status = StatusCode::Connect;
    DisconnectCause cause = DisconnectCause::None;
    Message message;
  };
  struct Outgoing {
    std::vector<uint8_t> message;
  };

  friend class NetworkThreadPool;
  struct Link;

  void NetworkLoop(std::string host, uint16_t port);
  // One connection's work, whichever thread runs it: OpenLink makes the ENet host and starts
  // connecting (false when it could not); StepLink services it without waiting and returns how
  // long it may sleep, in ms (-1 once the connection has ended); FinishLink tears it down and
  // reports the disconnect.
  bool OpenLink(const std::string& host, uint16_t port);
  // Takes linkMutex_. Once it has returned -1 it keeps doing so for that connection, whoever
  // calls it, so the network thread still sees the end when the main thread met it first.
  int64_t StepLink();
  int64_t StepLinkLocked();
  // Main thread, inside WaitForIncoming: serves the link until something waits for Service()
  // or the deadline passes. False when the link cannot be served here (the caller waits on the
  // queue alone).
  bool ServeWhileWaiting(std::chrono::steady_clock::time_point deadline);
  // Main thread, leaving its wait: wakes the network thread once the link's timers fall due.
  void HandOverTimers();
  void FinishLink();
  int LinkSocket() const;
  void DrainWake();
  void PushStatus(StatusCode status, DisconnectCause cause);
  void PushMessage(Message&& message);
  void StopThread();
  // Any thread: ends the network thread's wait at once (something to send or to stop).
  void WakeNetworkThread();
  // Any thread, after queuing for Service(): ends the main thread's wait if it sleeps in it.
  void WakeWaitingMain();
  // Any thread, after queuing a message: sends what is queued at once when the link is free,
  // otherwise wakes the network thread to do it.
  void SendNowOrWake();
  // With linkMutex_ held and the link up: hands every queued message to the transport and
  // flushes it.
  void DrainOutgoing();
  // With linkMutex_ held: one transport read. While sends are steady it stops after one
  // datagram, before the transport acknowledges it, and holds that acknowledgement.
  int ReadLink(ENetEvent& event);
  // With linkMutex_ held: gives the held acknowledgements back to the transport (they leave
  // with its next flush), or drops them once the connection is gone.
  void ReleaseAcknowledgements();
  static int StopAfterOneDatagram(ENetHost* host, ENetEvent* event);

  std::thread thread_;
  NetworkThreadPool* pool_ = nullptr;
  bool poolLinkOpen_ = false;  // guarded by the pool's doneMutex_
  // The transport's state: the network thread's, and a sender's while it holds linkMutex_.
  std::mutex linkMutex_;
  std::unique_ptr<Link> link_;
  std::atomic<bool> stopRequested_{false};
  std::atomic<bool> disconnectRequested_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> transportUp_{false};
  std::atomic<bool> encryptionAvailable_{false};
  std::atomic<int> roundTripMs_{0};
  std::atomic<int64_t> serverTimeBaseMs_{0};
  std::atomic<int64_t> serverTimeLocalMs_{0};
  std::atomic<bool> flushRequested_{false};
  std::atomic<int> queuedUnsent_{0};        // in outgoing_, not yet handed to the transport
  std::atomic<bool> transportUnsent_{false};  // the transport kept some back at its last flush
  std::atomic<uint64_t> datagramsSent_{0};
  std::atomic<uint64_t> networkWakes_{0};

  // The main thread's wait: the link's socket and wakeFd_ (registered exclusively and before
  // the network thread's, so the kernel wakes a waiting main thread alone), and incomingFd_.
  int mainEpollFd_ = -1;
  int incomingFd_ = -1;   // eventfd: something queued for Service() by another thread while main waits
  int handOverFd_ = -1;   // timerfd in the network thread's wait, armed as the main thread leaves
  std::atomic<int64_t> handOverAtMs_{0};  // when handOverFd_ is armed for (0: not, or spent)
  std::atomic<bool> mainMayServe_{false};  // the link is registered in mainEpollFd_ and open
  std::atomic<bool> mainServing_{false};   // the main thread is inside WaitForIncoming, serving
  std::atomic<bool> mainWaiting_{false};   // the main thread sleeps in mainEpollFd_
  std::atomic<int64_t> linkDueMs_{0};      // when the link next needs a step for its timers

  std::mutex inMutex_;
  std::condition_variable incomingArrived_;
  std::atomic<IncomingSignal*> incomingSignal_{nullptr};
  std::deque<Incoming> incoming_;
  int wakeFd_ = -1;  // eventfd the network thread waits on beside its socket
  std::mutex outMutex_;
  std::deque<Outgoing> outgoing_;
  std::deque<Outgoing> draining_;  // linkMutex_: the batch being handed to the transport
};

}  // namespace room
