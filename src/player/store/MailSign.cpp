// Requests whose items come after their reply as an S2C_OpenBox (a mail's attachment), the doll
// machine (its prize travels in its own reply), redeem codes, and the reward lists of replies. A bundle is taken only by
// the request that waits for it, once its reply said 2001; any other bundle changes nothing
// here (a panel that showed one would only draw it).

#include "net/ApiMessage.h"
#include "platform/engine/Logger.h"
#include "player/store/UserDataManager.h"

namespace player {

void UserDataManager::AddRewardLists(const net::IntArray& types, const net::StringArray& configs,
                                     const net::IntArray& nums, std::string_view from) {
  const size_t t = types ? types->size() : 0, c = configs ? configs->size() : 0, n = nums ? nums->size() : 0;
  if (t != c || t != n) {
    engine::Logger::Error(std::string(from) + ": reward lists of " + std::to_string(t) + ", " + std::to_string(c) +
                          " and " + std::to_string(n) + " entries; only the common part is granted");
  }
  for (size_t i = 0; i < std::min({t, c, n}); ++i) AddOutsideType((*types)[i], (*configs)[i].value_or(""), (*nums)[i]);
}

// A new request takes the place of one whose reply never came.
bool UserDataManager::ClaimMailAttachment(int mailId) {
  net::C2S_OpenMailTreasure m;
  m.uid = UserId();
  m.mailId = mailId;
  if (m.uid->empty() || net_.SendMessage(m, false) != net::SendResult::Sent) return false;
  waits_.boxWait = BoxWait{BoxWait::Kind::MailClaim, mailId, false};
  return true;
}

bool UserDataManager::PlayDollMachine(int moneyType) {
  if (moneyType != 0 && moneyType != 3) return false;
  net::C2S_PlayDollMachine m;
  m.uid = UserId();
  m.useMoneyType = moneyType;
  return !m.uid->empty() && net_.SendMessage(m, false) == net::SendResult::Sent;
}

bool UserDataManager::RedeemCode(const std::string& code) {
  if (code.empty()) return false;
  net::C2S_Exchange m;
  m.uid = UserId();
  m.ExchangeCode = code;
  return !m.uid->empty() && net_.SendMessage(m, false) == net::SendResult::Sent;
}

bool UserDataManager::ClaimReviewReward() { return RedeemCode(services_.reviewRewardCode); }

void UserDataManager::OnOpenBoxCallBack(const net::S2C_OpenBox& m) {
  if (!waits_.boxWait || !waits_.boxWait->answered) return;
  const bool replacement = waits_.boxWait->kind == BoxWait::Kind::Replacement;
  const int type = waits_.boxWait->type, num = waits_.boxWait->num;
  waits_.boxWait.reset();
  if (m.rtCode != net::ApiMessage::kSuccess) return;
  // A replacement's material is given up once the server has taken it.
  if (replacement) CostMoneyNum(type, num);
  AddRewardLists(m.typeArray, m.configArray, m.numArray, "S2C_OpenBox");
}

}  // namespace player
