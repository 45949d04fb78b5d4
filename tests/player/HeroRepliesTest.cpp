// The account store applying the hero and shortcut replies itself: each once, only on 2001,
// the reset that names no hero applied to the reset it answers, shortcut slots bounded.

#include <gtest/gtest.h>

#include <climits>
#include <functional>

#include "PlayerFixture.h"
#include "core/events/EventName.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "net/core/SampleValues.h"
#include "player/store/UserDataManager.h"

namespace player {
namespace {

namespace evn = core::EventName;

// Gives a message its nested records and empty arrays, so that callers can write through moneyData
// or talentArray without creating them. It overwrites what was there, so call it before setting
// any field.
void Emptied(net::BaseProtocol& message) {
  net::SampleOptions options;
  options.arrayLength = 0;
  net::FillSample(message, options);
}

std::shared_ptr<net::S2C_RoleData> HeroOf(const std::string& name, int level, std::vector<std::pair<int, int>> talents) {
  auto r = std::make_shared<net::S2C_RoleData>();
  Emptied(*r);
  r->role = name;
  r->roleLevel = level;
  // The same for every hero; the experience test counts on 4 as the value a refused reply must
  // leave.
  r->talentLevel = 4;
  for (auto [id, lv] : talents) {
    auto t = std::make_shared<net::S2C_TalentData>();
    t->talentId = id;
    t->level = lv;
    r->talentArray->push_back(t);
  }
  return r;
}

// Drives a logged-in store by replies alone. Hand encodes a message and passes it to the manager
// as a server event, the store applies it before Hand returns, and the test then reads the store,
// the warnings and the counters. The manager gets no transport here; a test that needs one calls
// Init itself.
class HeroRepliesTest : public test::PlayerTablesFixture {
 protected:
  void SetUp() override {
    PlayerTablesFixture::SetUp();
    UserDataServices s;
    s.localUserId = [] { return std::string("u1"); };
    s.showWarning = [this](const std::string&, const std::string& text) { warnings.push_back(text); };
    s.findFriends = [this] {
      ++friendLookups;
      return true;
    };
    // The store has to exist before the login is handed over, since it is what takes the login in.
    store = std::make_unique<UserDataManager>(net, std::move(s));
    net::S2C_Login login;
    Emptied(login);
    login.rtCode = 2001;
    login.uid = std::string("u1");
    login.nickname = std::string("Ann");
    login.version = std::string("1.0");
    login.roleData.emplace();
    login.roleData->push_back(HeroOf("BloodMage", 1, {{7, 1}}));
    login.roleData->push_back(HeroOf("Bowman", 0, {{9, 1}}));
    login.roleData->push_back(HeroOf("Scat", -1, {}));
    // The starting balance from which the prices in the tests below are subtracted.
    login.moneyData->diamond = 100;
    Hand(login);
    ASSERT_FALSE(store->loginFillRefused());
    // Registered after the login, so talentEvents counts just what the test's own replies raise.
    handle_ = core::EventDispatcher::Instance().AddListener(evn::RedImageEvent::Talent,
                                                            [this](const core::EventArgs&) { ++talentEvents; });
  }
  void TearDown() override {
    // The dispatcher is shared by the whole process and the listener captures this fixture, so it
    // has to be removed before the fixture goes away.
    core::EventDispatcher::Instance().RemoveListener(evn::RedImageEvent::Talent, handle_);
    store.reset();
    PlayerTablesFixture::TearDown();
  }
  void Hand(net::BaseProtocol& message) {
    // Goes through the byte form, so encoding and decoding are exercised along with the store's
    // handler.
    net.OnEvent(net::NetSystemManager::kServerEventCode,
                net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(message)), 0);
  }
  // Talent id to level, which lets a test compare the whole set at once. The hero must be one from
  // the login, as the role is dereferenced unchecked.
  std::map<int, int> ClassicTalents(const std::string& hero) {
    std::map<int, int> out;
    for (const auto& t : store->GetRole(hero)->myTalentDataList) out[t->talentId] = t->level;
    return out;
  }

