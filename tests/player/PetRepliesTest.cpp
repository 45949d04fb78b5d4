// The account store with the game server in the same process: its pet and sigil requests go
// to the server, the server's replies come back through the messaging front-end. Each unlock
// and extraction reply is applied once, to the request of the store's that waits for it; a
// refused one changes nothing; the pet list is the server's.

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/core/SampleValues.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace player {
namespace {

constexpr int kMight = 3001, kGreatMight = 3002;

class PetRepliesTest : public test::PlayerTablesFixture {
 protected:
  void SetUp() override {
    PlayerTablesFixture::SetUp();
    Table("MaterialConfig", {{"100", {}}, {"500", {}}, {"3001", {}}, {"3002", {}}, {"5001", {}}, {"5002", {}},
                             {"5003", {}}, {"5004", {}}});
    Table("PetConfig", {{"Wolf", {{"MoneyType", "0"}, {"UnlockNeedNum", "300"}}}, {"Fox", {}}});
    ReloadTables();
    gameserver::Account a;
    a.uid = "u1";
    a.createdAt = 1;
    ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    net.Init(transport);
    UserDataServices s;
    s.localUserId = [] { return std::string("u1"); };
    store = std::make_unique<UserDataManager>(net, std::move(s));
    net::S2C_Login login;
    net::SampleOptions options;
    options.arrayLength = 0;
    net::FillSample(login, options);
    login.rtCode = 2001;
    login.uid = std::string("u1");
    login.nickname = std::string("Ann");
    login.version = std::string("1.0");
    login.moneyData->diamond = 0;
    login.moneyData->crystal = 0;
    login.moneyData->newYearMoney = 0;
    login.moneyData->star = 0;
    login.moneyData->dollMatchineCoin = 0;
    Deliver(net::NetSystemManager::GetProtocolBytes(login));
    ASSERT_FALSE(store->loginFillRefused());
  }
  void TearDown() override {
    store.reset();
    PlayerTablesFixture::TearDown();
  }
  void Deliver(const std::vector<uint8_t>& frame) { transport.Receive(net::NetSystemManager::kServerEventCode, frame); }
  // The server answers every request sent since the last exchange; its frames are kept.
  void Exchange() {
    for (; answered_ < transport.operations.size(); ++answered_) {
      const auto& frame = transport.operations[answered_].parameters.at(net::NetSystemManager::kFrameParameterKey);
      for (const auto& reply : game.HandleMessage("u1", frame, "")) {
        replies.push_back(reply);
        Deliver(reply);
      }
    }
  }
  // Gives the account a balance on both sides, as a login would.
  void Hold(int type, int num) {
    ASSERT_TRUE(ledger.Add("u1", type, num));
    store->AddOutsideType(type, "", num);
  }
  int Material(int id) {
    const auto it = store->data().materialDic.find(id);
    return it == store->data().materialDic.end() ? 0 : it->second;
  }
  int WolfLevel() {
    for (const auto& p : store->data().petDataArray) {
      if (p->petid.value_or("") == "Wolf") return p->petlevel;
    }
    return -2;
  }
  int WolfStage() {
    for (const auto& p : store->data().petDataArray) {
      if (p->petid.value_or("") == "Wolf") return p->petstarlevel;
    }
    return -2;
  }
  // Raises the server's wolf to `level`, as level steps the shipped rows do not reach would.
  void RaiseWolf(int level) {
    gameserver::PetRecords pets(game.store());
    gameserver::Pet wolf = *pets.Find("u1", "Wolf");
    wolf.level = level;
    pets.Set("u1", wolf);
  }

  gameserver::GameServer game{gameserver::GameServerSettings{}};
  gameserver::PlayerLedger ledger{game.store()};
  net::testing::RecordingRoomTransport transport;
  net::NetSystemManager net;
  std::unique_ptr<UserDataManager> store;
  std::vector<std::vector<uint8_t>> replies;

 private:
  size_t answered_ = 0;
};

TEST_F(PetRepliesTest, AnUnlockIsAppliedOnceAndARefusedOneChangesNothing) {
  ASSERT_EQ(WolfLevel(), -1) << "a not-owned placeholder for every pet row";
  Hold(0, 250);
  ASSERT_TRUE(store->UnlockPet("Wolf"));
  Exchange();
  EXPECT_EQ(WolfLevel(), -1) << "refused: too few diamonds";
  EXPECT_EQ(store->diamond(), 250);

  Hold(0, 100);
  ASSERT_TRUE(store->UnlockPet("Wolf"));
  Exchange();
  EXPECT_EQ(WolfLevel(), 1) << "a bought pet starts at level 1";
  EXPECT_EQ(WolfStage(), 1) << "and at stage 1";
  EXPECT_EQ(store->diamond(), 50);
  EXPECT_EQ(store->data().petDataArray.size(), 2u);

  // The same reply again, with no unlock waiting, and the request replayed: nothing more.
  errors.clear();
  Deliver(replies.back());
  EXPECT_EQ(errors, std::vector<std::string>{"S2C_UnlockPet without a request waiting: ignored"});
  ASSERT_TRUE(store->UnlockPet("Wolf"));
  Exchange();
  EXPECT_EQ(store->diamond(), 50);
  EXPECT_EQ(ledger.Balance("u1", 0), 50);
}

TEST_F(PetRepliesTest, AnExtractionAddsItsSigilAndSubtractsThePriceSentOnce) {
  Hold(0, 150);
  ASSERT_TRUE(store->AskSigilCountdowns());
  Exchange();
  EXPECT_EQ(store->sigilCountdowns().magic, 0);
  EXPECT_EQ(store->sigilCountdowns().advanced, 0);

  ASSERT_TRUE(store->ExtractSigil(0, 0, 0));  // free
  Exchange();
  EXPECT_EQ(Material(kMight), 1);
  EXPECT_EQ(store->diamond(), 150);
  EXPECT_GT(store->sigilCountdowns().magic, 0);

  ASSERT_TRUE(store->ExtractSigil(0, 0, 0));  // no longer free: refused
  Exchange();
  EXPECT_EQ(Material(kMight), 1);
  EXPECT_EQ(store->diamond(), 150);

  ASSERT_TRUE(store->ExtractSigil(0, 0, 100));
  Exchange();
  EXPECT_EQ(Material(kMight), 2);
  EXPECT_EQ(store->diamond(), 50);
  Deliver(replies.back());  // repeated: none waits for it
  EXPECT_EQ(Material(kMight), 2);
  EXPECT_EQ(store->diamond(), 50);
  EXPECT_EQ(ledger.Balance("u1", 0), 50);
  EXPECT_EQ(ledger.Balance("u1", kMight), 2);
  EXPECT_FALSE(store->ExtractSigil(2, 0, 0)) << "no third extraction";
}

// The shipped rows: the wolf's level 1 steps for 200 diamonds, level 2 for 300; from stage 1 (at
// level 10) it steps for 400 diamonds and two sigils.
TEST_F(PetRepliesTest, StepsSlotsAndForgingFollowTheServersRows) {
  Table("PetLevelConfig", {{"Wolf1", {{"Type", "0"}, {"Num", "200"}}}, {"Wolf2", {{"Type", "0"}, {"Num", "300"}}}});
  Table("PetStarLevelConfig", {{"Wolf101", {{"Type", "0;3001"}, {"Num", "400;2"}}}});
  ReloadTables();
  gameserver::PetRecords(game.store()).Add("u1", "Wolf");
  Hold(0, 200);
  Hold(kMight, 6);
  ASSERT_TRUE(store->UpgradePet("Wolf", 1));
  Exchange();
  EXPECT_EQ(WolfLevel(), 2);
  EXPECT_EQ(store->diamond(), 0);
  ASSERT_TRUE(store->UpgradePet("Wolf", 1));  // short: nothing changes
  Exchange();
  EXPECT_EQ(WolfLevel(), 2);

  RaiseWolf(10);
  Hold(0, 500);
  ASSERT_TRUE(store->UpgradePet("Wolf", 0));
  Exchange();
  EXPECT_EQ(WolfStage(), 2);
  EXPECT_EQ(store->diamond(), 100) << "the moneyData totals";
  EXPECT_EQ(Material(kMight), 4) << "the star row's material";

  ASSERT_TRUE(store->EquipPetSigil("Wolf", kMight, 1, 0));
  Exchange();
  EXPECT_EQ(Material(kMight), 3);
  ASSERT_TRUE(store->ForgePetSigils({kMight}, {3}));
  Exchange();
  EXPECT_EQ(Material(kMight), 0);
  EXPECT_EQ(Material(kGreatMight), 1);
  ASSERT_TRUE(store->ForgePetSigils({kMight}, {3}));  // none left to forge: refused
  Exchange();
  EXPECT_EQ(Material(kGreatMight), 1);
  EXPECT_FALSE(store->ForgePetSigils({kMight}, {})) << "unequal lists are not sent";
  EXPECT_EQ(ledger.Balance("u1", kMight), Material(kMight));
  EXPECT_EQ(ledger.Balance("u1", kGreatMight), Material(kGreatMight));

  ASSERT_TRUE(store->UsePet("Wolf", true));
  Exchange();
  const auto carried = std::find_if(store->data().petDataArray.begin(), store->data().petDataArray.end(),
                                    [](const auto& p) { return p->petid.value_or("") == "Wolf"; });
  ASSERT_NE(carried, store->data().petDataArray.end());
  EXPECT_TRUE((*carried)->iswear);
}

// Each of these replies charges, adds or replaces: delivered again with nothing waiting, or
// answering a request for another pet, it changes nothing.
TEST_F(PetRepliesTest, PetAndForgingRepliesApplyOnlyToTheRequestWaitingForThem) {
  // The server prices from the shipped rows: the wolf's star step from stage 1 400 diamonds and
  // two sigils, the healing bottle 20 stars with its formula 202 held.
  Table("PetStarLevelConfig", {{"Wolf101", {{"Type", "0;3001"}, {"Num", "400;2"}}}});
  Table("ForgingConfig",
        {{"Bottle_Heal", {{"MaterialType", "2"}, {"MaterialNum", "20"}, {"WeaponType", "200"}, {"ForgingDrawingsID", "202"}}}});
  ReloadTables();
  gameserver::PetRecords(game.store()).Add("u1", "Wolf");
  RaiseWolf(10);
  ASSERT_TRUE(ledger.Add("u1", 202, 1));
  Hold(0, 500);
  Hold(2, 50);
  Hold(kMight, 7);
  struct Step {
    const char* name;
    std::function<bool()> send;
  };
  const std::vector<Step> steps = {
      {"star-up", [&] { return store->UpgradePet("Wolf", 0); }},
      {"socket", [&] { return store->EquipPetSigil("Wolf", kMight, 1, 0); }},
      {"sigil forging", [&] { return store->ForgePetSigils({kMight}, {3}); }},
      {"carry", [&] { return store->UsePet("Wolf", true); }},
      {"potion", [&] { return store->Forge("Bottle_Heal", 1); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    ASSERT_TRUE(step.send());
    Exchange();
    const auto before = store->data().materialDic;
    const int diamonds = store->diamond();
    const auto potions = store->data().potionlist;
    errors.clear();
    Deliver(replies.back());
    EXPECT_EQ(store->data().materialDic, before);
    EXPECT_EQ(store->diamond(), diamonds);
    EXPECT_EQ(store->data().potionlist, potions);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("without a request waiting: ignored"), std::string::npos) << errors[0];
  }
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(Material(kMight), 1);
  EXPECT_EQ(store->starNum(), 30);
  EXPECT_EQ(store->data().potionlist, std::vector<std::string>{"Bottle_Heal"});
  EXPECT_EQ(ledger.Balance("u1", 0), store->diamond());
  EXPECT_EQ(ledger.Balance("u1", 2), store->starNum());
  for (int id : {kMight, kGreatMight}) EXPECT_EQ(ledger.Balance("u1", id), Material(id)) << id;

  // A star-up reply of another pet, while the store waits for the wolf's, is not the wolf's.
  ASSERT_TRUE(store->UpgradePet("Wolf", 0));
  net::S2C_UpgradePet fox;
  net::SampleOptions options;
  options.arrayLength = 0;
  net::FillSample(fox, options);
  fox.rtCode = 2001;
  fox.petId = std::string("Fox");
  fox.type = 0;
  errors.clear();
  Deliver(net::NetSystemManager::GetProtocolBytes(fox));
  EXPECT_EQ(errors, std::vector<std::string>{"S2C_UpgradePet of Fox answers the request for Wolf: ignored"});
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(Material(kMight), 1);
}

TEST_F(PetRepliesTest, SplitsAndSmashesAreAppliedOnceToTheirRequest) {
  Hold(5001, 3);
  ASSERT_TRUE(store->SplitFactor(5001, 4));  // more than held: refused
  Exchange();
  EXPECT_EQ(Material(5001), 3);
  EXPECT_EQ(Material(100), 0);
  ASSERT_TRUE(store->SplitFactor(5001, 2));
  Exchange();
  EXPECT_EQ(Material(5001), 1);
  EXPECT_EQ(Material(100), 10);
  Deliver(replies.back());  // repeated
  EXPECT_EQ(Material(100), 10);

  net::C2S_Smashegg ask;
  ask.uid = std::string("u1");
  net.SendMessage(ask, false);
  Exchange();
  EXPECT_TRUE(store->smashedEggs().empty());
  EXPECT_EQ(store->eggPrice(), 0) << "the free smash waits";
  EXPECT_FALSE(store->SmashEgg(5)) << "past the row";
  EXPECT_FALSE(store->SmashEgg(-1));
  ASSERT_TRUE(store->SmashEgg(1));
  Exchange();
  ASSERT_EQ(store->smashedEggs().size(), 1u);
  const int factor = store->smashedEggs().at(1);
  EXPECT_EQ(Material(factor), factor == 5001 ? 2 : 1);
  EXPECT_FALSE(store->SmashEgg(1)) << "smashed already";
  net.SendMessage(ask, false);
  Exchange();
  EXPECT_EQ(store->eggPrice(), 10);
  Hold(1, 10);
  ASSERT_TRUE(store->SmashEgg(2));
  Exchange();
  EXPECT_EQ(store->data().newYearMoney, 0);
  EXPECT_EQ(store->smashedEggs().size(), 2u);
  ASSERT_TRUE(store->SmashEgg(3));  // nothing left to pay with: refused
  Exchange();
  EXPECT_EQ(store->smashedEggs().size(), 2u);
  Deliver(replies.back());
  EXPECT_EQ(ledger.Balance("u1", 1), 0);
}

TEST_F(PetRepliesTest, TheAstrolabeBoxTakesOnlyItsOwnReply) {
  ASSERT_TRUE(store->AskAstrolabe());
  Exchange();
  EXPECT_EQ(store->astrolabe().level, 0);
  // The astrolabe is not full: the box is refused and nothing is granted.
  ASSERT_TRUE(store->OpenAstrolabeBox());
  EXPECT_FALSE(store->OpenAstrolabeBox()) << "one bundle awaited at a time";
  Exchange();
  net::S2C_OpenBox stray;
  net::SampleOptions options;
  options.arrayLength = 0;
  net::FillSample(stray, options);
  stray.rtCode = 2001;
  stray.typeArray = std::vector<int32_t>{0};
  stray.configArray = std::vector<net::String>{std::string()};
  stray.numArray = std::vector<int32_t>{500};
  Deliver(net::NetSystemManager::GetProtocolBytes(stray));
  EXPECT_EQ(store->diamond(), 0) << "a bundle nobody waits for";
  ASSERT_TRUE(store->OpenAstrolabeBox()) << "the refused one no longer waits";
  Deliver(net::NetSystemManager::GetProtocolBytes(stray));
  EXPECT_EQ(store->diamond(), 500) << "the awaited bundle";
  Deliver(net::NetSystemManager::GetProtocolBytes(stray));
  EXPECT_EQ(store->diamond(), 500) << "once";
}

}  // namespace
}  // namespace player
