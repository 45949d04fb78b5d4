// The progression requests answered straight from the game server's database: prices,
// ownership and the sender are the server's to check.

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

// Each test gets a fresh fixture with two accounts, p1 and p2, on a game server whose prices come
// from rows written to a temporary folder. Requests go in as encoded bytes through HandleMessage,
// and the tests then compare the decoded reply with what the ledger holds in the same store.
class PlayerHandlersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads the fixture's now on each call, so a test moves server time just by changing
    // that field.
    SetPlayerClock([this] { return now; });
    Account a;
    a.uid = "p1";
    a.loginType = 0;
    a.createdAt = 1;
    a.diamond = 150;
    a.star = 25;
    // The pair is hero id and level: hero 0, BloodMage, owned at level 0. Hero 1, Bowman, is left
    // out so that it can be refused or unlocked.
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    // Only the uid changes, so p2 starts with the same 150 diamonds, 25 stars and hero as p1.
    a.uid = "p2";
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  }
  // The installed clock captures this fixture, so it has to be dropped before the fixture is
  // destroyed.
  void TearDown() override { SetPlayerClock(nullptr); }

  // The one reply of type R to a request sent by `sender`.
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    const auto replies = game.HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(request), "");
    EXPECT_EQ(replies.size(), 1u);
    // EXPECT_EQ records a failure but carries on, so this return keeps replies[0] from being read
    // when there is no reply.
    if (replies.size() != 1) return nullptr;
    auto decoded = net::NetSystemManager::Instance().GetProtocol(replies[0]);
    auto* typed = dynamic_cast<R*>(decoded.get());
    EXPECT_NE(typed, nullptr);
    // typed and decoded point at the same message. Ownership is given up here so that the
    // shared_ptr below is its only owner and it is not deleted twice.
    decoded.release();
    return std::shared_ptr<R>(typed);
  }

  // The hero rows the prices come from: unlocking Bowman or Scat costs 100 diamonds, BloodMage's
  // star n costs 10 n stars, up to star 3.
  static GameServerSettings WithHeroRows(const testcommon::TempFolder& folder) {
    // Binary mode keeps each line ending a bare \n on every platform.
    std::ofstream rows(folder.Path() / "PropertyConfig.txt", std::ios::binary);
    auto row = [&](const std::string& id, int moneyType, int price) {
      // A row has 48 cells, blank except for the id in cell 0, the currency in cell 40 and the
      // price in cell 41. The currency uses the ledger's balance ids: 0 for diamonds, 2 for stars.
      std::vector<std::string> cells(48);
      cells[0] = id;
      cells[40] = std::to_string(moneyType);
      cells[41] = std::to_string(price);
      for (size_t i = 0; i < cells.size(); ++i) rows << (i ? "$" : "") << cells[i];
      rows << "\n";
    };
    row("BloodMage", 0, 0);
    // Writes BloodMage1, BloodMage2 and BloodMage3 at 10, 20 and 30 stars. There is no BloodMage4,
    // which is what makes level 4 unsellable.
    for (int n = 1; n <= 3; ++n) row("BloodMage" + std::to_string(n), 2, 10 * n);
    row("Bowman", 0, 100);
    row("Scat", 0, 100);
    // Closing flushes the rows to disk before the server is given the folder.
    rows.close();
    // Thirty hunter ranks.
    std::ofstream ranks(folder.Path() / "NewHunterConfig.txt", std::ios::binary);
    for (int k = 1; k <= 30; ++k) ranks << k << "$a/b;a/c$Rank" << k << "$0$$$\n";
    ranks.close();
    // The shipped magic shop: its first good is free.
    std::ofstream shop(folder.Path() / "OutsideShopConfig.txt", std::ios::binary);
    shop << "MagicShop$4;5$0$2$0;0$0;50$MagicShop_Name$0$0$Shop/Magic$Shop/Magic_Light\n";
    shop.close();
    std::ofstream goods(folder.Path() / "OutsideShopItemConfig.txt", std::ios::binary);
    goods << "4$0$1000$0$0$0$$10\n5$0$1000$0$60$4$$100\n";
    goods.close();
    GameServerSettings s;
    s.configDirectory = folder.Path().string();
    return s;
  }

  // Seconds, as the vitality and egg waits below count them. Members are built in declaration
  // order: folder must precede game, which needs its files, and game must precede ledger, which
  // works on its store.
  int64_t now = 1'000'000;
  testcommon::TempFolder folder{"player-rows"};
  GameServer game{WithHeroRows(folder)};
  PlayerLedger ledger{game.store()};
};

