// The pet and sigil requests against the game server with the shipped rows: the pet Wolf (300
// diamonds, top level 50, slot kinds 0;1;2;3;4), its level steps 0 to 49 (100 diamonds a level
// more each) and star steps 100 to 104 (a pet owned starts at level 1 and star level 1), the owl (crystal and stars), the sigil 3001 (kind 1, three forge one 3002) and 3002,
// and the extraction prices of "ExtralSigil" (100 diamonds, 50 crystal). The reply code and the
// account's rows after each case.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "common/TempFolder.h"
#include "common/TreePaths.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver {
namespace {

namespace fs = std::filesystem;

// Sends pet and sigil requests straight to a game server in the same process and compares reply,
// pet rows and balances after each. The fixture's ledger and pet records work on the server's own
// store, so a test can set up a state, ask, and read back what the server wrote. Most tables set
// the balances anew for each case but let the pets carry over, so the order of their cases
// matters. The tests outside the fixture build their own server or store, to try a changed config
// table, old database versions and a start-up option.
constexpr int kDiamond = 0, kCrystal = 4, kMight = 3001, kGreatMight = 3002;

// In these tests p1 is the account that asks and is checked. p2 exists so that requests can name,
// or come from, a real account that is not the owner.
class PetFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Account a;
    a.createdAt = 1;
    for (const char* uid : {"p1", "p2"}) {
      a.uid = uid;
      // Both accounts start with 0 diamonds, so what a test finds later was put there by the test
      // or granted by the server.
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
  }
  // R is the reply type expected. The sender is the account the request comes from, while the uid
  // in the request is only its claim; cases with "p2" as uid are thus p1 asking in another's name.
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  // Sets a balance exactly by spending all there is and adding the wanted amount: from 50 to 299
  // it spends 50 and adds 299. Zero amounts are skipped on both sides. A failed ASSERT in here
  // leaves only this helper, and the test itself runs on.
  void SetBalance(int type, int num) {
    const int now = ledger.Balance("p1", type);
    if (now > 0) {
      ASSERT_TRUE(ledger.Spend("p1", {{type, now}}));
    }
    if (num > 0) {
      ASSERT_TRUE(ledger.Add("p1", type, num));
    }
  }
  // Gives p1 a Wolf at a chosen level and star level without paying for the steps. Nothing checks
  // that the two fit together, so the caller must choose a pair that makes sense for its case.
  Pet WolfAt(int level, int star) {
    pets.Add("p1", "Wolf");
    Pet p = *pets.Find("p1", "Wolf");
    p.level = level;
    p.star = star;
    // Must follow the star level, from which the open slots are worked out; star level 2 gives {0,
    // 0, -1, -1, -1}. The pet is a copy, so nothing is stored until Set.
    PetRecords::OpenSlots(p);
    pets.Set("p1", p);
    return p;
  }
  // A slot holds -1 while closed, 0 when open and empty, and otherwise the id of the sigil in it.
  std::vector<int> Slots() { return pets.Find("p1", "Wolf")->slots; }

  // Declared before the ledger and the pet records because members are initialised in this order
  // and both take their store from the game.
  GameServer game{GameServerSettings{}};
  PlayerLedger ledger{game.store()};
  PetRecords pets{game.store()};
};

TEST_F(PetFamilyTest, APetIsBoughtAtItsRowsPriceOnce) {
  struct Case {
    const char* name;
    std::string uid, pet;
    int diamonds;
    int16_t rtCode;
    bool owned;
    int diamondsAfter;
  };
  // The price is 300: a balance of 299 is refused untouched and 350 leaves 50. The last case has
  // enough again, so its 4033 comes from owning the pet and not from the balance.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", "Wolf", 500, 4001, false, 500},
      {"an unknown pet", "p1", "Cat", 500, 4001, false, 500},
      {"a short balance", "p1", "Wolf", 299, 4010, false, 299},
      {"success", "p1", "Wolf", 350, 2001, true, 50},
      {"owned already", "p1", "Wolf", 350, 4033, true, 350},
  };
  for (const Case& c : cases) {
    SetBalance(kDiamond, c.diamonds);
    net::C2S_UnlockPet m;
    m.uid = c.uid;
    m.petId = c.pet;
    auto reply = Ask<net::S2C_UnlockPet>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(pets.Find("p1", "Wolf").has_value(), c.owned) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kDiamond), c.diamondsAfter) << c.name;
    // The reply carries the asking account's balance and pets on a refusal too, so the client can
    // correct what it shows.
    EXPECT_EQ(reply->moneyData->diamond, c.diamondsAfter) << c.name;
    EXPECT_EQ(reply->petDataArray->size(), c.owned ? 1u : 0u) << c.name;
  }
  EXPECT_FALSE(pets.Find("p2", "Wolf")) << "the other account got nothing";
  const auto wolf = *pets.Find("p1", "Wolf");
  EXPECT_EQ(wolf.level, 1);
  EXPECT_EQ(wolf.star, 1);
  EXPECT_EQ(wolf.slots, (std::vector<int>{0, -1, -1, -1, -1}));
}

