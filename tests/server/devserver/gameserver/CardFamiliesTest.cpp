// The card requests against the game server: packages and cards priced from the server's rows,
// pages addressed by bounds-checked indexes holding owned cards only; the reply code and the
// account's rows after each case.

#include <gtest/gtest.h>

#include <fstream>

#include "common/TempFolder.h"
#include "net/NetSystemManager.h"
#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/CardRecords.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

// Packages P1 (10 stars, then 20 for level 1) and P2 (no level 1); X is no base package.
// Cards C1 and C2 (top level 1; 5 then 10 of material 501). A page holds two cards.
GameServerSettings CardRows(const testcommon::TempFolder& folder) {
  // Writes one table as a file of its name in the folder, a row to a line. Binary mode keeps each
  // line end a single line feed on Windows too, and the stream closes when the lambda returns, so
  // each table is complete before a server reads it.
  auto write = [&](const std::string& table, const std::vector<std::string>& rows) {
    std::ofstream out(folder.Path() / (table + ".txt"), std::ios::binary);
    for (const std::string& r : rows) out << r << "\n";
  };
  write("BaseSettingConfig", {"BaseCardPackage$0$0$0$P1$$$", "BaseRandomCardPackage$0$0$0$P2$$$",
                              "NormalNewCardPackageCardNum$0$0$2$$$$"});
  // The row for a raised package is the package's name with the level appended: P11 is P1 at level
  // 1. P2 has no P21, which is what makes its next raise fail.
  write("CardPackageConfig", {"P1$$$0$$$$$2$10$n", "P11$$$0$$$$$2$20$n", "P2$$$0$$$$$2$5$n", "X$$$0$$$$$2$1$n"});
  // C3 may not share a page with C1.
  write("NewCardPackageConfig",
        {"C1$1$0$0$1$501$5;10$0$0$$$$", "C2$1$0$0$1$501$5;10$0$0$$$$", "C3$1$0$0$1$501$5;10$0$0$$$$C1"});
  // Pool1 draws only C1: one for 5 stars, ten for 40; an owned C1 comes as 4 fragments; its box
  // fills at 3 draws and gives C2.
  std::vector<std::string> pool(25);
  // The cells not set here stay empty. Cells 16 and 17 price one draw as 5 of item 2, the stars;
  // 18 and 19 price ten as 40 of the same. Cell 15 is the 4 fragments an owned card turns into.
  pool[0] = "Pool1";
  pool[11] = "Box1";
  pool[15] = "4";
  pool[16] = "2";
  pool[17] = "5";
  pool[18] = "2";
  pool[19] = "40";
  pool[24] = "C1";
  std::string poolRow;
  for (size_t i = 0; i < pool.size(); ++i) poolRow += (i ? "$" : "") + pool[i];
  write("NewCardPoolConfig", {poolRow});
  write("NewCardGiveCardConfig", {"Box1$3$1$1$C2"});
  GameServerSettings s;
  s.configDirectory = folder.Path().string();
  s.nameFilterWords = {"curse"};
  return s;
}

// Gives each test a server built on the small tables above, with two accounts of 25 stars that own
// hero 0. p1 also gets 12 of item 501, the material of all three cards. These amounts are low
// enough that a table of cases meets the price refusals after a purchase or two.
class CardFamiliesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Account a;
    a.createdAt = 1;
    a.star = 25;
    for (const char* uid : {"p1", "p2"}) {
      a.uid = uid;
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
    ASSERT_TRUE(ledger.Add("p1", 501, 12));
  }

  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  // A page that does not exist and one that is empty both give an empty list, so a test that cares
  // about the difference must also check the number of pages.
  std::vector<std::string> PageCards(int position) {
    const auto pages = cards.Pages("p1");
    return position < static_cast<int>(pages.size()) ? pages[static_cast<size_t>(position)].cards
                                                     : std::vector<std::string>{};
  }

  // The order of these members matters: the folder must exist before CardRows fills it, and the
  // server before the two record views take its store.
  testcommon::TempFolder folder{"card-rows"};
  GameServer game{CardRows(folder)};
  PlayerLedger ledger{game.store()};
  CardRecords cards{game.store()};
};

