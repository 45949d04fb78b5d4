// Card package levels: slots aligned across levels, per-level prices, card ids split into base
// and level, and the grade cut of a package's cards.
#include <gtest/gtest.h>

#include "config/cards/CardPackageGrades.h"
#include "config/cards/CardPackageLevelData.h"
#include "config/core/ConfigError.h"

namespace config {
namespace {

// Renders an empty slot as "-" so that its position shows in the comparison.
std::vector<std::string> SlotIds(const std::vector<CardPackageLevelData::Slot>& slots) {
  std::vector<std::string> ids;
  for (const auto& slot : slots) ids.push_back(slot ? slot->cardRow->ID : "-");
  return ids;
}

class CardPackageLevelDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the listed IDs exist as cards, so a package in these tests has to use them unless it is
    // meant to fail, as the one with Nope is.
    CardConfig::LoadInstance(
        "A$$$$$$$$$0$0$$$$0$0\nB$$$$$$$$$0$0$$$$0$0\nC$$$$$$$$$0$0$$$$0$0\n"
        "A2$$$$$$$$$0$0$$$$0$0\nB2$$$$$$$$$0$0$$$$0$0\nQ1$$$$$$$$$0$0$$$$0$0\n"
        "Fire_FlameFusionCard3$$$$$$$$$0$0$$$$0$0\n123$$$$$$$$$0$0$$$$0$0\n"
        "Big99999999999$$$$$$$$$0$0$$$$0$0");
  }
  static void Packages(const std::string& text) { CardPackageConfig::LoadInstance(text); }
};

TEST_F(CardPackageLevelDataTest, LevelsEndAtTheFirstMissingLevel) {
  // Level 0 is the row P itself and level 1 is P1. P2 is missing, so the search ends there and P3
  // with its price of 300 is never used.
  Packages("P$A$1$0$$$$$2$100$\nP1$A2$1$0$$$$$2$200$\nP3$B$1$0$$$$$2$300$");
  const CardPackageLevelData data("P");
  EXPECT_EQ(data.moneyNumList, (std::vector<int>{100, 200}));
  EXPECT_EQ(data.moneyTypeList, (std::vector<int>{2, 2}));
  EXPECT_FALSE(data.IsMaxLevel(0));
  EXPECT_TRUE(data.IsMaxLevel(1));
  EXPECT_EQ(data.GetRow(1)->ID, "P1");
  // An index past the last level gives null instead of an error.
  EXPECT_EQ(data.GetRow(2), nullptr);
  EXPECT_EQ(data.baseCardPackageRow, CardPackageConfig::Current().Get("P"));
}

TEST_F(CardPackageLevelDataTest, SlotsAddedLaterAreEmptyInEarlierLevels) {
  Packages("P$A;B$1;1$0$$$$$0$0$\nP1$A2;B2;C$1;1;1$0$$$$$0$0$");
  const CardPackageLevelData data("P");
  // Slots are matched by position across levels. Level 1 has a third card, so level 0 gets an
  // empty third slot and both lists have the same length.
  EXPECT_EQ(SlotIds(data.cardListList[0]), (std::vector<std::string>{"A", "B", "-"}));
  EXPECT_EQ(SlotIds(data.cardListList[1]), (std::vector<std::string>{"A2", "B2", "C"}));
}

TEST_F(CardPackageLevelDataTest, ALaterShorterLevelPadsNothing) {
  Packages("P$A;B;C$1;1;1$0$$$$$0$0$\nP1$A2;B2$1;1$0$$$$$0$0$");
  const CardPackageLevelData data("P");
  EXPECT_EQ(data.cardListList[0].size(), 3u);
  // Padding reaches only earlier levels, so a later level can be shorter and code must not index
  // it by the size of level 0.
  EXPECT_EQ(data.cardListList[1].size(), 2u);
}

TEST_F(CardPackageLevelDataTest, SpecialEntriesAppendTheirRowsCards) {
  // The special cell ";Q" has an empty part, which adds nothing, and Q, which names another
  // package row whose cards follow the package's own.
  Packages("P$A$1$0$;Q$$$$0$0$\nQ$Q1$1$0$$$$$0$0$");
  const CardPackageLevelData data("P");
  EXPECT_EQ(SlotIds(data.cardListList[0]), (std::vector<std::string>{"A", "Q1"}));
}

