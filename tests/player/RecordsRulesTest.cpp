// Hero, pet and talent records, the talent rules, card pages and the vitality clock.

#include <gtest/gtest.h>

#include "PlayerFixture.h"
#include "common/LogCapture.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "core/events/EventName.h"
#include "net/NetSystemManager.h"
#include "net/core/StreamBuffer.h"
#include "player/rules/PetUtil.h"
#include "player/rules/PlayerNewCardPackageData.h"
#include "player/rules/RoleRecords.h"
#include "player/rules/StrengthDataManager.h"
#include "player/store/UserDataManager.h"
#include "player/rules/TalentUtil.h"

namespace player {
namespace {

using test::PlayerTablesFixture;

// A BloodMage at level 5 with `points` talent points, three empty pages (ids 1, 2, 3).
MyRoleData Role(int points, int roleLevel = 5) {
  // Points go into talentLevel and the second counter is fixed at 2, so a test can tell which of
  // the two a page draws on.
  net::S2C_RoleData data;
  data.role = std::string("BloodMage");
  data.roleLevel = roleLevel;
  data.talentLevel = points;
  data.normalTalentLevel = 2;
  // The array is optional: emplace makes it present but empty, which is different from an absent
  // one.
  data.talentPageArray.emplace();
  for (int id : {1, 2, 3}) {
    auto page = std::make_shared<net::TalentPageData>();
    page->id = id;
    page->talentDataArray.emplace();
    data.talentPageArray->push_back(page);
  }
  return MyRoleData(&data);
}

// T dereferences the row, so it may be used only with ids that the fixture's TalentConfig holds;
// TP passes on the row pointer that MyTalentData is built from.
const config::TalentConfig::Row& T(int id) { return *config::TalentConfig::Current().Get(id); }
TalentRow TP(int id) { return config::TalentConfig::Current().Get(id); }

class RecordsTest : public PlayerTablesFixture {};

TEST_F(RecordsTest, RoleRecordCountsPointsAndEncodesLikeItsMessage) {
  MyRoleData role = Role(10);
  role.myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(7), 3));
  role.myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(9), 2));
  role.myStrengthenIdList = {4, 8};
  role.myTalentPageDataList[1]->myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(11), 1));
  // Sums the levels on the role's own list, 3 + 2 = 5. The level 1 learned on a page is not
  // counted, and talent 9 counts with its stored level 2 although its row stops at 1.
  EXPECT_EQ(role.talentAddNum(), 5);

  const auto bytes = net::NetSystemManager::GetProtocolBytes(role);
  // Encoding a second time gives the same bytes, so writing a record does not alter it.
  EXPECT_EQ(net::NetSystemManager::GetProtocolBytes(role), bytes);
  // Decode starts at the first field, so the four bytes that open the frame are skipped.
  net::StreamBuffer in(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  MyRoleData back(nullptr);
  back.Decode(in);
  ASSERT_EQ(back.myTalentDataList.size(), 2u);
  EXPECT_EQ(back.myTalentDataList[1]->talentId, 9);
  EXPECT_EQ(back.myTalentDataList[1]->level, 2);
  EXPECT_EQ(back.myStrengthenIdList, (std::vector<int>{4, 8}));
  ASSERT_EQ(back.myTalentPageDataList.size(), 3u);
  // The bytes carry the page id, and the decoded page has its config row again, which needs the
  // tables to be loaded.
  EXPECT_EQ(back.myTalentPageDataList[1]->row->ID, 2);
  EXPECT_EQ(back.myTalentPageDataList[1]->GetLevel(11), 1);
  // A plain role message decodes the same bytes.
  net::StreamBuffer again(std::vector<uint8_t>(bytes.begin() + 4, bytes.end()));
  net::S2C_RoleData plain;
  plain.Decode(again);
  EXPECT_EQ(plain.talentLevel, 10);
}

