// Reward boxes granted by a mail, a redeem code, a shop offer, the tasks' rewards, the sign-ins,
// the anniversary, the transfer event, an event's exchange, the invitation tasks, the card chests
// and the memoirs' share (whose goods are one list of the server's settings): each box
// arrives as what it holds and is told so; one that cannot be opened refuses the grant whole and
// leaves it to be taken.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

using Told = std::vector<std::tuple<int, std::string, int>>;

// Zips a reply's three parallel arrays into (type, config, count) tuples, so a test can compare
// the whole list at once. If an array is absent or the lengths differ, the result is empty: a
// malformed reply then fails the comparison with the expected goods, but looks the same as a reply
// that names none. A null config string becomes "", which is how diamonds and crystals appear in
// the expected lists.
Told ToldGoods(const std::optional<std::vector<int32_t>>& types, const std::optional<std::vector<net::String>>& configs,
              const std::optional<std::vector<int32_t>>& nums) {
  Told out;
  if (!types || !configs || !nums || configs->size() != types->size() || nums->size() != types->size()) return out;
  for (size_t i = 0; i < types->size(); ++i) out.emplace_back((*types)[i], (*configs)[i].value_or(""), (*nums)[i]);
  return out;
}

// What a source answered: its code, the goods its reply names, and whether the grant is still
// there to be taken afterwards.
struct BoxOutcome {
  // Stays 0 when no reply of the expected type came, and the table of sources relies on that for
  // refusals that go unanswered.
  int16_t code = 0;
  Told goods;
  // Read after the request, from the database for most sources and from the state array in the
  // reply for the activeness boxes and fire-book tasks. For those two a missing reply leaves it
  // false, so a refusal without an answer fails the test.
  bool stillOpen = false;
};

// Holds one helper per source, all with the same signature, so that one table can drive them. Each
// helper sends the source's request for the box asked for, "77" or "1002", and reduces the replies
// and the stored state to a BoxOutcome. Sources that name 1005 or 1004 instead reach the same two
// cases one level deeper, because those boxes hold 77 and 1002.
class RewardBoxesGrantTest : public test::RowsServerFixture {
 protected:
  // Writes every table first and starts the server last, so it starts with all the rows in place.
  // Box 77 has no row in NewTreasureConfig, and that is what makes it impossible to open; adding
  // one would turn every refusal case into a grant.
  void SetUp() override {
    RowsServerFixture::SetUp();
    // 1001: 50 crystals and 20 diamonds; 1002: two of 1001 and 5 diamonds; 1004 holds 1002 and
    // 1005 a box without its row.
    WriteRows("NewTreasureConfig",
              "1001$1$1$$$4;0$;$50;20$\n1002$1$1$$$30;0$1001;$2;5$\n1004$1$1$$$30$1002$1$\n1005$1$1$$$30$77$1$\n");
    WriteRows("OutsideShopConfig", "BoxShop$1;2$0$2$0;0$5;50$BoxShop_Name$0$0$$\n");
    WriteRows("OutsideShopItemConfig", "1$0$1$0$10$30$1002$1\n2$0$1$0$10$30$77$1\n");
    WriteRows("DailyTaskConfig", "30000$1$1$1$Daily_30000$20$1$0\n");
    // Exchange activity 47: item 0 is box 77 for 10 diamonds, item 1 box 1002 for 10.
    WriteRows("TaskConfig", "1$0$20;20$1004;1005$0$$$$$$$$$$$$$$$Activeness_Name\n"
                            "47$1$$$0$30;30$77;1002$1;1$0;0$$10;10$0$1;1$Rule$$$$$$Name\n");
    // Day 1 of each sign-in gives box 1005, day 2 box 1004 (the 28-day one names the box itself).
    WriteRows("DailySignConfig", "1$1005\n2$1004\n");
    WriteRows("AnniversarySignConfig", "1$1005\n2$1004\n");
    WriteRows("TwentyEightDaysSignConfig", "1$30$77$1\n2$30$1002$1\n");
    // Anniversary reward 1 is box 77 for 10 diamonds, reward 2 box 1002 for 10.
    WriteRows("AnniversaryRewardConfig", "1$0$30$77$1$0$0$10\n2$0$30$1002$1$0$0$10\n");
    // The invited account's task 1 gives box 1005, task 2 box 1004, both reached at once.
    WriteRows("InviteConfig", "1$1$1$0$1$1005$n\n2$1$2$0$1$1004$n\n");
    WriteRows("AchievementConfig", "10005$1$0$$n$t$i$$1004\n10006$1$0$$n$t$i$$1005\n");
    // Fire-book slot 0 gives box 1004 after one run, slot 1 box 1005.
    WriteRows("FireBookConfig", "1$1$1$1$1004$T1\n2$1$2$1$1005$T2\n");
    // The daily task and the achievements are named in the settings as well as in their tables,
    // with the same ids in both.
    GameServerSettings s;
    s.dailyTaskIds = {30000};
    s.achievementIds = {10005, 10006};
    // Transfer box 0 holds box 77, box 1 box 1002.
    s.transferBoxes = {std::vector<MailItem>{{30, "77", 1}}, std::vector<MailItem>{{30, "1002", 1}}};
    // One account for each source, with 100 diamonds, so the balances checked for one source
    // cannot be changed by another.
    StartGame(s, {"b1", "b2", "b3", "b4", "b5", "b6", "b7", "b8", "b9", "b10", "b11", "b12", "b13"}, 100);
  }


