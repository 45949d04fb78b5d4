// The test-server account transfer: the sender's own account goes with every row kept for it;
// a request naming another account deletes nothing. A transferred account's card exchanges:
// checked against the server's own list of each tier and spent from that tier. Its event's boxes
// and skins: each box once from its day, each skin once for a point.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

class TransferTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    // Orange O1 and O2 (rarity 3), purple P1 (rarity 2); materials 501 and 502.
    WriteRows("NewCardPackageConfig", "O1$0$0$0$1$501$5;10$3$0$$$$\nP1$0$0$0$1$502$5;10$2$0$$$$\nO2$0$0$0$1$501$5;10$3$0$$$$\n");
    StartGame({}, {"t1", "t2"});
    game->store().AddFriendship("t1", "t2", 5);
    PlayerLedger(game->store()).Add("t1", 4, 7);
    PlayerLedger(game->store()).Add("t2", 4, 9);
  }
  int16_t Transfer(const std::string& named, const std::string& sender) {
    net::C2S_Transfer m;
    m.uid = named;
    const auto replies = Exchange(m, sender);
    auto* reply = As<net::S2C_Transfer>(replies, 0);
    EXPECT_NE(reply, nullptr);
    return reply ? reply->rtCode : 0;
  }
  int64_t RowsOf(const std::string& uid) {
    return Count("SELECT (SELECT COUNT(*) FROM accounts WHERE uid = '" + uid + "') + (SELECT COUNT(*) FROM heroes WHERE uid = '" +
                 uid + "') + (SELECT COUNT(*) FROM materials WHERE uid = '" + uid + "');");
  }
};