TEST_F(RecordsTest, CopiesShareTalentsAndPagesCountPerPageType) {
  MyRoleData role = Role(4);
  role.myTalentPageDataList[0]->myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(7), 1));
  // The copy takes over the shared pointers, not the talents behind them. A level raised through
  // the copy is therefore seen through the original as well.
  MyRoleData copy(role);
  copy.myTalentPageDataList[0]->myTalentDataList[0]->level = 3;
  EXPECT_EQ(role.myTalentPageDataList[0]->GetLevel(7), 3);
  // The argument is a position in the page list, not a type: position 0 is page id 1 of type 0,
  // position 1 is page id 2 of type 1. The talent raised to 3 above leaves 4 - 3 = 1 point here,
  // while the second page has spent nothing of its 2.
  EXPECT_EQ(role.GetTalentPageCanLevelUpNum(0), 4 - 3);  // page type 0: talent level
  EXPECT_EQ(role.GetTalentPageCanLevelUpNum(1), 2);      // page type 1: normal talent level
  // Talent 7 ends at level 3, so the next level after 3 stays 3.
  EXPECT_EQ(MyTalentPageData::GetNextLevel(3, 7), 3);
}

TEST_F(RecordsTest, OpenStrengtheningSteps) {
  MyRoleData role = Role(0, 2);
  role.myStrengthenIdList = {1};
  // Level 2 opens the first two steps of 1;2;2, which is 3, and one id is already used: 3 - 1 = 2.
  EXPECT_EQ(role.GetCanAddPropertyNum(), 2);
  MyRoleData base = Role(0, 0);
  base.myStrengthenIdList = {1, 2};
  // No step is open at level 0 and two ids are used. The result goes below zero rather than
  // stopping there, so callers have to expect a negative count.
  EXPECT_EQ(base.GetCanAddPropertyNum(), -2);
  {
    // A level past the three-step list counts the three steps and says so.
    testcommon::LogCapture log;
    EXPECT_EQ(Role(0, 7).GetCanAddPropertyNum(), 5);
    const auto entries = log.Entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, engine::LogType::Error);
    EXPECT_NE(entries[0].second.find("StrengthenNum"), std::string::npos);
  }
  // The row key is the hero's name followed by the level; level 0 uses the bare name.
  EXPECT_EQ(Role(0, 3).GetPropertyRowKey(), "BloodMage3");
  EXPECT_EQ(Role(0, 0).GetPropertyRowKey(), "BloodMage");
}

TEST_F(RecordsTest, PetListHasOneEntryPerRowWithPlaceholders) {
  net::RecordArray<net::S2C_PetData> pets;
  // An absent array still gives one entry for each PetConfig row, Fox and Wolf, so callers can
  // index by row position.
  EXPECT_EQ(MyPetData::GetPetDataArray(pets).size(), 2u);
  pets.emplace();
  for (int level : {4, 9}) {
    auto p = std::make_shared<net::S2C_PetData>();
    p->petid = std::string("Wolf");
    p->petlevel = level;
    pets->push_back(p);
  }
  // Ghost has no PetConfig row, so its record adds no entry to the list.
  auto stray = std::make_shared<net::S2C_PetData>();
  stray->petid = std::string("Ghost");
  pets->push_back(stray);
  const auto list = MyPetData::GetPetDataArray(pets);
  ASSERT_EQ(list.size(), 2u);
  // Fox had no record, so its place is taken by an entry with level -1 and five gem slots of -1.
  EXPECT_EQ(list[0]->petid, "Fox");
  EXPECT_EQ(list[0]->petlevel, -1);
  EXPECT_EQ(list[0]->petgemarray, (std::vector<int32_t>(5, -1)));
  EXPECT_EQ(list[1]->GetLevel("Wolf"), 4);  // the first record of a pet wins
  // GetLevel compares the name first: asked about another pet, the entry answers -1 whatever its
  // own level is.
  EXPECT_EQ(list[1]->GetLevel("Fox"), -1);
}

class TalentRulesTest : public PlayerTablesFixture {};

