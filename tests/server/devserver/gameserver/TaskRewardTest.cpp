// Daily tasks, activeness boxes, achievements and the level road answered from the game server's
// database: each request case with its reply code and the rows after it.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

class TaskRewardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPlayerClock([this] { return clockSeconds; });
    auto write = [&](const char* table, const std::string& text) {
      std::ofstream(rowsFolder.Path() / (std::string(table) + ".txt"), std::ios::binary) << text;
    };
    write("DailyTaskConfig", "20001$5$0$10$Daily_20001$10$1$1\n30000$2$1$30$Daily_30000$20$1$0\n");
    write("AchievementConfig", "10003$1$0$$n$t$i$Card_1$1001\n10004$2$0$$n$t$i$$0\n");
    write("NewTreasureConfig", "1001$1$1$$$0$$50$\n1002$1$1$$$4;9001$;$5;2$\n");
    write("TaskConfig", "1$0$20;40$1002;1001$0$$$$$$$$$$$$$$$Activeness_Name\n");
    write("PlayerLevelConfig", "10$s$0$Diamond_100$0$n$i\n20$$1$$1$n$i\n30$$2$$21$n$i\n40$$0$Nothing$0$n$i\n");
    write("OpenTreasureConfig", "1$0$1$Diamond_100;BloodMage1;BowmanHero;Card_Fire$1000$Name\n");
    write("OpenTreasureItemConfig",
          "Diamond_100$2$0$$100\nBloodMage1$2$1$BloodMage1$1\nBowmanHero$2$2$Bowman$1\nCard_Fire$2$5$Fire_Card1$1\n");
    GameServerSettings s;
    s.databasePath = (rowsFolder.Path() / "accounts.db").string();
    s.configDirectory = rowsFolder.Path().string();
    s.dailyTaskIds = {20001, 30000};
    s.achievementIds = {10003, 10004};
    game = std::make_unique<GameServer>(s);
    for (const char* uid : {"t1", "t2"}) {
      Account a;
      a.uid = uid;
      a.createdAt = 1;
      a.diamond = 30;
      ASSERT_TRUE(game->store().Create(a, {{0, 0}}));
    }
  }
  void TearDown() override { SetPlayerClock(nullptr); }

  std::vector<std::unique_ptr<net::BaseProtocol>> Exchange(net::BaseProtocol& request, const std::string& sender = "t1") {
    std::vector<std::unique_ptr<net::BaseProtocol>> out;
    FillAbsentRecords(request);
    for (const auto& frame : game->HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(request), "")) {
      out.push_back(net::NetSystemManager::Instance().GetProtocol(frame));
    }
    return out;
  }
  template <class R>
  R* As(const std::vector<std::unique_ptr<net::BaseProtocol>>& replies, size_t i) {
    return i < replies.size() ? dynamic_cast<R*>(replies[i].get()) : nullptr;
  }
  int Held(const std::string& uid, int type) { return PlayerLedger(game->store()).Balance(uid, type); }
  int64_t Count(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(game->store().Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }
  std::vector<int32_t> Boxes() {
    net::C2S_OpenTaskView view;
    view.uid = std::string("t1");
    view.taskType = 1;
    const auto replies = Exchange(view);
    auto* reply = As<net::S2C_OpenTaskView>(replies, 0);
    return reply && reply->activeBoxState ? *reply->activeBoxState : std::vector<int32_t>{};
  }

  int64_t clockSeconds = 20000 * 86400 + 600;
  testcommon::TempFolder rowsFolder{"task-reward-rows"};
  std::unique_ptr<GameServer> game;
};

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
  const std::vector<Case> cases = {
      {"another account's uid", "t1", "t2", 20001, 5, 0, 4001, 30, 0, 0},
      {"unknown task", "t1", "t1", 99999, 0, 0, 4001, 30, 0, 0},
      {"not finished", "t1", "t1", 30000, 1, 0, 4032, 30, 0, 0},
      {"claimed", "t1", "t1", 20001, 0, 0, 2001, 40, 0, 10},
      {"claimed again the same day", "t1", "t1", 20001, 5, 0, 4033, 40, 0, 10},
      {"the other task, its money", "t1", "t1", 30000, 1, 0, 2001, 40, 30, 30},
      {"the next day, with that day's runs", "t1", "t1", 20001, 0, 1, 2001, 50, 30, 10},
      {"the next day, its progress used up", "t1", "t1", 30000, 0, 0, 4032, 50, 30, 10},
  };
  for (const Case& c : cases) {
    clockSeconds += c.advanceDays * 86400;
    if (c.progress > 0) game->store().AddTaskProgress("t1", 0, c.taskId, c.progress, "");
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
    auto* task = As<net::S2C_DailyTaskData>(replies, 1);
    EXPECT_EQ(task != nullptr, c.code == 2001) << c.name << ": the claimed record follows a claim only";
    if (task) {
      EXPECT_TRUE(task->isReceive);
      EXPECT_EQ(task->taskId, c.taskId);
    }
  }
  EXPECT_EQ(Held("t2", 0), 30);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE uid = 't1' AND kind = 0"), 3);
}