TEST_F(PetFamilyTest, AnUnlockReplayedIsChargedOnce) {
  SetBalance(kDiamond, 1000);
  net::C2S_UnlockPet m;
  m.uid = std::string("p1");
  m.petId = std::string("Wolf");
  EXPECT_EQ(Ask<net::S2C_UnlockPet>(m)->rtCode, 2001);
  // The same request again with 700 diamonds left, enough to be charged a second time if ownership
  // were not checked.
  EXPECT_EQ(Ask<net::S2C_UnlockPet>(m)->rtCode, 4033);
  EXPECT_EQ(ledger.Balance("p1", kDiamond), 700);
  EXPECT_EQ(pets.Pets("p1").size(), 1u);
}

TEST_F(PetFamilyTest, StarAndLevelStepsFollowTheirRowsAndLimits) {
  struct Case {
    const char* name;
    std::string uid;
    bool owned;
    // Type 0 asks for a star step and type 1 for a level step. Might is the stock of sigil 3001,
    // the material of the star steps.
    int level, star, type, diamonds, might;
    int16_t rtCode;
    // A level or star of -1 after the case means that the account has no Wolf.
    int levelAfter, starAfter, diamondsAfter, mightAfter;
  };
  // A level step from level n costs 100 * (n + 1) diamonds: 200 from level 1, 800 from 7, 5000
  // from 49. Star level s allows levels up to 10 * s, and the next star step is open only there.
  // The first star step costs 400 diamonds and 2 sigils, the second 600 and 3. A step out of reach
  // is 4001, one that cannot be paid 4010.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", true, 10, 1, 0, 500, 5, 4001, 10, 1, 500, 5},
      {"not owned", "p1", false, 10, 1, 0, 500, 5, 4001, -1, -1, 500, 5},
      {"a star step at the first level", "p1", true, 1, 1, 0, 500, 5, 4001, 1, 1, 500, 5},
      {"a star step before ten levels", "p1", true, 9, 1, 0, 500, 5, 4001, 9, 1, 500, 5},
      {"a star step short of its material", "p1", true, 10, 1, 0, 500, 1, 4010, 10, 1, 500, 1},
      {"a star step short of diamonds", "p1", true, 10, 1, 0, 399, 5, 4010, 10, 1, 399, 5},
      {"a star step at ten levels", "p1", true, 10, 1, 0, 500, 5, 2001, 10, 2, 100, 3},
      {"a level step at the star level's top", "p1", true, 10, 1, 1, 500, 5, 4001, 10, 1, 500, 5},
      {"a level step", "p1", true, 1, 1, 1, 500, 5, 2001, 2, 1, 300, 5},
      {"a level step short of diamonds", "p1", true, 7, 1, 1, 799, 5, 4010, 7, 1, 799, 5},
      {"a level step within the first stage", "p1", true, 7, 1, 1, 900, 5, 2001, 8, 1, 100, 5},
      {"a level step at the second stage's top", "p1", true, 20, 2, 1, 5000, 5, 4001, 20, 2, 5000, 5},
      {"a star step at twenty levels", "p1", true, 20, 2, 0, 700, 5, 2001, 20, 3, 100, 2},
      {"the last level step", "p1", true, 49, 5, 1, 5000, 5, 2001, 50, 5, 0, 5},
      {"a level step past the top level", "p1", true, 50, 5, 1, 5000, 5, 4001, 50, 5, 5000, 5},
      {"an unknown step type", "p1", true, 1, 1, 2, 500, 5, 4001, 1, 1, 500, 5},
      {"past the top star", "p1", true, 50, 5, 0, 500, 5, 4001, 50, 5, 500, 5},
  };
  for (const Case& c : cases) {
    // Clears the Wolf of the case before, so that "not owned" holds and each case starts from the
    // level and star it names.
    SqlQuery(game.store().Handle(), "DELETE FROM pets;").Row();
    if (c.owned) WolfAt(c.level, c.star);
    SetBalance(kDiamond, c.diamonds);
    SetBalance(kMight, c.might);
    net::C2S_UpgradePet m;
    m.uid = c.uid;
    m.petId = std::string("Wolf");
    m.type = c.type;
    auto reply = Ask<net::S2C_UpgradePet>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    const auto wolf = pets.Find("p1", "Wolf");
    EXPECT_EQ(wolf ? wolf->level : -1, c.levelAfter) << c.name;
    EXPECT_EQ(wolf ? wolf->star : -1, c.starAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kDiamond), c.diamondsAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kMight), c.mightAfter) << c.name;
    EXPECT_EQ(reply->moneyData->diamond, c.diamondsAfter) << c.name;
  }
}

