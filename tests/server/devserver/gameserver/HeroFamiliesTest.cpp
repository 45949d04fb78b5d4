// The hero and talent-page requests against the game server: each case's reply code and the
// account's rows after it, prices from the server's own rows, the sender's own account only.

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

// Writes one table as the server reads it, a text file named after the table with one row per
// line. Binary mode keeps each line end a single "\n" on every platform. An existing file of that
// name is overwritten.
void WriteRows(const testcommon::TempFolder& folder, const std::string& table, const std::vector<std::string>& rows) {
  std::ofstream out(folder.Path() / (table + ".txt"), std::ios::binary);
  for (const std::string& r : rows) out << r << "\n";
}

// Talents: 101 (two levels), 102 needs 101 at level 1, 103 is BloodMage's only and needs one
// spent point and 101 at level 2 or 102 at level 1, 104 conflicts with 103. Pages: 1 (type 0:
// 101-103), 2 and 3 (type 1: 101, 104); BloodMage lays out pages 1, 2, 3. Talent levels take 100,
// 200, 400 experience. BloodMage has property points at star 1 (one) and 2 (one more).
GameServerSettings HeroRows(const testcommon::TempFolder& folder) {
  // Builds a row of 48 cells joined by "$" in which only the id, the currency in cell 40 and the
  // price in cell 41 are filled. The empty cells must stay, since the position of a cell is its
  // only name.
  auto property = [](const std::string& id, int moneyType, int price) {
    std::vector<std::string> cells(48);
    cells[0] = id;
    cells[40] = std::to_string(moneyType);
    cells[41] = std::to_string(price);
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "$" : "") + cells[i];
    return row;
  };
  // Bowman's price of 100 in currency 0, diamonds, is what the unlock test sees leave the balance.
  WriteRows(folder, "PropertyConfig",
            {property("BloodMage", 0, 0), property("BloodMage1", 2, 10), property("BloodMage2", 2, 20),
             property("Bowman", 0, 100)});
  // Cells count from 0. In the row of 103, cell 3 asks for one spent point, and cells 4 and 5 are
  // read in pairs: "101;102" with "2;1" means 101 at level 2 or 102 at level 1. Cell 7 names the
  // conflicting talent and cell 8 the hero.
  WriteRows(folder, "TalentConfig",
            {"101$2$a;b$$$$$$$s$n$i", "102$1$a$$101$1$$$$s$n$i", "103$1$a$1$101;102$2;1$1$104$BloodMage$s$n$i",
             "104$1$a$$$$$103$$s$n$i"});
  // The third cell is the page's type, which decides which of the hero's two kinds of points pays
  // for learning on it.
  WriteRows(folder, "TalentPageConfig",
            {"1$101;102;103$0$s$l$b;i$n$i", "2$101;104$1$s$l$b;i$n$i", "3$101;104$1$s$l$b;i$n$i"});
  // Currencies and amounts pair up by position: the second point, "0;5001" with "200;1", costs 200
  // diamonds and one of material 5001. There is no 10003 row, so type 0 ends at two points.
  WriteRows(folder, "NewTalentLevelConfig", {"10001$0$100", "10002$0;5001$200;1", "11001$0$150"});
  // Reaching the top from nothing takes 100 + 200 + 400 = 700 experience.
  WriteRows(folder, "TalentLevelConfig", {"0$100", "1$200", "2$400"});
  // Rank 2 unlocks the second talent page (unlock item 20).
  WriteRows(folder, "NewHunterConfig", {"1$$$0$$3$", "2$$$0$$20$"});
  // Ids from 10000 are BloodMage's and 20000 is another hero's. 10004 is left out so a test can
  // ask for a row that does not exist.
  WriteRows(folder, "PropertyStrengthenConfig", {"10000$a$t", "10001$a$t", "10002$a$t", "20000$a$t"});
  // Prices of the resets sit in the sixth cell: 100 for property points, 50 for one talent page,
  // 300 for the classic talents.
  WriteRows(folder, "BaseSettingConfig",
            {"StrengthenNum$0$0$0$$1;1$$", "ResetPropertyPoint$0$0$0$$0$100$", "ResetTalentPageTalent$0$0$0$$0$50$",
             "ResetTalent$0$0$0$$0$300$", "BloodMageTalentPage$0$0$0$$1;2;3$$"});
  GameServerSettings s;
  // Only the path is handed over, so the folder has to exist for as long as the server may read
  // from it.
  s.configDirectory = folder.Path().string();
  return s;
}

