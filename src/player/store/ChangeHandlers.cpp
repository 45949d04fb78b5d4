// The store's listeners on the server's change messages. A handler acts only on a reply whose
// rtCode is 2001 unless it says otherwise; it charges the configured cost locally, then takes
// balances from the reply's MoneyData where the reply carries one.

#include <algorithm>
#include <cstdint>
#include <deque>
#include <optional>

#include "config/tables/AffixationConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BirthAndEesurrectionEffectConfig.h"
#include "config/tables/ForgingConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardPoolConfig.h"
#include "config/tables/NewTalentLevelConfig.h"
#include "config/tables/OpenTreasureItemConfig.h"
#include "config/tables/OutsideShopConfig.h"
#include "config/tables/PetLevelConfig.h"
#include "config/tables/PetStarLevelConfig.h"
#include "config/tables/TalentConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"
#include "sim/math/SaturatingInt.h"

namespace player {

namespace ev = core::EventName;

namespace {

// The prizeType whose item OnPlayDollMachineCallBack may save as the account's first weapon.
constexpr int kWeaponPrize = 1;
// One broadcast line is queued this often at most, however many times the server asks.
constexpr int kMaxSpeakerRepeats = 100;
// Lines waiting in all; a broadcast past it queues only what fits.
constexpr size_t kMaxSpeakerQueue = 300;

void Raise(std::string_view name) { core::EventDispatcher::Instance().Dispatcher(name); }

// An absent list reads as one shared empty vector, so callers can measure and walk it without a
// test. The reference points into the list passed in, so the config row that owns it must stay
// held while the result is used.
const std::vector<int32_t>& Ints(const config::ConfigList<int32_t>& list) {
  static const std::vector<int32_t> empty;
  return list ? *list : empty;
}

bool Contains(const net::IntArray& array, int value) {
  // An absent array contains nothing, so a caller that must tell absent from empty has to test the
  // array itself first.
  return array && std::find(array->begin(), array->end(), value) != array->end();
}

// Every pair (types[k], nums[k]) charged in order.
template <class Store>
void ChargePairs(Store& store, const std::vector<int32_t>& types, const std::vector<int32_t>& nums) {
  // Expects nums to be at least as long as types, since at throws past the end. Extra nums are
  // ignored, and an empty types list charges nothing.
  for (size_t k = 0; k < types.size(); ++k) store.CostMoneyNum(types[k], nums.at(k));
}

// The oldest request still waiting for a reply named `reply`; none (logged) when none waits.
std::optional<std::string> TakeOldest(std::deque<std::string>& waiting, const std::string& reply) {
  // Callers take the waiting entry before they test rtCode, so that a refusal uses up its request
  // too. Otherwise the next reply would be matched with the refused request.
  if (waiting.empty()) {
    engine::Logger::Error(reply + " without a request waiting: ignored");
    return std::nullopt;
  }
  // Moved out first, because pop_front destroys the string it removes.
  std::string oldest = std::move(waiting.front());
  waiting.pop_front();
  return oldest;
}

// Sends a request whose reply the store waits for, counting it among `pending`.
template <class M>
bool SendCounted(net::NetSystemManager& net, M& m, int& pending) {
  // The caller must have set uid. The count rises only after the network answers Sent, so each
  // unit stands for a request that really left and may still get a reply.
  if (!m.uid || m.uid->empty() || net.SendMessage(m, false) != net::SendResult::Sent) return false;
  ++pending;
  return true;
}

// Takes one waiting request of a kind; false (logged) when none waits.
bool TakeWaiting(int& pending, const char* reply) {
  // Stopping at zero keeps the count from going negative, which would make a later real request
  // look already answered.
  if (pending == 0) {
    engine::Logger::Error(std::string(reply) + " without a request waiting: ignored");
    return false;
  }
  --pending;
  return true;
}

}  // namespace

template <class M>
void UserDataManager::Listen(void (UserDataManager::*method)(const M&)) {
  // Registers the handler and stores the matching removal beside it, so the two cannot drift
  // apart. The stored lambda captures this, so the store must stay at its address until
  // UnregisterListeners has run.
  net_.AddListener<M, UserDataManager>(this, method);
  removals_.push_back([this, method] { net_.RemoveListener<M, UserDataManager>(this, method); });
}

// M is deduced from each handler's parameter, so a handler's signature alone picks the message it
// hears. A new handler needs its own line here to be called through the network layer; its removal
// then follows without further code.
void UserDataManager::RegisterListeners() {
  Listen(&UserDataManager::OnLoginCallBack);
  Listen(&UserDataManager::OnFriendAddCallBack);
  Listen(&UserDataManager::OnFriendAddTargetCallBack);
  Listen(&UserDataManager::OnFriendConfirmTargetCallBack);
  Listen(&UserDataManager::OnUseSkinCallBack);
  Listen(&UserDataManager::OnUnlockSkinCallBack);
  Listen(&UserDataManager::OnReceiveDailyTaskCallBack);
  Listen(&UserDataManager::OnWearAchievementCallBack);
  Listen(&UserDataManager::OnOpenTreasureCallBack);
  Listen(&UserDataManager::OnOpenAchievementTreasureCallBack);
  Listen(&UserDataManager::OnReceivePlayerLevelItemCallBack);
  Listen(&UserDataManager::OnDailySignCallBack);
  Listen(&UserDataManager::OnAnniversarySignCallBack);
  Listen(&UserDataManager::OnOpenMailTreasureCallBack);
  Listen(&UserDataManager::OnServerSpeakerCallBack);
  Listen(&UserDataManager::OnPlayDollMachineCallBack);
  Listen(&UserDataManager::OnChangePlayerHeadCallBack);
  Listen(&UserDataManager::OnChangePlayerHeadFrameCallBack);
  Listen(&UserDataManager::OnLevelUpCardPackageCallBack);
  Listen(&UserDataManager::OnUpdateConfigCallBack);
  Listen(&UserDataManager::OnEquipEffectCallBack);
  Listen(&UserDataManager::OnRandomCardPoolCallBack);
  Listen(&UserDataManager::OnRandomCardRewardCallBack);
  Listen(&UserDataManager::OnBirthAndReliveEffectBuyCallBack);
  Listen(&UserDataManager::OnAddTalentCallBack);
  Listen(&UserDataManager::OnResetTalentCallBack);
  Listen(&UserDataManager::OnChangeTalentExperienceCallBack);
  Listen(&UserDataManager::OnShortcutUseDataCallBack);
  Listen(&UserDataManager::OnAddPropertyPointCallBack);
  Listen(&UserDataManager::OnResetPropertyPointCallBack);
  Listen(&UserDataManager::OnResetNewTalentCallBack);
  Listen(&UserDataManager::OnLevelUpNewTalentCallBack);
  Listen(&UserDataManager::OnLearnNewTalentCallBack);
  Listen(&UserDataManager::OnWearTalentPageCallBack);
  Listen(&UserDataManager::OnChangeNewCardPage);
  Listen(&UserDataManager::OnWearCardPageCallBack);
  Listen(&UserDataManager::OnChangeCardPageNameCallBack);
  Listen(&UserDataManager::OnRefreshShopCallBack);
  Listen(&UserDataManager::OnShopBuyCallBack);
  Listen(&UserDataManager::OnLevelCardCallBack);
  Listen(&UserDataManager::OnRefreshVitalityCallBack);
  Listen(&UserDataManager::OnUseVitalityCallBack);
  Listen(&UserDataManager::OnUseMaterialCallBack);
  Listen(&UserDataManager::OnLevelUpHunterCallBack);
  Listen(&UserDataManager::OnCompleteDailyTaskCallBack);
  Listen(&UserDataManager::OnShopListCallBack);
  Listen(&UserDataManager::OnSmashEggCallBack);
  Listen(&UserDataManager::OnMailCallBack);
  Listen(&UserDataManager::OnForgingCallBack);
  Listen(&UserDataManager::OnEnterAffixationCallBack);
  Listen(&UserDataManager::OnWartokenItemGainCallBack);
  Listen(&UserDataManager::OnTwentyEightDaysSignCallBack);
  Listen(&UserDataManager::OnInviteGetRewardCallBack);
  Listen(&UserDataManager::OnInviteGetBoxCallBack);
  Listen(&UserDataManager::OnTransferRewardOpenBoxCallBack);
  Listen(&UserDataManager::OnTransferRewardExchangeCallBack);
  Listen(&UserDataManager::OnInviteRefreshViewCallBack);
  Listen(&UserDataManager::OnFireBookGetRewardCallBack);
  Listen(&UserDataManager::OnFireBookGetBoxCallBack);
  Listen(&UserDataManager::OnUpgradePetCallBack);
  Listen(&UserDataManager::OnForgePetSigilCallBack);
  Listen(&UserDataManager::OnEquipPetSigilCallBack);
  Listen(&UserDataManager::OnGetAybssBoxCallBack);
  Listen(&UserDataManager::OnTowerOpenTreasureCallBack);
  Listen(&UserDataManager::OnDeepDarkOpenTreasureCallBack);
  Listen(&UserDataManager::OnFirstRechargeGetRewardCallBack);
  Listen(&UserDataManager::OnRefreshPlayerData);
  Listen(&UserDataManager::OnUsePetCallBack);
  Listen(&UserDataManager::OnUnlockPetCallBack);
  Listen(&UserDataManager::OnCondensedTimeCallBack);
  Listen(&UserDataManager::OnExtractSigilCallBack);
  Listen(&UserDataManager::OnSplitFactorCallBack);
  Listen(&UserDataManager::OnAstrolabeDataCallBack);
  Listen(&UserDataManager::OnFactorDataCallBack);
  Listen(&UserDataManager::OnDiamondChangeCallBack);
  Listen(&UserDataManager::OnPlaceAnOrderCallBack);
  Listen(&UserDataManager::OnPaymentSuccessfulCallBack);
  Listen(&UserDataManager::OnOpenBoxCallBack);
  Listen(&UserDataManager::OnOpenActiveBoxCallBack);
  Listen(&UserDataManager::OnOpenTaskViewCallBack);
  Listen(&UserDataManager::OnRefreshGiftPackCallBack);
  Listen(&UserDataManager::OnGetRebateRewardCallBack);
  Listen(&UserDataManager::OnActivityExchangeCallBack);
  Listen(&UserDataManager::OnMemoirsShareRewardCallBack);
  Listen(&UserDataManager::OnAnniversaryCakeCallBack);
  Listen(&UserDataManager::OnAnniversaryLotteryCallBack);
  Listen(&UserDataManager::OnAnniversaryExchangeCallBack);
  Listen(&UserDataManager::OnAnniversaryHitDragonCallBack);
}

void UserDataManager::UnregisterListeners() {
  for (auto& remove : removals_) remove();
  // Cleared after the calls, so a second call removes nothing twice and a later RegisterListeners
  // starts from an empty list.
  removals_.clear();
}

// Currencies and balances.

void UserDataManager::OnDiamondChangeCallBack(const net::S2C_DiamondChange& m) { SetDiamond(m.diamond); }

void UserDataManager::OnRefreshPlayerData(const net::S2C_RefreshPlayerData& m) {
  // The two lists are read in parallel: entry i of type names the balance and entry i of Num its
  // new value. Types [0, 4] with Num [500, 30] set the diamonds to 500 and the crystal to 30.
  if (!m.type || !m.Num) return;
  // The shorter list ends the walk, so an entry without a partner is dropped. Values replace the
  // balances and are not added to them.
  for (size_t i = 0; i < m.type->size() && i < m.Num->size(); ++i) {
    const int v = (*m.Num)[i];
    switch ((*m.type)[i]) {
      case 0: SetDiamond(v); break;
      case 1: SetNewYearMoney(v); break;
      case 2: SetStarNum(v); break;
      case 3: SetDollMachineCoinNum(v); break;
      case 4: SetCrystal(v); break;
      default: break;
    }
  }
}

void UserDataManager::OnRefreshShopCallBack(const net::S2C_RefreshShop& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  const auto shop = config::OutsideShopConfig::Current().Get(m.outsideShopConfig.value_or(""));
  // The refreshes used so far pick the cost; a count the shop row has no cost for is the
  // reply's fault, not a reason to throw out of the handler.
  const std::int64_t index = std::int64_t{shop->RefreshTimeNum} - m.refreshTimeNumLeft - 1;
  const auto& types = Ints(shop->RefreshTimeNumCostType);
  const auto& nums = Ints(shop->RefreshTimeNumCostNum);
  // With 5 refreshes in the row and 4 left, the index is 5 - 4 - 1 = 0, the first cost; with 0
  // left it is 4. More refreshes left than the row allows make it negative. The subtraction is
  // done in 64 bits, so an extreme count in the reply cannot overflow before this test.
  if (index < 0 || index >= static_cast<std::int64_t>(std::min(types.size(), nums.size()))) {
    engine::Logger::Error("S2C_RefreshShop refreshTimeNumLeft " + std::to_string(m.refreshTimeNumLeft) + ": " +
                          shop->ID + " has no refresh cost " + std::to_string(index));
    return;
  }
  CostMoneyNum(types[static_cast<size_t>(index)], nums[static_cast<size_t>(index)]);
}

void UserDataManager::OnEnterAffixationCallBack(const net::S2C_EnterAffixation& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) {
    engine::Logger::Error("扣除失败");
    return;
  }
  const std::string id = m.affixationId.value_or("");
  const auto row = config::AffixationConfig::Current().Get(id);
  // Picks between the row's two price lists by the entry count the account holds: below 1 the Pay
  // lists are charged, otherwise the Free lists. It reads the count and does not change it.
  const auto payOrFree = [&](int tickets) {
    if (tickets < 1) {
      ChargePairs(*this, Ints(row->PayType), Ints(row->PayNum));
    } else {
      ChargePairs(*this, Ints(row->FreeType), Ints(row->FreeNum));
    }
  };
  if (id == "SkyBattle") {
    payOrFree(data_->GotoSkyBattleNum);
  } else if (id == "DreamDrama") {
    payOrFree(data_->GotoDreamDramaNum);
  } else if (id == "ActivitySpecial" && data_->GotoActivitySpecialNum > 0) {
    // Without a count above 0 this id charges nothing here, while the two ids above fall back to
    // the Pay lists. An id that matches none of the three charges nothing either.
    ChargePairs(*this, Ints(row->FreeType), Ints(row->FreeNum));
  }
}