TEST_F(TransferTest, OnlyTheSendersOwnAccountIsDeleted) {
  const int64_t t2Rows = RowsOf("t2");
  ASSERT_GT(t2Rows, 1);
  EXPECT_EQ(Transfer("t2", "t1"), 4001) << "another account's uid";
  EXPECT_EQ(RowsOf("t2"), t2Rows) << "that account intact";
  EXPECT_TRUE(game->store().Find("t1")) << "and the sender's as well";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM friends;"), 2);

  EXPECT_EQ(Transfer("t1", "t1"), 2001);
  EXPECT_FALSE(game->store().Find("t1"));
  EXPECT_EQ(RowsOf("t1"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM friends;"), 0) << "both sides of its friendships";
  EXPECT_EQ(RowsOf("t2"), t2Rows);
  EXPECT_EQ(Held("t2", 4), 9);
  EXPECT_EQ(Transfer("t1", "t1"), 4001) << "an account already gone";
}

TEST_F(TransferTest, ACardExchangeIsCheckedAgainstTheServersTierListAndSpendsThatTier) {
  GrantTransferCards(game->store(), "t1", 1, 2);
  net::C2S_TransferRewardView view;
  view.uid = std::string("t1");
  const auto shown = Exchange(view);
  auto* v = As<net::S2C_TransferRewardView>(shown, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(v->transferPlayer, 2);
  EXPECT_EQ(*v->rewardOrangeCards, (std::vector<net::String>{std::string("O1"), std::string("O2")}));
  EXPECT_EQ(*v->rewardPurpleCards, (std::vector<net::String>{std::string("P1")}));
  EXPECT_EQ(v->orangeCardNum, 1);
  EXPECT_EQ(v->purpleCardNum, 2);

  struct Case {
    const char* name;
    std::string uid, sender;
    int type;
    std::string card;
    int num, index;
    int16_t code;
    int orangeLeft, purpleLeft, material501, material502, replyIndex;
  };
  const std::vector<Case> cases = {
      {"a purple exchange naming an orange card", "t1", "t1", 2, "O1", 1, 0, 4001, 1, 2, 0, 0, 0},
      {"an orange exchange naming a card of no list", "t1", "t1", 1, "Nope", 1, 0, 4001, 1, 2, 0, 0, 0},
      {"a count of two", "t1", "t1", 1, "O2", 2, 1, 4001, 1, 2, 0, 0, 1},
      {"another account's uid", "t2", "t1", 1, "O2", 1, 1, 4001, 1, 2, 0, 0, 1},
      {"an account not transferred", "t2", "t2", 1, "O2", 1, 1, 4060, 1, 2, 0, 0, 1},
      {"orange O2 at a wrong index", "t1", "t1", 1, "O2", 1, 0, 2001, 0, 2, 210, 0, 1},
      {"orange with none left", "t1", "t1", 1, "O1", 1, 0, 4010, 0, 2, 210, 0, 0},
      {"purple P1", "t1", "t1", 2, "P1", 1, 0, 2001, 0, 1, 210, 210, 0},
  };
  for (const Case& c : cases) {
    net::C2S_TransferRewardExchange m;
    m.uid = c.uid;
    m.type = c.type;
    m.name = c.card;
    m.num = c.num;
    m.index = c.index;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_TransferRewardExchange>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->index, c.replyIndex) << c.name << ": the server's own position";
    if (c.sender == "t1") {
      EXPECT_EQ(reply->orangeCardNum, c.orangeLeft) << c.name;
      EXPECT_EQ(reply->purpleCardNum, c.purpleLeft) << c.name;
    }
    EXPECT_EQ(Held("t1", 501), c.material501) << c.name;
    EXPECT_EQ(Held("t1", 502), c.material502) << c.name;
  }
  const auto after = Exchange(view);
  v = As<net::S2C_TransferRewardView>(after, 0);
  ASSERT_TRUE(v);
  EXPECT_EQ(*v->rewardOrangeCardNums, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(*v->rewardPurpleCardNums, (std::vector<int32_t>{1}));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM transfer_rewards WHERE uid = 't2';"), 0);
}

// An event that began on day 20000 (by the player clock): box 0 gives 50 diamonds, box 1 a
// material, box 2 nothing (not offered); two skins on offer.
class TransferEventTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    SetPlayerClock([this] { return now; });
    GameServerSettings s;
    s.transferBoxes = {std::vector<MailItem>{{0, "", 50}}, std::vector<MailItem>{{501, "", 3}}, std::vector<MailItem>{}};
    s.transferSkins = {"BloodMage2", "BloodMage12"};
    StartGame(s, {"t1", "t2"});
    GrantTransferEvent(game->store(), "t1", 20000, 1);
  }
  void TearDown() override {
    SetPlayerClock(nullptr);
    RowsServerFixture::TearDown();
  }
  int16_t Open(int box, const std::string& uid = "t1") {
    net::C2S_TransferRewardOpenBox m;
    m.uid = uid;
    m.boxindex = box;
    const auto replies = Exchange(m, "t1");
    auto* reply = As<net::S2C_TransferRewardOpenBox>(replies, 0);
    EXPECT_NE(reply, nullptr);
    return reply ? reply->rtCode : 0;
  }
  int16_t TakeSkin(const std::string& skin) {
    net::C2S_TransferRewardExchange m;
    m.uid = std::string("t1");
    m.type = 3;
    m.name = skin;
    m.num = 1;
    m.index = 0;
    const auto replies = Exchange(m, "t1");
    auto* reply = As<net::S2C_TransferRewardExchange>(replies, 0);
    EXPECT_NE(reply, nullptr);
    return reply ? reply->rtCode : 0;
  }
  std::unique_ptr<net::S2C_TransferRewardView> View(const std::string& uid = "t1") {
    net::C2S_TransferRewardView m;
    m.uid = uid;
    auto replies = Exchange(m, uid);
    auto* reply = As<net::S2C_TransferRewardView>(replies, 0);
    if (reply == nullptr) return nullptr;
    replies[0].release();
    return std::unique_ptr<net::S2C_TransferRewardView>(reply);
  }
  int64_t now = 20006 * 86400 + 3600;  // the event's seventh day
};

TEST_F(TransferEventTest, TheViewShowsTheDayTheBoxesAndTheSkins) {
  auto v = View();
  ASSERT_TRUE(v);
  EXPECT_EQ(v->transferPlayer, 2);
  EXPECT_EQ(v->day, 7);
  EXPECT_EQ(v->residueTime, 24 * 86400 - 3600);
  EXPECT_EQ(*v->rewardNums, (std::vector<int32_t>{0, 0, 0}));
  ASSERT_EQ(v->rewardArray->size(), 3U);
  EXPECT_EQ(*(*v->rewardArray)[0]->nums, (std::vector<int32_t>{50}));
  EXPECT_EQ(*v->rewardSkins, (std::vector<net::String>{std::string("BloodMage2"), std::string("BloodMage12")}));
  EXPECT_EQ(*v->rewardSkinNums, (std::vector<int32_t>{0, 0}));
  EXPECT_EQ(v->skinNum, 1);
  auto other = View("t2");
  ASSERT_TRUE(other);
  EXPECT_EQ(other->transferPlayer, 0) << "an account without a transfer";
}

TEST_F(TransferEventTest, EachBoxOpensOnceFromItsDay) {
  struct Case {
    const char* name;
    int64_t day;  // of the event, from 1
    int box;
    std::string uid;
    int16_t code;
    int diamonds, material;
  };
  const std::vector<Case> cases = {
      {"box 0 on day 6", 6, 0, "t1", 4060, 30, 0},
      {"box 0 for another account", 7, 0, "t2", 4001, 30, 0},
      {"box 0 on day 7", 7, 0, "t1", 2001, 80, 0},
      {"box 0 again", 8, 0, "t1", 4033, 80, 0},
      {"box 1 on day 13", 13, 1, "t1", 4060, 80, 0},
      {"box 1 on day 14", 14, 1, "t1", 2001, 80, 3},
      {"box 2, which gives nothing", 30, 2, "t1", 4001, 80, 3},
      {"a box past the three", 30, 3, "t1", 4001, 80, 3},
      {"after the event", 31, 1, "t1", 4060, 80, 3},
  };
  for (const Case& c : cases) {
    now = (20000 + c.day - 1) * 86400 + 60;
    EXPECT_EQ(Open(c.box, c.uid), c.code) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamonds) << c.name;
    EXPECT_EQ(Held("t1", 501), c.material) << c.name;
  }
  now = 20020 * 86400;
  EXPECT_EQ(*View()->rewardNums, (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(TransferEventTest, ASkinOnTheListIsTakenOnceForOnePoint) {
  struct Case {
    const char* name;
    std::string skin;
    int16_t code;
  };
  const std::vector<Case> cases = {
      {"a skin not on the list", "BloodMage3", 4001},
      {"skin 12", "BloodMage12", 2001},
      {"skin 12 again", "BloodMage12", 4033},
      {"skin 2 without points", "BloodMage2", 4010},
  };
  for (const Case& c : cases) EXPECT_EQ(TakeSkin(c.skin), c.code) << c.name;
  EXPECT_EQ(OwnedItems(game->store(), "t1", 9, "BloodMage12"), 1);
  EXPECT_EQ(OwnedItems(game->store(), "t1", 9, "BloodMage2"), 0);
  auto v = View();
  EXPECT_EQ(*v->rewardSkinNums, (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(v->skinNum, 0);
}

}  // namespace
}  // namespace gameserver
