/*
 * Checks the stat limits taken from the settings table and the random choices that build a
 * computer player. A test loads small config tables from text into the shared config instances and
 * then calls static managers, so results depend on the tables loaded last. Randomness is handed in
 * as a callable: the scripted source returns chosen values and also notes the ranges it was asked
 * for, so both the bounds and the outcome can be checked. Captured log lines show whether a
 * fallback was reported.
 */
#include <gtest/gtest.h>

#include "battle/match/AIRandomManager.h"
#include "battle/match/PropertyLimitManager.h"
#include "battle/match/MatchTestSupport.h"
#include "common/LogCapture.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/PropertyStrengthenConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"

namespace match {
namespace {

using sim::FP;

// rfind with position 0 can match only at the very start, so this is a prefix test that doesn't
// search the rest of the line. The bool result adds 0 or 1 to the count.
size_t ErrorsStartingWith(const testcommon::LogCapture& logs, const std::string& start) {
  size_t n = 0;
  for (const auto& [type, line] : logs.Entries()) n += type == engine::LogType::Error && line.rfind(start, 0) == 0;
  return n;
}

TEST(PropertyLimits, DefaultsStayWithoutSettingsRows) {
  testcommon::LogCapture logs;
  config::BaseSettingConfig::LoadInstance("Other$0$0$1$$$$\n");
  // The limits are static and outlive a test. Without this reset, a value set by an earlier test
  // would pass for a default, because Init leaves a limit alone when its row is missing.
  PropertyLimitManager::ResetDefaults();
  PropertyLimitManager::Init();
  EXPECT_EQ(PropertyLimitManager::DodgeLimit, 500);
  EXPECT_EQ(PropertyLimitManager::CriticalDamageMulLimit, 10000);
  EXPECT_EQ(PropertyLimitManager::DamageMulLimit, 5000);
  EXPECT_EQ(PropertyLimitManager::MoveSpeedLimit, FP(20));
  EXPECT_EQ(PropertyLimitManager::MoveSpeedLimitMin, FP(0));
  EXPECT_EQ(PropertyLimitManager::AttackIntervalLimit.RawValue(), 50LL * 0x418937);
  EXPECT_EQ(PropertyLimitManager::ReduceReloadTimePercentLimit, 80);
  EXPECT_EQ(PropertyLimitManager::ReduceDamageLimit, FP(1));
  // One error per missing row: the only row loaded is Other, so nine lookups fail and none of them
  // may stop Init.
  EXPECT_EQ(ErrorsStartingWith(logs, "不存在基础上限配置"), 9u);
}

TEST(PropertyLimits, SettingsRowsOverrideInTheirUnits) {
  testcommon::LogCapture logs;
  config::BaseSettingConfig::LoadInstance(
      "MoveSpeedLimit$0$0$15000$$$$\n"
      "ReduceDamageLimit$0$0$1$$$$\n"
      "DodgeLimit$0$0$600$$$$\n"
      "AttackIntervalLimit$0$0$100$$$$\n"
      "DamageMulLimit$0$0$2147483647$$$$\n");
  PropertyLimitManager::ResetDefaults();
  PropertyLimitManager::Init();
  // Compared as raw integers, so no rounding can hide a wrong unit: the row's 15000 must appear as
  // exactly 15000 raw steps.
  EXPECT_EQ(PropertyLimitManager::MoveSpeedLimit.RawValue(), 15000LL * 0x418937);
  EXPECT_EQ(PropertyLimitManager::ReduceDamageLimit, FP(1));  // a whole number, not 0.001
  EXPECT_EQ(PropertyLimitManager::DodgeLimit, 600);
  // The float copy has to follow the fixed-point limit when a row changes it, or the two would
  // disagree about the same limit.
  EXPECT_FLOAT_EQ(PropertyLimitManager::AttackIntervalLimitF, PropertyLimitManager::AttackIntervalLimit.AsFloat());
  EXPECT_EQ(PropertyLimitManager::DamageMulLimit, 5000);  // int.MaxValue counts as missing
  // Puts the static limits back so that the overrides, such as dodge at 600, don't reach later
  // tests in the same process.
  PropertyLimitManager::ResetDefaults();
}

// ---- computer players ----

// A fixed sequence of draws; past its end every draw is the lowest value.
struct Draws {
  explicit Draws(std::vector<int> v) : values(std::move(v)) {}
  std::vector<int> values;
  size_t next = 0;
  std::vector<std::pair<int, int>> ranges;
  // The upper bound is exclusive, so a scripted value is clamped to min through max - 1: 99 asked
  // for in (0, 6) gives 5. The inner std::max keeps the clamp bounds in order for an empty range
  // such as (3, 3), where max - 1 would fall below min and std::clamp would be undefined.
  int operator()(int min, int max) {
    ranges.emplace_back(min, max);
    int v = next < values.size() ? values[next++] : min;
    return std::clamp(v, min, std::max(min, max - 1));
  }
};

class AIPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    config::BaseSettingConfig::LoadInstance(test::TableText(
        "BaseSettingConfig", {{"HeroTalentPage", {{"Value3", "1;2"}}},
                              {"NormalNewCardPackageCardNum", {{"Value1", "3"}}},
                              {"EditorNewCardPackageBaseCard", {{"Value2", "c1;c2;c3;c4"}}},
                              {"StrengthenNum", {{"Value3", "0;0;0;0;0;0"}}}}));
    config::TalentPageConfig::LoadInstance(
        test::TableText("TalentPageConfig", {{"1", {{"TalentID", "7;9"}}}, {"2", {{"TalentID", "11"}}}}));
    // Level is the most points a talent can take. Page 1 therefore holds 3 + 0 points and page 2
    // holds 1.
    config::TalentConfig::LoadInstance(test::TableText(
        "TalentConfig", {{"7", {{"Level", "3"}}}, {"9", {{"Level", "0"}}}, {"11", {{"Level", "1"}}}}));
    config::SkinConfig::LoadInstance(test::TableText("SkinConfig", {{"Hero1", {}}, {"Hero2", {}}, {"Hero3", {}}}));
    config::CardConfig::LoadInstance(test::TableText("CardConfig", {{"c1", {}}, {"c2", {}}, {"c3", {}}, {"c4", {}}}));
  }
  testcommon::LogCapture logs;
};

