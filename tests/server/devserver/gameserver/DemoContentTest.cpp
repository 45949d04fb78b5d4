// The demo's content on a game server: what a new account finds at its first login, that a
// restart on the same database neither repeats it nor makes its friend accounts twice, and that
// its starting holdings make one weapon of the shipped recipes and, holding no star, no potion
// (one, given 20 stars), and no more; and that its loudspeaker lines, announcement and mails have
// a text in each of the client's languages.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>

#include "common/TreePaths.h"
#include "server/devserver/gameserver/AppearanceRecords.h"
#include "server/devserver/gameserver/GameServerHarness.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

class DemoContentTest : public test::GameServerHarness {
 protected:
  void SetUp() override {
    adjustSettings = [](GameServerSettings& s) { s.demo = DefaultDemoContent(); };
    GameServerHarness::SetUp();
  }
  // The first column of the first row of a query (-1 without a row).
  int64_t Count(const std::string& sql) {
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(game->store().Handle(), sql.c_str(), -1, &s, nullptr), SQLITE_OK);
    const int64_t n = sqlite3_step(s) == SQLITE_ROW ? sqlite3_column_int64(s, 0) : -1;
    sqlite3_finalize(s);
    return n;
  }
  // The game server's answer to one forge request of the account's own.
  std::shared_ptr<net::S2C_Forging> Forge(test::Client& c, const std::string& recipe) {
    const size_t before = All<net::S2C_Forging>(c).size();
    net::C2S_Forging m;
    m.uid = c.peer.AuthValues.UserId;
    m.ForgingItemId = recipe;
    m.ForgingItemNum = 1;
    Send(c, m);
    if (!PumpUntil([&] { return All<net::S2C_Forging>(c).size() > before; })) return nullptr;
    return Last<net::S2C_Forging>(c);
  }
};

TEST_F(DemoContentTest, ANewAccountFindsMailsAnAnnouncementLoudspeakerLinesAndFriends) {
  const DemoContent demo = DefaultDemoContent();
  ASSERT_FALSE(demo.welcomeMails.empty());
  ASSERT_FALSE(demo.loudspeakerLines.empty());
  ASSERT_FALSE(demo.friends.empty());
  test::Client& c = LoggedInGuest("hunter");
  const std::string uid = c.peer.AuthValues.UserId;
  const auto reply = Last<net::S2C_Login>(c);
  ASSERT_TRUE(reply);

  std::vector<std::string> titles, expectedTitles;
  for (const auto& m : *reply->mail) titles.push_back(m->title.value_or(""));
  for (const DemoMail& m : demo.welcomeMails) expectedTitles.push_back(m.title);
  std::sort(titles.begin(), titles.end());
  std::sort(expectedTitles.begin(), expectedTitles.end());
  EXPECT_EQ(titles, expectedTitles);

  ASSERT_TRUE(reply->announcementData);
  EXPECT_EQ(reply->announcementData->index, demo.announcementIndex);
  EXPECT_EQ(reply->announcementData->content.value_or(""), demo.announcement);

  std::vector<std::string> lines;
  ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_ServerSpeaker>(c).size() >= demo.loudspeakerLines.size(); }));
  for (const auto& s : All<net::S2C_ServerSpeaker>(c)) lines.push_back(s->content.value_or(""));
  EXPECT_EQ(lines, demo.loudspeakerLines);

  std::vector<std::string> friends = game->FriendsOf(uid), expectedFriends;
  for (const DemoAccount& a : demo.friends) expectedFriends.push_back(a.uid);
  std::sort(friends.begin(), friends.end());
  std::sort(expectedFriends.begin(), expectedFriends.end());
  EXPECT_EQ(friends, expectedFriends);
  EXPECT_EQ(game->Profile(demo.friends[0].uid).name, demo.friends[0].nickname);
  // A demo friend is drawn with rows of the shipped head and frame tables.
  EXPECT_EQ(game->Profile(demo.friends[0].uid).head, kDefaultHead);
  EXPECT_EQ(game->Profile(demo.friends[0].uid).headFrame, kDefaultHeadFrame);

  // Each demo code is claimed once and its rewards come by mail.
  for (const DemoRedeemCode& code : demo.redeemCodes) {
    net::C2S_Exchange m;
    m.uid = uid;
    m.ExchangeCode = code.code;
    Send(c, m);
    ASSERT_TRUE(PumpUntil([&] { return Last<net::S2C_Exchange>(c) && All<net::S2C_Exchange>(c).size() == static_cast<size_t>(&code - &demo.redeemCodes[0] + 1); }))
        << code.code;
    EXPECT_EQ(Last<net::S2C_Exchange>(c)->rtCode, 2001) << code.code;
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = '" + uid + "'"),
            static_cast<int64_t>(demo.welcomeMails.size() + demo.redeemCodes.size()));
}

