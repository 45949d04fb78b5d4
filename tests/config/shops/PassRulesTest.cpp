// Season passes, the advanced pass preview, posters and forge recipes.
#include <gtest/gtest.h>

#include <map>

#include "config/shops/PassRules.h"

namespace config {
namespace {

TEST(SeasonPass, SeasonsKeepTheirOwnRowsInFileOrder) {
  // The second column is the level and the third the season, so season 1 owns rows 1 and 3.
  SeasonWarTokenConfig::LoadInstance(
      "1$1$1$0$$1$0$4$$1$0\n2$1$2$0$$1$0$4$$1$0\n3$2$1$0$$2$1$4;7$;c$5;1$0;1\n4$2$2$0$$1$0$4$$1$0");
  const auto season = SeasonRows(1);
  ASSERT_EQ(season.size(), 2u);
  EXPECT_EQ(season[0]->ID, 1);
  EXPECT_EQ(season[1]->ID, 3);
}

TEST(SeasonPass, Milestones) {
  // The next multiple of five strictly above the level, capped at the maximum: 10 gives 15, while
  // 50 stays at 50.
  EXPECT_EQ(MilestoneLevel(7, 50), 10);
  EXPECT_EQ(MilestoneLevel(10, 50), 15);
  EXPECT_EQ(MilestoneLevel(0, 50), 5);
  EXPECT_EQ(MilestoneLevel(50, 50), 50);
}

TEST(SeasonPass, BuyLevelPreviewGroupsHighlightedRewardsFirst) {
  SeasonWarTokenConfig::LoadInstance(
      "1$1$1$0$$10$0$4$$1$0\n"
      "2$2$1$2$$20$1$4;7$;c$5;1$0;1\n"
      "3$3$1$0$$30$0$4$$6$1");
  const auto season = SeasonRows(1);
  // Level 1 is already held, so only levels 2 and 3 count. Highlighted special rewards come first,
  // then highlighted common ones, then the plain special and plain common ones. Without the
  // special track just the two common rewards remain.
  EXPECT_EQ(BuyLevelPreview(season, 1, 3, true),
            (std::vector<PassReward>{{7, "c", 1}, {4, "", 6}, {2, "", 20}, {4, "", 5}, {0, "", 30}}));
  EXPECT_EQ(BuyLevelPreview(season, 1, 3, false), (std::vector<PassReward>{{2, "", 20}, {0, "", 30}}));
}

TEST(AdvancedPass, ColumnsEndAtTheirFirstRowBelowOne) {
  // For season 1 the common counts are 1, 0, 4: the column stops at the 0, and the later 4 is not
  // shown. The special counts 3, 5, 0 give two rows.
  WarTokenAdvancedConfig::LoadInstance(
      "1$1$7$a$1$$0$$3$\n2$2$0$$9$$0$$9$\n3$1$0$$0$$3$$5$\n4$1$0$$4$$3$$0$\n5$3$0$$0$$3$$1$");
  const AdvancedPassColumns one = AdvancedPassColumnsOf(1);
  EXPECT_EQ(one.common.size(), 1u);
  EXPECT_EQ(one.special.size(), 2u);
  EXPECT_EQ(one.special[1]->ID, 3);
  EXPECT_TRUE(AdvancedPassColumnsOf(3).common.empty());
}

TEST(Poster, ButtonByShowType) {
  // The last column decides the button: 0 buys, 1 opens the season pass, and 2 does nothing.
  LogInPosterConfig::LoadInstance("a$x.png$y.png$1000000$0\nb$$$0$1\nc$$$0$2");
  EXPECT_EQ(PosterButtonOf(*LogInPosterConfig::Current().Get("a")), PosterButton::Buy);
  EXPECT_EQ(PosterButtonOf(*LogInPosterConfig::Current().Get("b")), PosterButton::OpenSeasonPass);
  EXPECT_EQ(PosterButtonOf(*LogInPosterConfig::Current().Get("c")), PosterButton::Nothing);
}

TEST(Forge, LockAffordabilityTabsAndOutcomes) {
  ForgingConfig::LoadInstance(
      "a$0;101$;$100;5$103$201$\nb$0$$1$100$201$\nc$$$$103$201$\nd$0$$1$105$201$\n"
      "p$2$$1$200$202$\nx$0$$1$99$201$\ny$0$$1$150$201$");
  const auto& table = ForgingConfig::Current();
  std::map<int, int64_t> held = {{0, 100}, {101, 4}};
  const auto holdings = [&](int money) { return held[money]; };
  EXPECT_TRUE(IsRecipeLocked(0));
  EXPECT_FALSE(IsRecipeLocked(1));
  // Recipe a needs 100 of currency 0 and 5 of 101. Each cost must be met, so 4 of 101 is too few
  // and 5 is just enough.
  EXPECT_FALSE(IsRecipeAffordable(*table.Get("a"), holdings));
  held[101] = 5;
  EXPECT_TRUE(IsRecipeAffordable(*table.Get("a"), holdings));
  // A recipe without costs counts as not affordable, not as free.
  EXPECT_FALSE(IsRecipeAffordable(*table.Get("c"), holdings));
  // Tabs follow the first appearance in the file, each kind once; kind 200, the potion recipe,
  // gets no tab.
  EXPECT_EQ(ForgeKindTabs(), (std::vector<int>{103, 100, 105, 99, 150}));
  EXPECT_EQ(ForgeOutcomeOf(*table.Get("p")), ForgeOutcome::Potion);
  EXPECT_EQ(ForgeOutcomeOf(*table.Get("y")), ForgeOutcome::Weapon);
  // Recipes x and y differ only in kind, 99 against 150, so the kind decides between nothing and a
  // weapon.
  EXPECT_EQ(ForgeOutcomeOf(*table.Get("x")), ForgeOutcome::Nothing);
}

}  // namespace
}  // namespace config