// Calls the game server directly, without connections. Each test gets its own folder, server and
// accounts; requests go in through Send or Ask, while ledger and records look at the same store
// from the side to prepare rows and check them.
class HeroFamiliesTest : public ::testing::Test {
 protected:
  // p1 owns heroes 0 and 1, BloodMage and Bowman in the requests below. p2 owns only hero 0, which
  // leaves Bowman for it to unlock. The same Account object serves for both, so p2 starts with the
  // same 1000 diamonds.
  void SetUp() override {
    Account a;
    a.uid = "p1";
    a.createdAt = 1;
    a.diamond = 1000;
    a.star = 25;
    ASSERT_TRUE(game.store().Create(a, {{0, 0}, {1, 0}}));
    a.uid = "p2";
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  }

  // The sender stands for the logged-in account and is independent of the uid inside the message,
  // which is how the tests forge requests for someone else. Absent records are filled in before
  // the message is turned into bytes.
  std::vector<devserver::Frame> Send(net::BaseProtocol& request, const std::string& sender = "p1") {
    FillAbsentRecords(request);
    return game.HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(request), "");
  }
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  // Overwrites the points of hero 0 outright, so a test can set the allowance without paying for
  // it. Talents already learnt stay.
  void SetTalentLevels(int talentLevel, int normalTalentLevel, const std::string& uid = "p1") {
    records.SetTalentLevels(uid, 0, talentLevel, 0, normalTalentLevel);
  }
  // Reads a page of p1's hero 0. A page that does not exist and one without talents both give an
  // empty map.
  std::map<int, int> PageTalents(int pageId) {
    for (const TalentPage& p : records.Pages("p1", 0)) {
      if (p.id == pageId) return p.talents;
    }
    return {};
  }

  // The order of these members is needed: the rows must be written before the server is built from
  // them, and ledger and records refer to the server's store. Destruction runs the other way
  // round, so the folder goes last.
  testcommon::TempFolder folder{"hero-rows"};
  GameServer game{HeroRows(folder)};
  PlayerLedger ledger{game.store()};
  HeroRecords records{game.store()};
};

// Works for any message with a uid and a role; the fields special to a message are left for the
// caller to fill.
template <class M>
M HeroRequest(const std::string& uid, const std::string& role) {
  M m;
  m.uid = uid;
  m.role = role;
  return m;
}

