// The war token (view 210 -> 211, claims 208 -> 209), the rebate (297 -> 298), the week and month cards (view 212 ->
// 213, today's chest 214 -> S2C_OpenBox), the first-recharge reward (view 290 ->
// 291, claims 292 -> 293) and the benefit tab's refreshable gift-pack slots (refresh 235 -> 236,
// free claim 237 -> S2C_OpenBox).
//
// The war token's season is the latest one its rows hold; its positions are that season's rows
// in file order. Experience comes from claimed daily tasks (their activeness), a level per
// "PerWarTokenExp" points (the client's bar reads the same setting), up to the season's top
// level: its rows, and no more than "PerWarTokenLevelMax". The client is told the experience
// inside the current level, which it shows against "PerWarTokenExp". The paid track opens with the advanced pass. A season
// runs to the end of the UTC month. The first-recharge days count from the first granted
// real-money order, its three boxes are the treasure rows 210000 to 210002.
//
// A slot walks its GiftPackRefreshConfig row once a UTC day: step n offers pack
// RefreshGiftList[n] and is of kind RefreshType[n] (0 free, 1 after an advert, 2 refreshed after
// an advert, other values a money type its refresh costs RefreshExpendNum[n] of). What an
// advert unlocks is granted only against an advert the channel reported watched (one credit
// each) or while the account's week or month card runs, never on the client's word.

#include <algorithm>
#include <ctime>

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

// These codes are the refusals used below: 4042 for something already claimed, 4043 for a
// condition not yet met, and 4060 for a war-token request that names a season other than the
// current one.
constexpr int16_t kRewardTaken = 4042;
constexpr int16_t kRewardNotReached = 4043;
constexpr int16_t kNotOpen = 4060;
// Claim kinds of the claims table beside the task ones (0 to 3); `day` holds the season.
constexpr int kWartokenCommon = 4;
// For both war-token kinds the claim's id is the position of the row within the season, counted
// from 0, so the reward of level 1 is stored as id 0.
constexpr int kWartokenSpecial = 5;
// The id is the box's position 0 to 2 and the day is always -1, because each box is given once per
// account.
constexpr int kFirstRechargeBox = 6;
constexpr int kFirstRechargeFirstBox = 210000;
constexpr int kFirstRechargeDays = 3;
constexpr int kRebateFirstBox = 7;  // id 0, once
constexpr int kRebatePack = 8;      // id the rebate pack, day the claim's number
constexpr int kPassProduct = 9;     // id the pass product bought, day the season
// The pass's real-money products: the advanced pass, the special advance with and without the
// pass held, and levels (one per pack ordered).
constexpr int32_t kAdvancePass = 1000009;
// The four product ids are consecutive, and IsPassProduct tests them as one range from
// kAdvancePass to kPassLevels. A product added outside that range would be treated as no pass
// product at all.
constexpr int32_t kSpecialWithPass = 1000010;
constexpr int32_t kSpecialWithoutPass = 1000011;
constexpr int32_t kPassLevels = 1000012;

// Kind, id and day together name one claim. The day slot carries whatever limits the claim: the
// season for the war token, -1 for things given once, and a running number for rebate packs.
bool Claimed(AccountStore& store, const std::string& uid, int kind, int id, int64_t day) {
  return HasClaim(store, uid, kind, id, day);
}

void Claim(AccountStore& store, const std::string& uid, int kind, int id, int64_t day) {
  AddClaim(store, uid, kind, id, day);
}

// A state view: the account's state, or a refusal for another account's uid.
template <class View>
void ReplyState(HandlerContext& c, const net::String& uid, View (*state)(GameServer&, const std::string&)) {
  // The state function is called with the sender's own uid from the context, not the one in the
  // message. A refused reply keeps its default fields apart from the code.
  View reply;
  if (SpeaksForSender(c, uid)) {
    reply = state(c.server, c.uid);
  } else {
    reply.rtCode = rt::kBadParameters;
  }
  c.Reply(reply);
}

// ----- the war token

struct Season {
  // Stays 0 when no configured row has a positive season number, and then rows stays empty too.
  // Callers test rows.empty() to detect that there is no season.
  int index = 0;
  std::vector<config::SeasonWarTokenConfig::RowPtr> rows;
  int levelExp = 0;  // experience of one level; without the setting no level is reached
  int top = 0;       // the highest level
};

// The first pass over the rows finds the highest season number and the second collects its rows:
// seasons 3, 3, 4, 4, 4 give index 4 and three rows. Claims are stored by position in this list,
// so reordering or inserting rows during a season would attach existing claims to other rewards.
Season CurrentSeason(const ServerConfig& config) {
  Season s;
  for (const auto& row : config.WarTokens()) s.index = std::max(s.index, row->SeasonIndex);
  for (const auto& row : config.WarTokens()) {
    // The test for a positive index keeps rows numbered 0 from forming a season when nothing
    // higher exists.
    if (s.index > 0 && row->SeasonIndex == s.index) s.rows.push_back(row);
  }
  s.levelExp = std::max(config.BaseValue("PerWarTokenExp").value_or(0), 0);
  s.top = static_cast<int>(s.rows.size());
  // The setting can only lower the top level: 50 rows with a limit of 40 give 40, with a limit of
  // 80 they give 50. A negative limit counts as 0.
  if (const auto max = config.BaseValue("PerWarTokenLevelMax")) s.top = std::clamp(*max, 0, s.top);
  if (s.levelExp == 0) s.top = 0;
  return s;
}

// exp is the total gained over the whole season, not the part inside the current level. special is
// 1 once the advanced pass is open.
struct Pass {
  int exp = 0;
  int special = 0;
};