  net::testing::RecordingRoomTransport transport;  // outlives the manager that may hold it
  net::NetSystemManager net;
  std::unique_ptr<UserDataManager> store;
  int talentEvents = 0;
  std::vector<std::string> warnings;
  int friendLookups = 0;
  core::EventHandle handle_{};
};

TEST_F(HeroRepliesTest, ATalentReplyRaisesTheTalentOnceAndOnlyOnSuccess) {
  // The cases run on one store and build on each other: after and events are the state and the
  // running total once the case is done, so their order matters. After the two replies that change
  // nothing, talent 7 goes from 1 to 2, then talent 9 appears at 1. The reply carries no level;
  // the store works it out.
  struct Case {
    const char* name;
    int16_t code;
    std::string role;
    int talent;
    std::map<int, int> after;
    int events;
  };
  const std::vector<Case> cases = {
      {"refused", 4021, "BloodMage", 7, {{7, 1}}, 0},
      {"a hero the game has not", 2001, "Nobody", 7, {{7, 1}}, 0},
      {"one level more", 2001, "BloodMage", 7, {{7, 2}}, 1},
      {"a new talent", 2001, "BloodMage", 9, {{7, 2}, {9, 1}}, 2},
  };
  for (const Case& c : cases) {
    net::S2C_AddTalent m;
    Emptied(m);
    m.rtCode = c.code;
    m.role = c.role;
    m.talent = c.talent;
    Hand(m);
    // BloodMage is checked even when the reply names another hero, to show that the talent did not
    // land on her.
    EXPECT_EQ(ClassicTalents("BloodMage"), c.after) << c.name;
    EXPECT_EQ(talentEvents, c.events) << c.name;
  }
}

// Regression: a reply raising a talent, a talent level or the sign-in day counter that was
// already at int.MaxValue overflowed (signed overflow); the counters keep their top now.
TEST_F(HeroRepliesTest, RaisesOfCountersAtTheTopKeepTheTop) {
  net.Init(transport);  // the anniversary's sign-in waits for its request
  UserDataServices s;
  s.localUserId = [] { return std::string("u1"); };
  // Replaces the store from SetUp, so that a login with the counters already at their top fills a
  // fresh one.
  store = std::make_unique<UserDataManager>(net, std::move(s));
  net::S2C_Login login;
  Emptied(login);
  login.rtCode = 2001;
  login.uid = std::string("u1");
  login.nickname = std::string("Ann");
  login.version = std::string("1.0");
  // Each counter raised below starts at INT_MAX, where adding one would be undefined behaviour.
  login.anniversaryInfoData->finishAnniversarySignDay = INT_MAX;
  login.roleData.emplace();
  login.roleData->push_back(HeroOf("BloodMage", 1, {{7, INT_MAX}}));
  login.roleData->push_back(HeroOf("Bowman", 0, {}));
  auto scat = HeroOf("Scat", -1, {});
  scat->normalTalentLevel = INT_MAX;
  login.roleData->push_back(scat);
  login.moneyData->diamond = 100;
  login.finishDailySignDay = INT_MAX;
  Hand(login);
  ASSERT_FALSE(store->loginFillRefused());

  net::S2C_AddTalent talent;
  Emptied(talent);
  talent.rtCode = 2001;
  talent.role = std::string("BloodMage");
  talent.talent = 7;
  Hand(talent);
  EXPECT_EQ(ClassicTalents("BloodMage"), (std::map<int, int>{{7, INT_MAX}}));

  net::S2C_LevelUpNewTalent level;
  Emptied(level);
  level.rtCode = 2001;
  level.role = std::string("Scat");
  level.type = 1;
  Hand(level);
  ASSERT_NE(store->GetRole("Scat"), nullptr);
  EXPECT_EQ(store->GetRole("Scat")->normalTalentLevel, INT_MAX);
  // 100 - 40 = 60. The charge proves that the reply was applied and not dropped, which the
  // unchanged level alone could not show.
  EXPECT_EQ(store->diamond(), 60) << "the row's price is still taken";

  net::S2C_DailySign sign;
  Emptied(sign);
  sign.rtCode = 2001;
  Hand(sign);
  EXPECT_EQ(store->data().finishDailySign, INT_MAX);

  // The request has to come first, as the reply is matched to a sign-in that is waiting.
  ASSERT_TRUE(store->SignAnniversary());
  net::S2C_AnniversarySign anniversary;
  Emptied(anniversary);
  anniversary.rtCode = 2001;
  Hand(anniversary);
  // The flag shows that the sign-in went through although the day counter could not move.
  EXPECT_TRUE(store->data().isFinishAnniversarySign);
  EXPECT_EQ(store->data().finishAnniversarySignDay, INT_MAX);
}

TEST_F(HeroRepliesTest, AResetReplyAppliesToTheResetItAnswers) {
  // Two resets wait at once. The reply names no hero, so the store matches replies to requests in
  // the order they were sent.
  store->ResetTalent("BloodMage");
  store->ResetTalent("Bowman");
  net::S2C_ResetTalent reply;
  Emptied(reply);
  // A refusal still uses up the request it answers. If it did not, the next reply would clear
  // BloodMage's talents in place of Bowman's.
  reply.rtCode = 4027;  // BloodMage's reset refused: nothing changes
  Hand(reply);
  EXPECT_EQ(ClassicTalents("BloodMage"), (std::map<int, int>{{7, 1}}));
  EXPECT_EQ(ClassicTalents("Bowman"), (std::map<int, int>{{9, 1}}));
  reply.rtCode = 2001;  // Bowman's
  Hand(reply);
  EXPECT_EQ(ClassicTalents("BloodMage"), (std::map<int, int>{{7, 1}}));
  EXPECT_TRUE(ClassicTalents("Bowman").empty());
  // Drops earlier messages so the comparison below sees just the one from this reply.
  errors.clear();
  Hand(reply);  // none waiting
  EXPECT_EQ(ClassicTalents("BloodMage"), (std::map<int, int>{{7, 1}}));
  EXPECT_EQ(errors, std::vector<std::string>{"S2C_ResetTalent without a request waiting: ignored"});
  // Of the three replies handed over, the one that cleared Bowman's talents raised the event.
  EXPECT_EQ(talentEvents, 1);
}

TEST_F(HeroRepliesTest, TalentExperienceTakesTheTotalsOfTheReply) {
  net::S2C_ChangeTalentExperience m;
  Emptied(m);
  // The refused reply carries values unlike the account's 100 diamonds and level 4, so applying it
  // by mistake would show.
  m.rtCode = 4010;
  m.role = std::string("BloodMage");
  m.diamond = 1;
  m.talentLevel = 9;
  Hand(m);
  EXPECT_EQ(store->diamond(), 100);
  EXPECT_EQ(store->GetRole("BloodMage")->talentLevel, 4);
  m.rtCode = 2001;
  // The diamonds left, not a price: taken as a price, 40 would leave 60 after the first reply and
  // 20 after the second.
  m.diamond = 40;
  m.talentLevel = 6;
  m.talentExperience = 25;
  Hand(m);
  Hand(m);  // totals: the same reply twice leaves the same account
  EXPECT_EQ(store->diamond(), 40);
  EXPECT_EQ(store->GetRole("BloodMage")->talentLevel, 6);
  EXPECT_EQ(store->GetRole("BloodMage")->talentExperience, 25);
}

TEST_F(HeroRepliesTest, AShortcutReplyFillsItsSlotOnlyOnSuccessAndWithinTheTen) {
  struct Case {
    const char* name;
    int16_t code;
    int index;
    // Whether an error is expected. A refusal by the server passes silently, while a success with
    // a slot outside 0 to 9 is logged and dropped.
    bool logged;
  };
  const std::vector<Case> cases = {
      {"refused", 4001, 3, false},
      {"past the ten", 2001, 10, true},
      {"below", 2001, -1, true},
      {"saved", 2001, 3, false},
  };
  for (const Case& c : cases) {
    errors.clear();
    net::S2C_ShortcutUseData m;
    Emptied(m);
    m.rtCode = c.code;
    m.index = c.index;
    // The case's name travels as the hero name, so the slot itself tells which reply filled it.
    m.roleName = std::string(c.name);
    Hand(m);
    EXPECT_EQ(errors.size(), c.logged ? 1u : 0u) << c.name;
  }
  const auto& slots = store->data().shortcutUseDataArrays;
  for (size_t i = 0; i < slots.size(); ++i) {
    if (i == 3) {
      ASSERT_TRUE(slots[i]);
      EXPECT_EQ(*slots[i]->roleName, "saved");
    } else {
      EXPECT_FALSE(slots[i]) << i;
    }
  }
}

TEST_F(HeroRepliesTest, CardRepliesOutsideThePagesOrTheRowsAreLoggedAndChangeNothing) {
  auto& cards = *store->data().newCardPackageData;
  // The page indexes are 0 to 4, which makes 5 the first one past the end. Fatal, because the
  // expected errors below rest on this count.
  ASSERT_EQ(cards.newCardPageDataList.size(), 5u);  // laid out by the store
  struct Case {
    const char* name;
    std::function<void()> hand;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"a page past the list", [&] {
         net::S2C_WearCardPage m;
         m.rtCode = 2001;
         m.index = 5;
         Hand(m);
       }, "S2C_WearCardPage for page 5: no such page"},
      {"a negative page", [&] {
         net::S2C_ChangeCardPageName m;
         m.rtCode = 2001;
         m.index = -1;
         m.name = std::string("x");
         Hand(m);
       }, "S2C_ChangeCardPageName for page -1: no such page"},
      {"a card without a row", [&] {
         net::S2C_LevelCard m;
         m.rtCode = 2001;
         // No level is set here, and the expected error shows it read as 0.
         m.newCardPackageConfig = std::string("c9");
         Hand(m);
       }, "S2C_LevelCard c9 level 0: no such card level"},
      {"a level past the prices", [&] {
         net::S2C_LevelCard m;
         m.rtCode = 2001;
         m.newCardPackageConfig = std::string("c1");
         // c1 does have a row, but its prices do not reach level 4, so having a row is not enough.
         m.level = 4;
         Hand(m);
       }, "S2C_LevelCard c1 level 4: no such card level"},
      {"a page change past the list", [&] {
         net::S2C_ChangeNewCardPage m;
         m.rtCode = 2001;
         m.index = 5;
         m.newCardPackageConfig = std::vector<net::String>{std::string("c1")};
         Hand(m);
       }, "S2C_ChangeNewCardPage for page 5: no such page"},
      {"a page change with an unknown card", [&] {
         net::S2C_ChangeNewCardPage m;
         m.rtCode = 2001;
         m.index = 1;
         // The known c1 stands before the unknown c9. The list is taken whole or not at all, so
         // page 1 must not keep c1 either.
         m.newCardPackageConfig = std::vector<net::String>{std::string("c1"), std::string("c9")};
         Hand(m);
       }, "S2C_ChangeNewCardPage for page 1: no such card c9"},
  };
  for (const Case& c : cases) {
    errors.clear();
    c.hand();
    EXPECT_EQ(errors, std::vector<std::string>{c.error}) << c.name;
  }
  EXPECT_EQ(cards.GetCurWearingPage(), 0);
  EXPECT_TRUE(cards.playerCardDic.empty());
  // An absent list and an empty one both count as an untouched page.
  for (const auto& page : cards.newCardPageDataList) {
    EXPECT_FALSE(page->newCardPackageConfig && !page->newCardPackageConfig->empty());
  }
  // A composed card within the rows is added.
  net::S2C_LevelCard composed;
  composed.rtCode = 2001;
  composed.newCardPackageConfig = std::string("c1");
  composed.level = 0;
  Hand(composed);
  // The same card that was refused at level 4 is accepted at level 0, so the refusals above were
  // not caused by c1 itself.
  EXPECT_EQ(cards.GetCardLevel("c1"), 0);
}

