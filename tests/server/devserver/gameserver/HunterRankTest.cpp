// Hunter rank rises over the real room server on loopback: the game server checks each
// requirement of the next rank row from its own database and opens the new rank's box, with the
// other account of the match untouched and still answered.

#include <gtest/gtest.h>

#include <fstream>

#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/HeroRecords.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "server/devserver/gameserver/Rewards.h"
#include "server/devserver/gameserver/SqlQuery.h"

namespace gameserver::test {
namespace {

// Drives rank rises from a logged-in client and compares the reply with what the store then holds.
// SetUp can write its own small config rows before the server starts, then logs in two guests: one
// that rises and one that must stay as it was. A test prepares requirements by writing straight to
// the store the server reads, calls Rise to send the request and wait for its answer, and then
// checks rank, box and balances. Two tests also log in again to see what was kept. The derived
// fixture switches the written rows off, so that the same helpers run against the shipped ones.
class HunterRankTest : public GameServerHarness {
 protected:
  // The order matters: the rows and the settings hook have to be in place before the base SetUp,
  // and the guests can log in only after it. The uids are read last, from the logged-in
  // connections.
  void SetUp() override {
    if (ownRows) {
      WriteRows();
      // The hook captures this and reads the path when it is called. The folder is a member of the
      // fixture, so the path is still good at that time.
      adjustSettings = [this](GameServerSettings& s) { s.configDirectory = rows.Path().string(); };
    }
    GameServerHarness::SetUp();
    player = &LoggedInGuest("Rin");
    partner = &LoggedInGuest("Rex");
    uid = player->peer.AuthValues.UserId;
    partnerUid = partner->peer.AuthValues.UserId;
  }

  // One rank per check type, each with the figure the database holds: rank 1 two heroes (its
  // box 7001 gives 30 diamonds and two of material 3001), rank 2 a hero at level 2 and the hero
  // record at position 1 at level 1 (its box has no row), then a daily-task reward, a talent
  // level, skins, the astrolabe, a game type's level, cards drawn and a changed deck page; rank 10
  // a check type outside 0 to 8, rank 11 a requirement without a row.
  void WriteRows() {
    // Fields are split by $ and lists by a semicolon. Row 1 reads: rank 1, box 7001, requirement
    // Own2, unlocked features 11 and 12. Row 2 lists two requirements, Star2 and Second1, and both
    // must hold. A box of 0 means that the rank opens none. Binary mode keeps the line ends as
    // written on any platform, and the streams close when the function returns, before the server
    // is set up.
    std::ofstream ranks(rows.Path() / "NewHunterConfig.txt", std::ios::binary);
    ranks << "1$a/b;a/c$R1$7001$Own2$11;12$\n"
          << "2$a/b;a/c$R2$7002$Star2;Second1$$\n"
          << "3$a/b;a/c$R3$0$Daily1$$\n"
          << "4$a/b;a/c$R4$0$Talent1$$\n"
          << "5$a/b;a/c$R5$0$Skins$$\n"
          << "6$a/b;a/c$R6$0$Astro1$$\n"
          << "7$a/b;a/c$R7$0$Play$$\n"
          << "8$a/b;a/c$R8$0$Drawn10$$\n"
          << "9$a/b;a/c$R9$0$Deck$$\n"
          << "10$a/b;a/c$R10$0$Type9$$\n"
          << "11$a/b;a/c$R11$0$NoSuchRow$$\n";
    std::ofstream items(rows.Path() / "NewHunterItemConfig.txt", std::ios::binary);
    // The third field is the check type and the later columns hold the figure for it. Star2 has
    // hero -1 and level 2, so any hero at level 2 will do, while Second1 names hero 1 at level 1.
    // Play pairs its two lists by position: game type 1 at level 9, or game type 3 at level 2, and
    // reaching one pair is enough.
    items << "Own2$Own2$6$$$0$0$0$0$0$0$0$2$0\n"
          << "Star2$Star2$1$$$-1$2$0$0$0$0$0$0$0\n"
          << "Second1$Second1$1$$$1$1$0$0$0$0$0$0$0\n"
          << "Daily1$Daily1$3$$$0$0$0$0$1$0$0$0$0\n"
          << "Talent1$Talent1$2$$$0$0$-1$1$0$0$0$0$0\n"
          // Seven hero records without skins count -7; two skins make -5.
          << "Skins$Skins$8$$$0$0$0$0$0$0$0$0$-5\n"
          << "Astro1$Astro1$5$$$0$0$0$0$0$0$1$0$0\n"
          << "Play$Play$0$1;3$9;2$0$0$0$0$0$0$0$0$0\n"
          << "Drawn10$Drawn10$4$$$0$0$0$0$0$10$0$0$0\n"
          << "Deck$Deck$7$$$0$0$0$0$0$0$0$0$0\n"
          << "Type9$Type9$9$$$0$0$0$0$0$0$0$0$0\n";
    std::ofstream boxes(rows.Path() / "NewTreasureConfig.txt", std::ios::binary);
    // The lists are parallel: types 0 and 3001 go with the amounts 30 and 2. Box 7002 is left out
    // on purpose, so that rank 2 names a box that has nothing to give.
    boxes << "7001$1$1$1$$0;3001$;$30;2$\n";
  }

