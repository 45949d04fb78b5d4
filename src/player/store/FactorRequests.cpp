// Factor splits (146 -> 147), the astrolabe's state (148 -> 149) and centre box (152 -> the
// shared S2C_OpenBox), and egg smashes (156 -> 157). A reply is applied once, to the store's
// own request that waits for it, oldest first; a non-2001 code changes nothing.

#include <algorithm>

#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

namespace {

// Sends the store's factor, forging, astrolabe and egg requests and books the replies to them. A
// request is recorded in waits_ only once SendMessage reports Sent, so a failed send leaves
// nothing waiting. The reply handlers here take the oldest entry out before they look at the
// result code; a refusal thus uses up its own place and not that of the next request. Amounts the
// reply does not carry, such as the split count or the egg price, come from that entry.
void RaiseNewHunter() { core::EventDispatcher::Instance().Dispatcher(core::EventName::RedImageEvent::NewHunter); }

// Serves both as the type given to AddOutsideType and as the key in materialDic, so the two uses
// must keep the same value.
constexpr int kFragments = 100;
constexpr int kNewYearMoney = 1;
constexpr int kCentreBox = 100001;

}  // namespace

bool UserDataManager::SplitFactor(int factorId, int num) {
  if (num < 1) return false;
  net::C2S_SplitFactor m;
  m.uid = UserId();
  m.factorID = factorId;
  m.factorNum = num;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.pendingSplits.emplace_back(factorId, num);
  return true;
}

void UserDataManager::OnSplitFactorCallBack(const net::S2C_SplitFactor& m) {
  if (waits_.pendingSplits.empty()) {
    engine::Logger::Error("S2C_SplitFactor without a request waiting: ignored");
    return;
  }
  const auto [factor, num] = waits_.pendingSplits.front();
  waits_.pendingSplits.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  int& held = data_->materialDic[factor];
  // With 5 held and 3 split, 2 remain. The floor at 0 covers a held count below the split, and a
  // factor not yet in the map starts at 0.
  held = std::max(held - num, 0);
  AddOutsideType(kFragments, "", m.FactorFragmentNum);
  if (services_.logEvent) services_.logEvent(30006, {"0", std::to_string(factor), std::to_string(num)});
}

bool UserDataManager::Forge(const std::string& forgingItemId, int num) {
  if (forgingItemId.empty() || num < 1) return false;
  net::C2S_Forging m;
  m.uid = UserId();
  m.ForgingItemId = forgingItemId;
  m.ForgingItemNum = num;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.pendingForgings.push_back(forgingItemId);
  return true;
}

bool UserDataManager::AskAstrolabe() {
  net::C2S_AstrolabeData m;
  m.uid = UserId();
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  ++waits_.pendingAstrolabeAsks;
  return true;
}

void UserDataManager::OnAstrolabeDataCallBack(const net::S2C_AstrolabeData& m) {
  if (waits_.pendingAstrolabeAsks == 0) return;
  --waits_.pendingAstrolabeAsks;
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  astrolabe_ = {m.astrolabeLevel, m.primeFragmentnum, m.FactorFragmentNum};
  data_->astrolabeLevel = m.astrolabeLevel;
  // The reply carries the total, so the fragment count is replaced, not added to; a negative total
  // is stored as 0.
  data_->materialDic[kFragments] = std::max(m.FactorFragmentNum, 0);
  RaiseNewHunter();
}

bool UserDataManager::OpenAstrolabeBox() {
  if (waits_.boxWait) return false;  // one bundle awaited at a time
  net::C2S_OpenBox m;
  m.uid = UserId();
  m.boxID = kCentreBox;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // The bundle is the reply itself.
  waits_.boxWait = BoxWait{BoxWait::Kind::Astrolabe, 0, true};
  return true;
}

bool UserDataManager::SmashEgg(int eggIndex) {
  // Indices run from 0 to kEggsPerSet - 1, and an egg already in smashedEggs_ is turned down
  // before anything is sent.
  if (eggIndex < 0 || eggIndex >= kEggsPerSet || smashedEggs_.count(eggIndex)) return false;
  net::C2S_FactorData m;
  m.uid = UserId();
  m.smashIndex = eggIndex;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // The price is stored with the egg now, because eggPrice_ may have changed by the time the reply
  // is booked.
  waits_.pendingSmashes.emplace_back(eggIndex, eggPrice_);
  return true;
}

void UserDataManager::OnFactorDataCallBack(const net::S2C_FactorData& m) {
  if (waits_.pendingSmashes.empty()) {
    engine::Logger::Error("S2C_FactorData without a request waiting: ignored");
    return;
  }
  const auto [egg, price] = waits_.pendingSmashes.front();
  waits_.pendingSmashes.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // At a price of 0 no money is taken and the 50004 event is left out, while the factor is still
  // granted.
  if (price > 0) CostMoneyNum(kNewYearMoney, price);
  AddOutsideType(m.factorID, "", 1);
  smashedEggs_[egg] = m.factorID;
  if (services_.logEvent) {
    services_.logEvent(30010, {"0", std::to_string(m.factorID)});
    if (price > 0) services_.logEvent(50004, {"0", "1", std::to_string(price)});
  }
}

}  // namespace player