TEST_F(HeroFamiliesTest, ClassicTalentsFollowTheTalentRowsAndTheHerosPoints) {
  struct Case {
    const char* name;
    std::string sender, uid, role;
    int talent;
    int talentLevel;  // the hero's points before the request
    int16_t code;
    std::map<int, int> after;
  };
  // The cases form one history, each starting from the talents the previous ones left. 103 fails
  // first for want of a spent point and later passes, as 101 at level 2 meets one of its
  // alternatives. In the last case 101 at 2 and 103 at 1 have used all three points, so 102 gets
  // 4021.
  const std::vector<Case> cases = {
      {"another account", "p1", "p2", "BloodMage", 101, 5, 4001, {}},
      {"unknown talent", "p1", "p1", "BloodMage", 999, 5, 4001, {}},
      {"hero not owned", "p1", "p1", "Scat", 101, 5, 4001, {}},
      {"no free point", "p1", "p1", "BloodMage", 101, 0, 4021, {}},
      {"too few spent for 103", "p1", "p1", "BloodMage", 103, 5, 4023, {}},
      {"needs 101 first", "p1", "p1", "BloodMage", 102, 5, 4025, {}},
      {"learnt", "p1", "p1", "BloodMage", 101, 5, 2001, {{101, 1}}},
      {"next level", "p1", "p1", "BloodMage", 101, 5, 2001, {{101, 2}}},
      {"at the top", "p1", "p1", "BloodMage", 101, 5, 4022, {{101, 2}}},
      {"one group of needs met", "p1", "p1", "BloodMage", 103, 5, 2001, {{101, 2}, {103, 1}}},
      {"conflicts with 103", "p1", "p1", "BloodMage", 104, 5, 4026, {{101, 2}, {103, 1}}},
      {"points used up", "p1", "p1", "BloodMage", 102, 3, 4021, {{101, 2}, {103, 1}}},
  };
  for (const Case& c : cases) {
    // Sets the total anew for each case. It counts all points earned, not those still free, so
    // what has been learnt is charged against it.
    SetTalentLevels(c.talentLevel, 0);
    auto m = HeroRequest<net::C2S_AddTalent>(c.uid, c.role);
    m.talent = c.talent;
    const auto reply = Ask<net::S2C_AddTalent>(m, c.sender);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->talent, c.talent) << c.name;
    // Looks at p1 even when the request named p2, so a refused request that still wrote something
    // would be noticed.
    EXPECT_EQ(records.Talents("p1", 0), c.after) << c.name;
  }
  EXPECT_TRUE(records.Talents("p2", 0).empty());
  // 103 is BloodMage's: Bowman may not learn it.
  records.SetTalentLevels("p1", 1, 5, 0, 0);
  // With five points and 101 at level 2, Bowman meets every other need of 103, which leaves the
  // hero restriction as the only ground for 4024.
  records.SetTalent("p1", 1, 101, 2);
  auto bowman = HeroRequest<net::C2S_AddTalent>("p1", "Bowman");
  bowman.talent = 103;
  EXPECT_EQ(Ask<net::S2C_AddTalent>(bowman)->rtCode, 4024);

  auto reset = HeroRequest<net::C2S_ResetTalent>("p1", "Scat");
  // A hero the account does not own cannot be reset, and the code is the same 4027 as for a forged
  // request.
  EXPECT_EQ(Ask<net::S2C_ResetTalent>(reset)->rtCode, 4027);
  reset.role = std::string("BloodMage");
  EXPECT_EQ(Ask<net::S2C_ResetTalent>(reset, "p2")->rtCode, 4027);  // p2's request naming p1
  EXPECT_EQ(records.Talents("p1", 0).size(), 2u);
  // The reset costs the "ResetTalent" row's 300 diamonds: short of them nothing changes.
  ASSERT_TRUE(ledger.Spend("p1", {{0, 701}}));
  // 1000 - 701 leaves 299, one short of the price.
  EXPECT_EQ(Ask<net::S2C_ResetTalent>(reset)->rtCode, 4010);
  EXPECT_EQ(records.Talents("p1", 0).size(), 2u);
  EXPECT_EQ(ledger.Balance("p1", 0), 299);
  // Brings the balance to exactly 300, which must be enough: the price may use up the last
  // diamond.
  ledger.Add("p1", 0, 1);
  EXPECT_EQ(Ask<net::S2C_ResetTalent>(reset)->rtCode, 2001);
  EXPECT_TRUE(records.Talents("p1", 0).empty());
  EXPECT_EQ(ledger.Balance("p1", 0), 0);
}