TEST_F(CardFamiliesTest, PackagesAreBoughtAndRaisedAtTheirRowsPrices) {
  struct Case {
    const char* name;
    std::string uid, package;
    int16_t code;
    int level;  // in the reply
    int stars;
    std::map<std::string, int> after;
  };
  // P1 costs 10 and P2 costs 5, so the stars run 25, 15, 10. Raising P1 would cost 20 with 15 in
  // hand: 4010. Raising P2 finds no row for the next level and is answered 4001. A refused reply
  // still carries the current level, with -1 for a package not owned.
  const std::vector<Case> cases = {
      {"another account", "p2", "P1", 4001, -1, 25, {}},
      {"not a base package", "p1", "X", 4001, -1, 25, {}},
      {"unknown", "p1", "Nope", 4001, -1, 25, {}},
      {"bought", "p1", "P1", 2001, 0, 15, {{"P1", 0}}},
      {"short of stars", "p1", "P1", 4010, 0, 15, {{"P1", 0}}},
      {"the second package", "p1", "P2", 2001, 0, 10, {{"P1", 0}, {"P2", 0}}},
      {"no further level", "p1", "P2", 4001, 0, 10, {{"P1", 0}, {"P2", 0}}},
  };
  for (const Case& c : cases) {
    net::C2S_LevelUpCardPackage m;
    m.uid = c.uid;
    m.cardPackage = c.package;
    const auto reply = Ask<net::S2C_LevelUpCardPackage>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->packageData->level, c.level) << c.name;
    EXPECT_EQ(reply->moneyData->star, c.stars) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 2), c.stars) << c.name;
    EXPECT_EQ(cards.Packages("p1"), c.after) << c.name;
  }
  EXPECT_TRUE(cards.Packages("p2").empty());
}

TEST_F(CardFamiliesTest, CardsAreComposedAndRaisedOnceEachStep) {
  struct Case {
    const char* name;
    std::string uid, card;
    int16_t code;
    int level, material;
  };
  // Composing costs 5 and raising to level 1 costs 10, so item 501 runs 12, 7, 2. Level 0 means
  // owned and -1 not owned: the first request for a card composes it, and a later one for the same
  // card raises it.
  const std::vector<Case> cases = {
      {"another account", "p2", "C1", 4001, -1, 12},
      {"unknown card", "p1", "C9", 4001, -1, 12},
      {"composed", "p1", "C1", 2001, 0, 7},
      {"short of material", "p1", "C1", 4010, 0, 7},
      {"the other card", "p1", "C2", 2001, 0, 2},
  };
  for (const Case& c : cases) {
    net::C2S_LevelCard m;
    m.uid = c.uid;
    m.newCardPackageConfig = c.card;
    const auto reply = Ask<net::S2C_LevelCard>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    EXPECT_EQ(reply->level, c.level) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 501), c.material) << c.name;
  }
  // 2 + 20 = 22 pays one raise and leaves 12. That would cover another 10, so the second request
  // is refused for the level and not for the material.
  ASSERT_TRUE(ledger.Add("p1", 501, 20));
  net::C2S_LevelCard raise;
  raise.uid = std::string("p1");
  raise.newCardPackageConfig = std::string("C1");
  EXPECT_EQ(Ask<net::S2C_LevelCard>(raise)->rtCode, 2001);
  EXPECT_EQ(Ask<net::S2C_LevelCard>(raise)->rtCode, 4001);  // at its top level: charged once
  EXPECT_EQ(ledger.Balance("p1", 501), 12);
  EXPECT_EQ(cards.Cards("p1"), (std::map<std::string, int>{{"C1", 1}, {"C2", 0}}));
}

