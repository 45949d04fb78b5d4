// The factor requests against the game server: splits at the FactorConfig rows' fragment
// counts, the astrolabe's stages and its centre box (with rows of a test's own, the shipped ones
// have no stage needs), the eggs of a set smashed once each, and forging at the ForgingConfig
// rows' materials. The reply code and the account's rows after each case.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "common/TreePaths.h"

namespace gameserver {
namespace {

constexpr int kFragments = 100, kNewYearMoney = 1;

// The shipped rows, with stage needs 2;2;2;2;2;2;5 and the centre box 100001 (30 crystal).
std::string ConfigWithAstrolabe() {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "factor_family_config";
  std::filesystem::remove_all(dir);
  std::filesystem::copy(std::filesystem::path(tree_paths::AssetsDir()) / "Config", dir);
  // Puts the row in place of the shipped one of the same key.
  auto put = [&](const char* file, const std::string& row) {
    const std::string key = row.substr(0, row.find('$') + 1);
    std::string text, line;
    {
      std::ifstream in(dir / file);
      while (std::getline(in, line)) {
        if (!line.empty() && line.rfind(key, 0) != 0) text += line + "\n";
      }
    }
    std::ofstream(dir / file, std::ios::trunc) << text << row << "\n";
  };
  put("BaseSettingConfig.txt", "UnLockStarPlateConsume$0$0$0$$2;2;2;2;2;2;5$$");
  put("NewTreasureConfig.txt", "100001$3$1$1$$4$$30$");
  return dir.string();
}

class FactorFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Account a;
    a.createdAt = 1;
    for (const char* uid : {"p1", "p2"}) {
      a.uid = uid;
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
  }
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  void SetBalance(int type, int num) {
    const int now = ledger.Balance("p1", type);
    if (now > 0) {
      ASSERT_TRUE(ledger.Spend("p1", {{type, now}}));
    }
    if (num > 0) {
      ASSERT_TRUE(ledger.Add("p1", type, num));
    }
  }