TEST_F(TalentRulesTest, LevelUpResultCodesInCheckOrder) {
  struct Case {
    const char* name;
    int talent;
    int points;
    int roleLevel;
    std::vector<std::pair<int, int>> spent;  // on the role's own list
    std::vector<std::pair<int, int>> page;   // on page 0
    int code;
    std::string reason;
  };
  // The rows follow the order of the checks. Talent 16 needs 5 points spent, and 3 + 1 = 4 falls
  // short although points are free. Each conflict adds its own line to the reason. For talent 14,
  // 12 alone is not enough: the text then has one line for the first group, the word for "or", and
  // one line for the second.
  const std::vector<Case> cases = {
      {"locked role", 7, 5, -1, {}, {}, TalentUtil::kRoleLocked, "角色未解锁"},
      {"no free point", 7, 0, 5, {}, {}, TalentUtil::kNoFreePoint, "天赋点数不足"},
      {"too few spent", 16, 9, 5, {{7, 3}, {9, 1}}, {}, TalentUtil::kTooFewSpent, "前置天赋数量不足"},
      {"two conflicts", 15, 5, 5, {}, {{11, 1}, {12, 1}}, TalentUtil::kConflict, "与已学天赋冲突\n与已学天赋冲突"},
      {"first group met", 14, 5, 5, {}, {{11, 1}}, TalentUtil::kCanLevelUp, ""},
      {"second group met", 14, 5, 5, {}, {{12, 1}, {13, 1}}, TalentUtil::kCanLevelUp, ""},
      {"no group met", 14, 5, 5, {}, {{12, 1}}, TalentUtil::kNeedTalentMissing, "需要级天赋\n或者\n需要级天赋"},
      {"at maximum", 9, 5, 5, {}, {{9, 1}}, TalentUtil::kMaxLevel, "升满"},
  };
  for (const auto& c : cases) {
    MyRoleData role = Role(c.points, c.roleLevel);
    for (auto [id, level] : c.spent) role.myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(id), level));
    for (auto [id, level] : c.page) {
      role.myTalentPageDataList[0]->myTalentDataList.push_back(std::make_shared<MyTalentData>(TP(id), level));
    }
    // The text is preset because a successful check has to empty it; without that, the cases
    // expecting no reason would show the old text.
    std::string reason = "stale";
    EXPECT_EQ(TalentUtil::CanLevelUpTalent(T(c.talent), role, 0, reason), c.code) << c.name;
    EXPECT_EQ(reason, c.reason) << c.name;
  }
}

TEST_F(TalentRulesTest, LoweringGuardsLaterDependants) {
  MyRoleData role = Role(5);
  TalentUtil::AddTalent(role, 0, TP(11));
  TalentUtil::AddTalent(role, 0, TP(11));
  TalentUtil::AddTalent(role, 0, TP(17));  // needs 11 at level 2
  TalentUtil::AddTalent(role, 0, TP(14));  // 11, or else 12 and 13
  // 1 means refused and 0 allowed. Lowering 11 from 2 to 1 would leave 17 without the level 2 it
  // needs.
  EXPECT_EQ(TalentUtil::CanReduceTalent(role, 0, T(11)), 1);
  // No learned talent depends on 17, so it may go.
  EXPECT_EQ(TalentUtil::CanReduceTalent(role, 0, T(17)), 0);
  EXPECT_EQ(TalentUtil::CanReduceTalent(role, 0, T(13)), 1);  // not learned
  TalentUtil::ReduceTalent(role, 0, T(17));
  EXPECT_EQ(TalentUtil::CanReduceTalent(role, 0, T(11)), 0);  // level 1 still meets 14's first group
  // Brings 11 down to level 1, the lowest level that still supports 14.
  TalentUtil::ReduceTalent(role, 0, T(11));
  EXPECT_EQ(TalentUtil::CanReduceTalent(role, 0, T(11)), 1);  // 14 would lose its only met group
  TalentUtil::ReduceTalent(role, 0, T(14));
  TalentUtil::ReduceTalent(role, 0, T(11));
  // A talent lowered from level 1 is taken out of the list instead of staying there at level 0.
  EXPECT_TRUE(role.myTalentPageDataList[0]->myTalentDataList.empty());
  TalentUtil::AddTalent(role, 0, TP(12));
  TalentUtil::AddTalent(role, 0, TP(11));
  // New talents are appended in the order learned, not sorted by id: 11 stands behind 12.
  EXPECT_EQ(role.myTalentPageDataList[0]->myTalentDataList.back()->talentId, 11);
}

