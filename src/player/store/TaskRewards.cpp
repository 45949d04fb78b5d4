// Daily tasks, the activeness boxes, achievements, the level road, the war token and the first
// recharge: the requests, and the replies only the store applies. An activeness box's contents are granted once, for the box
// request that waits for them; a reply nobody waits for changes nothing.

#include <algorithm>

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace {

constexpr int kDailyTaskType = 1;

template <class M>
bool SendFrom(net::NetSystemManager& net, M& m) {
  return m.uid && !m.uid->empty() && net.SendMessage(m, false) == net::SendResult::Sent;
}

}  // namespace

bool UserDataManager::ClaimDailyTask(int taskId) {
  net::C2S_ReceiveDailyTask m;
  m.uid = UserId();
  m.taskId = taskId;
  return SendFrom(net_, m);
}

bool UserDataManager::RequestTaskView() {
  net::C2S_OpenTaskView m;
  m.uid = UserId();
  m.taskType = kDailyTaskType;
  return SendFrom(net_, m);
}

// A new request takes the place of one whose reply never came.
bool UserDataManager::OpenActiveBox(int boxIndex) {
  if (boxIndex < 0) return false;
  net::C2S_OpenActiveBox m;
  m.uid = UserId();
  m.boxIndex = boxIndex;
  m.taskType = kDailyTaskType;
  if (!SendFrom(net_, m)) return false;
  waits_.activeBoxWait = boxIndex;
  return true;
}

bool UserDataManager::WearAchievement(int achievementId) {
  net::C2S_WearAchievement m;
  m.uid = UserId();
  m.achievementId = achievementId;
  return SendFrom(net_, m);
}

bool UserDataManager::OpenAchievementChest(int achievementId) {
  net::C2S_OpenAchievementTreasure m;
  m.uid = UserId();
  m.achievementId = achievementId;
  if (!SendFrom(net_, m)) return false;
  waits_.boxWait = BoxWait{BoxWait::Kind::AchievementChest, achievementId, false};
  return true;
}

bool UserDataManager::ClaimPlayerLevelItem(int playerLevelId) {
  net::C2S_ReceivePlayerLevelItem m;
  m.uid = UserId();
  m.playerLevelId = playerLevelId;
  return SendFrom(net_, m);
}

bool UserDataManager::ClaimWartoken(int seasonIndex, int boxIndex, bool special, bool all) {
  net::C2S_WartokenGain m;
  m.uid = UserId();
  m.seasonIndex = seasonIndex;
  m.boxIndex = all ? 0 : boxIndex;
  m.isSpecial = !all && special ? 1 : 0;
  m.gainAll = all ? 1 : 0;
  if (!SendFrom(net_, m)) return false;
  waits_.wartokenWait = true;
  return true;
}

bool UserDataManager::ClaimFirstRecharge(int day) {
  if (day < 1 || day > 3) return false;
  net::C2S_FirstRechargeGetReward m;
  m.uid = UserId();
  m.boxId = 210000 + day - 1;
  if (!SendFrom(net_, m)) return false;
  waits_.firstRechargeWait = m.boxId;
  return true;
}

bool UserDataManager::ClaimGiftPackForFree(int giftpackId, int freeType) {
  if (freeType != 0 && freeType != 1) return false;
  net::C2S_GetGiftPackForFree m;
  m.uid = UserId();
  m.giftpackID = giftpackId;
  m.freeType = freeType;
  if (!SendFrom(net_, m)) return false;
  // No reply of its own: the goods are the next bundle.
  waits_.boxWait = BoxWait{BoxWait::Kind::FreeGiftPack, giftpackId, true};
  return true;
}

bool UserDataManager::ClaimMonthCardChest() {
  net::C2S_MonthCardGain m;
  m.uid = UserId();
  if (!SendFrom(net_, m)) return false;
  waits_.boxWait = BoxWait{BoxWait::Kind::CardChest, 0, true};
  return true;
}

bool UserDataManager::ClaimRebate(int boxId, int type) {
  if (type != 0 && type != 1) return false;
  net::C2S_GetRebateReward m;
  m.uid = UserId();
  m.boxId = type == 0 ? 0 : boxId;
  m.type = type;
  if (!SendFrom(net_, m)) return false;
  waits_.rebateWait = true;
  return true;
}

void UserDataManager::OnGetRebateRewardCallBack(const net::S2C_GetRebateReward& m) {
  const bool waited = waits_.rebateWait;
  waits_.rebateWait = false;
  if (!waited || m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.itemData) AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_GetRebateReward");
  if (m.buyGiftInfoData) data_->buyGiftInfo = m.buyGiftInfoData;
}

bool UserDataManager::RefreshGiftPack(int giftpackIndex) {
  if (waits_.giftRefreshWait) return false;
  net::C2S_RefreshGiftPack m;
  m.uid = UserId();
  m.giftpackIndex = giftpackIndex;
  // The price the server charges for this step, as the slot's state says: its refresh type is
  // the money type, except an advert's refresh (2), which costs nothing.
  GiftRefreshPrice price;
  for (const auto& view : data_->giftPackRefreshviewArray) {
    if (view && view->giftpackIndex && *view->giftpackIndex == std::to_string(giftpackIndex) && view->refreshType != 2) {
      price = {view->refreshType, std::max(view->refreshExpendNum, 0)};
    }
  }
  if (!SendFrom(net_, m)) return false;
  waits_.giftRefreshWait = true;
  waits_.giftRefreshPrice = price;
  return true;
}

void UserDataManager::OnRefreshGiftPackCallBack(const net::S2C_RefreshGiftPack& m) {
  const bool waited = waits_.giftRefreshWait;
  waits_.giftRefreshWait = false;
  if (!waited || m.rtCode != net::ApiMessage::kSuccess || !m.giftpackRefreshArray) return;
  // Paid only now: a refused refresh costs nothing.
  if (waits_.giftRefreshPrice.num > 0) CostMoneyNum(waits_.giftRefreshPrice.type, waits_.giftRefreshPrice.num);
  data_->giftPackRefreshviewArray = *m.giftpackRefreshArray;
  // A slot's pack takes the place of the stored pack of its column and position.
  for (const auto& view : data_->giftPackRefreshviewArray) {
    if (!view || !view->giftpack) continue;
    for (auto& pack : data_->giftPackArray) {
      if (pack && pack->ColumnType == view->giftpack->ColumnType && pack->GiftPackIndex == view->giftpack->GiftPackIndex) {
        pack = view->giftpack;
      }
    }
  }
  core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::Giftpack);
}

void UserDataManager::OnOpenActiveBoxCallBack(const net::S2C_OpenActiveBox& m) {
  if (!waits_.activeBoxWait) return;
  waits_.activeBoxWait.reset();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.activeBoxState) data_->activeBoxState = *m.activeBoxState;
  if (m.openBoxData) AddRewardLists(m.openBoxData->typeArray, m.openBoxData->configArray, m.openBoxData->numArray, "S2C_OpenActiveBox");
  core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::DailyTask);
}

void UserDataManager::OnOpenTaskViewCallBack(const net::S2C_OpenTaskView& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->activeValue = m.activeValue;
  if (m.activeBoxState) data_->activeBoxState = *m.activeBoxState;
}

}  // namespace player