// An account without a row for the season gets zeros, so a new season starts from nothing without
// any reset being written.
Pass LoadPass(AccountStore& store, const std::string& uid, int season) {
  SqlQuery q(store.Handle(), "SELECT exp, special FROM war_tokens WHERE uid = ?1 AND season = ?2;");
  q.Bind(1, uid).Bind(2, season);
  Pass p;
  if (q.Row()) p = {static_cast<int>(q.Int(0)), static_cast<int>(q.Int(1))};
  return p;
}

// The row is keyed by account and season, so saving one season leaves the rows of others alone.
// Both values are overwritten, which is why callers load the pass, change one field and save the
// whole.
void SavePass(AccountStore& store, const std::string& uid, int season, const Pass& p) {
  SqlQuery q(store.Handle(),
             "INSERT INTO war_tokens (uid, season, exp, special) VALUES (?1, ?2, ?3, ?4)"
             " ON CONFLICT (uid, season) DO UPDATE SET exp = ?3, special = ?4;");
  q.Bind(1, uid).Bind(2, season).Bind(3, p.exp).Bind(4, p.special).Row();
}

// Whole division gives the level: with 100 experience a level, 250 is level 2. The check on
// levelExp also prevents a division by zero when the setting is absent.
int LevelOf(const Season& s, const Pass& p) {
  return s.levelExp > 0 ? std::min(s.top, p.exp / s.levelExp) : 0;
}

// The experience inside the current level; none at the top level.
int ExpInLevel(const Season& s, const Pass& p) {
  // With 100 a level and a total of 250 this is 250 - 2 * 100 = 50.
  const int level = LevelOf(s, p);
  return level < s.top ? p.exp - level * s.levelExp : 0;
}

int32_t SecondsToMonthEnd() {
  const std::time_t now = static_cast<std::time_t>(PlayerClockSeconds());
  std::tm t{};
  gmtime_r(&now, &t);
  // timegm normalises the fields, so month 12 becomes January of the next year. The day must be
  // set to 1 as well: 31 January with only the month raised would be read as 31 February and land
  // in March.
  t.tm_mday = 1;
  t.tm_mon += 1;
  t.tm_hour = t.tm_min = t.tm_sec = 0;
  const int64_t end = static_cast<int64_t>(timegm(&t));
  // The clock is read a second time here, so the difference could fall below 0 if the month turns
  // between the two reads. The clamp answers 0 then.
  return static_cast<int32_t>(std::clamp<int64_t>(end - PlayerClockSeconds(), 0, INT32_MAX));
}

// The result has one entry per row of the season, including rows above the top level, and entry i
// belongs to position i. It is read from the store at the moment of the call.
std::vector<int32_t> ClaimStates(AccountStore& store, const std::string& uid, const Season& s, int kind) {
  std::vector<int32_t> out;
  for (size_t i = 0; i < s.rows.size(); ++i) out.push_back(Claimed(store, uid, kind, static_cast<int>(i), s.index) ? 1 : 0);
  return out;
}

std::vector<Reward> RewardsAt(const config::SeasonWarTokenConfig::Row& row, bool special) {
  std::vector<Reward> out;
  if (!special) {
    // The common track has a single reward per row, and a count of 0 or less yields an empty list.
    // The special track below holds parallel lists instead.
    if (row.CommonNum > 0) out.push_back({row.CommonType, row.CommonConfig, row.CommonNum});
    return out;
  }
  return ListRewards(row.SpecialType, row.SpecialConfig, row.SpecialNum);
}

void WartokenView(HandlerContext& c, net::C2S_WartokenView& m) { ReplyState(c, m.uid, &WartokenState); }

