// The mailbox (claim 64 -> 65 with the items as an S2C_OpenBox, read 66, delete 68), the daily
// sign-in (69 -> 70), the doll machine (75 -> 76, the prize in the reply), redeem codes
// (178 -> 179, the rewards by mail) and the 28-day sign-in (245 -> 246, 247 -> 248).
//
// The server decides everything a reward rests on: the day from its own clock (UTC days), the
// rewards from its rows, the doll machine's prize by its own draw, a redeem code's worth from
// its row. A make-up sign-in spends one advert the channel reported watched (the client's word
// is not enough) and takes the first day the account missed in the cycle, whichever day the
// client touched.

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

constexpr int16_t kMailNotClaimable = 4044;
constexpr int16_t kSignedToday = 4045;
// Also the answer for a make-up sign-in that is not allowed and for a 28-day cycle with no row
// left, not just for a finished daily list.
constexpr int16_t kSignsAllTaken = 4046;
constexpr int16_t kNoWatchedAdvert = 4047;
constexpr int16_t kCodeUnknown = 4061;
constexpr int16_t kCodeClaimed = 4062;
constexpr int16_t kCodeExpired = 4063;
constexpr int16_t kCodeUsedUp = 4065;
constexpr int16_t kCodeKindClaimed = 4066;
constexpr size_t kMaxCodeLength = 64;
// Terms of the client's content (it shows them in the player's language), as the welcome mails'.
constexpr const char* kRedeemMailSender = "系统";
constexpr const char* kReviewRewardTitle = "评价奖励";

// Whole days of the player clock, rounded down: second 172799 is still day 1, second 172800 is day
// 2. Both sign-ins store and compare this number, so "once a day" means once per value of it.
int64_t Today() { return PlayerClockSeconds() / 86400; }

// The box's own code is rt::kOk even when it is empty; a refusal is told by the rtCode of the
// reply around it.
std::shared_ptr<net::S2C_OpenBox> Box(const std::vector<Reward>& rewards, int boxId) {
  return OpenBoxOf(rewards, boxId, rt::kOk);
}

// ----- the sign-in row of an account

struct SignIns {
  int dailyDays = 0;
  // -1 stands for "never" here and in the two cycle fields below. Day numbers count up from 0, so
  // it cannot equal today and a new account counts as unsigned.
  int64_t dailyLast = -1;
  int64_t cycleStart = -1;
  int cycleClaimed = 0;
  int64_t cycleLast = -1;
  int dollPlays = 0;
};

// An account without a row gets the defaults above, so nothing has to create the row beforehand;
// the first SaveSignIns does.
SignIns LoadSignIns(AccountStore& store, const std::string& uid) {
  SqlQuery q(store.Handle(),
             "SELECT daily_days, daily_last, cycle_start, cycle_claimed, cycle_last, doll_plays FROM sign_ins"
             " WHERE uid = ?1;");
  q.Bind(1, uid);
  SignIns s;
  if (q.Row()) {
    // Filled by position: the SELECT's columns, the fields of SignIns and this list must keep the
    // same order.
    s = {static_cast<int>(q.Int(0)), q.Int(1), q.Int(2), static_cast<int>(q.Int(3)), q.Int(4), static_cast<int>(q.Int(5))};
  }
  return s;
}

// Writes every column, whichever one changed. Pass a SignIns that came from LoadSignIns and was
// then altered; one built from scratch would reset the daily count, the cycle and the doll plays
// together.
void SaveSignIns(AccountStore& store, const std::string& uid, const SignIns& s) {
  SqlQuery q(store.Handle(),
             "INSERT INTO sign_ins (uid, daily_days, daily_last, cycle_start, cycle_claimed, cycle_last, doll_plays)"
             " VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) ON CONFLICT (uid) DO UPDATE SET daily_days = ?2, daily_last = ?3,"
             " cycle_start = ?4, cycle_claimed = ?5, cycle_last = ?6, doll_plays = ?7;");
  q.Bind(1, uid).Bind(2, s.dailyDays).Bind(3, s.dailyLast).Bind(4, s.cycleStart).Bind(5, s.cycleClaimed);
  q.Bind(6, s.cycleLast).Bind(7, s.dollPlays).Row();
}

