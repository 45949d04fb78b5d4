// The climbing modes against the game server: counted settlements make the rankings of the
// week (one entry per room, the tower's tabs by party size) and reach the season's level boxes
// of the shipped rows, each opened once; abyss runs fill the day's abyss box.

#include <gtest/gtest.h>

#include "net/messages/AllMessages.h"
#include "server/devserver/gameserver/DirectRequest.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerHandlers.h"
#include "server/devserver/gameserver/PlayerLedger.h"

namespace gameserver {
namespace {

// Wednesday 2026-12-30 12:00 UTC; its week ends on Monday 2027-01-04 00:00 UTC.
constexpr int64_t kWednesday = 1798632000;
// 388800 seconds after kWednesday, which is 4 days and 12 hours, so a clock moved on by 5 days
// stands 12 hours into the next week.
constexpr int32_t kWeekEnd = 1799020800;

// One run as a settlement reports it. The tests fill it by position, so the order of the fields
// matters. The three lists run in parallel, one element per party member in the same order.
struct RunOf {
  std::string room;
  int gameType = 1, difficulty = 0, floors = 0, timeMs = 0;
  std::vector<std::string> nicknames, heroes;
  std::vector<int32_t> skins;
};

// Requests are handed straight to the game server in the test's own thread, and the clock it reads
// is the field `now`, so a test passes days by adding seconds.
class ClimbFamilyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The clock reads `now` through the fixture's pointer, so TearDown has to take it out before
    // the fixture is destroyed.
    SetPlayerClock([this] { return now; });
    Account a;
    a.createdAt = 1;
    for (const auto& [uid, nick] : {std::pair{"p1", "Ann"}, std::pair{"p2", "Bo"}}) {
      a.uid = uid;
      a.nickname = nick;
      ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
  }
  void TearDown() override { SetPlayerClock(nullptr); }

  // The sender is given apart from the uid inside the request, so that a test can name an account
  // other than the one that asks. R appears only in the result, so each call must spell it out.
  template <class R>
  std::shared_ptr<R> Ask(net::BaseProtocol& request, const std::string& sender = "p1") {
    return test::AskDirectly<R>(game, request, sender);
  }
  // The sender's settlement of a run of the room (matched and joined by `members`, and reaching the
  // run's level, unless `matched` is false).
  void Settle(const std::string& sender, const RunOf& run, const std::vector<std::string>& members,
              bool matched = true) {
    // A room is matched once: when the partner settles the same room, the match is found and its
    // levels and time are not added a second time.
    if (matched && !game.store().MatchPlayers(sender, run.room)) {
      game.store().AddMatch(run.room, members, 0);
      for (const auto& m : members) game.store().MarkJoined(m, run.room);
      // The relay played as far as the run says: a settlement past its levels is refused.
      for (int f = 1; f <= run.floors; ++f) game.store().EnterMatchLevel(run.room, "Floor" + std::to_string(f));
      // 60000 for each floor, so a run of 12 floors gets 720000 of match time.
      game.store().AddMatchTime(run.room, 60000L * run.floors);
    }
    net::C2S_Count m;
    m.uid = sender;
    m.roomId = run.room;
    m.gameType = run.gameType;
    m.difficulty = run.difficulty;
    m.level = run.floors;
    m.gameTime = run.timeMs;
    m.gameTypeOtherMessage = std::to_string(run.timeMs);
    std::vector<net::String> nicks(run.nicknames.begin(), run.nicknames.end());
    std::vector<net::String> heroes(run.heroes.begin(), run.heroes.end());
    m.roomNickNameArray = nicks;
    m.characterName = heroes;
    m.characterSkin = run.skins;
    // Sized by the heroes, to keep it in step with the other per-member lists.
    m.characterLevel = std::vector<int32_t>(run.heroes.size(), 3);
    m.moneyData = std::make_shared<net::MoneyData>();
    FillAbsentRecords(m);
    // Only the presence of a reply is checked, not its code, so a refused settlement passes here
    // and shows later in what the rankings and boxes hold. A failure here leaves this helper but
    // not the test that called it.
    ASSERT_FALSE(game.HandleMessage(sender, net::NetSystemManager::GetProtocolBytes(m), "").empty());
  }
  // Sends as p1 whatever the uid, so a call with "p2" asks for another account's ranking.
  std::shared_ptr<net::S2C_RankTower> Tower(int num, const std::string& uid = "p1", int rank = 100) {
    net::C2S_RankTower m;
    m.uid = uid;
    m.rank = rank;
    m.num = num;
    return Ask<net::S2C_RankTower>(m);
  }
  // An absent list and an empty one both come out empty, while an absent string becomes "<null>"
  // and so differs from an empty one.
  static std::vector<std::string> Texts(const net::StringArray& list) {
    std::vector<std::string> out;
    if (list) {
      for (const auto& s : *list) out.push_back(s.value_or("<null>"));
    }
    return out;
  }

