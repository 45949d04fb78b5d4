// The login reply: the whole account is read into a fresh copy and swapped in at the end, so a
// refused login or a reply the store cannot read leaves the account as it was.

#include <algorithm>
#include <exception>
#include <sstream>

#include "config/ChangeConfigValueManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace ev = core::EventName;

namespace {

// Applies a login reply in stages: OnLoginCallBack drops the waiting requests, sorts out the
// result code, applies config overrides, and has FillFromLogin write into a copy of the account.
// FillFromLogin reports unusable data by throwing, which discards the copy while data_ stays
// untouched. Only after a full fill is the copy moved into data_, and RaiseLoginEvents then
// compares it with the previous account, so listeners read the new values. Fields that the fill
// sets only under a condition keep their value from the previous account, since the copy starts
// from it.
constexpr int kLoginNeedsName = 2002;
constexpr int kLoginNeedsRealName = 4038;

// An absent array and an empty one both come out as an empty vector, so callers can loop over the
// result without a check.
template <class T>
std::vector<T> Values(const std::optional<std::vector<T>>& array) {
  return array ? *array : std::vector<T>{};
}

std::vector<std::string> Strings(const net::StringArray& array) {
  std::vector<std::string> out;
  if (array) {
    // A missing string becomes "" instead of being dropped, so the result keeps the length and
    // positions of the received array.
    for (const auto& s : *array) out.push_back(s.value_or(""));
  }
  return out;
}

template <class T>
std::vector<std::shared_ptr<T>> Records(const net::RecordArray<T>& array) {
  return array ? *array : std::vector<std::shared_ptr<T>>{};
}

// An absent array holds no value, so the result is false both for "not found" and for "no array";
// a caller that must tell them apart has to test the array first.
bool HoldsValue(const net::IntArray& array, int value) {
  return array && std::find(array->begin(), array->end(), value) != array->end();
}

// "1.2.3" -> {1, 2, 3}; none unless two to four integer parts.
std::optional<std::vector<int>> ParseVersion(const std::string& text) {
  std::vector<int> parts;
  std::stringstream in(text);
  std::string part;
  while (std::getline(in, part, '.')) {
    // At most 9 digits are let through because 999999999 still fits a 32-bit int, which keeps
    // std::stoi from throwing. The empty test catches a doubled dot, as in "1..2".
    if (part.empty() || part.size() > 9 || !std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      return std::nullopt;
    }
    parts.push_back(std::stoi(part));
  }
  // getline gives no empty last part for "1.2.", which would otherwise pass as {1, 2}, so a
  // trailing dot is tested separately.
  if (!text.empty() && text.back() == '.') return std::nullopt;
  if (parts.size() < 2 || parts.size() > 4) return std::nullopt;
  return parts;
}

}  // namespace

// The battle-pass walk: a claimable level of the free track, or of the paid one when bought.
// Keeps `flag` when the walk does not run.
void WalkWartoken(int wartokenLevel, int special, const net::IntArray& freeItems, const net::IntArray& paidItems,
                  bool& flag) {
  if (wartokenLevel > 60 || !freeItems || !paidItems) return;
  // The walk ends at the first claimable level or after the reached ones. At level 3 with free
  // items {1, 1, 0} the third entry sets the flag; with special 1 and paid items {1, 0} the second
  // level already does. At level 0 the loop body never runs and the flag keeps its value.
  for (int i = 0; i < static_cast<int>(freeItems->size()) && i < wartokenLevel; ++i) {
    const auto at = static_cast<size_t>(i);
    const bool paidOpen = special == 1 && at < paidItems->size() && (*paidItems)[at] == 0;
    if ((*freeItems)[at] == 0 || paidOpen) {
      flag = true;
      return;
    }
    flag = false;
  }
}

