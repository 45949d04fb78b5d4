// Timed events: the activity exchanges (view 195 -> 196, exchange 193 -> 194), the memoir share
// reward (310 -> 311) and the replacement of materials for a box (312 -> S2C_OpenBox).
//
// An exchange activity is a TaskConfig row with CheckType 1, listed to every account at login;
// each item can be exchanged CanExchangeNum times, at its row's price. A replacement is one of
// the items of the "ExchangePanelA" and "ExchangePanelB" rows: the request must name one of
// them exactly, and the server charges and grants by the row. The share reward is granted once
// per account: the server cannot see the share itself. The transfer view (217) shows what
// TransferHandlers.cpp keeps for a transferred account (its cards, boxes and skins, 220 and 222).

#include <algorithm>
#include <limits>

#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

constexpr int16_t kNoExchangesLeft = 4064;
constexpr int16_t kNotOpen = 4060;
constexpr int kExchangeClaim = 9;  // id taskId * 1000 + item, day the exchange's number
constexpr int kShareClaim = 10;
constexpr int kMaxItems = 1000;

int At(const config::ConfigList<int32_t>& list, size_t i) { return list && i < list->size() ? (*list)[i] : 0; }

int Exchanged(AccountStore& store, const std::string& uid, int id) { return ClaimCount(store, uid, kExchangeClaim, id); }

// The largest row ID whose claim ids (ID * kMaxItems + item) stay in the int range.
constexpr int kMaxExchangeRowId = (std::numeric_limits<int>::max() - kMaxItems) / kMaxItems;

// Whether an exchange row's ID makes claim ids; one past it never opens (told at load).
bool ExchangeRowFits(const config::TaskConfig::Row& row) { return row.ID <= kMaxExchangeRowId; }

// The exchange activity's row; null for a row that is not one.
config::TaskConfig::RowPtr Activity(const ServerConfig& config, int taskId) {
  const auto row = taskId > 0 ? config.Task(taskId) : nullptr;
  return row && row->CheckType == 1 && row->Type && ExchangeRowFits(*row) ? row : nullptr;
}

size_t Items(const config::TaskConfig::Row& row) { return std::min<size_t>(row.Type->size(), kMaxItems); }

std::vector<int32_t> Remaining(AccountStore& store, const std::string& uid, const config::TaskConfig::Row& row) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < Items(row); ++i) {
    out.push_back(std::max(At(row.CanExchangeNum, i) - Exchanged(store, uid, row.ID * kMaxItems + static_cast<int>(i)), 0));
  }
  return out;
}

void OpenExchangeView(HandlerContext& c, net::C2S_OpenExchangeView& m) {
  net::S2C_OpenExchangeView reply;
  reply.remainNum = std::vector<int32_t>{};
  const auto row = Activity(c.server.config(), m.taskId);
  if (!SpeaksForSender(c, m.uid) || !row) {
    reply.rtCode = row ? rt::kBadParameters : kNotOpen;
    c.Reply(reply);
    return;
  }
  reply.rtCode = rt::kOk;
  reply.remainNum = Remaining(c.server.store(), c.uid, *row);
  c.Reply(reply);
}

void ActivityExchange(HandlerContext& c, net::C2S_ActivityExchange& m) {
  net::S2C_ActivityExchange reply;
  reply.remainNum = std::vector<int32_t>{};
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  AccountStore& store = c.server.store();
  const auto row = Activity(c.server.config(), m.taskId);
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    if (row) reply.remainNum = Remaining(store, c.uid, *row);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || m.exchangeNum != 1) return answer(rt::kBadParameters);
  if (!row) return answer(kNotOpen);
  if (m.exchangeIndex < 0 || static_cast<size_t>(m.exchangeIndex) >= Items(*row)) return answer(rt::kBadParameters);
  const size_t i = static_cast<size_t>(m.exchangeIndex);
  const int id = row->ID * kMaxItems + m.exchangeIndex;
  const int done = Exchanged(store, c.uid, id);
  if (done >= At(row->CanExchangeNum, i)) return answer(kNoExchangesLeft);
  const int priceType = At(row->NeedNumType, i), price = At(row->NeedNum, i);
  const std::string config = row->Config && i < row->Config->size() ? (*row->Config)[i] : std::string();
  const std::vector<Reward> item = {{(*row->Type)[i], config, At(row->Num, i)}};
  if (priceType == 5 || priceType == 6 || price < 0) return answer(rt::kBadParameters);
  if (!PlayerLedger(store).Spend(c.uid, {{priceType, price}})) return answer(rt::kNotEnough);
  // A price paid for an item that cannot be granted is taken back with the request; a reward
  // box arrives as what it holds.
  const auto goods = GrantOpened(store, c.server.config(), c.uid, item);
  if (!goods) throw StoreError("an exchange item cannot be granted");
  AddClaim(store, c.uid, kExchangeClaim, id, done);
  RewardLists lists = ToLists(*goods);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  answer(rt::kOk);
}