// Claims one position or everything reached. The rewards are first gathered in memory, then
// granted in one call, and only after that are the claims written, so a refusal on the way marks
// nothing as claimed.
void WartokenGain(HandlerContext& c, net::C2S_WartokenGain& m) {
  net::S2C_WartokenGain reply;
  AccountStore& store = c.server.store();
  const Season season = CurrentSeason(c.server.config());
  std::vector<Reward> gains;
  std::vector<int32_t> common, special;
  // Reads the claim states when it is called, so on success it has to run after the new claims are
  // stored. With any code but kOk the reward and position lists go out empty, whatever was
  // gathered.
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    RewardLists lists = ToLists(code == rt::kOk ? gains : std::vector<Reward>{});
    reply.typeArray = std::move(lists.types);
    reply.configArray = std::move(lists.configs);
    reply.numArray = std::move(lists.nums);
    reply.wartokenItem = ClaimStates(store, c.uid, season, kWartokenCommon);
    reply.wartokenSpecialItem = ClaimStates(store, c.uid, season, kWartokenSpecial);
    reply.gainWartokenIndex = code == rt::kOk ? common : std::vector<int32_t>{};
    reply.gainWartokenSpecialIndex = code == rt::kOk ? special : std::vector<int32_t>{};
    c.Reply(reply);
  };
  // Both flags must be exactly 0 or 1, since the code below compares them with 1 and would read
  // any other value as 0.
  if (!SpeaksForSender(c, m.uid) || season.rows.empty() || (m.gainAll != 0 && m.gainAll != 1) ||
      (m.isSpecial != 0 && m.isSpecial != 1)) {
    return answer(rt::kBadParameters);
  }
  // A client still showing the previous season is refused here, so its positions are not applied
  // to the new season's rows.
  if (m.seasonIndex != season.index) return answer(kNotOpen);
  const Pass pass = LoadPass(store, c.uid, season.index);
  const int level = LevelOf(season, pass);
  bool boxesOpen = true;
  // Gathers one position without writing to the store. It returns false only when the position was
  // already claimed; boxes that cannot be opened are noted in boxesOpen and still return true. pos
  // must be a valid index into season.rows, which holds for both callers because the level never
  // exceeds the row count.
  auto take = [&](int pos, bool paid) {
    if (Claimed(store, c.uid, paid ? kWartokenSpecial : kWartokenCommon, pos, season.index)) return false;
    const std::optional<std::vector<Reward>> r =
        c.server.config().OpenBoxes(RewardsAt(*season.rows[static_cast<size_t>(pos)], paid));
    if (r) gains.insert(gains.end(), r->begin(), r->end());
    boxesOpen = boxesOpen && r.has_value();
    (paid ? special : common).push_back(pos);
    return true;
  };
  if (m.gainAll == 1) {
    // Level n opens positions 0 to n - 1, so at level 3 positions 0, 1 and 2 are tried. Positions
    // claimed before are skipped, and the paid track is tried only with the advanced pass.
    for (int pos = 0; pos < level; ++pos) {
      take(pos, false);
      if (pass.special == 1) take(pos, true);
    }
    // Also the answer when no level has been reached yet, as the loop then gathers nothing.
    if (common.empty() && special.empty()) return answer(kRewardTaken);
  } else {
    // The range is checked before take uses the position as an index. The next check compares a
    // position counted from 0 with the level: at level 2, index 1 is open and index 2 is not.
    if (m.boxIndex < 0 || static_cast<size_t>(m.boxIndex) >= season.rows.size()) return answer(rt::kBadParameters);
    if (m.boxIndex >= level || (m.isSpecial == 1 && pass.special != 1)) return answer(kRewardNotReached);
    if (!take(m.boxIndex, m.isSpecial == 1)) return answer(kRewardTaken);
  }
  // One position whose boxes cannot be opened refuses the whole claim, and GrantRewards is then
  // not called at all.
  if (!boxesOpen || !GrantRewards(store, c.uid, gains)) {
    common.clear();
    special.clear();
    return answer(rt::kBadParameters);
  }
  // Written after the grant and before the answer, so the states in the reply already show these
  // positions as claimed.
  for (int pos : common) Claim(store, c.uid, kWartokenCommon, pos, season.index);
  for (int pos : special) Claim(store, c.uid, kWartokenSpecial, pos, season.index);
  answer(rt::kOk);
}

// ----- the week and month cards

struct Cards {
  // The two ends are UTC day numbers, seconds divided by 86400, and name the first day no longer
  // covered: an end of 20005 still counts on day 20004 but not on day 20005.
  int64_t weekUntil = 0, monthUntil = 0;
  int weekBuys = 0, monthBuys = 0;
  // The default -1 matches no real day, so an account that never claimed is not taken for one that
  // claimed today.
  int64_t claimedDay = -1;
};

Cards LoadCards(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(),
             "SELECT week_until, month_until, week_buys, month_buys, claimed_day FROM month_cards WHERE uid = ?1;");
  q.Bind(1, uid);
  Cards k;
  if (q.Row()) k = {q.Int(0), q.Int(1), static_cast<int>(q.Int(2)), static_cast<int>(q.Int(3)), q.Int(4)};
  return k;
}

// Replaces every field of the account's single row. The Cards passed in must therefore come from a
// load made after the last other write to that row, or that write is undone.
void SaveCards(AccountStore& store, const std::string& uid, const Cards& k) {
  SqlQuery q(store.Handle(),
             "INSERT INTO month_cards (uid, week_until, month_until, week_buys, month_buys, claimed_day)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6) ON CONFLICT (uid) DO UPDATE SET week_until = ?2, month_until = ?3,"
             " week_buys = ?4, month_buys = ?5, claimed_day = ?6;");
  q.Bind(1, uid).Bind(2, k.weekUntil).Bind(3, k.monthUntil).Bind(4, k.weekBuys).Bind(5, k.monthBuys);
  q.Bind(6, k.claimedDay).Row();
}

void MonthCardView(HandlerContext& c, net::C2S_MonthCardView& m) { ReplyState(c, m.uid, &MonthCardState); }

// One claim a day covers both cards: the chest holds the week card's rewards, the month card's, or
// both one after the other.
void MonthCardGain(HandlerContext& c, net::C2S_MonthCardGain& m) {
  net::S2C_OpenBox box;
  // Set before any check, so that refusals carry empty lists as well.
  box.typeArray = std::vector<int32_t>{};
  box.configArray = std::vector<net::String>{};
  box.numArray = std::vector<int32_t>{};
  auto answer = [&](int16_t code) {
    box.rtCode = code;
    c.Reply(box);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  AccountStore& store = c.server.store();
  Cards k = LoadCards(store, c.uid);
  const int64_t today = PlayerClockSeconds() / 86400;
  std::vector<Reward> chest;
  if (k.weekUntil > today) chest = c.server.settings().weekCardDailyRewards;
  if (k.monthUntil > today) {
    const auto& month = c.server.settings().monthCardDailyRewards;
    chest.insert(chest.end(), month.begin(), month.end());
  }
  if (k.weekUntil <= today && k.monthUntil <= today) return answer(kRewardNotReached);
  // The claim is remembered per day and not per card, so a second card bought after today's claim
  // adds to the chest only from the next day.
  if (k.claimedDay == today) return answer(kRewardTaken);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, chest);
  if (!goods) return answer(rt::kBadParameters);
  // The day is marked only once the grant has succeeded; after a failed grant the chest can still
  // be claimed today.
  k.claimedDay = today;
  SaveCards(store, c.uid, k);
  RewardLists lists = ToLists(*goods);
  box.typeArray = std::move(lists.types);
  box.configArray = std::move(lists.configs);
  box.numArray = std::move(lists.nums);
  answer(rt::kOk);
}