TEST_F(TalentRulesTest, OwnListRuleNeedsRoleAboveLevelFour) {
  // Three points are free in both calls, so the role level alone decides: 4 is refused and 5
  // accepted.
  EXPECT_FALSE(TalentUtil::CanAddTalent(Role(3, 4), T(7)));
  EXPECT_TRUE(TalentUtil::CanAddTalent(Role(3, 5), T(7)));
  MyRoleData role = Role(3, 5);
  // This overload takes no page and writes to the role's own list, which the CanAddTalent checks
  // here look at.
  TalentUtil::AddTalent(role, TP(9));
  EXPECT_FALSE(TalentUtil::CanAddTalent(role, T(9)));  // at its maximum
  // Talent 17 needs 11 at level 2 and this role has learned nothing.
  EXPECT_FALSE(TalentUtil::CanAddTalent(Role(3, 5), T(17)));
}

TEST_F(TalentRulesTest, AdditionsOfTalentsPetsAndConflicts) {
  std::vector<TalentPtr> talents = {std::make_shared<MyTalentData>(TP(7), 2)};
  std::vector<AdditionRowPtr> rows;
  TalentUtil::CollectAdditions(talents, rows);
  // A talent contributes the rows of its levels up to the current one. Level 2 of a1;a2;a3
  // therefore gives a1 and a2, and not a2 alone.
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0]->ID, "a1");
  EXPECT_EQ(rows[1]->ID, "a2");

  // Pet id and level form the row key: Fox at level 1 reads Fox1, whose owner part is petOwner and
  // whose pet part is a1.
  net::S2C_PetData fox;
  fox.petid = std::string("Fox");
  fox.petlevel = 1;
  std::vector<AdditionRowPtr> owner;
  PetUtil::CollectAdditions(false, fox, owner);
  ASSERT_EQ(owner.size(), 2u);  // once for each of the two talent cards its row lists
  EXPECT_EQ(owner[0]->ID, "petOwner");
  EXPECT_EQ(owner[1]->ID, "petOwner");
  std::vector<AdditionRowPtr> self;
  PetUtil::CollectAdditions(true, fox, self);
  EXPECT_TRUE(self.empty());  // a row without talent cards counts for nothing
  // Fox2 points at an addition row that does not exist; the list stays empty and nothing is
  // thrown.
  fox.petlevel = 2;
  std::vector<AdditionRowPtr> none;
  PetUtil::CollectAdditions(false, fox, none);
  EXPECT_TRUE(none.empty());

  std::vector<TalentRow> conflicts;
  TalentUtil::GetAllTalentConflict(T(15), conflicts);
  EXPECT_EQ(conflicts.size(), 2u);
  // Trailing digits are cut off to get from a level row back to the hero. A name made of digits
  // alone is kept whole, since cutting would leave nothing.
  EXPECT_EQ(TalentUtil::NormalizePropertyConfig("BloodMage3"), "BloodMage");
  EXPECT_EQ(TalentUtil::NormalizePropertyConfig("123"), "123");
  EXPECT_EQ(TalentUtil::NormalizePropertyConfig(""), "");
}

class CardPagesTest : public PlayerTablesFixture {};

