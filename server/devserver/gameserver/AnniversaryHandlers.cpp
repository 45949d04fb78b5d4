// The anniversary: the daily sign-in (299 -> 300), the cake (301 -> S2C_AnniversaryCakeInfoData),
// the lottery (303 -> 304), the reward exchange and its view (305 -> 306, 307 -> 308) and the
// dragon (313 -> 314).
//
// Everything is priced and drawn from the server's rows: a draw takes the price of
// "AnniversaryLotteryNum" (Value3: money type, price per draw) and picks from the first
// AnniversaryPoolConfig row by its weights; each draw adds one to the cake, whose claim needs
// entry 0 of "AnniversaryCrystalExchange"'s Value3 and opens the box of its entry 2. A reward of
// the pool leaves it once drawn or exchanged AnniversaryRewardNum times (its state is then 1).
// A hit of the dragon costs "AnniversaryMap"'s Value3 (material, amount), answers that
// material's new holding as the energy, and gives one potion of the forging rows (WeaponType 200)
// drawn here; the account keeps it and its id follows the reply's other fields.

#include <algorithm>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HandlerHelpers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/ResultCodes.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

// Material whose balance goes out as anniversCystalNum in the cake, exchange, reward view and
// login replies.
constexpr int kCrystal = 1201;
constexpr int kDragonEnergy = 1202;
constexpr int kPotionKind = 200;

// Whole days on the player clock, by integer division: second 172799 is day 1 and second 172800 is
// day 2. The sign-in compares these numbers for equality, so a new day opens at the 86400-second
// boundary, not 24 hours after the last sign-in.
int64_t Today() { return PlayerClockSeconds() / 86400; }

struct AnniversaryRow {
  // Days signed so far, and at the same time the zero-based index of the next row of
  // AnniversaryDays.
  int signDays = 0;
  // Day number from Today(); -1 stands for never signed, so that a new account does not look as if
  // it had signed on day 0.
  int64_t signLast = -1;
  // Draws not yet spent on a cake: Lottery adds to it and Cake subtracts its price.
  int cake = 0;
};

// An account without a row gets the defaults rather than an error, and nothing is stored until
// WriteAnniversary.
AnniversaryRow ReadAnniversary(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT sign_days, sign_last, cake FROM anniversary WHERE uid = ?1;");
  q.Bind(1, uid);
  AnniversaryRow r;
  if (q.Row()) r = {static_cast<int>(q.Int(0)), q.Int(1), static_cast<int>(q.Int(2))};
  return r;
}

// Inserts or overwrites all three columns together. Callers therefore change a row they got from
// ReadAnniversary; writing a freshly built one would reset the fields they did not set.
void WriteAnniversary(AccountStore& store, const std::string& uid, const AnniversaryRow& r) {
  SqlQuery q(store.Handle(),
             "INSERT INTO anniversary (uid, sign_days, sign_last, cake) VALUES (?1, ?2, ?3, ?4)"
             " ON CONFLICT(uid) DO UPDATE SET sign_days = ?2, sign_last = ?3, cake = ?4;");
  q.Bind(1, uid).Bind(2, r.signDays).Bind(3, r.signLast).Bind(4, r.cake).Row();
}

int Taken(AccountStore& store, const std::string& uid, int rewardId) {
  SqlQuery q(store.Handle(), "SELECT num FROM anniversary_rewards WHERE uid = ?1 AND reward_id = ?2;");
  q.Bind(1, uid).Bind(2, rewardId);
  return q.Row() ? static_cast<int>(q.Int(0)) : 0;
}

// The first take inserts a count of 1 and later ones raise it inside the statement, so callers
// need not read the count first.
void AddTaken(AccountStore& store, const std::string& uid, int rewardId) {
  SqlQuery q(store.Handle(),
             "INSERT INTO anniversary_rewards (uid, reward_id, num) VALUES (?1, ?2, 1)"
             " ON CONFLICT(uid, reward_id) DO UPDATE SET num = num + 1;");
  q.Bind(1, uid).Bind(2, rewardId).Row();
}

// Reads a config list that runs parallel to another one. A missing or shorter list counts as 0,
// which for a pool entry means weight 0 (not drawn) or count 0 (at its limit from the start).
int At(const config::ConfigList<int32_t>& list, size_t i) { return list && i < list->size() ? (*list)[i] : 0; }

// A missing row or a missing Value3 gives an empty vector, so callers check the size before they
// index it.
std::vector<int> Setting(const GameServer& server, const char* key) {
  const auto row = server.config().BaseRow(key);
  return row && row->Value3 ? std::vector<int>(row->Value3->begin(), row->Value3->end()) : std::vector<int>{};
}

