// Satisfied conditions: compare types, the stepped count packed into one number, the card filter.
#include <gtest/gtest.h>

#include <limits>

#include "config/combat/SatisfiedCompare.h"
#include "config/core/ConfigError.h"

namespace config {
namespace {

// These tests fix how a satisfied condition is evaluated and how one is built from a config row. A
// parameterised table covers the comparison itself, and later tests build counted and listed
// conditions with the Row and L helpers. A counted condition carries its own compare type and
// number, and one test passes these straight back into SatisfiedCompare to prove that packing and
// unpacking agree. The card filter at the end uses a different packing, by decimal digits of a
// single number.
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

// The result is an int, not a bool: types 0 and -4 return a count that can be negative, while
// types 1 to 4 return 0 or 1.
struct CompareCase {
  int32_t compareType, value, num, result;
};

class SatisfiedCompareCases : public ::testing::TestWithParam<CompareCase> {};

TEST_P(SatisfiedCompareCases, Result) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(SatisfiedCompare(c.compareType, c.value, c.num, "GoldSatisfied"), c.result)
      << "type " << c.compareType << " v " << c.value << " n " << c.num;
}

// For 30002 the base is 3 and the step 2, so value 5 gives (5 - 3) / 2 = 1 and value 1 gives -2 /
// 2 = -1. A step of 0 (30000) yields 0 instead of dividing. 7 unpacks to base 0 and step 7, so 25
// gives 3, and -30002 to base -3 and step -2, so 5 gives 8 / -2 = -4. For type 4, kMin - 1 wraps
// to kMax and passes, while kMax + 1 wraps to kMin and does not.
INSTANTIATE_TEST_SUITE_P(
    Types, SatisfiedCompareCases,
    ::testing::Values(
        // 0: v / n toward zero, 0 for n == 0
        CompareCase{0, 10, 3, 3}, CompareCase{0, -7, 2, -3}, CompareCase{0, 50, 50, 1}, CompareCase{0, 49, 50, 0},
        CompareCase{0, 5, 0, 0}, CompareCase{0, kMin, -1, kMin},
        // 1, 2, 3: equal, at least, at most
        CompareCase{1, 3, 3, 1}, CompareCase{1, 3, 4, 0}, CompareCase{2, 100, 100, 1}, CompareCase{2, 99, 100, 0},
        CompareCase{3, 5, 5, 1}, CompareCase{3, 6, 5, 0},
        // 4: v - n not negative, in 32-bit arithmetic (so it wraps, unlike 2)
        CompareCase{4, 3, 3, 1}, CompareCase{4, 2, 3, 0}, CompareCase{4, kMin, 1, 1}, CompareCase{4, kMax, -1, 0},
        // -4: n = base * 10000 + step; (v - base) / step
        CompareCase{-4, 3, 30002, 0}, CompareCase{-4, 4, 30002, 0}, CompareCase{-4, 5, 30002, 1},
        CompareCase{-4, 6, 30002, 1}, CompareCase{-4, 7, 30002, 2}, CompareCase{-4, 8, 30002, 2},
        CompareCase{-4, 1, 30002, -1}, CompareCase{-4, 9, 30000, 0}, CompareCase{-4, 25, 7, 3},
        CompareCase{-4, 5, -30002, -4}));

// The caller's class name appears only in the error text. -4 is the one negative type accepted, so
// -1 and -3 must fail although 1 and 3 are valid.
TEST(SatisfiedCompare, OtherTypesFailWithTheClassName) {
  for (const int32_t type : {5, -1, -3, 100}) {
    EXPECT_FALSE(IsSatisfiedCompareType(type));
    try {
      SatisfiedCompare(type, 1, 1, "CardSatisfied");
      ADD_FAILURE() << type;
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), "CardSatisfied没有CompareType " + std::to_string(type));
    }
  }
  for (const int32_t type : {-4, 0, 1, 2, 3, 4}) EXPECT_TRUE(IsSatisfiedCompareType(type));
}

TEST(SatisfiedCompare, ItemTypesWithAClass) {
  // The loop runs past both ends of the range, so the codes just outside 0 to 21 are checked along
  // with the gaps at 8, 11 and 16.
  for (int32_t code = -2; code <= 23; ++code) {
    const bool expected = code >= 0 && code <= 21 && code != 8 && code != 11 && code != 16;
    EXPECT_EQ(HasSatisfiedClass(code), expected) << code;
  }
  // Rows store these codes as plain numbers, so the enum values must not shift. All is -1 and
  // therefore has no class of its own.
  EXPECT_EQ(static_cast<int32_t>(SatisfiedCheckType::All), -1);
  EXPECT_EQ(static_cast<int32_t>(SatisfiedCheckType::CardEquipNum), 20);
}

// Lists are taken by value and moved into the row. Passing nullptr leaves a list absent, which the
// tests below use for empty cells.
SatisfiedConfigRow Row(ConfigList<int32_t> compare, ConfigList<int32_t> itemType, ConfigList<int32_t> num,
                       int32_t everyItemType, int32_t everyNum, int32_t extra = 0) {
  SatisfiedConfigRow row;
  row.ID = "Sat";
  row.CompareType = std::move(compare);
  row.ItemType = std::move(itemType);
  row.Num = std::move(num);
  row.EveryItemType = everyItemType;
  row.EveryNum = everyNum;
  row.Extra = extra;
  return row;
}