TEST_F(DemoContentTest, ARestartRepeatsNothingAndTheFriendAccountsTakeNoLogin) {
  const DemoContent demo = DefaultDemoContent();
  const auto [uid, secret] = NewGuest("hunter");
  StartServer(0);
  test::Client& again = NewClient(test::GuestKeys(uid), secret);
  EXPECT_EQ(Login(again), 2001);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM mails WHERE uid = '" + uid + "'"), static_cast<int64_t>(demo.welcomeMails.size()));
  EXPECT_EQ(Count("SELECT COUNT(*) FROM accounts WHERE uid LIKE 'demo%'"),
            static_cast<int64_t>(demo.friends.size() + demo.acceptingAccounts.size()));
  EXPECT_EQ(game->FriendsOf(uid).size(), demo.friends.size());
  // A friend account has no credential: a login naming it is refused.
  test::Client& impostor = NewClient(test::GuestKeys(demo.friends[0].uid));
  EXPECT_EQ(Login(impostor), 3001);
  test::Client& acceptingImpostor = NewClient(test::GuestKeys(demo.acceptingAccounts[0].uid));
  EXPECT_EQ(Login(acceptingImpostor), 3001);
}

// A demo account that accepts is nobody's friend from the start; a request by its nick name is
// answered yes at once (the request's reply, then the answer in the asker's own connection), the
// friendship stored both ways; the request again, or to a starting friend, is refused.
TEST_F(DemoContentTest, AnAcceptingDemoAccountBefriendsWhoeverAsksAtOnce) {
  const DemoContent demo = DefaultDemoContent();
  ASSERT_FALSE(demo.acceptingAccounts.empty());
  const DemoAccount& partner = demo.acceptingAccounts[0];
  test::Client& c = LoggedInGuest("asker");
  const std::string uid = c.peer.AuthValues.UserId;
  EXPECT_FALSE(game->store().AreFriends(uid, partner.uid));
  struct Case {
    const char* name;
    std::string target;
    int16_t code;
    bool answered;
  };
  const std::vector<Case> cases = {
      {"the accepting account", partner.nickname, 2001, true},
      {"it again", partner.nickname, 4008, false},
      {"a starting friend", demo.friends[0].nickname, 4008, false},
      {"its uid for a name", partner.uid, 4007, false},
  };
  size_t replies = 0, answers = 0;
  for (const Case& k : cases) {
    net::C2S_FriendAdd m;
    m.proposerId = uid;
    m.proposerName = std::string("asker");
    m.targetName = k.target;
    Send(c, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_FriendAdd>(c).size() > replies; })) << k.name;
    ++replies;
    for (int i = 0; i < 30; ++i) Pump();
    EXPECT_EQ(Last<net::S2C_FriendAdd>(c)->rtCode, k.code) << k.name;
    if (k.answered) ++answers;
    const auto yes = All<net::S2C_FriendConfirmTarget>(c);
    ASSERT_EQ(yes.size(), answers) << k.name;
    if (k.answered) {
      EXPECT_EQ(yes.back()->rtCode, 2001) << k.name;
      EXPECT_TRUE(yes.back()->result) << k.name;
      EXPECT_EQ(yes.back()->proposerId.value_or(""), partner.uid) << k.name;
      EXPECT_EQ(yes.back()->proposerName.value_or(""), partner.nickname) << k.name;
    }
  }
  EXPECT_EQ(Count("SELECT COUNT(*) FROM friends WHERE (uid = '" + uid + "' AND friend_uid = '" + partner.uid + "') OR (uid = '" + partner.uid +
                  "' AND friend_uid = '" + uid + "')"),
            2);
  std::vector<std::string> friends = game->FriendsOf(uid);
  EXPECT_NE(std::find(friends.begin(), friends.end(), partner.uid), friends.end());
  EXPECT_EQ(friends.size(), demo.friends.size() + 1);
  // Another new account does not start as its friend.
  test::Client& other = LoggedInGuest("other");
  EXPECT_FALSE(game->store().AreFriends(other.peer.AuthValues.UserId, partner.uid));
}