net::C2S_Powerup PowerUp(const std::string& uid, const std::string& role, int power) {
  net::C2S_Powerup m;
  m.uid = uid;
  m.role = role;
  m.power = power;
  return m;
}

TEST_F(PlayerHandlersTest, PowerUpChargesStarsForTheNextLevelOfAnOwnedHeroOnly) {
  struct Case {
    const char* name;
    std::string sender, uid, role;
    int power;
    int16_t code;
    int stars;
  };
  // The cases share one account and run in order. The four refusals leave p1 at level 0 with 25
  // stars, the fifth pays 10 and leaves 15, and the last then asks for level 2 at 20 stars, which
  // 15 cannot cover.
  const std::vector<Case> cases = {
      {"another account", "p1", "p2", "BloodMage", 1, 4001, 25},
      {"skips a level", "p1", "p1", "BloodMage", 2, 4001, 25},
      {"hero not owned", "p1", "p1", "Bowman", 1, 4001, 25},
      {"unknown hero", "p1", "p1", "Nobody", 1, 4001, 25},
      {"next level", "p1", "p1", "BloodMage", 1, 2001, 15},
      {"too few stars", "p1", "p1", "BloodMage", 2, 4010, 15},
  };
  for (const auto& c : cases) {
    auto request = PowerUp(c.uid, c.role, c.power);
    auto reply = Ask<net::S2C_Powerup>(request, c.sender);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->moneyData->star, c.stars) << c.name;
    // Read from p1's ledger as well as from the reply, so a refusal that still charged, or a reply
    // with a stale balance, would show.
    EXPECT_EQ(ledger.Balance("p1", 2), c.stars) << c.name;
  }
  EXPECT_EQ(ledger.HeroLevel("p1", 0), 1);
  // The first case named p2 while p1 was sending, and p2's hero has not moved.
  EXPECT_EQ(ledger.HeroLevel("p2", 0), 0);
  // A level the rows do not sell is refused whatever the balance.
  ledger.SetHeroLevel("p1", 0, 3);
  // 15 stars are left from the cases, so the balance becomes 1015 and money cannot be the reason
  // for the refusal.
  ASSERT_TRUE(ledger.Add("p1", 2, 1000));
  auto beyond = PowerUp("p1", "BloodMage", 4);
  EXPECT_EQ(Ask<net::S2C_Powerup>(beyond)->rtCode, 4001);
  EXPECT_EQ(ledger.Balance("p1", 2), 1015);
}

TEST_F(PlayerHandlersTest, UnlockRoleOnceForItsPrice) {
  net::C2S_UnlockRole m;
  m.uid = std::string("p1");
  m.role = std::string("Bowman");
  EXPECT_EQ(Ask<net::S2C_UnlockRole>(m)->rtCode, 2001);
  // An unlocked hero starts at level 0; Bowman is hero id 1.
  EXPECT_EQ(ledger.HeroLevel("p1", 1), 0);
  // 150 diamonds less the price of 100. The 50 left are too few for Scat below, which gives 4010
  // rather than 4001.
  EXPECT_EQ(ledger.Balance("p1", 0), 50);
  EXPECT_EQ(Ask<net::S2C_UnlockRole>(m)->rtCode, 4001);  // owned already
  m.role = std::string("Scat");
  const auto refused = Ask<net::S2C_UnlockRole>(m);
  EXPECT_EQ(refused->rtCode, 4010);
  EXPECT_EQ(refused->moneyData->diamond, 50);
}

