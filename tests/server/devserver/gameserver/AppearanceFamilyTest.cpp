// The appearance requests against the game server with the shipped rows: skins, heads, frames
// and effects worn only when owned, bought at the rows' prices; the reply code and the
// account's rows after each case.

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"

#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/GameServerHook.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"

namespace gameserver {
namespace {

// The shipped rows: BloodMage1 costs 600 diamonds; heads 10000 and 10001, frames 12000 and
// 12001; the effect Flame is sold for 500 diamonds; the golden ark offers
// kGoldShip, one decoration for each of the seven slots.
const std::vector<std::string> kGoldShip = {"Hull_Gold", "Torch_Blue", "Deck_Gold", "Dummy_Gold",
                                            "Tentacle_Gold", "Guardrail_Gold", "Star_Gold"};

// Gives each test its own game server with two accounts, p1 and p2, that own hero 0 and 1000
// diamonds. Requests go through Ask, and their effects are read back from the store through the
// ledger, hero and appearance records, not just taken from the reply. Having two accounts lets a
// test send as one and name the other.
class AppearanceFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Account a;
    a.createdAt = 1;
    a.diamond = 1000;
    for (const char* uid : {"p1", "p2"}) {
      a.uid = uid;
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
  }
  // The sender is passed apart from the uid inside the message, so a test can have p1 send a
  // request that names p2 and expect a refusal.
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }

  // The server is declared before the three record views: members are built in this order, and
  // each view takes the server's store in its initializer.
  GameServer game{GameServerSettings{}};
  PlayerLedger ledger{game.store()};
  HeroRecords heroes{game.store()};
  AppearanceRecords looks{game.store()};
};

TEST_F(AppearanceFamilyTest, SkinsAreBoughtAtTheirRowsPriceAndWornOnlyWhenOwned) {
  struct Case {
    const char* name;
    bool buy;  // else wear
    std::string uid, role;
    int skin;
    int16_t code;
    int diamonds, worn;
  };
  // Buying and wearing are separate: after the purchase, 1000 - 600 = 400, skin 0 stays on until a
  // wear request changes it. The second purchase is answered 4001 and not 4010 although 400 could
  // not pay 600, so ownership is checked before the balance. Bowman is refused even for skin 0,
  // because the default look needs the hero to be owned.
  const std::vector<Case> cases = {
      {"wearing a skin not owned", false, "p1", "BloodMage", 1, 4001, 1000, 0},
      {"buying for another account", true, "p2", "BloodMage", 1, 4001, 1000, 0},
      {"a skin without a row", true, "p1", "BloodMage", 7, 4001, 1000, 0},
      {"the default skin", true, "p1", "BloodMage", 0, 4001, 1000, 0},
      {"bought", true, "p1", "BloodMage", 1, 2001, 400, 0},
      {"bought again", true, "p1", "BloodMage", 1, 4001, 400, 0},
      {"worn", false, "p1", "BloodMage", 1, 2001, 400, 1},
      {"a hero not owned", false, "p1", "Bowman", 0, 4001, 400, 1},
      {"back to the default", false, "p1", "BloodMage", 0, 2001, 400, 0},
  };
  for (const Case& c : cases) {
    int16_t code = 0;
    if (c.buy) {
      net::C2S_UnlockSkin m;
      m.uid = c.uid;
      m.role = c.role;
      m.skin = c.skin;
      const auto reply = Ask<net::S2C_UnlockSkin>(m);
      code = reply->rtCode;
      EXPECT_EQ(reply->moneyData->diamond, c.diamonds) << c.name;
    } else {
      net::C2S_UseSkin m;
      m.uid = c.uid;
      m.role = c.role;
      m.skin = c.skin;
      code = Ask<net::S2C_UseSkin>(m)->rtCode;
    }
    EXPECT_EQ(code, c.code) << c.name;
    // Read for p1 after each case, also for the one naming p2, since p1 is the sender that would
    // pay.
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamonds) << c.name;
    EXPECT_EQ(heroes.Hero("p1", 0)->curSkin, c.worn) << c.name;
  }
  EXPECT_EQ(heroes.Skins("p1", 0), std::vector<int>{1});
  // A short balance.
  net::C2S_UnlockSkin dear;
  dear.uid = std::string("p2");
  dear.role = std::string("BloodMage");
  dear.skin = 1;
  // Leaves p2 with 500, below the 600 of the skin, while the hero is owned and the skin is for
  // sale, so the balance is the sole reason for 4010.
  ASSERT_TRUE(ledger.Spend("p2", {{0, 500}}));
  EXPECT_EQ(Ask<net::S2C_UnlockSkin>(dear, "p2")->rtCode, 4010);
  EXPECT_TRUE(heroes.Skins("p2", 0).empty());
}