TEST_F(CardFamiliesTest, PagesHoldOwnedCardsAtBoundsCheckedIndexes) {
  cards.SetCardLevel("p1", "C1", 0);
  cards.SetCardLevel("p1", "C2", 0);
  struct Case {
    const char* name;
    std::string uid;
    int index;
    std::vector<std::string> list;
    int16_t code;
  };
  // No page has been saved when these start, yet emptying page 0 is already refused as emptying
  // the worn page. After the first accepted edit all five pages are stored, with indexes 0 to 4,
  // so 5 is the first index past the end.
  const std::vector<Case> edits = {
      {"another account", "p2", 1, {"C1"}, 4001},
      {"index below", "p1", -1, {"C1"}, 4001},
      {"index past the pages", "p1", 5, {"C1"}, 4001},
      {"a card not owned", "p1", 1, {"C1", "C3"}, 4001},
      {"a card twice", "p1", 1, {"C1", "C1"}, 4001},
      {"more than a page", "p1", 1, {"C1", "C2", "C1"}, 4001},
      {"the worn page emptied", "p1", 0, {}, 4001},
      {"saved", "p1", 1, {"C2", "C1"}, 2001},
      {"another page emptied", "p1", 2, {}, 2001},
  };
  bool saved = false;
  for (const Case& c : edits) {
    net::C2S_ChangeNewCardPage m;
    m.uid = c.uid;
    m.index = c.index;
    m.newCardPackageConfig = std::vector<net::String>(c.list.begin(), c.list.end());
    const auto reply = Ask<net::S2C_ChangeNewCardPage>(m);
    ASSERT_TRUE(reply) << c.name;
    EXPECT_EQ(reply->rtCode, c.code) << c.name;
    // A refused edit changes no page; the first page saved marks the deck as changed (a
    // hunter-rank figure).
    saved = saved || c.code == 2001;
    EXPECT_EQ(ledger.DeckEdited("p1"), saved) << c.name;
  }
  EXPECT_TRUE(ledger.DeckEdited("p1"));
  EXPECT_FALSE(ledger.DeckEdited("p2"));
  EXPECT_EQ(PageCards(1), (std::vector<std::string>{"C2", "C1"}));
  EXPECT_TRUE(PageCards(0).empty());
  // Needed beside the empty check above, which a missing page would pass as well.
  EXPECT_EQ(cards.Pages("p1").size(), 5u);

  const std::vector<std::pair<int, int16_t>> wears = {{7, 4001}, {2, 4001}, {1, 2001}};  // past, empty, saved
  for (const auto& [index, code] : wears) {
    net::C2S_WearCardPage m;
    m.uid = std::string("p1");
    m.index = index;
    EXPECT_EQ(Ask<net::S2C_WearCardPage>(m)->rtCode, code) << index;
  }
  // Wearing page 1 must take the mark off page 0, so that one page is worn at a time.
  std::vector<bool> worn;
  for (const CardPage& p : cards.Pages("p1")) worn.push_back(p.wear);
  EXPECT_EQ(worn, (std::vector<bool>{false, true, false, false, false}));

  const std::vector<std::tuple<int, std::string, int16_t>> names = {
      {1, "", 4001}, {1, "ten chars!", 4001}, {1, "a\tb", 4001}, {9, "Deck", 4001}, {1, "牌组一", 2001}};
  for (const auto& [index, name, code] : names) {
    net::C2S_ChangeCardPageName m;
    m.uid = std::string("p1");
    m.index = index;
    m.name = name;
    EXPECT_EQ(Ask<net::S2C_ChangeCardPageName>(m)->rtCode, code) << name;
  }
  EXPECT_EQ(cards.Pages("p1")[1].name, "牌组一");
  EXPECT_TRUE(cards.Pages("p2").empty());
}