ConfigList<int32_t> L(std::vector<int32_t> v) { return MakeConfigList(std::move(v)); }

TEST(SatisfiedConditions, FirstCompareTypeFourCountsStepsAboveTheBase) {
  // Three or four held cards count 0, five or six 1, seven or eight 2.
  const auto row = Row(L({4}), L({1}), L({3}), 1, 2, 29);
  // The leading type 4 selects the stepped form: type -4, with Num's first entry 3 as base and
  // EveryNum 2 as step, packed as 3 * 10000 + 2 = 30002.
  const auto counted = CountedSatisfiedCondition(row);
  ASSERT_TRUE(counted);
  EXPECT_EQ(counted->itemType, 1);
  EXPECT_EQ(counted->compareType, -4);
  EXPECT_EQ(counted->num, 30002);
  EXPECT_EQ(counted->extra, 29);
  const int32_t expected[] = {0, 0, 1, 1, 2, 2};
  for (int32_t cards = 3; cards <= 8; ++cards) {
    EXPECT_EQ(SatisfiedCompare(counted->compareType, cards, counted->num, "CardSatisfied"), expected[cards - 3]);
  }
  // The same row read as a listed condition keeps type 4 and the plain number 3; only the counted
  // form packs them.
  const SatisfiedCondition listed = ListedSatisfiedCondition(row, 0);
  EXPECT_EQ(listed.itemType, 1);
  EXPECT_EQ(listed.compareType, 4);
  EXPECT_EQ(listed.num, 3);
  EXPECT_EQ(listed.extra, 29);
}

TEST(SatisfiedConditions, OtherwiseWholeMultiplesOrNone) {
  // With any other leading type the count divides by EveryNum, so 50 is used and the list's 100 is
  // ignored. Absent lists give the same form, and an EveryNum of 0 gives no counted condition even
  // when the leading type is 4.
  const auto multiples = CountedSatisfiedCondition(Row(L({2}), L({2}), L({100}), 2, 50));
  ASSERT_TRUE(multiples);
  EXPECT_EQ(multiples->compareType, 0);
  EXPECT_EQ(multiples->num, 50);
  const auto noList = CountedSatisfiedCondition(Row(nullptr, nullptr, nullptr, 5, 10));
  ASSERT_TRUE(noList);
  EXPECT_EQ(noList->itemType, 5);
  EXPECT_EQ(noList->compareType, 0);
  EXPECT_FALSE(CountedSatisfiedCondition(Row(L({4}), L({1}), L({3}), 1, 0)));
}

TEST(SatisfiedConditions, ShortListsAreIndexErrors) {
  // A leading type 4 needs a base from Num, so a missing Num list throws. The next two lines read
  // index 1 where first ItemType and then Num has a single entry.
  EXPECT_THROW(CountedSatisfiedCondition(Row(L({4}), L({1}), nullptr, 1, 2)), std::out_of_range);
  EXPECT_THROW(ListedSatisfiedCondition(Row(L({2, 2}), L({1}), L({3, 4}), 0, 0), 1), std::out_of_range);
  EXPECT_THROW(ListedSatisfiedCondition(Row(L({2, 2}), L({1, 2}), L({3}), 0, 0), 1), std::out_of_range);
  EXPECT_EQ(PackSteppedNum(3, 2), 30002);
  // The sign belongs to the base alone: -3 * 10000 + 2 = -29998.
  EXPECT_EQ(PackSteppedNum(-3, 2), -29998);
}

TEST(SatisfiedCardFilter, UnitsDigitRarityRestCardType) {
  // A units digit of 9 accepts any rarity, and a remainder of 0 accepts any card type. So 29 means
  // type 2 of any rarity, 20 means type 2 of rarity 0, and 9 accepts both freely.
  struct Case {
    int32_t extra, rarity, cardType;
    bool matches;
  } cases[] = {
      {3, 3, 7, true},   {3, 2, 7, false},  // rarity 3 of any type
      {29, 0, 2, true},  {29, 4, 2, true},  {29, 4, 3, false},  // type 2, any rarity
      {20, 0, 2, true},  {20, 1, 2, false},                     // type 2 of rarity 0
      {9, 5, 8, true},                                          // any card with a package row
      {0, 0, 5, true},   {0, 1, 5, false},                      // rarity 0 of any type
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SatisfiedCardFilter::FromExtra(c.extra).Matches(c.rarity, c.cardType), c.matches)
        << c.extra << " " << c.rarity << " " << c.cardType;
  }
  // Only the last digit is the rarity, so the card type may have several digits: 123 splits into 3
  // and 12.
  const SatisfiedCardFilter filter = SatisfiedCardFilter::FromExtra(123);
  EXPECT_EQ(filter.rarity, 3);
  EXPECT_EQ(filter.cardType, 12);
}

}  // namespace
}  // namespace config
