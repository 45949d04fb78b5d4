// The hooks a running match must fill report themselves when asked with nothing installed: the
// first call logs one error naming the hook and its filler, and the neutral answer stays.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "common/LogCapture.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "platform/log/UnfilledHook.h"

namespace battle {
namespace {

// Matches the full hook name exactly, so a report under another name does not count.
bool Reported(const std::string& hook) {
    const std::vector<std::string> reported = engine::UnfilledHook::Reported();
    return std::find(reported.begin(), reported.end(), hook) != reported.end();
}

TEST(UnfilledSeams, TheMatchsHooksReportThemselvesOnceAndKeepTheNeutralAnswer) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Seams");
    auto& holder = world.World().CreateObject("Holder", scene).AddComponent<PropertyHolder>();
    CharacterServices characters;
    InputServices input;
    // Each entry pairs the name expected in the report with a call that also checks the neutral
    // answer. Some answers are not zero: the speed limit is 20, and a blood value of 40 comes back
    // as 40. The lambdas capture by reference, so the services and the holder must outlive this
    // list.
    const std::vector<std::pair<std::string, std::function<void()>>> calls = {
        {"CharacterServices.GetHookRowId", [&] { EXPECT_EQ(characters.GetHookRowId("Row"), ""); }},
        {"CharacterServices.GetCampName", [&] { EXPECT_EQ(characters.GetCampName(holder), ""); }},
        {"CharacterServices.MoveSpeedLimit", [&] { EXPECT_EQ(characters.MoveSpeedLimit(), sim::FP(20)); }},
        {"CharacterServices.UseSkillOnce", [&] { EXPECT_EQ(characters.UseSkillOnce(holder, "Skill", false), sim::FP(0)); }},
        {"CharacterServices.KillEnemy", [&] { characters.KillEnemy(holder); }},
        {"CharacterServices.KillBoss", [&] { characters.KillBoss(holder, holder); }},
        {"CharacterServices.HurtEnemy", [&] { characters.HurtEnemy(holder, 3); }},
        {"CharacterServices.CalculateBlood", [&] { EXPECT_EQ(characters.CalculateBlood(40), 40); }},
        {"InputServices.SkillAccumulate", [&] { input.SkillAccumulate(holder, 0, true); }},
        {"InputServices.WeaponSlotCount", [&] { EXPECT_EQ(input.WeaponSlotCount(holder), 0); }},
        {"InputServices.SmallestActivePlayerId", [&] { EXPECT_EQ(input.SmallestActivePlayerId(), -1); }},
        {"InputServices.InitialConnection", [&] { EXPECT_EQ(input.InitialConnection(1), PlayerConnection::Normal); }},
        {"InputServices.PlayerAITree", [&] { EXPECT_EQ(input.PlayerAITree(1), "OfflinePlayerAITree"); }},
        {"InputServices.SetTalkSelect", [&] { input.SetTalkSelect(holder, 1); }},
    };
    for (const auto& [hook, call] : calls) {
        // A hook reports once until the record is reset, so each round starts from a cleared
        // record.
        engine::UnfilledHook::Reset();
        // Built anew in each round, so the lines counted below belong to this hook alone.
        testcommon::LogCapture logs;
        call();
        // The second call checks the neutral answer again and must add no second line; without it
        // the count of one would not prove that the report is made only once.
        call();
        EXPECT_TRUE(Reported(hook)) << hook;
        int lines = 0;
        for (const auto& [type, line] : logs.Entries()) {
            // The bool adds 0 or 1. Calling rfind with position 0 tests whether the line starts
            // with the prefix, so other errors, or lines that merely mention the hook, are not
            // counted.
            lines += type == engine::LogType::Error && line.rfind(engine::UnfilledHook::kPrefix, 0) == 0 &&
                     line.find(hook) != std::string::npos;
        }
        EXPECT_EQ(lines, 1) << hook;
    }
    // The record outlives the loop, so it is cleared to keep the last hook from showing up in a
    // later test.
    engine::UnfilledHook::Reset();
}

// A hook the match has no business filling stays quiet.
TEST(UnfilledSeams, PresentationHooksStayQuiet) {
    // Reports left by an earlier test in the same process would make the final check fail.
    engine::UnfilledHook::Reset();
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Seams");
    auto& holder = world.World().CreateObject("Holder", scene).AddComponent<PropertyHolder>();
    CharacterServices characters;
    characters.PlaySound(holder, "Sound");
    characters.ShowSprites(holder, false);
    // The whole record must be empty, which also catches a report made under an unexpected name.
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty());
}

}  // namespace
}  // namespace battle