TEST_F(CardFamiliesTest, ForgedPagesAreRefusedAndTheStoredPagesStayAsTheyWere) {
  for (const char* card : {"C1", "C2", "C3"}) cards.SetCardLevel("p1", card, 0);
  // A missing reply becomes -1, which matches none of the expected codes, so it fails the
  // comparison instead of being dereferenced.
  auto change = [&](int index, const std::vector<std::string>& list) {
    net::C2S_ChangeNewCardPage m;
    m.uid = std::string("p1");
    m.index = index;
    m.newCardPackageConfig = std::vector<net::String>(list.begin(), list.end());
    const auto reply = Ask<net::S2C_ChangeNewCardPage>(m);
    return reply ? reply->rtCode : int16_t{-1};
  };
  // Worn page 0 holds C2, page 1 holds C1 then C2 (edited: added, reordered, one removed).
  ASSERT_EQ(change(0, {"C2"}), 2001);
  ASSERT_EQ(change(1, {"C2"}), 2001);
  ASSERT_EQ(change(1, {"C2", "C1"}), 2001);
  ASSERT_EQ(change(1, {"C1", "C2"}), 2001);
  ASSERT_EQ(change(2, {"C3"}), 2001);
  ASSERT_EQ(change(2, {}), 2001);
  const std::vector<CardPage> stored = cards.Pages("p1");
  struct Forged {
    const char* name;
    int index;
    std::vector<std::string> list;
  };
  // The exclusion is written in C3's row, while C1's row names no card. Both orders of the pair
  // are refused, so the check cannot depend on which card comes first. All three cards are owned
  // here, unlike in the test above, so ownership is not what refuses the pair.
  const std::vector<Forged> forged = {
      {"an unknown card", 1, {"C1", "C9"}},
      {"one card over the page size", 1, {"C1", "C2", "C3"}},
      {"an excluded pair", 1, {"C1", "C3"}},
      {"an excluded pair the other way round", 1, {"C3", "C1"}},
      {"the worn page emptied", 0, {}},
      {"an index past the pages", 5, {"C1"}},
  };
  for (const Forged& f : forged) {
    EXPECT_EQ(change(f.index, f.list), 4001) << f.name;
    const std::vector<CardPage> now = cards.Pages("p1");
    ASSERT_EQ(now.size(), stored.size()) << f.name;
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_EQ(now[i].cards, stored[i].cards) << f.name << " page " << i;
      EXPECT_EQ(now[i].wear, stored[i].wear) << f.name << " page " << i;
    }
  }
  // C3 alone is allowed; a page holding it and C2 may be worn, an oversized or outside one not.
  EXPECT_EQ(change(3, {"C3", "C2"}), 2001);
  // Page 4 is inside the range but empty, and an empty page cannot be worn. Page 3 was filled just
  // above and takes the mark over from page 0, as the login checks below.
  for (const auto& [index, code] : std::vector<std::pair<int, int16_t>>{{-1, 4001}, {5, 4001}, {4, 4001}, {3, 2001}}) {
    net::C2S_WearCardPage m;
    m.uid = std::string("p1");
    m.index = index;
    EXPECT_EQ(Ask<net::S2C_WearCardPage>(m)->rtCode, code) << index;
  }
  // A new login carries the pages as stored.
  net::S2C_Login login;
  cards.FillLogin("p1", login);
  ASSERT_TRUE(login.NewCardPageDataArray);
  ASSERT_EQ(login.NewCardPageDataArray->size(), 5u);
  const std::vector<std::vector<std::string>> expected = {{"C2"}, {"C1", "C2"}, {}, {"C3", "C2"}, {}};
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& page = (*login.NewCardPageDataArray)[i];
    std::vector<std::string> got;
    for (const net::String& card : page->newCardPackageConfig.value_or(std::vector<net::String>{})) {
      got.push_back(card.value_or(""));
    }
    EXPECT_EQ(got, expected[i]) << i;
    EXPECT_EQ(page->isWear, i == 3) << i;
  }
}