  int64_t now = kWednesday;
  GameServer game{GameServerSettings{}};
  // Built on the game's store, so it must stay declared after `game`.
  PlayerLedger ledger{game.store()};
};

TEST_F(ClimbFamilyTest, TheTowerRankingHoldsTheWeeksRunsOncePerRoomByPartySize) {
  const RunOf pair{"t1", 1, 0, 12, 60000, {"Ann", "Bo"}, {"BloodMage", "Bowman"}, {0, 2}};
  Settle("p1", pair, {"p1", "p2"});
  Settle("p2", pair, {"p1", "p2"});  // the partner's report of the same run
  Settle("p1", {"t2", 1, 0, 12, 50000, {"Ann"}, {"Bowman"}, {1}}, {"p1"});
  Settle("p2", {"t3", 1, 0, 15, 90000, {"Bo"}, {"Scat"}, {0}}, {"p2"});
  // With 30 floors this run would lead the single tab if it counted, so finding Bo's 15 first
  // shows that it was left out.
  Settle("p1", {"t4", 1, 0, 30, 1000, {"Ann"}, {"Bowman"}, {1}}, {"p1"}, false);  // never matched
  Settle("p1", {"t5", 1, 0, 3, 0, {"Ann"}, {"Bowman"}, {1}}, {"p1"});             // no level passed
  Settle("p1", {"a1", 0, 0, 9, 1000, {"Ann"}, {"Bowman"}, {1}}, {"p1"});          // an adventure

  // The lists are parallel, one element per place, with a party's members joined by "|" inside an
  // element. `self` holds hero, an empty text, skin, floors and time.
  struct Case {
    const char* name;
    int num, rank;
    std::string uid;
    std::vector<std::string> nicknames, heroes, skins;
    std::vector<int32_t> times, floors;
    std::vector<std::string> self;
  };
  // More floors rank higher even when slower: Bo's 15 in 90000 stands before Ann's 12 in 50000.
  // `rank` cuts the list but not the asker's own best, which p1 still gets when only Bo's place is
  // listed. A tab without runs answers zeros as texts, a refused request a single empty text.
  const std::vector<Case> cases = {
      {"single", 1, 100, "p1", {"Bo", "Ann"}, {"Scat", "Bowman"}, {"0", "1"}, {90000, 50000}, {15, 12},
       {"Bowman", "", "1", "12", "50000"}},
      {"single, one place", 1, 1, "p1", {"Bo"}, {"Scat"}, {"0"}, {90000}, {15},
       {"Bowman", "", "1", "12", "50000"}},
      {"pairs", 2, 100, "p1", {"Ann|Bo"}, {"BloodMage|Bowman"}, {"0|2"}, {60000}, {12},
       {"BloodMage", "", "0", "12", "60000"}},
      {"more", 4, 100, "p1", {}, {}, {}, {}, {}, {"", "", "0", "0", "0"}},
      {"another account's uid", 1, 100, "p2", {}, {}, {}, {}, {}, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto r = Tower(c.num, c.uid, c.rank);
    ASSERT_TRUE(r);
    EXPECT_EQ(Texts(r->roomNicknameArray), c.nicknames);
    EXPECT_EQ(Texts(r->characterName), c.heroes);
    EXPECT_EQ(Texts(r->characterSkin), c.skins);
    EXPECT_EQ(r->gameTime.value_or(std::vector<int32_t>{}), c.times);
    EXPECT_EQ(r->gameResult.value_or(std::vector<int32_t>{}), c.floors);
    EXPECT_EQ(Texts(r->selfBest), c.self);
    // A refused request carries no end of the week.
    EXPECT_EQ(r->endTime, c.uid == "p1" ? kWeekEnd : 0);
  }

  // The partner's best pair run is the same room's entry.
  net::C2S_RankTower partner;
  // Built by hand because Tower would send it as p1. The answer has the hero and skin of p2's own
  // place in the party, Bowman and 2, where p1 got BloodMage and 0.
  partner.uid = std::string("p2");
  partner.rank = 100;
  partner.num = 2;
  EXPECT_EQ(Texts(Ask<net::S2C_RankTower>(partner, "p2")->selfBest),
            (std::vector<std::string>{"Bowman", "", "2", "12", "60000"}));

  now += 5 * 86400;  // the next week: a new ranking
  const auto next = Tower(1);
  EXPECT_TRUE(Texts(next->roomNicknameArray).empty());
  EXPECT_EQ(Texts(next->selfBest)[0], "");
  EXPECT_EQ(next->endTime, kWeekEnd + 7 * 86400);
}

TEST_F(ClimbFamilyTest, TheDeepDarkRankingListsEveryPartyWithItsPackages) {
  // The second hero's name holds the separator itself; left in, "Bowman|Sc|at" would read as three
  // heroes.
  Settle("p1", {"d1", 5, 0, 4, 300000, {"Ann", "Bo"}, {"Bowman", "Sc|at"}, {0, 1}}, {"p1", "p2"});
  Settle("p2", {"d2", 5, 0, 6, 200000, {"Bo"}, {"Scat"}, {0}}, {"p2"});
  net::C2S_RankEndless m;
  m.uid = std::string("p1");
  m.rank = 100;
  const auto r = Ask<net::S2C_RankEndless>(m);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->rtCode, 2001);
  EXPECT_EQ(Texts(r->roomNicknameArray), (std::vector<std::string>{"Bo", "Ann|Bo"}));
  EXPECT_EQ(Texts(r->characterName), (std::vector<std::string>{"Scat", "Bowman|Scat"})) << "the separator is taken out";
  // The runs name no packages, yet each member keeps a place: one member gives an empty text, two
  // give the bare separator.
  EXPECT_EQ(Texts(r->cardPackageDate), (std::vector<std::string>{"", "|"}));
  EXPECT_EQ(Texts(r->selfBest), (std::vector<std::string>{"Bowman", "", "0", "4", "300000", ""}));
  EXPECT_EQ(r->endTime, kWeekEnd);
  m.uid = std::string("p2");
  EXPECT_EQ(Ask<net::S2C_RankEndless>(m)->rtCode, 4001);
}

// The shipped season rows: the tower's boxes at floors 5, 10 and 20 (treasures 3001 to 3003),
// the deep dark's at 3 and 6 (3101, 3102).
TEST_F(ClimbFamilyTest, LevelBoxesAreReachedByTheSeasonsRunsAndOpenOnce) {
  Settle("p1", {"t1", 1, 0, 12, 60000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  // Two floors stay below the first deep dark box. The tower's 12 would reach both, so the zeros
  // expected below also show that the modes are counted apart.
  Settle("p1", {"d1", 5, 0, 2, 60000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  net::C2S_TowerLeveTreasure state;
  state.uid = std::string("p1");
  auto boxes = Ask<net::S2C_TowerLeveTreasure>(state);
  EXPECT_EQ(boxes->rtCode, 2001);
  EXPECT_EQ(*boxes->levelTreasureArray, (std::vector<int32_t>{3001, 3002, 3003}));
  // 0 is not reached, 1 is reached and still closed, 2 is opened. Twelve floors pass 5 and 10 but
  // not 20.
  EXPECT_EQ(*boxes->levelTreasureIsOpenArray, (std::vector<int32_t>{1, 1, 0}));
  net::C2S_DeepDarkLeveTreasure dark;
  dark.uid = std::string("p1");
  EXPECT_EQ(*Ask<net::S2C_DeepDarkLeveTreasure>(dark)->levelTreasureIsOpenArray, (std::vector<int32_t>{0, 0}));

  // The rows share one account and build on each other, so their order matters. `diamonds` and
  // `material` are the whole balance after the row, not what it added.
  struct Case {
    const char* name;
    std::string uid;
    int treasure;
    int16_t rtCode;
    std::vector<int32_t> states;
    int diamonds, material;
  };
  const std::vector<Case> cases = {
      {"another account's uid", "p2", 3001, 4001, {}, 0, 0},
      {"not a box of the season", "p1", 3101, 4001, {1, 1, 0}, 0, 0},
      {"not reached", "p1", 3003, 4043, {1, 1, 0}, 0, 0},
      {"opened", "p1", 3001, 2001, {2, 1, 0}, 10, 5},
      {"opened again", "p1", 3001, 4033, {2, 1, 0}, 10, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    net::C2S_TowerOpenTreasure m;
    m.uid = c.uid;
    m.levelOpenTreasure = c.treasure;
    const auto r = Ask<net::S2C_TowerOpenTreasure>(m);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->rtCode, c.rtCode);
    EXPECT_EQ(*r->levelAllTreasureOpenArray, c.states);
    ASSERT_TRUE(r->itemData);
    EXPECT_EQ(r->itemData->boxID, c.treasure);
    // An opened box lists two rewards, the diamonds and the material; a refusal lists none but
    // still names the box asked for.
    EXPECT_EQ(r->itemData->typeArray->size(), c.rtCode == 2001 ? 2u : 0u);
    EXPECT_EQ(ledger.Balance("p1", 0), c.diamonds);
    // Here 3001 is the material's number in the ledger, not the treasure's.
    EXPECT_EQ(ledger.Balance("p1", 3001), c.material);
  }
  // Asked afresh, so that the opened state is seen to be kept and not just told in the opening's
  // reply.
  EXPECT_EQ(*Ask<net::S2C_TowerLeveTreasure>(state)->levelTreasureIsOpenArray, (std::vector<int32_t>{2, 1, 0}));

  // Seven floors pass both boxes, at 3 and 6. The second is opened while the first stays closed,
  // so they need not be opened in order.
  Settle("p1", {"d2", 5, 0, 7, 60000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  net::C2S_DeepDarkOpenTreasure open;
  open.uid = std::string("p1");
  open.levelOpenTreasure = 3102;
  const auto r = Ask<net::S2C_DeepDarOpenTreasure>(open);
  EXPECT_EQ(r->rtCode, 2001);
  EXPECT_EQ(*r->levelAllTreasureOpenArray, (std::vector<int32_t>{1, 2}));
  EXPECT_EQ(ledger.Balance("p1", 4), 10) << "the box's crystals";

  // The login tells the seasons the boxes belong to.
  net::S2C_Login login;
  FillClimbState(game, "p1", login);
  EXPECT_EQ(login.numberOfPeriods, 1);
  EXPECT_EQ(login.darkNumberOfPeriods, 1);
  ASSERT_TRUE(login.abyssBoxinfoData);
  EXPECT_EQ(login.abyssBoxinfoData->state, 0);
}

TEST_F(ClimbFamilyTest, AbyssRunsFillTheDaysBoxWhichOpensOnce) {
  // Also the test's way to read the box: a refusal for a box not yet full still reports its fill.
  auto open = [&](const std::string& uid = "p1") {
    net::C2S_GetAbyssBox m;
    m.uid = uid;
    return Ask<net::S2C_GetAbyssBox>(m);
  };
  Settle("p1", {"a1", 0, 2, 3, 1000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  // Differs from the abyss runs in difficulty alone, 1 instead of 2. Had it counted, the box would
  // hold 100 and the next opening would succeed.
  Settle("p1", {"a2", 0, 1, 3, 1000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});  // not the abyss
  auto r = open();
  EXPECT_EQ(r->rtCode, 4043);
  EXPECT_EQ(r->abyssBoxInfoData->curNum, 50);
  EXPECT_EQ(r->abyssBoxInfoData->state, 0);
  Settle("p1", {"a3", 0, 2, 3, 1000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  // The third abyss run. At 50 each they come to 150, which the box cuts to 100.
  Settle("p1", {"a4", 0, 2, 3, 1000, {"Ann"}, {"Bowman"}, {0}}, {"p1"});
  EXPECT_EQ(open("p2")->rtCode, 4001) << "another account's uid";
  // Succeeds right after the refused request, which therefore did not use up the day's opening.
  r = open();
  EXPECT_EQ(r->rtCode, 2001);
  EXPECT_EQ(r->abyssBoxInfoData->curNum, 100) << "bounded at the box's fill";
  EXPECT_EQ(r->abyssBoxInfoData->state, 2);
  // The box's number, which happens to equal the refusal code 4001 used above.
  EXPECT_EQ(r->boxData->boxID, 4001);
  EXPECT_EQ(ledger.Balance("p1", 0), 100);
  EXPECT_EQ(ledger.Balance("p1", 4), 50);
  EXPECT_EQ(open()->rtCode, 4033) << "once a day";
  EXPECT_EQ(ledger.Balance("p1", 0), 100);
  // Thursday noon, within the same week, so it is the day that empties the box.
  now += 86400;
  r = open();
  // 4043 and not 4033: yesterday's opening no longer counts, and the box is merely not full.
  EXPECT_EQ(r->rtCode, 4043);
  EXPECT_EQ(r->abyssBoxInfoData->curNum, 0) << "a new day";
}

}  // namespace
}  // namespace gameserver
