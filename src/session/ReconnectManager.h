#pragma once
// Repairs a lost connection after login without asking: the disconnect handler shows the
// reconnect popup (not during a single-player run) and asks the room client to reconnect, to
// the master server from the lobby or to the game server and the room from inside a room.
//
// Attempts back off: the first follows the disconnect at once, each further one (the failed
// attempt's own disconnect notification) waits twice as long as the one before, from
// firstRetryMs up to maxRetryMs, and after maxAttempts failed attempts the manager gives up,
// tells the player, and takes the way back to the lobby or the main menu. A successful lobby or
// room join starts the count over, and so do the next login's Init and a deliberate disconnect:
// a manager that gave up once is armed again by them. Time is read from `now` (ms), so tests drive it; Update()
// runs due attempts once per frame.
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

struct ReconnectSettings {
  int firstRetryMs = 500;
  int maxRetryMs = 8000;
  int maxAttempts = 8;
};

class ReconnectManager : public room::KelBehaviour {
 public:
  ReconnectManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                   ReconnectSettings settings = {}, std::function<int64_t()> now = {});

  // Automatic reconnection on (called by the login flow after a successful login), with the
  // attempts counted from none.
  void Init();
  bool isNeedReconnect() const { return isNeedReconnect_; }
  void isNeedReconnect(bool value);
  bool isReconnect() const { return isReconnect_; }
  void isReconnect(bool value) { isReconnect_ = value; }

  // Starts one attempt now; the room client's answer (false: it could not start).
  bool Reconnect();
  void CloseNotification();
  void GoBackToUIMain();
  // Runs a due attempt.
  void Update();

  // When each attempt was started (ms of `now`), since the last successful join; for tests and
  // the developer console.
  const std::vector<int64_t>& attempts() const { return attempts_; }
  bool gaveUp() const { return gaveUp_; }
  // The delay before attempt n (0-based): 0 for the first, then doubling, capped.
  int DelayBefore(int attempt) const;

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
  ReconnectSettings settings_;
  std::function<int64_t()> now_;
  bool isNeedReconnect_ = true;
  bool isReconnect_ = false;
  bool due_ = false;
  int64_t dueAt_ = 0;
  bool gaveUp_ = false;
  std::vector<int64_t> attempts_;
};

}  // namespace session