// ----- the 28-day cycle: as long as the rows are, starting on the first day seen in it

struct Cycle {
  int day = 1;          // today in the cycle, from 1
  int signDay = 0;      // rewards claimed
  bool isSigned = false;
  int missed = 0;       // past days of the cycle without a claim, open to make-up sign-ins
  std::vector<int32_t> state;
};

// Works out today's view of the cycle and, when the old one is over, restarts it inside `s`. The
// restart lasts only if the caller then saves `s`. With 28 rows, a start on day 100, 3 claims and
// none today, day 106 gives day 7, missed 7 - 1 - 3 = 3, and a state of three 1s, three 2s and
// twenty-two 0s.
Cycle CurrentCycle(SignIns& s, int rows, int64_t today) {
  if (rows <= 0) return Cycle{};  // no rows: nothing to sign
  // A new cycle starts for an account that has none, once as many days have passed as there are
  // rows (start 100 with 28 rows: on day 128), and when the clock stands before the stored start,
  // which would otherwise give a day below 1.
  if (s.cycleStart < 0 || today - s.cycleStart >= rows || today < s.cycleStart) {
    s.cycleStart = today;
    s.cycleClaimed = 0;
    s.cycleLast = -1;
  }
  Cycle c;
  c.day = static_cast<int>(today - s.cycleStart) + 1;
  c.signDay = s.cycleClaimed;
  c.isSigned = s.cycleLast == today;
  // Today counts as missed only if it could no longer be signed, so it is left out until it is.
  // Signing it raises signDay and drops the 1 together: on day 7, 7 - 1 - 3 and 7 - 0 - 4 both
  // leave 3 missed.
  c.missed = std::max(0, c.day - (c.isSigned ? 0 : 1) - c.signDay);
  // 1 is claimed, 2 open to a make-up, 0 neither. Claims are a count, not a set of dates, so the
  // claimed days are always the first ones and the missed ones follow directly.
  for (int i = 0; i < rows; ++i) c.state.push_back(i < c.signDay ? 1 : i < c.signDay + c.missed ? 2 : 0);
  return c;
}

// ----- mails

struct OwnMail {
  // 0 is unread, 1 read, 2 attachment claimed.
  int status = 0;
  int64_t endsAt = 0;
  std::vector<MailItem> items;
};

// The uid is part of the lookup, so another account's mail gives the same empty result as one that
// does not exist.
std::optional<OwnMail> FindOwnMail(AccountStore& store, const std::string& uid, int32_t mailId) {
  SqlQuery q(store.Handle(), "SELECT status, ends_at FROM mails WHERE mail_id = ?1 AND uid = ?2;");
  q.Bind(1, static_cast<int64_t>(mailId)).Bind(2, uid);
  if (!q.Row()) return std::nullopt;
  OwnMail m{static_cast<int>(q.Int(0)), q.Int(1), store.MailItems(mailId)};
  return m;
}

// Does not check the owner: call it only with an id that FindOwnMail has returned for the account.
void SetMailStatus(AccountStore& store, int32_t mailId, int status) {
  SqlQuery q(store.Handle(), "UPDATE mails SET status = ?2 WHERE mail_id = ?1;");
  q.Bind(1, static_cast<int64_t>(mailId)).Bind(2, status).Row();
}

void OpenMailTreasure(HandlerContext& c, net::C2S_OpenMailTreasure& m) {
  net::S2C_OpenMailTreasure reply;
  reply.dgMessage = std::string();
  reply.mailId = m.mailId;
  AccountStore& store = c.server.store();
  const std::optional<OwnMail> mail = SpeaksForSender(c, m.uid) ? FindOwnMail(store, c.uid, m.mailId) : std::nullopt;
  // Only the owner's unclaimed attachment that has not expired.
  const bool claimable = mail && !mail->items.empty() && mail->status != 2 && mail->endsAt > PlayerClockSeconds();
  // A reward box in the attachment (a redeem code's, say) arrives as what it holds.
  const std::optional<std::vector<Reward>> goods =
      claimable ? GrantOpened(store, c.server.config(), c.uid, mail->items) : std::nullopt;
  // Covers both a mail that may not be claimed and a grant that gave nothing. The status is left
  // alone, so a failed grant does not use up the attachment.
  if (!goods) {
    reply.rtCode = kMailNotClaimable;
    c.Reply(reply);
    return;
  }
  // This mark is what stops a second claim, since the check above refuses status 2.
  SetMailStatus(store, m.mailId, 2);
  reply.rtCode = rt::kOk;
  c.Reply(reply);
  c.Reply(*Box(*goods, 0));
}