  // Asks for a rise on the player's own connection; the uid inside the message may name another
  // account. The replies are counted before sending, so that an answer to an earlier rise is not
  // taken for this one. The wait uses EXPECT because gtest's ASSERT cannot be used in a function
  // that returns a value.
  std::shared_ptr<net::S2C_LevelUpHunter> Rise(const std::string& named) {
    const size_t before = All<net::S2C_LevelUpHunter>(*player).size();
    net::C2S_LevelUpHunter m;
    m.uid = named;
    Send(*player, m);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_LevelUpHunter>(*player).size() > before; }));
    return Last<net::S2C_LevelUpHunter>(*player);
  }

  // Checks that the partner's rank is still 0, that its time check is answered and that the player
  // is still connected. It needs both original clients, so call it only in a test that has not
  // cleared clients.
  void ExpectPartnerUndisturbed() {
    EXPECT_EQ(PlayerLedger(game->store()).HunterLevel(partnerUid), 0);
    const size_t before = All<net::S2C_TimeCheck>(*partner).size();
    net::C2S_TimeCheck ping;
    ping.cTime = 7;
    Send(*partner, ping);
    EXPECT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(*partner).size() > before; }));
    EXPECT_TRUE(player->peer.connected());
  }

  // Read at the start of SetUp, so a derived fixture must change it before calling the base
  // version.
  bool ownRows = true;
  testcommon::TempFolder rows{"hunter-rows"};
  // Both point to clients held by the harness. After clients.clear() they must not be used until
  // they are set to a new client.
  Client* player = nullptr;
  Client* partner = nullptr;
  std::string uid, partnerUid;
};