TEST_F(CardPackageLevelDataTest, ALevelWithoutCardsHasNoOwnSlots) {
  Packages("P$A$1$0$$$$$0$0$\nP1$$$0$$$$$0$5$");
  const CardPackageLevelData data("P");
  // A row without cards still counts as a level; it just has no slots of its own.
  EXPECT_EQ(data.cardListList.size(), 2u);
  EXPECT_TRUE(data.cardListList[1].empty());
}

TEST_F(CardPackageLevelDataTest, MissingRowsFailWithTheTablesMessage) {
  Packages("P$Nope$1$0$$$$$0$0$\nS$A$1$0$X$$$$0$0$");
  // Three different lookups fail here: the package itself, then a card named by P, then a special
  // entry named by S. The message names the table that was searched and the missing ID.
  EXPECT_THROW(CardPackageLevelData("Z"), ConfigError);
  try {
    CardPackageLevelData data("P");
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "CardConfig Nope 找不到");
  }
  try {
    CardPackageLevelData data("S");
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "CardPackageConfig X 找不到");
  }
}

struct CardIdCase {
  const char* id;
  const char* base;
  int level;
};

class CardDataCases : public ::testing::TestWithParam<CardIdCase> {
 protected:
  void SetUp() override {
    CardConfig::LoadInstance("A$$$$$$$$$0$0$$$$0$0\nFire_FlameFusionCard3$$$$$$$$$0$0$$$$0$0\n123$$$$$$$$$0$0$$$$0$0");
  }
};

TEST_P(CardDataCases, SplitsTrailingDigits) {
  const CardPackageLevelData::CardData card(GetParam().id);
  EXPECT_EQ(card.baseCardId, GetParam().base);
  EXPECT_EQ(card.level, GetParam().level);
  // The row is looked up by the full ID, not by the base left after removing the digits.
  EXPECT_EQ(card.cardRow->ID, GetParam().id);
}

// Only digits at the end are split off. Without any the level is 0, and an ID made only of digits
// has an empty base.
INSTANTIATE_TEST_SUITE_P(Ids, CardDataCases,
                         ::testing::Values(CardIdCase{"Fire_FlameFusionCard3", "Fire_FlameFusionCard", 3},
                                           CardIdCase{"A", "A", 0}, CardIdCase{"123", "", 123}));

TEST(CardData, DigitsPastAnIntFailTheConversion) {
  // The row exists, so the failure can come only from the level: 99999999999 is beyond the int
  // range. The message holds just the digits, not the whole ID.
  CardConfig::LoadInstance("Big99999999999$$$$$$$$$0$0$$$$0$0");
  try {
    CardPackageLevelData::CardData card("Big99999999999");
    ADD_FAILURE() << "no error";
  } catch (const ConfigError& e) {
    EXPECT_STREQ(e.what(), "99999999999Can not Translate To int");
  }
}

TEST(CardGrades, NamedGradesInTheirOrderWithTheirWeights) {
  // The bounds 2;5;9 cut the nine cards into c0 to c1, c2 to c4 and c5 to c8. Each weight equals
  // its card's number, so a weight that got separated from its card would show.
  CardPackageConfig::LoadInstance("P$c0;c1;c2;c3;c4;c5;c6;c7;c8$0;1;2;3;4;5;6;7;8$0$$2;5;9$$$0$0$");
  const auto& row = *CardPackageConfig::Current().Get("P");
  // Grades come out in the order asked for, so 1 and then 0 puts c2 to c4 ahead of c0 and c1.
  const GradedCards cut = CutToGrades(row, MakeConfigList<int32_t>({1, 0}));
  EXPECT_EQ(cut.cards, (std::vector<std::string>{"c2", "c3", "c4", "c0", "c1"}));
  EXPECT_EQ(cut.weights, (std::vector<int>{2, 3, 4, 0, 1}));
  // A null grade list means no cut, so all nine cards stay. Three bounds make grades 0 to 2, so
  // asking for grade 3 throws.
  EXPECT_EQ(CutToGrades(row, nullptr).cards.size(), 9u);
  EXPECT_THROW(CutToGrades(row, MakeConfigList<int32_t>({3})), std::out_of_range);
}

}  // namespace
}  // namespace config