// Tables of its own: the wolf's level rows without the step from level 7. That step is refused
// and nothing is spent; the step before it is taken at its row's price.
TEST(PetStepRowsTest, ALevelStepWithoutItsRowIsRefusedAndNothingCharged) {
  testcommon::TempFolder folder{"pet-rows"};
  const fs::path shipped = fs::path(tree_paths::AssetsDir()) / "Config";
  fs::copy_file(shipped / "PetConfig.txt", folder.Path() / "PetConfig.txt");
  // Read and written in binary so that the line ends pass through as they are in the shipped
  // table.
  std::ifstream in(shipped / "PetLevelConfig.txt", std::ios::binary);
  std::ofstream out(folder.Path() / "PetLevelConfig.txt", std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    // The dollar sign ends the key, so only the row with exactly this key is dropped.
    if (!line.starts_with("Wolf7$")) out << line << "\n";
  }
  // Flushes the copy to disk; the server created below would otherwise read a table cut short.
  out.close();
  GameServerSettings settings;
  settings.configDirectory = folder.Path().string();
  GameServer game{settings};
  Account a;
  a.uid = "p1";
  a.createdAt = 1;
  ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  PlayerLedger ledger{game.store()};
  ASSERT_TRUE(ledger.Add("p1", kDiamond, 5000));
  PetRecords pets{game.store()};
  pets.Add("p1", "Wolf");
  Pet wolf = *pets.Find("p1", "Wolf");
  // One level below the gap, so the first request takes the step from 6 at 700 diamonds (5000 to
  // 4300) and the second one meets the missing row at level 7.
  wolf.level = 6;
  pets.Set("p1", wolf);
  net::C2S_UpgradePet m;
  m.uid = std::string("p1");
  m.petId = std::string("Wolf");
  m.type = 1;
  EXPECT_EQ(test::AskDirectly<net::S2C_UpgradePet>(game, m, "p1")->rtCode, 2001);
  EXPECT_EQ(ledger.Balance("p1", kDiamond), 4300);
  // Level 7 lies well within the first star level and 4300 diamonds would pay for the step, so
  // only the missing row can refuse it.
  EXPECT_EQ(test::AskDirectly<net::S2C_UpgradePet>(game, m, "p1")->rtCode, 4001);
  EXPECT_EQ(pets.Find("p1", "Wolf")->level, 7);
  EXPECT_EQ(ledger.Balance("p1", kDiamond), 4300);
}

TEST_F(PetFamilyTest, AStarStepOpensTheNextSlotAndReportsItsMaterial) {
  WolfAt(10, 1);
  // Balances are exactly the price of the first star step, 400 diamonds and 2 sigils.
  SetBalance(kDiamond, 400);
  SetBalance(kMight, 2);
  net::C2S_UpgradePet m;
  m.uid = std::string("p1");
  m.petId = std::string("Wolf");
  m.type = 0;
  auto reply = Ask<net::S2C_UpgradePet>(m);
  ASSERT_EQ(reply->rtCode, 2001);
  EXPECT_EQ(Slots(), (std::vector<int>{0, 0, -1, -1, -1}));
  ASSERT_EQ(reply->materialData->size(), 1u);
  EXPECT_EQ((*reply->materialData)[0]->id, kMight);
  // The count here is the amount spent, given as a positive number. The replies to equipping and
  // forging use the same field for signed changes.
  EXPECT_EQ((*reply->materialData)[0]->num, 2);
  EXPECT_EQ(*(*reply->petDataArray)[0]->petgemarray, (std::vector<int32_t>{0, 0, -1, -1, -1}));
}

// Star level s has its first s slots open, whatever was in the ones open before.
TEST_F(PetFamilyTest, EachStarLevelHasAsManySlotsOpen) {
  const std::vector<std::vector<int>> open = {
      {0, -1, -1, -1, -1}, {0, 0, -1, -1, -1}, {0, 0, 0, -1, -1}, {0, 0, 0, 0, -1}, {0, 0, 0, 0, 0}};
  for (int star = 1; star <= 5; ++star) {
    Pet p;
    p.star = star;
    PetRecords::OpenSlots(p);
    EXPECT_EQ(p.slots, open[static_cast<size_t>(star - 1)]) << "star level " << star;
  }
  // OpenSlots only opens and never closes or empties a slot. Star level 1 gives one open slot, yet
  // the sigil in the second one stays.
  Pet kept;
  kept.star = 1;
  kept.slots = {kMight, kGreatMight, -1, -1, -1};
  PetRecords::OpenSlots(kept);
  EXPECT_EQ(kept.slots, (std::vector<int>{kMight, kGreatMight, -1, -1, -1}));
}

// The owl is the pet of the other purse: bought for 200 crystal, at its first level and star
// level; its stage waits for level 10, its levels cost 10 and 15 stars. Each step in the order a
// person takes them, each asked first short of one thing (refused, nothing spent or changed) and
// then with enough.
TEST_F(PetFamilyTest, TheOwlIsBoughtWithCrystalAndRaisedWithStars) {
  constexpr int kStars = 2;
  struct Case {
    const char* name;
    int type;  // -1 the unlock, else the upgrade's type
    int crystal, stars, might;
    int16_t rtCode;
    int levelAfter, starAfter, crystalAfter, starsAfter, mightAfter;
  };
  // The pet is not reset between cases, so each successful step is the start of the next ones,
  // while the balances are set anew. The steps spend 200 crystal (300 to 100), then 10 stars (70
  // to 60), then 15 (60 to 45). The stage is refused with all balances ample, so the level alone
  // decides it.
  const std::vector<Case> cases = {
      {"the unlock short of crystal", -1, 199, 70, 5, 4010, -1, -1, 199, 70, 5},
      {"the unlock", -1, 300, 70, 5, 2001, 1, 1, 100, 70, 5},
      {"the first stage before level 10", 0, 100, 70, 5, 4001, 1, 1, 100, 70, 5},
      {"the first level short of stars", 1, 100, 9, 5, 4010, 1, 1, 100, 9, 5},
      {"the first level", 1, 100, 70, 5, 2001, 2, 1, 100, 60, 5},
      {"the second level short of stars", 1, 100, 14, 5, 4010, 2, 1, 100, 14, 5},
      {"the second level", 1, 100, 60, 5, 2001, 3, 1, 100, 45, 5},
  };
  for (const Case& c : cases) {
    SetBalance(kCrystal, c.crystal);
    SetBalance(kStars, c.stars);
    SetBalance(kMight, c.might);
    // Unlock and upgrade have different reply types, so only the code is kept for the checks they
    // share.
    int16_t code = 0;
    if (c.type < 0) {
      net::C2S_UnlockPet m;
      m.uid = std::string("p1");
      m.petId = std::string("Owl");
      code = Ask<net::S2C_UnlockPet>(m)->rtCode;
    } else {
      net::C2S_UpgradePet m;
      m.uid = std::string("p1");
      m.petId = std::string("Owl");
      m.type = c.type;
      code = Ask<net::S2C_UpgradePet>(m)->rtCode;
    }
    EXPECT_EQ(code, c.rtCode) << c.name;
    const auto owl = pets.Find("p1", "Owl");
    // Before the unlock there is no row, which the cases write as -1; a refused unlock must not
    // create one.
    EXPECT_EQ(owl ? owl->level : -1, c.levelAfter) << c.name;
    EXPECT_EQ(owl ? owl->star : -1, c.starAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kCrystal), c.crystalAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kStars), c.starsAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kMight), c.mightAfter) << c.name;
  }
}