// Writes to `next` alone and may throw at several points, leaving it half filled, so the caller
// must discard it on an exception. Anything added here must likewise stay out of data_ and must
// not change objects that the copy shares with it through pointers.
void UserDataManager::FillFromLogin(const net::S2C_Login& r, UserData& next) {
  // The server always sends every record; a frame cut short reads the rest as defaults.
  if (net_.DispatchingTruncated() || !r.shortcutUseDataArray || !r.moneyData || !r.roleData) {
    throw std::invalid_argument("the login reply ends before its last field");
  }
  next.curLoginTime = r.curLoginTime;
  next.diamond = r.diamond;
  next.roleDataArray = MyRoleData::Get(r.roleData);
  next.petDataArray = MyPetData::GetPetDataArray(r.petdata);
  next.dailyTaskDataArray = Records(r.dailyTaskData);
  next.newYearMoney = r.newYearMoney;
  // The copy still carries the row worn before; it is cleared here because the achievement loop
  // below sets it only when an entry is worn.
  next.curWearAchievementRow.reset();
  next.giftPackArray = Records(r.giftpackArray);
  next.giftPackRefreshviewArray = Records(r.giftpackRefreshArray);

  next.appid_Id = r.appID.value_or("");
  if (services_.channelTypeName) {
    // When the service gives no name or an empty one, isTapAppid keeps the value of the previous
    // account.
    if (const auto type = services_.channelTypeName(next.appid_Id); type && !type->empty()) next.isTapAppid = *type == "TapTap";
  }

  next.Nickname = r.nickname.value_or("");
  next.numOfPeriods = r.numberOfPeriods;
  next.darkNumOfPeriods = r.darkNumberOfPeriods;
  next.TaskIds = Values(r.taskIds);
  next.CurShipEffect = Strings(r.curShipEffect);
  next.ShipEffectArray = Strings(r.shipEffectArray);
  next.CurOutEffect = r.curOutEffect.value_or("");
  next.OutEffectArray = Strings(r.outEffectArray);
  next.wartokenData = r.wartoken;
  next.transferData = r.transferReward;
  next.twentyEightDaysSignInfo = r.twentyEightDaysSign;
  next.inviteViewInfo = r.inviteViewInfo;
  next.fireBookInfo = r.fireBookInfo;
  next.limitedInfo = Records(r.limitedInfoData);
  next.abyssBoxInfoData = r.abyssBoxinfoData;
  next.firstRechargeInfo = r.firstRechargeInfoData;
  next.memoirsInfoData = r.memoirsInfoData;
  next.buyGiftInfo = r.buyGiftInfoData;
  next.anniversaryInfoData = r.anniversaryInfoData;

  if (const auto& w = next.wartokenData) WalkWartoken(w->wartokenLevel, w->special, w->wartokenItem, w->wartokenSpecialItem, next.isGainWartoken);
  if (const auto& invite = next.inviteViewInfo; invite && invite->eliteTaskStateArray && invite->tiroTaskStateArray) {
    next.isFinishInviteTask = InviteTasksFinished(invite->eliteTaskStateArray, invite->tiroTaskStateArray);
  }
  if (const auto& book = next.fireBookInfo; book && book->taskStateArray) {
    // A single task in state 1 makes the book unfinished. Without the state array the earlier flag
    // stays, because HoldsValue would report false and the book would count as finished.
    next.isFinishFireBookTask = !HoldsValue(book->taskStateArray, 1);
  }
  if (const auto& first = next.firstRechargeInfo; first && first->day > 0 && first->getType && !first->getType->empty()) {
    // One entry the reply has no place for is skipped, not a reason to refuse the whole reply.
    if (static_cast<size_t>(first->day) <= first->getType->size()) {
      // Days count from 1 and the array from 0, so day 3 reads entry 2; a value other than 0 means
      // the reward was taken.
      next.isGetFirtRecharge = (*first->getType)[static_cast<size_t>(first->day - 1)] != 0;
    } else {
      engine::Logger::Error("login reply: firstRechargeInfoData day " + std::to_string(first->day) + " is past its " +
                            std::to_string(first->getType->size()) + " getType entries; skipped");
    }
  }
  next.WordBossHp = r.worldBOSSHP;
  next.potionlist.clear();

  // Achievements, counted per group (id / 10000).
  next.achievementDataDic.clear();
  next.achievementDataFinishDic.clear();
  next.achievementDataRedImageList.clear();
  next.achievementDataArray.clear();
  if (services_.lastAchievementId) {
    const int lastId = services_.lastAchievementId();
    // One counter per group, sized by the last id: 120003 gives 12 counters, all 0. With a last id
    // of 9999 or less, or without the service, the list stays empty.
    if (lastId > 9999) next.achievementDataRedImageList.assign(static_cast<size_t>(lastId / 10000), 0);
  }
  next.achievementDataArray = Records(r.achievementData);
  for (const auto& a : next.achievementDataArray) {
    // emplace does not replace an existing entry, so a repeated id shows up as a failed insert and
    // refuses the whole reply.
    if (!next.achievementDataDic.emplace(a->achievementId, a).second) {
      throw std::invalid_argument("repeated achievement " + std::to_string(a->achievementId));
    }
    // Without the config lookup the achievements are still listed, but neither the finished counts
    // nor the worn row and red dots can be worked out.
    if (!services_.achievementRow) continue;
    const auto row = services_.achievementRow(a->achievementId);
    if (!row) throw std::out_of_range("AchievementConfig " + std::to_string(a->achievementId) + " 找不到");
    if (a->isWear) next.curWearAchievementRow = row;
    if (a->finishNum >= row->needNum) {
      // Id 30012 belongs to group 3, whose red dot counter is entry 2. The finished count goes up
      // for each completed achievement, the red dot only while its treasure exists and is
      // unopened.
      const int group = a->achievementId / 10000;
      ++next.achievementDataFinishDic[group];
      if (row->openTreasureId != 0 && !a->isOpenTreasure) {
        auto& dots = next.achievementDataRedImageList;
        if (group >= 1 && static_cast<size_t>(group) <= dots.size()) {
          ++dots[static_cast<size_t>(group - 1)];
        } else {
          engine::Logger::Error("login reply: achievement " + std::to_string(a->achievementId) + " is in no group of " +
                                std::to_string(dots.size()) + "; its red dot is skipped");
        }
      }
    }
  }

  next.certificateNum = r.certificateNum;
  next.unopenPlayerLevelItemSet.clear();
  for (int id : Values(r.unopenPlayerLevelItem)) next.unopenPlayerLevelItemSet.insert(id);

  next.unlockItemSet.clear();
  for (int id : Values(r.unlockItem)) next.unlockItemSet.insert(id);
  if (services_.hunterRows) {
    for (const auto& row : services_.hunterRows()) {
      // The break relies on rows in ascending id order: at hunter level 3, rows 1 to 3 add their
      // items and row 4 ends the walk. A row out of order would hide those after it.
      if (row.id > r.hunterLevel) break;
      next.unlockItemSet.insert(row.unlockItems.begin(), row.unlockItems.end());
    }
  }

  next.newUnlockItem = Values(r.newUnlockItem);
  next.finishDailySign = r.finishDailySignDay;
  next.isFinishDailySign = r.isFinishDailySign;
  if (r.anniversaryInfoData) {
    next.finishAnniversarySignDay = r.anniversaryInfoData->finishAnniversarySignDay;
    next.isFinishAnniversarySign = r.anniversaryInfoData->isFinishAnniversarySign;
  }

  next.mailDataList = Records(r.mail);
  // Newest mail first; mails with the same start go by the smaller id. std::sort does not keep the
  // order of equal elements, so without the second key their order could differ between logins.
  std::sort(next.mailDataList.begin(), next.mailDataList.end(), [](const auto& a, const auto& b) {
    if (a->start != b->start) return a->start > b->start;
    return a->mailId < b->mailId;
  });

  next.isProloguesuccess = r.isProloguesuccess;
  next.passCountConfigSet.clear();
  for (const auto& id : Strings(r.passedCountConfig)) next.passCountConfigSet.insert(id);

  next.createAccountTime = r.createAccountTime;
  next.announcementData = r.announcementData;
  // These amounts replace the diamond and newYearMoney values taken from the reply's own fields
  // further up, so moneyData has the last word.
  if (r.moneyData) {
    next.diamond = r.moneyData->diamond;
    next.newYearMoney = r.moneyData->newYearMoney;
    next.starNum = r.moneyData->star;
    next.dollMachineCoinNum = r.moneyData->dollMatchineCoin;
    next.crystal = r.moneyData->crystal;
  }
  next.dollMachiinePlayTime = r.dollMachinePlayTime;
  next.weaponSerialize = r.weaponSerialize.value_or("");
  if (SceneName() == "Lobby" && next.isReconnect == 1 && next.weaponSerialize.empty()) next.ReconnectLogincomplete = true;

  next.potionlist = Strings(r.potionSerialize);
  next.CurPotion = next.potionlist;
  next.passGameTime = r.passGameTime;
  next.packageDataList = Records(r.cardPackageArray);
  SortPackageList(next.packageDataList);

  const std::string versionText = r.version.value_or("");
  // A malformed version does not refuse the login: it is logged and the version of the previous
  // account stays.
  if (const auto parsed = ParseVersion(versionText)) {
    next.version = *parsed;
  } else {
    engine::Logger::Error("传入Version有误为" + versionText);
  }

  next.materialDic.clear();
  // If an id appears twice, the later entry wins; the counts are not added up.
  for (const auto& m : Records(r.materialData)) next.materialDic[m->id] = m->num;

  // A new object is made instead of refilling the current one, because the copied pointer would
  // lead to the data of the account still in use, and a later throw could not undo the change.
  next.newCardPackageData = std::make_shared<PlayerNewCardPackageData>();
  next.newCardPackageData->SetProtocol(r.newCardDataArray, r.NewCardPageDataArray);

  next.astrolabeLevel = r.astrolabeLevel;
  next.hunterLevel = r.hunterLevel;
  next.loginPosterArray = Strings(r.loginPosterID);

  if (SceneName() == "Lobby") next.realType = r.realType;

  next.shortcutUseDataArrays = {};
  // Each slot takes the first record whose index matches it. Slots without a match stay at their
  // default, and records with an index outside the array are ignored.
  for (size_t i = 0; i < next.shortcutUseDataArrays.size(); ++i) {
    for (const auto& s : Records(r.shortcutUseDataArray)) {
      if (s->index == static_cast<int>(i)) {
        next.shortcutUseDataArrays[i] = s;
        break;
      }
    }
  }

  next.playerHead = r.playerHead.value_or("");
  if (next.playerHead.empty()) next.playerHead = "10000";
  next.playerHeadFrame = r.playerHeadFrame.value_or("");
  if (next.playerHeadFrame.empty()) next.playerHeadFrame = "12000";
  if (r.headInfo) {
    next.playerHeadArray = Strings(r.headInfo->playerHeadArray);
    next.playerHeadFrameArray = Strings(r.headInfo->playerHeadFrameArray);
  }
  next.passSpecialGameTypeTime = Values(r.passSpecialGameTypeTime);
  // Replaced by two zeros when the reply has no entries, so the list is never empty after a login.
  if (next.passSpecialGameTypeTime.empty()) next.passSpecialGameTypeTime = {0, 0};

  next.processDataDic.clear();
  for (const auto& p : Records(r.processDataArray)) next.processDataDic[p->totalGameType] = p->level;

  next.totalDailyTaskFinishNum = r.totalDailyTaskFinishNum;
  next.totalRandomCardNum = r.totalRandomCardNum;
  next.isEditorCardPackage = r.isEditorCardPackage;
  next.monthCardDay = r.monthcard ? r.monthcard->day : 0;
  next.registerDeviceType = r.deviceType;
}