// A new demo account holds no star, so that its first level's star chest opens the star tour:
// its first login shows none, and the healing potion (20 stars) is refused with nothing taken,
// while the pistol, of the starting diamonds, is made.
TEST_F(DemoContentTest, ANewAccountHoldsNoStarAndIsRefusedTheHealingPotion) {
  constexpr int kDiamond = 0, kStar = 2, kFormula = 202;
  test::Client& c = LoggedInGuest("newcomer");
  const std::string uid = c.peer.AuthValues.UserId;
  const auto login = Last<net::S2C_Login>(c);
  ASSERT_TRUE(login && login->moneyData);
  EXPECT_EQ(login->moneyData->star, 0);
  PlayerLedger ledger(game->store());
  EXPECT_EQ(ledger.Balance(uid, kStar), 0);
  ASSERT_EQ(ledger.Balance(uid, kFormula), 1);
  const int64_t diamonds = ledger.Balance(uid, kDiamond);
  struct Case {
    const char* recipe;
    int16_t rtCode;
    int64_t diamondsAfter;
  };
  for (const Case& k : {Case{"Bottle_Heal", 4010, diamonds}, Case{"Pistol", 2001, diamonds - 80}, Case{"Bottle_Heal", 4010, diamonds - 80}}) {
    const auto reply = Forge(c, k.recipe);
    ASSERT_TRUE(reply) << k.recipe;
    EXPECT_EQ(reply->rtCode, k.rtCode) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kDiamond), k.diamondsAfter) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kStar), 0) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kFormula), 1) << k.recipe << ": the formula is kept";
  }
}

// The shipped recipes against the starting holdings of a new account given 20 stars (the
// devserver's --stars 20): the pistol (80 diamonds, the weapon drawing) and the healing potion
// (20 stars, the potion formula) are made once each; what they cost is gone on the server and the
// drawings stay, so a second potion or the shotgun (whose drawing the account does not hold) is
// refused and changes nothing.
TEST_F(DemoContentTest, ANewAccountGivenStarsForgesThePistolAndRefinesOneHealingPotion) {
  constexpr int kDiamond = 0, kStar = 2, kIceFragment = 102, kDrawing = 201, kFormula = 202;
  adjustSettings = [](GameServerSettings& s) {
    s.demo = DefaultDemoContent();
    s.startStar = 20;
  };
  StartServer(0);
  test::Client& c = LoggedInGuest("smith");
  const std::string uid = c.peer.AuthValues.UserId;
  // The first login reply already shows what the account was given.
  const auto login = Last<net::S2C_Login>(c);
  ASSERT_TRUE(login && login->moneyData);
  EXPECT_EQ(login->moneyData->star, 20);
  PlayerLedger ledger(game->store());
  ASSERT_EQ(ledger.Balance(uid, kDrawing), 1);
  ASSERT_EQ(ledger.Balance(uid, kFormula), 1);
  const int64_t diamonds = ledger.Balance(uid, kDiamond);
  ASSERT_GE(diamonds, 80);
  struct Case {
    const char* recipe;
    int16_t rtCode;
    int64_t diamondsAfter, starsAfter;
  };
  const std::vector<Case> cases = {
      {"Pistol", 2001, diamonds - 80, 20},
      {"Bottle_Heal", 2001, diamonds - 80, 0},
      {"Bottle_Heal", 4010, diamonds - 80, 0},
      {"Shotgun", 4001, diamonds - 80, 0},  // its drawing is the forging shop's
  };
  for (const Case& k : cases) {
    const auto reply = Forge(c, k.recipe);
    ASSERT_TRUE(reply) << k.recipe;
    EXPECT_EQ(reply->rtCode, k.rtCode) << k.recipe;
    EXPECT_EQ(reply->ForgingItemId.value_or(""), k.recipe);
    EXPECT_EQ(ledger.Balance(uid, kDiamond), k.diamondsAfter) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kStar), k.starsAfter) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kIceFragment), 0) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kDrawing), 1) << k.recipe << ": the drawing is kept";
    EXPECT_EQ(ledger.Balance(uid, kFormula), 1) << k.recipe << ": the formula is kept";
  }
}

