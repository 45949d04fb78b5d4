// The level manager's scaling from the demo's difficulty rows, without a running lockstep (the
// process-wide manager serves, simulation time stands at 0).
#include <gtest/gtest.h>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/level/LevelManager.h"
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

}  // namespace
}  // namespace battle::level::test