void UserDataManager::OnLoginCallBack(const net::S2C_Login& reply) {
  // A new player still to be named (2002) and one still to verify its real name (4038) are
  // logged in: their reply carries the account, and no other login reply follows. Only the
  // steps of a complete login (the resend, the beacon, the login events) wait for 2001.
  const bool complete = reply.rtCode == net::ApiMessage::kSuccess;
  // Replies to requests of the connection before never come.
  EndOpenPurchase();
  ForgetRequestsWaiting();
  if (!complete && reply.rtCode != kLoginNeedsName && reply.rtCode != kLoginNeedsRealName) {
    engine::Logger::Warning("login refused (" + std::to_string(reply.rtCode) + "): the account is kept");
    if (services_.setCanTandemBegin) services_.setCanTandemBegin(true);
    return;
  }
  // Server overrides of config rows come before any table is read. One that cannot be applied
  // leaves the tables as they are; the account is still filled.
  if (reply.rePlacedConfigArray) {
    std::vector<config::ConfigReplacement> entries;
    for (const auto& d : *reply.rePlacedConfigArray) entries.push_back({d->ID.value_or(""), d->replacedTime});
    try {
      config::ChangeConfigValueManager::Instance().ChangeConfig(reply.curLoginTime,
                                                                std::span<const config::ConfigReplacement>(entries));
    } catch (const std::exception& e) {
      engine::Logger::Error(std::string("login reply: config overrides not applied: ") + e.what());
    }
  }

  // The whole account is copied, not built from nothing, so that fields the reply does not set
  // survive the login.
  auto next = std::make_unique<UserData>(*data_);
  try {
    FillFromLogin(reply, *next);
  } catch (const std::exception& e) {
    engine::Logger::Error(std::string("login reply not applied: ") + e.what());
    loginFillRefused_ = true;
    return;
  }
  loginFillRefused_ = false;

  // Settlements still queued for this account go out on the first good login after a visit to
  // another scene.
  bool resent = false;
  if (!complete) {
    if (services_.setCanTandemBegin) services_.setCanTandemBegin(true);
  } else if (next->resendCountNum > 0) {
    // The count is lowered in the copy, which is about to become the account. With a count of 1
    // this login tries the resend and leaves 0, so the next one skips it. The tandem stays blocked
    // while resendCount reports that something was sent.
    --next->resendCountNum;
    if (services_.resendCount) resent = services_.resendCount(reply.uid.value_or(""));
    if (services_.setCanTandemBegin) services_.setCanTandemBegin(!resent);
  } else if (services_.setCanTandemBegin) {
    services_.setCanTandemBegin(true);
  }

  // The old account is kept alive until this method ends, because RaiseLoginEvents needs its
  // amounts to tell which ones changed.
  const auto before = std::move(data_);
  data_ = std::move(next);
  // Login time, strength and real time are set before the events go out, so that a listener does
  // not meet the new account with the old clock or strength.
  activeTime_.SetCurLoginTime(reply.curLoginTime);
  if (reply.vitalityData) strength_->SetInfo(*reply.vitalityData);
  if (SceneName() == "Lobby") SetRealTime(reply.realTime);
  RaiseLoginEvents(reply, *before);
  if (complete) {
    if (services_.logEvent) services_.logEvent(10001, {"0"});
    auto& bus = core::EventDispatcher::Instance();
    bus.Dispatcher(ev::UserDataEvent::OnS2CLogin);
    bus.Dispatcher(ev::RedImageEvent::NewHunter);
  }
  // The free entries are counted by a service and not taken from the reply; a negative count or a
  // missing service gives 0. AcceptInvitation reads the first two to decide whether a price is
  // due.
  data_->GotoSkyBattleNum = services_.freeEnterCount ? std::max(0, services_.freeEnterCount("SkyBattle")) : 0;
  data_->GotoDreamDramaNum = services_.freeEnterCount ? std::max(0, services_.freeEnterCount("DreamDrama")) : 0;
  data_->GotoActivitySpecialNum = services_.freeEnterCount ? std::max(0, services_.freeEnterCount("ActivitySpecial")) : 0;
  strength_->RefreshMaxValue(data_->monthCardDay);
}