// Rewards, achievements and levels.

void UserDataManager::OnReceiveDailyTaskCallBack(const net::S2C_ReceiveDailyTask& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // Both balances are totals from the reply and replace the held values; just the finished-task
  // count below is advanced locally.
  SetDiamond(m.diamond);
  SetNewYearMoney(m.newYearMoney);
  data_->totalDailyTaskFinishNum = sim::SatAdd(data_->totalDailyTaskFinishNum, 1);
  Raise(ev::RedImageEvent::NewHunter);
}

void UserDataManager::OnCompleteDailyTaskCallBack(const net::S2C_DailyTaskData& m) {
  auto update = std::make_shared<net::S2C_DailyTaskData>(m);
  // The report is kept whether or not a held task matches it, so that TakePendingTaskReports can
  // still apply it to a task record that turns up later.
  dailyTaskArray_.push_back(update);
  for (auto& task : data_->dailyTaskDataArray) {
    // The walk goes on after a match, so several held records with the same taskId stay equal. A
    // report for a task not held changes nothing in this list.
    if (task->taskId != m.taskId) continue;
    task->isFinish = m.isFinish;
    task->isReceive = m.isReceive;
    task->num = m.num;
  }
  Raise(ev::RedImageEvent::DailyTask);
}

void UserDataManager::TakePendingTaskReports(net::S2C_DailyTaskData& record) {
  // The predicate copies as well as selects: a report on this record's task writes its three
  // fields into the record and is then erased. When several reports concern the task, the later
  // one overwrites the earlier. Reports on other tasks, and null ones, stay queued.
  std::erase_if(dailyTaskArray_, [&record](const std::shared_ptr<net::S2C_DailyTaskData>& report) {
    if (!report || report->taskId != record.taskId) return false;
    record.isFinish = report->isFinish;
    record.isReceive = report->isReceive;
    record.num = report->num;
    return true;
  });
}

void UserDataManager::OnWearAchievementCallBack(const net::S2C_WearAchievement& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) {
    // The refusal is shown to the player and the worn achievement stays as it was. Services may be
    // unset, so each is tested before it is called.
    if (services_.showWarning) services_.showWarning(Translate("提示"), Translate(net::ApiMessage::apiMessage(m.rtCode)));
    return;
  }
  // The old achievement is taken off before the new one is marked, so the two are not both flagged
  // as worn. The lookup goes through find, so an id missing from the dictionary adds no entry to
  // it.
  if (data_->curWearAchievementRow) {
    if (const auto it = data_->achievementDataDic.find(data_->curWearAchievementRow->id); it != data_->achievementDataDic.end()) {
      it->second->isWear = false;
    }
    data_->curWearAchievementRow.reset();
  }
  // Id 0 means that nothing is worn now: the block above has already taken the old achievement off
  // and no new one is marked.
  if (m.wearAchievementId == 0) return;
  if (services_.achievementRow) data_->curWearAchievementRow = services_.achievementRow(m.wearAchievementId);
  GetAchievementData(m.wearAchievementId).isWear = true;
}