// ----- the first recharge

struct Recharge {
  int count = 0;
  int day = 0;  // from 1 on the first order's UTC day; 0 without one
};

// The aggregate query returns a row even without any orders, with a count of 0 and a null minimum.
// The test on the count keeps that null from being read as a date.
Recharge RechargeOf(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(), "SELECT COUNT(*), MIN(placed_at) FROM orders WHERE uid = ?1 AND granted = 1;");
  q.Bind(1, uid);
  Recharge r;
  if (q.Row() && q.Int(0) > 0) {
    r.count = static_cast<int>(q.Int(0));
    // Both times are cut to whole days before subtracting, so calendar days count and not spans of
    // 24 hours: an order at second 86399 is on day 0, and at second 86401 the difference is
    // already 1, which makes it day 2.
    const int64_t days = PlayerClockSeconds() / 86400 - q.Int(1) / 86400;
    // The day stops at 3, so the boxes stay claimable long after the first order. The lower bound
    // keeps it at 1 if the order's time lies ahead of the clock.
    r.day = static_cast<int>(std::clamp<int64_t>(days + 1, 1, kFirstRechargeDays));
  }
  return r;
}

std::vector<int32_t> RechargeStates(AccountStore& store, const std::string& uid) {
  std::vector<int32_t> out;
  for (int i = 0; i < kFirstRechargeDays; ++i) out.push_back(Claimed(store, uid, kFirstRechargeBox, i, -1) ? 1 : 0);
  return out;
}

void FirstRechargeInfo(HandlerContext& c, net::C2S_FirstRechargeInfoData& m) { ReplyState(c, m.uid, &FirstRechargeState); }

void FirstRechargeGetReward(HandlerContext& c, net::C2S_FirstRechargeGetReward& m) {
  net::S2C_FirstRechargeGetReward reply;
  reply.itemData = std::make_shared<net::S2C_OpenBox>();
  // The nested record keeps kOk throughout; a refusal shows only in the outer rtCode.
  reply.itemData->rtCode = rt::kOk;
  AccountStore& store = c.server.store();
  const Recharge recharge = RechargeOf(store, c.uid);
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    // Read again for each answer, so a successful claim must be stored before answering to appear
    // here.
    reply.getType = RechargeStates(store, c.uid);
    reply.day = recharge.day;
    c.Reply(reply);
  };
  const int pos = m.boxId - kFirstRechargeFirstBox;
  // The treasure row is looked up only for the three known boxes, so other treasure ids cannot be
  // claimed through this message.
  const auto contents = pos >= 0 && pos < kFirstRechargeDays ? c.server.config().TreasureContents(m.boxId) : std::nullopt;
  if (!SpeaksForSender(c, m.uid) || !contents) return answer(rt::kBadParameters);
  // Box 210001 has position 1 and needs day 2 or later; box 210000 is open from the first order
  // on.
  if (recharge.count < 1 || recharge.day < pos + 1) return answer(kRewardNotReached);
  if (Claimed(store, c.uid, kFirstRechargeBox, pos, -1)) return answer(kRewardTaken);
  const auto goods = GrantOpened(store, c.server.config(), c.uid, *contents);
  if (!goods) return answer(rt::kBadParameters);
  Claim(store, c.uid, kFirstRechargeBox, pos, -1);
  RewardLists lists = ToLists(*goods);
  reply.itemData->typeArray = std::move(lists.types);
  reply.itemData->configArray = std::move(lists.configs);
  reply.itemData->numArray = std::move(lists.nums);
  reply.itemData->boxID = m.boxId;
  answer(rt::kOk);
}

// ----- the refreshable gift-pack slots

constexpr int kFreeBox = 200009;
constexpr int16_t kNoRefreshLeft = 4064;
// Kind 1 asks for the advert when the offer is claimed, in GetGiftPackForFree. Kind 2 asks for it
// when the slot is refreshed, in RefreshGiftPack.
constexpr int kAdvertClaim = 1;
constexpr int kAdvertRefresh = 2;

// A running card stands for the advert; otherwise one of the channel's advert credits is used.
bool AdvertSeen(GameServer& server, const std::string& uid) {
  // The card is tested first, so while one runs no credit is used. Otherwise a successful call
  // uses up a credit, so it should be made once per action and after the checks that could still
  // refuse it.
  return MonthCardState(server, uid).day >= 1 || OrderDesk::TakeAdvert(server.store(), uid);
}

// used counts today's refreshes, and taken tells whether the offer now in the slot has been
// claimed.
struct Slot {
  int used = 0;
  bool taken = false;
};

// The query asks for today's row only. A row left from an earlier day does not match, so the slot
// starts each day at step 0 and unclaimed without a reset job.
Slot LoadSlot(AccountStore& store, const std::string& uid, const std::string& slot) {
  SqlQuery q(store.Handle(), "SELECT used, taken FROM gift_slots WHERE uid = ?1 AND slot = ?2 AND day = ?3;");
  q.Bind(1, uid).Bind(2, slot).Bind(3, PlayerClockSeconds() / 86400);
  Slot s;
  if (q.Row()) s = {static_cast<int>(q.Int(0)), q.Int(1) != 0};
  return s;
}