// The cases build on each other: what one writes to the store, and the rank it reaches, stay for
// the next. Moving or removing a case changes the result of those after it.
TEST_F(HunterRankTest, ARiseNeedsEveryRequirementOfTheNextRankFromTheDatabase) {
  PlayerLedger ledger(game->store());
  HeroRecords heroes(game->store());
  // Accounts start before the first rank with BloodMage (hero record 0) at level 0.
  struct Case {
    const char* name;
    std::function<void()> before;
    // When set, the request carries the partner's uid although the player sends it.
    bool otherAccount;
    // 2001 is a rise, 5001 a rank that was not reached and 4001 a uid that is not the sender's.
    int16_t code;
    // The player's rank after the reply, so a refused case repeats the rank of the case before.
    int rank;
  };
  // A refusal comes before most rises, with the figure just short: one skin gives -6, below the -5
  // asked, and nine cards plus one make the ten. The case that names another account already adds
  // the second hero, so its refusal is due to the uid alone, and the next case rises without
  // further preparation. Ranks 10 and 11 are set directly because row 10 can never be met, and the
  // rows behind it would otherwise stay out of reach.
  const std::vector<Case> cases = {
      {"one hero of two", [] {}, false, 5001, 0},
      {"names another account", [&] { ledger.SetHeroLevel(uid, 1, 0); }, true, 4001, 0},
      {"two heroes", [] {}, false, 2001, 1},
      {"no hero at level 2", [] {}, false, 5001, 1},
      {"record 1 below 1", [&] { ledger.SetHeroLevel(uid, 0, 2); }, false, 5001, 1},
      {"both met", [&] { ledger.SetHeroLevel(uid, 1, 1); }, false, 2001, 2},
      {"no daily-task reward", [] {}, false, 5001, 2},
      {"a daily-task reward", [&] { AddClaim(game->store(), uid, 0, 7, 3); }, false, 2001, 3},
      {"no talent level", [] {}, false, 5001, 3},
      {"a talent level", [&] { heroes.SetTalentLevels(uid, 1, 1, 0, 0); }, false, 2001, 4},
      {"one skin", [&] { heroes.AddSkin(uid, 0, 1); }, false, 5001, 4},
      {"two skins", [&] { heroes.AddSkin(uid, 1, 1); }, false, 2001, 5},
      {"no astrolabe", [] {}, false, 5001, 5},
      {"an astrolabe stage",
       [&] { SqlQuery(game->store().Handle(), "INSERT INTO astrolabes VALUES ('" + uid + "', 1, 0);").Row(); }, false,
       2001, 6},
      {"game type 3 at level 1", [&] { ledger.RecordProgress(uid, 3, 1); }, false, 5001, 6},
      {"game type 3 at level 2", [&] { ledger.RecordProgress(uid, 3, 2); }, false, 2001, 7},
      {"nine cards drawn", [&] { ledger.AddCardsDrawn(uid, 9); }, false, 5001, 7},
      {"ten cards drawn", [&] { ledger.AddCardsDrawn(uid, 1); }, false, 2001, 8},
      {"no deck page changed", [] {}, false, 5001, 8},
      {"a deck page changed", [&] { ledger.MarkDeckEdited(uid); }, false, 2001, 9},
      {"a check type outside 0 to 8", [] {}, false, 5001, 9},
      {"a requirement without a row", [&] { ledger.SetHunterLevel(uid, 10); }, false, 5001, 10},
      {"past the last rank row", [&] { ledger.SetHunterLevel(uid, 11); }, false, 5001, 11},
  };
  for (const Case& c : cases) {
    c.before();
    // Read after the preparation and just before the request, so that the difference below belongs
    // to this rise alone.
    const int diamonds = ledger.Balance(uid, 0);
    const auto reply = Rise(c.otherAccount ? partnerUid : uid);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->curHunterLevel, c.rank) << c.name;
    EXPECT_EQ(ledger.HunterLevel(uid), c.rank) << c.name;
    ASSERT_TRUE(reply->openBoxData) << c.name;
    // Rank 1 opens box 7001 and credits it; no other rise gives anything.
    const bool boxed = c.code == 2001 && c.rank == 1;
    // The reply names the box of the rank row even if that box has no row of its own: rank 2
    // answers 7002 with empty contents. Refusals and ranks with box 0 answer 0.
    EXPECT_EQ(reply->openBoxData->boxID, boxed ? 7001 : c.code == 2001 && c.rank == 2 ? 7002 : 0) << c.name;
    EXPECT_EQ(reply->openBoxData->typeArray.value_or(std::vector<int32_t>{}),
              boxed ? std::vector<int32_t>({0, 3001}) : std::vector<int32_t>{})
        << c.name;
    EXPECT_EQ(ledger.Balance(uid, 0) - diamonds, boxed ? 30 : 0) << c.name;
  }
  // The total after all the cases: rank 1's box was credited once, and neither the refused
  // requests nor the later ranks added to it.
  EXPECT_EQ(ledger.Balance(uid, 3001), 2);
  ExpectPartnerUndisturbed();
}

// Rank and box belong together: if one part of the box cannot be credited, the rise is refused as
// a whole.
TEST_F(HunterRankTest, ARiseWhoseBoxCannotBeCreditedLeavesTheRank) {
  PlayerLedger ledger(game->store());
  // The second hero meets rank 1's requirement, so that only the box is left as a reason to
  // refuse.
  ledger.SetHeroLevel(uid, 1, 0);
  // Fills the diamonds up to exactly INT32_MAX. The 30 from box 7001 would then go past the range
  // of the balance.
  ASSERT_TRUE(ledger.Add(uid, 0, INT32_MAX - ledger.Balance(uid, 0)));
  const auto reply = Rise(uid);
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->rtCode, 5001);
  EXPECT_EQ(ledger.HunterLevel(uid), 0);
  // Two of material 3001 would have fitted by themselves, so a zero here shows that the box is not
  // given in part.
  EXPECT_EQ(ledger.Balance(uid, 3001), 0) << "nothing of the box is kept";
  ExpectPartnerUndisturbed();
}

