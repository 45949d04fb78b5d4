#pragma once
// The devserver: our stand-in for the realtime room server. Service() handles the transport,
// every operation and the input relay's ticks on the calling thread. Tests call it from their own
// loop (in-process) or run the devserver program (across processes). With several transport
// threads (ServerSettings::transportThreads) the port is served by as many ENet hosts, each
// read and sent on a thread of its own; rooms, logins and timers stay on the calling thread.
//
// A connection goes: key exchange -> authentication (the game-server hook binds it to a uid, or
// refuses it; the login reply is pushed as event 180 either way) -> the lobby (joined
// automatically) -> rooms. Nothing but the key exchange is accepted in the clear.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <mutex>
#include <queue>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/room/Message.h"
#include "server/devserver/Clock.h"
#include "server/devserver/GameServerHook.h"
#include "server/devserver/InputRelay.h"
#include "server/devserver/RealtimeSpell.h"
#include "server/devserver/RequestBudget.h"
#include "server/devserver/ServerSettings.h"

struct _ENetAddress;
struct _ENetEvent;
struct _ENetHost;
struct _ENetPacket;
struct _ENetPeer;

namespace devserver {

// Result code of a property write that touches a key only the server (or the master) writes.
inline constexpr int16_t kServerOwnedKeyRefused = 32600;
// Result code of a room creation past the server's room bounds (in all, or of one account).
inline constexpr int16_t kRoomLimitReached = 32601;
// Result code of a room creation (or a room's configuration written later) naming a mode the
// account may not play: locked for it, unknown, or configured with no row of the mode.
inline constexpr int16_t kRoomModeRefused = 32602;
// The name of the one lobby the server reports in its lobby statistics.
inline constexpr const char* kLobbyName = "default";

class DevServer : public ServerApi {
 public:
  DevServer(ServerSettings settings, GameServerHook& hook, const Clock& clock);
  ~DevServer() override;
  DevServer(const DevServer&) = delete;
  DevServer& operator=(const DevServer&) = delete;

  // Binds the address; false (with the reason logged) when it cannot.
  bool Start();
  // Handles whatever arrived, waiting up to timeoutMs for the first event; then the timers.
  void Service(int timeoutMs);
  void Stop();
  // Timed waits of the calling thread end within a microsecond of when they are due, and it
  // asks the scheduler for a short time slice, so that it gets a core soon after it wakes on a
  // busy machine (the thread that calls Service(); the transport threads do it for themselves).
  static void TightenTimerSlack();
  uint16_t port() const { return boundPort_; }
  // Transport hosts serving the port.
  size_t TransportCount() const { return transports_.size(); }
  // Connections served by each transport host.
  std::vector<size_t> ConnectionsByTransport() const;

  // ServerApi, for the hook.
  void SendToUser(const std::string& uid, const Frame& frame) override;
  bool IsOnline(const std::string& uid) const override;
  std::vector<std::string> OnlineUsers() const override;
  int ActorOf(const std::string& uid) const override;
  std::vector<std::string> RoomMatesOf(const std::string& uid) const override;
  std::string RoomOf(const std::string& uid) const override;
  std::optional<int64_t> RoomIntPropertyOf(const std::string& uid, const std::string& key) const override;
  bool HoldsPlaceIn(const std::string& uid, const std::string& roomName) const override;
  std::optional<JoinableRoom> JoinableRoomNamed(const std::string& roomName) const override;
  void BeginRandomJoin(const std::string& uid, const std::string& roomName) override;
  int64_t NowMs() const override { return clock_.NowMs(); }