// There is one row per account and slot; the first save of a new day overwrites the previous day's
// row.
void SaveSlot(AccountStore& store, const std::string& uid, const std::string& slot, const Slot& s) {
  SqlQuery q(store.Handle(),
             "INSERT INTO gift_slots (uid, slot, day, used, taken) VALUES (?1, ?2, ?3, ?4, ?5)"
             " ON CONFLICT (uid, slot) DO UPDATE SET day = ?3, used = ?4, taken = ?5;");
  q.Bind(1, uid).Bind(2, slot).Bind(3, PlayerClockSeconds() / 86400).Bind(4, s.used).Bind(5, s.taken ? 1 : 0).Row();
}

// The index stays on the last step once all refreshes are used: with 4 steps, used values 0 to 4
// give 0, 1, 2, 3, 3. A row without steps gives 0.
int Step(const config::GiftPackRefreshConfig::Row& row, const Slot& s) {
  const int steps = row.RefreshType ? static_cast<int>(row.RefreshType->size()) : 0;
  return std::min(s.used, std::max(steps - 1, 0));
}

// A missing list or an index outside it reads as 0. As 0 is also the kind of a free offer, callers
// that act on the kind must first make sure the row has steps.
int At(const config::ConfigList<int32_t>& list, int i) {
  return list && i >= 0 && static_cast<size_t>(i) < list->size() ? (*list)[static_cast<size_t>(i)] : 0;
}

// Limited by the length of the gift list itself, which need not equal the number of steps: with 3
// packs, used values 0 to 3 offer entries 0, 1, 2 and 2. 0 means no offer.
int OfferOf(const config::GiftPackRefreshConfig::Row& row, const Slot& s) {
  const int n = row.RefreshGiftList ? static_cast<int>(row.RefreshGiftList->size()) : 0;
  return n > 0 ? At(row.RefreshGiftList, std::min(s.used, n - 1)) : 0;
}

std::shared_ptr<net::S2C_GiftRefreshView> SlotView(GameServer& server, const std::string& uid,
                                                   const config::GiftPackRefreshConfig::Row& row) {
  const Slot s = LoadSlot(server.store(), uid, row.ID);
  auto v = std::make_shared<net::S2C_GiftRefreshView>();
  const int steps = row.RefreshType ? static_cast<int>(row.RefreshType->size()) : 0;
  v->giftpackIndex = row.ID;
  // With 4 steps and 1 refresh used this shows 3.
  v->refreshNum = std::max(steps - s.used, 0);
  v->refreshType = At(row.RefreshType, Step(row, s));
  v->refreshExpendNum = At(row.RefreshExpendNum, Step(row, s));
  v->giftpack = std::make_shared<net::S2C_GiftPackData>();
  v->giftpack->gifpackID = OfferOf(row, s);
  const auto pack = server.config().GiftPack(v->giftpack->gifpackID);
  // An offer claimed without payment is sold out until the slot moves on.
  v->giftpack->totalbuyNum = 1;
  v->giftpack->lavebuyNum = s.taken ? 0 : 1;
  v->giftpack->LaveTime = -1;
  // If the pack is not configured the view still goes out with its id, and only these three fields
  // keep their defaults.
  if (pack) {
    v->giftpack->ColumnType = pack->ColumnType;
    v->giftpack->GiftPackIndex = pack->GiftPackIndex;
    v->giftpack->GiftPackType = pack->GiftPackType;
  }
  return v;
}

// Moves a slot one step on. All checks come before the slot is changed, and the payment or advert
// is settled last, just before the new step is saved.
void RefreshGiftPack(HandlerContext& c, net::C2S_RefreshGiftPack& m) {
  net::S2C_RefreshGiftPack reply;
  reply.dgMessage = std::string();
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code, const std::string& why) {
    reply.rtCode = code;
    reply.dgMessage = why;
    // Every answer carries all slots as they stand in the store, so the changed one has to be
    // saved before answering.
    reply.giftpackRefreshArray = GiftSlotList(c.server, c.uid);
    c.Reply(reply);
  };
  const std::string slot = std::to_string(m.giftpackIndex);
  config::GiftPackRefreshConfig::RowPtr row;
  for (const auto& r : c.server.config().GiftSlots()) {
    if (r->ID == slot) row = r;
  }
  if (!SpeaksForSender(c, m.uid) || !row) return answer(rt::kBadParameters, "no such gift-pack slot");
  Slot s = LoadSlot(store, c.uid, slot);
  const int steps = row->RefreshType ? static_cast<int>(row->RefreshType->size()) : 0;
  // A row with 4 steps allows 4 refreshes. This also refuses a row without steps, and it keeps
  // s.used a valid index for the reads below.
  if (s.used >= steps) return answer(kNoRefreshLeft, "no refresh left today");
  const int kind = At(row->RefreshType, s.used);
  // Refused before the kind can reach Spend, where it is used as the money type.
  if (kind == 5 || kind == 6 || kind < 0) return answer(rt::kBadParameters, "this slot cannot be refreshed");
  // Kind 2 costs nothing whatever the expense list says. For other kinds a missing or negative
  // entry counts as 0, and the payment is skipped.
  const int price = kind == kAdvertRefresh ? 0 : std::max(At(row->RefreshExpendNum, s.used), 0);
  if (price > 0 && !PlayerLedger(store).Spend(c.uid, {{kind, price}})) return answer(rt::kNotEnough, "not enough to refresh");
  // Kind 2 always has a price of 0, so money is never taken from a player who is then refused for
  // want of an advert.
  if (kind == kAdvertRefresh && !AdvertSeen(c.server, c.uid)) return answer(rt::kBadParameters, "no advert watched");
  // With 4 steps, going from 2 to 3 refreshes brings a new offer and clears the claim, while going
  // from 3 to 4 does not.
  s.used += 1;
  // Past the row's last step the slot keeps its offer, and a claim of it stays taken.
  if (s.used < steps) s.taken = false;
  SaveSlot(store, c.uid, slot, s);
  answer(rt::kOk, "");
}

