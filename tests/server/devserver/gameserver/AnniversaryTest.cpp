// The anniversary answered from the game server's database: each request case with its reply
// code and the rows after it.

#include <gtest/gtest.h>

#include <functional>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

// Sends the anniversary's requests to a game server and, after each one, compares the reply with
// the account's balances and its anniversary row in the database. SetUp replaces the tables these
// requests read with tiny ones, so that prices and rewards can be followed by hand. The entries of
// a case table share one account and one clock, so they run in order and each starts from what the
// entries before it left. Refused requests are checked as closely as accepted ones, because they
// must leave balances and progress alone.
class AnniversaryTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    // The base set-up runs first and StartGame last, so the server comes up with these tables
    // already written.
    RowsServerFixture::SetUp();
    WriteRows("AnniversarySignConfig", "1$1001\n2$1002\n");
    // Box 1001 holds 50 of item 0, the diamonds. Box 1002 pairs two lists by position: 5 of item 4
    // and 2 of item 9001.
    WriteRows("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$4;9001$;$5;2$\n");
    WriteRows("AnniversaryRewardConfig", "1$0$0$$100$100$1201$50\n2$0$4$$20$100$1201$20\n3$1$0$$5$0$1201$0\n");
    WriteRows("AnniversaryPoolConfig", "1$600;300;100$1;2$30;70$1;2$10$5\n");
    WriteRows("BaseSettingConfig", "AnniversaryMap$0$0$0$$1202;10$$\nAnniversaryCrystalExchange$0$0$0$$2;0;1002$$\n"
                                   "AnniversaryLotteryNum$0$0$0$$1;50$$\n");
    WriteRows("ForgingConfig", "Gun_A$0$$10$100$0$n\nBottle_Heal$0$$10$200$0$n\n");
    StartGame(GameServerSettings{}, {"a1", "a2"});
  }
  int Cake() { return static_cast<int>(Count("SELECT cake FROM anniversary WHERE uid = 'a1'")); }
};

