// One-shot skills made by the installed maker: the holder's skill, used at once on its index with
// the holder as its user, kept in the holder's list; without the maker nothing is made and the
// unfilled seam says who fills it.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/OneShotSkills.h"
#include "battle/skills/SkillTestSupport.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::skills {
namespace {

TEST(OneShotSkills, TheMakerUsesTheSkillOnItsHolderAndTheHolderKeepsIt) {
    test::RegisterProbes();
    test::LoadTable("SkillConfig", {{"Once", {{"ClassName", "ProbeSkill"}}}});
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("OneShot");
    auto& holder = world.World().CreateObject("Hero", scene).AddComponent<PropertyHolder>();
    holder.index = 4;
    test::Peer peer;
    std::vector<std::string> uses;
    test::ProbeSkill::uses = &uses;
    test::ProbeSkill::clock = &peer.now;

    UseOneShotSkills([&peer] { return &peer.world; });
    IOneShotSkill* made = BattleUtils::HolderUseSkillOnce(holder, "Once", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(uses, (std::vector<std::string>{"Once by 4 @0"}));
    const auto& skill = dynamic_cast<OneShotSkill&>(*made).Skill();
    EXPECT_EQ(skill.user.kind, SkillUserKind::Character);
    EXPECT_EQ(skill.user.object, &holder.GetGameObject());
    ASSERT_EQ(holder.useSkillList.size(), 1u);
    EXPECT_EQ(holder.useSkillList[0], made);

    // Taken out: nothing is made, and the seam names its filler.
    UseOneShotSkills(nullptr);
    engine::UnfilledHook::Reset();
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(holder, "Once", true), nullptr);
    const std::vector<std::string> reported = engine::UnfilledHook::Reported();
    EXPECT_NE(std::find(reported.begin(), reported.end(), "BattleUtils.OneShotSkillMaker"), reported.end());
    EXPECT_EQ(uses.size(), 1u);
    engine::UnfilledHook::Reset();
    test::ProbeSkill::uses = nullptr;
    test::ProbeSkill::clock = nullptr;
}

}  // namespace
}  // namespace battle::skills