TEST_F(CardFamiliesTest, PageNamesAreCheckedInUtf16UnitsAndAgainstTheWordFilter) {
  struct Named {
    const char* name;
    std::string text;
    int16_t code;
  };
  // The limit is nine UTF-16 units, and a character outside the BMP takes two. Eight letters and
  // one such character make 10 and are refused; seven and one make 9 and pass. Counting characters
  // would let both through, and counting UTF-8 bytes, 7 + 4 = 11, would refuse both. From myCURSE
  // on, the names contain the filtered word once folded, except the last, which shows that a
  // look-alike letter is not refused by itself.
  const std::vector<Named> names = {
      {"nine units", "ninechars", 2001},
      {"ten units", "tenchars!!", 4001},
      {"eight plus one character outside the BMP", "eightchr\xF0\x9F\x83\x8F", 4001},
      {"seven plus one character outside the BMP", "sevench\xF0\x9F\x83\x8F", 2001},
      {"a filtered word", "myCURSE", 4001},
      // Regression: the filter folded ASCII case only; the word written these ways went through.
      {"a zero-width space", "cu\u200Brse", 4001},
      {"a zero-width joiner", "cur\u200Dse", 4001},
      {"a soft hyphen", "curs\u00ADe", 4001},
      {"a combining mark", "cu\u0308rse", 4001},
      {"full-width letters", "\uFF43\uFF55\uFF52\uFF53\uFF45", 4001},
      {"a Cyrillic look-alike", "\u0441urse", 4001},
      {"a decomposed letter", "cu\u0308rs\u00E9", 4001},
      {"a right-to-left override", "\u202Ecurse", 4001},
      {"a look-alike of no word", "\u0441ute", 2001},
  };
  for (const Named& n : names) {
    net::C2S_ChangeCardPageName m;
    m.uid = std::string("p1");
    m.index = 2;
    m.name = n.text;
    EXPECT_EQ(Ask<net::S2C_ChangeCardPageName>(m)->rtCode, n.code) << n.name;
  }
  // The name is stored as it was sent, look-alike letter included: the folded form serves the
  // filter and is not what gets saved.
  EXPECT_EQ(cards.Pages("p1")[2].name, "\u0441ute") << "the last name accepted";
}

TEST_F(CardFamiliesTest, DrawsArePricedByThePoolAndItsBoxIsGrantedOncePerFullCount) {
  struct Case {
    const char* name;
    bool claim;  // else draw
    std::string uid, pool;
    int num;
    int16_t code;
    int count, stars, fragments;  // after the request
    std::vector<std::string> cards;  // in the reply
    int costIndex = 0;               // priced from the row whatever it says
  };
  // Stars run 25, 20, 15, 10 at 5 a draw, and ten would cost 40. The first C1 is kept as a card,
  // and each later one becomes 4 fragments of item 501: 12, 16, 20. Five at once is refused with
  // 4001 although 25 stars would pay 5 times 5, so the number itself is refused. The box opens at
  // 3 draws and sets the count back to 0, which is why a replay finds it unfilled.
  const std::vector<Case> cases = {
      {"another account", false, "p2", "Pool1", 1, 4001, 0, 25, 12, {}},
      {"unknown pool", false, "p1", "Nope", 1, 4001, 0, 25, 12, {}},
      {"three at once", false, "p1", "Pool1", 3, 4001, 0, 25, 12, {}},
      {"five at once", false, "p1", "Pool1", 5, 4001, 0, 25, 12, {}},
      {"a new card", false, "p1", "Pool1", 1, 2001, 1, 20, 12, {"C1"}},
      {"an owned card: fragments, another cost index", false, "p1", "Pool1", 1, 2001, 2, 15, 16, {"C1"}, 7},
      {"ten: short of stars", false, "p1", "Pool1", 10, 4010, 2, 15, 16, {}},
      {"the box before it is full", true, "p1", "Pool1", 0, 4001, 2, 15, 16, {}},
      {"the third draw", false, "p1", "Pool1", 1, 2001, 3, 10, 20, {"C1"}},
      {"the box of another account", true, "p2", "Pool1", 0, 4001, 3, 10, 20, {}},
      {"the box", true, "p1", "Pool1", 0, 2001, 0, 10, 20, {"C2"}},
      {"the box replayed", true, "p1", "Pool1", 0, 4001, 0, 10, 20, {}},
  };
  for (const Case& c : cases) {
    std::vector<net::String> cardsOut;
    int count = -1;
    int16_t code = 0;
    if (c.claim) {
      net::C2S_RandomCardReward m;
      m.uid = c.uid;
      m.newCardPoolConfig = c.pool;
      const auto reply = Ask<net::S2C_RandomCardReward>(m);
      code = reply->rtCode;
      cardsOut = *reply->newCardPackge;
      count = reply->cardPoolData->rewardNum;
    } else {
      net::C2S_RandomCardPool m;
      m.uid = c.uid;
      m.newCardPoolConfig = c.pool;
      m.num = c.num;
      m.costIndex = c.costIndex;
      const auto reply = Ask<net::S2C_RandomCardPool>(m);
      code = reply->rtCode;
      cardsOut = *reply->newCardPackgeArray;
      count = reply->cardPoolData->rewardNum;
      // The two arrays run in parallel, one material entry for each card drawn, new or owned.
      EXPECT_EQ(reply->materialDataArray->size(), cardsOut.size()) << c.name;
    }
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_EQ(cardsOut, std::vector<net::String>(c.cards.begin(), c.cards.end())) << c.name;
    // The other replies are not held to a count: they name p2 or an unknown pool, while the count
    // in the table is that of p1 in Pool1.
    if (c.uid == "p1" && c.pool == "Pool1") {
      EXPECT_EQ(count, c.count) << c.name;
    }
    EXPECT_EQ(ledger.Balance("p1", 2), c.stars) << c.name;
    EXPECT_EQ(ledger.Balance("p1", 501), c.fragments) << c.name;
  }
  // C1 stays at level 0 after three draws, since repeats give fragments and not levels. C2 comes
  // from the box.
  EXPECT_EQ(cards.Cards("p1"), (std::map<std::string, int>{{"C1", 0}, {"C2", 0}}));
  EXPECT_TRUE(cards.Cards("p2").empty());
  EXPECT_EQ(ledger.CardsDrawn("p1"), 3) << "the draws paid for count, the box does not";
  EXPECT_EQ(ledger.CardsDrawn("p2"), 0);
  net::C2S_RefreshCardPool refresh;
  refresh.uid = std::string("p1");
  const auto pools = Ask<net::S2C_RefreshCardPool>(refresh);
  ASSERT_EQ(pools->refreshCardpoolData->size(), 1u);
  EXPECT_EQ(*(*pools->refreshCardpoolData)[0]->cardpoolCofing, "Pool1");
  // -1 stands for a pool with no end set in the settings.
  EXPECT_EQ((*pools->refreshCardpoolData)[0]->overTime, -1);
  EXPECT_EQ((*pools->refreshCardpoolData)[0]->rewardNum, 0);
}

