// Pet carrying (273 -> 274), unlocks (275 -> 276), raising (277 -> 278), sockets (279 -> 280),
// sigil forging (281 -> 282), the sigil extraction countdowns (283 -> 284) and extractions
// (285 -> 286); the replies of carrying, raising, sockets and forging are applied in
// ChangeHandlers.cpp. No reply says what it was priced at in a way the store could check, and
// a late or repeated one would charge or grant twice: the store applies a reply only to the
// request of its own that waits for it, and a non-2001 code changes nothing.

#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

// Sends pet and sigil requests and applies the replies to unlocks, countdowns and extractions.
// Each sender leaves an entry or a count in waits_ after a successful send, and the callbacks
// match by order alone, since they read no request id from the reply. They remove the entry before
// testing the result code; otherwise a refused request would stay at the front and take the reply
// meant for the next one.
bool UserDataManager::UnlockPet(const std::string& petId) {
  net::C2S_UnlockPet m;
  m.uid = UserId();
  m.petId = petId;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.pendingPetUnlocks.push_back(petId);
  return true;
}

void UserDataManager::OnUnlockPetCallBack(const net::S2C_UnlockPet& m) {
  if (waits_.pendingPetUnlocks.empty()) {
    engine::Logger::Error("S2C_UnlockPet without a request waiting: ignored");
    return;
  }
  waits_.pendingPetUnlocks.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // The reply brings the complete pet list, so the stored one is replaced, not merged; the money
  // is set only when the reply includes it.
  data_->petDataArray = MyPetData::GetPetDataArray(m.petDataArray);
  if (m.moneyData) SetMoney(*m.moneyData);
}

bool UserDataManager::UsePet(const std::string& petId, bool wear) {
  net::C2S_UsePet m;
  m.uid = UserId();
  m.petId = petId;
  m.iswear = wear;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // Only the pet id is kept; whether the pet was to be worn or taken off is not stored with the
  // waiting request.
  waits_.pendingPetUses.push_back(petId);
  return true;
}

bool UserDataManager::UpgradePet(const std::string& petId, int type) {
  net::C2S_UpgradePet m;
  m.uid = UserId();
  m.petId = petId;
  m.type = type;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.pendingPetUpgrades.push_back(petId);
  return true;
}

bool UserDataManager::EquipPetSigil(const std::string& petId, int sigilId, int index, int type) {
  net::C2S_EquipPetSigil m;
  m.uid = UserId();
  m.petId = petId;
  m.sigilId = sigilId;
  m.index = index;
  m.type = type;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.pendingSigilEquips.push_back(petId);
  return true;
}

bool UserDataManager::ForgePetSigils(const std::vector<int32_t>& sigilIds, const std::vector<int32_t>& nums) {
  // The two lists pair up by position, sigilIds[i] with nums[i], so lists of different lengths, or
  // empty ones, are not sent.
  if (sigilIds.empty() || sigilIds.size() != nums.size()) return false;
  net::C2S_ForgePetSigil m;
  m.uid = UserId();
  m.sigilIdArray = sigilIds;
  m.sigilNumArray = nums;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // A count is enough here, as nothing about the single forging is kept for its reply.
  ++waits_.pendingSigilForges;
  return true;
}

bool UserDataManager::AskSigilCountdowns() {
  net::C2S_CondensedTime m;
  m.uid = UserId();
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  ++waits_.pendingCountdownAsks;
  return true;
}

void UserDataManager::OnCondensedTimeCallBack(const net::S2C_CondensedTime& m) {
  // With no request waiting the reply is dropped without a log line; the test also keeps the count
  // from going below 0.
  if (waits_.pendingCountdownAsks == 0) return;
  --waits_.pendingCountdownAsks;
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  sigilCountdowns_ = {m.magicTime, m.advancedTime};
}

bool UserDataManager::ExtractSigil(int extractType, int type, int num) {
  if (extractType != 0 && extractType != 1) return false;
  net::C2S_ExtractSigil m;
  m.uid = UserId();
  m.extractType = extractType;
  m.type = type;
  m.num = num;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  // Type and count are kept because the cost is charged from this entry: a request with type 3 and
  // num 10 takes 10 of type 3 once it succeeds.
  waits_.pendingExtractions.emplace_back(type, num);
  return true;
}

void UserDataManager::OnExtractSigilCallBack(const net::S2C_ExtractSigil& m) {
  if (waits_.pendingExtractions.empty()) {
    engine::Logger::Error("S2C_ExtractSigil without a request waiting: ignored");
    return;
  }
  const auto [type, num] = waits_.pendingExtractions.front();
  waits_.pendingExtractions.pop_front();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // The reward box may be absent from a successful reply; the cost is still charged and the
  // countdowns are still updated.
  if (m.boxdata) AddRewardLists(m.boxdata->typeArray, m.boxdata->configArray, m.boxdata->numArray, "S2C_ExtractSigil");
  // A request with num 0 costs nothing, so CostMoneyNum is not called for it.
  if (num > 0) CostMoneyNum(type, num);
  sigilCountdowns_ = {m.magicTime, m.advancedTime};
}

}  // namespace player
