// The title held, the level road, claim states, head and frame order and honour grades.
#include <gtest/gtest.h>

#include "config/ConfigTestSupport.h"
#include "config/meta/PlayerLevelRules.h"
#include "config/tables/OpenTreasureConfig.h"

namespace config {
namespace {

// Each row is ID, name, packed colour, icon. The held title is the one whose ID the certificate
// count has reached, so 29 still gives 10 and 30 gives 30. A count below the first ID, such as 9,
// falls back to the first title instead of null.
TEST(PlayerTitle, TitleWalk) {
  PlayerLevelTitleConfig::LoadInstance("10$A$16711680$i/a\n30$B$65280$i/b\n60$C$255$i/c");
  const struct {
    int64_t certificates;
    int32_t title;
  } cases[] = {{0, 10}, {9, 10}, {10, 10}, {29, 10}, {30, 30}, {59, 30}, {60, 60}, {1000, 60}};
  for (const auto& c : cases) EXPECT_EQ(HeldTitle(c.certificates)->ID, c.title) << c.certificates;
  // 16711680 is 255 * 65536, so the decimal unpacks to full red, while plain 255 fills only the
  // lowest byte, blue.
  EXPECT_EQ(TitleColor(*HeldTitle(0)), (Rgb{255, 0, 0}));
  EXPECT_EQ(TitleColor(*HeldTitle(60)), (Rgb{0, 0, 255}));
  EXPECT_EQ(LevelTitle(30)->Name_I2Localize, "B");
  // LevelTitle matches the ID exactly and gives null between rows, where HeldTitle would settle on
  // the lower title.
  EXPECT_EQ(LevelTitle(20), nullptr);
}

TEST(PlayerTitle, WalkDoesNotStopEarly) {
  // Rows out of order: the last qualifying row in file order wins.
  PlayerLevelTitleConfig::LoadInstance("0$A$0$a\n50$B$0$b\n20$C$0$c");
  // At 60 the IDs 0, 50 and 20 have all been reached, yet 20 is returned. The highest title is
  // held only if the table lists its IDs in ascending order.
  EXPECT_EQ(HeldTitle(60)->ID, 20);
  PlayerLevelTitleConfig::LoadInstance("");
  EXPECT_EQ(HeldTitle(5), nullptr);
}

TEST(LevelRoad, ScrollPosition) {
  // The step is 10, so 25 certificates scroll to 25 / 10 = 2. An unclaimed level takes precedence:
  // the lowest one, 10, scrolls to 1, and 30 scrolls to 3 even when only 5 certificates are held.
  PlayerLevelConfig::LoadInstance("0$$0$$0$$\n10$$0$$0$$\n20$$0$$0$$\n30$$0$$0$$");
  const struct {
    int64_t certificates;
    std::set<int32_t> unclaimed;
    int position;
  } cases[] = {{25, {}, 2}, {25, {10}, 1}, {25, {20, 10}, 1}, {0, {}, 0}, {9, {}, 0}, {30, {}, 3}, {5, {30}, 3}};
  for (const auto& c : cases) {
    const auto road = LevelRoadOf(c.certificates, c.unclaimed);
    ASSERT_TRUE(road);
    EXPECT_EQ(road->scrollPosition, c.position) << c.certificates;
    EXPECT_EQ(road->step, 10);
    EXPECT_EQ(road->positions, 5);
  }
  // Progress is measured in thousandths of a step: 25 * 1000 / 10 = 2500.
  EXPECT_EQ(LevelRoadOf(25, {})->progressThousandths, 2500);
}

TEST(LevelRoad, ATableWithoutAStepHasNoRoad) {
  // An empty table, a single row, or a second ID that is zero or negative gives no usable step to
  // divide by, so the result is empty.
  for (const char* text : {"", "0$$0$$0$$", "3$$0$$0$$\n0$$0$$0$$", "5$$0$$0$$\n-5$$0$$0$$"}) {
    PlayerLevelConfig::LoadInstance(text);
    EXPECT_FALSE(LevelRoadOf(25, {})) << text;
  }
}

TEST(LevelRoad, ClaimStates) {
  const std::set<int32_t> unclaimed = {30};
  EXPECT_EQ(LevelClaimOf(20, 20, unclaimed), LevelClaim::Claimed);  // reached and not listed: claimed
  EXPECT_EQ(LevelClaimOf(30, 20, unclaimed), LevelClaim::Claimable);  // listed, even below its ID
  EXPECT_EQ(LevelClaimOf(40, 20, unclaimed), LevelClaim::Locked);
  EXPECT_EQ(LevelClaimOf(10, 20, unclaimed), LevelClaim::Claimed);
}

TEST(LevelRoad, RewardKindsAndChestPicture) {
  // The third column picks the kind: 0 item, 1 chest, 2 feature. For a chest the fifth column is
  // the key into OpenTreasureConfig, so level 20 leads to chest 3.
  PlayerLevelConfig::LoadInstance("0$$0$$0$$\n10$s$0$Diamond_100$0$$\n20$$1$$3$$\n30$u$2$$21$$\n40$$1$$9$$");
  OpenTreasureConfig::LoadInstance("3$2$0$$$Gold");
  const auto& table = PlayerLevelConfig::Current();
  EXPECT_EQ(LevelRewardKindOf(*table.Get(10)), LevelRewardKind::Item);
  EXPECT_EQ(LevelRewardKindOf(*table.Get(20)), LevelRewardKind::Chest);
  EXPECT_EQ(LevelRewardKindOf(*table.Get(30)), LevelRewardKind::Feature);
  // The first number is the 2 in the chest row's second column; the last one follows the claim
  // state.
  EXPECT_EQ(LevelChestPicture(*table.Get(20), LevelClaim::Locked), "ChestTreasure/chestRewardLIcon_2_0");
  EXPECT_EQ(LevelChestPicture(*table.Get(20), LevelClaim::Claimable), "ChestTreasure/chestRewardLIcon_2_1");
  EXPECT_EQ(LevelChestPicture(*table.Get(20), LevelClaim::Claimed), "ChestTreasure/chestRewardLIcon_2_2");
  // Level 40 names chest 9, which is not loaded, so the lookup error surfaces instead of a picture
  // path.
  EXPECT_EQ(test::ErrorOf([&] { LevelChestPicture(*table.Get(40), LevelClaim::Locked); }), "OpenTreasureConfig 9 找不到");
}

TEST(PlayerHead, OwnedFirstInReplyOrderEachOnce) {
  PlayerHeadConfig::LoadInstance("10000$h/a$0$a$\n10001$h/b$1$b$\n10002$h/c$2$c$\n10003$h/d$3$d$");
  // The repeated 10003 must appear once, at its first place; heads not owned then follow in file
  // order.
  const std::vector<std::string> owned = {"10003", "10000", "10003"};
  EXPECT_EQ(HeadOrder(owned), (std::vector<std::string>{"10003", "10000", "10001", "10002"}));
  EXPECT_EQ(HeadOrder({}), (std::vector<std::string>{"10000", "10001", "10002", "10003"}));
  PlayerHeadFrameConfig::LoadInstance("12000$f/a$0$a$\n12001$f/b$1$b$");
  const std::vector<std::string> frames = {"12001"};
  EXPECT_EQ(FrameOrder(frames), (std::vector<std::string>{"12001", "12000"}));
}

TEST(PlayerHead, Selection) {
  const std::vector<std::string> owned = {"10000", "10001"};
  EXPECT_EQ(HeadChoiceOf("10002", owned, "10000"), HeadChoice::NotUnlocked);
  EXPECT_EQ(HeadChoiceOf("10000", owned, "10000"), HeadChoice::Wearing);
  EXPECT_EQ(HeadChoiceOf("10001", owned, "10000"), HeadChoice::CanSave);
}

TEST(Honour, GradeWords) {
  // The pairs 89/90 and 98/99 pin both grade borders; each border value already belongs to the
  // higher grade.
  const struct {
    int32_t percent;
    std::string_view term;
  } cases[] = {{0, "初级"}, {89, "初级"}, {90, "中级"}, {98, "中级"}, {99, "高级"}, {100, "高级"}};
  for (const auto& c : cases) EXPECT_EQ(HonorGradeTerm(c.percent), c.term) << c.percent;
}

}  // namespace
}  // namespace config