// The spear, the one recipe of the smithy's second page, takes the same weapon drawing and 60 of
// a new account's diamonds; afterwards the pistol is past what is left, and the bow's drawing is
// not held: both are refused and the holdings stay as the spear left them.
TEST_F(DemoContentTest, ANewAccountForgesTheSpearAndIsRefusedWhatItCannotMake) {
  constexpr int kDiamond = 0, kDrawing = 201, kBowDrawing = 205;
  test::Client& c = LoggedInGuest("spearman");
  const std::string uid = c.peer.AuthValues.UserId;
  PlayerLedger ledger(game->store());
  const int64_t diamonds = ledger.Balance(uid, kDiamond);
  ASSERT_GE(diamonds, 60);
  ASSERT_LT(diamonds, 140) << "the pistol must be past what the spear leaves";
  struct Case {
    const char* recipe;
    int16_t rtCode;
  };
  for (const Case& k : {Case{"Spear", 2001}, Case{"Pistol", 4010}, Case{"Bow", 4001}, Case{"Spear", 4010}}) {
    const auto reply = Forge(c, k.recipe);
    ASSERT_TRUE(reply) << k.recipe;
    EXPECT_EQ(reply->rtCode, k.rtCode) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kDiamond), diamonds - 60) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kDrawing), 1) << k.recipe;
    EXPECT_EQ(ledger.Balance(uid, kBowDrawing), 0) << k.recipe;
  }
}

std::vector<std::string> Strings(const std::optional<std::vector<net::String>>& list) {
  std::vector<std::string> out;
  if (list) {
    for (const net::String& s : *list) out.push_back(s.value_or(""));
  }
  return out;
}

// A new account's first login shows the maiden ship installed on all seven slots and the
// decorations it owns. Each ark change it asks after that is checked against what the account
// holds: an owned decoration goes in, one it does not own keeps the slot's current one and is
// named back, and a list that no ship offers slot by slot is refused and changes nothing.
TEST_F(DemoContentTest, ANewAccountSailsTheMaidenShipAndItsArkChangesAreCheckedAgainstWhatItOwns) {
  const std::vector<std::string> maiden = {"Hull_Starter", "Torch_Orange", "Deck_Starter", "Dummy_Straw",
                                           "Tentacle_Starter", "Guardrail_Starter", "Star_Starter"};
  const std::vector<std::string> gold = {"Hull_Gold", "Torch_Blue", "Deck_Gold", "Dummy_Gold", "Tentacle_Gold", "Guardrail_Gold", "Star_Gold"};
  test::Client& c = LoggedInGuest("sailor");
  const std::string uid = c.peer.AuthValues.UserId;
  const auto login = Last<net::S2C_Login>(c);
  ASSERT_TRUE(login);
  EXPECT_EQ(Strings(login->curShipEffect), maiden);
  std::vector<std::string> owned = maiden;
  owned.push_back("Torch_Blue");
  EXPECT_EQ(Strings(login->shipEffectArray), owned);

  auto with = [](std::vector<std::string> list, size_t slot, const std::string& id) {
    list[slot] = id;
    return list;
  };
  const std::vector<std::string> blueTorch = with(maiden, 1, "Torch_Blue");
  std::vector<std::string> longer = maiden;
  longer.push_back("Star_Starter");
  struct Case {
    const char* name;
    std::vector<std::string> asked;
    int16_t rtCode;
    std::vector<std::string> installedAfter, namedBack;
  };
  const std::vector<Case> cases = {
      {"the golden ark's torch, owned", blueTorch, 2001, blueTorch, {}},
      {"the whole golden ark, only its torch owned", gold, 2001, blueTorch,
       {"Hull_Gold", "Deck_Gold", "Dummy_Gold", "Tentacle_Gold", "Guardrail_Gold", "Star_Gold"}},
      {"a hull in the torch's slot", with(maiden, 1, "Hull_Starter"), 4001, blueTorch, {}},
      {"a decoration of no row", with(maiden, 0, "Hull_Nothing"), 4001, blueTorch, {}},
      {"an empty slot", with(maiden, 6, ""), 4001, blueTorch, {}},
      {"a list a slot short", std::vector<std::string>(maiden.begin(), maiden.end() - 1), 4001, blueTorch, {}},
      {"a list a slot long", longer, 4001, blueTorch, {}},
      {"back to the maiden ship", maiden, 2001, maiden, {}},
  };
  AppearanceRecords looks(game->store());
  for (const Case& k : cases) {
    const size_t before = All<net::S2C_EquipEffect>(c).size();
    net::C2S_EquipEffect m;
    m.uid = uid;
    m.curShipEffectId = std::vector<net::String>(k.asked.begin(), k.asked.end());
    Send(c, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_EquipEffect>(c).size() > before; })) << k.name;
    const auto reply = Last<net::S2C_EquipEffect>(c);
    EXPECT_EQ(reply->rtCode, k.rtCode) << k.name;
    if (k.rtCode == 2001) {
      EXPECT_EQ(Strings(reply->curShipEffectId), k.installedAfter) << k.name;
      EXPECT_EQ(Strings(reply->UnlockShipEffectId), k.namedBack) << k.name;
    }
    EXPECT_EQ(looks.ShipSlots(uid), k.installedAfter) << k.name;
    EXPECT_EQ(looks.Owned(uid, Look::ShipEffect), owned) << k.name << ": an ask grants nothing";
  }
}