TEST_F(TaskRewardTest, AnActivenessBoxOpensOncePerDayWhenTheActivenessReachesIt) {
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1}));
  game->store().AddTaskProgress("t1", 0, 30000, 2, "");
  struct Case {
    const char* name;
    std::string sender, uid;
    int32_t boxIndex, taskType;
    bool claimTaskFirst;
    int16_t code;
    std::vector<int32_t> states;
    int diamond, material;
  };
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
    if (c.claimTaskFirst) {
      net::C2S_ReceiveDailyTask claim;
      claim.uid = std::string("t1");
      claim.taskId = 30000;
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
    if (c.code == 2001) {
      EXPECT_EQ(reply->openBoxData->boxID, 1002);
      EXPECT_EQ(*reply->openBoxData->typeArray, (std::vector<int32_t>{4, 9001}));
      EXPECT_EQ(*reply->openBoxData->numArray, (std::vector<int32_t>{5, 2}));
    }
  }
  EXPECT_EQ(Held("t1", 4), 5);
  // A new day: the activeness starts again and the boxes close.
  clockSeconds += 86400;
  EXPECT_EQ(Boxes(), (std::vector<int32_t>{1, 1}));
}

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
    if (c.progress > 0) game->store().AddTaskProgress("t1", 1, c.achievementId, c.progress, "");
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
    EXPECT_EQ(Count("SELECT worn_achievement FROM accounts WHERE uid = 't1'"), c.worn) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
  }
  EXPECT_EQ(Held("t2", 0), 30);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM claims WHERE kind = 1"), 1);
}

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
    std::vector<std::string> shown;
    if (treasure) {
      for (const auto& item : *treasure->itemData) shown.push_back(item->openTreasureItemId.value_or(""));
    }
    EXPECT_EQ(shown, c.shown) << c.name;
    EXPECT_EQ(Held("t1", 0), c.diamond) << c.name;
  }
  EXPECT_EQ(Count("SELECT num FROM owned_items WHERE uid = 't1' AND type = 9 AND config = 'BloodMage1'"), 1);
  EXPECT_EQ(Count("SELECT level FROM heroes WHERE uid = 't1' AND role = 1"), 0) << "the hero is owned";

  // The login lists what is reached and not claimed, and the claims of the task records.
  SetCertificates(game->store(), "t1", 30);
  net::S2C_Login login;
  login.dailyTaskData.emplace();
  login.achievementData.emplace();
  for (int32_t id : {20001, 30000}) {
    auto t = std::make_shared<net::S2C_DailyTaskData>();
    t->taskId = id;
    t->num = id == 30000 ? 2 : 0;
    login.dailyTaskData->push_back(t);
  }
  auto a = std::make_shared<net::S2C_AchievementData>();
  a->achievementId = 10003;
  login.achievementData->push_back(a);
  game->store().AddTaskProgress("t1", 0, 20001, 5, "");
  net::C2S_ReceiveDailyTask claim;
  claim.uid = std::string("t1");
  claim.taskId = 20001;
  ASSERT_EQ(As<net::S2C_ReceiveDailyTask>(Exchange(claim), 0)->rtCode, 2001);
  FillTaskState(*game, "t1", login);
  EXPECT_EQ(login.certificateNum, 30);
  EXPECT_EQ(*login.unopenPlayerLevelItem, (std::vector<int32_t>{30}));
  EXPECT_TRUE((*login.dailyTaskData)[0]->isReceive);
  EXPECT_TRUE((*login.dailyTaskData)[0]->isFinish);
  EXPECT_FALSE((*login.dailyTaskData)[1]->isReceive);
  EXPECT_TRUE((*login.dailyTaskData)[1]->isFinish);
  EXPECT_FALSE((*login.achievementData)[0]->isWear);
  EXPECT_FALSE((*login.achievementData)[0]->isOpenTreasure);
}

}  // namespace
}  // namespace gameserver