  // Inspection for tests and logs.
  size_t ConnectionCount() const { return connections_.size(); }
  // Requests that waited for their connection's or address's budget, since the start.
  uint64_t RequestsDeferred() const { return requestsDeferred_; }
  size_t RoomCount() const { return rooms_.size(); }
  // Datagrams the transport has sent since the start.
  uint64_t DatagramsSent() const;
  // Sealed frames the transport threads opened as they read them (the rest the room logic opens).
  uint64_t FramesOpenedByTransports() const;
  const InputRelay* RelayOf(const std::string& roomName, const std::string& appVersion) const;
  // What the server holds, to check against its settings.
  struct Usage {
    size_t rooms = 0;
    size_t cachedEvents = 0;
    size_t cachedBytes = 0;         // all rooms
    size_t largestRoomCache = 0;    // bytes of the fullest room cache
    size_t relayHistoryBytes = 0;   // all rooms
    size_t departedLogins = 0;      // logins gone but not yet forgotten
  };
  Usage MemoryUsage() const;
  // With ServerSettings::measureTickHandoff: from each relay tick being due to its datagram
  // being handed to the transport (the host's flush after the send), every member's copy, until
  // Stop(); a new Start() begins again from none. Read after Stop(); in steps of
  // kHandoffBucketUs. A peer whose reliable window is full (it stalls or acknowledges nothing)
  // has the datagram held in the transport's queue past that flush: that wait is not counted.
  // Beside it, the room logic's own wait: each wait of Service() that was to end on a due tick
  // and ended once it was due, from the tick being due to the wait's end, before any work (how
  // late the thread was running again; the rest of the hand-off is work and the transport).
  struct TickHandoff {
    uint64_t ticks = 0;
    double p50Ms = 0;
    double p99Ms = 0;
    double maxMs = 0;
    uint64_t wakes = 0;
    double wakeP50Ms = 0;
    double wakeP99Ms = 0;
    double wakeMaxMs = 0;
  };
  TickHandoff TickHandoffFigures() const;
  // The copies counted in those figures so far (readable while running): a copy counts when the
  // host's flush after its send is done, which may be after the peer has it.
  uint64_t TickCopiesHandedOff() const { return tickCopiesHandedOff_.load(); }
  static constexpr int64_t kHandoffBucketUs = 10;

 private:
  struct Connection;
  struct Actor;
  struct CachedEvent;
  struct ServerRoom;
  struct Transport;
  struct DecodedMessage;
  // A transport event taken out of its host, handled after the host is let go.
  struct ReceivedEvent {
    int type = 0;
    _ENetPeer* peer = nullptr;
    uint32_t connection = 0;  // with transport threads: the peer's connection
    _ENetPacket* packet = nullptr;
    uint32_t addressHost = 0;
    // A sealed frame its transport thread opened in place: 1 opened (the message follows the
    // header, messageBytes long), -1 refused by the cipher; 0 left to the room logic.
    int8_t opened = 0;
    uint32_t messageBytes = 0;
    uint16_t transport = 0;  // with transport threads: the host that read it
    DecodedMessage* decoded = nullptr;  // an opened frame's message, decoded there too
  };

  bool StartTransports(const _ENetAddress& address);
  Transport& TransportOf(const _ENetPeer& peer);
  // A transport's own thread: reads, holds acknowledgements, sends what the room logic handed
  // over, and hands it the events.
  void TransportLoop(Transport& t);
  void ReadAtTransport(Transport& t, bool withMarker);
  void HoldAtTransport(Transport& t, _ENetPeer& peer);
  void ReleaseAtTransport(Transport& t);
  // How long the transport thread may wait before a held acknowledgement is due to leave alone.
  int HoldWaitMs(const Transport& t) const;
  // Hands what the outbox holds to the host; false when it held nothing to send. Under the
  // host's lock; `byRoomLogic`: the packets to free stay for the transport's own thread.
  bool DrainOutbox(Transport& t, bool byRoomLogic = false);
  // Tells the transports when the room's members' next tick is due.
  void NoteTickDue(ServerRoom& r);
  void QueueOutgoing(Connection& c, _ENetPeer* peer, int kind, _ENetPacket* packet, uint32_t data);
  void QueuePacket(Connection& c, _ENetPacket* packet);
  // After a flush of the host: the ticks handed to it count their lateness until then.
  void NoteTicksFlushed(Transport& t);
  // Hands what this thread sent to the transports' senders.
  void HandOver();
  // Handles `received_`.
  void HandleEvents();
  // One transport call that reads what the socket holds (up to a few hundred datagrams) and
  // handles it, without the transport's acknowledgements leaving at once.
  void ReceiveRound(Transport& t, bool withMarker);
  // One transport call (with the marker first when asked); the first event in `event`.
  int ReadOnce(Transport& t, bool withMarker, _ENetEvent& event);
  // The receiver of the transport's raw datagrams: stops a read at our own end marker.
  static int InterceptDatagram(_ENetHost* host, _ENetEvent* event);
  void OpenMarkerSockets(uint32_t host);
  bool OpenMarkerSocket(uint32_t host, Transport*& reached);
  // Acknowledgements of room players wait for their room's next tick; those due go back to
  // the transport to leave with the next flush.
  void HoldAcknowledgements(Transport& t, int64_t now);
  void HoldAcknowledgementsOf(Transport& t, _ENetPeer& peer, int64_t now);
  void ReleaseAcknowledgements(int64_t now);
  void OnConnect(const ReceivedEvent& e);
  // `opened`, `messageBytes`: as the event's, when its transport thread opened it.
  void OnReceive(Connection& c, const uint8_t* data, size_t size, int opened = 0, size_t messageBytes = 0,
                 const DecodedMessage* decoded = nullptr);
  // A transport thread: opens a sealed frame of a connection whose receive key it holds.
  void OpenAtTransport(Transport& t, uint16_t index, ReceivedEvent& e);
  void OnDisconnect(Connection& c);
  void Drop(Connection& c, const std::string& reason);
  // Closes a connection at once and frees its slot.
  void Evict(uint32_t id, const std::string& reason);
  void ExpireConnections(int64_t now);
  void ExpireIdleRooms(int64_t now);
  // One line per interval at most, counting the datagrams dropped since the last one.
  void LogOversized(size_t bytes);
  void HandleRequest(Connection& c, const room::OperationRequest& request);
  // Runs a request now when the connection's and its address's budgets allow, else queues it.
  void AdmitRequest(Connection& c, const room::OperationRequest& request);
  void RunRequest(Connection& c, const room::OperationRequest& request);
  // Takes one from both budgets of `c`; false (nothing taken) when either is empty.
  bool TakeBudget(Connection& c, int64_t now);
  // Runs the waiting requests the budgets allow now.
  void ServeWaitingRequests(int64_t now);
  // A full server: frees a slot for a newcomer from `addressHost` when another address holds more.
  bool MakeRoomFor(uint32_t addressHost);