TEST_F(HeroFamiliesTest, DiamondsBuyTalentExperienceLevelByLevel) {
  struct Case {
    const char* name;
    std::string uid, role;
    int diamond;
    int16_t code;
    int level, experience, diamonds;
  };
  // One diamond buys one experience. From level 0 with 50, another 300 makes 350, which pays 100
  // and 200 and leaves 50 at level 2. The top then needs 400 - 50 = 350, so 351 is refused as a
  // whole and not cut down, while 350 lands on level 3 with nothing over.
  const std::vector<Case> cases = {
      {"another account", "p2", "BloodMage", 10, 4001, 0, 0, 1000},
      {"hero not owned", "p1", "Scat", 10, 4001, 0, 0, 1000},
      {"nothing", "p1", "BloodMage", 0, 4001, 0, 0, 1000},
      {"a negative amount", "p1", "BloodMage", -50, 4001, 0, 0, 1000},
      {"within a level", "p1", "BloodMage", 50, 2001, 0, 50, 950},
      {"across two levels", "p1", "BloodMage", 300, 2001, 2, 50, 650},
      {"more than the top needs", "p1", "BloodMage", 351, 4001, 2, 50, 650},
      {"to the top", "p1", "BloodMage", 350, 2001, 3, 0, 300},
      {"at the top", "p1", "BloodMage", 1, 4001, 3, 0, 300},
  };
  for (const Case& c : cases) {
    auto m = HeroRequest<net::C2S_ChangeTalentExperience>(c.uid, c.role);
    m.diamond = c.diamond;
    const auto reply = Ask<net::S2C_ChangeTalentExperience>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    // The reply reports the balance on refusals too, so it must match the ledger in each case.
    EXPECT_EQ(reply->diamond, c.diamonds) << c.name;
    const std::optional<HeroState> hero = records.Hero("p1", 0);
    EXPECT_EQ(hero->talentLevel, c.level) << c.name;
    EXPECT_EQ(hero->talentExperience, c.experience) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamonds) << c.name;
    // Level and experience in the reply are compared only for accepted requests; for the others
    // the stored hero above is what counts.
    if (c.code == 2001) {
      EXPECT_EQ(reply->talentLevel, c.level) << c.name;
      EXPECT_EQ(reply->talentExperience, c.experience) << c.name;
    }
  }
  // A short balance.
  records.SetTalentLevels("p1", 1, 0, 0, 0);
  // Leaves 300 - 290 = 10 diamonds, fewer than the 20 asked for. Bowman starts from level 0, so
  // the level limit cannot be the reason for the refusal.
  ASSERT_TRUE(ledger.Spend("p1", {{0, 290}}));
  auto shortOf = HeroRequest<net::C2S_ChangeTalentExperience>("p1", "Bowman");
  shortOf.diamond = 20;
  EXPECT_EQ(Ask<net::S2C_ChangeTalentExperience>(shortOf)->rtCode, 4010);
  EXPECT_EQ(records.Hero("p1", 1)->talentExperience, 0);
}