TEST_F(PetFamilyTest, SigilsGoIntoOpenSlotsOfTheirKindAndComeBack) {
  struct Case {
    const char* name;
    std::string uid;
    int sigil, index, type, stock;
    int16_t rtCode;
    std::vector<int> slotsAfter;
    int stockAfter;
  };
  // Star level 2: slots 0 (any kind) and 1 (kind 1) open.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", kMight, 0, 0, 1, 4001, {0, 0, -1, -1, -1}, 1},
      {"an unknown sigil", "p1", 9999, 0, 0, 1, 4001, {0, 0, -1, -1, -1}, 1},
      {"a closed slot", "p1", kMight, 2, 0, 1, 4001, {0, 0, -1, -1, -1}, 1},
      {"a slot past the last", "p1", kMight, 5, 0, 1, 4001, {0, 0, -1, -1, -1}, 1},
      {"a slot before the first", "p1", kMight, -1, 0, 1, 4001, {0, 0, -1, -1, -1}, 1},
      {"none in stock", "p1", kMight, 0, 0, 0, 4010, {0, 0, -1, -1, -1}, 0},
      {"put into slot 0", "p1", kMight, 0, 0, 2, 2001, {kMight, 0, -1, -1, -1}, 1},
      {"put into slot 1 of its kind", "p1", kMight, 1, 0, 1, 2001, {kMight, kMight, -1, -1, -1}, 0},
      {"a take-out of a sigil the slot has not", "p1", kGreatMight, 0, 1, 0, 4001, {kMight, kMight, -1, -1, -1}, 0},
      {"taken out", "p1", kMight, 0, 1, 0, 2001, {0, kMight, -1, -1, -1}, 1},
      {"an empty slot taken out", "p1", kMight, 0, 1, 1, 4001, {0, kMight, -1, -1, -1}, 1},
      {"an unknown move", "p1", kMight, 0, 2, 1, 4001, {0, kMight, -1, -1, -1}, 1},
  };
  // Placed once before the loop, since the later cases need the sigils that the earlier ones put
  // in.
  WolfAt(10, 2);
  for (const Case& c : cases) {
    SetBalance(kMight, c.stock);
    net::C2S_EquipPetSigil m;
    m.uid = c.uid;
    m.petId = std::string("Wolf");
    m.sigilId = c.sigil;
    m.index = c.index;
    m.type = c.type;
    auto reply = Ask<net::S2C_EquipPetSigil>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(Slots(), c.slotsAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kMight), c.stockAfter) << c.name;
    // Adds up the signed changes the reply reports: -1 for a sigil put in, +1 for one taken out,
    // and nothing on a refusal. A client that applies them to its own count then agrees with the
    // server.
    int change = 0;
    for (const auto& d : *reply->materialData) change += d->num;
    EXPECT_EQ(change, c.rtCode == 2001 ? c.stockAfter - c.stock : 0) << c.name;
  }
}

TEST_F(PetFamilyTest, ASigilPutOverAnotherReturnsItToTheStock) {
  WolfAt(1, 1);
  SetBalance(kMight, 1);
  SetBalance(kGreatMight, 1);
  // The first pass fills slot 0 with 3001 and the second puts 3002 over it with no take-out
  // between. The stock of 3001 goes from 1 to 0 and back to 1, so no sigil is lost or doubled.
  for (int sigil : {kMight, kGreatMight}) {
    net::C2S_EquipPetSigil m;
    m.uid = std::string("p1");
    m.petId = std::string("Wolf");
    m.sigilId = sigil;
    m.index = 0;
    m.type = 0;
    ASSERT_EQ(Ask<net::S2C_EquipPetSigil>(m)->rtCode, 2001);
  }
  EXPECT_EQ(Slots()[0], kGreatMight);
  EXPECT_EQ(ledger.Balance("p1", kMight), 1);
  EXPECT_EQ(ledger.Balance("p1", kGreatMight), 0);
}