void GetGiftPackForFree(HandlerContext& c, net::C2S_GetGiftPackForFree& m) {
  net::S2C_OpenBox box;
  box.boxID = kFreeBox;
  box.typeArray = std::vector<int32_t>{};
  box.configArray = std::vector<net::String>{};
  box.numArray = std::vector<int32_t>{};
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    box.rtCode = code;
    c.Reply(box);
  };
  if (!SpeaksForSender(c, m.uid) || (m.freeType != 0 && m.freeType != 1)) return answer(rt::kBadParameters);
  // The slot whose current offer is this pack, of the kind the claim says.
  for (const auto& row : c.server.config().GiftSlots()) {
    Slot s = LoadSlot(store, c.uid, row->ID);
    const int steps = row->RefreshType ? static_cast<int>(row->RefreshType->size()) : 0;
    // Pack and kind must both match the slot's current step, so an advert offer cannot be claimed
    // as a free one by sending freeType 0. The test for no steps is needed because At would
    // otherwise report kind 0 for such a row.
    if (steps == 0 || OfferOf(*row, s) != m.giftpackID || At(row->RefreshType, Step(*row, s)) != m.freeType) continue;
    if (s.taken) return answer(rt::kAlreadyClaimed);
    const auto pack = c.server.config().GiftPack(m.giftpackID);
    // The pack's reward boxes are granted and told as what they hold.
    const std::optional<std::vector<Reward>> rewards =
        pack ? c.server.config().OpenBoxes(ListRewards(pack->Type, pack->Config, pack->Num)) : std::nullopt;
    // Unknown packs and boxes that cannot be opened are refused before AdvertSeen, so they cost no
    // advert credit.
    if (!rewards) return answer(rt::kBadParameters);
    if (m.freeType == kAdvertClaim && !AdvertSeen(c.server, c.uid)) return answer(rt::kBadParameters);
    if (!GrantRewards(store, c.uid, *rewards)) return answer(rt::kBadParameters);
    // Marks the offer as claimed until a refresh brings the next one or the UTC day changes.
    s.taken = true;
    SaveSlot(store, c.uid, row->ID, s);
    RewardLists lists = ToLists(*rewards);
    box.typeArray = std::move(lists.types);
    box.configArray = std::move(lists.configs);
    box.numArray = std::move(lists.nums);
    return answer(rt::kOk);
  }
  // Reached when no slot currently offers this pack with this kind.
  answer(rt::kBadParameters);
}

// ----- the rebate

int RebatesTaken(AccountStore& store, const std::string& uid, int id) { return ClaimCount(store, uid, kRebatePack, id); }

// Type 0 is the one-time sum that grows with the number of orders, and type 1 is a rebate pack,
// claimable once per granted order. Type 0 must come with box id 0.
void GetRebateReward(HandlerContext& c, net::C2S_GetRebateReward& m) {
  net::S2C_GetRebateReward reply;
  reply.type = m.type;
  reply.itemData = std::make_shared<net::S2C_OpenBox>();
  reply.itemData->rtCode = rt::kOk;
  reply.itemData->boxID = kFreeBox;
  AccountStore& store = c.server.store();
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    // Computed afresh for every answer, so after a claim the counts already include it.
    reply.buyGiftInfoData = std::make_shared<net::S2C_BuyGiftInfo>(RebateState(c.server, c.uid));
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || (m.type != 0 && m.type != 1) || (m.type == 0 && m.boxId != 0)) {
    return answer(rt::kBadParameters);
  }
  const net::S2C_BuyGiftInfo state = RebateState(c.server, c.uid);
  std::vector<Reward> rewards;
  if (m.type == 0) {
    if (state.isGet >= 1) return answer(kRewardTaken);
    if (state.summonNum < 1) return answer(kRewardNotReached);
    rewards.push_back({1, "", state.summonNum});
  } else {
    const auto row = c.server.config().Rebate(m.boxId);
    if (!row) return answer(rt::kBadParameters);
    const int taken = RebatesTaken(store, c.uid, m.boxId);
    // Each rebate pack has its own count against the same orders: with 3 orders and 2 claims of
    // this pack one is left, whatever was claimed of the others.
    if (RechargeOf(store, c.uid).count - taken < 1) return answer(kRewardNotReached);
    const std::optional<std::vector<Reward>> opened = c.server.config().OpenBoxes(ListRewards(row->Type, row->Config, row->Num));
    if (!opened) return answer(rt::kBadParameters);
    rewards = *opened;
    // The number of earlier claims serves as the day, which keeps the rows distinct: after claims
    // 0 and 1 the next is stored as 2, and the count rises to 3.
    Claim(store, c.uid, kRebatePack, m.boxId, taken);
  }
  // For type 1 the claim is already written at this point, so a failed grant throws instead of
  // returning an ordinary refusal.
  if (!GrantRewards(store, c.uid, rewards)) throw StoreError("rebate rewards cannot be granted");
  if (m.type == 0) Claim(store, c.uid, kRebateFirstBox, 0, -1);
  RewardLists lists = ToLists(rewards);
  reply.itemData->typeArray = std::move(lists.types);
  reply.itemData->configArray = std::move(lists.configs);
  reply.itemData->numArray = std::move(lists.nums);
  answer(rt::kOk);
}

}  // namespace