// The client's terms (assets/Languages.asset), read once.
const nlohmann::json& ClientTerms() {
  static const nlohmann::json source = [] {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Languages.asset", std::ios::binary);
    return in ? nlohmann::json::parse(in) : nlohmann::json();
  }();
  return source;
}

// The text is a term with a text in every language of the client's content, the default
// language's being the text itself and every other's another.
void ExpectTermInEveryLanguage(const std::string& text) {
  SCOPED_TRACE(text);
  const nlohmann::json& source = ClientTerms();
  ASSERT_TRUE(source.is_object()) << "no assets/Languages.asset";
  const size_t languages = source.at("languages").size();
  ASSERT_GE(languages, 2u);
  ASSERT_TRUE(source.at("terms").contains(text)) << "no term";
  const nlohmann::json& texts = source.at("terms").at(text);
  ASSERT_EQ(texts.size(), languages);
  EXPECT_EQ(texts[0].get<std::string>(), text) << "the default language's text is the line itself";
  for (size_t i = 1; i < languages; ++i) EXPECT_NE(texts[i].get<std::string>(), text) << source["languages"][i];
}

// The client shows a loudspeaker line that is a term in the player's language, which the server
// does not know: each demo line is a term with a text in every language of the client's content.
TEST(DemoContentTerms, EveryLoudspeakerLineIsATermInEveryLanguage) {
  const DemoContent demo = DefaultDemoContent();
  ASSERT_FALSE(demo.loudspeakerLines.empty());
  for (const std::string& line : demo.loudspeakerLines) ExpectTermInEveryLanguage(line);
}

// The same for the login announcement and every mail a new account can come to hold: the welcome
// mails and the mails of the demo's redeem codes and of the review code, title, body and sender.
TEST_F(DemoContentTest, TheAnnouncementAndEveryMailOfANewAccountAreTermsInEveryLanguage) {
  const DemoContent demo = DefaultDemoContent();
  ExpectTermInEveryLanguage(demo.announcement);
  test::Client& c = LoggedInGuest("hunter");
  const std::string uid = c.peer.AuthValues.UserId;
  std::vector<std::string> codes = {game->settings().reviewRewardCode};
  for (const DemoRedeemCode& code : demo.redeemCodes) codes.push_back(code.code);
  for (size_t i = 0; i < codes.size(); ++i) {
    net::C2S_Exchange m;
    m.uid = uid;
    m.ExchangeCode = codes[i];
    Send(c, m);
    ASSERT_TRUE(PumpUntil([&] { return All<net::S2C_Exchange>(c).size() == i + 1; })) << codes[i];
    EXPECT_EQ(Last<net::S2C_Exchange>(c)->rtCode, 2001) << codes[i];
  }
  const std::vector<Mail> mails = game->store().Mails(uid, 100);
  ASSERT_EQ(mails.size(), demo.welcomeMails.size() + codes.size());
  for (const Mail& mail : mails) {
    ExpectTermInEveryLanguage(mail.title);
    ExpectTermInEveryLanguage(mail.content);
    ExpectTermInEveryLanguage(mail.sender);
  }
}

}  // namespace
}  // namespace gameserver