TEST_F(PetFamilyTest, ForgingMakesOneTargetPerForgeNumHeld) {
  struct Case {
    const char* name;
    std::string uid;
    std::vector<int32_t> ids, nums;
    int might, great;
    int16_t rtCode;
    int mightAfter, greatAfter;
  };
  // Three of 3001 make one 3002, and what does not fill a three is kept: 7 give 2 and leave 1. The
  // offered number must be covered by the stock, but the stock is what gets forged, so 3 offered
  // of 7 held still make 2. A kind named twice is summed, 3 + 3 against 4, and one kind that
  // cannot be forged refuses the whole list.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", {kMight}, {3}, 3, 0, 4001, 3, 0},
      {"an unknown sigil", "p1", {9999}, {3}, 3, 0, 4001, 3, 0},
      {"lists of unequal length", "p1", {kMight}, {3, 3}, 3, 0, 4001, 3, 0},
      {"a negative count", "p1", {kMight}, {-3}, 3, 0, 4001, 3, 0},
      {"a count of zero", "p1", {kMight}, {0}, 3, 0, 4001, 3, 0},
      {"more offered than held", "p1", {kMight}, {3}, 2, 0, 4010, 2, 0},
      {"an inflated count", "p1", {kMight}, {30}, 3, 0, 4010, 3, 0},
      {"one kind twice past the stock", "p1", {kMight, kMight}, {3, 3}, 4, 0, 4010, 4, 0},
      {"too few to make one", "p1", {kMight}, {2}, 2, 0, 4010, 2, 0},
      {"a sigil above rarity 3", "p1", {kGreatMight}, {3}, 0, 3, 4001, 0, 3},
      {"forge-all naming a top kind", "p1", {kMight, kGreatMight}, {3, 1}, 3, 1, 4001, 3, 1},
      {"seven make two", "p1", {kMight}, {7}, 7, 0, 2001, 1, 2},
      {"the server's own count is forged", "p1", {kMight}, {3}, 7, 1, 2001, 1, 3},
  };
  for (const Case& c : cases) {
    SetBalance(kMight, c.might);
    SetBalance(kGreatMight, c.great);
    net::C2S_ForgePetSigil m;
    m.uid = c.uid;
    m.sigilIdArray = c.ids;
    m.sigilNumArray = c.nums;
    auto reply = Ask<net::S2C_ForgePetSigil>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kMight), c.mightAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kGreatMight), c.greatAfter) << c.name;
    // Sums per sigil id, so it does not matter how the reply splits or orders the changes. An id
    // that is not reported reads as 0, as the refusals expect. Seven forged must report -6 for
    // 3001 and +2 for 3002.
    std::map<int, int> change;
    for (const auto& d : *reply->materialData) change[d->id] += d->num;
    EXPECT_EQ(change[kMight], c.rtCode == 2001 ? c.mightAfter - c.might : 0) << c.name;
    EXPECT_EQ(change[kGreatMight], c.rtCode == 2001 ? c.greatAfter - c.great : 0) << c.name;
  }
}

TEST_F(PetFamilyTest, TheExtractionPriceIsTheServersAndTheFreeOneIsTakenOnce) {
  struct Case {
    const char* name;
    std::string uid;
    // extractType 0 is the magic extraction and 1 the advanced one; type is the currency and num
    // the price the client names, 0 for the free one.
    int extractType, type, num, diamonds, crystal;
    int16_t rtCode;
    // A mightAfter of -1 leaves that count unchecked, because the advanced extraction is not held
    // to one kind of sigil here.
    int diamondsAfter, crystalAfter, mightAfter;
  };
  // The sigils and the free extractions used up carry over, only diamonds and crystal are reset.
  // The price must be the server's: 1 diamond is 4001 although 500 are held, while the right 100
  // with 99 held is 4010. The advanced extraction has a free turn of its own, still there after
  // the magic one is used.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", 0, 0, 0, 500, 500, 4001, 500, 500, 0},
      {"an unknown extraction", "p1", 2, 0, 0, 500, 500, 4001, 500, 500, 0},
      {"a price type of its own", "p1", 0, 4, 0, 500, 500, 4001, 500, 500, 0},
      {"the free magic extraction", "p1", 0, 0, 0, 500, 500, 2001, 500, 500, 1},
      {"the free one replayed", "p1", 0, 0, 0, 500, 500, 4001, 500, 500, 1},
      {"a price of its own while the clock runs", "p1", 0, 0, 1, 500, 500, 4001, 500, 500, 1},
      {"the paid magic extraction short", "p1", 0, 0, 100, 99, 500, 4010, 99, 500, 1},
      {"the paid magic extraction", "p1", 0, 0, 100, 100, 500, 2001, 0, 500, 2},
      {"the free advanced extraction", "p1", 1, 4, 0, 0, 500, 2001, 0, 500, -1},
      {"the paid advanced extraction", "p1", 1, 4, 50, 0, 50, 2001, 0, 0, -1},
  };
  for (const Case& c : cases) {
    SetBalance(kDiamond, c.diamonds);
    SetBalance(kCrystal, c.crystal);
    // Counts both kinds together, so that exactly one sigil per success can be checked whichever
    // kind is drawn. The stock is not reset, hence the difference and not the total.
    const int sigilsBefore = ledger.Balance("p1", kMight) + ledger.Balance("p1", kGreatMight);
    net::C2S_ExtractSigil m;
    m.uid = c.uid;
    m.extractType = c.extractType;
    m.type = c.type;
    m.num = c.num;
    auto reply = Ask<net::S2C_ExtractSigil>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kDiamond), c.diamondsAfter) << c.name;
    EXPECT_EQ(ledger.Balance("p1", kCrystal), c.crystalAfter) << c.name;
    // The magic extraction draws from the lower rarities only: the one kind 3001.
    if (c.mightAfter >= 0) {
      EXPECT_EQ(ledger.Balance("p1", kMight), c.mightAfter) << c.name;
    }
    const int sigilsAfter = ledger.Balance("p1", kMight) + ledger.Balance("p1", kGreatMight);
    EXPECT_EQ(sigilsAfter - sigilsBefore, c.rtCode == 2001 ? 1 : 0) << c.name;
    EXPECT_EQ(reply->boxdata->typeArray->size(), c.rtCode == 2001 ? 1u : 0u) << c.name;
    if (c.rtCode == 2001) {
      // Each extraction has its own waiting time, and a success must report the one that belongs
      // to its kind as running.
      EXPECT_GT(c.extractType == 0 ? reply->magicTime : reply->advancedTime, 0) << c.name;
    }
  }
  net::C2S_CondensedTime t;
  t.uid = std::string("p1");
  auto times = Ask<net::S2C_CondensedTime>(t);
  EXPECT_EQ(times->rtCode, 2001);
  // The bounds leave an hour for the time that passes between the extraction and this question:
  // the magic wait is up to 24 hours, the advanced one more than six days.
  EXPECT_GT(times->magicTime, 23 * 3600);
  EXPECT_LE(times->magicTime, 24 * 3600);
  EXPECT_GT(times->advancedTime, 6 * 24 * 3600);
  t.uid = std::string("p1");
  // Here the request names p1 but comes from p2, so even the waiting times are told to their owner
  // only.
  EXPECT_EQ(Ask<net::S2C_CondensedTime>(t, "p2")->rtCode, 4001);
}