TEST_F(CardPagesTest, PagesCardsAndEvents) {
  PlayerNewCardPackageData cards;
  // The cards are absent, the pages present but empty. Either way five pages come out, with the
  // one at position 0 worn.
  cards.SetProtocol(net::RecordArray<net::NewCardData>{}, net::RecordArray<net::NewCardPageData>{std::in_place});
  ASSERT_EQ(cards.newCardPageDataList.size(), 5u);
  EXPECT_EQ(cards.GetCurWearingPage(), 0);
  Record({core::EventName::UserDataEvent::OnNewPackageAllPanelUpdate});
  cards.AddCard("c1");
  // Of the four writes up to level 2, two change something and raise the event. Adding an owned
  // card and setting the level it already has log an error instead.
  cards.AddCard("c1");
  EXPECT_EQ(cards.GetCardLevel("c1"), 0);
  EXPECT_EQ(cards.GetCardIdWithLevel("c1"), "c1");
  cards.SetCardLevel("c1", 0);
  cards.SetCardLevel("c1", 2);
  // A level above 0 is appended to the id, so c1 at level 2 reads c12; at level 0 the bare id is
  // used.
  EXPECT_EQ(cards.GetCardIdWithLevel("c1"), "c12");
  EXPECT_EQ(raised.size(), 2u);
  EXPECT_EQ(errors.size(), 2u);
  StopRecording();
  cards.ChangeWearingPage(2);
  EXPECT_EQ(cards.GetCurWearingPage(), 2);
  // Position 9 is past the five pages, which leaves none worn, and the query then answers -1.
  cards.ChangeWearingPage(9);
  EXPECT_EQ(cards.GetCurWearingPage(), -1);

  cards.AddCard("c3");
  EXPECT_EQ(cards.allPlayerHaveCardList(), (std::vector<std::string>{"c3", "c1"}));  // type 1 before type 2
  std::vector<std::string> all = PlayerNewCardPackageData::GetAllCardList();
  // The list is filtered in place, so it is fetched anew before the second call. With -1 as the
  // fourth filter value the unowned c2 remains; with 0 the two owned cards do, again type 1 first.
  cards.SortCardList(all, -2, -2, -2, -1, 1, -2);
  EXPECT_EQ(all, (std::vector<std::string>{"c2"}));
  all = PlayerNewCardPackageData::GetAllCardList();
  cards.SortCardList(all, -2, -2, -2, 0, 1, -2);
  EXPECT_EQ(all, (std::vector<std::string>{"c3", "c1"}));
}

class VitalityTest : public PlayerTablesFixture {};

TEST_F(VitalityTest, RegeneratesInWholeSecondsInLobbyScenesOnly) {
  StrengthDataManager vitality;
  net::VitalityData data;
  data.curVitality = 5;
  data.nextrefreshTimedata = 3;
  vitality.SetInfo(data);
  vitality.AfterSceneLoaded("Lobby");
  // The first point is due after the 3 seconds the server sent; from then on the configured period
  // of 300 applies.
  for (int i = 0; i < 3; ++i) vitality.Update(1.0f);
  EXPECT_EQ(vitality.curStrength, 6);
  // One second short of the period. The Battle frame below does not count towards it, so the point
  // comes with the next second spent in Room3.
  for (int i = 0; i < 299; ++i) vitality.Update(1.0f);
  EXPECT_EQ(vitality.curStrength, 6);
  vitality.AfterSceneLoaded("Battle");
  vitality.Update(1.0f);
  EXPECT_EQ(vitality.curStrength, 6);
  vitality.AfterSceneLoaded("Room3");
  vitality.Update(1.0f);
  EXPECT_EQ(vitality.curStrength, 7);

  // 0.6 s frames: every second frame completes a second, the rest of it is dropped.
  data.curVitality = 1;
  data.nextrefreshTimedata = 5;
  vitality.SetInfo(data);
  // Nine frames complete four seconds, after frames 2, 4, 6 and 8, of the five to go. If the rest
  // were carried over, 9 x 0.6 = 5.4 s would already have given the point.
  for (int i = 0; i < 9; ++i) vitality.Update(0.6f);
  EXPECT_EQ(vitality.curStrength, 1);
  vitality.Update(0.6f);
  EXPECT_EQ(vitality.curStrength, 2);

  data.curVitality = 10;
  vitality.SetInfo(data);
  for (int i = 0; i < 10; ++i) vitality.Update(1.0f);
  EXPECT_EQ(vitality.curStrength, 10);  // at the cap
}

TEST_F(VitalityTest, MonthCardRaisesTheCapAndItsExpiryLowersIt) {
  StrengthDataManager vitality;
  EXPECT_EQ(vitality.MaxStrength, 10);
  // Any remaining card days select the higher cap of 15; with 0 days it falls back to 10.
  vitality.RefreshMaxValue(3);
  EXPECT_EQ(vitality.MaxStrength, 15);
  vitality.RefreshMaxValue(0);
  EXPECT_EQ(vitality.MaxStrength, 10);
}

