// Daily tasks, activeness boxes, achievements, the level road, the passes, gift-pack slots,
// cards, rebates and the timed events answered from the game server's database: each request case with its reply code and the rows after it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <tuple>

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "platform/room/RoomLog.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/RowsServerFixture.h"
#include "server/devserver/gameserver/Rewards.h"

namespace gameserver {
namespace {

// Drives the reward handlers of a real game server with request messages and compares the reply
// codes, the pushed messages and the stored balances with tables of expected values. SetUp writes
// small config tables, then starts a server with the accounts t1 and t2; t1 sends unless a test
// names another sender. The case tables are stories: their rows run in order against one database
// and one clock, so a row starts from what the rows before it left, refused ones included. Moving
// or removing a row therefore shifts the expected values below it. Days pass by adding 86400 to
// clockSeconds.
class TaskRewardTest : public test::RowsServerFixture {
 protected:
  // The rows have to be on disk before StartGame, because the server loads its tables as it is
  // built. The amounts here are what the expected columns of the tests add up from, so a changed
  // number has to be followed there.
  void SetUp() override {
    RowsServerFixture::SetUp();
    // Task 20001 needs 5 runs and pays 10 of currency 0 and 10 activeness; task 30000 needs 2 runs
    // and pays 30 of currency 1 and 20 activeness.
    WriteRows("DailyTaskConfig", "20001$5$0$10$Daily_20001$10$1$1\n30000$2$1$30$Daily_30000$20$1$0\n");
    // 10003 needs one step and has both a card and chest 1001. 10004 needs two and has neither, so
    // even when finished it can be refused for wearing and for its chest.
    WriteRows("AchievementConfig", "10003$1$0$$n$t$i$Card_1$1001\n10004$2$0$$n$t$i$$0\n");
    // Box contents are parallel lists of types and amounts: 1002 holds 5 of currency 4 and 2 of
    // material 9001, while 1001 holds 50 diamonds. 210000 and 210001 are the first two
    // first-recharge boxes.
    WriteRows("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$4;9001$;$5;2$\n210000$1$1$$$0$$60$\n210001$1$1$$$4$$5$\n");
    // One row belongs to season 1 and three to season 2, the running one. Season 2 pays 50
    // diamonds, 2 of currency 2 and 5 of currency 4 on the common track, and 10, 30 and 30 of
    // currency 4 on the paid one.
    WriteRows("SeasonWarTokenConfig",
          "1$1$1$0$$100$0$4$$20$0\n3$1$2$0$$50$0$4$$10$0\n4$2$2$2$$2$0$4$$30$0\n5$3$2$4$$5$0$4$$30$0\n");
    // Row 1 sets the activeness boxes: 20 points for box 1002 and 40 for box 1001. Row 47 is an
    // exchange: one Card_1 for 10 of currency 47, five times, and 50 of currency 2 for 30
    // diamonds, once.
    WriteRows("TaskConfig", "1$0$20;40$1002;1001$0$$$$$$$$$$$$$$$Activeness_Name\n"
                        "47$1$$$0$7;2$Card_1;$1;50$47;0$$10;30$47$5;1$Rule$$$$$$Name\n"
                        // An exchange row whose ID overflows the claim ids (ID * 1000 + item).
                        "3000000$1$$$0$7;2$Card_1;$1;50$47;0$$10;30$47$5;1$Rule$$$$$$Name\n");
    // The first page trades 5 of material 9001 or 10 of 9002 for box 1001, the second 3 of 9001
    // for box 1002. A war-token level takes 100 points.
    WriteRows("BaseSettingConfig", "ExchangePanelA$0$0$1001$$9001;9002$5;10$\nExchangePanelB$0$0$0$$9001$3$1002\n"
                                   "PerWarTokenExp$0$0$100$$$$\n");
    // The four kinds of step on the road: 10 gives an item, 20 opens treasure 1, 30 unlocks
    // feature 21, and 40 names an item that has no row in OpenTreasureItemConfig.
    WriteRows("PlayerLevelConfig", "10$s$0$Diamond_100$0$n$i\n20$$1$$1$n$i\n30$$2$$21$n$i\n40$$0$Nothing$0$n$i\n");
    WriteRows("OpenTreasureConfig", "1$0$1$Diamond_100;BloodMage1;BowmanHero;Card_Fire$1000$Name\n");
    WriteRows("OpenTreasureItemConfig",
          "Diamond_100$2$0$$100\nBloodMage1$2$1$BloodMage1$1\nBowmanHero$2$2$Bowman$1\nCard_Fire$2$5$Fire_Card1$1\n");
    // The three lists run in step: slot 1 offers 1000000 under type 0 at no cost, then 1000001
    // under type 4 at 10, then 1000002 under type 1. The type belongs to the current offer and
    // decides both how it may be claimed and what moving on from it costs.
    WriteRows("GiftPackRefreshConfig", "1$0;4;1$0;10;0$1000000;1000001;1000002\n");
    WriteRows("GiftpackConfig", "1000000$0;9001$;$60;1$99$1$1$1$0$$$0$$$$$$n\n1000001$4$$7$199$1$1$1$0$$$0$$$$$$n\n"
                            "1000002$0$$5$299$1$1$1$0$$$0$$$$$$n\n");
    // Pack 1 pays 100 diamonds and 10 of currency 4, pack 2 one piece of material 9001.
    WriteRows("GiftpackRebateConfig", "1$0;4$;$100;10$p$n\n2$9001$$1$$n\n");
    GameServerSettings s;
    s.dailyTaskIds = {20001, 30000};
    s.achievementIds = {10003, 10004};
    StartGame(s, {"t1", "t2"});
  }
  // A real-money order of t1, paid and granted.
  void GrantedOrder(const std::string& number, int64_t placedAt) {
    // The row goes straight into the orders table as paid and granted, so no goods are handed out
    // for it and the balances in the case tables move only by the rewards under test.
    sqlite3_stmt* q = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(game->store().Handle(),
                                 "INSERT INTO orders (order_number, uid, gift_pack_id, num, price_fen, paid, granted,"
                                 " placed_at) VALUES (?1, 't1', 1000013, 1, 99, 1, 1, ?2);",
                                 -1, &q, nullptr),
              SQLITE_OK);
    // SQLITE_TRANSIENT has SQLite take its own copy of the text, so the binding does not depend on
    // how long the caller's string lives.
    sqlite3_bind_text(q, 1, number.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_int64(q, 2, placedAt);
    EXPECT_EQ(sqlite3_step(q), SQLITE_DONE);
    sqlite3_finalize(q);
  }
  // Reads the box states of t1 through the task view: 1 is still closed, 2 is opened. A missing
  // reply or state list gives an empty vector, which fails the caller's comparison instead of
  // dereferencing null.
  std::vector<int32_t> Boxes() {
    net::C2S_OpenTaskView view;
    view.uid = std::string("t1");
    view.taskType = 1;
    // The replies are kept in a local because As hands back a raw pointer into them; the pointer
    // is valid no longer than the vector.
    const auto replies = Exchange(view);
    auto* reply = As<net::S2C_OpenTaskView>(replies, 0);
    return reply && reply->activeBoxState ? *reply->activeBoxState : std::vector<int32_t>{};
  }
};

// Progress, claim and activeness all belong to a player day. The columns after the code are what
// t1 holds once the request is answered, and they are checked both in the reply and in the ledger.
TEST_F(TaskRewardTest, AFinishedDailyTaskPaysItsRowOncePerDayAndRaisesTheActiveness) {
  struct Case {
    const char* name;
    std::string sender, uid;
    int32_t taskId;
    int progress;  // added before the claim
    int64_t advanceDays;
    int16_t code;
    int diamond, newYearMoney, activeness;
  };
  // Day one: the claim of 20001 takes 30 diamonds to 40 and the activeness to 10; 30000 then adds
  // 30 of currency 1 and 20 activeness, which makes 30. On the next day the activeness is back at
  // 0 while the balances stay, and a second claim of 20001 gives 50 diamonds and activeness 10.
  const std::vector<Case> cases = {
      {"another account's uid", "t1", "t2", 20001, 5, 0, 4001, 30, 0, 0},
      {"unknown task", "t1", "t1", 99999, 0, 0, 4001, 30, 0, 0},
      {"not finished", "t1", "t1", 30000, 1, 0, 4032, 30, 0, 0},
      {"claimed", "t1", "t1", 20001, 0, 0, 2001, 40, 0, 10},
      {"claimed again the same day", "t1", "t1", 20001, 5, 0, 4033, 40, 0, 10},
      {"the other task, its money", "t1", "t1", 30000, 1, 0, 2001, 40, 30, 30},
      // The day before's 5 left over (its claim was refused) count nothing on a new day.
      {"the next day, before its runs", "t1", "t1", 20001, 0, 1, 4032, 40, 30, 0},
      {"the next day, with that day's runs", "t1", "t1", 20001, 5, 0, 2001, 50, 30, 10},
      {"the next day, its progress used up", "t1", "t1", 30000, 0, 0, 4032, 50, 30, 10},
  };
  for (const Case& c : cases) {
    clockSeconds += c.advanceDays * 86400;
    // Progress is booked to t1 whatever uid the request names. That is why the refused first case
    // can add the 5 runs that the later "claimed" case uses, and why the single run of "not
    // finished" counts toward the 2 that 30000 needs three cases later.
    if (c.progress > 0) game->store().AddTaskProgress("t1", 0, c.taskId, c.progress, "", PlayerDay());
    net::C2S_ReceiveDailyTask m;
    m.uid = c.uid;
    m.taskId = c.taskId;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_ReceiveDailyTask>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->diamond, c.diamond) << c.name;
    EXPECT_EQ(reply->newYearMoney, c.newYearMoney) << c.name;
    EXPECT_EQ(reply->ActiveValue, c.activeness) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 1), c.newYearMoney) << c.name;
    // A successful claim is followed by a second message with the task's new record; after a
    // refusal As has to find nothing at index 1.
    auto* task = As<net::S2C_DailyTaskData>(replies, 1);
    EXPECT_EQ(task != nullptr, c.code == 2001) << c.name << ": the claimed record follows a claim only";
    if (task) {
      EXPECT_TRUE(task->isReceive);
      EXPECT_EQ(task->taskId, c.taskId);
    }
  }
  EXPECT_EQ(Held("t2", 0), 30);
  // Three claims went through: 20001 and 30000 on the first day and 20001 again on the second.
  // Kind 0 marks claims of daily tasks.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE uid = 't1' AND kind = 0"), 3);
}