TEST_F(PlayerHandlersTest, MaterialsAreSpentAllOrNothing) {
  ledger.Add("p1", 500, 3);
  ledger.Add("p1", 501, 1);
  net::C2S_UseMaterial m;
  m.uid = std::string("p1");
  m.materialData.emplace();
  // 500 alone could be paid, 3 held against 2 asked, but 501 cannot, 1 against 2. The first entry
  // must therefore not be taken before the second is known to be covered.
  for (auto [id, num] : std::vector<std::pair<int, int>>{{500, 2}, {501, 2}}) {
    auto e = std::make_shared<net::MaterialData>();
    e->id = id;
    e->num = num;
    m.materialData->push_back(e);
  }
  EXPECT_EQ(Ask<net::S2C_UseMaterial>(m)->rtCode, 4010);
  EXPECT_EQ(ledger.Balance("p1", 500), 3);
  (*m.materialData)[1]->num = 1;
  EXPECT_EQ(Ask<net::S2C_UseMaterial>(m)->rtCode, 2001);
  EXPECT_EQ(ledger.Balance("p1", 500), 1);
  EXPECT_EQ(ledger.Balance("p1", 501), 0);
  (*m.materialData)[0]->id = 0;  // diamonds are not a material
  // 4001 marks a request that is invalid in itself, 4010 one the balance cannot cover. 501 is now
  // at 0 as well, yet the invalid id decides the answer.
  EXPECT_EQ(Ask<net::S2C_UseMaterial>(m)->rtCode, 4001);
  (*m.materialData)[0]->id = 500;
  (*m.materialData)[0]->num = -5;
  // Subtracting a negative count would add to the balance, so 500 must stay at 1 instead of rising
  // to 6.
  EXPECT_EQ(Ask<net::S2C_UseMaterial>(m)->rtCode, 4001);
  EXPECT_EQ(ledger.Balance("p1", 500), 1);
}

// A room's factor use carries an id: a repeat (a second start of the same room) spends nothing
// and names nothing spent, a short balance still refuses it.
TEST_F(PlayerHandlersTest, AMaterialUseWithAnIdIsTakenOnce) {
  ledger.Add("p1", 500, 3);
  net::C2S_UseMaterial m;
  m.uid = std::string("p1");
  m.capUid = std::string("p1");
  m.id = std::string("roomAFactor");
  m.materialData.emplace();
  auto e = std::make_shared<net::MaterialData>();
  e->id = 500;
  e->num = 2;
  m.materialData->push_back(e);
  const auto first = Ask<net::S2C_UseMaterial>(m);
  EXPECT_EQ(first->rtCode, 2001);
  EXPECT_EQ(first->materialData->size(), 1U);
  const auto again = Ask<net::S2C_UseMaterial>(m);
  EXPECT_EQ(again->rtCode, 2001);
  // The repeat still succeeds, and the empty list is how the caller can tell that nothing was
  // taken this time.
  EXPECT_TRUE(again->materialData->empty());
  EXPECT_EQ(ledger.Balance("p1", 500), 1);
  // A new id counts as a new use: it asks for 2 with 1 left, so it is refused and the balance
  // stays.
  m.id = std::string("roomBFactor");
  EXPECT_EQ(Ask<net::S2C_UseMaterial>(m)->rtCode, 4010);
  EXPECT_EQ(ledger.Balance("p1", 500), 1);
}

TEST_F(PlayerHandlersTest, VitalityRegeneratesOnTheServerClock) {
  ledger.SetVitality("p1", 40, now);
  net::C2S_RefreshVitality m;
  m.uid = std::string("p1");
  now += 700;
  auto reply = Ask<net::S2C_RefreshVitality>(m);
  // One point returns every 300 seconds: 700 seconds give 2 points, 40 to 42, and use 600. The
  // remaining 100 count towards the next point, which is 200 seconds away.
  EXPECT_EQ(reply->vitalityData->curVitality, 42);
  EXPECT_EQ(reply->vitalityData->nextrefreshTimedata, 200);
  now += 100'000;
  reply = Ask<net::S2C_RefreshVitality>(m);
  // 100,000 seconds would be worth over 300 points, but regeneration stops at 100, and at the cap
  // there is no next point to wait for.
  EXPECT_EQ(reply->vitalityData->curVitality, 100);
  EXPECT_EQ(reply->vitalityData->nextrefreshTimedata, 0);
  m.uid = std::string("p2");
  EXPECT_EQ(Ask<net::S2C_RefreshVitality>(m)->rtCode, 4001);
}