TEST_F(AIPlayerTest, LevelSkinAndTalentPointsAroundTheMastersRecord) {
  player::MyRoleData master;
  master.roleLevel = 10;
  AIRandomManager::Heroes heroes{{"Hero"}, [](int) { return 5; }};
  // Traced through the clamps: the second draw, 99, becomes level 5, the third becomes skin 3, the
  // fourth picks the first page and the fifth gives 4 talent points.
  Draws draws{{0, 99, 99, 0, 4}};
  // std::ref makes the manager draw from this very object. With a copy, the recorded ranges would
  // stay empty here.
  auto ai = AIRandomManager::GetAIRoleData(master, heroes, std::ref(draws));
  // Stops the test before the indexed reads below could run past the end of the vector.
  ASSERT_GE(draws.ranges.size(), 5u);
  EXPECT_EQ(draws.ranges[1], std::make_pair(0, 6));   // level 0 to 5
  EXPECT_EQ(draws.ranges[2], std::make_pair(0, 4));   // skin 0 to 3
  EXPECT_EQ(draws.ranges[3], std::make_pair(0, 2));   // the worn page
  EXPECT_EQ(draws.ranges[4], std::make_pair(-5, 5));  // points around the master's 0
  EXPECT_EQ(ai->roleLevel, 5);
  EXPECT_EQ(ai->curSkin, 3);
  EXPECT_EQ(ai->talentLevel, 4);
  // One page for each id in the setting "1;2"; the draw of 0 marks the first of them as worn.
  ASSERT_EQ(ai->myTalentPageDataList.size(), 2u);
  EXPECT_TRUE(ai->myTalentPageDataList[0]->isWear);
}

TEST_F(AIPlayerTest, StrengtheningTakesTheLargestGainWhileTheStatIsAtMostEight) {
  config::BaseSettingConfig::LoadInstance(test::TableText("BaseSettingConfig", {{"StrengthenNum", {{"Value3", "2;2"}}}}));
  // Hero number 1: steps 20000 to 20004 (strength, shield, attack, move speed, dodge).
  config::PropertyConfig::LoadInstance(test::TableText(
      "PropertyConfig", {{"Hero2", {{"Strength", "7"}, {"Shield", "9"}, {"Attack", "1"}, {"BaseMoveSpeed", "6500"},
                                    {"DodgeProbability", "60"}}}}));
  // Gains are compared on a common scale, not as raw numbers: 1000 of move speed weighs as much as
  // 2 of attack, and 30 of dodge as much as 1 of strength.
  config::PropertyAdditionConfig::LoadInstance(test::TableText(
      "PropertyAdditionConfig", {{"aS", {{"StrengthAdd", "1"}}}, {"aH", {{"ShieldAdd", "5"}}}, {"aA", {{"AttackAdd", "2"}}},
                                 {"aM", {{"BaseMoveSpeedAdd", "1000"}}}, {"aD", {{"DodgeProbabilityAdd", "30"}}}}));
  config::PropertyStrengthenConfig::LoadInstance(test::TableText(
      "PropertyStrengthenConfig", {{"20000", {{"PropertyAdditionConfig", "aS"}}}, {"20001", {{"PropertyAdditionConfig", "aH"}}},
                                   {"20002", {{"PropertyAdditionConfig", "aA"}}}, {"20003", {{"PropertyAdditionConfig", "aM"}}},
                                   {"20004", {{"PropertyAdditionConfig", "aD"}}}}));
  player::MyRoleData role;
  role.role = std::string("Hero");
  role.roleLevel = 2;
  // Filled by the call with the position of the chosen step in the returned list, not with the
  // step's id: 1 stands for 20002.
  int index = -1;
  Draws none{{}};
  // Shield is at 9 already: never offered. Gains 1, 2, 2, 1: attack and move speed tie at 2.
  EXPECT_EQ(AIRandomManager::GetCanAddStrengthen(role, 1, std::ref(none), index), (std::vector<int>{20000, 20002, 20003, 20004}));
  EXPECT_EQ(index, 1);  // the coin flip kept attack
  Draws heads{{1}};
  (void)AIRandomManager::GetCanAddStrengthen(role, 1, std::ref(heads), index);
  EXPECT_EQ(index, 2);  // the coin flip took move speed

  // Four points; attack (1) reaches 9 after four steps of 2, so the last goes elsewhere.
  role.myStrengthenIdList = {20002, 20002, 20002};
  Draws again{{}};
  // Three steps already bring attack to 1 + 3 * 2 = 7, still within eight, so the one point left
  // buys attack again. That makes 9, and the next candidate list no longer offers 20002.
  AIRandomManager::AddRandomStrengthen(role, 1, std::ref(again));
  EXPECT_EQ(role.myStrengthenIdList, (std::vector<int>{20002, 20002, 20002, 20002}));
  EXPECT_EQ(AIRandomManager::GetCanAddStrengthen(role, 1, std::ref(again), index), (std::vector<int>{20000, 20003, 20004}));
}