 public:
  // The sources, each granting a box by its id to an account of its own.
  BoxOutcome ClaimMail(const std::string& uid) {
    // Takes the account's newest mail. The refused mail stays in the mailbox, so when box 1002 is
    // sent after box 77 the highest id must pick the second mail and not the one left over.
    const int32_t mail = static_cast<int32_t>(Count("SELECT MAX(mail_id) FROM mails WHERE uid = '" + uid + "'"));
    net::C2S_OpenMailTreasure m;
    m.uid = uid;
    m.mailId = mail;
    // A successful claim gives two messages in this order: the claim's own reply with the code,
    // then an S2C_OpenBox with the goods. Without the second message the goods stay empty, as the
    // refusal case expects.
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_OpenMailTreasure>(replies, 0)) o.code = reply->rtCode;
    if (auto* box = As<net::S2C_OpenBox>(replies, 1)) o.goods = ToldGoods(box->typeArray, box->configArray, box->numArray);
    // Status 2 marks a mail whose goods were taken; any other status counts as still to be taken.
    o.stillOpen = Count("SELECT status FROM mails WHERE mail_id = " + std::to_string(mail)) != 2;
    return o;
  }
  BoxOutcome Mail(const std::string& uid, const std::string& box) {
    // EXPECT is used here because the ASSERT macros return without a value and so do not compile
    // in a function that returns a BoxOutcome.
    EXPECT_TRUE(game->SendMail(uid, "Gift", "a box", "system", 30, {{30, box, 1}}));
    return ClaimMail(uid);
  }
  BoxOutcome Redeem(const std::string& uid, const std::string& box) {
    // The box id is part of the code, so the two calls redeem different codes, BOX77 and BOX1002,
    // and the second is not a repeat of the first.
    const std::string code = "BOX" + box;
    EXPECT_TRUE(AddRedeemCode(game->store(), code, code, -1, 0, "Box", {{30, box, 1}}));
    net::C2S_Exchange m;
    m.uid = uid;
    m.ExchangeCode = code;
    const auto replies = Exchange(m, uid);
    auto* redeemed = As<net::S2C_Exchange>(replies, 0);
    // Redeeming succeeds even for the box that cannot be opened, since it only sends the goods by
    // mail. The refusal comes when that mail is claimed, so this source expects the same refusal
    // code as a plain mail.
    EXPECT_TRUE(redeemed && redeemed->rtCode == 2001);
    return ClaimMail(uid);
  }
  // Offer 0 is box 1002 for 10 diamonds, offer 1 a box without its row.
  BoxOutcome Shop(const std::string& uid, const std::string& box) {
    net::C2S_ShopList list;
    list.uid = uid;
    list.outsideShopConfig = std::string("BoxShop");
    // The shop is listed before buying because the purchase sends back the server time that the
    // list reported.
    const auto listed = Exchange(list, uid);
    auto* shown = As<net::S2C_ShopList>(listed, 0);
    EXPECT_TRUE(shown && shown->rtCode == 2001);
    const int32_t index = box == "1002" ? 0 : 1;
    net::C2S_ShopBuy m;
    m.uid = uid;
    m.outsideShopConfig = std::string("BoxShop");
    m.index = index;
    // If the list failed, the expectation above has already recorded it; 0 is sent so that a null
    // reply is not dereferenced.
    m.curServerTime = shown ? shown->curServerTime : 0;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_ShopBuy>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->type, reply->config, reply->Num);
    }
    // The offer counts as open while its stored number is above zero, so a refused purchase must
    // not use it up.
    o.stillOpen = Count("SELECT num FROM shop_offers WHERE uid = '" + uid + "' AND shop = 'BoxShop' AND idx = " +
                        std::to_string(index)) > 0;
    return o;
  }
  // The daily task's 20 activeness, which both activeness boxes need.
  void EarnActiveness(const std::string& uid) {
    game->store().AddTaskProgress(uid, 0, 30000, 1, "", PlayerDay());
    net::C2S_ReceiveDailyTask claim;
    claim.uid = uid;
    claim.taskId = 30000;
    const auto claims = Exchange(claim, uid);
    auto* claimed = As<net::S2C_ReceiveDailyTask>(claims, 0);
    ASSERT_TRUE(claimed);
    ASSERT_EQ(claimed->rtCode, 2001);
  }
  // The activeness box at 0 holds box 1002, the one at 1 a box without its row.
  BoxOutcome Task(const std::string& uid, const std::string& box) {
    const int32_t index = box == "1002" ? 0 : 1;
    net::C2S_OpenActiveBox m;
    m.uid = uid;
    m.boxIndex = index;
    m.taskType = 1;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_OpenActiveBox>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->openBoxData->typeArray, reply->openBoxData->configArray, reply->openBoxData->numArray);
      // State 1 means the box can be opened and has not been. The presence and length checks turn
      // a missing or short array into false instead of reading past its end.
      o.stillOpen = reply->activeBoxState && static_cast<size_t>(index) < reply->activeBoxState->size() &&
                    (*reply->activeBoxState)[static_cast<size_t>(index)] == 1;
    }
    return o;
  }
  // Achievement 10005's chest holds box 1002, 10006's a box without its row.
  BoxOutcome Achievement(const std::string& uid, const std::string& box) {
    const int32_t id = box == "1002" ? 10005 : 10006;
    // Progress of kind 1 belongs to achievements, while the daily task above uses kind 0. One step
    // is enough to reach either achievement, so only the chest's contents decide between grant and
    // refusal.
    game->store().AddTaskProgress(uid, 1, id, 1, "", PlayerDay());
    net::C2S_OpenAchievementTreasure m;
    m.uid = uid;
    m.achievementId = id;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_OpenAchievementTreasure>(replies, 0)) o.code = reply->rtCode;
    if (auto* chest = As<net::S2C_OpenBox>(replies, 1)) {
      o.goods = ToldGoods(chest->typeArray, chest->configArray, chest->numArray);
    }
    // A chest is taken once a claims row of kind 1 exists for its achievement; a refusal must
    // leave no such row.
    o.stillOpen =
        Count("SELECT COUNT(*) FROM claims WHERE uid = '" + uid + "' AND kind = 1 AND id = " + std::to_string(id)) == 0;
    return o;
  }
  // One run counted, which both fire-book tasks need.
  void Settle(const std::string& uid) {
    // Makes sure the account starts with no counted run, so the row inserted below is its first
    // and only one.
    ASSERT_EQ(Count("SELECT COUNT(*) FROM settlements WHERE uid = '" + uid + "'"), 0);
    const std::string sql = "INSERT INTO settlements (uid, room_id, counted_at) VALUES ('" + uid + "', 'room1', 1);";
    ASSERT_EQ(sqlite3_exec(game->store().Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  }
  BoxOutcome FireBook(const std::string& uid, const std::string& box) {
    const int32_t index = box == "1002" ? 0 : 1;
    net::C2S_FireBookGetReward m;
    m.uid = uid;
    m.getType = 0;
    m.index = index;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_FireBookGetReward>(replies, 0)) {
      o.code = reply->rtCode;
      // The goods may be absent from this reply, as in a refusal, so they are read only when
      // present.
      if (reply->itemData) o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
      o.stillOpen = reply->taskStateArray && static_cast<size_t>(index) < reply->taskStateArray->size() &&
                    (*reply->taskStateArray)[static_cast<size_t>(index)] == 1;
    }
    return o;
  }
  // Puts an account directly into a state that would otherwise take several days or another player
  // to reach. A failing statement is printed with its text.
  void Sql(const std::string& sql) {
    ASSERT_EQ(sqlite3_exec(game->store().Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql;
  }
  // The fixture clock's whole days as text, for splicing into SQL and for comparing with the
  // stored day numbers.
  std::string Today() const { return std::to_string(clockSeconds / 86400); }
  // Day 1 of both sign-ins taken (not today): day 2 gives box 1004, which holds box 1002.
  void OnSecondSignDay(const std::string& uid) {
    // One day is recorded as done in both sign-ins, while the last-signed columns hold -1, which
    // is no current day, so today's sign-in is still open and counts as day 2. REPLACE is needed
    // because the account may already have a row from the refused attempt.
    Sql("INSERT OR REPLACE INTO sign_ins (uid, daily_days, daily_last, cycle_start, cycle_claimed, cycle_last,"
        " doll_plays) VALUES ('" + uid + "', 1, -1, " + Today() + ", 1, -1, 0);");
  }
  bool SignedToday(const std::string& uid, const char* column) {
    return Count(std::string("SELECT ") + column + " FROM sign_ins WHERE uid = '" + uid + "'") == std::stoll(Today());
  }
  BoxOutcome DailySign(const std::string& uid, const std::string& box) {
    // For box 77 the account is left as it is, on day 1, whose box 1005 holds box 77. For box 1002
    // it is moved to day 2 first.
    if (box == "1002") OnSecondSignDay(uid);
    net::C2S_DailySign m;
    m.uid = uid;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_DailySign>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
    }
    // The sign-in is still open unless today's day number was stored, so a refusal that marked the
    // day as signed would be caught here.
    o.stillOpen = !SignedToday(uid, "daily_last");
    return o;
  }
  BoxOutcome CycleSign(const std::string& uid, const std::string& box) {
    // The same prepared row serves this sign-in, whose day 1 names box 77 and day 2 box 1002
    // directly.
    if (box == "1002") OnSecondSignDay(uid);
    net::C2S_TwentyEightDaysSign m;
    m.uid = uid;
    m.signType = 0;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_TwentyEightDaysSign>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->typeArray, reply->configArray, reply->numArray);
    }
    o.stillOpen = !SignedToday(uid, "cycle_last");
    return o;
  }
  // A refusal of the anniversary, the transfer event and an event's exchange takes back the
  // request whole, unanswered (code 0 here).
  BoxOutcome AnniversarySign(const std::string& uid, const std::string& box) {
    // One sign-in is recorded but none today, so the next one is day 2, with box 1004. Without
    // this the account would still be on day 1 and be refused again.
    if (box == "1002") Sql("INSERT OR REPLACE INTO anniversary (uid, sign_days, sign_last, cake) VALUES ('" + uid + "', 1, -1, 0);");
    net::C2S_AnniversarySign m;
    m.uid = uid;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_AnniversarySign>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
    }
    o.stillOpen = Count("SELECT sign_last FROM anniversary WHERE uid = '" + uid + "'") != std::stoll(Today());
    return o;
  }
  BoxOutcome AnniversaryExchange(const std::string& uid, const std::string& box) {
    // Rewards are asked for by their row id, which starts at 1, so box 77 is 1 and box 1002 is 2.
    const int32_t id = box == "1002" ? 2 : 1;
    net::C2S_AnniversaryExchangeReward m;
    m.uid = uid;
    m.index = id;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_AnniversaryExchangeReward>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
    }
    o.stillOpen = Count("SELECT COUNT(*) FROM anniversary_rewards WHERE uid = '" + uid + "' AND reward_id = " +
                        std::to_string(id)) == 0;
    return o;
  }
  // The event began 15 days ago: boxes 0 and 1 are open.
  BoxOutcome TransferBox(const std::string& uid, const std::string& box) {
    const int32_t index = box == "1002" ? 1 : 0;
    // The event is granted only on the first call. The second call, for box 1002, goes on with the
    // same event row, including whatever the refused attempt left in it.
    if (Count("SELECT COUNT(*) FROM transfer_rewards WHERE uid = '" + uid + "'") == 0) {
      GrantTransferEvent(game->store(), uid, clockSeconds / 86400 - 15, 0);
    }
    net::C2S_TransferRewardOpenBox m;
    m.uid = uid;
    m.boxindex = index;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_TransferRewardOpenBox>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->typeArray, reply->configArray, reply->numArray);
    }
    // boxes_opened is read as one bit per box, and the shift is done before the mask. With box 1
    // opened and box 0 refused the value is 2: 2 >> 1 & 1 is 1, so box 1 is taken, and 2 >> 0 & 1
    // is 0, so box 0 is still open.
    o.stillOpen = (Count("SELECT boxes_opened FROM transfer_rewards WHERE uid = '" + uid + "'") >> index & 1) == 0;
    return o;
  }
  BoxOutcome EventExchange(const std::string& uid, const std::string& box) {
    const int32_t index = box == "1002" ? 1 : 0;
    net::C2S_ActivityExchange m;
    m.uid = uid;
    m.taskId = 47;
    m.exchangeIndex = index;
    m.exchangeNum = 1;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_ActivityExchange>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->typeArray, reply->configArray, reply->numArray);
    }
    // Exchanges are recorded as claims of kind 9 with the activity and the item packed into one
    // id: 47 * 1000 + 0 = 47000 for box 77 and 47001 for box 1002.
    o.stillOpen = Count("SELECT COUNT(*) FROM claims WHERE uid = '" + uid + "' AND kind = 9 AND id = " +
                        std::to_string(47 * 1000 + index)) == 0;
    return o;
  }
  // The account bound an inviter's code: both of its tasks are reached.
  BoxOutcome InviteTask(const std::string& uid, const std::string& box) {
    const int32_t index = box == "1002" ? 2 : 1;
    // IGNORE keeps the row from the first call, so the second call finds the binding unchanged.
    // The bound code is all that is set up here, and no inviter account is created.
    Sql("INSERT OR IGNORE INTO invitations (uid, own_code, bound_code) VALUES ('" + uid + "', 'OWN" + uid + "', 'INVITER');");
    net::C2S_InviteGetReward m;
    m.uid = uid;
    m.type = 1;
    m.getType = 0;
    m.index = index;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_InviteGetReward>(replies, 0)) {
      o.code = reply->rtCode;
      o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
    }
    // Task claims have a table of their own, where the request's type 1 appears as kind 1.
    o.stillOpen = Count("SELECT COUNT(*) FROM invite_claims WHERE uid = '" + uid + "' AND kind = 1 AND idx = " +
                        std::to_string(index)) == 0;
    return o;
  }
};

