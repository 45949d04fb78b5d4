// The pets' own skills from the shipped rows: a pet whose tree asks for its skill on every tick
// strikes the monster beside it as often as its condition lets it and by its skill's damage,
// alike on two peers. The wolf bites, the owl rakes with its talons, each by its own rows.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "SkillSceneSupport.h"
#include "battle/characters/CharacterTestSupport.h"
#include "common/LogCapture.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkillConditionConfig.h"
#include "config/tables/SkillContainerConfig.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;

class PetSkillsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        battle::test::LoadSample<config::PropertyConfig>("PropertyConfig");
        battle::test::LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        battle::test::LoadSample<config::SkillContainerConfig>("SkillContainerConfig");
        battle::test::LoadSample<config::SkillConditionConfig>("SkillConditionConfig");
        battle::test::LoadSample<config::SkillConfig>("SkillConfig");
    }

    struct Fight {
        std::vector<int> hp;  // the monster's health after each tick
        int uses = 0;         // the pet's skill uses
        std::vector<int> useTicks;
        // (tick, health) at each hit that took health.
        [[nodiscard]] std::vector<std::pair<int, int>> Hits() const {
            std::vector<std::pair<int, int>> hits;
            for (std::size_t t = 0; t < hp.size(); ++t) {
                if (hp[t] != (t == 0 ? 100 : hp[t - 1])) hits.emplace_back(static_cast<int>(t), hp[t]);
            }
            return hits;
        }
    };
    // The pet of the property row at the origin facing +x, a monster of 100 health the distance
    // in front of it; the pet asks for its first skill on every tick.
    static Fight Run(const std::string& petRow, FP distance, int ticks) {
        testcommon::LogCapture quiet;  // the states' clock complains on every hit without the manager
        test::SkillScene scene;
        const std::string holderId = config::PropertyConfig::Current().Get(petRow)->BaseSkillHolder;
        test::SceneCharacter& pet = scene.Add(1, test::kHeroLayer, TDVector2(), 1000, holderId);
        test::SceneCharacter& monster = scene.Add(101, test::kMonsterLayer, TDVector2(distance, FP(0)), 100);
        pet.ai->target = 101;
        Fight f;
        pet.controller->skillHolder->onSkillUse = [&f, &scene](bool) {
            ++f.uses;
            f.useTicks.push_back(scene.tickCount);
        };
        for (int t = 0; t < ticks; ++t) {
            pet.controller->StartSkillAccumlate(0);
            scene.Tick();
            f.hp.push_back(monster.health->curHP());
        }
        return f;
    }
};

TEST_F(PetSkillsTest, EachPetStrikesByItsOwnRowsAlikeOnTwoPeers) {
    struct Case {
        const char* row;
        FP distance;
        std::vector<std::pair<int, int>> hits;
        std::vector<int> useTicks;
    };
    // A unit away both reach the monster; at 1.3 units only the owl's talons do.
    const FP near = FP(1);
    const FP between = FP(13) / FP(10);
    const std::vector<Case> cases{
        // The bite takes 3 every 1.5 s, landing four ticks after each use.
        {"PetWolf", near, {{4, 97}, {34, 94}, {64, 91}, {94, 88}}, {0, 30, 60, 90}},
        // The talons take 2 every 1.2 s, landing three ticks after each use.
        {"Owl", near, {{3, 98}, {27, 96}, {51, 94}, {75, 92}, {99, 90}}, {0, 24, 48, 72, 96}},
        // Out of the bite's 1.2 units the wolf still bites, and misses.
        {"PetWolf", between, {}, {0, 30, 60, 90}},
        {"Owl", between, {{3, 98}, {27, 96}, {51, 94}, {75, 92}, {99, 90}}, {0, 24, 48, 72, 96}},
    };
    for (const Case& c : cases) {
        const Fight a = Run(c.row, c.distance, 100);
        const Fight b = Run(c.row, c.distance, 100);
        EXPECT_EQ(a.hp, b.hp) << c.row << " at " << c.distance.RawValue();
        EXPECT_EQ(a.useTicks, b.useTicks) << c.row << " at " << c.distance.RawValue();
        EXPECT_EQ(a.Hits(), c.hits) << c.row << " at " << c.distance.RawValue();
        EXPECT_EQ(a.useTicks, c.useTicks) << c.row << " at " << c.distance.RawValue();
        EXPECT_EQ(a.uses, static_cast<int>(c.useTicks.size())) << c.row << " at " << c.distance.RawValue();
    }
}

}  // namespace
}  // namespace battle::skills
