// Sign-in days, the 28-day order, the anniversary exchange lists and the fire-book cells.
#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"
#include "config/meta/SignRules.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewTreasureConfig.h"
#include "config/tables/SkinConfig.h"

namespace config {
namespace {

struct DayCase {
  int day, claimed;
  bool claimedToday;
  SignDayState state;
};

// A day up to the claimed count is Claimed. The next day is Today only while nothing has been
// claimed today: with one day claimed, day 2 is Today before the claim and NotReached after it.
TEST(SignIn, DayStates) {
  const DayCase cases[] = {
      {1, 0, false, SignDayState::Today},     {2, 0, false, SignDayState::NotReached},
      {1, 1, false, SignDayState::Claimed},   {2, 1, false, SignDayState::Today},
      {2, 1, true, SignDayState::NotReached}, {3, 3, true, SignDayState::Claimed},
      {7, 7, true, SignDayState::Claimed},    {1, 0, true, SignDayState::NotReached},
  };
  for (const DayCase& c : cases) {
    EXPECT_EQ(SignDayStateOf(c.day, c.claimed, c.claimedToday), c.state) << c.day << " " << c.claimed;
  }
}

TEST(SignIn, EveryDayClaimedOpensAtTheFirstDay) {
  DailySignConfig::LoadInstance("1$11\n2$12\n3$13");
  const int rows = DailySignConfig::Current().NumRows();
  for (const auto& row : DailySignConfig::Current().rowList()) {
    EXPECT_EQ(SignDayStateOf(row->ID, rows, true), SignDayState::Claimed);
  }
  // The open position is the claimed count used as a zero-based index, so 1 claimed opens at the
  // second day. With 3 of 3 claimed that index would lie past the last row, so it goes back to 0.
  EXPECT_EQ(DailySignOpenPosition(rows, rows), 0);
  EXPECT_EQ(DailySignOpenPosition(1, rows), 1);
}

TEST(SignIn, TwentyEightDaysGoByFileOrderNotId) {
  // The IDs 5, 2, 9 are deliberately unsorted. The day number comes from the position plus one, so
  // the row with ID 9 is day 3.
  TwentyEightDaysSignConfig::LoadInstance("5$0$$10\n2$4$$20\n9$7$Fire_Card1$1");
  const auto& rows = TwentyEightDaysSignConfig::Current().rowList();
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows.front()->ID, 5);
  EXPECT_EQ(TwentyEightDaysDayNumber(0), 1);
  EXPECT_EQ(TwentyEightDaysDayNumber(2), 3);
  EXPECT_EQ(rows.back()->Config, "Fire_Card1");
  for (int position = 0; position < 28; ++position) {
    // Positions start at 0, so 6, 13, 20 and 27 are days 7, 14, 21 and 28.
    const bool seventh = position == 6 || position == 13 || position == 20 || position == 27;
    EXPECT_EQ(TwentyEightDaysBar(position), seventh ? kMonthItemBarSeventh : kMonthItemBar) << position;
  }
}

TEST(SignIn, CellShowsTheBoxFirstEntryAndFailsOnAnEmptyBox) {
  // Row 10 holds parallel lists, and the first entry of each makes up the cell: type 4, config a,
  // count 50. Row 11 has empty lists; row 12 has a type but no count.
  NewTreasureConfig::LoadInstance("10$2$1$1$$4;0$a;b$50;20$\n11$1$1$1$$$$$\n12$1$1$1$$0$$$");
  MaterialConfig::LoadInstance("4$3$-1$Crystal_Name$$$$$$$$$$$");
  const BoxFirstEntry entry = FirstBoxEntry(10);
  EXPECT_EQ(entry.rarity, 2);
  EXPECT_EQ(entry.type, 4);
  EXPECT_EQ(entry.config, "a");
  EXPECT_EQ(entry.num, 50);
  // The entry's type 4 serves as the key into MaterialConfig, so that row has to be loaded too.
  EXPECT_EQ(FirstBoxMaterial(10)->Name_I2Localize, "Crystal_Name");
  EXPECT_EQ(test::ErrorOf([] { FirstBoxEntry(11); }), "NewTreasureConfig 11 has no ForUIType");
  EXPECT_EQ(test::ErrorOf([] { FirstBoxEntry(12); }), "NewTreasureConfig 12 has no ForUINum");
  EXPECT_EQ(test::ErrorOf([] { FirstBoxEntry(13); }), "NewTreasureConfig 13 找不到");
}

TEST(AnniversaryExchange, LimitedRowsGoBehindInFileOrderAndShowcaseApart) {
  AnniversaryRewardConfig::LoadInstance(
      "1$0$0$$100$0$1$50\n2$0$7$c$1$0$1$200\n3$1$9$s$1$0$1$0\n4$0$4$$2$0$1$120\n5$0$0$$5$0$1$10\n6$1$0$$1$0$1$0");
  // States are matched by position in the file, showcase rows included. Rows 1 and 5 have state 1
  // and become limited; row 4 reads position 3, state 2, and stays exchangeable. Rows 3 and 6 are
  // showcase by their second column, whatever their state.
  const int32_t states[] = {1, 0, 0, 2, 1, 0};
  const AnniversaryRewardLists lists = AnniversaryRewardListsOf(states);
  const auto ids = [](const std::vector<AnniversaryRewardConfig::RowPtr>& rows) {
    std::vector<int32_t> out;
    for (const auto& r : rows) out.push_back(r->ID);
    return out;
  };
  EXPECT_EQ(ids(lists.exchangeable), (std::vector<int32_t>{2, 4}));
  EXPECT_EQ(ids(lists.limited), (std::vector<int32_t>{1, 5}));
  EXPECT_EQ(ids(lists.showcase), (std::vector<int32_t>{3, 6}));
  const auto& showcase = *AnniversaryRewardConfig::Current().Get(3);
  // State 0 would allow an exchange, but a showcase row never offers one.
  EXPECT_FALSE(OffersExchange(showcase, 0));
  EXPECT_FALSE(OffersExchange(*AnniversaryRewardConfig::Current().Get(1), 1));
  EXPECT_TRUE(OffersExchange(*AnniversaryRewardConfig::Current().Get(2), 0));
  // A state list shorter than the exchangeable rows is refused, not read past its end.
  const int32_t shortStates[] = {0, 0};
  // Two states cover rows 1 and 2. Row 3 is showcase and needs none, so the first failure is row 4
  // at position 3.
  EXPECT_EQ(test::ErrorOf([&] { AnniversaryRewardListsOf(shortStates); }),
            "AnniversaryRewardConfig 4 has no state at position 3");
}

TEST(AnniversaryExchange, CountPriceAndIntroduction) {
  EXPECT_EQ(RewardCountText(1), "");
  EXPECT_EQ(RewardCountText(2), "x2");
  EXPECT_EQ(RewardCountText(0), "");
  AnniversaryRewardConfig::LoadInstance("1$0$7$c$1$0$1$50\n2$0$9$s$1$0$1$50\n3$0$4$$1$0$1$50");
  const auto& table = AnniversaryRewardConfig::Current();
  // Holding exactly the price of 50 is enough. With 49 it fails, although the other currencies
  // show 1000, so only the row's own currency counts.
  EXPECT_TRUE(CanPayExchange(*table.Get(1), [](int32_t money) { return money == 1 ? 50 : 0; }));
  EXPECT_FALSE(CanPayExchange(*table.Get(1), [](int32_t money) { return money == 1 ? 49 : 1000; }));
  MaterialConfig::LoadInstance("4$3$-1$Crystal_Name$Crystal_Intro$$$$$$$$$$");
  EXPECT_EQ(AnniversaryRewardIntroductionTerm(*table.Get(3)), "Config/MaterialConfig/Crystal_Intro");
  // Type 7 is looked up in CardConfig; a result of 0 means the error text begins with that table's
  // name.
  EXPECT_EQ(test::ErrorOf([&] { AnniversaryRewardIntroductionTerm(*table.Get(1)); }).find("CardConfig"), 0u);
}

TEST(FireBook, EachSlotTakesItsOwnLevelAndIndex) {
  // The second column is the level and the third the slot, counted from 1. The first slot has
  // level 2 and finds T21; the second has level 1 and finds T12.
  FireBookConfig::LoadInstance(
      "1$1$1$10$0$T11\n2$1$2$20$0$T12\n3$2$1$15$0$T21\n4$2$2$25$0$T22\n5$3$1$30$0$T31");
  const int32_t levels[] = {2, 1};
  const auto cells = FireBookCells(levels);
  ASSERT_EQ(cells.size(), 2u);
  EXPECT_EQ(cells[0]->Name_I2Localize, "T21");
  EXPECT_EQ(cells[1]->Name_I2Localize, "T12");
  const int32_t none[] = {9};
  // A level without a row adds no cell, so the result can be shorter than the input.
  EXPECT_TRUE(FireBookCells(none).empty());
}

TEST(FireBook, ProgressColourChangesAtTheTarget) {
  // The colour switches once the count equals the target, and the tag wraps the count only.
  EXPECT_EQ(FireBookProgressText(9, 10), "<color=#FF0006>9</color>/10");
  EXPECT_EQ(FireBookProgressText(10, 10), "<color=#4EE682>10</color>/10");
  EXPECT_EQ(FireBookProgressText(12, 10), "<color=#4EE682>12</color>/10");
}

}  // namespace
}  // namespace config