// Rows of its own: a skin not for sale (type -1) and a skin of a hero the account does not own.
TEST(AppearanceSkinRowsTest, ASkinNotForSaleOrOfAHeroNotOwnedIsRefusedAndNothingCharged) {
  testcommon::TempFolder folder{"skin-rows"};
  // Builds one row of 152 cells joined by $, with the id in cell 0, the type in 145 and the price
  // in 146. The other cells stay empty, but their separators must be written, or the two values
  // would land in the wrong columns.
  auto skin = [](const std::string& id, int type, int price) {
    std::vector<std::string> cells(152);
    cells[0] = id;
    cells[145] = std::to_string(type);
    cells[146] = std::to_string(price);
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "$" : "") + cells[i];
    return row;
  };
  // The stream is a temporary that closes at the end of this statement, so the rows are flushed to
  // disk before the server below is built on the folder.
  std::ofstream(folder.Path() / "SkinConfig.txt", std::ios::binary)
      << skin("BloodMage", -1, 0) << "\n" << skin("BloodMage1", 0, 100) << "\n" << skin("BloodMage2", -1, 100) << "\n"
      << skin("Bowman1", 0, 50) << "\n";
  GameServerSettings settings;
  settings.configDirectory = folder.Path().string();
  GameServer game{settings};
  Account a;
  a.uid = "p1";
  a.createdAt = 1;
  a.diamond = 1000;
  ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  PlayerLedger ledger{game.store()};
  HeroRecords heroes{game.store()};
  struct Case {
    const char* name;
    std::string role;
    int skin;
    int16_t code;
    int diamonds;
  };
  // Each refusal has one cause: 1000 diamonds cover both the 100 of BloodMage2 and the 50 of
  // Bowman1, so type -1 and the missing hero are what stop them. BloodMage1 then costs 100 and
  // leaves 900.
  const std::vector<Case> cases = {
      {"not for sale", "BloodMage", 2, 4001, 1000},
      {"a hero not owned", "Bowman", 1, 4001, 1000},
      {"for sale", "BloodMage", 1, 2001, 900},
  };
  for (const Case& c : cases) {
    net::C2S_UnlockSkin m;
    m.uid = std::string("p1");
    m.role = c.role;
    m.skin = c.skin;
    EXPECT_EQ(test::AskDirectly<net::S2C_UnlockSkin>(game, m, "p1")->rtCode, c.code) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamonds) << c.name;
  }
  EXPECT_EQ(heroes.Skins("p1", 0), std::vector<int>{1});
  // The refused skin must not bring its hero along either: hero 1 is Bowman, which p1 still lacks.
  EXPECT_FALSE(heroes.Hero("p1", 1));
  EXPECT_TRUE(heroes.Skins("p1", 1).empty());
}