// Activeness comes from claiming a task, not from finishing it, so the first case is still short
// although 30000 already has its 2 runs.
TEST_F(TaskRewardTest, AnActivenessBoxOpensOncePerDayWhenTheActivenessReachesIt) {
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1}));
  game->store().AddTaskProgress("t1", 0, 30000, 2, "", PlayerDay());
  struct Case {
    const char* name;
    std::string sender, uid;
    int32_t boxIndex, taskType;
    bool claimTaskFirst;
    int16_t code;
    std::vector<int32_t> states;
    int diamond, material;
  };
  // The claim made before the second request brings 20 activeness, exactly the threshold of box 0
  // and half of the 40 that box 1 asks. The task pays currency 1, and box 1002 holds no diamonds,
  // so the diamond column stays at 30 throughout.
  const std::vector<Case> cases = {
      {"activeness short", "t1", "t1", 0, 1, false, 4059, {1, 1}, 30, 0},
      {"another account's uid", "t1", "t2", 0, 1, true, 4001, {1, 1}, 30, 0},
      {"a box past the row", "t1", "t1", 2, 1, false, 4001, {1, 1}, 30, 0},
      {"a negative box", "t1", "t1", -1, 1, false, 4001, {1, 1}, 30, 0},
      {"another task type", "t1", "t1", 0, 2, false, 4001, {1, 1}, 30, 0},
      {"opened", "t1", "t1", 0, 1, false, 2001, {2, 1}, 30, 2},
      {"opened again", "t1", "t1", 0, 1, false, 4033, {2, 1}, 30, 2},
      {"the second box, short", "t1", "t1", 1, 1, false, 4059, {2, 1}, 30, 2},
  };
  for (const Case& c : cases) {
    // The claim is sent by t1 for itself and has to succeed, even though the box request that
    // follows it is the one refused for naming t2.
    if (c.claimTaskFirst) {
      net::C2S_ReceiveDailyTask claim;
      claim.uid = std::string("t1");
      claim.taskId = 30000;
      // Reading rtCode from the temporary reply list is fine here, since the list lives until the
      // end of the full expression. Keeping the pointer for a later line would need a named
      // vector, as below.
      ASSERT_EQ(As<net::S2C_ReceiveDailyTask>(Exchange(claim), 0)->rtCode, 2001);
    }
    net::C2S_OpenActiveBox m;
    m.uid = c.uid;
    m.boxIndex = c.boxIndex;
    m.taskType = c.taskType;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_OpenActiveBox>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->activeBoxState, c.states) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 9001), c.material) << c.name;
    // The two arrays pair up by index: 5 of type 4 and 2 of type 9001, the contents of box 1002.
    if (c.code == 2001) {
      EXPECT_EQ(reply->openBoxData->boxID, 1002);
      EXPECT_EQ(*reply->openBoxData->typeArray, (std::vector<int32_t>{4, 9001}));
      EXPECT_EQ(*reply->openBoxData->numArray, (std::vector<int32_t>{5, 2}));
    }
  }
  // Currency 4 is not a column of the table, so it is checked once here: one opening, 5 pieces,
  // despite the repeated request.
  EXPECT_EQ(Held("t1", 4), 5);
  // A new day: the activeness starts again and the boxes close.
  clockSeconds += 86400;
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1}));
}