TEST_F(HeroFamiliesTest, PropertyPointsAreBoundedByTheStarLevelAndTheResetIsPriced) {
  // Sends as p1 whatever uid the message names, so passing "p2" makes a forged request.
  auto add = [&](const std::string& uid, const std::string& role, int id) {
    auto m = HeroRequest<net::C2S_AddPropertyPoint>(uid, role);
    m.strengthenId = id;
    return Ask<net::S2C_AddPropertyPoint>(m)->rtCode;
  };
  EXPECT_EQ(add("p1", "BloodMage", 10000), 4001);  // star 0: no point yet
  // Star 2 gives one point for each star reached, two in all.
  ledger.SetHeroLevel("p1", 0, 2);
  struct Case {
    const char* name;
    std::string uid, role;
    int id;
    int16_t code;
    std::vector<int> after;
  };
  // The same property may be taken twice, and each taking uses a point. That is why 10001 is
  // refused at the end although it was never chosen: both points lie on 10002.
  const std::vector<Case> cases = {
      {"another account", "p2", "BloodMage", 10000, 4001, {}},
      {"another hero's property", "p1", "BloodMage", 20000, 4001, {}},
      {"no such row", "p1", "BloodMage", 10004, 4001, {}},
      {"first", "p1", "BloodMage", 10002, 2001, {10002}},
      {"same again", "p1", "BloodMage", 10002, 2001, {10002, 10002}},
      {"none left", "p1", "BloodMage", 10001, 4001, {10002, 10002}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(add(c.uid, c.role, c.id), c.code) << c.name;
    EXPECT_EQ(records.PropertyPoints("p1", 0), c.after) << c.name;
  }
  auto reset = HeroRequest<net::C2S_ResetPropertyPoint>("p1", "BloodMage");
  // 1000 - 950 leaves 50, half the price of the reset.
  ASSERT_TRUE(ledger.Spend("p1", {{0, 950}}));
  EXPECT_EQ(Ask<net::S2C_ResetPropertyPoint>(reset)->rtCode, 4010);
  EXPECT_EQ(records.PropertyPoints("p1", 0).size(), 2u);
  // Exactly the price of 100 again. The forged reset that follows must not spend it, or the real
  // one would fail.
  ASSERT_TRUE(ledger.Add("p1", 0, 50));
  reset.uid = std::string("p2");
  EXPECT_EQ(Ask<net::S2C_ResetPropertyPoint>(reset)->rtCode, 4001);
  reset.uid = std::string("p1");
  EXPECT_EQ(Ask<net::S2C_ResetPropertyPoint>(reset)->rtCode, 2001);
  EXPECT_TRUE(records.PropertyPoints("p1", 0).empty());
  EXPECT_EQ(ledger.Balance("p1", 0), 0);
}

TEST_F(HeroFamiliesTest, AnUnlockReplayedIsChargedOnce) {
  auto unlock = HeroRequest<net::C2S_UnlockRole>("p2", "Bowman");
  // The first request pays 1000 - 100 = 900. The repeat finds the hero already owned, is refused,
  // and still shows 900.
  for (int16_t expected : {2001, 4001}) {
    const auto reply = Ask<net::S2C_UnlockRole>(unlock, "p2");
    EXPECT_EQ(reply->rtCode, expected);
    EXPECT_EQ(reply->moneyData->diamond, 900);
  }
  // An unlocked hero starts at star level 0.
  EXPECT_EQ(ledger.HeroLevel("p2", 1), 0);
}

TEST_F(HeroFamiliesTest, TalentPagePointsLearningWearingAndResetting) {
  // Points for a kind of page, priced by the hero's talent level.
  struct Buy {
    const char* name;
    std::string uid, role;
    int type;
    int16_t code;
    int talentLevel, normalLevel, diamonds, material;
  };
  // Exactly the one material that the second point takes.
  ASSERT_TRUE(ledger.Add("p1", 5001, 1));
  // The cases run on from one another: 1000 - 100 = 900 for the first point, then 900 - 200 = 700
  // and the last 5001 for the second. The third has no price row, and a missing row means refusal,
  // not a free point.
  const std::vector<Buy> buys = {
      {"another account", "p2", "BloodMage", 0, 4001, 0, 0, 1000, 1},
      {"hero not owned", "p1", "Scat", 0, 4055, 0, 0, 1000, 1},
      {"no page of the kind", "p1", "Bowman", 0, 4057, 0, 0, 1000, 1},
      {"first point", "p1", "BloodMage", 0, 2001, 1, 0, 900, 1},
      {"second point: diamonds and a material", "p1", "BloodMage", 0, 2001, 2, 0, 700, 0},
      {"no row for the third", "p1", "BloodMage", 0, 4001, 2, 0, 700, 0},
  };
  for (const Buy& b : buys) {
    auto m = HeroRequest<net::C2S_LevelUpNewTalent>(b.uid, b.role);
    m.type = b.type;
    const auto reply = Ask<net::S2C_LevelUpNewTalent>(m);
    ASSERT_TRUE(reply) << b.name;
    EXPECT_EQ(reply->rtCode, b.code) << b.name;
    // Type 0 buys raise talentLevel and leave normalTalentLevel at 0, so the two kinds of points
    // stay apart.
    EXPECT_EQ(records.Hero("p1", 0)->talentLevel, b.talentLevel) << b.name;
    EXPECT_EQ(records.Hero("p1", 0)->normalTalentLevel, b.normalLevel) << b.name;
    EXPECT_EQ(ledger.Balance("p1", 0), b.diamonds) << b.name;
    EXPECT_EQ(ledger.Balance("p1", 5001), b.material) << b.name;
  }
  // Learning on page 1 (type 0, two points).
  struct Learn {
    const char* name;
    std::string uid;
    int page;
    std::vector<int32_t> talents;
    int16_t code;
    std::map<int, int> after;
  };
  // Uses the two points bought above. The ids are steps taken in order, a repeated id meaning one
  // more level: {101, 101, 102} needs three points and is refused, while {101, 102} works because
  // its first step meets the need of the second.
  const std::vector<Learn> learns = {
      {"another account", "p2", 1, {101}, 4001, {}},
      {"unknown page", "p1", 7, {101}, 4001, {}},
      {"not on the page", "p1", 1, {104}, 4001, {}},
      {"more than the points", "p1", 1, {101, 101, 102}, 4021, {}},
      {"nothing", "p1", 1, {}, 4001, {}},
      {"two steps", "p1", 1, {101, 102}, 2001, {{101, 1}, {102, 1}}},
  };
  for (const Learn& l : learns) {
    auto m = HeroRequest<net::C2S_LearnNewTalent>(l.uid, "BloodMage");
    m.talentPageId = l.page;
    m.talentIdArray = l.talents;
    const auto reply = Ask<net::S2C_LearnNewTalent>(m);
    ASSERT_TRUE(reply) << l.name;
    EXPECT_EQ(reply->rtCode, l.code) << l.name;
    EXPECT_EQ(*reply->talentIdArray, l.talents) << l.name;
    // A refused list leaves the page empty, so either all the steps are learnt or none is.
    EXPECT_EQ(PageTalents(1), l.after) << l.name;
  }
  // Wearing page 2: the named page and the page at position 2.
  auto wear = HeroRequest<net::C2S_WearTalenPage>("p1", "BloodMage");
  // The hero has no page 9.
  wear.talentPageId = 9;
  EXPECT_EQ(Ask<net::S2C_WearTalenPage>(wear)->rtCode, 4001);
  wear.talentPageId = 2;
  // Here the message names p1 but p2 sends it; nothing may change for either.
  EXPECT_EQ(Ask<net::S2C_WearTalenPage>(wear, "p2")->rtCode, 4001);
  EXPECT_EQ(Ask<net::S2C_WearTalenPage>(wear)->rtCode, 2001);
  std::vector<bool> worn;
  for (const TalentPage& p : records.Pages("p1", 0)) worn.push_back(p.wear);
  EXPECT_EQ(worn, (std::vector<bool>{false, true, true}));
  // Emptying page 1 costs 50 diamonds.
  auto reset = HeroRequest<net::C2S_ResetNewTalent>("p1", "BloodMage");
  reset.talentPageId = 1;
  // 700 - 660 leaves 40, ten short of the price.
  ASSERT_TRUE(ledger.Spend("p1", {{0, 660}}));
  EXPECT_EQ(Ask<net::S2C_ResetNewTalent>(reset)->rtCode, 4010);
  EXPECT_EQ(PageTalents(1).size(), 2u);
  ASSERT_TRUE(ledger.Add("p1", 0, 10));
  // Refused before any payment: the 50 diamonds must still be there for the next request.
  EXPECT_EQ(Ask<net::S2C_ResetNewTalent>(reset, "p2")->rtCode, 4001);
  EXPECT_EQ(Ask<net::S2C_ResetNewTalent>(reset)->rtCode, 2001);
  EXPECT_TRUE(PageTalents(1).empty());
  EXPECT_EQ(ledger.Balance("p1", 0), 0);
}

TEST_F(HeroFamiliesTest, OnlyTheFirstPageAndTheSecondFromItsUnlockingRankLearn) {
  // Two points of both kinds, enough for every case, so a refusal can come only from the page's
  // own rule.
  SetTalentLevels(2, 2);
  struct Case {
    const char* name;
    int hunterLevel, page;
    int16_t code;
  };
  // Page 2 is first refused at rank 1 and then learnt at rank 2, the rank whose row carries the
  // unlock item. Page 3 stays closed even at that rank.
  const std::vector<Case> cases = {
      {"second page below the rank", 1, 2, 4057},
      {"third page", 2, 3, 4057},
      {"first page at any rank", 0, 1, 2001},
      {"second page from the rank", 2, 2, 2001},
  };
  for (const Case& k : cases) {
    // Set for each case and not only raised: the third case goes back down to 0 to show that page
    // 1 asks for no rank.
    ledger.SetHunterLevel("p1", k.hunterLevel);
    auto m = HeroRequest<net::C2S_LearnNewTalent>("p1", "BloodMage");
    m.talentPageId = k.page;
    m.talentIdArray = std::vector<int32_t>{101};
    const auto reply = Ask<net::S2C_LearnNewTalent>(m);
    ASSERT_TRUE(reply) << k.name;
    EXPECT_EQ(reply->rtCode, k.code) << k.name;
    const std::map<int, int> learnt = k.code == 2001 ? std::map<int, int>{{101, 1}} : std::map<int, int>{};
    EXPECT_EQ(PageTalents(k.page), learnt) << k.name;
  }
}

TEST_F(HeroFamiliesTest, ShortcutSlotsAndPositionsAreBoundsChecked) {
  struct Case {
    const char* name;
    std::string uid, role;
    int index, page, card;
    int16_t code;
    // The default lets the cases leave the pet out; only the one about a pet that is not owned
    // names another.
    std::string pet = "Cat";
  };
  // Given to p1 only, so "Dog" stays unowned.
  PetRecords(game.store()).Add("p1", "Cat");
  // All positions count from 0: slots 0 to 9, talent pages 0 and 1, card pages 0 to 9. The
  // accepted case takes the highest page of both kinds. A hero that is not owned gets 4055, while
  // an owned one without pages gets 4001.
  const std::vector<Case> cases = {
      {"another account", "p2", "BloodMage", 0, 0, 0, 4001},
      {"hero not owned", "p1", "Scat", 0, 0, 0, 4055},
      {"slot below", "p1", "BloodMage", -1, 0, 0, 4001},
      {"slot past the ten", "p1", "BloodMage", 10, 0, 0, 4001},
      {"third page", "p1", "BloodMage", 3, 2, 0, 4001},
      {"card page past ten", "p1", "BloodMage", 3, 1, 10, 4001},
      {"a hero without pages", "p1", "Bowman", 3, 0, 0, 4001},
      {"a pet not owned", "p1", "BloodMage", 3, 1, 9, 4001, "Dog"},
      {"saved", "p1", "BloodMage", 3, 1, 9, 2001},
  };
  for (const Case& c : cases) {
    net::C2S_ShortcutUseData m;
    m.uid = c.uid;
    m.index = c.index;
    m.tanlentPageindex = c.page;
    m.cardPageindex = c.card;
    m.roleName = c.role;
    m.petName = c.pet;
    const auto reply = Ask<net::S2C_ShortcutUseData>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->index, c.index) << c.name;
  }
  const std::vector<Shortcut> saved = records.Shortcuts("p1");
  // One row after nine requests: none of the refused ones saved a shortcut.
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0].slot, 3);
  EXPECT_EQ(saved[0].talentPageIndex, 1);
  EXPECT_EQ(saved[0].cardPageIndex, 9);
  EXPECT_EQ(saved[0].roleName, "BloodMage");
  EXPECT_EQ(saved[0].petName, "Cat");
  EXPECT_TRUE(records.Shortcuts("p2").empty());
}

