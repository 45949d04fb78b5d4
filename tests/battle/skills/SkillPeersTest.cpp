// Two peers run the same scripted fight (heroes striking, dashing and diving, monsters striking
// back through their controllers) and must agree on every character's health and position
// after every tick; another script parts from the first.
#include <gtest/gtest.h>

#include <random>

#include "SkillSceneSupport.h"
#include "common/LogCapture.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;

class SkillPeersTest : public ::testing::Test {
protected:
    // Runs once for the whole suite, so every fight reads the same rows and a difference between
    // two runs cannot come from the tables.
    static void SetUpTestSuite() {
        // Cells shared by the striking skills. A row adds its own cells through the lambda below,
        // and Bite also gives its own Damage.
        const test::Cells hit{{"ClassName", "HitSkill"}, {"Target", "0"}, {"Damage", "200;5;30"},
                              {"CriticalChance", "300"}, {"CriticalDamageMul", "1500"}, {"BeatBackSpeed", "2000"}};
        auto with = [&](const test::Cells& extra) { return test::With(hit, extra); };
        test::LoadTable("SkillConfig",
                        {{"Slash", with({{"CollisionType", "1"}, {"AttackSize", "2500;1500"}})},
                         {"Quake", with({{"CollisionType", "2"}, {"Radius", "2000"}})},
                         {"Dash", with({{"ClassName", "MoveSkill"}, {"MoveType", "0"}, {"MinLength", "1000"},
                                        {"MaxLength", "4000"}, {"MoveSpeed", "12000"}, {"HitWidth", "800"},
                                        {"OffsetRadius", "500"}, {"IsPenetrateStaticObj", "1"}})},
                         {"Dive", {{"ClassName", "InOutSkill"}, {"InTime", "100"}, {"OffTime", "400"}, {"OutTime", "100"},
                                   {"OutOffsetRadius", "1500"}, {"OutUseSkill", "Slash"}, {"UseSkillDelayTime", "0"}}},
                         {"Bite", with({{"CollisionType", "2"}, {"Radius", "1200"}, {"Damage", "100;3;9"}})}});
        test::LoadTable("SkillConditionConfig",
                        {{"Fast", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "300"}}},
                         {"Slow", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "1500"}}}});
        test::LoadTable("SkillContainerConfig", {{"Slash", {{"SkillConditionName", "Fast"}, {"Skill", "Slash"}}},
                                                 {"Quake", {{"SkillConditionName", "Slow"}, {"Skill", "Quake"}}},
                                                 {"Dash", {{"SkillConditionName", "Slow"}, {"Skill", "Dash"}}},
                                                 {"Dive", {{"SkillConditionName", "Slow"}, {"Skill", "Dive"}}},
                                                 {"Bite", {{"SkillConditionName", "Fast"}, {"Skill", "Bite"}}}});
        // The order of this list is what the script's presses refer to: press 0 is Slash, 1 Quake,
        // 2 Dash and 3 Dive. A monster has position 0 only.
        test::LoadTable("SkillHolderConfig", {{"Hero", {{"SkillContainerName", "Slash;Quake;Dash;Dive"}}},
                                              {"Monster", {{"SkillContainerName", "Bite"}}}});
    }

    struct Result {
        std::vector<std::uint64_t> trace;  // the hash of every character after each tick
        int deaths = 0;
        std::size_t casts = 0;
    };
    // One peer's fight. The scene runs without the lockstep manager, so the characters' timed
    // states do not expire; the rows carry no warnings, which would stop the heroes for good.
    static Result Run(std::uint32_t scriptSeed, int ticks) {
        testcommon::LogCapture quiet;  // the states' clock complains on every hit without the manager
        // The standard fixes the output of mt19937 for a given seed, and plain remainders are used
        // instead of a library distribution, whose results may differ between platforms.
        std::mt19937 script(scriptSeed);
        // Each run builds its own scene, whose constructor reseeds the battle's random numbers.
        // Without that, the second run would go on from where the first stopped.
        test::SkillScene scene;
        // Heroes 1 and 2 stand at (2, 0) and (4, 0); monsters 101 to 104 stand at x 1 to 4 on y 3.
        for (int i = 1; i <= 2; ++i) scene.Add(i, test::kHeroLayer, TDVector2(FP(2 * i), FP(0)), 400, "Hero");
        for (int i = 101; i <= 104; ++i) {
            scene.Add(i, test::kMonsterLayer, TDVector2(FP(i - 100), FP(3)), 200, "Monster");
        }
        Result r;
        for (int t = 0; t < ticks; ++t) {
            for (auto& c : scene.All()) {
                const bool hero = c.holder->index < 100;
                // Every character takes exactly three draws per tick (angle, target, press)
                // whatever the state of the fight, so the script cannot shift when a fight
                // diverges.
                c.body->facing = FP(static_cast<int>(script() % 360));
                c.body->moving = c.body->facing;
                c.ai->target = hero ? 101 + static_cast<int>(script() % 4) : 1 + static_cast<int>(script() % 2);
                const int press = static_cast<int>(script() % 8);
                // A hero presses on half of the draws, 0 to 3 out of 0 to 7; a monster on a
                // quarter.
                if (hero && press < 4) c.controller->StartSkillAccumlate(press);
                if (!hero && press < 2) c.controller->StartSkillAccumlate(0);
                // A death is noticed at the start of the tick after it, so the trace has already
                // recorded the zero health. Restoring the health keeps all six fighting to the
                // end.
                if (c.health->curHP() == 0) {
                    ++r.deaths;
                    c.controller->OnCharacterDead();
                    c.health->RestoreFullHealth();
                }
            }
            scene.Tick();
            // The hash starts afresh each tick, so an entry describes that tick alone.
            std::uint64_t h = 1469598103934665603ULL;
            const auto mix = [&h](std::int64_t v) {
                // Raw values go in, so even the smallest difference in a position changes the
                // hash. The cast to unsigned is well defined for negative coordinates.
                h ^= static_cast<std::uint64_t>(v);
                h *= 1099511628211ULL;
            };
            for (auto& c : scene.All()) {
                mix(c.health->curHP());
                mix(c.holder->pos().x.RawValue());
                mix(c.holder->pos().y.RawValue());
            }
            r.trace.push_back(h);
        }
        r.casts = scene.casts.size();
        return r;
    }
};

TEST_F(SkillPeersTest, SameScriptGivesTheSameFightOnBothPeers) {
    // 600 ticks of a twentieth of a second make a fight of 30 seconds.
    const Result a = Run(11, 600);
    const Result b = Run(11, 600);
    EXPECT_EQ(a.trace, b.trace);
    EXPECT_GT(a.deaths, 3);  // a real fight, not an idle scene
    EXPECT_GT(a.casts, 100u);
    // Another seed must give another trace; otherwise a hash blind to the fight would pass the
    // equality check above.
    const Result c = Run(12, 600);
    EXPECT_NE(a.trace, c.trace);
}

}  // namespace
}  // namespace battle::skills