TEST_F(PlayerHandlersTest, HunterRankEggShopAnswers) {
  net::C2S_LevelUpHunter hunter;
  hunter.uid = std::string("p1");
  auto up = Ask<net::S2C_LevelUpHunter>(hunter);
  EXPECT_EQ(up->rtCode, 2001);
  EXPECT_EQ(up->curHunterLevel, 1) << "an account starts before the first rank";
  ledger.SetHunterLevel("p1", 30);
  // Rank 30 is the last row written, so there is no next rank to reach.
  EXPECT_EQ(Ask<net::S2C_LevelUpHunter>(hunter)->rtCode, 5001);

  // Without rank rows no rank can be reached.
  testcommon::TempFolder empty{"no-rows"};
  GameServerSettings bare;
  bare.configDirectory = empty.Path().string();
  GameServer unranked{bare};
  Account a;
  a.uid = "p3";
  a.createdAt = 1;
  ASSERT_TRUE(unranked.store().Create(a, {}));
  hunter.uid = std::string("p3");
  // Ask always talks to the fixture's game, so the request to this second server is sent and
  // decoded by hand.
  const auto replies = unranked.HandleMessage("p3", net::NetSystemManager::GetProtocolBytes(hunter), "");
  ASSERT_EQ(replies.size(), 1U);
  auto refused = net::NetSystemManager::Instance().GetProtocol(replies[0]);
  EXPECT_EQ(dynamic_cast<net::S2C_LevelUpHunter&>(*refused).rtCode, 5001);
  EXPECT_EQ(PlayerLedger(unranked.store()).HunterLevel("p3"), 0);
  hunter.uid = std::string("p1");

  net::C2S_Smashegg egg;
  egg.uid = std::string("p1");
  EXPECT_EQ(Ask<net::S2C_Smashegg>(egg)->Timeleft, 0);
  ledger.SetFreeSmashAt("p1", now - 100);
  // The free smash returns after a day: 86400 seconds less the 100 already passed. With none used
  // yet, the wait above is 0.
  EXPECT_EQ(Ask<net::S2C_Smashegg>(egg)->Timeleft, 86300);

  net::C2S_ShopList shop;
  shop.uid = std::string("p1");
  shop.outsideShopConfig = std::string("MagicShop");
  auto list = Ask<net::S2C_ShopList>(shop);
  EXPECT_EQ(list->rtCode, 2001);
  ASSERT_FALSE(list->shopDataArray->empty());
  EXPECT_EQ(list->shopDataArray->front()->costNum, 0);
}

}  // namespace
}  // namespace gameserver

namespace gameserver {
namespace {

// The guide's end comes several times and may name any uid: only the sender's own account is
// finished, once, and no reply goes back.
TEST_F(PlayerHandlersTest, FinishGuideMarksTheSendersOwnAccountOnce) {
  struct Case {
    const char* what;
    std::string named;
  };
  // The first case finishes p1's guide; the other three show that repeats, a foreign uid and a
  // missing uid neither undo that nor touch p2.
  const Case cases[] = {{"own uid", "p1"}, {"another account's uid", "p2"}, {"no uid", ""}, {"own uid again", "p1"}};
  for (const Case& k : cases) {
    net::C2S_FinishGuide m;
    // For the empty name the field is left unset, which is not the same as sending an empty
    // string.
    if (!k.named.empty()) m.uid = k.named;
    EXPECT_TRUE(game.HandleMessage("p1", net::NetSystemManager::GetProtocolBytes(m), "").empty()) << k.what;
    EXPECT_TRUE(game.store().Find("p1")->isFinishGuide) << k.what;
    EXPECT_FALSE(game.store().Find("p2")->isFinishGuide) << k.what;
  }
  // The store returns true only for the call that changes the flag: false for p1, already finished
  // by the messages, true for the untouched p2, and false for an account that does not exist.
  EXPECT_FALSE(game.store().FinishGuide("p1")) << "finished already";
  EXPECT_TRUE(game.store().FinishGuide("p2"));
  EXPECT_FALSE(game.store().FinishGuide("nobody"));
}

}  // namespace
}  // namespace gameserver
