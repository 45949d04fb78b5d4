#pragma once
// Repairs a lost connection after login without asking: the disconnect handler shows the
// reconnect popup (not during a single-player run) and asks the room client to reconnect, to
// the master server from the lobby or to the game server and the room from inside a room.
//
// Every disconnect notification while armed makes exactly one attempt, at once: there is no
// timer, delay or attempt limit. A failed attempt ends in the room client's next disconnect
// notification, which makes the next attempt; an attempt the room client refuses to start
// leaves the popup up until the next notification. The times of the attempts since the last
// successful join are kept for tests and the developer console (`now`, ms, so tests drive it).
//
// Main thread only (room-client notifications are dispatched there).

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "platform/room/KelBehaviour.h"
#include "session/SessionHooks.h"

namespace session {

class ReconnectManager : public room::KelBehaviour {
 public:
  ReconnectManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                   std::function<int64_t()> now = {});

  // Automatic reconnection on (called by the login flow after a successful login).
  void Init();
  bool isNeedReconnect() const { return isNeedReconnect_; }
  void isNeedReconnect(bool value);
  bool isReconnect() const { return isReconnect_; }
  void isReconnect(bool value) { isReconnect_ = value; }

  // Starts one attempt now; the room client's answer (false: it could not start).
  bool Reconnect();
  void CloseNotification();
  void GoBackToUIMain();
  // When each attempt was started (ms of `now`), since the last successful join; for tests and
  // the developer console.
  const std::vector<int64_t>& attempts() const { return attempts_; }

  void OnDisconnectedFromNuvon() override;
  void OnJoinedLobby() override;
  void OnJoinedRoom() override;
  void OnNuvonJoinRoomFailed(int16_t code, const std::string& message) override;

 private:
  void SendPlaySceneState(int type);
  void ResetAttempts();
  int64_t Now() const;

  net::NetSystemManager& net_;
  const SessionHooks& hooks_;
  std::function<int64_t()> now_;
  bool isNeedReconnect_ = true;
  bool isReconnect_ = false;
  std::vector<int64_t> attempts_;
};

}  // namespace session
