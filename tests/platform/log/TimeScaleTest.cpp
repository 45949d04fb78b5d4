// The game time's scale: the steady clock as it is unless a factor is set, then that many times
// as fast from the moment it was set; a factor outside its range changes nothing.

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/log/TimeScale.h"

namespace engine {
namespace {

class TimeScaleTest : public ::testing::Test {
protected:
    void TearDown() override { TimeScale::Set(1); }
};

TEST_F(TimeScaleTest, UnsetItIsTheSteadyClock) {
    ASSERT_EQ(TimeScale::Factor(), 1);
    const auto before = std::chrono::steady_clock::now();
    const auto game = TimeScale::Now();
    const auto after = std::chrono::steady_clock::now();
    EXPECT_LE(before, game);
    EXPECT_LE(game, after);
    EXPECT_EQ(TimeScale::ToWall(std::chrono::milliseconds(20)), std::chrono::milliseconds(20));
}

TEST_F(TimeScaleTest, ASetFactorRunsGameTimeThatManyTimesAsFast) {
    ASSERT_TRUE(TimeScale::Set(4));
    EXPECT_EQ(TimeScale::Factor(), 4);
    const auto wall0 = std::chrono::steady_clock::now();
    const auto game0 = TimeScale::Now();
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const auto game1 = TimeScale::Now();
    const auto wall1 = std::chrono::steady_clock::now();
    // Four times the slept span at least, and no more than four times the wall's span around it.
    EXPECT_GE(game1 - game0, std::chrono::milliseconds(120));
    EXPECT_LE(game1 - game0, (wall1 - wall0) * 4);
    EXPECT_EQ(TimeScale::ToWall(std::chrono::milliseconds(20)), std::chrono::milliseconds(5));
}

TEST_F(TimeScaleTest, AFactorOutOfRangeIsRefusedAndChangesNothing) {
    ASSERT_TRUE(TimeScale::Set(2));
    for (const int bad : {0, -3, TimeScale::kMaxFactor + 1}) {
        EXPECT_FALSE(TimeScale::Set(bad)) << bad;
        EXPECT_EQ(TimeScale::Factor(), 2) << bad;
    }
}

}  // namespace
}  // namespace engine