// Runs each source twice on the same account: first with the box that cannot be opened, then with
// the one that can. The order matters, because the first half expects the starting balance of 100
// diamonds and the second builds on it, which also shows that a refusal does not block a later
// grant.
TEST_F(RewardBoxesGrantTest, EverySourceGrantsABoxAsWhatItHoldsOrRefusesItWhole) {
  using Grant = BoxOutcome (RewardBoxesGrantTest::*)(const std::string&, const std::string&);
  const struct Source {
    const char* name;
    std::string uid;
    Grant grant;
    int16_t refused;  // 0: taken back unanswered
    int price;  // diamonds paid for the box
  } sources[] = {
      {"mail", "b1", &RewardBoxesGrantTest::Mail, 4044, 0},
      {"redeem code", "b2", &RewardBoxesGrantTest::Redeem, 4044, 0},
      {"shop offer", "b3", &RewardBoxesGrantTest::Shop, 4001, 10},
      {"activeness box", "b4", &RewardBoxesGrantTest::Task, 4001, 0},
      {"achievement chest", "b5", &RewardBoxesGrantTest::Achievement, 4001, 0},
      {"fire-book task", "b6", &RewardBoxesGrantTest::FireBook, 4001, 0},
      {"daily sign-in", "b7", &RewardBoxesGrantTest::DailySign, 4001, 0},
      {"28-day sign-in", "b8", &RewardBoxesGrantTest::CycleSign, 4001, 0},
      {"anniversary sign-in", "b9", &RewardBoxesGrantTest::AnniversarySign, 0, 0},
      {"anniversary exchange", "b10", &RewardBoxesGrantTest::AnniversaryExchange, 0, 10},
      {"transfer box", "b11", &RewardBoxesGrantTest::TransferBox, 0, 0},
      {"event exchange", "b12", &RewardBoxesGrantTest::EventExchange, 0, 10},
      {"invitation task", "b13", &RewardBoxesGrantTest::InviteTask, 4001, 0},
  };
  // Box 1002 opened: two of 1001 (50 crystals, 20 diamonds each) and 5 diamonds.
  const Told opened = {{4, "", 100}, {0, "", 40}, {0, "", 5}};
  EarnActiveness("b4");
  // Called once outside the loop, since Settle requires an account without runs and would fail on
  // a second call.
  Settle("b6");
  for (const Source& s : sources) {
    SCOPED_TRACE(s.name);
    // The parentheses around the member pointer are required, because a call binds tighter than
    // the ->* operator.
    const BoxOutcome refused = (this->*s.grant)(s.uid, "77");
    EXPECT_EQ(refused.code, s.refused);
    EXPECT_TRUE(refused.goods.empty());
    EXPECT_TRUE(refused.stillOpen) << "left to be taken";
    // This holds for the sources with a price too: the 10 diamonds must not be gone after a
    // refusal.
    EXPECT_EQ(Held(s.uid, 0), 100) << "nothing granted, nothing paid";
    EXPECT_EQ(Held(s.uid, 4), 0);

    const BoxOutcome granted = (this->*s.grant)(s.uid, "1002");
    EXPECT_EQ(granted.code, 2001);
    EXPECT_EQ(granted.goods, opened) << "told as what reached the account";
    EXPECT_FALSE(granted.stillOpen);
    // The box brings 40 + 5 = 45 diamonds, so a free source ends at 145 and one that costs 10 at
    // 135.
    EXPECT_EQ(Held(s.uid, 0), 100 + 45 - s.price);
    EXPECT_EQ(Held(s.uid, 4), 100);
    // Type 30 stands for a box in the reward lists. It must be replaced by its contents and never
    // be credited as an item itself.
    EXPECT_EQ(Held(s.uid, 30), 0) << "no balance of boxes";
  }
}