TEST_F(PetFamilyTest, OnePetIsCarriedAtATime) {
  pets.Add("p1", "Wolf");
  pets.Add("p1", "Cat");  // a pet the rows dropped stays the account's
  struct Case {
    const char* name;
    std::string uid, pet;
    bool iswear;
    int16_t rtCode;
    bool wolf, cat;
  };
  // Carrying the Cat takes the Wolf off in the same request. Leaving home a pet that is not
  // carried succeeds and must not take off the one that is, so the Cat stays.
  const std::vector<Case> cases = {
      {"another account's uid", "p2", "Wolf", true, 4001, false, false},
      {"not owned", "p1", "Dog", true, 4001, false, false},
      {"carried", "p1", "Wolf", true, 2001, true, false},
      {"another carried", "p1", "Cat", true, 2001, false, true},
      {"a pet not carried left home", "p1", "Wolf", false, 2001, false, true},
      {"left home", "p1", "Cat", false, 2001, false, false},
  };
  for (const Case& c : cases) {
    net::C2S_UsePet m;
    m.uid = c.uid;
    m.petId = c.pet;
    m.iswear = c.iswear;
    auto reply = Ask<net::S2C_UsePet>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.rtCode) << c.name;
    EXPECT_EQ(pets.Find("p1", "Wolf")->wear, c.wolf) << c.name;
    EXPECT_EQ(pets.Find("p1", "Cat")->wear, c.cat) << c.name;
    // Both owned pets are listed in every reply, the refusals included.
    EXPECT_EQ(reply->petDataArray->size(), 2u) << c.name;
  }
}

TEST_F(PetFamilyTest, RewardedPetsJoinThePetRowsAndTheLogin) {
  ASSERT_TRUE(GrantRewards(game.store(), "p1", {{28, "Wolf", 1}}));
  // The same pet is granted a second time: that succeeds too, but the account still has it once.
  ASSERT_TRUE(GrantRewards(game.store(), "p1", {{28, "Wolf", 1}}));
  EXPECT_EQ(pets.Pets("p1").size(), 1u);
  // The ownership query for type 28 must find the pet although, as the next query shows,
  // owned_items has no row of that type.
  EXPECT_EQ(OwnedItems(game.store(), "p1", 28, "Wolf"), 1);
  SqlQuery q(game.store().Handle(), "SELECT COUNT(*) FROM owned_items WHERE type = 28;");
  ASSERT_TRUE(q.Row());
  EXPECT_EQ(q.Int(0), 0);
  net::S2C_Login login;
  pets.FillLogin("p1", login);
  ASSERT_EQ(login.petdata->size(), 1u);
  const net::S2C_PetData& wolf = *(*login.petdata)[0];
  EXPECT_EQ(*wolf.petid, "Wolf");
  EXPECT_EQ(wolf.petlevel, 1);
  EXPECT_EQ(wolf.petstarlevel, 1);
  // A rewarded pet starts just like a bought one, with its first slot open and the other four
  // closed.
  EXPECT_EQ(wolf.petgemarray, (std::vector<int32_t>{0, -1, -1, -1, -1}));
  EXPECT_FALSE(wolf.iswear);
}

