// Friend requests and room invitations of the account store: adding a friend by nick name,
// answering a request from another player, keeping the friend list's online states fresh, and
// taking an invitation to another player's room once its entry price can be paid.

#include <numeric>

#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/text/StringFormat.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace {
// Turns friend and invitation messages into dialogs, and the player's choice in them into an
// answer or a room change. The dialogs, the room calls and the clock are optional callbacks in
// services_, each tested before use, so a store without them skips that step or takes a fallback.
// An accepted invitation passes from OnBeInvited through AcceptInvitation, which checks the price
// without charging it, to CreateRoom, which acts on the connection state.
constexpr float kFriendQueryInterval = 3;

// The scenes in which requests and invitations are shown.
bool IsLobbySide(const std::string& scene) { return scene == "Lobby" || scene == "Room" || scene == "RoomFactor"; }
}  // namespace

// Falls back to the term itself, so without a translation service the dialogs show the raw key.
std::string UserDataManager::Translate(const std::string& term) const {
  return services_.translate ? services_.translate(term) : term;
}

void UserDataManager::AddFriend(const std::string& targetNickName) {
  net::C2S_FriendAdd m;
  m.proposerId = UserId();
  m.proposerName = data_->Nickname;
  m.targetName = targetNickName;
  net_.SendMessage(m, false);
}

void UserDataManager::FindFriends() {
  if (services_.findFriends) services_.findFriends();
  // Without a clock the time counts as 0. At 12.5 seconds the next query time becomes 15.5; this
  // method sets that time but does not check it, so a direct call queries at once.
  const float now = services_.realtimeSinceStartup ? services_.realtimeSinceStartup() : 0;
  data_->nextRequestFriendListTime = now + kFriendQueryInterval;
}

void UserDataManager::OnJoinedLobby() { FindFriends(); }

void UserDataManager::OnUpdatedFriendList() {
  core::EventDispatcher::Instance().Dispatcher(core::EventName::UserDataEvent::OnFriendListUpdate);
}

void UserDataManager::OnFriendAddCallBack(const net::S2C_FriendAdd& m) {
  const char* term = nullptr;
  switch (m.rtCode) {
    case 2001: term = "添加好友信息已发送"; break;
    case 4007: term = "该玩家不存在"; break;
    case 4008: term = "已经是好友"; break;
    case 4009: term = "对方当前不在线"; break;
    case 4012: term = "不能添加自己为好友"; break;
    // Other codes end here without a dialog, which also keeps a null term from reaching Translate.
    default: return;
  }
  if (services_.showWarning) services_.showWarning(Translate("提示"), Translate(term));
}

void UserDataManager::OnFriendAddTargetCallBack(const net::S2C_FriendAddTarget& m) {
  // The button callbacks run after this method has returned, so the answer lives in a shared_ptr
  // that both hold; its result is filled in when one of them is pressed.
  auto answer = std::make_shared<net::C2S_FriendConfirm>();
  answer->proposerId = UserId();
  answer->proposerName = data_->Nickname;
  answer->targetId = m.proposerId;
  answer->targetName = m.proposerName;
  // Elsewhere (a run) the request goes unanswered.
  if (!IsLobbySide(SceneName()) || !services_.showConfirm) return;
  auto send = [this, answer](bool result) {
    answer->result = result;
    net_.SendMessage(*answer, false);
  };
  services_.showConfirm(Translate("提示"), core::Format(Translate("是否添加为好友"), m.proposerName.value_or("")),
                        Translate("同意"), [send] { send(true); }, [send] { send(false); });
}

void UserDataManager::OnFriendConfirmTargetCallBack(const net::S2C_FriendConfirmTarget& m) {
  // A failed answer made no friendship, whatever its result says.
  if (m.rtCode != net::ApiMessage::kSuccess) {
    engine::Logger::Warning("S2C_FriendConfirmTarget " + std::to_string(m.rtCode) + ": nothing changed");
    return;
  }
  if (m.result) {
    if (services_.showWarning) services_.showWarning(Translate("提示"), Translate("添加好友成功"));
    FindFriends();
  } else if (services_.showWarning) {
    services_.showWarning(Translate("提示"), Translate("对方拒绝了你的好友请求"));
  }
}