// How often a reward may be taken: its pool entry's count; none for a reward outside the pool.
std::optional<int> Limit(const ServerConfig& config, int rewardId) {
  const auto& pools = config.AnniversaryPools();
  if (pools.empty() || !pools[0]->AnniversaryRewardID) return std::nullopt;
  const auto& ids = *pools[0]->AnniversaryRewardID;
  for (size_t i = 0; i < ids.size(); ++i) {
    // Ids and counts are matched by position, and the first entry with this id decides if the id
    // is listed twice.
    if (ids[i] == rewardId) return At(pools[0]->AnniversaryRewardNum, i);
  }
  return std::nullopt;
}

// A reward for which Limit gives no value is not at a limit, however often it was taken. With a
// count of 3, two takes leave it open and the third closes it; a count of 0 is closed at once, as
// 0 >= 0.
bool AtLimit(GameServer& server, const std::string& uid, int rewardId) {
  const std::optional<int> limit = Limit(server.config(), rewardId);
  return limit && Taken(server.store(), uid, rewardId) >= *limit;
}

std::vector<int32_t> RewardStates(GameServer& server, const std::string& uid) {
  std::vector<int32_t> states;
  // One state per configured reward in config order, including rewards outside the pool, which
  // stay 0.
  for (const auto& row : server.config().AnniversaryRewards()) states.push_back(AtLimit(server, uid, row->ID) ? 1 : 0);
  return states;
}

Reward ItemOf(const config::AnniversaryRewardConfig::Row& row) {
  // A configured amount of 0 or less still grants one.
  return {row.ForUIType, row.ForUIConfig, std::max(row.ForUINum, 1)};
}

void Sign(HandlerContext& c, net::C2S_AnniversarySign& m) {
  net::S2C_AnniversarySign reply;
  reply.dgMessage = std::string();
  // Refusals are sent with this empty box; only a successful sign-in replaces it.
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  AccountStore& store = c.server.store();
  AnniversaryRow a = ReadAnniversary(store, c.uid);
  const auto& days = c.server.config().AnniversaryDays();
  // Signed today and all days used up share one code. The second test also keeps the index below
  // in range: with 7 rows, signDays 7 is refused and days[6] is the last one granted.
  if (a.signLast == Today() || static_cast<size_t>(a.signDays) >= days.size()) return answer(rt::kAlreadyClaimed);
  const int boxId = days[static_cast<size_t>(a.signDays)]->RewardItemStr;
  const auto contents = c.server.config().TreasureContents(boxId);
  if (!contents) return answer(rt::kBadParameters);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, *contents);
  // Thrown before the sign-in is written, and no reply is sent from here.
  if (!goods) throw StoreError("an anniversary sign-in reward cannot be granted");
  // Counts sign-ins, not calendar days: after missed days the account goes on with the next row
  // instead of starting over.
  ++a.signDays;
  a.signLast = Today();
  WriteAnniversary(store, c.uid, a);
  reply.itemData = OpenBoxOf(*goods, boxId, rt::kOk);
  answer(rt::kOk);
}

void Cake(HandlerContext& c, net::C2S_AnniversaryCakeInfoData& m) {
  net::S2C_AnniversaryCakeInfoData reply;
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  AccountStore& store = c.server.store();
  AnniversaryRow a = ReadAnniversary(store, c.uid);
  // Holds the row by reference and reads the balance when called, so a successful claim reports
  // the cake count after the deduction.
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.curNum = a.cake;
    reply.anniversCystalNum = PlayerLedger(store).Balance(c.uid, kCrystal);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  const std::vector<int> cake = Setting(c.server, "AnniversaryCrystalExchange");
  // The size test covers every index used below; too short a setting and an unknown box both end
  // up as no contents.
  const auto contents = cake.size() > 2 ? c.server.config().TreasureContents(cake[2]) : std::nullopt;
  // A price below 1 is refused, since 0 would make claims free and a negative one would raise the
  // count with each claim.
  if (!contents || cake[0] < 1) return answer(rt::kBadParameters);
  if (a.cake < cake[0]) return answer(rt::kNotEnough);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, *contents);
  if (!goods) throw StoreError("the anniversary cake cannot be granted");
  // Only the price is taken off, so surplus draws stay: 12 with a price of 10 leaves 2 towards the
  // next cake.
  a.cake -= cake[0];
  WriteAnniversary(store, c.uid, a);
  reply.itemData = OpenBoxOf(*goods, cake[2], rt::kOk);
  answer(rt::kOk);
}