void UserDataManager::OnOpenAchievementTreasureCallBack(const net::S2C_OpenAchievementTreasure& m) {
  // The one boxWait slot also serves mail claims, so the kind is compared as well as the id; for a
  // chest, mailId holds the achievement's id. A wait already answered does not match a second
  // time.
  const bool waited = waits_.boxWait && waits_.boxWait->kind == BoxWait::Kind::AchievementChest && !waits_.boxWait->answered &&
                      waits_.boxWait->mailId == m.wearAchievementId;
  if (m.rtCode != net::ApiMessage::kSuccess) {
    // A refusal frees the slot, but only when it answers this very wait; a refusal for another
    // chest leaves the wait in place.
    if (waited) waits_.boxWait.reset();
    return;
  }
  // Success marks the wait as answered and leaves it in the slot. The chest below is marked open
  // even when the reply matched no wait.
  if (waited) waits_.boxWait->answered = true;
  GetAchievementData(m.wearAchievementId).isOpenTreasure = true;
  auto& dots = data_->achievementDataRedImageList;
  const int group = m.wearAchievementId / 10000;
  // The id's leading part picks the counter: 30012 / 10000 = 3, so dots[2] falls by one. An id
  // below 10000 gives group 0, and that or a group past the list touches no counter.
  if (group >= 1 && static_cast<size_t>(group) <= dots.size()) --dots[static_cast<size_t>(group - 1)];
  Raise(ev::RedImageEvent::Achievement);
}

void UserDataManager::OnOpenTreasureCallBack(const net::S2C_OpenTreasure& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !m.itemData) return;
  for (const auto& item : *m.itemData) {
    const auto row = config::OpenTreasureItemConfig::Current().TryGet(item->openTreasureItemId.value_or(""));
    if (!row) {
      engine::Logger::Error("S2C_OpenTreasure: no item row " + item->openTreasureItemId.value_or(""));
      // One unknown item is skipped and the remaining items of the same reply are still credited.
      continue;
    }
    switch (row->Type) {
      // Here num is an amount won, so it is added to the balance, unlike the replies that carry
      // new totals. SatAdd stops at the limit of int instead of wrapping.
      case 0: SetDiamond(sim::SatAdd(diamond(), item->num)); break;
      case 1: {
        std::optional<std::string> hero;
        int skin = 0;
        // The row's single itemId names both hero and skin; the call splits it into the two
        // outputs. Hero stays empty when no name comes back, and then no role is looked up.
        GetCharacterNameAndSkinId(row->itemId, hero, skin);
        if (auto* role = hero ? GetRole(*hero) : nullptr) {
          if (!role->skinArray) role->skinArray.emplace();
          role->skinArray->push_back(skin);
          // The list is sorted again after each skin added, so skin ids stay in ascending order.
          std::sort(role->skinArray->begin(), role->skinArray->end());
        }
        break;
      }
      case 2:
        if (auto* role = GetRole(row->itemId)) role->roleLevel = 0;
        break;
      case 6: SetCrystal(sim::SatAdd(crystal(), item->num)); break;
      default: engine::Logger::Error(std::to_string(row->Type) + " OnOpenTreasureCallBack暂无实现"); break;
    }
  }
}

void UserDataManager::OnReceivePlayerLevelItemCallBack(const net::S2C_ReceivePlayerLevelItem& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // The erase doubles as the test: it returns 0 when the level was already collected, so a
  // repeated reply is logged and raises no event.
  if (data_->unopenPlayerLevelItemSet.erase(m.playerLevelId) > 0) {
    Raise(ev::RedImageEvent::PlayerLevel);
  } else {
    engine::Logger::Error("unopenPlayerLevelItemSet不存在 " + std::to_string(m.playerLevelId));
  }
}

bool UserDataManager::AskHunterRise() {
  net::C2S_LevelUpHunter m;
  m.uid = UserId();
  // The count lets OnLevelUpHunterCallBack tell a rise this store asked for from one it did not,
  // which decides whether the box is credited.
  return SendCounted(net_, m, waits_.pendingHunterRises);
}

void UserDataManager::OnLevelUpHunterCallBack(const net::S2C_LevelUpHunter& m) {
  constexpr int16_t kRefused = 5001;
  const bool waited = waits_.pendingHunterRises > 0;
  // Lowered before rtCode is looked at, so a refused rise ends its request too.
  if (waited) --waits_.pendingHunterRises;
  // Code 5001 is the one refusal that shows a toast; the next line drops this and the others
  // without changing the level.
  if (m.rtCode == kRefused && services_.showToast) services_.showToast(Translate("巡夜之路升级失败"));
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // The level comes from the reply as an absolute value, so a repeated reply cannot raise it
  // twice. This runs even when no request was waiting.
  data_->hunterLevel = m.curHunterLevel;
  // The server credited the rank's box with the rise; the balances follow it now, not at the
  // next login.
  if (waited && m.openBoxData) {
    AddRewardLists(m.openBoxData->typeArray, m.openBoxData->configArray, m.openBoxData->numArray, "S2C_LevelUpHunter");
  }
  if (services_.hunterRows) {
    for (const auto& row : services_.hunterRows()) {
      // Adds the items of the reached level's rows to those already unlocked. The target is a set,
      // so seeing the same level again adds no duplicates.
      if (row.id == m.curHunterLevel) data_->unlockItemSet.insert(row.unlockItems.begin(), row.unlockItems.end());
    }
  }
  if (services_.showLevelUpGuide) services_.showLevelUpGuide(m);
  Raise(ev::RedImageEvent::NewHunter);
  Raise(ev::RedImageEvent::Giftpack);
  // From level 5 on, the smash-egg state is asked for after the rise; OnSmashEggCallBack takes the
  // answer. At level 4 nothing is sent. The result of the send is not kept, since no wait is
  // recorded for it.
  if (data_->hunterLevel > 4) {
    net::C2S_Smashegg ask;
    ask.uid = UserId();
    net_.SendMessage(ask, false);
  }
}

void UserDataManager::OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& m) {
  // An absent newHead is stored as the empty string, so a success reply without one clears the
  // head. The frame handler below treats newHeadFrame the same way.
  if (m.rtCode == net::ApiMessage::kSuccess) data_->playerHead = m.newHead.value_or("");
}

void UserDataManager::OnChangePlayerHeadFrameCallBack(const net::S2C_ChangePlayerHeadFrame& m) {
  if (m.rtCode == net::ApiMessage::kSuccess) data_->playerHeadFrame = m.newHeadFrame.value_or("");
}

// Sign-ins, mail and broadcasts.

void UserDataManager::OnDailySignCallBack(const net::S2C_DailySign& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->isFinishDailySign = true;
  // Advances by one on each success reply, and saturates at the top of int.
  data_->finishDailySign = sim::SatAdd(data_->finishDailySign, 1);
  if (m.itemData) AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_DailySign");
  Raise(ev::RedImageEvent::DailySign);
}

void UserDataManager::OnTwentyEightDaysSignCallBack(const net::S2C_TwentyEightDaysSign& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  auto& info = data_->twentyEightDaysSignInfo;
  // Created when the view has not been received yet, so the four fields below always have a record
  // to go to. When a record exists, its other fields stay.
  if (!info) info = std::make_shared<net::S2C_TwentyEightDaysSignRefreshView>();
  info->refreshState = m.refreshState;
  info->isSigned = m.isSigned;
  info->signDay = m.signDay;
  info->day = m.day;
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_TwentyEightDaysSign");
}

void UserDataManager::OnOpenMailTreasureCallBack(const net::S2C_OpenMailTreasure& m) {
  // Mirrors the achievement-chest handler: the shared boxWait matches only an unanswered mail
  // claim for this same mailId.
  const bool waited = waits_.boxWait && waits_.boxWait->kind == BoxWait::Kind::MailClaim && !waits_.boxWait->answered &&
                      waits_.boxWait->mailId == m.mailId;
  if (m.rtCode != net::ApiMessage::kSuccess) {
    if (waited) waits_.boxWait.reset();
    // Code 4044 is the one refusal told to the player here; the others end quietly after the wait
    // is freed.
    if (m.rtCode == 4044 && services_.showWarning) {
      services_.showWarning(Translate("提示"), Translate(net::ApiMessage::apiMessage(m.rtCode)));
    }
    return;
  }
  if (waited) waits_.boxWait->answered = true;
  // Marks the held mail whether or not the claim was this store's own. No reward is credited in
  // this handler.
  for (auto& mail : data_->mailDataList) {
    if (mail->mailId == m.mailId) mail->status = 2;
  }
  Raise(ev::RedImageEvent::Mail);
}

void UserDataManager::OnMailCallBack(const net::S2C_MailData& m) {
  // The message is a mail in itself, so it is copied whole into the list and no rtCode is tested.
  // The copy gives the list its own record, separate from the network's message.
  data_->mailDataList.push_back(std::make_shared<net::S2C_MailData>(m));
  Raise(ev::RedImageEvent::Mail);
}