// The sources whose goods are one list of the server's settings: the week and month cards' daily
// chests and the memoirs' share. Each case starts a server with the list holding the box alone.
class SettingsBoxSourcesTest : public test::RowsServerFixture {
 protected:
  // Only writes the box table and starts no server, because the goods are part of the settings and
  // differ from case to case; the test starts the server itself.
  void SetUp() override {
    RowsServerFixture::SetUp();
    WriteRows("NewTreasureConfig", "1001$1$1$$$4;0$;$50;20$\n1002$1$1$$$30;0$1001;$2;5$\n");
  }

 public:
  BoxOutcome CardChest(const std::string& uid, int card) {
    // The account needs a running card before a chest can be gained. Each case adds one card to a
    // new account, so the lookup by account below finds that card's row.
    AddCardDays(game->store(), uid, card, 7);
    net::C2S_MonthCardGain m;
    m.uid = uid;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    // The S2C_OpenBox is the first reply here and carries the code as well as the goods, whereas a
    // mail answers with its own message first.
    if (auto* box = As<net::S2C_OpenBox>(replies, 0)) {
      o.code = box->rtCode;
      o.goods = ToldGoods(box->typeArray, box->configArray, box->numArray);
    }
    o.stillOpen = Count("SELECT claimed_day FROM month_cards WHERE uid = '" + uid + "'") != clockSeconds / 86400;
    return o;
  }
  // These two fix the card number, so that both chests fit the one-argument signature used by the
  // table.
  BoxOutcome WeekChest(const std::string& uid) { return CardChest(uid, 0); }
  BoxOutcome MonthChest(const std::string& uid) { return CardChest(uid, 1); }
  BoxOutcome Share(const std::string& uid) {
    net::C2S_MemoirsShareReward m;
    m.uid = uid;
    const auto replies = Exchange(m, uid);
    BoxOutcome o;
    if (auto* reply = As<net::S2C_MemoirsShareReward>(replies, 0)) {
      o.code = reply->rtCode;
      if (reply->itemData) o.goods = ToldGoods(reply->itemData->typeArray, reply->itemData->configArray, reply->itemData->numArray);
    }
    // A share that was paid out leaves a claims row of kind 10, and a refused one must leave none.
    o.stillOpen = Count("SELECT COUNT(*) FROM claims WHERE uid = '" + uid + "' AND kind = 10") == 0;
    return o;
  }
};