TEST_F(HeroRepliesTest, ABoughtEffectIsChargedForTheEffectItsRequestNamed) {
  // Different prices on purpose: the diamonds left tell which of the two effects was charged.
  Table("BirthAndEesurrectionEffectConfig",
        {{"Smoke", {{"EffectType", "1"}, {"NeedNumType", "0"}, {"NeedNum", "30"}}},
         {"Flame", {{"EffectType", "1"}, {"NeedNumType", "0"}, {"NeedNum", "50"}}}});
  ReloadTables();
  // Both purchases are now waiting, Smoke first. The refusal uses up Smoke's and the success is
  // charged as Flame: 100 - 50 = 50. Matched to Smoke it would leave 70.
  store->BuyBirthAndReliveEffect("Smoke");
  store->BuyBirthAndReliveEffect("Flame");
  net::S2C_BirthAndReliveEffectBuy reply;
  Emptied(reply);
  reply.rtCode = 4010;  // Smoke refused
  Hand(reply);
  EXPECT_EQ(store->diamond(), 100);
  reply.rtCode = 2001;  // Flame bought
  reply.outEffectArray = std::vector<net::String>{std::string("Flame")};
  reply.typeArray = std::vector<int32_t>{22};
  reply.configArray = std::vector<net::String>{std::string("Flame")};
  reply.numArray = std::vector<int32_t>{1};
  Hand(reply);
  EXPECT_EQ(store->diamond(), 50);
  EXPECT_EQ(store->data().OutEffectArray, std::vector<std::string>{"Flame"});
  errors.clear();
  Hand(reply);  // none waiting: not charged again
  EXPECT_EQ(store->diamond(), 50);
  EXPECT_EQ(errors.size(), 1u);

  net::S2C_EquipEffect equip;
  Emptied(equip);
  equip.rtCode = 2001;
  // An equip reply has two forms, one out effect id or a list of ship effects. With an empty id
  // and no list it is neither, and the current effect must stay.
  equip.curOutEffectId = std::string();
  equip.curShipEffectId.reset();
  const std::string before = store->data().CurOutEffect;
  Hand(equip);  // neither form: nothing
  EXPECT_EQ(store->data().CurOutEffect, before);
  equip.curOutEffectId = std::string("Flame");
  Hand(equip);
  EXPECT_EQ(store->data().CurOutEffect, "Flame");
  // Emptied again so that the reply is read in its ship form.
  equip.curOutEffectId = std::string();
  equip.curShipEffectId = std::vector<net::String>{std::string("Wing"), std::string()};
  equip.UnlockShipEffectId = std::vector<net::String>{std::string("Torch")};
  Hand(equip);
  // The empty second entry is kept, since the position in the list is part of the value.
  EXPECT_EQ(store->data().CurShipEffect, (std::vector<std::string>{"Wing", ""}));
  equip.rtCode = 4001;
  equip.curShipEffectId = std::vector<net::String>{std::string("Other")};
  Hand(equip);
  EXPECT_EQ(store->data().CurShipEffect, (std::vector<std::string>{"Wing", ""}));
}