// Wearing and chest opening share one table because both depend on the same progress but keep
// separate state: wearing can be changed freely, while the chest leaves a claim that blocks a
// second opening.
TEST_F(TaskRewardTest, OnlyAFinishedAchievementWithACardIsWornAndItsChestOpensOnce) {
  struct Case {
    const char* name;
    std::string sender, uid;
    bool chest;
    int32_t achievementId;
    int progress;
    int16_t code;
    int32_t worn;
    int diamond;
  };
  // 10004 gets its 2 steps and is then refused for having no card, which tells 4041 apart from the
  // unfinished 4040. Id 0 takes the worn achievement off. The chest of 10003 adds 50 diamonds, 30
  // to 80, and t2 gets 4040 for the same chest because the progress is t1's.
  const std::vector<Case> cases = {
      {"wear: not finished", "t1", "t1", false, 10003, 0, 4040, 0, 30},
      {"wear: unknown", "t1", "t1", false, 77777, 0, 4001, 0, 30},
      {"wear: no card", "t1", "t1", false, 10004, 2, 4041, 0, 30},
      {"wear: another account's uid", "t1", "t2", false, 10003, 1, 4001, 0, 30},
      {"wear", "t1", "t1", false, 10003, 0, 2001, 10003, 30},
      {"wear none", "t1", "t1", false, 0, 0, 2001, 0, 30},
      {"chest: none in the row", "t1", "t1", true, 10004, 0, 4001, 0, 30},
      {"chest: another account's uid", "t1", "t2", true, 10003, 0, 4001, 0, 30},
      {"chest: not that account's", "t2", "t2", true, 10003, 0, 4040, 0, 30},
      {"chest", "t1", "t1", true, 10003, 0, 2001, 0, 80},
      {"chest again", "t1", "t1", true, 10003, 0, 4042, 0, 80},
  };
  for (const Case& c : cases) {
    // Category 1 is achievements, as 0 is daily tasks. The progress goes to t1 even in the case
    // that names t2, and the successful "wear" after it relies on that step.
    if (c.progress > 0) game->store().AddTaskProgress("t1", 1, c.achievementId, c.progress, "", PlayerDay());
    std::vector<std::unique_ptr<net::BaseProtocol>> replies;
    if (c.chest) {
      net::C2S_OpenAchievementTreasure m;
      m.uid = c.uid;
      m.achievementId = c.achievementId;
      replies = Exchange(m, c.sender);
      auto* reply = As<net::S2C_OpenAchievementTreasure>(replies, 0);
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->rtCode, c.code) << c.name;
      auto* box = As<net::S2C_OpenBox>(replies, 1);
      EXPECT_EQ(box != nullptr, c.code == 2001) << c.name << ": the contents follow an opening only";
      if (box) {
        EXPECT_EQ(box->boxID, 1001);
      }
    } else {
      net::C2S_WearAchievement m;
      m.uid = c.uid;
      m.achievementId = c.achievementId;
      replies = Exchange(m, c.sender);
      auto* reply = As<net::S2C_WearAchievement>(replies, 0);
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->rtCode, c.code) << c.name;
      EXPECT_EQ(reply->wearAchievementId, c.worn) << c.name;
    }
    // The stored column is compared after every case, chest requests included, so an opening that
    // changed the worn achievement would show up here.
    EXPECT_EQ(Count("SELECT worn_achievement FROM accounts WHERE uid = 't1'"), c.worn) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
  }
  EXPECT_EQ(Held("t2", 0), 30);
  // Counted over both accounts: the one opened chest left a claim, and the refusals left none.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE kind = 1"), 1);
}