void MemoirsShareReward(HandlerContext& c, net::C2S_MemoirsShareReward& m) {
  net::S2C_MemoirsShareReward reply;
  reply.dgMessage = std::string();
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  if (HasClaim(store, c.uid, kShareClaim, 0, -1)) return answer(rt::kAlreadyClaimed);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, c.server.settings().memoirShareRewards);
  if (!goods) return answer(rt::kBadParameters);
  AddClaim(store, c.uid, kShareClaim, 0, -1);
  reply.itemData = OpenBoxOf(*goods, 0, rt::kOk);
  answer(rt::kOk);
}

// The box a replacement of `num` of `type` gives, when one of the two rows offers exactly that.
std::optional<int> ReplacementBox(const ServerConfig& config, int type, int num, int boxId) {
  for (const char* page : {"ExchangePanelA", "ExchangePanelB"}) {
    const auto row = config.BaseRow(page);
    if (!row || !row->Value3) continue;
    const bool first = std::string(page) == "ExchangePanelA";
    for (size_t i = 0; i < row->Value3->size(); ++i) {
      const int box = first ? row->Value1 : At(row->Value5, i);
      if ((*row->Value3)[i] == type && At(row->Value4, i) == num && box == boxId && num > 0) return box;
    }
  }
  return std::nullopt;
}

void Replacement(HandlerContext& c, net::C2S_Replacement& m) {
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code, const std::vector<Reward>& rewards, int boxId) { c.Reply(*OpenBoxOf(rewards, boxId, code)); };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters, {}, 0);
  const std::optional<int> box = ReplacementBox(c.server.config(), m.type, m.num, m.boxID);
  const auto contents = box ? c.server.config().TreasureContents(*box) : std::nullopt;
  if (!contents) return answer(rt::kBadParameters, {}, 0);
  if (!PlayerLedger(store).Spend(c.uid, {{m.type, m.num}})) return answer(rt::kNotEnough, {}, 0);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, *contents);
  if (!goods) throw StoreError("a replacement box cannot be granted");
  answer(rt::kOk, *goods, *box);
}

// The transfer reward is for accounts moved over from a test server: an account transferred
// here has its card exchanges and, with an event, its boxes and skins.
net::S2C_TransferRewardView NoTransferReward(int16_t code) {
  net::S2C_TransferRewardView view;
  view.rtCode = code;
  view.dgMessage = std::string();
  view.transferPlayer = 0;
  view.rewardArray = std::vector<std::shared_ptr<net::TransferRewardData>>{};
  view.rewardNums = std::vector<int32_t>{};
  view.rewardOrangeCards = std::vector<net::String>{};
  view.rewardOrangeCardNums = std::vector<int32_t>{};
  view.rewardPurpleCards = std::vector<net::String>{};
  view.rewardPurpleCardNums = std::vector<int32_t>{};
  view.rewardSkins = std::vector<net::String>{};
  view.rewardSkinNums = std::vector<int32_t>{};
  return view;
}

void TransferRewardView(HandlerContext& c, net::C2S_TransferRewardView& m) {
  net::S2C_TransferRewardView reply = NoTransferReward(SpeaksForSender(c, m.uid) ? rt::kOk : rt::kBadParameters);
  if (reply.rtCode == rt::kOk) FillTransferCards(c.server, c.uid, reply);
  c.Reply(reply);
}

}  // namespace

std::vector<int32_t> ExchangeActivities(const ServerConfig& config) {
  std::vector<int32_t> ids;
  for (const auto& row : config.Tasks()) {
    if (Activity(config, row->ID)) ids.push_back(row->ID);
  }
  return ids;
}

void FillEventState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  reply.taskIds = ExchangeActivities(server.config());
  if (!reply.anniversaryInfoData) reply.anniversaryInfoData = std::make_shared<net::S2C_AnniversaryInfoData>();
  reply.anniversaryInfoData->isGetMemoirsShareReward = HasClaim(server.store(), uid, kShareClaim, 0, -1);
  reply.transferReward = std::make_shared<net::S2C_TransferRewardView>(NoTransferReward(rt::kOk));
  FillTransferCards(server, uid, *reply.transferReward);
}

void CheckExchangeRows(const ServerConfig& config) {
  for (const auto& row : config.Tasks()) {
    if (row && row->CheckType == 1 && row->Type && !ExchangeRowFits(*row)) {
      room::Log(room::LogLevel::Error, "game server: TaskConfig " + std::to_string(row->ID) + " ID: an exchange row past " +
                                           std::to_string(kMaxExchangeRowId) + " cannot number its items; it is not offered");
    }
  }
}

void RegisterEventHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_OpenExchangeView>(OpenExchangeView);
  r.Register<net::C2S_ActivityExchange>(ActivityExchange);
  r.Register<net::C2S_MemoirsShareReward>(MemoirsShareReward);
  r.Register<net::C2S_Replacement>(Replacement);
  r.Register<net::C2S_TransferRewardView>(TransferRewardView);
}

}  // namespace gameserver