void UserDataManager::OnServerSpeakerCallBack(const net::S2C_ServerSpeaker& m) {
  // A time of 0 or below queues nothing, because the loop does not start. A time of 500 is first
  // cut to 100.
  int times = m.time;
  if (times > kMaxSpeakerRepeats) {
    engine::Logger::Error("S2C_ServerSpeaker time " + std::to_string(times) + ": shown " +
                          std::to_string(kMaxSpeakerRepeats) + " times");
    times = kMaxSpeakerRepeats;
  }
  for (int i = 0; i < times; ++i) {
    // Tested before each line, so a broadcast fills the room that is left: with 250 lines waiting
    // and 100 asked, 50 go in and the break drops the other 50. Leaving the loop here also means
    // the message is logged once and not per dropped line.
    if (speakerQueue_.size() >= kMaxSpeakerQueue) {
      engine::Logger::Error("S2C_ServerSpeaker: " + std::to_string(kMaxSpeakerQueue) + " lines wait already: the rest dropped");
      break;
    }
    speakerQueue_.push_back(m.content.value_or(""));
  }
}

void UserDataManager::OnUpdateConfigCallBack(const net::S2C_UpdateConfig& m) {
  // Reports the message and changes no state; the tables are not reloaded from here.
  engine::Logger::Info(std::string("配置表信息更新 ") + (m.rt ? "True" : "False"));
}

// Shops, activities and boxes.

bool UserDataManager::BuyShopGoods(const std::string& shop, int index, std::int64_t curServerTime, int costType,
                                   int costNum) {
  // Refused before anything is built or sent, so a bad call leaves no order waiting. Index 0 is a
  // valid slot.
  if (shop.empty() || index < 0) return false;
  net::C2S_ShopBuy m;
  m.uid = UserId();
  m.outsideShopConfig = shop;
  m.index = index;
  m.curServerTime = curServerTime;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // Queued only once the request is Sent. The price is stored with the order because
  // OnShopBuyCallBack charges from it and not from the shop's table.
  waits_.pendingShopBuys.push_back({shop, index, costType, costNum});
  return true;
}

void UserDataManager::OnShopBuyCallBack(const net::S2C_ShopBuy& m) {
  // The order's own price is paid here, so the balance falls with the goods granted even when
  // the store window is gone by the time the reply comes.
  if (!waits_.pendingShopBuys.empty()) {
    // A reply uses up the oldest order whatever its rtCode, which keeps orders and replies in
    // step. The price is charged when shop and slot match, the reply succeeded and the price is
    // above 0.
    const ShopOrder order = waits_.pendingShopBuys.front();
    waits_.pendingShopBuys.pop_front();
    if (order.shop != m.outsideShopConfig.value_or("") || order.index != m.index) {
      engine::Logger::Error("S2C_ShopBuy of " + m.outsideShopConfig.value_or("") + " slot " + std::to_string(m.index) +
                            " answers the purchase of " + order.shop + " slot " + std::to_string(order.index));
    } else if (m.rtCode == net::ApiMessage::kSuccess && order.costNum > 0) {
      CostMoneyNum(order.costType, order.costNum);
    }
  }
  // The goods come from the reply's own lists, so this part works without an order waiting too.
  if (m.rtCode != net::ApiMessage::kSuccess || !m.type || !m.Num) return;
  for (size_t i = 0; i < m.type->size() && i < m.Num->size(); ++i) {
    std::string config;
    // The config list may be absent or shorter than the others: such an entry is passed on with an
    // empty config instead of being skipped.
    if (m.config && i < m.config->size()) config = (*m.config)[i].value_or("");
    AddOutsideType((*m.type)[i], config, (*m.Num)[i]);
  }
}

void UserDataManager::OnShopListCallBack(const net::S2C_ShopList& m) {
  // Replies for other shops leave the flag alone, so opening another shop does not clear the
  // free-goods dot.
  if (m.rtCode != net::ApiMessage::kSuccess || m.outsideShopConfig.value_or("") != "MagicShop") return;
  const auto& goods = m.shopDataArray;
  // True when the first item on the list still has stock and costs 0; later items are not looked
  // at. The tests run left to right, so front is reached only on a list that is present and not
  // empty.
  data_->IsFreeGoods = goods && !goods->empty() && goods->front()->num >= 1 && goods->front()->costNum == 0;
  Raise(ev::RedImageEvent::FreeGoods);
}

void UserDataManager::OnSmashEggCallBack(const net::S2C_Smashegg& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->nextFreeTime = m.Timeleft;
  // A remaining time below 1 means that the free turn is ready now.
  data_->FreeSmashEgg = m.Timeleft < 1;
  // Egg indexes index the view's row: pairs outside it, or past the shorter list, are left out.
  smashedEggs_.clear();
  // Absent lists become empty ones, so the loop and the length check below need no test of their
  // own. Both absent leaves the set without smashed eggs and logs nothing.
  const std::vector<int32_t> eggs = m.smashIndexArray.value_or(std::vector<int32_t>{});
  const std::vector<int32_t> factors = m.factorIdArray.value_or(std::vector<int32_t>{});
  for (size_t k = 0; k < eggs.size() && k < factors.size(); ++k) {
    // Egg indexes are keys here, so a repeated index keeps the factor of its last pair.
    if (eggs[k] >= 0 && eggs[k] < kEggsPerSet) smashedEggs_[eggs[k]] = factors[k];
  }
  if (eggs.size() != factors.size()) engine::Logger::Error("S2C_Smashegg: egg and factor lists of unequal length");
  // A negative price in the reply is stored as 0.
  eggPrice_ = std::max(m.price, 0);
  Raise(ev::RedImageEvent::FreeSmashEgg);
}

void UserDataManager::OnPlayDollMachineCallBack(const net::S2C_PlayDollMachine& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->dollMachiinePlayTime = sim::SatAdd(data_->dollMachiinePlayTime, 1);
  // Taken before the prize is examined, so the balance follows the reply even when it names no
  // item and the handler stops below.
  if (m.moneyData) SetMoney(*m.moneyData);
  // The prize is the server's draw, carried in the reply.
  const std::string item = m.prizeItemId.value_or("");
  if (item.empty()) return;
  // Only while no weapon string is stored, so a later weapon prize cannot overwrite what the
  // account has.
  if (m.prizeType == kWeaponPrize && data_->weaponSerialize.empty()) SaveFirstWeapon(item);
  // The popup, while shown, keeps its prizes until it hides; without it the prize is set down at once.
  if (dollMachinePopupShown_) return;
  engine::Logger::Error("自行创建公仔机掉落物品！！！");
  if (services_.dollMachinePrize) services_.dollMachinePrize(m.prizeType, item);
}

void UserDataManager::SaveFirstWeapon(const std::string& weaponId) {
  // For a weapon id W1 the stored string is "1^$W1^". It is set locally before sending, so the
  // next weapon prize already finds it filled, and the same text goes to the server.
  data_->weaponSerialize = "1^$" + weaponId + "^";
  net::C2S_PlayerWeaponSerialize m;
  m.uid = UserId();
  m.weaponSerialize = data_->weaponSerialize;
  net_.SendMessage(m, false);
}

void UserDataManager::OnWartokenItemGainCallBack(const net::S2C_WartokenGain& m) {
  // Read and cleared before rtCode is tested, so a refusal ends the wait as well and a later
  // unasked reply is not taken for its answer.
  const bool waited = waits_.wartokenWait;
  waits_.wartokenWait = false;
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (waited) {
    AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_WartokenGain");
    // The held lists are replaced as a pair: when the reply lacks either one, both stay as they
    // were. With no warToken data held, nothing is stored.
    if (const auto& w = data_->wartokenData; w && m.wartokenItem && m.wartokenSpecialItem) {
      w->wartokenItem = m.wartokenItem;
      w->wartokenSpecialItem = m.wartokenSpecialItem;
    }
  }
  // Runs for any successful reply, asked for or not, while the rewards above need a waiting
  // request. It is given the reply's lists, not the held ones.
  if (const auto& w = data_->wartokenData) WalkWartoken(w->wartokenLevel, w->special, m.wartokenItem, m.wartokenSpecialItem, data_->isGainWartoken);
  Raise(ev::RedImageEvent::Wartoken);
}

bool InviteTasksFinished(const net::IntArray& eliteStates, const net::IntArray& tiroStates) {
  // State 1 anywhere in either list means there is something left to do. An absent list holds no
  // 1, so two absent lists give true; callers that need real data must check first.
  return !Contains(eliteStates, 1) && !Contains(tiroStates, 1);
}

// The invitation replies carry their own rewards: each 2001 reply adds them once and replaces
// its part of the held view.
void UserDataManager::OnInviteRefreshViewCallBack(const net::S2C_InviteRefreshView& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // The whole view is replaced by a copy, so fields set earlier by the reward and box replies are
  // replaced with it.
  data_->inviteViewInfo = std::make_shared<net::S2C_InviteRefreshView>(m);
}

