#pragma once
// Settings of the devserver. Every value has a default that a command-line option can change.

#include <cstdint>
#include <string>

namespace devserver {

struct ServerSettings {
  std::string address = "127.0.0.1";  // loopback unless told otherwise
  uint16_t port = 5055;                // 0 picks a free port (tests)
  std::string appId = "roguelike";     // clients must present this application id
  size_t maxConnections = 256;
  size_t maxConnectionsPerAddress = 32;
  int64_t handshakeTimeoutMs = 10000;  // from connecting to a finished login
  int64_t idleTimeoutMs = 60000;       // nothing heard (clients ping every second or so)
  size_t maxPacketBytes = 1 << 20;     // larger datagrams are dropped (and logged)
  int64_t oversizedLogIntervalMs = 1000;
  size_t maxEventTargets = 64;         // target actors of one raised event
  size_t maxPropertiesPerTable = 1024; // keys of a room's or a player's table (a match uses ~400)
  size_t maxClearFrameBytes = 1024;    // before the key exchange, larger frames are dropped unread
  // Ticks of the input relay: the room property "stepDeltaTime" when it is 1..1000 ms, else this.
  int defaultStepMs = 33;
  size_t maxQueuedRecordsPerPlayer = 8;
  size_t maxRelayHistoryTicks = 60 * 60 * 30;  // about half an hour at 33 ms
  // Written as "isNewServer" when a room is created: clients pace their ticks by this server.
  bool serverPacedTicks = true;
  // Result code of a refused re-login by uid (no or a wrong session secret).
  int16_t reloginRefusedCode = 3001;
  size_t maxFriendQuery = 256;
};

}  // namespace devserver
