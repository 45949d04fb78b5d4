// Hunter rank rises over the real room server on loopback: the game server checks each
// requirement of the next rank row from its own database and refuses what it cannot check,
// with the other account of the match untouched and still answered.

#include <gtest/gtest.h>

#include <fstream>

#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver::test {
namespace {

class HunterRankTest : public GameServerHarness {
 protected:
  void SetUp() override {
    if (ownRows) {
      WriteRows();
      adjustSettings = [this](GameServerSettings& s) { s.configDirectory = rows.Path().string(); };
    }
    GameServerHarness::SetUp();
    player = &LoggedInGuest("Rin");
    partner = &LoggedInGuest("Rex");
    uid = player->peer.AuthValues.UserId;
    partnerUid = partner->peer.AuthValues.UserId;
  }

  // Rank 2 needs two heroes; rank 3 a hero at level 2 and the second hero record at level 1;
  // rank 4 a daily-task count (the client's own figure); rank 5 a requirement without a row.
  void WriteRows() {
    std::ofstream ranks(rows.Path() / "NewHunterConfig.txt", std::ios::binary);
    ranks << "1$a/b;a/c$R1$0$$$\n"
          << "2$a/b;a/c$R2$0$Own2$$\n"
          << "3$a/b;a/c$R3$0$Star2;Second1$$\n"
          << "4$a/b;a/c$R4$0$Daily0$$\n"
          << "5$a/b;a/c$R5$0$NoSuchRow$$\n";
    std::ofstream items(rows.Path() / "NewHunterItemConfig.txt", std::ios::binary);
    items << "Own2$Own2$6$$$0$0$0$0$0$0$0$2$0\n"
          << "Star2$Star2$1$$$-1$2$0$0$0$0$0$0$0\n"
          << "Second1$Second1$1$$$1$1$0$0$0$0$0$0$0\n"
          << "Daily0$Daily0$3$$$0$0$0$0$0$0$0$0$0\n";
  }

  std::shared_ptr<net::S2C_LevelUpHunter> Rise(const std::string& named) {
    const size_t before = All<net::S2C_LevelUpHunter>(*player).size();
    net::C2S_LevelUpHunter m;
    m.uid = named;
    Send(*player, m);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_LevelUpHunter>(*player).size() > before; }));
    return Last<net::S2C_LevelUpHunter>(*player);
  }

  void ExpectPartnerUndisturbed() {
    EXPECT_EQ(PlayerLedger(game->store()).HunterLevel(partnerUid), 1);
    const size_t before = All<net::S2C_TimeCheck>(*partner).size();
    net::C2S_TimeCheck ping;
    ping.cTime = 7;
    Send(*partner, ping);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(*partner).size() > before; }));
    EXPECT_TRUE(player->peer.connected());
  }

  bool ownRows = true;
  testcommon::TempFolder rows{"hunter-rows"};
  Client* player = nullptr;
  Client* partner = nullptr;
  std::string uid, partnerUid;
};

TEST_F(HunterRankTest, ARiseNeedsEveryRequirementOfTheNextRankFromTheDatabase) {
  PlayerLedger ledger(game->store());
  // Accounts start at rank 1 with BloodMage (hero record 0) at level 0.
  struct Case {
    const char* name;
    std::function<void()> before;
    bool otherAccount;
    int16_t code;
    int rank;
  };
  const std::vector<Case> cases = {
      {"one hero of two", [] {}, false, 5001, 1},
      {"names another account", [&] { ledger.SetHeroLevel(uid, 2, 0); }, true, 4001, 1},
      {"two heroes", [] {}, false, 2001, 2},
      {"no hero at level 2", [] {}, false, 5001, 2},
      {"second record below 1", [&] { ledger.SetHeroLevel(uid, 0, 2); }, false, 5001, 2},
      {"both met", [&] { ledger.SetHeroLevel(uid, 2, 1); }, false, 2001, 3},
      {"a daily-task count the server does not hold", [] {}, false, 5001, 3},
      {"a requirement without a row", [&] { ledger.SetHunterLevel(uid, 4); }, false, 5001, 4},
      {"past the last rank row", [&] { ledger.SetHunterLevel(uid, 5); }, false, 5001, 5},
  };
  for (const Case& c : cases) {
    c.before();
    const auto reply = Rise(c.otherAccount ? partnerUid : uid);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->curHunterLevel, c.rank) << c.name;
    EXPECT_EQ(ledger.HunterLevel(uid), c.rank) << c.name;
    ASSERT_TRUE(reply->openBoxData) << c.name;
  }
  ExpectPartnerUndisturbed();
}

class ShippedHunterRankTest : public HunterRankTest {
 protected:
  void SetUp() override {
    ownRows = false;
    HunterRankTest::SetUp();
  }
};

TEST_F(ShippedHunterRankTest, TheShippedRank2IsRefusedWhileItNeedsADailyTaskCount) {
  // Rank 2 of the shipped rows asks for a hero at level 2 and five daily tasks done.
  PlayerLedger ledger(game->store());
  ledger.SetHeroLevel(uid, 0, 2);
  const auto reply = Rise(uid);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 5001);
  EXPECT_EQ(ledger.HunterLevel(uid), 1);
  ExpectPartnerUndisturbed();
}

}  // namespace
}  // namespace gameserver::test
