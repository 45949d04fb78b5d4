// The anniversary: sign-in, cake, lottery, reward exchange and the dragon. Each reply is applied
// once, to the request that waits for it; a refusal changes nothing.

#include "config/tables/AnniversaryRewardConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/ForgingConfig.h"
#include "config/tables/MaterialConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"
#include "sim/math/SaturatingInt.h"

namespace player {

namespace {

namespace ev = core::EventName;

constexpr int kDragonEnergy = 1202;

void RaiseAnniversary(std::string_view name) { core::EventDispatcher::Instance().Dispatcher(name); }

// Entry i of a base-setting row's Value3; none when the row or the entry is missing.
std::optional<int> SettingEntry(const char* key, size_t i) {
  const auto row = config::BaseSettingConfig::Current().TryGet(key);
  if (!row || !row->Value3 || i >= row->Value3->size()) return std::nullopt;
  return (*row->Value3)[i];
}

}  // namespace

template <class M>
bool UserDataManager::SendAnniversary(M& m, AnniversaryWait wait) {
  // The uid is filled in here for the senders below. The wait is queued only after the network
  // answers Sent, so a failed send leaves no entry that a later reply could take by mistake.
  m.uid = UserId();
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.anniversaryWaits.push_back(wait);
  return true;
}

// The oldest request of the kind still waiting, taken; none when nothing of it waits.
std::optional<UserDataManager::AnniversaryWait> UserDataManager::TakeAnniversaryWait(AnniversaryWait::Kind kind) {
  // The kinds share one queue, oldest first. With Sign, Lottery, Cake, Lottery waiting, a Lottery
  // reply takes the second entry and leaves the others in their order.
  for (auto it = waits_.anniversaryWaits.begin(); it != waits_.anniversaryWaits.end(); ++it) {
    if (it->kind != kind) continue;
    // Copied before the erase, which destroys the element.
    const AnniversaryWait wait = *it;
    waits_.anniversaryWaits.erase(it);
    return wait;
  }
  return std::nullopt;
}

bool UserDataManager::SignAnniversary() {
  net::C2S_AnniversarySign m;
  return SendAnniversary(m, {AnniversaryWait::Kind::Sign});
}

bool UserDataManager::ClaimAnniversaryCake() {
  net::C2S_AnniversaryCakeInfoData m;
  return SendAnniversary(m, {AnniversaryWait::Kind::Cake});
}

bool UserDataManager::DrawAnniversaryLottery(bool five) {
  net::C2S_GetAnniversaryLotteryReward m;
  m.type = five ? 1 : 0;
  // The number of draws stays in the wait as 5 or 1, because the reply handler multiplies the
  // price by it.
  return SendAnniversary(m, {AnniversaryWait::Kind::Lottery, five ? 5 : 1});
}

bool UserDataManager::ExchangeAnniversaryReward(int rewardId) {
  net::C2S_AnniversaryExchangeReward m;
  m.index = rewardId;
  // The reward id stays in the wait, because the reply handler looks up the price row by it.
  return SendAnniversary(m, {AnniversaryWait::Kind::Exchange, rewardId});
}

bool UserDataManager::HitAnniversaryDragon() {
  net::C2S_AnniversaryHitDragon m;
  return SendAnniversary(m, {AnniversaryWait::Kind::Dragon});
}

void UserDataManager::OnAnniversarySignCallBack(const net::S2C_AnniversarySign& m) {
  // The wait is taken before rtCode is tested, so a refused request also leaves the queue and the
  // next reply meets its own request. The other anniversary handlers keep the same order.
  if (!TakeAnniversaryWait(AnniversaryWait::Kind::Sign) || m.rtCode != net::ApiMessage::kSuccess) return;
  data_->isFinishAnniversarySign = true;
  data_->finishAnniversarySignDay = sim::SatAdd(data_->finishAnniversarySignDay, 1);
  if (m.itemData) AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_AnniversarySign");
  RaiseAnniversary(ev::RedImageEvent::AnniversarySign);
}

void UserDataManager::OnAnniversaryCakeCallBack(const net::S2C_AnniversaryCakeInfoData& m) {
  if (!TakeAnniversaryWait(AnniversaryWait::Kind::Cake) || m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.itemData) {
    AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_AnniversaryCakeInfoData");
  }
  auto& info = data_->anniversaryInfoData;
  // An account that holds no anniversary record yet gets an empty one, so the cake part has a
  // place to go.
  if (!info) info = std::make_shared<net::S2C_AnniversaryInfoData>();
  info->anniversaryCakeInfoData = std::make_shared<net::S2C_AnniversaryCakeInfoData>(m);
}

void UserDataManager::OnAnniversaryLotteryCallBack(const net::S2C_GetAnniversaryLotteryReward& m) {
  const auto wait = TakeAnniversaryWait(AnniversaryWait::Kind::Lottery);
  if (!wait || m.rtCode != net::ApiMessage::kSuccess) return;
  // The reply carries no balance: the price is the row's, per draw.
  const auto type = SettingEntry("AnniversaryLotteryNum", 0);
  const auto price = SettingEntry("AnniversaryLotteryNum", 1);
  // At a price of 20, five draws cost 100. When either setting entry is missing nothing is
  // charged, and the rewards below are still added.
  if (type && price) CostMoneyNum(*type, sim::SatMul(*price, wait->value));
  if (m.itemData) {
    AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_GetAnniversaryLotteryReward");
  }
  auto& info = data_->anniversaryInfoData;
  if (!info) info = std::make_shared<net::S2C_AnniversaryInfoData>();
  // Only curNum is replaced below, so a cake record already held keeps its other fields.
  if (!info->anniversaryCakeInfoData) info->anniversaryCakeInfoData = std::make_shared<net::S2C_AnniversaryCakeInfoData>();
  info->anniversaryCakeInfoData->curNum = m.curNum;
}

void UserDataManager::OnAnniversaryExchangeCallBack(const net::S2C_AnniversaryExchangeReward& m) {
  const auto wait = TakeAnniversaryWait(AnniversaryWait::Kind::Exchange);
  if (!wait || m.rtCode != net::ApiMessage::kSuccess) return;
  // A reward id without a row charges nothing; the reply's items are added all the same.
  if (const auto row = config::AnniversaryRewardConfig::Current().TryGet(wait->value)) {
    CostMoneyNum(row->MoneyType, row->MoneyNum);
  }
  if (m.itemData) {
    AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_AnniversaryExchangeReward");
  }
}

void UserDataManager::OnAnniversaryHitDragonCallBack(const net::S2C_AnniversaryHitDragon& m) {
  if (!TakeAnniversaryWait(AnniversaryWait::Kind::Dragon) || m.rtCode != net::ApiMessage::kSuccess) return;
  // The server draws the potion, stores it and names it after the reply's other fields.
  const std::string potion = m.potion.value_or("");
  const auto row = config::ForgingConfig::Current().TryGet(potion);
  // The same WeaponType test separates potions from other forged items in OnForgingCallBack, and
  // both handlers add to potionlist.
  if (row && row->WeaponType == 200) {
    data_->potionlist.push_back(potion);
  } else {
    engine::Logger::Error("S2C_AnniversaryHitDragon names no potion: '" + potion + "'");
  }
  // The energy is the holding of what the row charges: material 1202 unless the row names another.
  const int type = SettingEntry("AnniversaryMap", 0).value_or(kDragonEnergy);
  const auto& materials = config::MaterialConfig::Instance();
  // The reply gives the energy left, so the charge is the difference: with 50 held and 45 left, 5
  // is charged. Types 0 to 4 need no material row; another type without one is not charged.
  if ((type >= 0 && type <= 4) || (materials && materials->TryGet(type))) CostMoneyNum(type, GetMoneyNum(type) - m.energy);
}

}  // namespace player