// With 25 certificates the steps at 10 and 20 are reached and the one at 30 is not. The claim is
// checked against the sender's own certificates, so t2 is refused the step that t1 has taken.
TEST_F(TaskRewardTest, ALevelRoadRewardIsClaimedOnceWhenTheCertificatesReachIt) {
  SetCertificates(game->store(), "t1", 25);
  struct Case {
    const char* name;
    std::string sender, uid;
    int32_t levelId;
    int16_t code;
    std::vector<std::string> shown;  // the items of the pushed treasure
    int diamond;
  };
  // Step 40 is beyond 25 certificates too, yet answers 4001 and not 4043: an item without a row is
  // refused before the certificates are compared. Treasure 1 lists four items, but Card_Fire is
  // missing from what is shown; its 100 diamonds take the balance from 130 to 230.
  const std::vector<Case> cases = {
      {"another account's uid", "t1", "t2", 10, 4001, {}, 30},
      {"no such reward", "t1", "t1", 15, 4001, {}, 30},
      {"an item without its row", "t1", "t1", 40, 4001, {}, 30},
      {"not reached", "t1", "t1", 30, 4043, {}, 30},
      {"an item", "t1", "t1", 10, 2001, {"Diamond_100"}, 130},
      {"the item again", "t1", "t1", 10, 4042, {}, 130},
      {"a chest: what the store can take", "t1", "t1", 20, 2001, {"Diamond_100", "BloodMage1", "BowmanHero"}, 230},
      {"not that account's", "t2", "t2", 10, 4043, {}, 230},
  };
  for (const Case& c : cases) {
    net::C2S_ReceivePlayerLevelItem m;
    m.uid = c.uid;
    m.playerLevelId = c.levelId;
    const auto replies = Exchange(m, c.sender);
    auto* reply = As<net::S2C_ReceivePlayerLevelItem>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    auto* treasure = As<net::S2C_OpenTreasure>(replies, 1);
    // Without a pushed treasure the list stays empty, so one comparison covers both the contents
    // of a success and the absence of the message after a refusal.
    std::vector<std::string> shown;
    if (treasure) {
      for (const auto& item : *treasure->itemData) shown.push_back(item->openTreasureItemId.value_or(""));
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM hero_skins WHERE uid = 't1'"), 1) << "the skin is owned where skins are worn from";
  EXPECT_EQ(Count("SELECT level FROM heroes WHERE uid = 't1' AND role = 1"), 0) << "the hero is owned";

  // The login lists what is reached and not claimed, the features the road unlocked (new until
  // the lobby shows them), and the claims of the task records.
  SetCertificates(game->store(), "t1", 30);
  // Step 30 must be claimed to unlock feature 21, so the certificates are raised to exactly 30
  // first. The later 45 goes past step 40 as well, which leaves that step as the one reached and
  // unclaimed.
  net::C2S_ReceivePlayerLevelItem feature;
  feature.uid = std::string("t1");
  feature.playerLevelId = 30;
  ASSERT_EQ(As<net::S2C_ReceivePlayerLevelItem>(Exchange(feature, "t1"), 0)->rtCode, 2001);
  SetCertificates(game->store(), "t1", 45);
  net::S2C_Login login;
  // These lists are optional fields and are created here by hand, because the fill functions below
  // mark the records that are already in them.
  login.dailyTaskData.emplace();
  login.achievementData.emplace();
  for (int32_t id : {20001, 30000}) {
    auto t = std::make_shared<net::S2C_DailyTaskData>();
    t->taskId = id;
    // The two records reach "finished" by different roads: 30000 shows 2 of its 2 runs and is
    // unclaimed, while 20001 shows 0 runs but has been claimed in the store.
    t->num = id == 30000 ? 2 : 0;
    login.dailyTaskData->push_back(t);
  }
  auto a = std::make_shared<net::S2C_AchievementData>();
  a->achievementId = 10003;
  login.achievementData->push_back(a);
  game->store().AddTaskProgress("t1", 0, 20001, 5, "", PlayerDay());
  net::C2S_ReceiveDailyTask claim;
  claim.uid = std::string("t1");
  claim.taskId = 20001;
  ASSERT_EQ(As<net::S2C_ReceiveDailyTask>(Exchange(claim), 0)->rtCode, 2001);
  FillTaskState(*game, "t1", login);
  EXPECT_EQ(login.certificateNum, 45);
  EXPECT_TRUE(login.unopenPlayerLevelItem->empty()) << "40 names no item: no reward to claim";
  EXPECT_EQ(*login.unlockItem, (std::vector<int32_t>{21})) << "the hunter ranks, from the road";
  // FillLobbyState adds the unlocks not yet shown in the lobby; feature 21 is still among them
  // since nothing has shown it.
  FillLobbyState(*game, "t1", login);
  EXPECT_EQ(*login.newUnlockItem, (std::vector<int32_t>{21}));
  EXPECT_TRUE((*login.dailyTaskData)[0]->isReceive);
  EXPECT_TRUE((*login.dailyTaskData)[0]->isFinish);
  EXPECT_FALSE((*login.dailyTaskData)[1]->isReceive);
  EXPECT_TRUE((*login.dailyTaskData)[1]->isFinish);
  EXPECT_FALSE((*login.achievementData)[0]->isWear);
  EXPECT_FALSE((*login.achievementData)[0]->isOpenTreasure);
}

// A reward needs the running season, a reached level and, on the second track, the bought pass.
// boxIndex counts from 0, so index 0 is level 1 of the season.
TEST_F(TaskRewardTest, WarTokenRewardsAreClaimedOncePerReachedLevelOfTheSeason) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int32_t season, boxIndex, isSpecial, gainAll;
    int16_t code;
    std::vector<int32_t> common, special, gained, gainedSpecial;
    int diamond, star, crystal;
  };
  // 250 points at 100 a level reach level 2. Index 2 is a real row above that level and gives
  // 4043, index 3 has no row and gives 4001. With the pass, gainAll takes what is left up to level
  // 2: common index 1 for 2 of currency 2, and special indexes 0 and 1 for 10 + 30 = 40 of
  // currency 4. Index 0 of the common track is not paid twice.
  const std::vector<Case> cases = {
      {"another account's uid", nullptr, "t2", 2, 0, 0, 0, 4001, {0, 0, 0}, {0, 0, 0}, {}, {}, 30, 0, 0},
      {"an old season", nullptr, "t1", 1, 0, 0, 0, 4060, {0, 0, 0}, {0, 0, 0}, {}, {}, 30, 0, 0},
      {"not reached", nullptr, "t1", 2, 0, 0, 0, 4043, {0, 0, 0}, {0, 0, 0}, {}, {}, 30, 0, 0},
      {"a level reached", [this] { AddWartokenExp(*game, "t1", 250); }, "t1", 2, 0, 0, 0, 2001, {1, 0, 0}, {0, 0, 0},
       {0}, {}, 80, 0, 0},
      {"the same again", nullptr, "t1", 2, 0, 0, 0, 4042, {1, 0, 0}, {0, 0, 0}, {}, {}, 80, 0, 0},
      {"past the level", nullptr, "t1", 2, 2, 0, 0, 4043, {1, 0, 0}, {0, 0, 0}, {}, {}, 80, 0, 0},
      {"past the rows", nullptr, "t1", 2, 3, 0, 0, 4001, {1, 0, 0}, {0, 0, 0}, {}, {}, 80, 0, 0},
      {"the paid track, not bought", nullptr, "t1", 2, 0, 1, 0, 4043, {1, 0, 0}, {0, 0, 0}, {}, {}, 80, 0, 0},
      {"a bad flag", nullptr, "t1", 2, 0, 2, 0, 4001, {1, 0, 0}, {0, 0, 0}, {}, {}, 80, 0, 0},
      {"all, with the pass", [this] { OpenAdvancedPass(*game, "t1"); }, "t1", 2, 0, 0, 1, 2001, {1, 1, 0}, {1, 1, 0},
       {1}, {0, 1}, 80, 2, 40},
      {"all again", nullptr, "t1", 2, 0, 0, 1, 4042, {1, 1, 0}, {1, 1, 0}, {}, {}, 80, 2, 40},
  };
  for (const Case& c : cases) {
    // Most cases need no preparation and carry nullptr, and calling an empty std::function would
    // throw.
    if (c.before) c.before();
    net::C2S_WartokenGain m;
    m.uid = c.uid;
    m.seasonIndex = c.season;
    m.boxIndex = c.boxIndex;
    m.isSpecial = c.isSpecial;
    m.gainAll = c.gainAll;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_WartokenGain>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->wartokenItem, c.common) << c.name;
    EXPECT_EQ(*reply->wartokenSpecialItem, c.special) << c.name;
    EXPECT_EQ(*reply->gainWartokenIndex, c.gained) << c.name;
    EXPECT_EQ(*reply->gainWartokenSpecialIndex, c.gainedSpecial) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 2), c.star) << c.name;
    EXPECT_EQ(Held("t1", 4), c.crystal) << c.name;
  }
  // 250 + 1000 points would be worth 12 levels, but season 2 has three rows, so the level stops at
  // 3 and no points are carried beyond it.
  EXPECT_EQ(AddWartokenExp(*game, "t1", 1000), (std::pair<int, int>{3, 0})) << "the season's last level at most";
  const net::S2C_WartokenView view = WartokenState(*game, "t1");
  EXPECT_EQ(view.seasonIndex, 2);
  EXPECT_EQ(view.special, 1);
  EXPECT_EQ(view.wartokenLevel, 3);
  EXPECT_GT(view.surplusGainTime, 0);
  // A claimed daily task's activeness is war-token experience.
  game->store().AddTaskProgress("t2", 0, 20001, 5, "", PlayerDay());
  // t2 is used because it has no war-token points yet: the 10 in the reply is then the activeness
  // of task 20001 alone, whereas t1 already stands at the last level.
  net::C2S_ReceiveDailyTask task;
  task.uid = std::string("t2");
  task.taskId = 20001;
  const auto replies = Exchange(task, "t2");
  EXPECT_EQ(As<net::S2C_ReceiveDailyTask>(replies, 0)->wartokenExp, 10);
}