// Reads the new amounts from data_, so it must run after the swap. Currency events go out only on
// a difference: 50 diamonds before and after raise nothing. The red dot events are raised
// regardless of any change.
void UserDataManager::RaiseLoginEvents(const net::S2C_Login&, const UserData& before) {
  auto& bus = core::EventDispatcher::Instance();
  const UserData& now = *data_;
  if (now.diamond != before.diamond) bus.Dispatcher(ev::UserDataEvent::OnDiamondChange);
  if (now.newYearMoney != before.newYearMoney) bus.Dispatcher(ev::UserDataEvent::OnNewYearMoneyChange);
  if (now.starNum != before.starNum) bus.Dispatcher(ev::UserDataEvent::OnStarNumChange);
  if (now.dollMachineCoinNum != before.dollMachineCoinNum) bus.Dispatcher(ev::UserDataEvent::OnDollMachineCoinNumChange);
  if (now.crystal != before.crystal) bus.Dispatcher(ev::UserDataEvent::OnCrystalChange);
  for (const auto name : ev::RedImageEvent::AllStr) bus.Dispatcher(name);
  for (const auto name : {ev::RedImageEvent::Wartoken, ev::RedImageEvent::FirstRecharge, ev::RedImageEvent::Invite,
                          ev::RedImageEvent::AnniversarySign}) {
    bus.Dispatcher(name);
  }
}

}  // namespace player