// Pool1 ended at 0 ms of the server's clock (which reads 0 here); the box is full already.
TEST(CardPoolEndsTest, AnEndedPoolIsNotListedAndGrantsNothing) {
  testcommon::TempFolder folder{"card-rows-ended"};
  GameServerSettings settings = CardRows(folder);
  // The end and the clock are both 0, and the pool already counts as over, so it is open strictly
  // before its end.
  settings.cardPoolEnds = {{"Pool1", 0}};
  GameServer game{settings};
  Account a;
  a.createdAt = 1;
  // Enough for ten draws at 40, so the refusals below cannot come from the price.
  a.star = 100;
  a.uid = "p1";
  ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  PlayerLedger ledger{game.store()};
  CardRecords cards{game.store()};

  net::C2S_RefreshCardPool refresh;
  refresh.uid = std::string("p1");
  const auto pools = test::AskDirectly<net::S2C_RefreshCardPool>(game, refresh, "p1");
  EXPECT_EQ(pools->rtCode, 2001);
  EXPECT_TRUE(pools->refreshCardpoolData->empty());
  for (int num : {1, 10}) {
    net::C2S_RandomCardPool m;
    m.uid = std::string("p1");
    m.newCardPoolConfig = std::string("Pool1");
    m.num = num;
    const auto reply = test::AskDirectly<net::S2C_RandomCardPool>(game, m, "p1");
    EXPECT_EQ(reply->rtCode, 4001) << num;
    EXPECT_TRUE(reply->newCardPackgeArray->empty()) << num;
  }
  net::C2S_RandomCardReward claim;
  claim.uid = std::string("p1");
  claim.newCardPoolConfig = std::string("Pool1");
  EXPECT_EQ(test::AskDirectly<net::S2C_RandomCardReward>(game, claim, "p1")->rtCode, 4001);
  EXPECT_EQ(ledger.Balance("p1", 2), 100);
  EXPECT_TRUE(cards.Cards("p1").empty());
  EXPECT_EQ(ledger.CardsDrawn("p1"), 0);
}

