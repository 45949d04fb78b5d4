// Mail attachments, sign-ins, the doll machine and redeem codes answered from the game server's
// database: each request case with its reply code and the rows after it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>

#include "net/NetSystemManager.h"
#include "net/core/StreamBuffer.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

// Sends mail, sign-in, doll machine and redeem requests through the fixture's Exchange and checks
// the reply, the balances and the database rows together. SetUp writes small config tables of its
// own, so every expected amount can be worked out from them. The cases of a table share one
// running game and are not independent: each starts from the balances, claims and clock that the
// one before it left. Reordering or inserting a case therefore changes what the later ones must
// expect.
class MailSignTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    // Each row pairs a day with a treasure id from the table below: day 1 gives 50 of type 0
    // (diamonds), day 2 gives 5 of type 4 (crystal) and 2 of item 9001. There is no day 3, which
    // the daily test relies on.
    WriteRows("DailySignConfig", "1$1001\n2$1002\n");
    WriteRows("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$4;9001$;$5;2$\n");
    // Three rows make a cycle of three days here: 10 diamonds, then 10 crystal, then 30 diamonds.
    // The different types and amounts show in the balances which row was taken.
    WriteRows("TwentyEightDaysSignConfig", "1$0$$10\n2$4$$10\n3$0$$30\n");
    // The weights leave one possible prize in each row: Pistol alone in the first, and 1000
    // against 0 for Shotgun in the second. The draw is thus predictable without fixing a random
    // seed.
    WriteRows("DollMachineConfig", "LobbyDollMachineFirst$1$Pistol$1000\nLobbyDollMachine$1;1$Shotgun;$1000;0\n");
    // A play costs 10 coins (type 3) or 20 diamonds (type 0). An account with 30 diamonds can pay
    // for one play but not for two.
    WriteRows("BaseSettingConfig", "DollMachineCoinCost$0$0$10$$$$\nDollMachineDiamondCost$0$0$20$$$$\n");
    GameServerSettings s;
    s.reviewRewardCode = "REVIEW2026AB";
    StartGame(s, {"m1", "m2"});
  }
  // Takes the highest mail id of the account as the newest mail, so call it right after the send
  // whose id is wanted.
  int32_t MailOf(const std::string& uid) {
    return static_cast<int32_t>(Count("SELECT MAX(mail_id) FROM mails WHERE uid = '" + uid + "'"));
  }
};

