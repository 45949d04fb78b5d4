// Timed events: the activity exchanges, the fire book's requests, the memoir share reward and the
// replacement. Each reply is applied once, to the request that waits for it; a refusal changes nothing.

#include "config/tables/TaskConfig.h"
#include "net/ApiMessage.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace {

int Entry(const config::ConfigList<int32_t>& list, int i) {
  return list && i >= 0 && static_cast<size_t>(i) < list->size() ? (*list)[static_cast<size_t>(i)] : 0;
}

}  // namespace

bool UserDataManager::ExchangeActivityItem(int taskId, int index) {
  if (index < 0) return false;
  net::C2S_ActivityExchange m;
  m.uid = UserId();
  m.taskId = taskId;
  m.exchangeIndex = index;
  m.exchangeNum = 1;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.exchangeWait = ExchangeWait{taskId, index};
  return true;
}

bool UserDataManager::ClaimMemoirShareReward() {
  net::C2S_MemoirsShareReward m;
  m.uid = UserId();
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.memoirWait = true;
  return true;
}

bool UserDataManager::CollectFireBookTask(int index) {
  if (index < -1) return false;
  net::C2S_FireBookGetReward m;
  m.uid = UserId();
  m.getType = index < 0 ? 1 : 0;
  m.index = index;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.fireBookTaskWait = true;
  return true;
}

bool UserDataManager::OpenFireBookBox() {
  net::C2S_FireBookGetBox m;
  m.uid = UserId();
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.fireBookBoxWait = true;
  return true;
}

bool UserDataManager::Replace(int type, int num, int boxId) {
  if (num < 1) return false;
  net::C2S_Replacement m;
  m.uid = UserId();
  m.type = type;
  m.num = num;
  m.config = std::string();
  m.boxID = boxId;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // No reply of its own: the box is the next bundle.
  waits_.boxWait = BoxWait{BoxWait::Kind::Replacement, boxId, true, type, num};
  return true;
}

void UserDataManager::OnActivityExchangeCallBack(const net::S2C_ActivityExchange& m) {
  const std::optional<ExchangeWait> wait = waits_.exchangeWait;
  waits_.exchangeWait.reset();
  if (!wait || m.rtCode != net::ApiMessage::kSuccess) return;
  // The reply carries no balance: the price is the activity row's.
  if (const auto row = config::TaskConfig::Current().TryGet(wait->taskId)) {
    CostMoneyNum(Entry(row->NeedNumType, wait->index), Entry(row->NeedNum, wait->index));
  }
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_ActivityExchange");
}

void UserDataManager::OnMemoirsShareRewardCallBack(const net::S2C_MemoirsShareReward& m) {
  const bool waited = waits_.memoirWait;
  waits_.memoirWait = false;
  if (!waited || m.rtCode != net::ApiMessage::kSuccess || !m.itemData) return;
  AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_MemoirsShareReward");
}

}  // namespace player