// A stepped price list: the entry for how many of the account's other heroes own the same skin
// number, whatever the client says; a balance short of that entry is refused.
TEST(AppearanceSkinRowsTest, AStepPricedSkinCostsTheEntryForItsOtherOwners) {
  testcommon::TempFolder folder{"skin-steps"};
  // The same row layout as in the test above, but cell 146 takes a list: 300;200 is the price with
  // no other owner, then with one.
  auto skin = [](const std::string& id, const std::string& prices) {
    std::vector<std::string> cells(152);
    cells[0] = id;
    cells[145] = "0";
    cells[146] = prices;
    std::string row;
    for (size_t i = 0; i < cells.size(); ++i) row += (i ? "$" : "") + cells[i];
    return row;
  };
  std::ofstream(folder.Path() / "SkinConfig.txt", std::ios::binary)
      << skin("BloodMage1", "300;200") << "\n" << skin("Bowman1", "300;200") << "\n" << skin("Scat1", "300;200") << "\n"
      << skin("Bowman2", "150") << "\n" << skin("BloodMage2", "150") << "\n";
  GameServerSettings settings;
  settings.configDirectory = folder.Path().string();
  GameServer game{settings};
  Account a;
  a.uid = "p1";
  a.createdAt = 1;
  a.diamond = 650;
  ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  PlayerLedger ledger{game.store()};
  HeroRecords heroes{game.store()};
  // Heroes 1 and 2, Bowman and Scat, are given at level 0, so that no case below fails for want of
  // the hero.
  ledger.SetHeroLevel("p1", 1, 0);
  ledger.SetHeroLevel("p1", 2, 0);
  struct Case {
    const char* name;
    std::string role;
    int skin;
    int16_t code;
    int diamonds;
  };
  // The balance runs 650 - 300 = 350, then 350 - 200 = 150. Scat would be the third owner and the
  // list has two entries, so the answer is 4001, although 150 is short of either price as well. A
  // single entry is not stepped: BloodMage2 is answered 4010, short of 150, where a stepped
  // reading would find no second entry and answer 4001.
  const std::vector<Case> cases = {
      {"no other owner: the first entry", "BloodMage", 1, 2001, 350},
      {"one other owner: the second entry", "Bowman", 1, 2001, 150},
      {"two other owners: no entry that far", "Scat", 1, 4001, 150},
      {"a single price whoever owns it", "Bowman", 2, 2001, 0},
      {"short of the single price another hero owns", "BloodMage", 2, 4010, 0},
  };
  for (const Case& c : cases) {
    net::C2S_UnlockSkin m;
    m.uid = std::string("p1");
    m.role = c.role;
    m.skin = c.skin;
    const auto reply = test::AskDirectly<net::S2C_UnlockSkin>(game, m, "p1");
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->moneyData->diamond, c.diamonds) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamonds) << c.name;
  }
  EXPECT_EQ(heroes.Skins("p1", 0), std::vector<int>{1});
  EXPECT_EQ(heroes.Skins("p1", 1), (std::vector<int>{1, 2}));
  EXPECT_TRUE(heroes.Skins("p1", 2).empty());
}

TEST_F(AppearanceFamilyTest, HeadsAndFramesAreTheDefaultOrOwned) {
  struct Case {
    const char* name;
    bool frame;
    std::string uid, look;
    int16_t code;
  };
  // Owned but not yet worn: the profile below must still show the default frame.
  looks.Add("p1", Look::Frame, "12001");
  // What a friend list shows of the account: the defaults until it chooses.
  EXPECT_EQ(game.Profile("p1").head, "10000");
  EXPECT_EQ(game.Profile("p1").headFrame, "12000");
  // The refusal naming p2 asks for the default head, which p1 may wear for itself, so the uid is
  // what refuses it. The unknown frame comes after the owned one, which shows that a refusal does
  // not displace what is worn.
  const std::vector<Case> cases = {
      {"a head not owned", false, "p1", "10001", 4001},
      {"another account", false, "p2", "10000", 4001},
      {"the default head", false, "p1", "10000", 2001},
      {"an owned frame", true, "p1", "12001", 2001},
      {"a frame without a row", true, "p1", "99999", 4001},
  };
  for (const Case& c : cases) {
    if (c.frame) {
      net::C2S_ChangePlayerHeadFrame m;
      m.uid = c.uid;
      m.newHeadFrame = c.look;
      EXPECT_EQ(Ask<net::S2C_ChangePlayerHeadFrame>(m)->rtCode, c.code) << c.name;
    } else {
      net::C2S_ChangePlayerHead m;
      m.uid = c.uid;
      m.newHead = c.look;
      EXPECT_EQ(Ask<net::S2C_ChangePlayerHead>(m)->rtCode, c.code) << c.name;
    }
  }
  EXPECT_EQ(looks.Worn("p1", "player_head"), "10000");
  EXPECT_EQ(looks.Worn("p1", "player_head_frame"), "12001");
  EXPECT_EQ(game.Profile("p1").head, "10000");
  EXPECT_EQ(game.Profile("p1").headFrame, "12001");
  EXPECT_TRUE(game.Profile("nobody").head.empty()) << "no account, no picture";
  net::C2S_HeadInfoRefreshView view;
  view.uid = std::string("p1");
  const auto info = Ask<net::S2C_HeadInfoRefreshView>(view);
  EXPECT_EQ(info->rtCode, 2001);
  // The default head is worn but not listed here: the account was never given a head of its own.
  EXPECT_TRUE(info->playerHeadArray->empty());
  EXPECT_EQ(*info->playerHeadFrameArray, (std::vector<net::String>{std::string("12001")}));
}

