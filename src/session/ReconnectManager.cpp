#include "session/ReconnectManager.h"

#include <chrono>

#include "net/messages/AllMessages.h"
#include "platform/room/NuvonNetwork.h"
#include "session/TutorialMenuMgr.h"

namespace session {
namespace {
const char* const kReconnecting = "正在尝试重连";
const char* const kTitle = "提示";
}  // namespace

ReconnectManager::ReconnectManager(room::NetworkingPeer& peer, net::NetSystemManager& net, const SessionHooks& hooks,
                                   ReconnectSettings settings, std::function<int64_t()> now)
    : room::KelBehaviour(peer), net_(net), hooks_(hooks), settings_(settings), now_(std::move(now)) {}

int64_t ReconnectManager::Now() const {
  if (now_) return now_();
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

int ReconnectManager::DelayBefore(int attempt) const {
  if (attempt <= 0) return 0;
  int64_t delay = settings_.firstRetryMs;
  for (int i = 1; i < attempt && delay < settings_.maxRetryMs; ++i) delay *= 2;
  return static_cast<int>(std::min<int64_t>(delay, settings_.maxRetryMs));
}

void ReconnectManager::OnDisconnectedFromNuvon() {
  if (!isNeedReconnect_ || gaveUp_) return;
  const bool single = hooks_.singlePlayerRun && hooks_.singlePlayerRun();
  if (!single) {
    const std::string message = hooks_.Translate(kReconnecting);
    const bool shown = hooks_.shownWarning && hooks_.shownWarning() == message;
    if (!shown && hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTitle), message, false);
  }
  const int attempt = static_cast<int>(attempts_.size());
  if (attempt >= settings_.maxAttempts) {
    // Out of attempts: stop, say so, and go back where the player can start again.
    gaveUp_ = true;
    due_ = false;
    isReconnect_ = false;
    CloseNotification();
    if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTitle), hooks_.Translate("连接失败"), true);
    GoBackToUIMain();
    return;
  }
  due_ = true;
  dueAt_ = Now() + DelayBefore(attempt);
  Update();
}

void ReconnectManager::Update() {
  if (!due_ || Now() < dueAt_) return;
  due_ = false;
  attempts_.push_back(Now());
  if (!Reconnect()) {
    // The room client could not start: the next try waits its turn as a failed attempt does.
    OnDisconnectedFromNuvon();
  }
}

bool ReconnectManager::Reconnect() {
  isReconnect_ = true;
  return room::NuvonNetwork::IsReconnectMasterServer ? client().Reconnect() : client().ReconnectAndRejoin();
}

void ReconnectManager::ResetAttempts() {
  attempts_.clear();
  gaveUp_ = false;
  due_ = false;
}

void ReconnectManager::OnJoinedLobby() {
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
  const char* key = code == 32758 ? "房间不存在" : code == 32764 ? "房间已解散" : code == 32765 ? "房间已满" : "加入房间失败";
  if (hooks_.showWarning) hooks_.showWarning(hooks_.Translate(kTitle), hooks_.Translate(key), true);
  if (!TutorialMenuMgr::ReconnectRoomName.empty()) {
    if (hooks_.deleteBigMapSave) hooks_.deleteBigMapSave(TutorialMenuMgr::ReconnectRoomName);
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