// The day is counted from the order, starting at 1, and box 210000 + n opens from day n + 1.
// Without a granted order the day is 0 and the boxes are closed.
TEST_F(TaskRewardTest, FirstRechargeBoxesOpenDayByDayAfterAGrantedOrder) {
  // The clock is read when the case runs, not when the lambda is made, so the order is placed on
  // the day of the request and that day counts as day one.
  auto paidOrder = [this] { GrantedOrder("o1", clockSeconds); };

  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int32_t boxId;
    int16_t code;
    std::vector<int32_t> states;
    int32_t day;
    int diamond, crystal;
  };
  // Box 210000 pays 60 diamonds, 30 to 90, and 210001 pays 5 of currency 4 a day later. On day
  // three the third box is due but has no row, so it answers 4001 and its state stays 0. The
  // request naming t2 still gets t1's states and day back: a refusal describes the sender.
  const std::vector<Case> cases = {
      {"no recharge yet", nullptr, "t1", 210000, 4043, {0, 0, 0}, 0, 30, 0},
      {"day one", paidOrder, "t1", 210000, 2001, {1, 0, 0}, 1, 90, 0},
      {"day one again", nullptr, "t1", 210000, 4042, {1, 0, 0}, 1, 90, 0},
      {"day two, too early", nullptr, "t1", 210001, 4043, {1, 0, 0}, 1, 90, 0},
      {"another account's uid", nullptr, "t2", 210001, 4001, {1, 0, 0}, 1, 90, 0},
      {"day two", [this] { clockSeconds += 86400; }, "t1", 210001, 2001, {1, 1, 0}, 2, 90, 5},
      {"a box without a row", [this] { clockSeconds += 86400; }, "t1", 210002, 4001, {1, 1, 0}, 3, 90, 5},
      {"not a first-recharge box", nullptr, "t1", 1001, 4001, {1, 1, 0}, 3, 90, 5},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    net::C2S_FirstRechargeGetReward m;
    m.uid = c.uid;
    m.boxId = c.boxId;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_FirstRechargeGetReward>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->getType, c.states) << c.name;
    EXPECT_EQ(reply->day, c.day) << c.name;
    // itemData is present in refusals too, with box id 0, so the client can read it without a null
    // check.
    EXPECT_EQ(reply->itemData->boxID, c.code == 2001 ? c.boxId : 0) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 4), c.crystal) << c.name;
  }
  net::C2S_FirstRechargeInfoData info;
  // The info request reads the same state without claiming; it has to agree with what the last
  // claim reply said.
  info.uid = std::string("t1");
  const auto replies = Exchange(info);
  auto* view = As<net::S2C_FirstRechargeInfoData>(replies, 0);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->rechargeNum, 1);
  EXPECT_EQ(view->day, 3);
  EXPECT_EQ(*view->getType, (std::vector<int32_t>{1, 1, 0}));
}

TEST_F(TaskRewardTest, AGiftPackSlotsFreeOfferIsClaimedOnceAndItsRefreshIsPricedByItsRow) {
  // 15 of currency 4 pays for the one refresh that costs 10 and leaves 5.
  PlayerLedger(game->store()).Add("t1", 4, 15);
  // t1 is the game account of the channel account "ch-t1", whose adverts the channel reports.
  sqlite3_exec(game->store().Handle(), "UPDATE accounts SET login_type = 7, cid = 'ch-t1' WHERE uid = 't1';", nullptr,
               nullptr, nullptr);
  struct Case {
    const char* name;
    int adverts;  // watched (as the channel reports) before the request
    bool refresh;
    std::string uid;
    int32_t value, freeType;  // the slot (refresh) or the pack (claim)
    int16_t code;
    int offer, refreshNum, refreshType, diamond, crystal;
  };
  // freeType has to match the current step: 0 for the free offer, 1 for the one that follows an
  // advert, and neither gets the paid one. Refreshing moves the offer along the row while
  // refreshNum falls 3, 2, 1, 0. The last refresh finds no further offer, so 1000002 stays, and
  // its claim stays used up: a new attempt gives 4033, a further refresh 4064.
  const std::vector<Case> cases = {
      {"claim: another account's uid", 0, false, "t2", 1000000, 0, 4001, 1000000, 3, 0, 30, 15},
      {"claim: not the slot's offer", 0, false, "t1", 1000001, 0, 4001, 1000000, 3, 0, 30, 15},
      {"claim: as an advert, the offer is free", 0, false, "t1", 1000000, 1, 4001, 1000000, 3, 0, 30, 15},
      {"claim", 0, false, "t1", 1000000, 0, 2001, 1000000, 3, 0, 90, 15},
      {"claim again", 0, false, "t1", 1000000, 0, 4033, 1000000, 3, 0, 90, 15},
      {"refresh: unknown slot", 0, true, "t1", 7, 0, 4001, 1000000, 3, 0, 90, 15},
      {"refresh: free step", 0, true, "t1", 1, 0, 2001, 1000001, 2, 4, 90, 15},
      {"claim: a paid step", 0, false, "t1", 1000001, 0, 4001, 1000001, 2, 4, 90, 15},
      {"refresh: crystal", 0, true, "t1", 1, 0, 2001, 1000002, 1, 1, 90, 5},
      {"claim: after an advert, none watched", 0, false, "t1", 1000002, 1, 4001, 1000002, 1, 1, 90, 5},
      {"claim: after an advert", 1, false, "t1", 1000002, 1, 2001, 1000002, 1, 1, 95, 5},
      {"refresh: the last", 0, true, "t1", 1, 0, 2001, 1000002, 0, 1, 95, 5},
      {"claim: the last offer again", 0, false, "t1", 1000002, 1, 4033, 1000002, 0, 1, 95, 5},
      {"refresh: none left", 0, true, "t1", 1, 0, 4064, 1000002, 0, 1, 95, 5},
  };
  for (const Case& c : cases) {
    // The report carries the channel's login type and account id, not the game uid; the pair 7 and
    // "ch-t1" leads to t1 through the columns set above.
    for (int i = 0; i < c.adverts; ++i) ASSERT_TRUE(game->orders().NotifyAdvert(7, "ch-t1"));
    std::vector<std::unique_ptr<net::BaseProtocol>> replies;
    if (c.refresh) {
      net::C2S_RefreshGiftPack m;
      m.uid = c.uid;
      m.giftpackIndex = c.value;
      replies = Exchange(m);
      auto* reply = As<net::S2C_RefreshGiftPack>(replies, 0);
      ASSERT_TRUE(reply) << c.name;
      EXPECT_EQ(reply->rtCode, c.code) << c.name;
      EXPECT_EQ(reply->dgMessage->empty(), c.code == 2001) << c.name << ": a refusal says why";
    } else {
      net::C2S_GetGiftPackForFree m;
      m.uid = c.uid;
      m.giftpackID = c.value;
      m.freeType = c.freeType;
      replies = Exchange(m);
      auto* box = As<net::S2C_OpenBox>(replies, 0);
      ASSERT_TRUE(box) << c.name;
      EXPECT_EQ(box->rtCode, c.code) << c.name;
      EXPECT_EQ(box->typeArray->empty(), c.code != 2001) << c.name << ": goods only with a claim";
    }
    // The slot is read afresh from the server after each request, so refused requests are shown to
    // leave the offer, the count and the balances alone.
    const auto slots = GiftSlotList(*game, "t1");
    ASSERT_EQ(slots->size(), 1u);
    EXPECT_EQ((*slots)[0]->giftpack->gifpackID, c.offer) << c.name;
    EXPECT_EQ((*slots)[0]->refreshNum, c.refreshNum) << c.name;
    EXPECT_EQ((*slots)[0]->refreshType, c.refreshType) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 4), c.crystal) << c.name;
  }
  // The one piece came with pack 1000000, which pairs 60 diamonds with 1 of material 9001.
  EXPECT_EQ(Held("t1", 9001), 1);
  clockSeconds += 86400;
  EXPECT_EQ((*GiftSlotList(*game, "t1"))[0]->refreshNum, 3) << "a new day starts the row again";
}