// Every pack reports the same total of orders, and only the remaining number differs: 3 orders
// with 1 claim of a pack leave 2.
net::S2C_BuyGiftInfo RebateState(GameServer& server, const std::string& uid) {
  net::S2C_BuyGiftInfo v;
  const int orders = RechargeOf(server.store(), uid).count;
  v.rtCode = rt::kOk;
  std::vector<int32_t> ids, nums, remain;
  for (const auto& row : server.config().Rebates()) {
    ids.push_back(row->ID);
    nums.push_back(orders);
    remain.push_back(std::max(orders - RebatesTaken(server.store(), uid, row->ID), 0));
  }
  v.giftIdArray = std::move(ids);
  v.numArray = std::move(nums);
  v.remainNumArray = std::move(remain);
  // Multiplied in 64 bits and capped, so a large setting cannot overflow the field. A negative
  // setting gives 0. The sum covers all orders and does not shrink after the claim; isGet tells
  // that it was taken.
  v.summonNum = static_cast<int32_t>(std::min<int64_t>(int64_t{orders} * std::max(server.settings().rebateNewYearMoneyPerOrder, 0), INT32_MAX));
  v.isGet = Claimed(server.store(), uid, kRebateFirstBox, 0, -1) ? 1 : 0;
  return v;
}

net::RecordArray<net::S2C_GiftRefreshView> GiftSlotList(GameServer& server, const std::string& uid) {
  net::RecordArray<net::S2C_GiftRefreshView> list;
  // Makes the list present even when no slots are configured.
  list.emplace();
  for (const auto& row : server.config().GiftSlots()) list->push_back(SlotView(server, uid, *row));
  return list;
}

// Kind 0 is the week card and 1 the month card. The purchase counter rises by one per call,
// however many days are added.
bool AddCardDays(GameServer& server, const std::string& uid, int kind, int days) {
  if ((kind != 0 && kind != 1) || days < 1) return false;
  // The overload on the store must run before LoadCards: SaveCards writes the whole row, and a
  // copy loaded earlier would put the old end days back.
  AddCardDays(server.store(), uid, kind, days);
  Cards k = LoadCards(server.store(), uid);
  (kind == 0 ? k.weekBuys : k.monthBuys) += 1;
  SaveCards(server.store(), uid, k);
  return true;
}

net::S2C_MonthCardView MonthCardState(GameServer& server, const std::string& uid) {
  const Cards k = LoadCards(server.store(), uid);
  const int64_t today = PlayerClockSeconds() / 86400;
  net::S2C_MonthCardView v;
  v.rtCode = rt::kOk;
  const bool active = k.weekUntil > today || k.monthUntil > today;
  // 2 means claimed today and takes precedence, 1 means a chest is waiting, and 0 means no card is
  // running.
  v.boxState = k.claimedDay == today ? 2 : active ? 1 : 0;
  // The longer-running card decides: on day 20000, ends of 20007 and 20030 give 30. The value is
  // at least 1 exactly while a card runs, which AdvertSeen relies on.
  v.day = static_cast<int32_t>(std::clamp<int64_t>(std::max(k.weekUntil, k.monthUntil) - today, 0, INT32_MAX));
  v.buyNum = std::vector<int32_t>{k.weekBuys, k.monthBuys};
  return v;
}

net::S2C_WartokenView WartokenState(GameServer& server, const std::string& uid) {
  net::S2C_WartokenView v;
  const Season season = CurrentSeason(server.config());
  const Pass pass = LoadPass(server.store(), uid, season.index);
  v.rtCode = rt::kOk;
  v.seasonIndex = season.index;
  v.special = pass.special;
  v.wartokenLevel = LevelOf(season, pass);
  v.wartokenExp = ExpInLevel(season, pass);
  v.wartokenItem = ClaimStates(server.store(), uid, season, kWartokenCommon);
  v.wartokenSpecialItem = ClaimStates(server.store(), uid, season, kWartokenSpecial);
  const int32_t left = season.rows.empty() ? 0 : SecondsToMonthEnd();
  v.surplusBuyTime = left;
  v.surplusGainTime = left;
  AccountStore& store = server.store();
  // The two special products count as one purchase, so either of them fills the last entry of
  // buyNum.
  const bool special = Claimed(store, uid, kPassProduct, kSpecialWithoutPass, season.index) ||
                       Claimed(store, uid, kPassProduct, kSpecialWithPass, season.index);
  v.buyNum = std::vector<int32_t>{Claimed(store, uid, kPassProduct, kAdvancePass, season.index) ? 1 : 0,
                                  Claimed(store, uid, kPassProduct, kSpecialWithoutPass, season.index) ? 1 : 0,
                                  special ? 1 : 0};
  return v;
}

bool IsPassProduct(int32_t giftPackId) { return giftPackId >= kAdvancePass && giftPackId <= kPassLevels; }