void UserDataManager::CreateRoom(const std::string& roomName) {
  // A player in a room has to leave it first, so the target name is handed to leaveRoomFor; in
  // states other than inRoom and online the call does nothing.
  switch (state()) {
    case UserState::inRoom:
      if (services_.leaveRoomFor) services_.leaveRoomFor(roomName);
      break;
    case UserState::online:
      if (services_.joinOrCreateRoom) services_.joinOrCreateRoom(roomName);
      break;
    default: break;
  }
}

void UserDataManager::OnBeInvited(const room::InviteInfo& info) {
  if (services_.isSinglePlayerMode && services_.isSinglePlayerMode()) return;
  if (!IsLobbySide(SceneName())) return;
  data_->GameRoomID = info.roomName;
  if (!services_.showConfirm) return;
  services_.showConfirm(Translate("开始冒险"), core::Format(Translate("{0} 邀请你进行一局游戏。"), info.inviterName),
                        Translate("接受邀请"), [this, info] { AcceptInvitation(info); }, nullptr);
}

bool UserDataManager::EnoughToBuy(int moneyType, int num) {
  // When the service is set, its verdict replaces the local count. Otherwise types 0 to 4 read the
  // account's own fields and other types are looked up as material ids, where an id not in the map
  // counts as 0.
  if (services_.showToastIfEnoughToBuy) return services_.showToastIfEnoughToBuy(moneyType, num);
  int held = 0;
  switch (moneyType) {
    case 0: held = data_->diamond; break;
    case 1: held = data_->newYearMoney; break;
    case 2: held = data_->starNum; break;
    case 3: held = data_->dollMachineCoinNum; break;
    case 4: held = data_->crystal; break;
    default: {
      auto it = data_->materialDic.find(moneyType);
      held = it == data_->materialDic.end() ? 0 : it->second;
    }
  }
  return held >= num;
}

void UserDataManager::AcceptInvitation(const room::InviteInfo& info) {
  switch (info.totalGameType) {
    case 2: {
      if (!info.gameConfig.empty()) {
        const auto& cost = config::BaseSettingConfig::Current().Get("CostVitality")->Value3;
        // The vitality needed is the sum of Value3: {2, 3} needs 5, so with 4 held the toast is
        // shown and the room is not joined. An absent list needs nothing.
        const int needed = cost ? std::accumulate(cost->begin(), cost->end(), 0) : 0;
        if (strength_->curStrength < needed) {
          const std::string text = services_.baseLocalizeText ? services_.baseLocalizeText("VitalityNotEnough") : "{0}";
          if (services_.showToast) services_.showToast(core::Format(text, needed));
          return;
        }
      }
      break;
    }
    case 3:
    case 4: {
      const int free = info.totalGameType == 4 ? data_->GotoDreamDramaNum : data_->GotoSkyBattleNum;
      // One free entry is enough to skip the price check; this break leaves the switch and goes on
      // to CreateRoom.
      if (free > 0) break;
      const auto row = config::AffixationConfig::Current().Get(info.gameConfig);
      const size_t n = row->PayType ? row->PayType->size() : 0;
      for (size_t k = 0; k < n; ++k) {
        // PayType and PayNum pair up by position, and a missing amount counts as 0: types {0, 3}
        // with amounts {50} ask for 50 diamonds and 0 doll machine coins.
        const int num = row->PayNum && k < row->PayNum->size() ? (*row->PayNum)[k] : 0;
        if (!EnoughToBuy((*row->PayType)[k], num)) return;
      }
      break;
    }
    default: break;
  }
  CreateRoom(info.roomName);
}

}  // namespace player