TEST_F(AnniversaryTest, TheSignInGivesEachDaysBoxOncePerDay) {
  struct Case {
    const char* name;
    std::string uid;
    int64_t advance;
    int16_t code;
    int boxId, days, diamond, crystal;
  };
  // Day one's box takes the diamonds from 30 to 80 and day two's adds 5 of item 4. The last entry
  // moves on another day and is still refused: the table has two rows and both are signed.
  const std::vector<Case> cases = {
      {"another account's uid", "a2", 0, 4001, 0, -1, 30, 0},
      {"day one", "a1", 0, 2001, 1001, 1, 80, 0},
      {"day one again", "a1", 0, 4033, 0, 1, 80, 0},
      {"day two", "a1", 86400, 2001, 1002, 2, 80, 5},
      {"every day signed", "a1", 86400, 4033, 0, 2, 80, 5},
  };
  for (const Case& c : cases) {
    clockSeconds += c.advance;
    net::C2S_AnniversarySign m;
    m.uid = c.uid;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_AnniversarySign>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->itemData->boxID, c.boxId) << c.name;
    EXPECT_EQ(Count("SELECT sign_days FROM anniversary WHERE uid = 'a1'"), c.days) << c.name;
    EXPECT_EQ(Held("a1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("a1", 4), c.crystal) << c.name;
  }
  EXPECT_EQ(Held("a1", 9001), 2);
  net::S2C_Login login;
  FillAnniversaryState(*game, "a1", login);
  EXPECT_EQ(login.anniversaryInfoData->finishAnniversarySignDay, 2);
  EXPECT_TRUE(login.anniversaryInfoData->isFinishAnniversarySign);
}

TEST_F(AnniversaryTest, ExchangesAndDrawsArePricedByTheRowsAndLeaveThePoolAtTheirLimit) {
  PlayerLedger(game->store()).Add("a1", 1201, 60);
  struct ExchangeCase {
    const char* name;
    std::string uid;
    int32_t id;
    int16_t code;
    int crystals, diamond;
    std::vector<int32_t> states;
  };
  // Reward 1 costs 50 of item 1201 and gives 100 diamonds: 60 falls to 10 and 30 rises to 130. The
  // repeat is answered 4033 although 10 could not pay 50 either, so the limit is checked before
  // the balance. Reward 2 costs 20 and fails on the balance, 4010.
  const std::vector<ExchangeCase> exchanges = {
      {"another account's uid", "a2", 1, 4001, 60, 30, {0, 0, 0}},
      {"a showcase reward", "a1", 3, 4001, 60, 30, {0, 0, 0}},
      {"an unknown reward", "a1", 99, 4001, 60, 30, {0, 0, 0}},
      {"exchanged", "a1", 1, 2001, 10, 130, {1, 0, 0}},
      {"at its limit", "a1", 1, 4033, 10, 130, {1, 0, 0}},
      {"short of the price", "a1", 2, 4010, 10, 130, {1, 0, 0}},
  };
  for (const ExchangeCase& c : exchanges) {
    net::C2S_AnniversaryExchangeReward m;
    m.uid = c.uid;
    m.index = c.id;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_AnniversaryExchangeReward>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(Held("a1", 1201), c.crystals) << c.name;
    EXPECT_EQ(Held("a1", 0), c.diamond) << c.name;
    EXPECT_EQ(*reply->rewardStateArray, c.states) << c.name;
  }

  // Only reward 2 is left, twice: the draws take it, then the pool is empty.
  struct DrawCase {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int32_t type;
    int16_t code;
    int money, cake, crystal;
  };
  // A draw costs 50 of item 1. Five would cost exactly the 250 just added, so that refusal comes
  // from the pool, which has two rewards left, and not from the price. Two single draws then take
  // 250 to 200 and 150, each giving 20 of item 4.
  const std::vector<DrawCase> draws = {
      {"another account's uid", nullptr, "a2", 0, 4001, 0, -1, 0},
      {"an unknown kind", nullptr, "a1", 2, 4001, 0, -1, 0},
      {"short of the price", nullptr, "a1", 0, 4010, 0, -1, 0},
      {"five draws past the pool", [this] { PlayerLedger(game->store()).Add("a1", 1, 250); }, "a1", 1, 4001, 250, -1, 0},
      {"one draw", nullptr, "a1", 0, 2001, 200, 1, 20},
      {"the last one", nullptr, "a1", 0, 2001, 150, 2, 40},
      {"an empty pool", nullptr, "a1", 0, 4001, 150, 2, 40},
  };
  for (const DrawCase& c : draws) {
    // The top-up runs here and not when the table is built, so the entries before it still see a
    // balance of 0.
    if (c.before) c.before();
    net::C2S_GetAnniversaryLotteryReward m;
    m.uid = c.uid;
    m.type = c.type;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_GetAnniversaryLotteryReward>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->itemData->typeArray->size(), c.code == 2001 ? 1u : 0u) << c.name;
    EXPECT_EQ(Held("a1", 1), c.money) << c.name;
    EXPECT_EQ(Cake(), c.cake) << c.name;
    EXPECT_EQ(Held("a1", 4), c.crystal) << c.name;
  }

  // The cake opens its box once its progress reaches the row's target.
  for (auto [code, cake, crystal] : std::vector<std::tuple<int16_t, int, int>>{{2001, 0, 45}, {4010, 0, 45}}) {
    // Two draws filled the cake, so the first request empties it and pays box 1002: 40 + 5 = 45.
    // The second finds no progress, is answered 4010 and pays nothing.
    net::C2S_AnniversaryCakeInfoData m;
    m.uid = std::string("a1");
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_AnniversaryCakeInfoData>(replies, 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rtCode, code);
    EXPECT_EQ(reply->curNum, cake);
    EXPECT_EQ(Held("a1", 4), crystal);
  }
  net::C2S_OpenAnniversaryRewardView view;
  view.uid = std::string("a1");
  const auto replies = Exchange(view);
  auto* reply = As<net::S2C_OpenAnniversaryRewardView>(replies, 0);
  ASSERT_TRUE(reply);
  // Reward 2 was drawn twice and still reads 1, so these entries are flags and not counts of
  // rewards taken.
  EXPECT_EQ(*reply->rewardStateArray, (std::vector<int32_t>{1, 1, 0}));
  EXPECT_EQ(reply->anniversCystalNum, 10);
}

TEST_F(AnniversaryTest, TheDragonsPotionIsTheServersAndTheHitIsPricedByTheRow) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int16_t code;
    int energy, potions;
  };
  // A hit costs 10 of item 1202, so 15 leaves 5, too little for another. The refusal naming a2
  // still reports 15, the balance of a1.
  const std::vector<Case> cases = {
      {"short of energy", nullptr, "a1", 4010, 0, 0},
      {"another account's uid", [this] { PlayerLedger(game->store()).Add("a1", 1202, 15); }, "a2", 4001, 15, 0},
      {"a hit", nullptr, "a1", 2001, 5, 1},
      {"short again", nullptr, "a1", 4010, 5, 1},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    net::C2S_AnniversaryHitDragon m;
    m.uid = c.uid;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_AnniversaryHitDragon>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->energy, c.energy) << c.name;
    EXPECT_EQ(*reply->potion, c.code == 2001 ? "Bottle_Heal" : "") << c.name << ": the only potion row";
    EXPECT_EQ(Count("SELECT COUNT(*) FROM potions WHERE uid = 'a1'"), c.potions) << c.name;
  }
  net::S2C_Login login;
  FillAnniversaryState(*game, "a1", login);
  EXPECT_EQ(*login.potionSerialize, (std::vector<net::String>{std::string("Bottle_Heal")}));
}

}  // namespace
}  // namespace gameserver
