// The fire book answered from the game server's database: task rewards and experience boxes,
// each request case with its reply code and the rows after it; the transfer reward refused.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/RowsServerFixture.h"

namespace gameserver {
namespace {

using Ints = std::vector<int32_t>;

// Fixture for tests that send fire book requests to a game server reading small config tables
// written here. Runs are counted from rows in the settlements table, so a test makes progress by
// inserting rows instead of playing. The cases in a test share one server and database and build
// on each other, so their order matters.
class FireBookTest : public test::RowsServerFixture {
 protected:
  void SetUp() override {
    RowsServerFixture::SetUp();
    // Slot 0: level 1 (2 runs, no box), level 2 (3 runs, box 1001); slot 1: level 1 (5 runs).
    WriteRows("FireBookConfig", "1$1$1$2$0$T1\n2$2$1$3$1001$T1b\n3$1$2$5$0$T2\n");
    // Box 1001 pays 50 and box 1002 pays 7 of money type 0. The different amounts let a balance
    // show which box was opened.
    WriteRows("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$0$$7$\n");
    GameServerSettings s;
    // All seven experience boxes name the same row, so each one opened adds exactly 7.
    s.fireBookBoxes = Ints(7, 1002);
    // The rows are written before the game starts; a test that changes them has to call StartGame
    // again.
    StartGame(s, {"t1", "t2"});
  }
  // Inserts counted settlements for t1 straight into the database. ASSERT_EQ in this helper
  // returns from the helper alone, so the calling test carries on after a failed insert.
  void Settle(int runs) {
    for (int i = 0; i < runs; ++i) {
      const std::string sql = "INSERT INTO settlements (uid, room_id, counted_at) VALUES ('t1', 'room" +
                              std::to_string(nextRoom++) + "', 1);";
      ASSERT_EQ(sqlite3_exec(game->store().Handle(), sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    }
  }
  // Never reset within a test, so every settlement names a different room.
  int nextRoom = 0;
};

// Each case starts from the state the one before it left. The first two runs make slot 0 ready (2
// of 2) while slot 1 stands at 2 of 5. Claiming slot 0 gives 50 experience and restarts its count
// at level 2. Three more runs complete both slots (3 of 3 and 5 of 5), and collecting them brings
// experience to 150 and diamonds from 30 to 80.
TEST_F(FireBookTest, ATaskIsCollectedOnceWhenItsRunsAreCountedAndMovesItsSlotOn) {
  struct Case {
    const char* name;
    // Runs settled before this case's request, on top of those from earlier cases.
    int settleFirst;
    std::string uid;
    int getType, index;
    int16_t code;
    // One entry per slot. In states, 0 is not reached, 1 is ready and 2 is a taken last level.
    Ints levels, states, progress;
    int exp, diamond;
  };
  const std::vector<Case> cases = {
      {"another account's uid", 2, "t2", 0, 0, 4001, {1, 1}, {1, 0}, {2, 2}, 0, 30},
      {"an unknown slot", 0, "t1", 0, 2, 4001, {1, 1}, {1, 0}, {2, 2}, 0, 30},
      {"collect one without a slot", 0, "t1", 0, -1, 4001, {1, 1}, {1, 0}, {2, 2}, 0, 30},
      {"an unknown kind", 0, "t1", 2, -1, 4001, {1, 1}, {1, 0}, {2, 2}, 0, 30},
      {"not reached", 0, "t1", 0, 1, 4060, {1, 1}, {1, 0}, {2, 2}, 0, 30},
      {"the first level", 0, "t1", 0, 0, 2001, {2, 1}, {0, 0}, {0, 2}, 50, 30},
      {"the next level from zero", 0, "t1", 0, 0, 4060, {2, 1}, {0, 0}, {0, 2}, 50, 30},
      {"every ready task, the box of one", 3, "t1", 1, -1, 2001, {2, 1}, {2, 2}, {3, 5}, 150, 80},
      {"the last level, claimed twice", 0, "t1", 0, 0, 4033, {2, 1}, {2, 2}, {3, 5}, 150, 80},
      {"nothing ready to collect", 4, "t1", 1, -1, 4060, {2, 1}, {2, 2}, {3, 5}, 150, 80},
  };
  for (const Case& c : cases) {
    Settle(c.settleFirst);
    net::C2S_FireBookGetReward m;
    m.uid = c.uid;
    m.getType = c.getType;
    m.index = c.index;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_FireBookGetReward>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    // The arrays are compared for refusals too, so a refused reply must still carry t1's current
    // book.
    EXPECT_EQ(*reply->taskLevelArray, c.levels) << c.name;
    EXPECT_EQ(*reply->taskStateArray, c.states) << c.name;
    EXPECT_EQ(*reply->taskProcessArray, c.progress) << c.name;
    EXPECT_EQ(reply->curExp, c.exp) << c.name;
    // MAX over no rows yields one NULL row, which IFNULL turns into 0, so the query also works
    // before the first claim has stored anything.
    EXPECT_EQ(Count("SELECT IFNULL(MAX(exp), 0) FROM fire_book WHERE uid = 't1';"), c.exp) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t2", 0), 30) << c.name;
    if (c.code == 2001 && c.getType == 1) {
      EXPECT_EQ(reply->itemData->boxID, 0) << "two tasks name no one box";
      EXPECT_EQ(*reply->itemData->numArray, Ints{50}) << c.name;
    }
  }
  // The refused request that named t2 must not have created a book for it.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM fire_book WHERE uid = 't2';"), 0);
}

TEST_F(FireBookTest, ABoxRequestOpensTheFirstReadyBoxOnce) {
  // Five runs make both slots ready at level 1, and three more complete slot 0's level 2. The
  // three claims give 50 experience each, and box 1001 raises the diamonds from 30 to 80.
  for (auto [runs, index] : std::vector<std::pair<int, int>>{{5, 0}, {0, 1}, {3, 0}}) {  // 150 experience
    Settle(runs);
    net::C2S_FireBookGetReward m;
    m.uid = std::string("t1");
    m.getType = 0;
    m.index = index;
    const auto replies = Exchange(m);
    ASSERT_EQ(As<net::S2C_FireBookGetReward>(replies, 0)->rtCode, 2001);
  }
  struct Case {
    const char* name;
    std::string uid;
    int16_t code;
    // 150 experience reaches three of the seven boxes. A request names no box, so each success
    // turns the first 1 into a 2.
    Ints boxes;
    int diamond;
  };
  const std::vector<Case> cases = {
      {"another account's uid", "t2", 4001, {1, 1, 1, 0, 0, 0, 0}, 80},
      {"the first ready box", "t1", 2001, {2, 1, 1, 0, 0, 0, 0}, 87},
      {"the next one", "t1", 2001, {2, 2, 1, 0, 0, 0, 0}, 94},
      {"the third", "t1", 2001, {2, 2, 2, 0, 0, 0, 0}, 101},
      {"none reached", "t1", 4060, {2, 2, 2, 0, 0, 0, 0}, 101},
  };
  for (const Case& c : cases) {
    net::C2S_FireBookGetBox m;
    m.uid = c.uid;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_FireBookGetBox>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->boxStateArray, c.boxes) << c.name;
    // Opening a box does not spend experience.
    EXPECT_EQ(reply->curExp, 150) << c.name;
    EXPECT_EQ(*reply->numArray, c.code == 2001 ? Ints{7} : Ints{}) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
  }
  net::C2S_FireBookRefreshView view;
  view.uid = std::string("t1");
  const auto replies = Exchange(view);
  auto* reply = As<net::S2C_FireBookRefreshView>(replies, 0);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 2001);
  const net::S2C_FireBookRefreshView login = FireBookState(*game, "t1");
  EXPECT_EQ(*reply->boxStateArray, *login.boxStateArray) << "the login reply shows the same book";
  EXPECT_EQ(*reply->taskStateArray, (Ints{2, 2}));
  EXPECT_EQ(*reply->taskProcessArray, (Ints{3, 5})) << "a taken last level shows its progress full";
  view.uid = std::string("t2");
  const auto refused = Exchange(view);
  ASSERT_TRUE(As<net::S2C_FireBookRefreshView>(refused, 0));
  EXPECT_EQ(As<net::S2C_FireBookRefreshView>(refused, 0)->rtCode, 4001);
}

// One run makes both slots ready, but slot 1's box 9999 has no treasure row. Collecting all must
// then fail as a whole, leaving slot 0 unclaimed although its own task is valid.
TEST_F(FireBookTest, ACollectionWithATaskBoxNamingNoRowMovesNoSlot) {
  WriteRows("FireBookConfig", "1$1$1$1$0$T1\n2$1$2$1$9999$T2\n");
  GameServerSettings s;
  StartGame(s, {});
  defaultSender = "t1";
  Settle(1);
  net::C2S_FireBookGetReward m;
  m.uid = std::string("t1");
  m.getType = 1;
  m.index = -1;
  const auto replies = Exchange(m);
  auto* reply = As<net::S2C_FireBookGetReward>(replies, 0);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 4001);
  EXPECT_EQ(*reply->taskStateArray, (Ints{1, 1})) << "both still ready";
  EXPECT_EQ(reply->curExp, 0);
  // No task row at all shows that slot 0's claim was not stored before slot 1's box was refused.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM fire_book_tasks;"), 0);
  EXPECT_EQ(Held("t1", 0), 30);
}

// No account of this server came from a test server: every view says so and every claim is
// refused, whoever asks.
TEST_F(FireBookTest, TheTransferRewardIsShownToNoneAndRefused) {
  for (auto [uid, viewCode, claimCode] : std::vector<std::tuple<std::string, int16_t, int16_t>>{
           {"t1", 2001, 4060}, {"t2", 4001, 4001}}) {
    net::C2S_TransferRewardView view;
    view.uid = uid;
    const auto views = Exchange(view);
    auto* shown = As<net::S2C_TransferRewardView>(views, 0);
    ASSERT_TRUE(shown) << uid;
    EXPECT_EQ(shown->rtCode, viewCode) << uid;
    EXPECT_EQ(shown->transferPlayer, 0) << uid;
    net::C2S_TransferRewardExchange exchange;
    exchange.uid = uid;
    exchange.type = 3;
    exchange.name = std::string("BloodMage1");
    exchange.num = 1;
    exchange.index = 0;
    const auto exchanged = Exchange(exchange);
    ASSERT_TRUE(As<net::S2C_TransferRewardExchange>(exchanged, 0)) << uid;
    EXPECT_EQ(As<net::S2C_TransferRewardExchange>(exchanged, 0)->rtCode, claimCode) << uid;
    net::C2S_TransferRewardOpenBox box;
    box.uid = uid;
    box.boxindex = 0;
    const auto opened = Exchange(box);
    ASSERT_TRUE(As<net::S2C_TransferRewardOpenBox>(opened, 0)) << uid;
    EXPECT_EQ(As<net::S2C_TransferRewardOpenBox>(opened, 0)->rtCode, claimCode) << uid;
    EXPECT_EQ(Held("t1", 0), 30) << uid;
  }
  // The login reply is filled by a separate call, so it is checked apart from the view request.
  net::S2C_Login login;
  FillEventState(*game, "t1", login);
  ASSERT_TRUE(login.transferReward);
  EXPECT_EQ(login.transferReward->transferPlayer, 0);
}

TEST(FireBookBoxes, TheDefaultBoxesAreShippedRows) {
  GameServerSettings s;
  GameServer server(s);
  for (int32_t box : s.fireBookBoxes) EXPECT_TRUE(server.config().TreasureContents(box)) << box;
}

TEST(TransferRows, TheShippedRowsFillTheBoxesAndSkinsThatTheSettingsLeaveOpen) {
  GameServer shipped{GameServerSettings{}};
  const auto& boxes = shipped.settings().transferBoxes;
  const std::vector<int> ids = shipped.config().SettingInts("TransferBoxes");
  // The sizes must match because the loop below uses one index for both lists.
  ASSERT_EQ(ids.size(), boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const auto contents = shipped.config().TreasureContents(ids[i]);
    ASSERT_TRUE(contents) << ids[i];
    ASSERT_EQ(boxes[i].size(), contents->size()) << "box " << i;
    for (std::size_t k = 0; k < contents->size(); ++k) {
      EXPECT_EQ(boxes[i][k].type, (*contents)[k].type);
      EXPECT_EQ(boxes[i][k].num, (*contents)[k].num);
    }
  }
  // Without this, an empty skin list would pass the loop below unchecked.
  ASSERT_FALSE(shipped.settings().transferSkins.empty());
  for (const std::string& skin : shipped.settings().transferSkins) {
    EXPECT_TRUE(shipped.config().skins().TryGet(skin)) << skin << " is a shipped skin";
  }

  // A deployment that names its own keeps them.
  GameServerSettings own;
  // Only box 1 is named, yet box 0 must stay empty: naming one box keeps the shipped rows out of
  // all of them.
  own.transferBoxes[1] = {{0, "", 5}};
  own.transferSkins = {"Other1"};
  GameServer named{own};
  EXPECT_TRUE(named.settings().transferBoxes[0].empty());
  EXPECT_EQ(named.settings().transferBoxes[1].size(), 1u);
  EXPECT_EQ(named.settings().transferSkins, std::vector<std::string>{"Other1"});
}

}  // namespace
}  // namespace gameserver
