// The sample combat rows under assets/Config load with every other table and agree with each
// other and with the rules the game reads them by.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/ConfigHelper.h"
#include "config/SampleTablesFixture.h"
#include "config/combat/LauncherArrays.h"
#include "config/combat/SatisfiedCompare.h"
#include "config/tables/ConfigTables.h"

namespace config {
namespace {

// A null list counts as length 0, so the length checks below can compare optional columns without
// a null test. A column that must have entries then fails its minimum when it is absent.
size_t SizeOf(const ConfigList<int32_t>& list) { return list ? list->size() : 0; }
size_t SizeOf(const ConfigList<std::string>& list) { return list ? list->size() : 0; }

using test::ExpectKeys;
using CombatSampleAssetsTest = test::SampleTablesTest;

TEST_F(CombatSampleAssetsTest, ContainersNameConditionsAndSkills) {
  // The class names a condition row may carry. A new condition class used by the sample rows must
  // be added here too, or this test fails.
  const std::set<std::string> conditionClasses = {"AttackIntervalSkillCondition", "AttackIntervalComboSkillCondition",
                                                  "BulletNumSkillCondition", "HaveTargetSkillCondition"};
  for (const auto& condition : SkillConditionConfig::Current().rowList()) {
    EXPECT_TRUE(conditionClasses.count(condition->ClassName)) << condition->Id;
  }
  // Containers refer to conditions and skills by key, so renaming a row in either table breaks the
  // containers that list it.
  for (const auto& container : SkillContainerConfig::Current().rowList()) {
    ExpectKeys(SkillConditionConfig::Current(), container->SkillConditionName, container->Id);
    ExpectKeys(SkillConfig::Current(), container->Skill, container->Id);
    ExpectKeys(SkillConfig::Current(), container->AccumlateSkill, container->Id);
  }
}

TEST_F(CombatSampleAssetsTest, SkillRowsReferToRowsThatExist) {
  const std::set<std::string> skillClasses = {"HitSkill",     "CreatePrefabSkill",   "MoveSkill",  "InOutSkill",
                                              "FallSkill",    "UseBottleSkill",      "AddBuffSkill", "TransformSkill",
                                              "DestroyPropertySkill", "RebornSkill"};
  const auto& skills = SkillConfig::Current();
  const auto& buffs = BuffSkillConfig::Current();
  for (const auto& skill : skills.rowList()) {
    const std::string& id = skill->Id;
    EXPECT_TRUE(skillClasses.count(skill->ClassName)) << id;
    // Launcher is a single key rather than a list, and an empty string means the skill has none,
    // so only filled cells are looked up.
    if (!skill->Launcher.empty()) {
      EXPECT_TRUE(LauncherConfig::Current().ContainsKey(skill->Launcher)) << id;
    }
    ExpectKeys(skills, skill->ExtraSkill, id);
    ExpectKeys(skills, skill->UseSkill, id);
    ExpectKeys(skills, skill->OutUseSkill, id);
    ExpectKeys(buffs, skill->AddBuffSkillToHit, id);
    ExpectKeys(buffs, skill->AddBloodAddBuffSkillToHit, id);
    ExpectKeys(buffs, skill->BuffSkillName, id);
    ExpectKeys(SkillAdditionConfig::Current(), skill->SkillAddition, id);
    // List lengths the skill classes read.
    EXPECT_GE(SizeOf(skill->ExtraSkillDelayTime), SizeOf(skill->ExtraSkill)) << id;
    // Each UseSkill entry takes two time parameters: three skills need at least six numbers.
    EXPECT_GE(SizeOf(skill->UseSkillTimeParam), 2 * SizeOf(skill->UseSkill)) << id;
    // These delays are paired with OutUseSkill, not with UseSkill, despite the shared prefix.
    EXPECT_GE(SizeOf(skill->UseSkillDelayTime), SizeOf(skill->OutUseSkill)) << id;
    // Counts and prefab names must match exactly, unlike the lists above, where spare trailing
    // values are accepted. Two absent lists pass as 0 and 0.
    EXPECT_EQ(SizeOf(skill->PrefabNum), SizeOf(skill->CreatePrefabName)) << id;
    // Damage, MoveParam and SpecialTime may be absent. Once present, each needs its minimum
    // length, so a partly filled cell is rejected while an empty one is fine.
    if (skill->Damage) {
      EXPECT_GE(skill->Damage->size(), 3u) << id;
    }
    if (skill->MoveParam) {
      EXPECT_GE(skill->MoveParam->size(), 4u) << id;
    }
    if (skill->SpecialTime) {
      EXPECT_GE(skill->SpecialTime->size(), 2u) << id;
    }
    // Collision types 1 and 3 need two size values. A missing AttackSize counts as 0 and fails
    // here, while other types may leave it out.
    if (skill->CollisionType == 1 || skill->CollisionType == 3) {
      EXPECT_GE(SizeOf(skill->AttackSize), 2u) << id;
    }
    // Probability sets the number of drops, and Type, ItemId and Num are parallel to it. With
    // three probabilities, each of the others needs at least three values.
    if (skill->Probability) {
      EXPECT_GE(SizeOf(skill->Type), skill->Probability->size()) << id;
      EXPECT_GE(SizeOf(skill->ItemId), skill->Probability->size()) << id;
      EXPECT_GE(SizeOf(skill->Num), skill->Probability->size()) << id;
    }
  }
}

// A hit-trigger buff filtered by the hit's damage types fires only on hits of those types: a
// filter naming none that any skill deals never fires (a "speed up when hit" that never came).
TEST_F(CombatSampleAssetsTest, HitTriggerBuffsFilterByDamageTypesThatSkillsDeal) {
  // The union of damage types over all skills has to be complete before any buff is checked, hence
  // two separate passes.
  std::set<int32_t> dealt;
  for (const auto& skill : SkillConfig::Current().rowList()) {
    if (skill->DamageType) dealt.insert(skill->DamageType->begin(), skill->DamageType->end());
  }
  for (const auto& buff : BuffSkillConfig::Current().rowList()) {
    const auto& p = buff->HitTriggerBuffSkillParam;
    // The filter starts at index 2, so a shorter list has none and cannot be blocked by one.
    if (!p || p->size() < 3) continue;
    // -1 and -2 filter by the other character's buff types; -2 then by damage types from [4] on.
    const size_t from = (*p)[2] == -1 ? p->size() : (*p)[2] == -2 ? 4 : 2;
    // Skips rows with no damage types to check. A -1 puts the start at the end of the list; a -2
    // in a list of four starts at 4 and also finds nothing, while a fifth value would be checked.
    if (from >= p->size()) continue;
    // One type that some skill deals is enough, since the others in the filter merely never match.
    const bool any = std::any_of(p->begin() + static_cast<std::ptrdiff_t>(from), p->end(), [&](int32_t t) { return dealt.count(t) > 0; });
    EXPECT_TRUE(any) << buff->Id << ": no skill deals the damage types its hit trigger waits for";
  }
}

TEST_F(CombatSampleAssetsTest, BulletsAndLaunchersReadTheirLists) {
  for (const auto& bullet : BulletConfig::Current().rowList()) {
    const std::string& name = bullet->BulletName;
    ExpectKeys(SkillConfig::Current(), bullet->Skill, name);
    ExpectKeys(SkillConfig::Current(), bullet->OnDestroySkill, name);
    ExpectKeys(SkillConfig::Current(), bullet->OnHitStaticObjSkill, name);
    ExpectKeys(SkillConfig::Current(), bullet->OnHitPropertySkill, name);
    ExpectKeys(BuffSkillConfig::Current(), bullet->BuffSkill, name);
    // Required for every bullet: an absent MoveSpeed counts as 0 and fails.
    EXPECT_GE(SizeOf(bullet->MoveSpeed), 4u) << name;
    // The number of change times sets how many movement changes a bullet has. Each one takes five
    // MoveParam and four MoveSpeedChange values, so two changes need ten and eight. Without
    // changes both may be absent.
    const size_t changes = SizeOf(bullet->MoveChangeDeltaTime);
    EXPECT_GE(SizeOf(bullet->MoveParam), 5 * changes) << name;
    EXPECT_GE(SizeOf(bullet->MoveSpeedChange), 4 * changes) << name;
    // Each flight skill needs its own delay and interval. UseSkillTime may be left out as a whole,
    // but when given it must also cover every flight skill.
    const size_t flightSkills = SizeOf(bullet->Skill);
    EXPECT_GE(SizeOf(bullet->UseSkillDelayTime), flightSkills) << name;
    EXPECT_GE(SizeOf(bullet->UseSkillDeltaTime), flightSkills) << name;
    if (bullet->UseSkillTime) {
      EXPECT_GE(bullet->UseSkillTime->size(), flightSkills) << name;
    }
    // Every Target entry needs a buff at the same or a later position, so BuffSkill may be longer
    // but not shorter.
    EXPECT_GE(SizeOf(bullet->BuffSkill), SizeOf(bullet->Target)) << name;
    if (bullet->IsChangeTargetWhenTargetDead) {
      EXPECT_GE(bullet->IsChangeTargetWhenTargetDead->size(), 4u) << name;
    }
  }
  for (const auto& launcher : LauncherConfig::Current().rowList()) {
    // Lengths are compared after expansion because a counted list such as 500;3 has two written
    // values but stands for three steps. A bad ArrayType or count throws here and fails the test
    // as well.
    const auto rotateTime = ExpandLauncherList(launcher->ArrayType, launcher->RotateTime);
    const auto rotateDegree = ExpandLauncherList(launcher->ArrayType, launcher->RotateDegree);
    EXPECT_GE(rotateDegree.size(), rotateTime.size()) << launcher->ID;
    const auto startLength = ExpandLauncherList(launcher->ArrayType, launcher->StartLength);
    const auto delayTime = ExpandLauncherList(launcher->ArrayType, launcher->DelayTime);
    // A delay sits between two neighbouring start lengths, so three lengths need at least two
    // delays. A launcher with no delays is exempt.
    if (!delayTime.empty()) {
      EXPECT_GE(delayTime.size() + 1, startLength.size()) << launcher->ID;
    }
    if (launcher->PositionOffset) {
      EXPECT_GE(launcher->PositionOffset->size(), 2u) << launcher->ID;
    }
  }
}

TEST_F(CombatSampleAssetsTest, SatisfiedRowsBuildTheirConditions) {
  for (const auto& row : SatisfiedConfig::Current().rowList()) {
    // The buff list is mandatory, and ASSERT ends the test at the first row without one.
    ASSERT_NE(row->AddBuffSkill, nullptr) << row->ID;
    ExpectKeys(BuffSkillConfig::Current(), row->AddBuffSkill, row->ID);
    // CompareType sets how many conditions a row lists, and each index is built into a condition
    // whose item type and comparison must both be known.
    for (size_t i = 0; i < SizeOf(row->CompareType); ++i) {
      const SatisfiedCondition condition = ListedSatisfiedCondition(*row, i);
      EXPECT_TRUE(HasSatisfiedClass(condition.itemType)) << row->ID;
      EXPECT_TRUE(IsSatisfiedCompareType(condition.compareType)) << row->ID;
    }
    // The counted condition is optional, so its item type is checked only when the row yields one.
    if (const auto counted = CountedSatisfiedCondition(*row)) {
      EXPECT_TRUE(HasSatisfiedClass(counted->itemType));
    }
    if (row->OrLength) {
      // Cuts index into the listed conditions and may equal their number but not pass it. The cast
      // turns a negative cut into a huge value, so it fails as well.
      for (const int32_t cut : *row->OrLength) EXPECT_LE(static_cast<size_t>(cut), SizeOf(row->CompareType));
    }
  }
}

TEST_F(CombatSampleAssetsTest, HelperLooksUpSkillsAndConditions) {
  // Compares the returned row pointers, so the helper must hand out the table's own row rather
  // than an equal copy.
  EXPECT_EQ(ConfigHelper::ToSkillRow("Pistol_Shoot"), SkillConfig::Current().Get("Pistol_Shoot"));
  EXPECT_EQ(ConfigHelper::ToSkillConditionRow("Pistol_Clip")->ClipCapacity, 12);
  try {
    ConfigHelper::ToSkillConditionRow("Nope");
    // Reached only when the lookup did not throw; without it a silent success would pass the test.
    ADD_FAILURE();
  } catch (const ConfigError& e) {
    EXPECT_EQ(std::string(e.what()), "SkillConditionConfig Nope 找不到");
  }
}

}  // namespace
}  // namespace config