  void OpAuthenticate(Connection& c, const room::Parameters& p);
  // Counts a login against the connection's bound; past it the connection is closed (false).
  bool CountLogin(Connection& c);
  // The rest of a login once the hook has its result (at once, or from its worker).
  void FinishAuthenticate(Connection& c, const LoginRequest& request, LoginResult result, bool joinsRoom);
  void TakeFinishedLogins();
  void OpJoinLobby(Connection& c);
  void OpLeaveLobby(Connection& c);
  void OpJoinGame(Connection& c, const room::Parameters& p);
  void FailJoin(Connection& c, int16_t code, const std::string& debug);
  // Why `uid` may not make a room with these properties, or write them over the room mode `base`
  // (the hook's rule, the refused mode named); empty when it may.
  std::string RoomModeRefusal(const std::string& uid, const room::Hashtable& props, const GameServerHook::RoomMode& base);
  void OpLeave(Connection& c, const room::Parameters& p);
  void OpSetProperties(Connection& c, const room::Parameters& p);
  void OpRaiseEvent(Connection& c, const room::Parameters& p);
  void OpGameProtocol(Connection& c, const room::Parameters& p);
  void OpFindFriends(Connection& c, const room::Parameters& p);
  void OpInviteUser(Connection& c, const room::Parameters& p);

  void Send(Connection& c, const std::vector<uint8_t>& message);
  void Respond(Connection& c, uint8_t op, int16_t code, const std::string& debug, room::Parameters params = {});
  void PushLobby(Connection& c);
  // `expectedBytes`: about the encoded event's size, when known (see room::EncodeEvent).
  void SendEventTo(ServerRoom& r, const std::vector<int>& actors, const room::EventData& event, size_t expectedBytes = 0);

  ServerRoom* RoomOfConnection(const Connection& c);
  void LeaveRoom(Connection& c, bool inactive, bool isMatch, bool respond);
  void RemoveActor(ServerRoom& r, int actorNr);
  // Gives up the oldest places `uid` keeps in rooms it left, until `keep` remain.
  void TrimKeptPlaces(const std::string& uid, size_t keep);
  void HandOverMaster(ServerRoom& r);
  room::Hashtable PlayerTable(const ServerRoom& r, const Actor& a, bool forSelf) const;
  std::vector<int> ActiveActors(const ServerRoom& r, int except = -1) const;
  std::set<int> ActiveSet(const ServerRoom& r) const;
  std::set<int> AwaySet(const ServerRoom& r) const;  // the members away holding a place
  void BroadcastRoomProperties(ServerRoom& r, const room::Hashtable& props, int sender);
  void RunTimers();
  // With measureTickHandoff: the end of a wait of Service() that was to end on the tick due at
  // `dueUs` (server clock), counted once the tick is due.
  void NoteWaitEnded(int64_t dueUs);
  // Puts the room's next relay tick on the schedule.
  void ScheduleTick(ServerRoom& r);
  // Sends the room's due relay ticks to its active members.
  void SendDueTicks(ServerRoom& r, const std::set<int>& active, int64_t now);
  void ForgetDepartedLogins(int64_t now);
  // Whether the sender may add an event of `bytes` to the room's cache.
  bool CacheHasRoom(ServerRoom& r, int sender, size_t bytes);
  int StepMsOf(const ServerRoom& r) const;  // the room's "stepDeltaTime", else the default
  // A relay session began: its ticks scheduled, its start written into the room properties.
  void SessionStarted(ServerRoom& r);
  Connection* ConnectionOfUser(const std::string& uid);
  const Connection* ConnectionOfUser(const std::string& uid) const;