TEST_F(HunterRankTest, TheLoginCarriesTheRankAndTheFiguresItsRequirementsRead) {
  PlayerLedger ledger(game->store());
  // Sets the rank without meeting any requirement, as the login only has to report what is stored.
  ledger.SetHunterLevel(uid, 3);
  ledger.RecordProgress(uid, 1, 4);
  ledger.RecordProgress(uid, 1, 2);  // a lower level reached later keeps the highest
  // The two claims differ in the day alone and count as two finished daily tasks in the login.
  AddClaim(game->store(), uid, 0, 7, 3);
  AddClaim(game->store(), uid, 0, 7, 4);
  ledger.AddCardsDrawn(uid, 12);
  ledger.MarkDeckEdited(uid);
  // Copied before the clients are cleared, because the player's connection goes with them. With
  // the same uid and token the new client gets into the same account.
  const std::string secret = player->peer.AuthValues.Token;
  clients.clear();
  Client& again = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(again), 2001);
  const auto login = Last<net::S2C_Login>(again);
  ASSERT_TRUE(login);
  EXPECT_EQ(login->hunterLevel, 3);
  ASSERT_TRUE(login->processDataArray);
  // Two reports for game type 1 make one entry, which holds the higher level 4. The size is
  // asserted first because the next lines index into the array.
  ASSERT_EQ(login->processDataArray->size(), 1U);
  EXPECT_EQ((*login->processDataArray)[0]->totalGameType, 1);
  EXPECT_EQ((*login->processDataArray)[0]->level, 4);
  EXPECT_EQ(login->totalDailyTaskFinishNum, 2);
  EXPECT_EQ(login->totalRandomCardNum, 12);
  EXPECT_TRUE(login->isEditorCardPackage);
}

TEST_F(HunterRankTest, TheLobbysReportsComeBackWithTheNextLoginAndShownUnlocksAreForgotten) {
  PlayerLedger ledger(game->store());
  ledger.SetHeroLevel(uid, 1, 0);
  ASSERT_EQ(Rise(uid)->rtCode, 2001);  // rank 1 unlocks features 11 and 12
  // Sends a report and then a time check, and waits for the answer to the latter. The reports
  // themselves are not waited for, so this answer is the sign that the server has got past them. A
  // failed ASSERT leaves just the lambda, not the test.
  auto send = [&](net::BaseProtocol& m) {
    Send(*player, m);
    const size_t before = All<net::S2C_TimeCheck>(*player).size();
    net::C2S_TimeCheck ping;
    Send(*player, ping);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_TimeCheck>(*player).size() > before; }));
  };
  // The second argument is the uid written in the message; the sender stays the player.
  auto weapon = [&](const std::string& text, const std::string& from) {
    net::C2S_PlayerWeaponSerialize m;
    m.uid = from;
    m.weaponSerialize = text;
    send(m);
  };
  weapon("1^$Sword_1^Skin2%Bow^", uid);
  // These follow the good text, so any of them that was accepted would replace it and show up in
  // the login below.
  for (const char* bad : {"1^", "1^$Sword^S$x", "Sword^S'; --$", "1^$Bow^%", "1^x$"}) weapon(bad, uid);
  weapon("1^$Spear^", partnerUid);  // for another account: refused
  net::C2S_PrologueSuccess prologue;
  prologue.uid = uid;
  prologue.isProloguesuccess = true;
  // The report names material 2, whose balance is checked after the login to be still 0.
  prologue.materialId = 2;
  send(prologue);
  net::C2S_PlaySceneState scene;
  scene.uid = uid;
  scene.type = 1;
  send(scene);
  // The scene state is read from the accounts table itself, as the login checks below do not cover
  // it.
  SqlQuery state(game->store().Handle(), "SELECT scene_state FROM accounts WHERE uid = ?1;");
  state.Bind(1, uid);
  ASSERT_TRUE(state.Row());
  EXPECT_EQ(state.Int(0), 1);

  const std::string secret = player->peer.AuthValues.Token;
  // Drops both clients and logs the player in again. The player pointer is set anew, so the send
  // lambda, which looks it up at each call, works on the new connection. The partner is gone from
  // here on.
  auto relogin = [&] {
    clients.clear();
    player = &NewClient(GuestKeys(uid, "-1"), secret);
    EXPECT_EQ(Login(*player), 2001);
    return Last<net::S2C_Login>(*player);
  };
  auto login = relogin();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->weaponSerialize.value_or(""), "1^$Sword_1^Skin2%Bow^") << "the last well-formed text";
  EXPECT_TRUE(login->isProloguesuccess);
  EXPECT_EQ(login->newUnlockItem.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{11, 12}));
  EXPECT_EQ(ledger.Balance(uid, 2), 0) << "the prologue's end grants nothing";

  net::C2S_ShowUnlockItem shown;
  shown.uid = uid;
  // Feature 11 is waiting and 99 was never unlocked. The next login should lack 11, still list 12
  // and take no notice of 99.
  shown.itemData = std::vector<int32_t>{11, 99};
  send(shown);
  login = relogin();
  ASSERT_TRUE(login);
  EXPECT_EQ(login->newUnlockItem.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{12}));
}