void UserDataManager::OnInviteGetRewardCallBack(const net::S2C_InviteGetReward& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.itemData) {
    AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_InviteGetReward");
  }
  // Only a view already held is updated; none is created from this partial reply.
  if (const auto& view = data_->inviteViewInfo) {
    view->eliteTaskLevelArray = m.eliteTaskLevelArray;
    view->tiroTaskLevelArray = m.tiroTaskLevelArray;
    view->eliteTaskStateArray = m.eliteTaskStateArray;
    view->tiroTaskStateArray = m.tiroTaskStateArray;
  }
  // Both lists must be present, because InviteTasksFinished would read an absent one as finished
  // and put out the dot by mistake.
  if (m.eliteTaskStateArray && m.tiroTaskStateArray) {
    data_->isFinishInviteTask = InviteTasksFinished(m.eliteTaskStateArray, m.tiroTaskStateArray);
  }
  Raise(ev::RedImageEvent::Invite);
  Raise(ev::RedImageEvent::Activity);
}

void UserDataManager::OnTransferRewardOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // Credits the reply's rewards and keeps no other state, so a repeated success reply would credit
  // them again. The exchange handler below works alike.
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_TransferRewardOpenBox");
}

void UserDataManager::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_TransferRewardExchange");
}

void UserDataManager::OnInviteGetBoxCallBack(const net::S2C_InviteGetBox& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_InviteGetBox");
  // The progress stays as the view had it.
  if (data_->inviteViewInfo) data_->inviteViewInfo->boxState = m.boxState;
  // Here the box state alone decides the flag: state 1 makes it false and any other state true.
  // The task lists are not consulted.
  data_->isFinishInviteTask = m.boxState != 1;
  Raise(ev::RedImageEvent::Invite);
  Raise(ev::RedImageEvent::Activity);
}

// The red dot follows every successful fire-book reply; the rewards and the stored book only
// the one the store's own request waits for.
void UserDataManager::OnFireBookGetRewardCallBack(const net::S2C_FireBookGetReward& m) {
  // Read and cleared before rtCode is tested, so a refusal uses up the wait. Tasks and boxes have
  // separate flags, so a box reply cannot end a waiting task request.
  const bool waited = waits_.fireBookTaskWait;
  waits_.fireBookTaskWait = false;
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // Without a state list the flag keeps its last value, since Contains would report an absent list
  // as having nothing open.
  if (m.taskStateArray) data_->isFinishFireBookTask = !Contains(m.taskStateArray, 1);
  if (waited) {
    if (m.itemData) {
      AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_FireBookGetReward");
    }
    if (!data_->fireBookInfo) data_->fireBookInfo = std::make_shared<net::S2C_FireBookRefreshView>();
    auto& book = *data_->fireBookInfo;
    // Each list replaces the stored one only when the reply carries it, so a partial reply leaves
    // the rest of the book intact. curExp is always taken.
    if (m.taskLevelArray) book.taskLevelArray = m.taskLevelArray;
    if (m.taskStateArray) book.taskStateArray = m.taskStateArray;
    if (m.taskProcessArray) book.taskProcessArray = m.taskProcessArray;
    if (m.boxStateArray) book.boxStateArray = m.boxStateArray;
    book.curExp = m.curExp;
  }
  Raise(ev::RedImageEvent::Activity);
}

void UserDataManager::OnFireBookGetBoxCallBack(const net::S2C_FireBookGetBox& m) {
  const bool waited = waits_.fireBookBoxWait;
  waits_.fireBookBoxWait = false;
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->isFinishFireBookTask = !Contains(m.boxStateArray, 1);
  if (waited) {
    AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_FireBookGetBox");
    // The book may not have been opened yet, so an empty one is created to hold what this reply
    // brings.
    if (!data_->fireBookInfo) data_->fireBookInfo = std::make_shared<net::S2C_FireBookRefreshView>();
    if (m.boxStateArray) data_->fireBookInfo->boxStateArray = m.boxStateArray;
    data_->fireBookInfo->curExp = m.curExp;
  }
  Raise(ev::RedImageEvent::Activity);
}

void UserDataManager::OnFirstRechargeGetRewardCallBack(const net::S2C_FirstRechargeGetReward& m) {
  // The wait holds the id of the box asked for. It is copied out before the reset, which happens
  // for a refusal too.
  const std::optional<int> waited = waits_.firstRechargeWait;
  waits_.firstRechargeWait.reset();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // A waiting request is not enough: the reply must also name the same boxID. Otherwise nothing is
  // credited and the held record stays, but the flag below is still updated.
  if (waited && m.itemData && m.itemData->boxID == *waited) {
    AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_FirstRechargeGetReward");
    if (const auto& info = data_->firstRechargeInfo; info && m.getType) {
      info->getType = m.getType;
      info->day = m.day;
    }
  }
  // Days count from 1, so 0 or a negative day has no entry to read and the flag keeps its value.
  if (!m.getType || m.day < 1) return;
  // The day indexes the server's own list: a day past it is the reply's fault.
  if (static_cast<size_t>(m.day) > m.getType->size()) {
    engine::Logger::Error("S2C_FirstRechargeGetReward day " + std::to_string(m.day) + " past its " +
                          std::to_string(m.getType->size()) + " states");
    return;
  }
  // Day 3 reads entry 2 of the list. The range test above makes the cast and the index valid.
  data_->isGetFirtRecharge = (*m.getType)[static_cast<size_t>(m.day - 1)] != 0;
  Raise(ev::RedImageEvent::FirstRecharge);
}

bool UserDataManager::OpenAbyssBox() {
  net::C2S_GetAbyssBox m;
  m.uid = UserId();
  // Returns false when the uid is empty or the send fails, and then nothing is counted as waiting.
  return SendCounted(net_, m, waits_.pendingAbyssBoxes);
}

// The box's rewards are granted here, once, for the store's own request.
void UserDataManager::OnGetAybssBoxCallBack(const net::S2C_GetAbyssBox& m) {
  // TakeWaiting stands first so that it runs for a refusal as well. With the operands swapped, a
  // refused request would stay counted and a later unasked reply would be credited.
  if (!TakeWaiting(waits_.pendingAbyssBoxes, "S2C_GetAbyssBox") || m.rtCode != net::ApiMessage::kSuccess) return;
  data_->abyssBoxInfoData = m.abyssBoxInfoData;
  if (m.boxData) AddRewardLists(m.boxData->typeArray, m.boxData->configArray, m.boxData->numArray, "S2C_GetAbyssBox");
}

bool UserDataManager::OpenTowerChest(int treasureId, bool endless) {
  // The two chest kinds use different messages and separate counters, because their replies arrive
  // in different handlers. One shared counter would let a reply of one kind use up a request of
  // the other.
  if (endless) {
    net::C2S_DeepDarkOpenTreasure m;
    m.uid = UserId();
    m.levelOpenTreasure = treasureId;
    return SendCounted(net_, m, waits_.pendingDeepDarkChests);
  }
  net::C2S_TowerOpenTreasure m;
  m.uid = UserId();
  m.levelOpenTreasure = treasureId;
  return SendCounted(net_, m, waits_.pendingTowerChests);
}

void UserDataManager::OnTowerOpenTreasureCallBack(const net::S2C_TowerOpenTreasure& m) {
  // Counts only the tower's own requests; OnDeepDarkOpenTreasureCallBack does the same with its
  // counter. The chest id is not compared, so requests of one kind are told apart by number alone.
  if (!TakeWaiting(waits_.pendingTowerChests, "S2C_TowerOpenTreasure") || m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.itemData) AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_TowerOpenTreasure");
}

void UserDataManager::OnDeepDarkOpenTreasureCallBack(const net::S2C_DeepDarOpenTreasure& m) {
  if (!TakeWaiting(waits_.pendingDeepDarkChests, "S2C_DeepDarOpenTreasure") || m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.itemData) AddRewardLists(m.itemData->typeArray, m.itemData->configArray, m.itemData->numArray, "S2C_DeepDarOpenTreasure");
}

// Heroes and skins.

void UserDataManager::OnUseSkinCallBack(const net::S2C_UseSkin& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // GetRole gives null for a hero the store does not hold, and the reply then changes nothing.
  if (auto* role = GetRole(m.role.value_or(""))) role->curSkin = m.skin;
}

void UserDataManager::OnUnlockSkinCallBack(const net::S2C_UnlockSkin& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (auto* role = GetRole(m.role.value_or(""))) {
    // The skin list is optional: a hero without one gets an empty list before the push.
    if (!role->skinArray) role->skinArray.emplace();
    role->skinArray->push_back(m.skin);
  }
  // The balances are taken even when the hero was not found. Three of them are set one by one here
  // and not through SetMoney.
  if (m.moneyData) {
    SetDiamond(m.moneyData->diamond);
    SetNewYearMoney(m.moneyData->newYearMoney);
    SetCrystal(m.moneyData->crystal);
  }
  Raise(ev::RedImageEvent::NewHunter);
}

// Strengthening and talents.

