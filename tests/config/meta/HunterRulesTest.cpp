// Hunter rank requirements by check type, the next-rank test, the unlock scan and the badges.
#include <gtest/gtest.h>

#include "common/LogCapture.h"
#include "config/ConfigTestSupport.h"
#include "config/meta/HunterRules.h"

namespace config {
namespace {

// ID$Name$CheckType$TotalGameType$Level$RoleType$StarLevel$RoleType2$TalentLevel$Daily$Cards$Astrolabe$Own$Skins
const char* const kItems =
    "t0$n$0$1;2$3;2$0$0$0$0$0$0$0$0$0\n"
    "t0zero$n$0$7$0$0$0$0$0$0$0$0$0$0\n"
    "t0short$n$0$1;2$9$0$0$0$0$0$0$0$0$0\n"
    "t0none$n$0$$$0$0$0$0$0$0$0$0$0\n"
    "t1any$n$1$$$-1$5$0$0$0$0$0$0$0\n"
    "t1third$n$1$$$2$5$0$0$0$0$0$0$0\n"
    "t1past$n$1$$$9$0$0$0$0$0$0$0$0\n"
    "t2any$n$2$$$0$0$-1$3$0$0$0$0$0\n"
    "t2first$n$2$$$0$0$0$3$0$0$0$0$0\n"
    "t3$n$3$$$0$0$0$0$5$0$0$0$0\n"
    "t4$n$4$$$0$0$0$0$0$10$0$0$0\n"
    "t5$n$5$$$0$0$0$0$0$0$2$0$0\n"
    "t6$n$6$$$0$0$0$0$0$0$0$3$0\n"
    "t7$n$7$1$99$0$99$0$99$99$99$99$99$99\n"
    "t8$n$8$$$0$0$0$0$0$0$0$0$2\n"
    "t9$n$9$$$0$0$0$0$0$0$0$0$0";

// Baseline for the item cases: game types 1 and 2 both at level 2, and three hero records giving
// roleLevel, talentLevel and skinCount. The counters sit at or just below the limits in kItems, so
// a change of one flips a result: 5 daily tasks meet t3, while 9 cards miss the 10 of t4.
HunterAccount Account() {
  HunterAccount a;
  a.processDataDic = {{1, 2}, {2, 2}};
  a.roleDataArray = {{1, 3, 2}, {-1, 0, 2}, {5, 1, 1}};
  a.totalDailyTaskFinishNum = 5;
  a.totalRandomCardNum = 9;
  a.astrolabeLevel = 2;
  return a;
}

// One item key, an edit to make on the baseline account, and the result expected afterwards.
struct ItemCase {
  const char* key;
  std::function<void(HunterAccount&)> change;
  bool met;
};

// Type 0 needs just one of its game types at the level in the same position. Types 1 and 2 look at
// the hero at one position, or at any hero for -1. Types 3 to 6 compare one number with a limit, 7
// goes by the isEditorCardPackage flag, and 8 adds up skins beyond each hero's first. A list or
// hero position that does not exist means not met rather than an exception.
TEST(HunterItem, CheckTypesZeroToNine) {
  NewHunterItemConfig::LoadInstance(kItems);
  const auto same = [](HunterAccount&) {};
  const ItemCase cases[] = {
      {"t0", same, true},  // game type 2 reached level 2
      {"t0", [](HunterAccount& a) { a.processDataDic[2] = 1; }, false},
      {"t0", [](HunterAccount& a) { a.processDataDic = {{1, 3}}; }, true},
      {"t0zero", same, true},  // never played counts as 0, and 0 is always reached
      {"t0short", [](HunterAccount& a) { a.processDataDic = {{2, 100}}; }, false},
      {"t0none", same, false},
      {"t1any", same, true},
      {"t1any", [](HunterAccount& a) { a.roleDataArray[2].roleLevel = 4; }, false},
      {"t1third", same, true},
      {"t1third", [](HunterAccount& a) { a.roleDataArray[0].roleLevel = 9, a.roleDataArray[2].roleLevel = 4; }, false},
      {"t1past", same, false},
      {"t2any", same, true},
      {"t2first", same, true},
      {"t2first", [](HunterAccount& a) { a.roleDataArray[0].talentLevel = 2; }, false},
      {"t3", same, true},
      {"t3", [](HunterAccount& a) { a.totalDailyTaskFinishNum = 4; }, false},
      {"t4", same, false},
      {"t4", [](HunterAccount& a) { a.totalRandomCardNum = 10; }, true},
      {"t5", same, true},
      {"t5", [](HunterAccount& a) { a.astrolabeLevel = 1; }, false},
      {"t6", same, false},  // the record with a negative roleLevel is not owned
      {"t6", [](HunterAccount& a) { a.roleDataArray[1].roleLevel = 0; }, true},
      {"t7", same, false},
      {"t7", [](HunterAccount& a) { a.isEditorCardPackage = true; }, true},
      {"t8", same, true},  // (2-1) + (2-1) + (1-1)
      {"t8", [](HunterAccount& a) { a.roleDataArray[2].skinCount = 0; }, false},  // a hero without skins counts -1
      {"t9", same, false},
  };
  for (const ItemCase& c : cases) {
    // A fresh account per case keeps one case's edit from reaching the next.
    HunterAccount account = Account();
    c.change(account);
    // In t8 the record with roleLevel -1 still adds its skins, 1 + 1 + 0 = 2, whereas t6 leaves it
    // out and counts 2 heroes against 3.
    EXPECT_EQ(IsNewHunterItemFinish(*NewHunterItemConfig::Current().Get(c.key), account), c.met) << c.key;
  }
}

// A type without a rule counts as not met, and the log line carries the row's key and the type so
// that the table cell can be traced.
TEST(HunterItem, UnknownCheckTypeLogsKeyAndType) {
  NewHunterItemConfig::LoadInstance(kItems);
  testcommon::LogCapture log;
  EXPECT_FALSE(IsNewHunterItemFinish(*NewHunterItemConfig::Current().Get("t9"), Account()));
  ASSERT_EQ(log.Entries().size(), 1u);
  EXPECT_EQ(log.Entries()[0].second, "IsNewHunterItemFinish t9 没有CheckType类型：9");
}

// Four ranks in ascending ID order: a plain one, one mixing failing and unknown requirements, one
// with empty lists and a single sprite, and one whose requirement key has no item row. The
// requirements are keys into kItems, so both tables are loaded.
class HunterRanks : public ::testing::Test {
 protected:
  void SetUp() override {
    NewHunterItemConfig::LoadInstance(kItems);
    NewHunterConfig::LoadInstance(
        "1$B1;N1$R1$10$t3$16;17$a;b;c;d\n"
        "2$B2;N2$R2$11$t4;t9;t3$18$\n"
        "3$B3$R3$12$$$\n"
        "4$B4;N4$R4$13$missing$2$");
  }
};

TEST_F(HunterRanks, NextRankNeedsEveryRequirementAndTestsThemAll) {
  HunterAccount account = Account();
  // Rank 1 needs t3, which the baseline's 5 daily tasks meet exactly.
  EXPECT_TRUE(IsCanLevelUpHunterLevel(account));  // rank 0: the next is rank 1
  account.hunterLevel = 1;
  testcommon::LogCapture log;
  EXPECT_FALSE(IsCanLevelUpHunterLevel(account));
  // t4 fails first, t9 is still tested (and logs), then t3.
  EXPECT_EQ(log.Entries().size(), 1u);
  account.hunterLevel = 2;
  EXPECT_TRUE(IsCanLevelUpHunterLevel(account));  // no requirements
  account.hunterLevel = 3;
  // A requirement key without a row throws; it is not treated as an unmet requirement.
  EXPECT_EQ(test::ErrorOf([&] { IsCanLevelUpHunterLevel(account); }), "NewHunterItemConfig missing 找不到");
  account.hunterLevel = 4;  // the top rank
  // No row follows rank 4, so the answer is no rather than a lookup error.
  EXPECT_FALSE(IsCanLevelUpHunterLevel(account));
}

// Because the scan breaks off at the first higher ID, it is complete only while the rows are in
// ascending order. Rank 3 adds no codes, and 9, beyond the table, gathers all four.
// RankUnlockCodes reads a single row instead and throws if there is none.
TEST_F(HunterRanks, LoginScanStopsAtTheFirstRowAboveTheRank) {
  EXPECT_TRUE(ReachedRankUnlockCodes(0).empty());
  EXPECT_EQ(ReachedRankUnlockCodes(1), (std::vector<int32_t>{16, 17}));
  EXPECT_EQ(ReachedRankUnlockCodes(3), (std::vector<int32_t>{16, 17, 18}));
  EXPECT_EQ(ReachedRankUnlockCodes(9), (std::vector<int32_t>{16, 17, 18, 2}));
  EXPECT_EQ(RankUnlockCodes(2), (std::vector<int32_t>{18}));
  EXPECT_TRUE(RankUnlockCodes(3).empty());
  EXPECT_EQ(test::ErrorOf([] { RankUnlockCodes(5); }), "NewHunterConfig 5 找不到");
}

// A rank beyond the table is held at the last row. Rank 0 has no current row, so callers must
// expect null, while the memoir falls back to the first row. The badge is entry 0 of IconBgSprite
// and the number picture entry 1, so row 3, with B3 alone, fails on the picture.
TEST_F(HunterRanks, BadgesFlagsAndCurrentRank) {
  EXPECT_EQ(CurrentRankRow(0), nullptr);
  EXPECT_EQ(CurrentRankRow(2)->ID, 2);
  EXPECT_EQ(CurrentRankRow(4)->ID, 4);
  EXPECT_EQ(CurrentRankRow(7)->ID, 4);
  EXPECT_EQ(MemoirRankRow(0)->ID, 1);
  EXPECT_EQ(RankBadge(*CurrentRankRow(1)), "B1");
  EXPECT_EQ(RankNumberPicture(*CurrentRankRow(1)), "N1");
  EXPECT_EQ(test::ErrorOf([] { RankNumberPicture(*CurrentRankRow(3)); }),
            "NewHunterConfig 3 IconBgSprite has no element 1");
  // The flag compares a row's ID with the held rank: at or below it is Reached, one above is Next,
  // further up is Locked.
  EXPECT_EQ(RankFlagOf(1, 0), RankFlag::Next);
  EXPECT_EQ(RankFlagOf(2, 0), RankFlag::Locked);
  EXPECT_EQ(RankFlagOf(2, 2), RankFlag::Reached);
  for (const auto& row : NewHunterConfig::Current().rowList()) EXPECT_EQ(RankFlagOf(row->ID, 4), RankFlag::Reached);
  // Row 1 lists a;b;c;d, but only the first three become terms.
  EXPECT_EQ(RankUnlockTerms(*CurrentRankRow(1)),
            (std::vector<std::string>{"Config/NewHunterConfig/a", "Config/NewHunterConfig/b", "Config/NewHunterConfig/c"}));
}

}  // namespace
}  // namespace config