TEST_F(PetFamilyTest, ThePublishedPetIsAnOwnedOneAtNoMoreThanItsRows) {
  Pet wolf = WolfAt(12, 2);
  // Puts a sigil into slot 0 directly, so the stored slots are {3001, 0, -1, -1, -1}, the base
  // that the cases change.
  wolf.slots[0] = kMight;
  pets.Set("p1", wolf);
  // Starts each case from the record the login would give, applies one change, encodes it and asks
  // the server whether p1 may publish it. The record is built anew every time, so a change never
  // reaches the next case.
  auto published = [&](const std::function<void(net::S2C_PetData&)>& change) {
    net::S2C_Login login;
    pets.FillLogin("p1", login);
    net::S2C_PetData r = *(*login.petdata)[0];
    change(r);
    devserver::OwnedValue v;
    v.baseKey = "PlayerPetData";
    v.record = net::NetSystemManager::GetProtocolBytes(r);
    return game.AcceptsOwnedValue("p1", v);
  };
  struct Case {
    const char* name;
    std::function<void(net::S2C_PetData&)> change;
    bool accepted;
  };
  // Against the stored level 12 and star level 2, showing less is accepted and showing more is
  // refused. The same goes for the slots: one may be shown empty, but not with a sigil that is not
  // in it, nor may there be more than five.
  const std::vector<Case> cases = {
      {"as stored", [](net::S2C_PetData&) {}, true},
      {"the empty record", [](net::S2C_PetData& r) { r.petid = std::string(); }, true},
      {"a lower level", [](net::S2C_PetData& r) { r.petlevel = 3; }, true},
      {"a higher level", [](net::S2C_PetData& r) { r.petlevel = 13; }, false},
      {"a higher star level", [](net::S2C_PetData& r) { r.petstarlevel = 3; }, false},
      {"a pet not owned", [](net::S2C_PetData& r) { r.petid = std::string("Cat"); }, false},
      {"a sigil not in the slot", [](net::S2C_PetData& r) { (*r.petgemarray)[1] = kGreatMight; }, false},
      {"a slot emptied", [](net::S2C_PetData& r) { (*r.petgemarray)[0] = 0; }, true},
      {"a sixth slot", [](net::S2C_PetData& r) { r.petgemarray->push_back(0); }, false},
  };
  for (const Case& c : cases) EXPECT_EQ(published(c.change), c.accepted) << c.name;
  devserver::OwnedValue other;
  other.baseKey = "PlayerPetData";
  net::S2C_Login login;
  pets.FillLogin("p1", login);
  // The unchanged record that was accepted from p1, now offered by p2; only the owner differs.
  other.record = net::NetSystemManager::GetProtocolBytes(*(*login.petdata)[0]);
  EXPECT_FALSE(game.AcceptsOwnedValue("p2", other)) << "another account's pet";
}