// One draw of the pool's rewards still in it, by their weights; null when none is left.
config::AnniversaryRewardConfig::RowPtr Draw(GameServer& server, const std::string& uid) {
  const auto& pools = server.config().AnniversaryPools();
  if (pools.empty() || !pools[0]->AnniversaryRewardID) return nullptr;
  const auto& pool = *pools[0];
  std::vector<std::pair<config::AnniversaryRewardConfig::RowPtr, int>> open;
  int total = 0;
  for (size_t i = 0; i < pool.AnniversaryRewardID->size(); ++i) {
    const auto row = server.config().AnniversaryReward((*pool.AnniversaryRewardID)[i]);
    const int weight = At(pool.AnniversaryRewardProbability, i);
    // Unknown, weightless and exhausted rewards stay out of the total too, so the chances of the
    // remaining ones grow in proportion.
    if (!row || weight < 1 || AtLimit(server, uid, row->ID)) continue;
    open.emplace_back(row, weight);
    total += weight;
  }
  // Also ensures that open has an entry for the fallback at the end.
  if (total < 1) return nullptr;
  int pick = DrawBelow(total);
  // Walks the weights until the pick falls inside one. With weights 50, 30, 20 and a pick of 65,
  // the first is passed (65 - 50 = 15) and the second is returned, as 15 < 30.
  for (const auto& [row, weight] : open) {
    if (pick < weight) return row;
    pick -= weight;
  }
  return open.back().first;
}

void Lottery(HandlerContext& c, net::C2S_GetAnniversaryLotteryReward& m) {
  net::S2C_GetAnniversaryLotteryReward reply;
  reply.dgMessage = std::string();
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  AccountStore& store = c.server.store();
  AnniversaryRow a = ReadAnniversary(store, c.uid);
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.curNum = a.cake;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || (m.type != 0 && m.type != 1)) return answer(rt::kBadParameters);
  const std::vector<int> price = Setting(c.server, "AnniversaryLotteryNum");
  const int draws = m.type == 1 ? 5 : 1;
  if (price.size() < 2 || price[1] < 0 || price[0] == 5 || price[0] == 6) return answer(rt::kBadParameters);
  // A refusal inside takes back what the request changed before it.
  struct Refused {};
  // Set inside the transaction and read after it, because the exception carries no code itself.
  int16_t refusal = rt::kOk;
  std::vector<Reward> won;
  try {
    store.InTransaction([&] {
      // The price of all draws is charged at once: at 10 each, five draws need 50, and a balance
      // of 40 buys none of them.
      if (!PlayerLedger(store).Spend(c.uid, {{price[0], price[1] * draws}})) {
        refusal = rt::kNotEnough;
        throw Refused{};
      }
      for (int i = 0; i < draws; ++i) {
        const auto row = Draw(c.server, c.uid);
        if (!row) {
          // Running out on a later draw refuses the whole request, not just the draws that are
          // left.
          refusal = rt::kBadParameters;  // the pool is empty
          throw Refused{};
        }
        won.push_back(ItemOf(*row));
        // Must happen before the next pass, because Draw looks at these counts: a reward with a
        // count of 1 cannot come up twice within the same five draws.
        AddTaken(store, c.uid, row->ID);
      }
      // A drawn reward box arrives as what it holds.
      std::optional<std::vector<Reward>> goods = GrantOpened(store, c.server.config(), c.uid, won);
      if (!goods) throw StoreError("an anniversary draw cannot be granted");
      won = std::move(*goods);
    });
  } catch (const Refused&) {
    return answer(refusal);
  }
  // Raised only once the transaction has succeeded, so a refusal answers with the old count.
  a.cake += draws;
  WriteAnniversary(store, c.uid, a);
  reply.useNum = price[1] * draws;
  reply.itemData = OpenBoxOf(won, 0, rt::kOk);
  answer(rt::kOk);
}

void Exchange(HandlerContext& c, net::C2S_AnniversaryExchangeReward& m) {
  net::S2C_AnniversaryExchangeReward reply;
  reply.dgMessage = std::string();
  reply.itemData = OpenBoxOf({}, 0, rt::kOk);
  AccountStore& store = c.server.store();
  // Balance and states are read at the time of the answer, so a success shows them after the
  // payment and the take.
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.anniversCystalNum = PlayerLedger(store).Balance(c.uid, kCrystal);
    reply.rewardStateArray = RewardStates(c.server, c.uid);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  // The request's index is looked up as a reward id, not as a position in the list.
  const auto row = c.server.config().AnniversaryReward(m.index);
  if (!row || row->BigIndex != 0 || row->MoneyNum < 0 || row->MoneyType == 5 || row->MoneyType == 6) {
    return answer(rt::kBadParameters);
  }
  // The count is shared with the lottery: a reward with a count of 1 that was already drawn cannot
  // be exchanged as well. Checked before Spend, so this refusal costs nothing.
  if (AtLimit(c.server, c.uid, row->ID)) return answer(rt::kAlreadyClaimed);
  if (!PlayerLedger(store).Spend(c.uid, {{row->MoneyType, row->MoneyNum}})) return answer(rt::kNotEnough);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, {ItemOf(*row)});
  if (!goods) throw StoreError("an anniversary reward cannot be granted");
  AddTaken(store, c.uid, row->ID);
  reply.itemData = OpenBoxOf(*goods, 0, rt::kOk);
  answer(rt::kOk);
}

