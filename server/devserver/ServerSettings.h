#pragma once
// Settings of the devserver. Every value has a default that a command-line option can change.

#include <cstdint>
#include <string>

namespace devserver {

// The devserver program's room logic nice value unless told otherwise.
inline constexpr int kProgramRoomThreadNice = -10;
// The devserver program's room logic real-time priority unless told otherwise (the lowest).
inline constexpr int kProgramRealtimePriority = 1;

struct ServerSettings {
  std::string address = "127.0.0.1";  // loopback unless told otherwise
  uint16_t port = 5055;                // 0 picks a free port (tests)
  std::string appId = "roguelike";     // clients must present this application id
  size_t maxConnections = 256;
  // Kernel buffers of the server's socket: a relay tick answers every room at once, and bursts
  // past the default buffer are lost (the kernel caps the figure at its own maximum).
  int socketBufferBytes = 4 << 20;
  // Of one address. When every slot is taken, a newcomer from an address holding fewer than the
  // address holding the most takes the slot of that address's connection longest without a
  // request outside rooms (never a room player's), so that a few addresses cannot hold the server.
  size_t maxConnectionsPerAddress = 32;
  // Requests that reach the game server (game protocol, friend queries, invitations) run on the
  // room thread: each connection has a budget of `requestBurst` at once refilled at
  // `requestsPerSecond`, and all connections of one address share another. A request past
  // either waits, in order with the connection's later requests, until the budget refills; a
  // connection with more than `maxWaitingRequests` waiting is closed at once.
  double requestsPerSecond = 50;
  double requestBurst = 200;
  double addressRequestsPerSecond = 400;
  double addressRequestBurst = 800;
  size_t maxWaitingRequests = 64;
  // New connections of one address: a budget of `addressConnectBurst` refilled at
  // `addressConnectsPerSecond` (a connection costs a key exchange); past it one is refused.
  double addressConnectsPerSecond = 10;
  double addressConnectBurst = 64;
  // Transport hosts sharing the port (the kernel keeps each client on one of them), each read
  // and sent on a thread of its own; the room logic stays on the thread that calls Service().
  // 1: a single host that Service() runs itself.
  int transportThreads = 1;
  // The transport acknowledges what a room's player sent in the datagram of the room's next relay
  // tick when that tick is due within this long, instead of in a datagram of its own (half the
  // datagrams a busy relay sends). 0 acknowledges at once.
  int64_t acknowledgementHoldMs = 25;
  int64_t handshakeTimeoutMs = 10000;  // from connecting to a finished login
  // Logins one connection may ask for, whatever their answers (a client logs in once, and again
  // to change its account): the first past it is refused, the connection closed and its
  // address's connection budget spent, so that one connection cannot mint accounts or have
  // refusals answered without end.
  size_t maxLoginsPerConnection = 8;
  int64_t idleTimeoutMs = 60000;       // nothing heard (clients ping every second or so)
  // A login that sends pings but no request for this long holds a slot for nothing: it is
  // closed (a player in a match sends its input every tick). 0: never.
  int64_t loginIdleTimeoutMs = 15 * 60 * 1000;
  // A room whose players have joined, set properties or raised events (a match's input) none
  // for this long is one nobody plays in, whatever they send the game server: it is closed with
  // its players' connections. 0: never.
  int64_t idleRoomTimeoutMs = 10 * 60 * 1000;
  size_t maxPacketBytes = 1 << 20;     // larger datagrams are dropped (and logged)
  int64_t oversizedLogIntervalMs = 1000;
  size_t maxEventTargets = 64;         // target actors of one raised event
  size_t maxPropertiesPerTable = 1024; // keys of a room's or a player's table (a match uses ~400)
  size_t maxClearFrameBytes = 1024;    // before the key exchange, larger frames are dropped unread
  // Ticks of the input relay: the room property "stepDeltaTime" when it is 1..1000 ms, else this.
  int defaultStepMs = 33;
  // Records a player may have waiting for ticks. A stalled server (a busy machine) or a lossy
  // link (records resent late, in a burst) hands over many at once; the relay drops the stale
  // ones of a player whose records came after their ticks, so a queue this deep means a player
  // that truly sends faster than the ticks. Past the bound the player is disconnected and
  // catches up on its return; the bound (about ten seconds of input) rides out a reconnection's
  // worth of delay instead of a second of loss.
  size_t maxQueuedRecordsPerPlayer = 300;
  size_t maxRelayHistoryTicks = 60 * 60 * 30;  // about half an hour at 33 ms
  size_t maxRelayHistoryBytes = 16 << 20;      // a half-hour two-player match needs ~4 MiB
  size_t maxRelayRecordBytes = 4096;           // one input record (a frame's input is ~30 bytes)
  // A running relay that has had no active player, and no player away who may come back within
  // its time to live, for this long stops (and frees its history).
  int64_t relayStopWithoutPlayersMs = 10000;
  // Logged once, with why, as a start that stalls shows: a scene announced this long without its
  // session starting, a member announcing the running scene again this long after it began
  // receiving it, and members relaying no record of a session in this long.
  int64_t relayStartWaitLogMs = 5000;
  // The room's event cache, per sender and in all: further events are relayed, not cached.
  size_t maxCachedEventsPerActor = 256;
  size_t maxCachedBytesPerActor = 64 << 10;
  size_t maxCachedBytesPerRoom = 1 << 20;
  // Rooms: in all, and created by one account and still kept.
  size_t maxRooms = 1024;
  size_t maxRoomsPerClient = 8;
  // Places one account keeps in rooms it left for a while (to come back to): leaving one more
  // gives up the oldest.
  size_t maxKeptPlacesPerAccount = 2;
  // Time-to-live asked by a client for a departed player's place and for an empty room are
  // capped (a negative player time-to-live, "for ever", is capped too).
  int64_t maxPlayerTtlMs = 5 * 60 * 1000;
  int64_t maxEmptyRoomTtlMs = 5 * 60 * 1000;
  // What the game server keeps in memory for a login that went away (its session secret, its
  // profile) is freed after this long, the oldest first beyond the count.
  int64_t departedLoginKeepMs = 10 * 60 * 1000;
  size_t maxDepartedLogins = 4096;
  // Written as "isNewServer" when a room is created: clients pace their ticks by this server.
  bool serverPacedTicks = true;
  // Written as "DeveloperMode" when a room is created: the room's developer-build clients run
  // console commands. Off on any server players use; clients never write the key.
  bool developerRooms = false;
  // Result code of a refused re-login by uid (no or a wrong session secret).
  int16_t reloginRefusedCode = 3001;
  // Refused logins (a wrong secret or password is a guess): a connection is closed at its
  // limit; an address past its limit within the window has every login refused unchecked
  // until the window ends.
  int maxFailedLoginsPerConnection = 5;
  int maxFailedLoginsPerAddress = 30;
  int64_t failedLoginWindowMs = 60 * 1000;
  // Keeps how long each relay tick took from being due to its datagram being handed to the
  // transport (DevServer::TickHandoffFigures): for load measurements.
  bool measureTickHandoff = false;
  // The nice value the thread that calls Service() (the room logic, which sends every relay
  // tick) takes for itself when the process may lower it (a privilege or RLIMIT_NICE); when it
  // may not, or already runs at this or lower, it is left as it is. That thread alone: the
  // transport threads, and whatever else shares the machine, keep theirs. 0: left alone (the
  // devserver program asks for kProgramRoomThreadNice).
  int roomThreadNice = 0;
  // The real-time priority (SCHED_RR, 1..99) the thread that calls Service() takes for itself
  // when the process may (a privilege or RLIMIT_RTPRIO): it then runs as soon as it wakes, ahead
  // of every time-shared thread on the machine, whichever session they belong to (a nice value
  // weighs only within its session's group). Refused, or the thread already under a policy
  // other than time-sharing, it is left as it is (one log line when refused). That thread alone,
  // and threads it starts do not inherit it. It sleeps between ticks; should it keep its core
  // busy for more than 90% of a 1 s window, it goes back to time-sharing for 10 s and then takes
  // the priority again, so that a flood cannot hold a core from the machine (RealtimeSpell).
  // Stop() gives it back. 0: off (the devserver program asks for kProgramRealtimePriority).
  int roomThreadRealtimePriority = 0;
  // The same for each transport thread, on that thread (one log line for all when refused): the
  // server's own hand-off of a tick no longer waits for a core, but on a machine shared with its
  // clients (bench/match) they then fell further behind than the hand-off gained. 0: off (the
  // devserver program too).
  int transportThreadRealtimePriority = 0;
  // With transport threads: what the room logic sends goes to the host of a transport thread
  // that is waiting from the room logic's thread itself, instead of waking that thread to do it
  // (a relay tick then waits for one thread to get a core, not two). A busy transport thread
  // is woken as ever. Off until a run's stall at an adventure map's start, seen once with it on
  // and not explained, is ruled out.
  bool roomLogicFlushes = false;
  size_t maxFriendQuery = 256;
};

}  // namespace devserver