std::shared_ptr<net::MaterialData> DrawnMaterial(int id, int num) {
  auto m = std::make_shared<net::MaterialData>();
  m->id = id;
  m->num = num;
  return m;
}

TEST_F(HeroRepliesTest, ADrawIsChargedByItsSizeAndCreditedPositionByPosition) {
  // A draw of one costs 10 and a ten draw 60 once, so the balance shows which price was taken.
  Table("NewCardPoolConfig", {{"P", {{"SingleCostType", "0"}, {"SingleCostNum", "10"}, {"TenCostType", "0"},
                                     {"TenCostNum", "60"}}}});
  ReloadTables();
  // Cards, materials and essence are matched by position: entry i of each array belongs to draw i.
  // A material count of 0 at a position means the card came as a new one, a count above 0 that it
  // came as fragments.
  auto draw = [&](int16_t code, std::vector<std::string> cards, std::vector<std::pair<int, int>> materials,
                  std::vector<std::pair<int, int>> essence) {
    net::S2C_RandomCardPool m;
    m.rtCode = code;
    m.newCardPackgeArray = std::vector<net::String>(cards.begin(), cards.end());
    m.materialDataArray.emplace();
    for (auto [id, num] : materials) m.materialDataArray->push_back(DrawnMaterial(id, num));
    m.materialessenceDataArray.emplace();
    for (auto [id, num] : essence) m.materialessenceDataArray->push_back(DrawnMaterial(id, num));
    m.cardPoolData = std::make_shared<net::CardPoolData>();
    m.cardPoolData->newCardPoolConfig = std::string("P");
    m.cardPoolData->rewardNum = 1;
    Hand(m);
  };
  auto& cards = *store->data().newCardPackageData;
  draw(4058, {"c1"}, {{500, 0}}, {{500, 0}});
  EXPECT_EQ(store->diamond(), 100);
  // GetCardLevel gives -1 for a card not owned and 0 for one just composed.
  EXPECT_EQ(cards.GetCardLevel("c1"), -1);
  draw(2001, {"c1"}, {{500, 0}}, {{500, 0}});  // a new card, no essence
  EXPECT_EQ(store->diamond(), 90);
  EXPECT_EQ(cards.GetCardLevel("c1"), 0);
  EXPECT_EQ(store->cardsAddedByLastDraw(), std::vector<std::string>{"c1"});
  auto countOf = [&](int id) {
    const auto it = store->data().materialDic.find(id);
    return it == store->data().materialDic.end() ? 0 : it->second;
  };
  // Taken after the first draw, so the check below measures the ten draw alone.
  const int fragments = countOf(500);
  // Ten: the ten price once; an owned card's fragments, a new card, the essence past the draws.
  draw(2001, {"c1", "c2"}, {{500, 5}, {500, 0}}, {{500, 5}, {500, 0}, {501, 3}});
  // Two cards are enough to count as a ten draw: 90 - 60 = 30, not 60 for each card.
  EXPECT_EQ(store->diamond(), 30);
  // Position 0 holds 5 of material 500 in both arrays, yet the total rises by 5, not 10. Position
  // 2 has no card and its 3 of material 501 are still credited.
  EXPECT_EQ(countOf(500), fragments + 5);
  EXPECT_EQ(countOf(501), 3);
  EXPECT_EQ(cards.GetCardLevel("c2"), 0);
  EXPECT_EQ(store->cardsAddedByLastDraw(), std::vector<std::string>{"c2"}) << "the owned c1 came as fragments";
  // The box: credited, nothing charged; a draw past the essence array is not credited.
  net::S2C_RandomCardReward box;
  box.rtCode = 2001;
  box.newCardPackge = std::vector<net::String>{std::string("c3")};
  box.materialData.emplace();
  box.materialData->push_back(DrawnMaterial(500, 0));
  // Left empty at first: draw 0 then has no essence entry, so c3 is not credited and stays at -1.
  // Once the entry is added, the same reply adds the card.
  box.materialessenceDataArray.emplace();
  box.cardPoolData = std::make_shared<net::CardPoolData>();
  Hand(box);
  EXPECT_EQ(cards.GetCardLevel("c3"), -1);
  box.materialessenceDataArray->push_back(DrawnMaterial(500, 0));
  Hand(box);
  EXPECT_EQ(cards.GetCardLevel("c3"), 0);
  EXPECT_EQ(store->cardsAddedByLastDraw(), std::vector<std::string>{"c3"});
  // The list of added cards is rebuilt for each reply. With c3 already owned it comes out empty
  // and does not keep the name from before.
  Hand(box);
  EXPECT_TRUE(store->cardsAddedByLastDraw().empty()) << "owned by the reply before";
  EXPECT_EQ(store->diamond(), 30);
}

TEST_F(HeroRepliesTest, AFailedFriendAnswerShowsNoFriendship) {
  net::S2C_FriendConfirmTarget m;
  Emptied(m);
  // The answer says yes while the code says the server failed. The code decides: no warning and no
  // friend lookup until the same answer arrives with 2001.
  m.result = true;
  m.rtCode = 4001;
  Hand(m);
  EXPECT_TRUE(warnings.empty());
  EXPECT_EQ(friendLookups, 0);
  m.rtCode = 2001;
  Hand(m);
  EXPECT_EQ(warnings.size(), 1u);
  EXPECT_EQ(friendLookups, 1);
}

}  // namespace
}  // namespace player