  GameServer game{GameServerSettings{}};
  PlayerLedger ledger{game.store()};
};

TEST_F(FactorFamilyTest, ALightFactorSplitsIntoItsFragments) {
  struct Case {
    const char* name;
    std::string uid;
    int factor, num, held;
    int16_t rtCode;
    int heldAfter, fragmentsAfter;
  };
  const std::vector<Case> cases = {
      {"another account's uid", "p2", 5001, 1, 3, 4001, 3, 0},
      {"an unknown factor", "p1", 5999, 1, 3, 4001, 3, 0},
      {"a dark factor", "p1", 6001, 1, 3, 4001, 3, 0},
      {"none", "p1", 5001, 0, 3, 4001, 3, 0},
      {"more than held", "p1", 5001, 4, 3, 4010, 3, 0},
      {"two of five fragments each", "p1", 5001, 2, 3, 2001, 1, 10},
      {"the last one", "p1", 5001, 1, 1, 2001, 0, 15},
  };
  for (const Case& c : cases) {
    SetBalance(c.factor, c.held);
    net::C2S_SplitFactor m;
    m.uid = c.uid;
    m.factorID = c.factor;
    m.factorNum = c.num;
    auto reply = Ask<net::S2C_SplitFactor>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", c.factor), c.heldAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kFragments), c.fragmentsAfter) << c.name;
    if (c.rtCode == 2001) {
      EXPECT_EQ(reply->FactorFragmentNum, 5 * c.num) << c.name;
    }
  }
}

TEST_F(FactorFamilyTest, TheAstrolabeFillsItsStagesAndTheCentreBoxOpensOncePerFilling) {
  GameServerSettings settings;
  settings.configDirectory = ConfigWithAstrolabe();
  GameServer own(settings);
  Account a;
  a.uid = "p1";
  a.createdAt = 1;
  ASSERT_TRUE(own.store().Create(a, {{0, 0}}));
  PlayerLedger held(own.store());
  ASSERT_TRUE(held.Add("p1", kFragments, 17));
  auto ask = [&]<class R>(net::BaseProtocol& m, const std::string& sender) {
    return test::AskDirectly<R>(own, m, sender);
  };
  auto state = [&] {
    net::C2S_AstrolabeData m;
    m.uid = std::string("p1");
    return ask.operator()<net::S2C_AstrolabeData>(m, "p1");
  };
  auto prime = [&](int num, const std::string& uid = "p1") {
    net::C2S_PrimeAstrolabe m;
    m.uid = uid;
    m.primeFragmentnum = num;
    return ask.operator()<net::S2C_PrimeAstrolabe>(m, "p1")->rtCode;
  };
  auto open = [&](int box) {
    net::C2S_OpenBox m;
    m.uid = std::string("p1");
    m.boxID = box;
    return ask.operator()<net::S2C_OpenBox>(m, "p1");
  };
  EXPECT_EQ(prime(1, "p2"), 4001) << "another account's uid";
  EXPECT_EQ(prime(0), 4001) << "nothing";
  EXPECT_EQ(prime(3), 4001) << "past the stage's need";
  EXPECT_EQ(prime(1), 2001);
  EXPECT_EQ(state()->primeFragmentnum, 1);
  EXPECT_EQ(prime(1), 2001);
  EXPECT_EQ(state()->astrolabeLevel, 1) << "the first plate complete";
  EXPECT_EQ(state()->primeFragmentnum, 0);
  EXPECT_EQ(open(100001)->rtCode, 4033) << "the centre box is not full";
  for (int plate = 1; plate < 6; ++plate) ASSERT_EQ(prime(2), 2001) << plate;
  EXPECT_EQ(state()->astrolabeLevel, 6);
  EXPECT_EQ(state()->FactorFragmentNum, 5);
  EXPECT_EQ(prime(5), 2001);
  EXPECT_EQ(prime(1), 4001) << "the box is full";
  EXPECT_EQ(open(5)->rtCode, 4001) << "another box";
  auto box = open(100001);
  EXPECT_EQ(box->rtCode, 2001);
  EXPECT_EQ(*box->typeArray, std::vector<int32_t>{4});
  EXPECT_EQ(*box->numArray, std::vector<int32_t>{30});
  EXPECT_EQ(held.Balance("p1", 4), 30);
  EXPECT_EQ(open(100001)->rtCode, 4033) << "replayed: taken once";
  EXPECT_EQ(held.Balance("p1", 4), 30);
  EXPECT_EQ(prime(1), 4010) << "no fragment left";

  // The shipped rows' first stage takes 10 fragments.
  ASSERT_TRUE(ledger.Add("p1", kFragments, 15));
  net::C2S_PrimeAstrolabe m;
  m.uid = std::string("p1");
  m.primeFragmentnum = 11;
  EXPECT_EQ(Ask<net::S2C_PrimeAstrolabe>(m)->rtCode, 4001) << "past the stage's need";
  m.primeFragmentnum = 10;
  EXPECT_EQ(Ask<net::S2C_PrimeAstrolabe>(m)->rtCode, 2001);
  EXPECT_EQ(ledger.Balance("p1", kFragments), 5);
}

TEST_F(FactorFamilyTest, EachEggOfASetIsSmashedOnceTheFirstFreeTheRestPriced) {
  SetPlayerClock([] { return int64_t{1000000}; });
  struct Case {
    const char* name;
    std::string uid;
    int index, money;
    int16_t rtCode;
    int moneyAfter;
    size_t smashedAfter;
  };
  const std::vector<Case> cases = {
      {"another account's uid", "p2", 0, 50, 4001, 50, 0},
      {"an egg before the first", "p1", -1, 50, 4001, 50, 0},
      {"an egg past the last", "p1", 5, 50, 4001, 50, 0},
      {"the free smash", "p1", 2, 50, 2001, 50, 1},
      {"the same egg again", "p1", 2, 50, 4001, 50, 1},
      {"a paid smash short", "p1", 0, 9, 4010, 9, 1},
      {"a paid smash", "p1", 0, 10, 2001, 0, 2},
      {"the third", "p1", 1, 10, 2001, 0, 3},
      {"the fourth", "p1", 3, 10, 2001, 0, 4},
      {"the last egg starts a new set", "p1", 4, 10, 2001, 0, 0},
      {"an egg of the new set", "p1", 2, 10, 2001, 0, 1},
  };
  int factors = 0;
  for (const Case& c : cases) {
    SetBalance(kNewYearMoney, c.money);
    net::C2S_FactorData m;
    m.uid = c.uid;
    m.smashIndex = c.index;
    auto reply = Ask<net::S2C_FactorData>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kNewYearMoney), c.moneyAfter) << c.name;
    if (c.rtCode == 2001) {
      ++factors;
      EXPECT_EQ(reply->eggIndex, c.index) << c.name;
      EXPECT_GE(reply->factorID, 5001) << c.name;
      EXPECT_LE(reply->factorID, 5004) << c.name;
    }
    net::C2S_Smashegg s;
    s.uid = std::string("p1");
    auto eggs = Ask<net::S2C_Smashegg>(s);
    EXPECT_EQ(eggs->smashIndexArray->size(), c.smashedAfter) << c.name;
    EXPECT_EQ(eggs->factorIdArray->size(), c.smashedAfter) << c.name;
    EXPECT_EQ(eggs->price, factors > 0 ? 10 : 0) << c.name << ": free until the free smash is taken";
    EXPECT_EQ(eggs->Timeleft > 0, factors > 0) << c.name;
  }
  int held = 0;
  for (int f = 5001; f <= 5004; ++f) held += ledger.Balance("p1", f);
  EXPECT_EQ(held, factors);
  SetPlayerClock(nullptr);
}