TEST_F(MailSignTest, AMailsAttachmentIsClaimedOnceByItsOwner) {
  ASSERT_TRUE(game->SendMail("m1", "Gift", "for you", "system", 30, {{0, "", 25}, {9001, "", 3}}));
  ASSERT_TRUE(game->SendMail("m1", "Note", "no gift", "system"));
  const int32_t note = MailOf("m1");
  // Counts on ids being handed out one after another: the gift was sent just before the note, with
  // no mail in between.
  const int32_t gift = note - 1;
  struct Case {
    const char* name;
    std::string sender, uid;
    int32_t mailId;
    int16_t code;
    int diamond;
  };
  // The four refusals come before the claim, so the gift is still open when they are tried and the
  // unchanged 30 diamonds mean something. The claim then adds 25 to make 55, and its repeat must
  // leave 55. All refusals share the code 4044.
  const std::vector<Case> cases = {
      {"another account's uid", "m1", "m2", gift, 4044, 30},
      {"another account's mail", "m2", "m2", gift, 4044, 30},
      {"unknown mail", "m1", "m1", 9999, 4044, 30},
      {"a mail without attachment", "m1", "m1", note, 4044, 30},
      {"claimed", "m1", "m1", gift, 2001, 55},
      {"claimed again", "m1", "m1", gift, 4044, 55},
  };
  for (const Case& c : cases) {
    // The uid inside the request is only what the client says; the sender passed to Exchange is
    // who really asks. The first two cases set these against each other and against the mail's
    // owner.
    net::C2S_OpenMailTreasure m;
    m.uid = c.uid;
    m.mailId = c.mailId;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_OpenMailTreasure>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(Held("m1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("m2", 0), 30) << c.name;
    // The items come as a second message after the reply, their counts in the order of the
    // attachment: 25 diamonds, then 3 of item 9001.
    auto* box = As<net::S2C_OpenBox>(replies, 1);
    EXPECT_EQ(box != nullptr, c.code == 2001) << c.name << ": the items follow a claim only";
    if (box) {
      EXPECT_EQ(*box->numArray, (std::vector<int32_t>{25, 3}));
    }
  }
  EXPECT_EQ(Held("m1", 9001), 3);
  // Status 2 marks a claimed mail; the read check further down expects 1 for a mail that was only
  // read.
  EXPECT_EQ(Count("SELECT status FROM mails WHERE mail_id = " + std::to_string(gift)), 2);
  // Read marks the owner's unread mail; delete takes a claimed or plain mail, never an open one.
  ASSERT_TRUE(game->SendMail("m1", "Later", "unclaimed", "system", 30, {{0, "", 5}}));
  const int32_t open = MailOf("m1");
  for (auto [sender, id] : std::vector<std::pair<std::string, int32_t>>{{"m2", note}, {"m1", note}}) {
    net::C2S_ReadMail read;
    read.uid = sender;
    read.mailId = id;
    EXPECT_TRUE(Exchange(read, sender).empty()) << "a notice is not answered";
  }
  EXPECT_EQ(Count("SELECT status FROM mails WHERE mail_id = " + std::to_string(note)), 1);
  // Of the three mails of m1, the read note and the claimed gift go. The request of m2 and the one
  // for the unclaimed mail have no effect, so one mail is left.
  for (auto [sender, id] : std::vector<std::pair<std::string, int32_t>>{{"m2", note}, {"m1", open}, {"m1", note}, {"m1", gift}}) {
    net::C2S_DeleteMail del;
    del.uid = sender;
    del.mailId = id;
    Exchange(del, sender);
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = 'm1'"), 1) << "only the open attachment stays";
  // The attachment row must survive with its mail, or the reward could no longer be claimed.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mail_items WHERE mail_id = " + std::to_string(open)), 1);
}

TEST_F(MailSignTest, TheDailySignInGrantsTheDaysRowOncePerDay) {
  struct Case {
    const char* name;
    std::string uid;
    int64_t advanceDays;
    int16_t code;
    int diamond, crystal;
  };
  // Day one adds 50 diamonds (30 to 80) and day two 5 crystal. A repeat on the same day is 4045,
  // while a day without a row is 4046; both leave the balances as they were.
  const std::vector<Case> cases = {
      {"another account", "m2", 0, 4001, 30, 0},
      {"day one", "m1", 0, 2001, 80, 0},
      {"again the same day", "m1", 0, 4045, 80, 0},
      {"day two", "m1", 1, 2001, 80, 5},
      {"no row for day three", "m1", 1, 4046, 80, 5},
  };
  for (const Case& c : cases) {
    // Moves the game's clock by whole days before the request, so a case with 0 stays on the day
    // of the one before it.
    clockSeconds += c.advanceDays * 86400;
    net::C2S_DailySign m;
    m.uid = c.uid;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_DailySign>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(Held("m1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("m1", 4), c.crystal) << c.name;
    if (c.code == 2001) {
      EXPECT_FALSE(reply->itemData->typeArray->empty()) << c.name;
    }
  }
  // Counts the two days granted; the refused third day must not move it on.
  EXPECT_EQ(Count("SELECT daily_days FROM sign_ins WHERE uid = 'm1'"), 2);
  EXPECT_EQ(Held("m1", 9001), 2);
  // A refused request in another account's name must not even create that account's row.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM sign_ins WHERE uid = 'm2'"), 0);
}

TEST_F(MailSignTest, TheTwentyEightDaySignInTakesMakeUpsOnlyForMissedDays) {
  // Returns a copy, since the reply pointer refers to the local list of replies. The check is an
  // EXPECT because gtest's ASSERT macros only work in functions that return void; without a reply
  // the caller gets a default message.
  auto sign = [&](int type, const std::string& uid = "m1") {
    net::C2S_TwentyEightDaysSign m;
    m.uid = uid;
    m.signType = type;
    auto replies = Exchange(m);
    auto* reply = As<net::S2C_TwentyEightDaysSign>(replies, 0);
    EXPECT_TRUE(reply);
    return reply ? *reply : net::S2C_TwentyEightDaysSign{};
  };
  struct Case {
    const char* name;
    std::string uid;
    int64_t advanceDays;
    int type;
    int16_t code;
    int diamond, signDay;
    std::vector<int32_t> state;
    int advertsWatched = 0;  // reported by the channel before the request
  };
  // Two days later the third row's day is missed; the make-up takes it, whichever day was touched.
  const std::vector<Case> cases = {
      {"another account", "m2", 0, 0, 4001, 30, 0, {}},
      {"a make-up before today's", "m1", 0, 1, 4046, 30, 0, {0, 0, 0}},
      {"today", "m1", 0, 0, 2001, 40, 1, {1, 0, 0}},
      {"today again", "m1", 0, 0, 4045, 40, 1, {1, 0, 0}},
      {"nothing missed to make up", "m1", 0, 1, 4046, 40, 1, {1, 0, 0}},
      {"two days later", "m1", 2, 0, 2001, 40, 2, {1, 1, 2}},
      {"a make-up on the client's word alone", "m1", 0, 1, 4047, 40, 2, {1, 1, 2}},
      {"the missed day made up after a watched advert", "m1", 0, 1, 2001, 70, 3, {1, 1, 1}, 2},
      {"a second make-up", "m1", 0, 1, 4046, 70, 3, {1, 1, 1}, 1},
  };
  for (const Case& c : cases) {
    clockSeconds += c.advanceDays * 86400;
    // Adverts are recorded on the server's side before the request. The same make-up is refused
    // with 4047 without one and accepted with one, while 4046 says that no day is missed, whatever
    // the credits.
    for (int i = 0; i < c.advertsWatched; ++i) game->RecordWatchedAdvert("m1");
    const auto reply = sign(c.type, c.uid);
    EXPECT_EQ(reply.rtCode, c.code) << c.name;
    EXPECT_EQ(Held("m1", 0), c.diamond) << c.name;
    EXPECT_EQ(reply.signDay, c.signDay) << c.name;
    // The refusal for another account carries no state at all, which value_or turns into the empty
    // list of that case.
    EXPECT_EQ(reply.refreshState.value_or(std::vector<int32_t>{}), c.state) << c.name;
  }
  EXPECT_EQ(Held("m1", 4), 10);
  // The make-up spent one of its two adverts; the refused second make-up spent none.
  EXPECT_EQ(Count("SELECT credits FROM adverts WHERE uid = 'm1'"), 2);
  // A new cycle starts after the last row's day.
  clockSeconds += 86400;
  // The clock is now three days past the first sign-in, on day 4 of a table of three rows, so the
  // view must show day 1 with nothing signed.
  net::C2S_TwentyEightDaysSignRefreshView view;
  view.uid = std::string("m1");
  const auto replies = Exchange(view);
  auto* fresh = As<net::S2C_TwentyEightDaysSignRefreshView>(replies, 0);
  ASSERT_TRUE(fresh);
  EXPECT_EQ(fresh->day, 1);
  EXPECT_EQ(fresh->signDay, 0);
}

TEST_F(MailSignTest, TheDollMachinesPrizeIsTheServersDrawInItsReply) {
  struct Case {
    const char* name;
    std::string uid;
    int moneyType;
    int16_t code;
    int diamond;
    int prizeType;
    std::string prize;
    int64_t plays;
  };
  // A type that is no price gives 4001, a valid one the account cannot pay 4010. Only the first
  // play is charged, 30 to 10 diamonds, so the next one falls short of 20 and the count of plays
  // stays at 1.
  const std::vector<Case> cases = {
      {"another account", "m2", 0, 4001, 30, 0, "", 0},
      {"a currency that does not pay", "m1", 4, 4001, 30, 0, "", 0},
      {"coins short", "m1", 3, 4010, 30, 0, "", 0},
      {"first play: the first-play row", "m1", 0, 2001, 10, 1, "Pistol", 1},
      {"diamonds short", "m1", 0, 4010, 10, 0, "", 1},
  };
  for (const Case& c : cases) {
    net::C2S_PlayDollMachine m;
    m.uid = c.uid;
    m.useMoneyType = c.moneyType;
    const auto replies = Exchange(m);
    ASSERT_EQ(replies.size(), 1u) << c.name << ": the prize travels in the reply alone";
    auto* reply = As<net::S2C_PlayDollMachine>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->moneyData->diamond, c.diamond) << c.name;
    EXPECT_EQ(Held("m1", 0), c.diamond) << c.name;
    EXPECT_EQ(reply->prizeType, c.prizeType) << c.name;
    EXPECT_EQ(reply->prizeItemId.value_or("?"), c.prize) << c.name;
    // MAX makes the query return one row even when the account has none yet, and COALESCE turns
    // its NULL into 0.
    EXPECT_EQ(Count("SELECT COALESCE(MAX(doll_plays), 0) FROM sign_ins WHERE uid = 'm1'"), c.plays) << c.name;
  }
  // Adds exactly the price of one play in coins, so the balance ends at 0. As this is the second
  // play, the prize must come from the ordinary row.
  ASSERT_TRUE(PlayerLedger(game->store()).Add("m1", 3, 10));
  net::C2S_PlayDollMachine coins;
  coins.uid = std::string("m1");
  coins.useMoneyType = 3;
  const auto replies = Exchange(coins);
  auto* later = As<net::S2C_PlayDollMachine>(replies, 0);
  ASSERT_TRUE(later);
  EXPECT_EQ(later->rtCode, 2001);
  EXPECT_EQ(later->moneyData->dollMatchineCoin, 0);
  EXPECT_EQ(later->prizeType, 1);
  EXPECT_EQ(later->prizeItemId.value_or(""), "Shotgun") << "the later play's row";
  EXPECT_EQ(Count("SELECT doll_plays FROM sign_ins WHERE uid = 'm1'"), 2);
}

// A reader that knows only the reply's older fields reads its balances and stops before the prize.
TEST_F(MailSignTest, TheDollMachinesPrizeFollowsTheOlderFieldsOfItsReply) {
  net::C2S_PlayDollMachine m;
  m.uid = std::string("m1");
  m.useMoneyType = 0;
  const auto replies = Exchange(m);
  auto* reply = As<net::S2C_PlayDollMachine>(replies, 0);
  ASSERT_TRUE(reply);
  net::StreamBuffer full;
  reply->Encode(full);
  // Holds the same leading fields but leaves the prize unset, so its encoding shows where those
  // fields lie.
  net::S2C_PlayDollMachine older;
  older.rtCode = reply->rtCode;
  older.dgMessage = reply->dgMessage;
  older.moneyData = reply->moneyData;
  net::StreamBuffer head;
  older.Encode(head);
  const std::vector<uint8_t> a = full.ToArray(), b = head.ToArray();
  // Also keeps the comparison below in bounds, as this form of std::equal does not check the
  // length of its second range.
  ASSERT_GT(a.size(), b.size());
  // The last 6 bytes are left out because the unset prize fields are encoded there and may differ
  // from the real prize.
  EXPECT_TRUE(std::equal(b.begin(), b.end() - 6, a.begin())) << "the older fields keep their bytes and places";
}

TEST_F(MailSignTest, RedeemCodesAreClaimedOncePerAccountAndKind) {
  // GIFT1 has a single use and shares the kind "launch" with GIFT2, and OLD expired a second ago.
  // Each code can so be refused for a reason of its own.
  ASSERT_TRUE(AddRedeemCode(game->store(), "GIFT1", "launch", 1, 0, "Launch", {{0, "", 7}}));
  ASSERT_TRUE(AddRedeemCode(game->store(), "GIFT2", "launch", -1, 0, "Launch", {{0, "", 7}}));
  ASSERT_TRUE(AddRedeemCode(game->store(), "OLD", "old", -1, clockSeconds - 1, "Old", {{0, "", 7}}));
  struct Case {
    const char* name;
    std::string sender, uid, code;
    int16_t code_;
    int64_t mails;
  };
  // The order sets up the refusals: once m1 has claimed GIFT1, its repeat is 4062, GIFT2 of the
  // same kind is 4066, and m2 finds GIFT1 used up, 4065. The repeat by m1 shows that "already
  // claimed" is answered before "no uses left".
  const std::vector<Case> cases = {
      {"another account", "m1", "m2", "GIFT1", 4001, 0},
      {"empty", "m1", "m1", "", 4061, 0},
      {"unknown", "m1", "m1", "NOPE", 4061, 0},
      {"expired", "m1", "m1", "OLD", 4063, 0},
      {"claimed", "m1", "m1", "GIFT1", 2001, 1},
      {"again", "m1", "m1", "GIFT1", 4062, 1},
      {"same kind", "m1", "m1", "GIFT2", 4066, 1},
      {"no uses left", "m2", "m2", "GIFT1", 4065, 1},
      {"the review code from the settings", "m1", "m1", "REVIEW2026AB", 2001, 2},
      {"the review code again", "m1", "m1", "REVIEW2026AB", 4062, 2},
  };
  for (const Case& c : cases) {
    net::C2S_Exchange m;
    m.uid = c.uid;
    m.ExchangeCode = c.code;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_Exchange>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code_) << c.name;
    EXPECT_EQ(reply->IsExchange, c.code_ == 2001) << c.name;
    // The mails counted are always those of m1, also in the case that m2 sends.
    EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = 'm1'"), c.mails) << c.name << ": the rewards come by mail";
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = 'm2'"), 0);
  EXPECT_EQ(Held("m1", 0), 30) << "granted when the mail is claimed";
}

}  // namespace
}  // namespace gameserver