  ServerSettings settings_;
  GameServerHook& hook_;
  const Clock& clock_;
  std::vector<std::unique_ptr<Transport>> transports_;
  bool threaded_ = false;  // the transports run on threads of their own
  std::vector<ReceivedEvent> received_;
  // Events the transport threads took, for the next Service().
  std::mutex inboxMutex_;
  std::condition_variable inboxWake_;
  std::vector<ReceivedEvent> inbox_;
  std::atomic<size_t> inboxEvents_{0};  // inbox_.size(), read by the transports without the lock
  int roomThreadId_ = 0;  // the thread that took ServerSettings::roomThreadNice
  // On the thread that calls Service(), once: ServerSettings::roomThreadNice and
  // roomThreadRealtimePriority when permitted; then, each call, the real-time busy bound.
  void TakeRoomThreadPriority();
  RealtimeSpell roomRealtime_;  // ServerSettings::roomThreadRealtimePriority
  std::vector<uint8_t> openBuffer_;  // the message of the frame being handled
  uint16_t boundPort_ = 0;
  std::atomic<uint32_t> nextConnectionId_{1};
  int64_t nextTickDueMs_ = -1;  // the earliest due relay tick after the last timers, -1 for none
  int64_t sendingTickDueMs_ = 0;  // while a relay tick is being sent: when it was due
  std::vector<uint32_t> tickHandoff_;  // by kHandoffBucketUs, the transports' at Stop()
  int64_t tickHandoffMaxUs_ = 0;
  std::vector<uint32_t> tickWake_;  // the room logic's waits that ended on a due tick, as above
  int64_t tickWakeMaxUs_ = 0;
  std::atomic<uint64_t> tickCopiesHandedOff_{0};
  // Relay ticks by when they are due (room ids; an entry may be stale, checked when due).
  using DueTick = std::pair<int64_t, uint64_t>;
  std::priority_queue<DueTick, std::vector<DueTick>, std::greater<>> dueTicks_;
  bool roomsChanged_ = false;  // a player or a login left since the last pass over the rooms
  int64_t lastRoomPassMs_ = 0;
  uint64_t markerToken_ = 0;
  std::vector<uint32_t> holding_;  // connections holding acknowledgements back
  size_t oversizedDropped_ = 0;
  int64_t lastOversizedLogMs_ = -1;
  // Logins the hook finishes off the room thread: ticket -> connection, request, whether the
  // connection came to rejoin a room.
  struct PendingLogin {
    uint32_t connection = 0;
    LoginRequest request;
    bool joinsRoom = false;
  };
  std::map<uint64_t, PendingLogin> pendingLogins_;
  uint64_t nextLoginTicket_ = 1;
  std::map<uint32_t, std::unique_ptr<Connection>> connections_;
  std::map<std::string, uint32_t> onlineUsers_;      // uid -> connection
  std::map<std::string, std::unique_ptr<ServerRoom>> rooms_;  // key: app version + '\n' + name
  std::unordered_map<uint64_t, ServerRoom*> roomsById_;        // the same rooms
  uint64_t nextRoomId_ = 1;
  // Takes a room out of both.
  std::map<std::string, std::unique_ptr<ServerRoom>>::iterator EraseRoom(std::map<std::string, std::unique_ptr<ServerRoom>>::iterator it);
  std::map<std::string, int64_t> departed_;                   // uid -> when its last connection went
  std::deque<std::pair<int64_t, std::string>> departedOrder_;  // oldest first (may hold stale entries)
  struct FailedLogins {
    int64_t since = 0;  // start of the window
    int count = 0;
  };
  std::map<uint32_t, FailedLogins> failedLogins_;  // by address
  std::map<uint32_t, RequestBudget> addressBudgets_;  // of the addresses with connections
  std::map<uint32_t, RequestBudget> connectBudgets_;  // new connections, by address
  std::vector<uint32_t> waitingConnections_;         // connections with requests waiting
  uint64_t requestsDeferred_ = 0;
  // Counts a refused login of `c`; false once the connection has used up its guesses.
  bool CountFailedLogin(Connection& c);
  bool AddressThrottled(uint32_t addressHost);
  // An address one of whose connections asked for logins past the bound: its connection
  // budget is spent.
  void SlowAddress(uint32_t addressHost);
  // The game server's login reply with the re-login refusal code.
  void SendLoginRefusal(Connection& c);
};

}  // namespace devserver