class ShippedHunterRankTest : public HunterRankTest {
 protected:
  // The flag has to change before the base SetUp reads it. No rows are written then and the
  // settings hook stays unset, which leaves the server on its default configuration.
  void SetUp() override {
    ownRows = false;
    HunterRankTest::SetUp();
  }
};

TEST_F(ShippedHunterRankTest, TheShippedFirstRanksOpenTheirBoxes) {
  // The shipped rows rise with the demo run: rank 1 asks for level 1 in game type 0 (the demo
  // run's) and opens box 3103 (5 of material 3001, 110 diamonds and 9 doll-machine coins: the card
  // box tour's ten-draw at rank 3); rank 2 level 2 there; rank 3 a talent level (a run's
  // experience) and opens box 3104, whose first pet the rank's pets walkthrough shows; rank 4 a
  // hero at level 2 and five daily-task rewards.
  PlayerLedger ledger(game->store());
  EXPECT_EQ(Rise(uid)->rtCode, 5001);
  ledger.RecordProgress(uid, 1, 1);
  EXPECT_EQ(Rise(uid)->rtCode, 5001) << "the tower's level is not the demo run's";
  ledger.RecordProgress(uid, 0, 1);
  // Diamonds and coins are compared as differences, so what the account already holds does not
  // matter.
  const int diamonds = ledger.Balance(uid, 0);
  const int coins = ledger.Balance(uid, 3);
  const auto first = Rise(uid);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rtCode, 2001);
  EXPECT_EQ(first->curHunterLevel, 1);
  EXPECT_EQ(first->openBoxData->boxID, 3103);
  EXPECT_EQ(ledger.Balance(uid, 0) - diamonds, 110);
  EXPECT_EQ(ledger.Balance(uid, 3001), 5);
  EXPECT_EQ(ledger.Balance(uid, 3) - coins, 9);
  // Level 1 in game type 0 was enough for rank 1, but rank 2 asks for level 2, so a second request
  // straight away is refused.
  EXPECT_EQ(Rise(uid)->rtCode, 5001);
  ledger.RecordProgress(uid, 0, 2);
  EXPECT_EQ(Rise(uid)->rtCode, 2001);
  // Rank 2 has just been reached and no talent level exists yet, so rank 3 is refused.
  EXPECT_EQ(Rise(uid)->rtCode, 5001);
  const std::optional<HeroState> hero = HeroRecords(game->store()).Hero(uid, 0);
  ASSERT_TRUE(hero);
  // The call takes the three talent figures together, so the hero's normalTalentLevel is read
  // first and handed back unchanged.
  HeroRecords(game->store()).SetTalentLevels(uid, 0, 1, 0, hero->normalTalentLevel);
  const int diamondsAtTwo = ledger.Balance(uid, 0);
  // Without the wolf beforehand, finding it after the rise shows that the box brought it.
  ASSERT_FALSE(PetRecords(game->store()).Find(uid, "Wolf"));
  const auto third = Rise(uid);
  ASSERT_TRUE(third);
  EXPECT_EQ(third->rtCode, 2001);
  EXPECT_EQ(ledger.HunterLevel(uid), 3);
  EXPECT_EQ(third->openBoxData->boxID, 3104);
  // Types and amounts match by position: 5 of material 3003, 50 diamonds and 1 of type 28.
  EXPECT_EQ(third->openBoxData->typeArray, (std::vector<int32_t>{3003, 0, 28}));
  EXPECT_EQ(third->openBoxData->numArray, (std::vector<int32_t>{5, 50, 1}));
  EXPECT_EQ(ledger.Balance(uid, 3003), 5);
  EXPECT_EQ(ledger.Balance(uid, 0) - diamondsAtTwo, 50);
  const std::optional<Pet> wolf = PetRecords(game->store()).Find(uid, "Wolf");
  ASSERT_TRUE(wolf) << "the first pet row came with the box";
  EXPECT_FALSE(wolf->wear);
  bool listed = false;
  for (const auto& pet : third->openBoxData->configArray.value_or(std::vector<std::optional<std::string>>{})) {
    // The entries are optional, so the comparison is made with a filled optional: an absent entry
    // is simply unequal and need not be unwrapped.
    listed = listed || pet == std::optional<std::string>("Wolf");
  }
  EXPECT_TRUE(listed) << "the reply names the pet, so that the client owns it at once";
  // The hero's level is met first. The four claims then leave the count one short of five, which
  // makes the daily tasks the reason for the refusal.
  ledger.SetHeroLevel(uid, 0, 2);
  for (int day = 0; day < 4; ++day) AddClaim(game->store(), uid, 0, 1, day);
  EXPECT_EQ(Rise(uid)->rtCode, 5001);
  AddClaim(game->store(), uid, 0, 1, 4);
  EXPECT_EQ(Rise(uid)->rtCode, 2001);
  EXPECT_EQ(ledger.HunterLevel(uid), 4);
  ExpectPartnerUndisturbed();
}

