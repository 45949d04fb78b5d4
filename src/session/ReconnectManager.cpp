/*
 * Links connection loss to recovery through two flags: isNeedReconnect_ arms the disconnect
 * handler, and isReconnect_ marks a reconnection in progress until a join handler settles it.
 * Lobby and room joins also set the shared IsReconnectMasterServer flag, which picks the target of
 * the next Reconnect. A join that ends a reconnection takes the popup down, forgets the recorded
 * attempts and may report the play state to the server.
 */
#include "session/ReconnectManager.h"

#include <chrono>

#include "net/messages/AllMessages.h"
#include "platform/room/NuvonNetwork.h"
#include "session/TutorialMenuMgr.h"

namespace session {
namespace {
const char* const kReconnecting = "正在尝试重连";
const char* const kReconnectTitle = "提示";
}  // namespace

ReconnectManager::ReconnectManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                                   std::function<int64_t()> now)
    : room::KelBehaviour(peer), net_(net), hooks_(hooks), now_(std::move(now)) {}

int64_t ReconnectManager::Now() const {
  if (now_) return now_();
  // The steady clock is not moved by changes of the system time, so differences between attempts
  // stay meaningful; the values themselves are not dates.
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void ReconnectManager::Init() {
  isNeedReconnect(true);
  ResetAttempts();
}

void ReconnectManager::isNeedReconnect(bool value) {
  isNeedReconnect_ = value;
  if (!value) {
    // A deliberate disconnect: whatever was counted belongs to the connection just left.
    isReconnect_ = false;
    ResetAttempts();
  }
}

void ReconnectManager::OnDisconnectedFromNuvon() {
  if (!isNeedReconnect_) return;
  const bool single = hooks_.singlePlayerRun && hooks_.singlePlayerRun();
  if (!single) {
    const std::string message = hooks_.Translate(kReconnecting);
    // The popup is recognised by its translated text, so repeated notifications do not open it
    // again or set the reconnect marker twice.
    const bool shown = hooks_.shownWarning && hooks_.shownWarning() == message;
    if (!shown && hooks_.showWarning) {
      hooks_.showWarning(hooks_.Translate(kReconnectTitle), message, false);
      // Cut off in the lobby itself (not while a scene loads): the account store remembers it.
      const bool loading = hooks_.loadingBarActive && hooks_.loadingBarActive();
      if (hooks_.ActiveScene() == "Lobby" && !loading && hooks_.markReconnect) hooks_.markReconnect();
    }
  }
  attempts_.push_back(Now());
  // Refused (not fully disconnected yet): the popup stays and the next notification tries again.
  Reconnect();
}

bool ReconnectManager::Reconnect() {
  // Set before asking and kept when the client refuses, so a later join still counts as the end of
  // a reconnection.
  isReconnect_ = true;
  return room::NuvonNetwork::IsReconnectMasterServer ? client().Reconnect() : client().ReconnectAndRejoin();
}

void ReconnectManager::ResetAttempts() { attempts_.clear(); }

void ReconnectManager::OnJoinedLobby() {
  // Set ahead of the early return because ordinary joins must choose the next target as well.
  room::NuvonNetwork::IsReconnectMasterServer = true;
  if (!isReconnect_) return;
  CloseNotification();
  isReconnect_ = false;
  ResetAttempts();
  SendPlaySceneState(hooks_.singlePlayerRun && hooks_.singlePlayerRun() ? 1 : 0);
}

void ReconnectManager::OnJoinedRoom() {
  room::NuvonNetwork::IsReconnectMasterServer = false;
  if (!isReconnect_) return;
  isReconnect_ = false;
  CloseNotification();
  ResetAttempts();
  if (hooks_.singlePlayerRun && hooks_.singlePlayerRun()) SendPlaySceneState(1);
}

void ReconnectManager::OnNuvonJoinRoomFailed(int16_t code, const std::string& message) {
  (void)message;
  // For example, 32765 gives the room-full text, while a code outside these three gives the
  // general failure text.
  const char* key = code == 32758 ? "房间不存在" : code == 32764 ? "房间已解散" : code == 32765 ? "房间已满" : "加入房间失败";
  if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kReconnectTitle), hooks_.Translate(key), true);
  if (!TutorialMenuMgr::ReconnectRoomName.empty()) {
    if (hooks_.deleteBigMapSave) hooks_.deleteBigMapSave(TutorialMenuMgr::ReconnectRoomName);
    // Cleared after use, so a second failure does not delete the same save again.
    TutorialMenuMgr::ReconnectRoomName.clear();
  }
  if (isReconnect_) GoBackToUIMain();
}

void ReconnectManager::SendPlaySceneState(int type) {
  net::C2S_PlaySceneState state;
  state.uid = client().player() ? client().player()->UserId : std::string();
  state.type = type;
  net_.SendMessage(state, false);
}

void ReconnectManager::CloseNotification() {
  const std::string message = hooks_.Translate(kReconnecting);
  // Hides the popup only while it shows this message, leaving other warnings up; queued copies are
  // removed either way.
  if (hooks_.shownWarning && hooks_.shownWarning() == message && hooks_.hideWarning) hooks_.hideWarning();
  if (hooks_.removeQueuedWarnings) hooks_.removeQueuedWarnings(message);
}

void ReconnectManager::GoBackToUIMain() {
  const bool lobby = hooks_.isLobbyScene && hooks_.isLobbyScene();
  const std::string scene = hooks_.ActiveScene();
  if (lobby) {
    if (scene != "Lobby" && hooks_.loadScene) hooks_.loadScene("Lobby");
  } else if (hooks_.loadScene) {
    // "Main": the UI's own Back button does the same in that scene.
    hooks_.loadScene("Main");
  }
}

}  // namespace session