// One chest serves both cards: card 0 is the week card and card 1 the month card. In boxState 0
// means no running card, 1 a chest to open and 2 one opened today.
TEST_F(TaskRewardTest, TheCardChestOpensOnceADayWhileACardRuns) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int16_t code;
    int boxState, days, diamond;
  };
  // The week card is worth 10 diamonds a day and the month card 30: 30 + 10 = 40, then 40 + 10 +
  // 30 = 80 with both, then 110 once the 2 days of the week card are over. The days shown are
  // those of the longer card, 30 and then 29.
  const std::vector<Case> cases = {
      {"no card", nullptr, "t1", 4043, 0, 0, 30},
      {"another account's uid", [this] { AddCardDays(*game, "t1", 0, 2); }, "t2", 4001, 1, 2, 30},
      {"the week card's day", nullptr, "t1", 2001, 2, 2, 40},
      {"the same day again", nullptr, "t1", 4042, 2, 2, 40},
      {"both cards, the next day", [this] {
         clockSeconds += 86400;
         AddCardDays(*game, "t1", 1, 30);
       }, "t1", 2001, 2,
       30, 80},
      {"after the week card", [this] { clockSeconds += 86400; }, "t1", 2001, 2, 29, 110},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    net::C2S_MonthCardGain m;
    m.uid = c.uid;
    const auto replies = Exchange(m);
    auto* box = As<net::S2C_OpenBox>(replies, 0);
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->rtCode, c.code) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    const net::S2C_MonthCardView view = MonthCardState(*game, "t1");
    EXPECT_EQ(view.boxState, c.boxState) << c.name;
    EXPECT_EQ(view.day, c.days) << c.name;
  }
  // One purchase was counted per card, since AddCardDays ran once for each; the refused index 2
  // below names no card.
  EXPECT_EQ(*MonthCardState(*game, "t1").buyNum, (std::vector<int32_t>{1, 1}));
  EXPECT_FALSE(AddCardDays(*game, "t1", 2, 7));
}

// Card days granted outside a purchase (a mail, a box, a free pack) lengthen the cards the
// chest and the card page read, from today once a card has run out; they are no balance, and
// the purchases that choose the card page's products are not counted.
TEST_F(TaskRewardTest, CardDaysGrantedAsARewardLengthenTheCardsAndAreNoBalance) {
  // The rewards use type 20, whose text names the card ("0" week, "1" month) and whose number is
  // the days to add.
  struct Case {
    const char* name;
    int advanceDays;
    std::vector<Reward> rewards;
    int days;
  };
  // 7 + 3 gives 10 week days. Two days later 8 are left, so the fresh 30 of the month card are
  // shown; a day after that 29 + 5 gives 34. After 40 more days both cards have run out, and 2 new
  // days count from today rather than from the old end.
  const std::vector<Case> cases = {
      {"a week card's seven days", 0, {{20, "0", 7}}, 7},
      {"with a currency beside them", 0, {{20, "0", 3}, {0, "", 5}}, 10},
      {"the month card beside the week", 2, {{20, "1", 30}}, 30},
      {"the month card lengthened", 1, {{20, "1", 5}}, 34},
      {"both run out, then a new start", 40, {{20, "0", 2}}, 2},
  };
  // Taken before the loop so that the check at the end sees the 5 diamonds granted beside the
  // second reward and nothing from the card days.
  const int diamonds = Held("t1", 0);
  for (const Case& c : cases) {
    clockSeconds += c.advanceDays * 86400;
    ASSERT_TRUE(GrantRewards(game->store(), "t1", c.rewards)) << c.name;
    EXPECT_EQ(MonthCardState(*game, "t1").day, c.days) << c.name;
    EXPECT_EQ(Held("t1", 20), 0) << c.name;
  }
  EXPECT_EQ(Held("t1", 0), diamonds + 5);
  EXPECT_EQ(*MonthCardState(*game, "t1").buyNum, (std::vector<int32_t>{0, 0}));
  EXPECT_FALSE(GrantRewards(game->store(), "t1", {{20, "0", 0}})) << "no days";
}