TEST_F(AppearanceFamilyTest, EffectsAreBoughtOnceAndDecorationsGoInOnlyWhereOwned) {
  // Sends as p1 whatever uid it is given, so the call with p2 is a purchase for someone else.
  auto buy = [&](const std::string& uid, const std::string& effect) {
    net::C2S_BirthAndReliveEffectBuy m;
    m.uid = uid;
    m.effectId = effect;
    return Ask<net::S2C_BirthAndReliveEffectBuy>(m);
  };
  EXPECT_EQ(buy("p2", "Flame")->rtCode, 4001);
  EXPECT_EQ(buy("p1", "0")->rtCode, 4001);  // not for sale
  const auto bought = buy("p1", "Flame");
  EXPECT_EQ(bought->rtCode, 2001);
  EXPECT_EQ(*bought->outEffectArray, (std::vector<net::String>{std::string("Flame")}));
  // 22 is the type number under which the reward lists further down grant the same effect.
  EXPECT_EQ(*bought->typeArray, std::vector<int32_t>{22});
  EXPECT_EQ(buy("p1", "Flame")->rtCode, 4001);  // a replayed purchase is charged once
  EXPECT_EQ(ledger.Balance("p1", 0), 500);

  net::C2S_EquipEffect out;
  out.uid = std::string("p1");
  out.curOutEffectId = std::string("Flame");
  EXPECT_EQ(Ask<net::S2C_EquipEffect>(out)->rtCode, 2001);
  EXPECT_EQ(looks.Worn("p1", "cur_out_effect"), "Flame");
  EXPECT_EQ(Ask<net::S2C_EquipEffect>(out, "p2")->rtCode, 4001);  // p2 naming p1

  // An account without a ship has no decoration to keep in a slot: it takes only a list it
  // wholly owns.
  for (size_t i = 0; i + 1 < kGoldShip.size(); ++i) looks.Add("p1", Look::ShipEffect, kGoldShip[i]);
  // Six of the seven decorations are owned at this point, all but Star_Gold. The full list is
  // refused as a whole and no slot is written; once the last one is added, the very same message
  // is accepted and fills the slots in list order.
  net::C2S_EquipEffect ship;
  ship.uid = std::string("p1");
  ship.curShipEffectId = std::vector<net::String>(kGoldShip.begin(), kGoldShip.end());
  EXPECT_EQ(Ask<net::S2C_EquipEffect>(ship)->rtCode, 4001);
  EXPECT_TRUE(looks.ShipSlots("p1").empty());
  looks.Add("p1", Look::ShipEffect, kGoldShip.back());
  const auto whole = Ask<net::S2C_EquipEffect>(ship);
  EXPECT_EQ(whole->rtCode, 2001);
  EXPECT_TRUE(whole->UnlockShipEffectId->empty());
  EXPECT_EQ(looks.ShipSlots("p1"), kGoldShip);
}