TEST_F(VitalityTest, ExchangeCountdown) {
  ActiveTimeDataManager countdown;
  countdown.SetCurLoginTime(990);
  countdown.AfterSceneLoaded("Main");
  // The end is at 1000 and the login at 990, so 10 seconds remain; four half-second frames take 2
  // of them.
  for (int i = 0; i < 4; ++i) countdown.Update(0.5f);
  EXPECT_EQ(countdown.CuntDownTime, 8);
  // This clock stands still in a room scene, while the vitality clock above went on in Room3.
  countdown.AfterSceneLoaded("Room1");
  countdown.Update(1.0f);
  EXPECT_EQ(countdown.CuntDownTime, 8);
  countdown.SetCurLoginTime(1200);
  countdown.AfterSceneLoaded("Lobby");
  countdown.Update(1.0f);
  // 1000 - 1200 = -200. A countdown that is already over is not lowered further: the second that
  // passes here would otherwise give -201.
  EXPECT_EQ(countdown.CuntDownTime, -200);
}

// The task lists a joining client writes into the room: open daily tasks only; every achievement
// with its extra values.
TEST(TaskRoomLists, OpenDailyTasksAndEveryAchievementWithItsExtras) {
  UserData data;
  // Three tasks with the middle one finished, so leaving it out must not disturb the order of the
  // others.
  for (auto [id, finished] : {std::pair{20004, false}, std::pair{20005, true}, std::pair{30006, false}}) {
    auto t = std::make_shared<net::S2C_DailyTaskData>();
    t->taskId = id;
    t->isFinish = finished;
    data.dailyTaskDataArray.push_back(t);
  }
  auto a = std::make_shared<net::S2C_AchievementData>();
  a->achievementId = 40007;
  a->extraData = std::vector<int32_t>{5, 9};
  auto b = std::make_shared<net::S2C_AchievementData>();
  b->achievementId = 40000;
  b->finishNum = 99;
  data.achievementDataArray = {a, b};
  // Each entry is written as its length and then its values. An open daily task is its id alone,
  // hence a 1 before each.
  EXPECT_EQ(DailyTaskRoomList(data), (std::vector<int32_t>{1, 20004, 1, 30006}));
  // The length counts the id and the extras: 1 + 2 = 3 for 40007, and 1 for 40000, which has none.
  // Its finishNum of 99 is not part of the list.
  EXPECT_EQ(AchievementRoomList(data), (std::vector<int32_t>{3, 40007, 5, 9, 1, 40000}));
  EXPECT_TRUE(DailyTaskRoomList(UserData{}).empty());
}

TEST_F(RecordsTest, PendingTaskReportsAreTakenInArrivalOrderSoTheNewestWins) {
  struct Case {
    const char* name;
    std::vector<int32_t> counts;  // the reports of task 20001, oldest first
  };
  const std::vector<Case> cases = {{"one report", {1}}, {"two reports", {1, 2}}, {"three reports", {1, 2, 3}}};
  for (const Case& c : cases) {
    net::NetSystemManager net;
    // No login has filled this store, so there is no task record to update and the reports have to
    // wait.
    UserDataManager store{net};
    auto report = [&](int32_t task, int32_t num, bool finished) {
      net::S2C_DailyTaskData m;
      m.taskId = task;
      m.num = num;
      m.isFinish = finished;
      // The message is local to the lambda, so the store has to keep a record of its own until the
      // report is taken.
      store.OnCompleteDailyTaskCallBack(m);
    };
    for (std::size_t i = 0; i < c.counts.size(); ++i) {
      // Only the last report says finished. Taking the reports in another order would leave an
      // older count and an open task in the record.
      report(20001, c.counts[i], i + 1 == c.counts.size());
      report(20002, 7, false);  // another task's report stays pending
    }
    net::S2C_DailyTaskData record;
    record.taskId = 20001;
    // Applies the waiting reports of the record's task and removes them. With counts 1, 2, 3 the
    // record ends at 3 and finished, and the three reports of 20002 remain.
    store.TakePendingTaskReports(record);
    EXPECT_EQ(record.num, c.counts.back()) << c.name;
    EXPECT_TRUE(record.isFinish) << c.name;
    EXPECT_EQ(store.dailyTaskArray().size(), c.counts.size()) << c.name << ": only the other task's reports remain";
    for (const auto& left : store.dailyTaskArray()) EXPECT_EQ(left->taskId, 20002) << c.name;
  }
}

}  // namespace
}  // namespace player