void RewardView(HandlerContext& c, net::C2S_OpenAnniversaryRewardView& m) {
  net::S2C_OpenAnniversaryRewardView reply;
  // The code is set first because the next two fields depend on it; a refused request gets 0 and
  // an empty list.
  reply.rtCode = SpeaksForSender(c, m.uid) ? rt::kOk : rt::kBadParameters;
  reply.anniversCystalNum = reply.rtCode == rt::kOk ? PlayerLedger(c.server.store()).Balance(c.uid, kCrystal) : 0;
  reply.rewardStateArray = reply.rtCode == rt::kOk ? RewardStates(c.server, c.uid) : std::vector<int32_t>{};
  c.Reply(reply);
}

void HitDragon(HandlerContext& c, net::C2S_AnniversaryHitDragon& m) {
  net::S2C_AnniversaryHitDragon reply;
  reply.dgMessage = std::string();
  reply.potion = std::string();
  AccountStore& store = c.server.store();
  const std::vector<int> cost = Setting(c.server, "AnniversaryMap");
  // The energy is what the row charges (material 1202 when the row names none).
  const int energyType = cost.empty() ? kDragonEnergy : cost[0];
  // Refusals report the holding as well, which is why the energy type is settled before the cost
  // is checked.
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    reply.energy = PlayerLedger(store).Balance(c.uid, energyType);
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  std::vector<std::string> potions;
  // Gathered before the payment, so that an empty list of potions is refused without a charge.
  for (const auto& row : c.server.config().Forgings()) {
    if (row->WeaponType == kPotionKind) potions.push_back(row->ID);
  }
  if (cost.size() < 2 || cost[1] < 0 || cost[0] == 5 || cost[0] == 6 || potions.empty()) {
    return answer(rt::kBadParameters);
  }
  if (!PlayerLedger(store).Spend(c.uid, {{cost[0], cost[1]}})) return answer(rt::kNotEnough);
  // Picks by position, so the forging rows' own values do not weigh in the draw.
  const std::string& potion = potions[static_cast<size_t>(DrawBelow(static_cast<int>(potions.size())))];
  SqlQuery(store.Handle(), "INSERT OR IGNORE INTO potions (uid, potion) VALUES (?1, ?2);").Bind(1, c.uid).Bind(2, potion).Row();
  reply.potion = potion;
  answer(rt::kOk);
}

}  // namespace

void FillAnniversaryState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  // Created only when absent, so an info object already in the reply keeps its other fields.
  if (!reply.anniversaryInfoData) reply.anniversaryInfoData = std::make_shared<net::S2C_AnniversaryInfoData>();
  const AnniversaryRow a = ReadAnniversary(server.store(), uid);
  auto& info = *reply.anniversaryInfoData;
  info.finishAnniversarySignDay = a.signDays;
  // Once every day is signed there is nothing left to sign today either.
  info.isFinishAnniversarySign =
      a.signLast == Today() || static_cast<size_t>(a.signDays) >= server.config().AnniversaryDays().size();
  // Built as a plain status with an empty box; nothing is claimed at login.
  info.anniversaryCakeInfoData = std::make_shared<net::S2C_AnniversaryCakeInfoData>();
  info.anniversaryCakeInfoData->rtCode = rt::kOk;
  info.anniversaryCakeInfoData->curNum = a.cake;
  info.anniversaryCakeInfoData->anniversCystalNum = PlayerLedger(server.store()).Balance(uid, kCrystal);
  info.anniversaryCakeInfoData->itemData = OpenBoxOf({}, 0, rt::kOk);
  // The dragon's potions join those the login lists.
  SqlQuery q(server.store().Handle(), "SELECT potion FROM potions WHERE uid = ?1 ORDER BY potion;");
  q.Bind(1, uid);
  while (q.Row()) {
    // The list is created at the first potion, so an account without any leaves the field as it
    // was.
    if (!reply.potionSerialize) reply.potionSerialize.emplace();
    const std::string potion = q.Text(0);
    // An id already in the reply is not listed twice.
    if (std::find(reply.potionSerialize->begin(), reply.potionSerialize->end(), potion) == reply.potionSerialize->end()) {
      reply.potionSerialize->emplace_back(potion);
    }
  }
}

void RegisterAnniversaryHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_AnniversarySign>(Sign);
  r.Register<net::C2S_AnniversaryCakeInfoData>(Cake);
  r.Register<net::C2S_GetAnniversaryLotteryReward>(Lottery);
  r.Register<net::C2S_AnniversaryExchangeReward>(Exchange);
  r.Register<net::C2S_OpenAnniversaryRewardView>(RewardView);
  r.Register<net::C2S_AnniversaryHitDragon>(HitDragon);
}

}  // namespace gameserver