TEST_F(FactorFamilyTest, ForgingTakesTheRecipesMaterials) {
  struct Case {
    const char* name;
    std::string uid, item;
    int num, diamonds, material, drawings;
    int16_t rtCode;
    int diamondsAfter, materialAfter;
  };
  // Shotgun: 100 diamonds and 5 of material 101, with its drawing 203 held (not spent).
  const std::vector<Case> cases = {
      {"another account's uid", "p2", "Shotgun", 1, 100, 5, 1, 4001, 100, 5},
      {"an unknown recipe", "p1", "Cannon", 1, 100, 5, 1, 4001, 100, 5},
      {"two at once", "p1", "Shotgun", 2, 300, 10, 1, 4001, 300, 10},
      {"without the drawing", "p1", "Shotgun", 1, 300, 10, 0, 4001, 300, 10},
      {"short of a material", "p1", "Shotgun", 1, 100, 4, 1, 4010, 100, 4},
      {"forged", "p1", "Shotgun", 1, 150, 6, 1, 2001, 50, 1},
  };
  for (const Case& c : cases) {
    SetBalance(0, c.diamonds);
    SetBalance(101, c.material);
    SetBalance(203, c.drawings);
    net::C2S_Forging m;
    m.uid = c.uid;
    m.ForgingItemId = c.item;
    m.ForgingItemNum = c.num;
    auto reply = Ask<net::S2C_Forging>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamondsAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 101), c.materialAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 203), c.drawings) << c.name << ": the drawing is kept";
  }
}

}  // namespace
}  // namespace gameserver

namespace gameserver {
namespace {

// The boxes the client asks for by a fixed id (the astrolabe's centre, the three first-recharge
// days) are in the shipped rows, so they are not refused as unknown.
// A server told to make new accounts ready for the factor rooms gives a new guest what the
// factor waiting room asks of it: the hunter rank whose row unlocks the difficult long map (row 6
// of the shipped table), two light factor slots and one of each light factor (no dark factor);
// a plain server's new guest holds none of it.
TEST(FactorReadyAccounts, ANewGuestHoldsTheDifficultLongMapsRankTwoSlotsAndEachLightFactor) {
  for (const bool ready : {false, true}) {
    SCOPED_TRACE(ready ? "factor-ready" : "plain");
    GameServerSettings settings;
    settings.newAccountsFactorReady = ready;
    GameServer game{settings};
    const devserver::LoginResult login = test::LogInNewGuest(game);
    ASSERT_TRUE(login.accepted) << login.refusalMessage;
    PlayerLedger ledger{game.store()};
    EXPECT_EQ(ledger.HunterLevel(login.uid), ready ? 6 : 0);
    EXPECT_EQ(AstrolabeLevelOf(game.store(), login.uid), ready ? 2 : 0);
    for (const int light : {5001, 5002, 5003, 5004}) EXPECT_EQ(ledger.Balance(login.uid, light), ready ? 1 : 0) << light;
    EXPECT_EQ(ledger.Balance(login.uid, 6001), 0);
  }
}

TEST(ShippedBoxRows, TheBoxesTheClientNamesHaveContents) {
  const ServerConfig config(tree_paths::AssetsDir() + "/Config");
  for (int box : {100001, 210000, 210001, 210002}) {
    const auto contents = config.TreasureContents(box);
    ASSERT_TRUE(contents) << box;
    EXPECT_FALSE(contents->empty()) << box;
  }
  EXPECT_GT(config.SettingInts("UnLockStarPlateConsume").size(), 6u) << "six plates and the centre box";
}

// The rank that unlocks the card box leads its tour to a ten-draw of the first pool, made for
// the player without asking once the player's balance shows the price. That rank's own box comes
// only with its tour, so the boxes of the ranks before it hand over the whole price, whatever the
// runs earned.
TEST(ShippedBoxRows, TheRanksBeforeTheCardBoxPayItsToursTenDraw) {
  const ServerConfig config(tree_paths::AssetsDir() + "/Config");
  constexpr int kCardBox = 14;
  const auto& pools = config.cardPools().rowList();
  ASSERT_FALSE(pools.empty());
  const auto& pool = *pools.front();
  ASSERT_TRUE(pool.TenCostType && pool.TenCostNum);
  std::map<int, int> granted;  // money type -> amount, from the ranks so far
  int cardBoxRank = 0;
  for (int rank = 1; config.RankBox(rank); ++rank) {
    const std::vector<int32_t> unlocks = config.RankUnlockItems(rank);
    if (std::find(unlocks.begin(), unlocks.end(), kCardBox) != unlocks.end()) {
      cardBoxRank = rank;
      break;
    }
    const auto contents = config.TreasureContents(*config.RankBox(rank));
    ASSERT_TRUE(contents) << rank;
    for (const auto& item : *contents) granted[item.type] += item.num;
  }
  ASSERT_GT(cardBoxRank, 0);
  for (size_t i = 0; i < pool.TenCostType->size(); ++i) {
    EXPECT_GE(granted[(*pool.TenCostType)[i]], (*pool.TenCostNum)[i]) << "money type " << (*pool.TenCostType)[i];
  }
}

}  // namespace
}  // namespace gameserver
