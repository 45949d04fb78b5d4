// The level manager's scaling from the demo's difficulty rows, without a running lockstep (the
// process-wide manager serves, simulation time stands at 0).
#include <gtest/gtest.h>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/CharacterServices.h"
#include "battle/level/LevelManager.h"
#include "config/tables/NewDeepDarkConfig.h"
#include "config/tables/NewTowerConfig.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TandemStateFrame.h"
#include "sim/math/TDRandom.h"
#include "config/tables/LevelConfig.h"
#include "config/tables/TimeLevelConfig.h"
#include "core/utils/UtilsMath.h"

namespace battle::level::test {
namespace {

using core::Utils::ToMilliFP;
using sim::FP;

class LevelScaling : public ::testing::Test {
protected:
    void SetUp() override {
        battle::test::LoadSample<config::LevelConfig>("LevelConfig");
        battle::test::LoadSample<config::TimeLevelConfig>("TimeLevelConfig");
        m = LevelManager{};
    }
    LevelManager& m = LevelManager::Instance();
};

TEST_F(LevelScaling, RowOfTheRoomScalesBloodPricesAndGold) {
    m.Init(RoomLevel{1, 0, 0, 0}, 2, {});
    EXPECT_EQ(m.curBloodRatio, ToMilliFP(1000) * ToMilliFP(1200));
    struct Case {
        int (LevelManager::*scale)(int) const;
        int in, out;
    };
    // Ratios of 1000 thousandths sit just below one; rounding keeps ordinary amounts whole.
    for (const Case& c : {Case{&LevelManager::CalculateBlood, 100, 120}, Case{&LevelManager::CalculateShopGold, 50, 50},
                          Case{&LevelManager::CalculateFallGoldNum, 50, 45}}) {
        EXPECT_EQ((m.*c.scale)(c.in), c.out) << c.in;
    }
    m.IsNeedCalculate = false;
    EXPECT_EQ(m.CalculateBlood(100), 100);
    EXPECT_EQ(m.CalculateAIBornAddNum(), 0);
}

TEST_F(LevelScaling, MissingRowLeavesTheLevelUnscaled) {
    m.Init(RoomLevel{77, 0, 0, 0}, 2, {});
    EXPECT_EQ(m.curBloodRatio, FP::One);
    EXPECT_EQ(m.CalculateBlood(333), 333);
    EXPECT_FALSE(m.aiBornAddNum.has_value());
}

// Regression: the first switch moved past the first stage before applying one, so with two or
// more stages the first one never took effect.
TEST_F(LevelScaling, TimedLevelAppliesItsFirstStageFirst) {
    m.playerNum = 2;
    m.Init(RoomLevel{1, 0, 0, 0}, 2, {"Grass"});
    ASSERT_EQ(m.TimeLevelRows.size(), 3u);
    EXPECT_EQ(m.curBloodRatio, FP::One);  // neutral until the first switch
    m.OnSyncedUpdateTime("Grass_Level_1", false);
    EXPECT_EQ(m.Index, 0);
    EXPECT_EQ(m.curBloodRatio, ToMilliFP(1000) * ToMilliFP(1200));
    EXPECT_EQ(m.nextBornTime, ToMilliFP(20000));
    // Not due yet: nothing moves. Rooms and the lobby never switch.
    m.OnSyncedUpdateTime("Grass_Level_1", false);
    EXPECT_EQ(m.Index, 0);
    m.nextBornTime = FP::Zero;
    m.OnSyncedUpdateTime("RoomScene", false);
    EXPECT_EQ(m.Index, 0);
    m.OnSyncedUpdateTime("Grass_Level_1", false);
    EXPECT_EQ(m.Index, 1);
    EXPECT_EQ(m.curBloodRatio, ToMilliFP(1200) * ToMilliFP(1200));
}

// Tower (game type 1) and deep-dark (5) runs: the period's enemy cards come after the level's,
// and its player cards replace the earlier ones unless the row has none.
struct PeriodCase {
    const char* name;
    RoomLevel room;
    std::vector<std::string> enemies;
    std::vector<std::string> players;
};

class PeriodCards : public ::testing::TestWithParam<PeriodCase> {
protected:
    void SetUp() override {
        // Level 2 rows of both modes: two players get Card_1 and Card_2 as base cards.
        config::LevelConfig::LoadInstance(
            "1002$1000$1000;1000$1000;1000$1000;1000$$$$$$$$$0$$Card_1$0$$Card_1;Card_2$0$$Card_1$0$$Card_1\n"
            "5002$1000$1000;1000$1000;1000$1000;1000$$$$$$$$$0$$Card_1$0$$Card_1;Card_2$0$$Card_1$0$$Card_1\n");
        config::NewTowerConfig::LoadInstance("7$$$$$0$$Card_3$Card_2\n8$$$$$0$$$\n");
        // Of two weighted cards the draw can only give the second.
        config::NewDeepDarkConfig::LoadInstance("9$$$$$1$0;1000$Card_2;Card_3$Card_1\n");
        sim::TDRandom::Init();
        m = LevelManager{};
        m.addBaseCardConfigTowerPlayer = std::vector<std::string>{"Earlier"};
    }
    LevelManager& m = LevelManager::Instance();
};

TEST_P(PeriodCards, ThePeriodAddsItsCardsAfterTheLevels) {
    const PeriodCase& c = GetParam();
    m.Init(c.room, 2, {});
    EXPECT_EQ(m.GetAddBaseCard(), c.enemies);
    EXPECT_EQ(m.GetAddBaseCardTowerPlayer(), c.players);
}

INSTANTIATE_TEST_SUITE_P(
    Runs, PeriodCards,
    ::testing::Values(PeriodCase{"Tower", {2, 1, 0, 0, 7, 0}, {"Card_1", "Card_2", "Card_3"}, {"Card_2"}},
                      PeriodCase{"TowerRowWithoutCards", {2, 1, 0, 0, 8, 0}, {"Card_1", "Card_2"}, {"Earlier"}},
                      PeriodCase{"DeepDark", {2, 5, 0, 0, 0, 9}, {"Card_1", "Card_2", "Card_3"}, {"Card_1"}}),
    [](const ::testing::TestParamInfo<PeriodCase>& i) { return std::string(i.param.name); });

TEST_F(PeriodCards, AMissingPeriodRowIsADataError) {
    EXPECT_THROW(m.Init(RoomLevel{2, 1, 0, 0, 99, 0}, 2, {}), std::exception);
}

class PkServices final : public CharacterServices {
public:
    bool IsPKMode() override { return pk; }
    bool pk = false;
};

TEST(LevelScalingTargets, ScalingLeavesOutOptOutsPlayersPuppetsPkModeAndStateFrames) {
    sim::test::TestWorld world;
    engine::GameObject& o = world.World().CreateObject("Character", world.AddScene("Targets"));
    PkServices services;
    CharacterServices::Set(&services);
    struct Case {
        int layer;
        bool optOut, pk, scaled;
    };
    for (const Case& c : {Case{10, false, false, true}, Case{10, true, false, false}, Case{10, false, true, false},
                          Case{8, false, false, false}, Case{18, false, false, false}}) {
        o.SetLayer(c.layer);
        services.pk = c.pk;
        EXPECT_EQ(LevelManager::IsUseLevelManager(c.optOut, o), c.scaled) << c.layer << c.optOut << c.pk;
    }
    // A room on state frames scales nobody.
    o.SetLayer(10);
    services.pk = false;
    sim::TandemStateFrame::isStateFrame = true;
    EXPECT_FALSE(LevelManager::IsUseLevelManager(false, o));
    sim::TandemStateFrame::isStateFrame = false;
    CharacterServices::Set(nullptr);
}

}  // namespace
}  // namespace battle::level::test