TEST_F(AIPlayerTest, TalentLoopEndsWhenNoDrawCanAddAPoint) {
  player::MyRoleData role;
  role.role = "Hero";
  role.talentLevel = 5;
  auto page = std::make_shared<player::MyTalentPageData>();
  page->row = config::TalentPageConfig::Current().Get(1);
  page->isWear = true;
  role.myTalentPageDataList.push_back(page);
  // Talent 7 takes three points, talent 9 none: the last two points find no candidate and the
  // loop ends with one error instead of drawing on.
  int calls = 0;
  // Takes the highest value of whatever range is asked for, and counts the draws so the test can
  // prove the loop is bounded.
  AIRandomManager::RandomInt alwaysNine = [&](int, int max) {
    ++calls;
    return max - 1;
  };
  AIRandomManager::AddRandomTalents(role, 0, 5, alwaysNine);
  EXPECT_LE(calls, AIRandomManager::kMaxEmptyTalentDraws + 1);
  EXPECT_EQ(ErrorsStartingWith(logs, "没有能加点的天赋"), 1u);
  // Five points were asked for, but the page ends at the three that talent 7 can hold.
  EXPECT_EQ(role.myTalentPageDataList[0]->GetTotalLevel(), 3);
}

TEST_F(AIPlayerTest, NameAndCardPackage) {
  // 123456 is exact in a float, and the name must show it as a whole number without decimals.
  EXPECT_EQ(AIRandomManager::GetPlayerName([](float, float) { return 123456.0f; }), "电脑!123456");
  Draws draws{{0, 0, 0}};
  // Too few owned cards and no list: the settings' base cards.
  auto package = AIRandomManager::GetPlayerNewCardPackage(std::nullopt, {"c1"}, std::ref(draws));
  // The size comes from the NormalNewCardPackageCardNum row. One owned card can't fill three
  // places.
  EXPECT_EQ(package.size(), 3u);
  for (int32_t pos : package) EXPECT_GE(pos, 0);
  // std::unique drops only neighbouring equals, so the positions must be sorted first. Drawing 0
  // each time must still not pick one card twice.
  std::sort(package.begin(), package.end());
  EXPECT_EQ(std::unique(package.begin(), package.end()), package.end());
  // A card missing from the card table gives -1.
  Draws first{{0, 0, 0}};
  // The list has exactly as many cards as the package needs, so the unknown "zz" is sure to be
  // among those picked.
  auto withMissing = AIRandomManager::GetPlayerNewCardPackage(std::vector<net::String>{"zz", "c2", "c3"}, {}, std::ref(first));
  EXPECT_NE(std::find(withMissing.begin(), withMissing.end(), -1), withMissing.end());
}

TEST_F(AIPlayerTest, TheRoomToolWritesEveryKeyOfTheComputerPlayer) {
  player::MyRoleData role;
  role.role = "Hero";
  role.skinArray = std::vector<int32_t>{};
  const auto t = AIRandomManager::AIPlayerProperties(50, role, "w", "电脑!1", {1, 2});
  EXPECT_EQ(t.size(), 11u);
  // Stored as a plain int32; the peer below reads the same 5 back as PlayerConnection::AI.
  EXPECT_EQ(*t.Find(room::Value("PlayerConnectionState50")), room::Value(int32_t{5}));
  EXPECT_EQ(*t.Find(room::Value("AIBehaviourTree50")), room::Value("NormalPlayerAITree"));
  // The master's write is applied by every peer.
  RoomCustomDataManager m;
  m.ClearData();
  // Feeds the table straight into the handler for property changes, so the keys written and the
  // keys parsed are checked against each other without a network.
  m.OnNuvonCustomRoomPropertiesChanged(t, 0);
  ASSERT_EQ(m.playerRoleDataDic.count(50), 1u);
  EXPECT_EQ(m.playerRoleDataDic.at(50)->role, std::optional<std::string>("Hero"));
  EXPECT_EQ(m.playerConnectionStateDic.at(50), PlayerConnection::AI);
}

}  // namespace
}  // namespace match