// A pool with an end still ahead is listed with it.
TEST(CardPoolEndsTest, APoolEndingLaterIsListedWithItsEnd) {
  testcommon::TempFolder folder{"card-rows-later"};
  GameServerSettings settings = CardRows(folder);
  // One day in milliseconds, ahead of a clock at 0; the reply must carry it unchanged.
  settings.cardPoolEnds = {{"Pool1", 86400000}};
  GameServer game{settings};
  Account a;
  a.createdAt = 1;
  a.uid = "p1";
  ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
  net::C2S_RefreshCardPool refresh;
  refresh.uid = std::string("p1");
  const auto pools = test::AskDirectly<net::S2C_RefreshCardPool>(game, refresh, "p1");
  ASSERT_EQ(pools->refreshCardpoolData->size(), 1u);
  EXPECT_EQ((*pools->refreshCardpoolData)[0]->overTime, 86400000);
}

// A server told to give new accounts a starting deck makes a new guest own its cards at level 0
// and wear them as its first page (the other start pages empty), and the room takes that page as
// the guest's deck; a deck that could not stand on a page gives nothing. The shipped rows: a page
// holds three cards.
TEST(StartingDeckAccounts, ANewGuestOwnsAndWearsTheDeckItIsGivenWhenItFitsAPage) {
  struct Case {
    const char* name;
    std::vector<std::string> deck;
    bool worn;
  };
  const Case cases[] = {
      {"three known cards", {"Ice_Card1", "Guard_Card1", "Speed_Card1"}, true},
      {"a card no row names", {"Ice_Card1", "No_Such_Card"}, false},
      {"one card twice", {"Ice_Card1", "Ice_Card1"}, false},
      {"two cards that may not share a page", {"Ice_Card1", "Fire_Card1"}, false},
      {"more than a page", {"Ice_Card1", "Guard_Card1", "Speed_Card1", "Fire_FireBallCard"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No folder is set, so the server runs on the shipped rows, which hold the cards and the
    // clashing pair named above. Each case gets a new server, so no earlier guest or deck carries
    // over.
    GameServerSettings settings;
    settings.newAccountWornDeck = c.deck;
    GameServer game{settings};
    const devserver::LoginResult login = test::LogInNewGuest(game);
    ASSERT_TRUE(login.accepted) << login.refusalMessage;
    CardRecords records{game.store()};
    // Stays empty for a refused deck: the known card in such a list, Ice_Card1, must not be given
    // by itself.
    std::map<std::string, int> owned;
    if (c.worn) {
      for (const std::string& card : c.deck) owned[card] = 0;
    }
    EXPECT_EQ(records.Cards(login.uid), owned);
    const std::vector<CardPage> pages = records.Pages(login.uid);
    if (!c.worn) {
      EXPECT_TRUE(pages.empty());
      continue;
    }
    ASSERT_EQ(pages.size(), static_cast<size_t>(CardRecords::kStartPages));
    EXPECT_EQ(pages[0].cards, c.deck);
    EXPECT_TRUE(pages[0].wear);
    for (size_t i = 1; i < pages.size(); ++i) EXPECT_TRUE(pages[i].cards.empty() && !pages[i].wear) << i;

    // The worn page published into the room is the guest's; a card it does not own is not.
    const auto& rows = game.config().cardRows();
    devserver::OwnedValue deck{"NewCardPackage", {}, {}, {}};
    // The room's value names cards by their index in the rows, not by id, so the deck is
    // translated first.
    for (const std::string& card : c.deck) deck.ints.push_back(rows.TryGetListIndex(card));
    EXPECT_TRUE(game.AcceptsOwnedValue(login.uid, deck));
    // Swaps the last of the three for a card the rows know and the guest lacks. The other two are
    // still owned, so one foreign card is enough to refuse the deck.
    deck.ints.back() = rows.TryGetListIndex("Fire_FireBallCard");
    EXPECT_FALSE(game.AcceptsOwnedValue(login.uid, deck));
  }
}

}  // namespace
}  // namespace gameserver