// Rewards of shops, mails and sign-ins that name a row land in the rows these requests read, so
// a granted skin or head is worn like a bought one; a key naming no hero refuses the whole list.
TEST_F(AppearanceFamilyTest, GrantedRowsAreOwnedWhereTheirRequestsLook) {
  struct Case {
    const char* name;
    std::vector<Reward> rewards;
    bool granted;
  };
  // In the two lists that open with 5 diamonds the bad key comes second, so a grant made entry by
  // entry would already have paid. The balance of 1005 after all five lists shows that a refused
  // list pays nothing, not even its good entries.
  const std::vector<Case> cases = {
      {"a skin of no hero", {{0, "", 5}, {9, "Nobody1", 1}}, false},
      {"a hero of no name", {{0, "", 5}, {8, "Nobody", 1}}, false},
      {"a skin without its number", {{9, "Bowman", 1}}, false},
      {"rows of every family", {{0, "", 5}, {7, "Fire_Card1", 1}, {8, "Bowman", 1}, {9, "Bowman1", 1}, {24, "10001", 1},
                                {25, "12001", 1}, {22, "Flame", 1}, {21, "Hull_Gold", 1}}, true},
      {"the same rows again", {{7, "Fire_Card1", 1}, {8, "Bowman", 1}, {9, "Bowman1", 1}, {24, "10001", 1}}, true},
  };
  for (const Case& c : cases) EXPECT_EQ(GrantRewards(game.store(), "p1", c.rewards), c.granted) << c.name;
  EXPECT_EQ(ledger.Balance("p1", 0), 1005) << "only the granted list's diamonds";
  EXPECT_EQ(CardRecords(game.store()).Cards("p1"), (std::map<std::string, int>{{"Fire_Card1", 0}}));
  EXPECT_EQ(ledger.HeroLevel("p1", HeroIndex("Bowman")), 0) << "unlocked once, at level 0";
  EXPECT_EQ(heroes.Skins("p1", HeroIndex("Bowman")), std::vector<int>{1});
  EXPECT_EQ(looks.Owned("p1", Look::Head), std::vector<std::string>{"10001"});
  // One each, although the card and the skin were granted twice: a repeated grant succeeds without
  // adding a second copy.
  for (auto [type, key] : std::vector<std::pair<int, std::string>>{{7, "Fire_Card1"}, {9, "Bowman1"}, {22, "Flame"}}) {
    EXPECT_EQ(OwnedItems(game.store(), "p1", type, key), 1) << key;
    EXPECT_EQ(OwnedItems(game.store(), "p2", type, key), 0) << key;
  }

  net::C2S_UseSkin skin;
  skin.uid = std::string("p1");
  skin.role = std::string("Bowman");
  skin.skin = 1;
  EXPECT_EQ(Ask<net::S2C_UseSkin>(skin)->rtCode, 2001);
  net::C2S_ChangePlayerHead head;
  head.uid = std::string("p1");
  head.newHead = std::string("10001");
  EXPECT_EQ(Ask<net::S2C_ChangePlayerHead>(head)->rtCode, 2001);
  EXPECT_EQ(looks.Worn("p1", "player_head"), "10001");
}