// Moves a mail from 0 to 1 only. Setting 1 on a claimed mail would overwrite the 2 and open its
// attachment to another claim.
void ReadMail(HandlerContext& c, net::C2S_ReadMail& m) {
  const std::optional<OwnMail> mail = SpeaksForSender(c, m.uid) ? FindOwnMail(c.server.store(), c.uid, m.mailId) : std::nullopt;
  if (mail && mail->status == 0) SetMailStatus(c.server.store(), m.mailId, 1);
}

void DeleteMail(HandlerContext& c, net::C2S_DeleteMail& m) {
  AccountStore& store = c.server.store();
  const std::optional<OwnMail> mail = SpeaksForSender(c, m.uid) ? FindOwnMail(store, c.uid, m.mailId) : std::nullopt;
  // An unclaimed attachment is never thrown away.
  if (!mail || (!mail->items.empty() && mail->status != 2)) return;
  // The items go as well as the mail, and before it, so that no item row is left pointing at a
  // mail that is gone.
  SqlQuery items(store.Handle(), "DELETE FROM mail_items WHERE mail_id = ?1;");
  items.Bind(1, static_cast<int64_t>(m.mailId)).Row();
  SqlQuery q(store.Handle(), "DELETE FROM mails WHERE mail_id = ?1;");
  q.Bind(1, static_cast<int64_t>(m.mailId)).Row();
}

// ----- sign-ins

void DailySign(HandlerContext& c, net::C2S_DailySign& m) {
  net::S2C_DailySign reply;
  reply.dgMessage = std::string();
  // Refusals carry an empty box rather than none; success replaces it below.
  reply.itemData = Box({}, 0);
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  AccountStore& store = c.server.store();
  SignIns s = LoadSignIns(store, c.uid);
  const int64_t today = Today();
  if (s.dailyLast == today) return answer(kSignedToday);
  int boxId = 0;
  // The next reward follows the number of days signed, not the calendar: after 4 signed days the
  // fifth reward comes next, however many days were skipped in between.
  const std::optional<std::vector<MailItem>> reward = c.server.config().DailySignReward(s.dailyDays + 1, boxId);
  if (!reward) return answer(kSignsAllTaken);
  // A reward box of the day arrives as what it holds.
  const std::optional<std::vector<Reward>> goods = GrantOpened(store, c.server.config(), c.uid, *reward);
  // Returns before the day is counted, so a reward that could not be granted can be tried again
  // today.
  if (!goods) return answer(rt::kBadParameters);
  s.dailyDays += 1;
  s.dailyLast = today;
  SaveSignIns(store, c.uid, s);
  reply.itemData = Box(*goods, boxId);
  answer(rt::kOk);
}

// A template because the view's reply, the sign-in's reply and the view nested in the login reply
// share these field names; a change here reaches all three.
template <class Reply>
void FillCycle(Reply& reply, const Cycle& cycle) {
  reply.day = cycle.day;
  reply.signDay = cycle.signDay;
  reply.refreshState = cycle.state;
  reply.isSigned = cycle.isSigned;
}

void TwentyEightDaysView(HandlerContext& c, net::C2S_TwentyEightDaysSignRefreshView& m) {
  net::S2C_TwentyEightDaysSignRefreshView reply;
  reply.refreshState = std::vector<int32_t>{};
  if (!SpeaksForSender(c, m.uid)) {
    reply.rtCode = rt::kBadParameters;
    c.Reply(reply);
    return;
  }
  SignIns s = LoadSignIns(c.server.store(), c.uid);
  const Cycle cycle = CurrentCycle(s, static_cast<int>(c.server.config().TwentyEightDays().size()), Today());
  // Saved although this is only a view: CurrentCycle may have started a new cycle, and its first
  // day has to stay fixed from now on.
  SaveSignIns(c.server.store(), c.uid, s);
  reply.rtCode = rt::kOk;
  FillCycle(reply, cycle);
  c.Reply(reply);
}