// Tells whether the account may buy the product in its present state. Products outside the pass
// range are accepted without a check, and without a season no pass product can be ordered.
bool MayOrderPassProduct(GameServer& server, const std::string& uid, int32_t giftPackId, int32_t num) {
  if (!IsPassProduct(giftPackId)) return true;
  const Season season = CurrentSeason(server.config());
  if (season.rows.empty() || num < 1) return false;
  AccountStore& store = server.store();
  const Pass pass = LoadPass(store, uid, season.index);
  // Ordered levels must fit below the top: at level 38 of 40, 2 levels are accepted and 3 are
  // refused. The sum is made in 64 bits because num comes from the order.
  if (giftPackId == kPassLevels) return int64_t{LevelOf(season, pass)} + num <= int64_t{season.top};
  // The other products are sold one at a time and once a season.
  if (num != 1 || Claimed(store, uid, kPassProduct, giftPackId, season.index)) return false;
  const bool specialBought = Claimed(store, uid, kPassProduct, kSpecialWithoutPass, season.index) ||
                             Claimed(store, uid, kPassProduct, kSpecialWithPass, season.index);
  // The advanced pass and the special product without the pass need the pass closed, the remaining
  // one needs it open, and only one special product can be had in a season. After buying the
  // advanced pass, only kSpecialWithPass is therefore still on offer.
  if (giftPackId == kAdvancePass) return pass.special == 0;
  if (giftPackId == kSpecialWithoutPass) return pass.special == 0 && !specialBought;
  return pass.special == 1 && !specialBought;
}

// True for products outside the pass range, where there is nothing to do here. False means the
// product could not be granted as ordered.
bool GrantPassProduct(GameServer& server, const std::string& uid, int32_t giftPackId, int32_t num) {
  if (!IsPassProduct(giftPackId)) return true;
  // The account may have changed since the order (levels from tasks, the pass from another order).
  if (!MayOrderPassProduct(server, uid, giftPackId, num)) return false;
  const Season season = CurrentSeason(server.config());
  if (giftPackId == kPassLevels) {
    // Taken before the experience is added, as the base for the comparison below. With 100 a
    // level, 2 levels bought at 250 lead to 450: level 4 with the same 50 inside it.
    const Pass pass = LoadPass(server.store(), uid, season.index);
    // Whole levels: the experience inside the current level is kept.
    const int64_t exp = int64_t{num} * season.levelExp;
    AddWartokenExp(server, uid, static_cast<int>(exp));
    return LoadPass(server.store(), uid, season.index).exp == pass.exp + exp;
  }
  // This claim is what makes MayOrderPassProduct refuse the same product for the rest of the
  // season.
  Claim(server.store(), uid, kPassProduct, giftPackId, season.index);
  // kSpecialWithPass is granted only to accounts whose pass is already open, so there is nothing
  // to open for it.
  if (giftPackId != kSpecialWithPass) OpenAdvancedPass(server, uid);
  return true;
}

// Returns the level and the experience inside it after the addition, or two zeros without a
// season. A negative amount adds nothing.
std::pair<int, int> AddWartokenExp(GameServer& server, const std::string& uid, int exp) {
  const Season season = CurrentSeason(server.config());
  if (season.rows.empty()) return {0, 0};
  Pass pass = LoadPass(server.store(), uid, season.index);
  // Experience stops at the season's last level.
  const int64_t cap = int64_t{season.top} * season.levelExp;
  // With 40 levels of 100 the total stops at 4000. The sum is made in 64 bits, so it cannot
  // overflow before the limit is applied.
  pass.exp = static_cast<int>(std::min<int64_t>(cap, int64_t{pass.exp} + std::max(exp, 0)));
  SavePass(server.store(), uid, season.index, pass);
  return {LevelOf(season, pass), ExpInLevel(season, pass)};
}

// Keeps the experience and may be repeated without effect. WartokenGain checks the flag at claim
// time, so paid rewards of levels reached earlier become claimable at once.
void OpenAdvancedPass(GameServer& server, const std::string& uid) {
  const Season season = CurrentSeason(server.config());
  if (season.rows.empty()) return;
  Pass pass = LoadPass(server.store(), uid, season.index);
  pass.special = 1;
  SavePass(server.store(), uid, season.index, pass);
}

// Without a granted order the day and the count are both 0, and every box shows as unclaimed
// unless a claim is stored.
net::S2C_FirstRechargeInfoData FirstRechargeState(GameServer& server, const std::string& uid) {
  net::S2C_FirstRechargeInfoData v;
  const Recharge recharge = RechargeOf(server.store(), uid);
  v.rtCode = rt::kOk;
  v.getType = RechargeStates(server.store(), uid);
  v.day = recharge.day;
  v.rechargeNum = recharge.count;
  return v;
}

// The login reply is filled by the same state functions that answer the view requests, so a change
// to one of them shows in both places.
void FillPassState(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  reply.wartoken = std::make_shared<net::S2C_WartokenView>(WartokenState(server, uid));
  reply.firstRechargeInfoData = std::make_shared<net::S2C_FirstRechargeInfoData>(FirstRechargeState(server, uid));
  reply.giftpackRefreshArray = GiftSlotList(server, uid);
  reply.monthcard = std::make_shared<net::S2C_MonthCardView>(MonthCardState(server, uid));
  reply.buyGiftInfoData = std::make_shared<net::S2C_BuyGiftInfo>(RebateState(server, uid));
}

void RegisterGiftPassHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_WartokenView>(WartokenView);
  r.Register<net::C2S_WartokenGain>(WartokenGain);
  r.Register<net::C2S_FirstRechargeInfoData>(FirstRechargeInfo);
  r.Register<net::C2S_FirstRechargeGetReward>(FirstRechargeGetReward);
  r.Register<net::C2S_RefreshGiftPack>(RefreshGiftPack);
  r.Register<net::C2S_MonthCardView>(MonthCardView);
  r.Register<net::C2S_MonthCardGain>(MonthCardGain);
  r.Register<net::C2S_GetRebateReward>(GetRebateReward);
  r.Register<net::C2S_GetGiftPackForFree>(GetGiftPackForFree);
}

}  // namespace gameserver