// Refusals of the cosmetics window's requests leave the looks and balances as they were: an
// install list of another length than the slots, an effect short of money or not for sale, a
// change to an effect neither owned nor lent or whose loan ended by the server's clock.
TEST_F(AppearanceFamilyTest, LooksRefusedLeaveTheAccountUnchanged) {
  looks.Add("p1", Look::ShipEffect, "Hull_Gold");
  // Written straight to the store, without an install request, since p1 owns just Hull_Gold. The
  // refused installs need filled slots to leave untouched.
  looks.SetShipSlots("p1", kGoldShip);
  const int64_t now = devserver::UnixSeconds();
  // The loan is on record but its end is five seconds past, so the refusal below must come from
  // comparing times and not from finding no loan.
  looks.Lend("p1", Look::OutEffect, "Flame", now - 5);
  ASSERT_TRUE(ledger.Spend("p2", {{0, 600}}));  // 400 left, Flame costs 500
  struct Case {
    const char* name;
    std::string sender;
    // Selects the message to send and how the list is read. Buy and Change take list[0], so their
    // lists must not be empty.
    enum { Install, Buy, Change } kind;
    std::vector<std::string> list;  // install: the list; buy and change: the effect
    int16_t code;
  };
  const std::vector<Case> cases = {
      {"an install of one slot", "p1", Case::Install, {"Hull_Gold"}, 4001},
      {"an install of three slots", "p1", Case::Install, {"Hull_Gold", "Torch_Blue", "Hull_Gold"}, 4001},
      {"an effect bought short", "p2", Case::Buy, {"Flame"}, 4010},
      {"an effect not for sale", "p1", Case::Buy, {"0"}, 4001},
      {"an effect of no row", "p1", Case::Buy, {"Nothing"}, 4001},
      {"a change to an effect neither owned nor lent", "p2", Case::Change, {"Flame"}, 4001},
      {"a change to a loan that ended", "p1", Case::Change, {"Flame"}, 4001},
  };
  for (const Case& c : cases) {
    int16_t code = 0;
    if (c.kind == Case::Install) {
      net::C2S_EquipEffect m;
      m.uid = c.sender;
      m.curShipEffectId = std::vector<net::String>(c.list.begin(), c.list.end());
      code = Ask<net::S2C_EquipEffect>(m, c.sender)->rtCode;
    } else if (c.kind == Case::Buy) {
      net::C2S_BirthAndReliveEffectBuy m;
      m.uid = c.sender;
      m.effectId = c.list[0];
      code = Ask<net::S2C_BirthAndReliveEffectBuy>(m, c.sender)->rtCode;
    } else {
      net::C2S_EquipEffect m;
      m.uid = c.sender;
      m.curOutEffectId = c.list[0];
      code = Ask<net::S2C_EquipEffect>(m, c.sender)->rtCode;
    }
    EXPECT_EQ(code, c.code) << c.name;
    // The slots of p1 and both balances are compared after each case, whoever sent it, so a change
    // written to the wrong account shows up too.
    EXPECT_EQ(looks.ShipSlots("p1"), kGoldShip) << c.name;
    EXPECT_EQ(looks.Worn(c.sender, "cur_out_effect"), "") << c.name;
    EXPECT_TRUE(looks.Owned(c.sender, Look::OutEffect).empty()) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 0), 1000) << c.name;
    EXPECT_EQ(ledger.Balance("p2", 0), 400) << c.name;
  }
}

// A running loan lets the effect be worn without owning it; the login lists the loans.
TEST_F(AppearanceFamilyTest, ALentEffectIsWornWhileTheLoanRunsAndListedAtLogin) {
  // An hour ahead, so the loan does not run out while the test does.
  const int64_t until = devserver::UnixSeconds() + 3600;
  looks.Lend("p1", Look::OutEffect, "Flame", until);
  net::C2S_EquipEffect m;
  m.uid = std::string("p1");
  m.curOutEffectId = std::string("Flame");
  const auto reply = Ask<net::S2C_EquipEffect>(m);
  EXPECT_EQ(reply->rtCode, 2001);
  EXPECT_EQ(looks.Worn("p1", "cur_out_effect"), "Flame");
  // Wearing a loan must not turn it into ownership, or the effect would outlast the loan.
  EXPECT_TRUE(looks.Owned("p1", Look::OutEffect).empty());
  net::S2C_Login login;
  looks.FillLogin("p1", login);
  ASSERT_TRUE(login.limitedInfoData);
  ASSERT_EQ(login.limitedInfoData->size(), 1u);
  EXPECT_EQ((*login.limitedInfoData)[0]->id.value_or(""), "Flame");
  // The login carries the end as an absolute time in seconds, not the time left.
  EXPECT_EQ((*login.limitedInfoData)[0]->limitedTime, until);
}

}  // namespace
}  // namespace gameserver