TEST_F(SettingsBoxSourcesTest, ASettingsListOfOneBoxGrantsWhatItHoldsOrRefusesItWhole) {
  using Grant = BoxOutcome (SettingsBoxSourcesTest::*)(const std::string&);
  using List = std::vector<MailItem> GameServerSettings::*;
  const struct Source {
    const char* name;
    List list;
    Grant grant;
  } sources[] = {
      {"week-card chest", &GameServerSettings::weekCardDailyRewards, &SettingsBoxSourcesTest::WeekChest},
      {"month-card chest", &GameServerSettings::monthCardDailyRewards, &SettingsBoxSourcesTest::MonthChest},
      {"memoirs' share", &GameServerSettings::memoirShareRewards, &SettingsBoxSourcesTest::Share},
  };
  // Box 1002 opened: two of 1001 (50 crystals, 20 diamonds each) and 5 diamonds.
  const Told opened = {{4, "", 100}, {0, "", 40}, {0, "", 5}};
  // Counts across all sources and boxes, giving s1 to s6, so no case sees the balance or claims of
  // an earlier one.
  int account = 0;
  for (const Source& s : sources) {
    for (const char* box : {"77", "1002"}) {
      SCOPED_TRACE(std::string(s.name) + " holding box " + box);
      GameServerSettings settings;
      // Only the list under test is filled, with a single box; the other settings keep their
      // defaults.
      settings.*s.list = {{30, box, 1}};
      const std::string uid = "s" + std::to_string(++account);
      // The previous server is destroyed before the next one starts, so the two are never alive
      // together.
      game.reset();
      StartGame(settings, {uid}, 100);
      const BoxOutcome o = (this->*s.grant)(uid);
      const bool grantable = std::string(box) == "1002";
      EXPECT_EQ(o.code, grantable ? 2001 : 4001);
      EXPECT_EQ(o.goods, grantable ? opened : Told{}) << "told as what reached the account";
      EXPECT_EQ(o.stillOpen, !grantable) << "a refused one is left to be taken";
      // A grant ends at 100 + 40 + 5 = 145 diamonds, with no price to subtract, and a refusal
      // leaves the starting 100.
      EXPECT_EQ(Held(uid, 0), grantable ? 145 : 100);
      EXPECT_EQ(Held(uid, 4), grantable ? 100 : 0);
      EXPECT_EQ(Held(uid, 30), 0) << "no balance of boxes";
    }
  }
}

}  // namespace
}  // namespace gameserver