// The wolf of rank 3's box is kept as the client holds a pet it was just granted (level 1, star
// level 1, the first slot open, not carried), so the next login lists it so.
TEST_F(ShippedHunterRankTest, TheRankThreeWolfComesBackWithTheNextLoginAsGranted) {
  PlayerLedger ledger(game->store());
  // Starts at rank 2 directly, so that one talent level is all that rank 3 still needs.
  ledger.SetHunterLevel(uid, 2);
  const std::optional<HeroState> hero = HeroRecords(game->store()).Hero(uid, 0);
  ASSERT_TRUE(hero);
  HeroRecords(game->store()).SetTalentLevels(uid, 0, 1, 0, hero->normalTalentLevel);
  const auto third = Rise(uid);
  ASSERT_TRUE(third);
  ASSERT_EQ(third->rtCode, 2001);
  ASSERT_EQ(third->openBoxData->boxID, 3104);
  // The stored pet is checked before the new login, which tells a wrong grant from a wrong
  // listing.
  const std::optional<Pet> stored = PetRecords(game->store()).Find(uid, "Wolf");
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->level, 1);
  EXPECT_EQ(stored->star, 1);
  EXPECT_EQ(stored->slots, (std::vector<int>{0, -1, -1, -1, -1}));

  const std::string secret = player->peer.AuthValues.Token;
  clients.clear();
  Client& again = NewClient(GuestKeys(uid, "-1"), secret);
  ASSERT_EQ(Login(again), 2001);
  const auto login = Last<net::S2C_Login>(again);
  ASSERT_TRUE(login);
  ASSERT_TRUE(login->petdata);
  // Exactly one pet, the granted one; the size also guards the index below.
  ASSERT_EQ(login->petdata->size(), 1U);
  const net::S2C_PetData& wolf = *(*login->petdata)[0];
  EXPECT_EQ(wolf.petid, std::optional<std::string>("Wolf"));
  EXPECT_EQ(wolf.petlevel, 1);
  EXPECT_EQ(wolf.petstarlevel, 1);
  EXPECT_EQ(wolf.petgemarray, (std::vector<int32_t>{0, -1, -1, -1, -1}));
  EXPECT_FALSE(wolf.iswear);
}

}  // namespace
}  // namespace gameserver::test