TEST_F(TaskRewardTest, RebateBoxesAreEarnedByGrantedOrdersAndClaimedOnceEach) {
  // The order is dated second 1 of the epoch and still earns its boxes, so these cases do not
  // depend on the clock.
  auto grantedOrder = [this](const std::string& number) { GrantedOrder(number, 1); };

  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int32_t boxId, type;
    int16_t code;
    std::vector<int32_t> remain;
    int isGet, diamond, newYearMoney;
  };
  // A granted order adds one claim to each pack: o1 gives {1, 1}, claiming pack 1 leaves {0, 1},
  // and o2 makes it {1, 2}. The first box, type 0 with id 0, is apart from these counts: it pays
  // 10 of currency 1 once, sets isGet, and a further order does not bring it back.
  const std::vector<Case> cases = {
      {"nothing earned", nullptr, "t1", 1, 1, 4043, {0, 0}, 0, 30, 0},
      {"the first box, nothing earned", nullptr, "t1", 0, 0, 4043, {0, 0}, 0, 30, 0},
      {"another account's uid", [&] { grantedOrder("o1"); }, "t2", 1, 1, 4001, {1, 1}, 0, 30, 0},
      {"unknown pack", nullptr, "t1", 9, 1, 4001, {1, 1}, 0, 30, 0},
      {"the first box with a pack id", nullptr, "t1", 1, 0, 4001, {1, 1}, 0, 30, 0},
      {"a pack", nullptr, "t1", 1, 1, 2001, {0, 1}, 0, 130, 0},
      {"the pack again", nullptr, "t1", 1, 1, 4043, {0, 1}, 0, 130, 0},
      {"the first box", nullptr, "t1", 0, 0, 2001, {0, 1}, 1, 130, 10},
      {"the first box again", [&] { grantedOrder("o2"); }, "t1", 0, 0, 4042, {1, 2}, 1, 130, 10},
      {"the pack, earned again", nullptr, "t1", 1, 1, 2001, {0, 2}, 1, 230, 10},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    net::C2S_GetRebateReward m;
    // The reply to the request that names t2 carries the counts of t1, the sender, which is why
    // {1, 1} is expected there.
    m.uid = c.uid;
    m.boxId = c.boxId;
    m.type = c.type;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_GetRebateReward>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->buyGiftInfoData->remainNumArray, c.remain) << c.name;
    EXPECT_EQ(reply->buyGiftInfoData->isGet, c.isGet) << c.name;
    EXPECT_EQ(reply->itemData->typeArray->empty(), c.code != 2001) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 1), c.newYearMoney) << c.name;
  }
  EXPECT_EQ(*RebateState(*game, "t1").giftIdArray, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(RebateState(*game, "t1").summonNum, 20);
}

// A rebate pack's reward box is granted and told as what it holds (box 1002: 5 crystals and two
// of material 9001); a box without its row refuses the claim, which stays to be taken.
TEST_F(TaskRewardTest, ARebatePacksBoxIsGrantedAsWhatItHolds) {
  // Pack 3 holds two of box 1002. Pack 4 holds 5 diamonds beside box 77, which has no row, so a
  // partly granted pack would show up as 35 diamonds.
  WriteRows("GiftpackRebateConfig", "3$30$1002$2$$n\n4$0;30$;77$5;1$$n\n");
  // The running server still has the old table in memory, so it is closed and a new one started on
  // the changed rows. No players are passed because t1 is still in the database with its 30
  // diamonds.
  game.reset();
  StartGame(GameServerSettings{}, {});
  GrantedOrder("o1", 1);
  auto claim = [&](int32_t pack) {
    net::C2S_GetRebateReward m;
    m.uid = std::string("t1");
    m.boxId = pack;
    m.type = 1;
    return Exchange(m, "t1");
  };
  // The pack that must fail is claimed first, while the balances are untouched; both the diamonds
  // and the count of remaining claims have to be as before.
  const auto refusedReplies = claim(4);
  auto* refused = As<net::S2C_GetRebateReward>(refusedReplies, 0);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->rtCode, 4001);
  EXPECT_EQ(Held("t1", 0), 30) << "nothing of the refused pack";
  EXPECT_EQ(*refused->buyGiftInfoData->remainNumArray, (std::vector<int32_t>{1, 1})) << "still to be taken";
  const auto grantedReplies = claim(3);
  auto* granted = As<net::S2C_GetRebateReward>(grantedReplies, 0);
  ASSERT_TRUE(granted);
  ASSERT_EQ(granted->rtCode, 2001);
  // Two boxes are merged into one entry per type: 2 x 5 = 10 of type 4 and 2 x 2 = 4 of type 9001.
  EXPECT_EQ(*granted->itemData->typeArray, (std::vector<int32_t>{4, 9001}));
  EXPECT_EQ(*granted->itemData->numArray, (std::vector<int32_t>{10, 4}));
  EXPECT_EQ(Held("t1", 4), 10);
  EXPECT_EQ(Held("t1", 9001), 4);
  EXPECT_EQ(Held("t1", 30), 0) << "no balance of boxes";
}

// An exchange row whose ID would overflow its claim ids is told as the tables load, once, by
// table, row and column; the server's answers to it say nothing more.
TEST_F(TaskRewardTest, AnExchangeRowPastTheClaimIdsIsToldAtLoad) {
  // Declared before the sink that captures it by reference, and so alive for as long as the sink
  // is installed.
  std::vector<std::string> told;
  // Lines that do not mention TaskConfig are dropped, so other startup messages cannot disturb the
  // exact comparison below.
  const room::LogSink previous = room::SetLogSink([&](room::LogLevel, const std::string& line) {
    if (line.find("TaskConfig") != std::string::npos) told.push_back(line);
  });
  // The fixture's own server loaded its tables before the sink was in place, so a second one is
  // built on the same rows, with its own database file.
  GameServerSettings s;
  s.databasePath = (rowsFolder.Path() / "second.db").string();
  s.configDirectory = rowsFolder.Path().string();
  auto second = std::make_unique<GameServer>(s);
  // A copy taken before the activities are asked for; comparing it with the final list separates
  // what was told at load from what was told later.
  const std::vector<std::string> atLoad = told;
  const std::vector<int32_t> offered = ExchangeActivities(second->config());
  // 3000000 * 1000 is 3,000,000,000, above the int limit of 2,147,483,647. The highest ID that
  // leaves room for a full thousand items is 2147482, since 2147482 * 1000 + 999 still fits.
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 3000000), 0);
  EXPECT_EQ(std::count(offered.begin(), offered.end(), 47), 1);
  // Put back before the assertions, so what is logged from here on, including by the second server
  // as it closes, goes to the former sink.
  room::SetLogSink(previous);
  EXPECT_EQ(atLoad, (std::vector<std::string>{
                        "game server: TaskConfig 3000000 ID: an exchange row past 2147482 cannot number its items; it is not offered"}));
  EXPECT_EQ(told, atLoad) << "nothing more when it is asked for";
}