void UserDataManager::OnEquipEffectCallBack(const net::S2C_EquipEffect& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // One reply updates one kind: a non-empty out effect wins, and the ship effects are looked at
  // only when there is none.
  if (m.curOutEffectId && !m.curOutEffectId->empty()) {
    data_->CurOutEffect = *m.curOutEffectId;
  } else if (m.curShipEffectId) {
    // The ship effects are replaced whole, so a list that is present but empty takes them all off.
    // An absent list leaves them as they were.
    data_->CurShipEffect.clear();
    for (const auto& e : *m.curShipEffectId) data_->CurShipEffect.push_back(e.value_or(""));
  }
}

// Position by position along the essence array: draw i (a card, or its fragments when the
// material's num is above 0) for the draws, each entry after them an essence credited.
void UserDataManager::CreditDraw(const net::StringArray& cards, const net::RecordArray<net::MaterialData>& materials,
                                 const net::RecordArray<net::MaterialData>& essence) {
  const size_t drawn = materials ? materials->size() : 0;
  // The essence list sets the length of the walk. With 10 materials and 12 essence entries,
  // positions 0 to 9 are draws and 10 and 11 credit essence. Without an essence list nothing at
  // all is credited, whatever the other lists hold.
  const size_t positions = essence ? essence->size() : 0;
  // Cleared on entry, so the list names the new cards of the latest call only, even when that call
  // adds none.
  cardsAddedByLastDraw_.clear();
  for (size_t i = 0; i < positions; ++i) {
    if (i >= drawn) {
      if (const auto& e = (*essence)[i]) AddOutsideType(e->id, "", e->num);
      continue;
    }
    const auto& material = (*materials)[i];
    // The material is looked at first, so a position that has both a card and a material with num
    // above 0 credits the material and not the card.
    if (material && material->num > 0) {
      AddOutsideType(material->id, "", material->num);
    } else if (cards && i < cards->size() && (*cards)[i]) {
      const std::string& card = *(*cards)[i];
      if (!config::NewCardPackageConfig::Current().TryGet(card)) {
        engine::Logger::Error("card draw of " + card + ": no such card");
      } else if (data_->newCardPackageData->GetCardLevel(card) < 0) {
        // A level below 0 means the card is not held yet, so a card already held is neither added
        // again nor listed as new.
        data_->newCardPackageData->AddCard(card);
        cardsAddedByLastDraw_.push_back(card);
      }
    }
  }
}

void UserDataManager::OnRandomCardPoolCallBack(const net::S2C_RandomCardPool& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !m.cardPoolData) return;
  const std::string poolId = m.cardPoolData->newCardPoolConfig.value_or("");
  const auto pool = config::NewCardPoolConfig::Current().TryGet(poolId);
  // Stops before any charge or credit, since without the pool row there is no price for the draw.
  if (!pool) {
    engine::Logger::Error("S2C_RandomCardPool of " + poolId + ": no such pool");
    return;
  }
  // The reply does not say which draw was bought, so the card count decides: two cards or more are
  // charged as a ten draw, one or none as a single draw.
  const bool ten = m.newCardPackgeArray && m.newCardPackgeArray->size() >= 2;
  const auto& types = Ints(ten ? pool->TenCostType : pool->SingleCostType);
  const auto& nums = Ints(ten ? pool->TenCostNum : pool->SingleCostNum);
  for (size_t k = 0; k < types.size() && k < nums.size(); ++k) CostMoneyNum(types[k], nums[k]);
  CreditDraw(m.newCardPackgeArray, m.materialDataArray, m.materialessenceDataArray);
  // The server counts the cards drawn; the login carries its count.
  data_->totalRandomCardNum += m.newCardPackgeArray ? static_cast<int>(m.newCardPackgeArray->size()) : 0;
  Raise(ev::RedImageEvent::NewHunter);
}

void UserDataManager::OnRandomCardRewardCallBack(const net::S2C_RandomCardReward& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // Credits like a pool draw, but charges nothing and leaves the total of drawn cards alone.
  CreditDraw(m.newCardPackge, m.materialData, m.materialessenceDataArray);
}

void UserDataManager::BuyBirthAndReliveEffect(const std::string& effectId) {
  net::C2S_BirthAndReliveEffectBuy ask;
  ask.uid = UserId();
  ask.effectId = effectId;
  // The id is remembered because the reply handler finds the price row by it. Replies are matched
  // by order, oldest request first.
  waits_.pendingEffectBuys.push_back(effectId);
  net_.SendMessage(ask, false);
}

void UserDataManager::OnBirthAndReliveEffectBuyCallBack(const net::S2C_BirthAndReliveEffectBuy& m) {
  const std::optional<std::string> effect = TakeOldest(waits_.pendingEffectBuys, "S2C_BirthAndReliveEffectBuy");
  if (!effect || m.rtCode != net::ApiMessage::kSuccess) return;
  // An effect without a row charges nothing; the rewards and the owned list of the reply are still
  // applied.
  if (const auto row = config::BirthAndEesurrectionEffectConfig::Current().TryGet(*effect)) {
    CostMoneyNum(row->NeedNumType, row->NeedNum);
  }
  const std::vector<int32_t> types = m.typeArray.value_or(std::vector<int32_t>{});
  const std::vector<int32_t> nums = m.numArray.value_or(std::vector<int32_t>{});
  // Parallel lists of unequal length: only the entries all three name.
  for (size_t k = 0; k < types.size() && k < nums.size(); ++k) {
    // A missing config entry becomes an empty string and does not end the loop; only types and
    // nums limit how far it goes.
    const std::string config = m.configArray && k < m.configArray->size() ? (*m.configArray)[k].value_or("") : "";
    AddOutsideType(types[k], config, nums[k]);
  }
  // The owned effects are replaced whole by the reply's list. An absent or empty list is taken as
  // no news, so it cannot wipe what the account has.
  if (m.outEffectArray && !m.outEffectArray->empty()) {
    data_->OutEffectArray.clear();
    for (const auto& e : *m.outEffectArray) data_->OutEffectArray.push_back(e.value_or(""));
  }
}

void UserDataManager::OnAddTalentCallBack(const net::S2C_AddTalent& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  auto* role = GetRole(m.role.value_or(""));
  // A reply for a hero the store does not hold ends here, before any change and without an event.
  if (!role) return;
  // The reply names the talent, not its level: one level more, or level 1 when new.
  auto held = std::find_if(role->myTalentDataList.begin(), role->myTalentDataList.end(),
                           [&](const TalentPtr& t) { return t->talentId == m.talent; });
  if (held != role->myTalentDataList.end()) {
    (*held)->level = sim::SatAdd((*held)->level, 1);  // a reply past the top keeps the top
  } else {
    role->myTalentDataList.push_back(std::make_shared<MyTalentData>(config::TalentConfig::Current().Get(m.talent), 1));
  }
  Raise(ev::RedImageEvent::Talent);
}

void UserDataManager::ResetTalent(const std::string& heroName) {
  net::C2S_ResetTalent ask;
  ask.uid = UserId();
  ask.role = heroName;
  // The handler clears the talents of the hero queued here, so the order of this queue decides
  // whose list is emptied.
  waits_.pendingTalentResets.push_back(heroName);
  net_.SendMessage(ask, false);
}

void UserDataManager::OnResetTalentCallBack(const net::S2C_ResetTalent& m) {
  const std::optional<std::string> heroName = TakeOldest(waits_.pendingTalentResets, "S2C_ResetTalent");
  if (!heroName || m.rtCode != net::ApiMessage::kSuccess) return;
  // Uses the queued name, not a field of the reply. The event below is raised even when that hero
  // is not held.
  if (auto* role = GetRole(*heroName)) role->myTalentDataList.clear();
  Raise(ev::RedImageEvent::Talent);
}

void UserDataManager::OnChangeTalentExperienceCallBack(const net::S2C_ChangeTalentExperience& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  auto* role = GetRole(m.role.value_or(""));
  if (!role) return;
  // Diamonds, level and experience are totals in the reply and replace the held values, so a
  // repeated reply changes nothing further.
  SetDiamond(m.diamond);
  role->talentLevel = m.talentLevel;
  role->talentExperience = m.talentExperience;
  Raise(ev::TalentEvent::OnMyRoleDataRefresh);
}

void UserDataManager::OnShortcutUseDataCallBack(const net::S2C_ShortcutUseData& m) {
  // A refusal saved nothing on the server, and a slot outside the ten does not exist.
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (m.index < 0 || m.index >= static_cast<int>(data_->shortcutUseDataArrays.size())) {
    engine::Logger::Error("S2C_ShortcutUseData for slot " + std::to_string(m.index) + ": no such slot");
    return;
  }
  // The slot gets its own copy of the whole reply, replacing what it held before.
  data_->shortcutUseDataArrays[static_cast<size_t>(m.index)] = std::make_shared<net::S2C_ShortcutUseData>(m);
}