void TwentyEightDaysSign(HandlerContext& c, net::C2S_TwentyEightDaysSign& m) {
  net::S2C_TwentyEightDaysSign reply;
  // The lists are set even when empty, so a refusal sends present, empty lists.
  reply.typeArray = std::vector<int32_t>{};
  reply.configArray = std::vector<net::String>{};
  reply.numArray = std::vector<int32_t>{};
  reply.refreshState = std::vector<int32_t>{};
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid) || (m.signType != 0 && m.signType != 1)) return answer(rt::kBadParameters);
  AccountStore& store = c.server.store();
  const auto& rows = c.server.config().TwentyEightDays();
  SignIns s = LoadSignIns(store, c.uid);
  const int64_t today = Today();
  Cycle cycle = CurrentCycle(s, static_cast<int>(rows.size()), today);
  // Filled before the checks so that the refusals below still show the cycle as it stands.
  FillCycle(reply, cycle);
  if (m.signType == 0 && cycle.isSigned) return answer(kSignedToday);
  // A make-up sign-in only after today's, and only for a day missed.
  if (m.signType == 1 && (!cycle.isSigned || cycle.missed < 1)) return answer(kSignsAllTaken);
  // Also catches an empty reward list: signDay is then 0 and so is the size, and the index below
  // would be out of range.
  if (cycle.signDay >= static_cast<int>(rows.size())) return answer(kSignsAllTaken);
  // Last of the checks, because it already takes the advert: a request refused above costs the
  // player nothing.
  if (m.signType == 1 && !c.server.SpendWatchedAdvert(c.uid)) return answer(kNoWatchedAdvert);
  const auto& row = rows[static_cast<size_t>(cycle.signDay)];
  const std::optional<std::vector<Reward>> goods =
      GrantOpened(store, c.server.config(), c.uid, {{row->Type, row->Config, row->Num}});
  if (!goods) {
    if (m.signType == 1) c.server.RecordWatchedAdvert(c.uid);  // the advert stays unspent
    return answer(rt::kBadParameters);
  }
  s.cycleClaimed += 1;
  // A make-up leaves cycleLast alone; it was let through only because cycleLast is already today.
  if (m.signType == 0) s.cycleLast = today;
  // Computed again from the raised claim count, so the reply shows the state after this claim. A
  // make-up on day 7 with 4 claims goes from 3 missed to 2.
  cycle = CurrentCycle(s, static_cast<int>(rows.size()), today);
  SaveSignIns(store, c.uid, s);
  RewardLists lists = ToLists(*goods);
  reply.typeArray = std::move(lists.types);
  reply.configArray = std::move(lists.configs);
  reply.numArray = std::move(lists.nums);
  FillCycle(reply, cycle);
  answer(rt::kOk);
}

// ----- the doll machine

void PlayDollMachine(HandlerContext& c, net::C2S_PlayDollMachine& m) {
  net::S2C_PlayDollMachine reply;
  reply.dgMessage = std::string();
  reply.prizeItemId = std::string();
  PlayerLedger ledger(c.server.store());
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    // Read when the answer is sent, so a success shows the balance after the price was taken and a
    // refusal the untouched one.
    reply.moneyData = MoneyTotals(ledger, c.uid);
    c.Reply(reply);
  };
  // Only money types 0 and 3 have a price row; any other type ends with no price and is refused as
  // bad parameters.
  const char* priceRow = m.useMoneyType == 0 ? "DollMachineDiamondCost" : m.useMoneyType == 3 ? "DollMachineCoinCost" : nullptr;
  const std::optional<int> price = priceRow ? c.server.config().BaseValue(priceRow) : std::nullopt;
  // A negative configured price is refused too, as spending it would not be a charge.
  if (!SpeaksForSender(c, m.uid) || !price || *price < 0) return answer(rt::kBadParameters);
  if (!ledger.Spend(c.uid, {{m.useMoneyType, *price}})) return answer(rt::kNotEnough);
  SignIns s = LoadSignIns(c.server.store(), c.uid);
  // Counted and saved before the draw, so the first play of an account sees exactly 1 there.
  s.dollPlays += 1;
  SaveSignIns(c.server.store(), c.uid, s);
  // The prize is the server's draw: the first play of an account from its own row.
  // It travels after the reply's older fields, so a client that does not know them still reads
  // its balances.
  const auto prize = c.server.config().DrawDollPrize(s.dollPlays == 1 ? "LobbyDollMachineFirst" : "LobbyDollMachine", DrawBelow);
  if (prize && !prize->second.empty()) {
    reply.prizeType = prize->first;
    reply.prizeItemId = prize->second;
  }
  answer(rt::kOk);
}