// Price and limit are kept per item of the activity row. A refusal for an unknown activity carries
// an empty list, the other refusals the unchanged remaining counts.
TEST_F(TaskRewardTest, AnActivityExchangeIsPricedAndLimitedByItsRow) {
  struct Case {
    const char* name;
    std::function<void()> before;
    std::string uid;
    int32_t taskId, index, num;
    int16_t code;
    std::vector<int32_t> remain;
    int diamond, star, material;
  };
  // 25 of currency 47 less the price of 10 leaves 15, and the first count goes from 5 to 4. The
  // second item turns 30 diamonds into 50 of currency 2 and uses its single turn. The last case
  // hands the 30 diamonds back first, so that 4064 can come from the limit alone and not from a
  // short balance.
  const std::vector<Case> cases = {
      {"another account's uid", nullptr, "t2", 47, 0, 1, 4001, {5, 1}, 30, 0, 0},
      {"not an exchange activity", nullptr, "t1", 1, 0, 1, 4060, {}, 30, 0, 0},
      {"unknown activity", nullptr, "t1", 99, 0, 1, 4060, {}, 30, 0, 0},
      // Regression: the claim id of row 3,000,000 overflowed int; the row is not an activity.
      {"a row past the claim ids", nullptr, "t1", 3000000, 0, 1, 4060, {}, 30, 0, 0},
      {"an item past the row", nullptr, "t1", 47, 2, 1, 4001, {5, 1}, 30, 0, 0},
      {"more than one", nullptr, "t1", 47, 0, 2, 4001, {5, 1}, 30, 0, 0},
      {"short of the currency", nullptr, "t1", 47, 0, 1, 4010, {5, 1}, 30, 0, 0},
      {"exchanged", [this] { PlayerLedger(game->store()).Add("t1", 47, 25); }, "t1", 47, 0, 1, 2001, {4, 1}, 30, 0, 15},
      {"the other item, for diamonds", nullptr, "t1", 47, 1, 1, 2001, {4, 0}, 0, 50, 15},
      {"none left", [this] { PlayerLedger(game->store()).Add("t1", 0, 30); }, "t1", 47, 1, 1, 4064, {4, 0}, 30, 50, 15},
  };
  for (const Case& c : cases) {
    if (c.before) c.before();
    net::C2S_ActivityExchange m;
    m.uid = c.uid;
    m.taskId = c.taskId;
    m.exchangeIndex = c.index;
    m.exchangeNum = c.num;
    const auto replies = Exchange(m);
    auto* reply = As<net::S2C_ActivityExchange>(replies, 0);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(*reply->remainNum, c.remain) << c.name;
    EXPECT_EQ(reply->typeArray->empty(), c.code != 2001) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 2), c.star) << c.name;
    EXPECT_EQ(Held("t1", 47), c.material) << c.name;
  }
  EXPECT_EQ(Count("SELECT level FROM cards WHERE uid = 't1' AND card = 'Card_1'"), 0) << "the card is owned where cards are played from";
  net::C2S_OpenExchangeView view;
  view.uid = std::string("t1");
  view.taskId = 47;
  const auto replies = Exchange(view);
  // The exchange view reports the counts the claims left, and the activity list holds 47 alone:
  // row 1 is no exchange and row 3000000 is not offered.
  EXPECT_EQ(*As<net::S2C_OpenExchangeView>(replies, 0)->remainNum, (std::vector<int32_t>{4, 0}));
  EXPECT_EQ(ExchangeActivities(game->config()), (std::vector<int32_t>{47}));
}

// The client sends material, amount and box, and the three have to match one row together; knowing
// a valid box or a valid amount is not enough.
TEST_F(TaskRewardTest, AReplacementMustBeOneOfTheRowsAndTheShareRewardComesOnce) {
  PlayerLedger(game->store()).Add("t1", 9001, 6);
  struct Case {
    const char* name;
    std::string uid;
    int32_t type, num, boxId;
    int16_t code;
    int diamond, crystal, material;
  };
  // 5 of the 6 pieces buy box 1001 and its 50 diamonds, 30 to 80, and the 1 left is short of the 3
  // for the second page. Material 9002 is a valid price as well, but none is held, hence 4010 and
  // not 4001.
  const std::vector<Case> cases = {
      {"another account's uid", "t2", 9001, 5, 1001, 4001, 30, 0, 6},
      {"an amount no row asks", "t1", 9001, 1, 1001, 4001, 30, 0, 6},
      {"a box the row does not give", "t1", 9001, 5, 1002, 4001, 30, 0, 6},
      {"short of the material", "t1", 9002, 10, 1001, 4010, 30, 0, 6},
      {"the first page", "t1", 9001, 5, 1001, 2001, 80, 0, 1},
      {"the second page, short", "t1", 9001, 3, 1002, 4010, 80, 0, 1},
  };
  for (const Case& c : cases) {
    net::C2S_Replacement m;
    m.uid = c.uid;
    m.type = c.type;
    m.num = c.num;
    m.config = std::string();
    m.boxID = c.boxId;
    const auto replies = Exchange(m);
    auto* box = As<net::S2C_OpenBox>(replies, 0);
    ASSERT_TRUE(box) << c.name;
    EXPECT_EQ(box->rtCode, c.code) << c.name;
    EXPECT_EQ(box->boxID, c.code == 2001 ? c.boxId : 0) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
    EXPECT_EQ(Held("t1", 4), c.crystal) << c.name;
    EXPECT_EQ(Held("t1", 9001), c.material) << c.name;
  }
  // The order matters: the request for another uid must not use up the reward, so the first honest
  // one still succeeds and the next is refused as already received.
  for (auto [sender, uid, code] : std::vector<std::tuple<std::string, std::string, int16_t>>{
           {"t1", "t2", 4001}, {"t1", "t1", 2001}, {"t1", "t1", 4033}}) {
    net::C2S_MemoirsShareReward m;
    m.uid = uid;
    const auto replies = Exchange(m, sender);
    auto* reply = As<net::S2C_MemoirsShareReward>(replies, 0);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->rtCode, code);
  }
  // The amount is read from the server's settings, which this fixture leaves at their defaults;
  // the sum holds as long as the first share reward there is diamonds.
  EXPECT_EQ(Held("t1", 0), 80 + game->settings().memoirShareRewards[0].num) << "shared once";
  net::S2C_Login login;
  FillEventState(*game, "t1", login);
  EXPECT_TRUE(login.anniversaryInfoData->isGetMemoirsShareReward);
}

}  // namespace
}  // namespace gameserver