TEST(PetMigrationTest, PetsKeptAmongTheRowNamedRewardsMoveToThePetRows) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "pet_migration_test.db";
  // Removes what an interrupted earlier run may have left, so that the store starts with a new
  // file.
  std::filesystem::remove(path);
  {
    // Opens a store of the current layout and turns it back into an older one. The enclosing block
    // closes it before the same file is opened again.
    AccountStore store(path.string());
    SqlQuery(store.Handle(), "INSERT INTO owned_items (uid, type, config, num) VALUES ('p1', 28, 'Wolf', 1);").Row();
    // A row of another type, which the move must leave where it is.
    SqlQuery(store.Handle(), "INSERT INTO owned_items (uid, type, config, num) VALUES ('p1', 30, 'Other', 2);").Row();
    // Removes later tables and columns before setting the version back to 13. SQLite refuses to
    // add a column that is already there, so a later schema step that adds one needs its undoing
    // in this list too.
    ASSERT_EQ(sqlite3_exec(store.Handle(), "DROP TABLE pets; DROP TABLE sigil_extractions; DROP TABLE astrolabes;"
                           " DROP TABLE smashed_eggs; DROP TABLE anniversary; DROP TABLE anniversary_rewards; DROP TABLE potions;"
                           " DROP TABLE progress; ALTER TABLE accounts DROP COLUMN cards_drawn;"
                           " ALTER TABLE accounts DROP COLUMN deck_edited; ALTER TABLE match_members DROP COLUMN level;"
                           " ALTER TABLE match_members DROP COLUMN scenes;"
                           " DROP TABLE climb_runs; DROP TABLE abyss_energy; DROP TABLE fire_book_tasks; DROP TABLE fire_book; DROP TABLE adverts;"
                           " DROP TABLE transfer_rewards; DROP TABLE transfer_card_exchanges; DROP TABLE lent_looks; DROP TABLE transfer_skins;"
        " DROP TABLE new_unlocks; ALTER TABLE accounts DROP COLUMN weapon_serialize;"
        " ALTER TABLE accounts DROP COLUMN prologue_success; ALTER TABLE accounts DROP COLUMN scene_state;"
        " ALTER TABLE match_members DROP COLUMN played_ms; ALTER TABLE match_members DROP COLUMN last_scene;"
        " ALTER TABLE task_progress DROP COLUMN day; ALTER TABLE match_members DROP COLUMN sessions;"
        " ALTER TABLE match_members DROP COLUMN map_room; ALTER TABLE match_members DROP COLUMN solo_starts;"
        " ALTER TABLE match_members DROP COLUMN solo_ms; ALTER TABLE match_members DROP COLUMN lone_ms; DROP TABLE passed_counts; DROP TABLE unlocks;"
        " ALTER TABLE orders DROP COLUMN refused; ALTER TABLE accounts DROP COLUMN play_day;"
        " ALTER TABLE accounts DROP COLUMN played_seconds;"
                           " PRAGMA user_version=13;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
  }
  // Opening the file again is what runs the migration; nothing else is called before the rows are
  // checked.
  AccountStore store(path.string());
  PetRecords pets(store);
  ASSERT_EQ(pets.Pets("p1").size(), 1u);
  EXPECT_EQ(pets.Pets("p1")[0].level, 1);
  EXPECT_EQ(pets.Pets("p1")[0].star, 1);
  EXPECT_EQ(pets.Pets("p1")[0].slots, (std::vector<int>{0, -1, -1, -1, -1}));
  SqlQuery q(store.Handle(), "SELECT type FROM owned_items WHERE uid = 'p1';");
  ASSERT_TRUE(q.Row());
  EXPECT_EQ(q.Int(0), 30);
  // No second row: the pet was moved and not copied, and only the row of type 30 is left.
  EXPECT_FALSE(q.Row());
  std::filesystem::remove(path);
}

// Pets kept from level 0 and star level 0 (which the client reads as not owned) come up to the
// first level and star level; the rest of a row stays as it was.
TEST(PetMigrationTest, PetsKeptBelowTheFirstLevelOrStarLevelAreLiftedToIt) {
  const std::filesystem::path path = std::filesystem::temp_directory_path() / "pet_lift_migration_test.db";
  std::filesystem::remove(path);
  struct Case {
    const char* pet;
    int level, star;
    const char* slots;
    int wear;
    int levelAfter, starAfter;
    std::vector<int> slotsAfter;
  };
  // Level and star level are lifted separately, each from 0 to 1, and values of 1 or more stay: 3
  // and 0 become 3 and 1, while 12 and 2 are untouched. Staged shows that slots are kept as they
  // are, with a sigil and a second open slot at star level 1, and that the worn mark is kept too.
  const std::vector<Case> cases = {
      {"Fresh", 0, 0, "0;-1;-1;-1;-1", 0, 1, 1, {0, -1, -1, -1, -1}},
      {"Staged", 0, 1, "3001;0;-1;-1;-1", 1, 1, 1, {3001, 0, -1, -1, -1}},
      {"Levelled", 3, 0, "0;-1;-1;-1;-1", 0, 3, 1, {0, -1, -1, -1, -1}},
      {"Raised", 12, 2, "0;3002;-1;-1;-1", 0, 12, 2, {0, 3002, -1, -1, -1}},
  };
  {
    AccountStore store(path.string());
    for (const Case& c : cases) {
      SqlQuery q(store.Handle(), "INSERT INTO pets (uid, pet, level, star, slots, wear) VALUES ('p1', ?1, ?2, ?3, ?4, ?5);");
      q.Bind(1, std::string(c.pet)).Bind(2, c.level).Bind(3, c.star).Bind(4, std::string(c.slots)).Bind(5, c.wear).Row();
    }
    // Only the version number is set back here, with no table or column undone, so the steps after
    // 29 run on the rows just inserted.
    ASSERT_EQ(sqlite3_exec(store.Handle(), "PRAGMA user_version=29;", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  AccountStore store(path.string());
  PetRecords pets(store);
  for (const Case& c : cases) {
    const std::optional<Pet> p = pets.Find("p1", c.pet);
    ASSERT_TRUE(p) << c.pet;
    EXPECT_EQ(p->level, c.levelAfter) << c.pet;
    EXPECT_EQ(p->star, c.starAfter) << c.pet;
    EXPECT_EQ(p->slots, c.slotsAfter) << c.pet;
    EXPECT_EQ(p->wear, c.wear != 0) << c.pet;
  }
  std::filesystem::remove(path);
}

// The developer option that makes new accounts wear a pet takes a pet row's id only: anything
// else (a monster's row, another table's id, a name in the wrong case) stops the server at once,
// naming what it was given and the pets it has.
TEST(PetFamilyOptionTest, TheWornPetOfNewAccountsMustBeAPetRow) {
  struct Case {
    const char* name;
    bool accepted;
  };
  const Case cases[] = {{"Wolf", true}, {"Owl", true}, {"Bat", false}, {"PetWolf", false}, {"wolf", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameServerSettings settings;
    settings.newAccountWornPet = c.name;
    if (c.accepted) {
      EXPECT_NO_THROW(GameServer{settings});
      continue;
    }
    // Caught by hand because the text of the exception is checked as well. An exception of another
    // type is not caught here, and gtest reports it as a failure.
    try {
      GameServer refused{settings};
      // Reached only if the constructor accepted the name.
      ADD_FAILURE() << "taken";
    } catch (const std::invalid_argument& e) {
      const std::string what = e.what();
      // The name is looked for in its quotes, as in 'Bat', so that a match inside another word of
      // the message does not count.
      EXPECT_NE(what.find(std::string("'") + c.name + "'"), std::string::npos) << what;
      // The pets must be listed in just this order and form, so another pet row placed between the
      // two means changing this text.
      EXPECT_NE(what.find("Wolf, Owl"), std::string::npos) << what;
    }
  }
}

}  // namespace
}  // namespace gameserver