// ----- redeem codes

struct Code {
  std::string kind, title;
  // usesLeft below 0 means no limit and 0 means used up. An expiresAt of 0 means the code does not
  // expire; otherwise it is refused from that very second on.
  int64_t usesLeft = 0, expiresAt = 0;
};

void Exchange(HandlerContext& c, net::C2S_Exchange& m) {
  net::S2C_Exchange reply;
  reply.IsExchange = false;
  const std::string text = m.ExchangeCode.value_or("");
  reply.ExchangeCode = text;
  auto answer = [&](int16_t code) {
    reply.rtCode = code;
    c.Reply(reply);
  };
  if (!SpeaksForSender(c, m.uid)) return answer(rt::kBadParameters);
  // Overlong text gets the same answer as an unknown code, without a query: AddRedeemCode accepts
  // no code past this length.
  if (text.empty() || text.size() > kMaxCodeLength) return answer(kCodeUnknown);
  AccountStore& store = c.server.store();
  SqlQuery q(store.Handle(), "SELECT kind, title, uses_left, expires_at FROM redeem_codes WHERE code = ?1;");
  q.Bind(1, text);
  if (!q.Row()) return answer(kCodeUnknown);
  const Code code{q.Text(0), q.Text(1), q.Int(2), q.Int(3)};
  SqlQuery mine(store.Handle(), "SELECT 1 FROM redeem_claims WHERE uid = ?1 AND code = ?2;");
  mine.Bind(1, c.uid).Bind(2, text);
  // Asked before expiry and remaining uses, so a player who has redeemed the code is told so even
  // after it ran out.
  if (mine.Row()) return answer(kCodeClaimed);
  if (code.expiresAt > 0 && PlayerClockSeconds() >= code.expiresAt) return answer(kCodeExpired);
  if (code.usesLeft == 0) return answer(kCodeUsedUp);
  // One claim per kind for each account: if codes A and B share a kind, redeeming A closes B to
  // that account while others can still use it.
  SqlQuery kind(store.Handle(), "SELECT 1 FROM redeem_claims WHERE uid = ?1 AND kind = ?2;");
  kind.Bind(1, c.uid).Bind(2, code.kind);
  if (kind.Row()) return answer(kCodeKindClaimed);
  std::vector<MailItem> rewards;
  SqlQuery r(store.Handle(), "SELECT type, config, num FROM redeem_rewards WHERE code = ?1 ORDER BY pos;");
  r.Bind(1, text);
  while (r.Row()) rewards.push_back({static_cast<int>(r.Int(0)), r.Text(1), static_cast<int>(r.Int(2))});
  SqlQuery claim(store.Handle(), "INSERT INTO redeem_claims (uid, code, kind, claimed_at) VALUES (?1, ?2, ?3, ?4);");
  claim.Bind(1, c.uid).Bind(2, text).Bind(3, code.kind).Bind(4, PlayerClockSeconds()).Row();
  // An unlimited code keeps its -1; only a counted one goes down.
  if (code.usesLeft > 0) {
    SqlQuery used(store.Handle(), "UPDATE redeem_codes SET uses_left = uses_left - 1 WHERE code = ?1;");
    used.Bind(1, text).Row();
  }
  // The rewards come as a mail's attachment, claimed from the mailbox.
  if (!rewards.empty() && !c.server.SendMail(c.uid, code.title, code.title, kRedeemMailSender, 30, rewards)) {
    // The claim and the spent use are already written. Throwing instead of answering lets the
    // handler's transaction be dropped, so the code is not used up without its mail.
    throw StoreError("the code's rewards cannot be mailed");
  }
  reply.IsExchange = true;
  answer(rt::kOk);
}

}  // namespace