void UserDataManager::OnAddPropertyPointCallBack(const net::S2C_AddPropertyPoint& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // Each success adds one entry, so an id strengthened several times stands in the list several
  // times. OnResetPropertyPointCallBack empties the whole list at once.
  if (auto* role = GetRole(m.role.value_or(""))) role->myStrengthenIdList.push_back(m.strengthenId);
}

void UserDataManager::OnResetPropertyPointCallBack(const net::S2C_ResetPropertyPoint& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (auto* role = GetRole(m.role.value_or(""))) role->myStrengthenIdList.clear();
  const auto cost = config::BaseSettingConfig::Current().Get("ResetPropertyPoint");
  // The first entry of Value3 is the currency and the first of Value4 the amount. The setting must
  // have both, since at throws on an empty list.
  CostMoneyNum(Ints(cost->Value3).at(0), Ints(cost->Value4).at(0));
}

void UserDataManager::OnResetNewTalentCallBack(const net::S2C_ResetNewTalent& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  if (auto* role = GetRole(m.role.value_or(""))) {
    for (auto& page : role->myTalentPageDataList) {
      // Empties the named page only; the page itself stays in the hero's list with its worn state.
      if (page->row->ID == m.talentPageId) page->myTalentDataList.clear();
    }
  }
  // The price is the first entry of Value4 and is paid in diamonds, so no currency type is read.
  SetDiamond(sim::SatSub(diamond(), Ints(config::BaseSettingConfig::Current().Get("ResetTalentPageTalent")->Value4).at(0)));
}

void UserDataManager::OnLevelUpNewTalentCallBack(const net::S2C_LevelUpNewTalent& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  const std::string name = m.role.value_or("");
  auto* role = GetRole(name);
  if (!role) return;
  const std::int64_t wide = std::int64_t{role->talentLevel} + std::int64_t{CharacterNameIndex(name)} * 10000 +
                           std::int64_t{m.type} * 1000 + 10001;
  // The row id packs hero, type and level: with hero index 2, type 0 and talentLevel 3 it is 3 +
  // 20000 + 0 + 10001 = 30004. The sum is made in 64 bits because type comes from the reply:
  // 3000000 would already give 3000000000, past int, and is logged here instead of being cut to
  // some other row's id.
  if (wide != sim::SaturateInt(wide)) {
    engine::Logger::Error("S2C_LevelUpNewTalent type " + std::to_string(m.type) + ": no talent level row");
    return;
  }
  const auto cost = config::NewTalentLevelConfig::Current().Get(static_cast<int>(wide));
  const auto& types = Ints(cost->Moneytype);
  const auto& nums = Ints(cost->Config);
  for (size_t k = 0; k < types.size(); ++k) {
    // Type 0 stands for diamonds; any other number is a material id, taken directly from
    // materialDic. SatSub keeps an extreme price from wrapping around.
    if (types[k] != 0) {
      data_->materialDic[types[k]] = sim::SatSub(data_->materialDic[types[k]], nums.at(k));
    } else {
      SetDiamond(sim::SatSub(diamond(), nums.at(k)));
    }
  }
  // Raised after the charge, because the row id above is built from the level before the rise.
  // Raising it first would charge the next level's price.
  if (m.type == 0) {
    role->talentLevel = sim::SatAdd(role->talentLevel, 1);
  } else {
    role->normalTalentLevel = sim::SatAdd(role->normalTalentLevel, 1);
  }
  Raise(ev::RedImageEvent::NewHunter);
}

void UserDataManager::OnLearnNewTalentCallBack(const net::S2C_LearnNewTalent& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  auto* role = GetRole(m.role.value_or(""));
  if (!role) return;
  // A hero without pages gets the full set from GetTalentPage first; otherwise the loop below
  // would find no page to put the talents on.
  if (role->myTalentPageDataList.empty()) {
    const std::vector<int> ids = role->GetTalentPage();
    for (size_t p = 0; p < ids.size(); ++p) {
      net::TalentPageData page;
      page.id = ids[p];
      // The first and third pages start as worn, which agrees with the rule in
      // OnWearTalentPageCallBack that index 2 is always worn.
      page.isWear = p == 0 || p == 2;
      role->myTalentPageDataList.push_back(std::make_shared<MyTalentPageData>(page));
    }
  }
  const std::vector<int32_t> learned = m.talentIdArray ? *m.talentIdArray : std::vector<int32_t>{};
  for (auto& page : role->myTalentPageDataList) {
    if (page->row->ID != m.talentPageId) continue;
    for (int id : learned) {
      // Tested against the growing page, so the second copy of an id within one reply is skipped.
      // It also means that a talent already on the page keeps its level here.
      const bool known = std::any_of(page->myTalentDataList.begin(), page->myTalentDataList.end(),
                                     [id](const TalentPtr& t) { return t->talentId == id; });
      if (known) continue;
      // The level is the number of times the id stands in the reply: [5, 5, 7] gives talent 5 at
      // level 2 and talent 7 at level 1.
      const int level = static_cast<int>(std::count(learned.begin(), learned.end(), id));
      page->myTalentDataList.push_back(std::make_shared<MyTalentData>(config::TalentConfig::Current().Get(id), level));
    }
  }
}

void UserDataManager::OnWearTalentPageCallBack(const net::S2C_WearTalenPage& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  auto* role = GetRole(m.role.value_or(""));
  if (!role) return;
  for (size_t p = 0; p < role->myTalentPageDataList.size(); ++p) {
    auto& page = role->myTalentPageDataList[p];
    // Every page is rewritten, so the page worn before comes off without a separate step. Naming
    // the page at index 1 leaves 1 and 2 worn and takes 0 off; index 2 stays worn whatever the
    // reply names.
    page->isWear = page->row->ID == m.talentPageId || p == 2;
  }
}

// Card packages, new-style cards and card pages.

void UserDataManager::OnLevelUpCardPackageCallBack(const net::S2C_LevelUpCardPackage& m) {
  // packageData is tested here because the search and both branches below read it.
  if (m.rtCode != net::ApiMessage::kSuccess || !m.packageData) return;
  auto& list = data_->packageDataList;
  const auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p->cardPackage == m.packageData->cardPackage; });
  if (it != list.end()) {
    (*it)->level = m.packageData->level;
  } else {
    // A package not held yet gets its own copy, and the list is sorted again because the new entry
    // was put at the end. A mere level change does not trigger a sort.
    list.push_back(std::make_shared<net::CardPackageData>(*m.packageData));
    SortPackageList();
  }
  if (m.moneyData) SetMoney(*m.moneyData);
}

void UserDataManager::OnLevelCardCallBack(const net::S2C_LevelCard& m) {
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  const std::string id = m.newCardPackageConfig.value_or("");
  // A card without a row or a level past its price list has nothing to charge: logged, ignored.
  const auto row = config::NewCardPackageConfig::Current().TryGet(id);
  // The row is tested first because the length check reads through it, and the negative test comes
  // before the cast, which would turn -1 into a huge index.
  if (!row || m.level < 0 || static_cast<size_t>(m.level) >= Ints(row->LevelUpNeedMaterialNum).size()) {
    engine::Logger::Error("S2C_LevelCard " + id + " level " + std::to_string(m.level) + ": no such card level");
    return;
  }
  // The level in the reply indexes the price list directly: level 0 charges entry 0 and level 3
  // charges entry 3.
  CostMoneyNum(row->MaterialConfig, Ints(row->LevelUpNeedMaterialNum).at(static_cast<size_t>(m.level)));
  // Level 0 means the card has just been gained, so it is added; a higher level is written to the
  // card as an absolute value.
  if (m.level == 0) {
    data_->newCardPackageData->AddCard(id);
  } else {
    data_->newCardPackageData->SetCardLevel(id, m.level);
  }
  Raise(ev::RedImageEvent::CardLevelUp);
}

namespace {
// Whether a page index of a reply is one of the store's pages (logged when not).
bool KnownPage(PlayerNewCardPackageData& cards, int index, const char* reply) {
  // The negative test must come first, since the cast would turn a negative index into a very
  // large one. The page handlers call this after testing rtCode, so a refused reply does not log a
  // bad page.
  if (index >= 0 && static_cast<size_t>(index) < cards.newCardPageDataList.size()) return true;
  engine::Logger::Error(std::string(reply) + " for page " + std::to_string(index) + ": no such page");
  return false;
}
}  // namespace

void UserDataManager::OnChangeNewCardPage(const net::S2C_ChangeNewCardPage& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !KnownPage(*data_->newCardPackageData, m.index, "S2C_ChangeNewCardPage")) return;
  if (m.newCardPackageConfig) {
    // The whole list is checked before anything is stored, so one absent or unknown card rejects
    // the reply and the page keeps its old cards in full.
    for (const net::String& card : *m.newCardPackageConfig) {
      if (card && config::NewCardPackageConfig::Current().TryGet(*card)) continue;
      engine::Logger::Error("S2C_ChangeNewCardPage for page " + std::to_string(m.index) + ": no such card " +
                            card.value_or(""));
      return;
    }
  }
  // An absent list skips the check above and is stored as it is. The page is written before the
  // events are raised, so listeners that read it find the new cards.
  data_->newCardPackageData->GetPageData(m.index).newCardPackageConfig = m.newCardPackageConfig;
  Raise(ev::UserDataEvent::OnNewPackageAllPanelUpdate);
  data_->isEditorCardPackage = true;
  Raise(ev::RedImageEvent::NewHunter);
}