TEST_F(HeroFamiliesTest, AHandlerThatThrowsLeavesTheDatabaseAsBeforeAndAnswersNothing) {
  // Borrows a message type that has no handler yet, as a second registration for a code throws.
  // The handler spends, learns and replies before it fails, so each of the three has to be undone.
  game.handlers().Register<net::C2S_SimpleProtocol>([](HandlerContext& c, net::C2S_SimpleProtocol&) {
    PlayerLedger(c.server.store()).Spend(c.uid, {{0, 500}});
    HeroRecords(c.server.store()).SetTalent(c.uid, 0, 101, 1);
    net::S2C_AddTalent early;
    early.rtCode = 2001;
    c.Reply(early);
    throw std::runtime_error("midway");
  });
  net::C2S_SimpleProtocol m;
  // The reply was made before the exception, yet it must not go out: it would report success for
  // work that was rolled back.
  EXPECT_TRUE(Send(m).empty());
  EXPECT_EQ(ledger.Balance("p1", 0), 1000);
  EXPECT_TRUE(records.Talents("p1", 0).empty());
  // The next request is answered and commits as usual.
  auto add = HeroRequest<net::C2S_AddTalent>("p1", "BloodMage");
  add.talent = 101;
  // Gives the hero a point after the failed request, so the following one can succeed only if the
  // store takes writes again.
  SetTalentLevels(1, 0);
  EXPECT_EQ(Ask<net::S2C_AddTalent>(add)->rtCode, 2001);
  EXPECT_EQ(records.Talents("p1", 0).size(), 1u);
}