// Adds a code or replaces the one of the same text, with its rewards. Earlier claims are kept, so
// accounts that redeemed it cannot do so again after a change. The reward count is capped at what
// one mail carries, since Exchange sends them all in one.
bool AddRedeemCode(AccountStore& store, const std::string& code, const std::string& kind, int64_t usesLeft,
                   int64_t expiresAt, const std::string& title, const std::vector<MailItem>& rewards) {
  if (code.empty() || code.size() > kMaxCodeLength || rewards.size() > GameServer::kMaxMailItems) return false;
  bool added = false;
  // One transaction, so that a code is not left with its old rewards deleted and only some of the
  // new ones written.
  store.InTransaction([&] {
    SqlQuery q(store.Handle(),
               "INSERT INTO redeem_codes (code, kind, uses_left, expires_at, title) VALUES (?1, ?2, ?3, ?4, ?5)"
               " ON CONFLICT (code) DO UPDATE SET kind = ?2, uses_left = ?3, expires_at = ?4, title = ?5;");
    q.Bind(1, code).Bind(2, kind).Bind(3, usesLeft).Bind(4, expiresAt).Bind(5, title).Row();
    // Needed when a code is replaced: a shorter new list would otherwise leave the old rewards at
    // the higher positions.
    SqlQuery d(store.Handle(), "DELETE FROM redeem_rewards WHERE code = ?1;");
    d.Bind(1, code).Row();
    for (size_t i = 0; i < rewards.size(); ++i) {
      SqlQuery r(store.Handle(),
                 "INSERT INTO redeem_rewards (code, pos, type, config, num) VALUES (?1, ?2, ?3, ?4, ?5);");
      r.Bind(1, code).Bind(2, static_cast<int64_t>(i)).Bind(3, rewards[i].type).Bind(4, rewards[i].config);
      r.Bind(5, rewards[i].num).Row();
    }
    added = true;
  });
  return added;
}

// Can run repeatedly, as AddRedeemCode replaces the row. The code has no use limit (-1) and no
// expiry (0), but its kind still holds each account to one claim.
void SeedReviewCode(GameServer& server) {
  const std::string& code = server.settings().reviewRewardCode;
  if (code.empty()) return;
  AddRedeemCode(server.store(), code, "review", -1, 0, kReviewRewardTitle, server.settings().reviewRewards);
}

void FillSignIns(GameServer& server, const std::string& uid, net::S2C_Login& reply) {
  SignIns s = LoadSignIns(server.store(), uid);
  reply.finishDailySignDay = s.dailyDays;
  reply.isFinishDailySign = s.dailyLast == Today();
  reply.dollMachinePlayTime = s.dollPlays;
  // Works on a local copy that is not saved: a cycle restarted here is only shown, and the view or
  // the sign-in stores its own.
  const Cycle cycle = CurrentCycle(s, static_cast<int>(server.config().TwentyEightDays().size()), Today());
  reply.twentyEightDaysSign = std::make_shared<net::S2C_TwentyEightDaysSignRefreshView>();
  reply.twentyEightDaysSign->rtCode = rt::kOk;
  FillCycle(*reply.twentyEightDaysSign, cycle);
}

void RegisterMailSignHandlers(HandlerRegistry& r) {
  r.Register<net::C2S_OpenMailTreasure>(OpenMailTreasure);
  r.Register<net::C2S_ReadMail>(ReadMail);
  r.Register<net::C2S_DeleteMail>(DeleteMail);
  r.Register<net::C2S_DailySign>(DailySign);
  r.Register<net::C2S_TwentyEightDaysSignRefreshView>(TwentyEightDaysView);
  r.Register<net::C2S_TwentyEightDaysSign>(TwentyEightDaysSign);
  r.Register<net::C2S_PlayDollMachine>(PlayDollMachine);
  r.Register<net::C2S_Exchange>(Exchange);
}

}  // namespace gameserver