void UserDataManager::OnWearCardPageCallBack(const net::S2C_WearCardPage& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !KnownPage(*data_->newCardPackageData, m.index, "S2C_WearCardPage")) return;
  // Done before the event, so the panels redraw with the new page as the worn one.
  data_->newCardPackageData->ChangeWearingPage(m.index);
  Raise(ev::UserDataEvent::OnNewPackageAllPanelUpdate);
}

void UserDataManager::OnChangeCardPageNameCallBack(const net::S2C_ChangeCardPageName& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !KnownPage(*data_->newCardPackageData, m.index, "S2C_ChangeCardPageName")) return;
  data_->newCardPackageData->GetPageData(m.index).name = m.name;
  Raise(ev::UserDataEvent::OnNewPackageAllPanelUpdate);
}

// Vitality, materials and forging.

void UserDataManager::OnRefreshVitalityCallBack(const net::S2C_RefreshVitality& m) {
  // Updates the values without raising an event; OnUseVitalityCallBack is the one that announces a
  // change.
  if (m.rtCode == net::ApiMessage::kSuccess && m.vitalityData) strength_->SetInfo(*m.vitalityData);
}

void UserDataManager::OnUseVitalityCallBack(const net::S2C_UseVitality& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !m.vitalityData) return;
  strength_->SetInfo(*m.vitalityData);
  // Raised after SetInfo, so listeners that read the vitality see the new values.
  Raise(ev::UserDataEvent::OnVitalityRefresh);
}

void UserDataManager::OnUseMaterialCallBack(const net::S2C_UseMaterial& m) {
  if (m.rtCode != net::ApiMessage::kSuccess || !m.materialData || m.materialData->empty()) return;
  std::string ids;
  std::string nums;
  for (const auto& entry : *m.materialData) {
    // Here num is the amount used up, so each entry is charged and not credited.
    CostMoneyNum(entry->id, entry->num);
    // One test serves both strings, since ids is never empty after the first entry. Entries (5, 2)
    // and (8, 1) give "5;8" and "2;1", with equal positions belonging together.
    if (!ids.empty()) {
      ids += ';';
      nums += ';';
    }
    ids += std::to_string(entry->id);
    nums += std::to_string(entry->num);
  }
  if (services_.logEvent) services_.logEvent(30009, {"0", ids, nums});
}

void UserDataManager::OnForgingCallBack(const net::S2C_Forging& m) {
  if (waits_.pendingForgings.empty()) {
    engine::Logger::Error("S2C_Forging without a request waiting: ignored");
    return;
  }
  const std::string asked = waits_.pendingForgings.front();
  // Removed before rtCode is tested, so a failed forging does not stay at the front and get
  // matched with the next reply.
  waits_.pendingForgings.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) {
    engine::Logger::Error("锻造失败");
    return;
  }
  const std::string id = m.ForgingItemId.value_or("");
  // The reply must name the item the oldest request asked for. On a mismatch nothing is charged or
  // granted, and the request has been used up.
  if (id != asked) {
    engine::Logger::Error("S2C_Forging of " + id + " answers the forging of " + asked + ": ignored");
    return;
  }
  const auto row = config::ForgingConfig::Current().TryGet(id);
  if (!row) {
    engine::Logger::Error("S2C_Forging: no ForgingConfig row " + id);
    return;
  }
  // Charged only after all the tests above, so an ignored reply costs no material.
  ChargePairs(*this, Ints(row->MaterialType), Ints(row->MaterialNum));
  const bool potion = row->WeaponType == 200;
  // Only potions are stored here; another forged item is just handed to the forgedItem service,
  // which gets 5 for a potion and 1 for anything else.
  if (potion) data_->potionlist.push_back(id);
  constexpr int kWeaponItem = 1, kBottleItem = 5;
  if (services_.forgedItem) services_.forgedItem(potion ? kBottleItem : kWeaponItem, id);
}

// Pets: the list is always rebuilt from the reply.

bool UserDataManager::TakePetWait(std::deque<std::string>& waits, int rtCode, const std::string& petId,
                                  const char* reply) {
  // Returns true only when a request was waiting, the reply succeeded and it names the pet asked
  // for, so callers can apply the reply without further tests. The oldest wait is used up in all
  // cases but an empty queue.
  if (waits.empty()) {
    engine::Logger::Error(std::string(reply) + " without a request waiting: ignored");
    return false;
  }
  const std::string asked = waits.front();
  waits.pop_front();
  if (rtCode != net::ApiMessage::kSuccess) return false;
  if (petId != asked) {
    engine::Logger::Error(std::string(reply) + " of " + petId + " answers the request for " + asked + ": ignored");
    return false;
  }
  return true;
}

void UserDataManager::OnUpgradePetCallBack(const net::S2C_UpgradePet& m) {
  if (!TakePetWait(waits_.pendingPetUpgrades, m.rtCode, m.petId.value_or(""), "S2C_UpgradePet")) return;
  // The list is replaced before the price is worked out, so the levels read below are those after
  // the upgrade.
  data_->petDataArray = MyPetData::GetPetDataArray(m.petDataArray);
  const std::string petId = m.petId.value_or("");
  // A pet the list lacks, or a step without its cost row, charges no material: the totals of
  // the currencies still come in moneyData.
  const auto pet = std::find_if(data_->petDataArray.begin(), data_->petDataArray.end(),
                                [&](const PetPtr& p) { return p->petid.value_or("") == petId; });
  if (pet == data_->petDataArray.end()) {
    engine::Logger::Error("S2C_UpgradePet of " + petId + ": not in the pet list");
  } else if (m.type != 0) {
    // The price row belongs to the level before the step, hence the minus 1: a pet with id "Cat"
    // now at level 4 is charged by row "Cat3".
    const std::string key = petId + std::to_string((*pet)->petlevel - 1);
    if (const auto cost = config::PetLevelConfig::Current().TryGet(key)) {
      ChargePairs(*this, Ints(cost->Type), Ints(cost->Num));
    } else {
      engine::Logger::Error("S2C_UpgradePet: no PetLevelConfig row " + key);
    }
  } else {
    // Star rows use another offset: "Cat" now at star level 2 is charged by row "Cat101", as 2 +
    // 99 = 101.
    const std::string key = petId + std::to_string((*pet)->petstarlevel + 99);
    if (const auto cost = config::PetStarLevelConfig::Current().TryGet(key)) {
      ChargePairs(*this, Ints(cost->Type), Ints(cost->Num));
    } else {
      engine::Logger::Error("S2C_UpgradePet: no PetStarLevelConfig row " + key);
    }
  }
  // Comes last, so that the totals in the reply overwrite whatever the local charge did to the
  // same currencies. The other way round, the cost would be taken off twice.
  if (m.moneyData) SetMoney(*m.moneyData);
}

void UserDataManager::OnForgePetSigilCallBack(const net::S2C_ForgePetSigil& m) {
  // A plain count is enough here, because the reply is not compared with a pet id as in
  // TakePetWait.
  if (waits_.pendingSigilForges == 0) {
    engine::Logger::Error("S2C_ForgePetSigil without a request waiting: ignored");
    return;
  }
  --waits_.pendingSigilForges;
  if (m.rtCode != net::ApiMessage::kSuccess || !m.materialData) return;
  // The entries are credited as gains with an empty config. No local charge is made for the
  // forging.
  for (const auto& entry : *m.materialData) AddOutsideType(entry->id, "", entry->num);
}

void UserDataManager::OnEquipPetSigilCallBack(const net::S2C_EquipPetSigil& m) {
  if (!TakePetWait(waits_.pendingSigilEquips, m.rtCode, m.petId.value_or(""), "S2C_EquipPetSigil")) return;
  data_->petDataArray = MyPetData::GetPetDataArray(m.petDataArray);
  // Optional in the reply: materials that come with it are credited, and their absence does not
  // hold back the new pet list set above.
  if (m.materialData) {
    for (const auto& entry : *m.materialData) AddOutsideType(entry->id, "", entry->num);
  }
}

void UserDataManager::OnUsePetCallBack(const net::S2C_UsePet& m) {
  // The reply names no pet: the oldest carry request waiting is the one it answers.
  if (waits_.pendingPetUses.empty()) {
    engine::Logger::Error("S2C_UsePet without a request waiting: ignored");
    return;
  }
  // Only the order of requests counts here, so the queued id is dropped without a comparison, for
  // a refusal as well.
  waits_.pendingPetUses.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  data_->petDataArray = MyPetData::GetPetDataArray(m.petDataArray);
}

}  // namespace player