TEST_F(HeroFamiliesTest, ThePublishedHeroRecordHoldsNoMoreThanTheAccountsRows) {
  // These rows are what the account truly holds; each case below publishes a record measured
  // against them.
  ledger.SetHeroLevel("p1", 0, 2);
  SetTalentLevels(3, 1);
  records.SetTalent("p1", 0, 101, 2);
  records.EnsurePages("p1", 0, {1, 2, 3});
  records.SetPageTalent("p1", 0, 1, 102, 1);
  records.AddPropertyPoint("p1", 0, 10002);
  // Starts from a fresh copy of the stored record each time, applies one change and offers the
  // bytes as p1's own published value. The cases therefore do not affect each other.
  auto record = [&](const std::function<void(net::S2C_RoleData&)>& change) {
    std::shared_ptr<net::S2C_RoleData> r = records.RoleRecord("p1", 0);
    change(*r);
    devserver::OwnedValue v;
    v.baseKey = "PlayerRoleData";
    v.record = net::NetSystemManager::GetProtocolBytes(*r);
    return game.AcceptsOwnedValue("p1", v);
  };
  auto talent = [](int id, int level) {
    auto t = std::make_shared<net::S2C_TalentData>();
    t->talentId = id;
    t->level = level;
    return t;
  };
  struct Case {
    const char* name;
    std::function<void(net::S2C_RoleData&)> change;
    bool accepted;
  };
  // The stored rows are an upper bound, so publishing less is accepted and any excess is not. 101
  // is stored at level 2, so 3 is refused. A second 10002 is refused although star 2 allows two
  // points, because only one was taken: the measure is what is stored, not what could be bought.
  const std::vector<Case> cases = {
      {"as stored", [](net::S2C_RoleData&) {}, true},
      {"less than stored", [](net::S2C_RoleData& r) { r.talentArray->clear(); r.strengthenId->clear(); }, true},
      {"a skin not owned worn", [](net::S2C_RoleData& r) { r.curSkin = 1; }, false},
      {"a skin not owned listed", [](net::S2C_RoleData& r) { r.skinArray = std::vector<int32_t>{0, 2}; }, false},
      {"a talent beyond its level", [&](net::S2C_RoleData& r) { r.talentArray->push_back(talent(103, 1)); }, false},
      {"a talent raised", [&](net::S2C_RoleData& r) { (*r.talentArray)[0]->level = 3; }, false},
      {"more talent points", [](net::S2C_RoleData& r) { r.talentLevel = 4; }, false},
      {"a page talent beyond", [&](net::S2C_RoleData& r) { (*r.talentPageArray)[1]->talentDataArray->push_back(talent(104, 1)); }, false},
      {"a page the hero has not", [](net::S2C_RoleData& r) { (*r.talentPageArray)[0]->id = 9; }, false},
      {"a property point twice", [](net::S2C_RoleData& r) { r.strengthenId->push_back(10002); }, false},
      {"a higher star level", [](net::S2C_RoleData& r) { r.roleLevel = 3; }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(record(c.change), c.accepted) << c.name;
}

}  // namespace
}  // namespace gameserver
