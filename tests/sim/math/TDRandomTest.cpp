/*
 * Checks the Mersenne Twister generator against std::mt19937 and the separate random streams built
 * on it. The streams and their seed are static, so the fixture sets the seed and calls Init before
 * each test; Init rebuilds all streams from that seed. The tests then cover how Range maps a raw
 * draw to its bounds, that streams don't disturb each other, and that peeking leaves the state
 * alone.
 */
#include "sim/math/TDRandom.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace sim {
namespace {

class TDRandomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The seed has to be set first, because Init reads it when it builds the streams.
        TDRandom::RandomSeed = 5489;
        TDRandom::Init();
    }
};

TEST_F(TDRandomTest, MatchesReferenceMersenneTwister) {
    TDRandom unseeded;  // seeds itself with 5489 on the first draw
    TDRandom seeded(20240611U);
    std::mt19937 reference5489(5489U);
    std::mt19937 referenceOther(20240611U);
    for (int i = 0; i < 2000; ++i) {  // crosses three state regenerations
        ASSERT_EQ(unseeded.genrand_int32(), reference5489()) << i;
        ASSERT_EQ(seeded.genrand_int32(), referenceOther()) << i;
    }
    EXPECT_EQ(TDRandom(5489U).genrand_int32(), 3499211612U);
}

TEST_F(TDRandomTest, EveryStreamStartsFromTheSeed) {
    for (int t = 0; t < kRandomSeedTypeCount; ++t) {
        EXPECT_EQ(TDRandom::Stream(static_cast<RandomSeedType>(t)).genrand_int32(), 3499211612U) << t;
    }
    TDRandom::Init();
    // The first draw is 3499211612; dropping its lowest bit gives 1749605806, and the remainder by
    // 1000 is 806.
    EXPECT_EQ(TDRandom::Range(0, 1000, RandomSeedType::Normal), 806);
    EXPECT_EQ(&TDRandom::instance(), &TDRandom::Stream(RandomSeedType::Normal));
}

TEST_F(TDRandomTest, StreamsAreIndependent) {
    std::vector<int> normalAlone;
    for (int i = 0; i < 50; ++i) normalAlone.push_back(TDRandom::Range(0, 1000, RandomSeedType::Normal));
    // Rewinds all streams, so the second pass starts at the same position as the first one did.
    TDRandom::Init();
    for (int i = 0; i < 50; ++i) {
        (void)TDRandom::Range(0, 10, RandomSeedType::GoldFall);
        (void)TDRandom::Range(0, 10, RandomSeedType::Skill);
        ASSERT_EQ(TDRandom::Range(0, 1000, RandomSeedType::Normal), normalAlone[static_cast<std::size_t>(i)]) << i;
    }
}

TEST_F(TDRandomTest, RangeBoundsAndOneDrawPerCall) {
    std::mt19937 reference(5489U);
    struct Case {
        int a, b, lo, span;
    };
    // In {5, 2, 2, 3} the bounds come reversed and still give 2 to 4: the larger bound is
    // excluded. In the last row the span 2^31 wraps to the smallest int; the remainder by it
    // leaves the 31-bit draw unchanged, so results run from INT_MIN to -1.
    const std::vector<Case> cases = {
        {0, 1000, 0, 1000}, {5, 2, 2, 3}, {2, 5, 2, 3}, {0, 1, 0, 1}, {-10, 10, -10, 20},
        {7, 7, 7, 0},  // empty span: the bound itself, still one draw
        {0, 361, 0, 361}, {-2147483647 - 1, 0, -2147483647 - 1, -2147483647 - 1},
    };
    for (int round = 0; round < 40; ++round) {
        for (const Case& c : cases) {
            // The reference advances once for each case, so a call that drew nothing, or drew
            // twice, would put all later comparisons out of step.
            const auto r = static_cast<int>(reference() >> 1);
            const int expected = c.span == 0 ? c.lo : static_cast<int>(static_cast<unsigned>(c.lo) + static_cast<unsigned>(r % c.span));
            ASSERT_EQ(TDRandom::Range(c.a, c.b, RandomSeedType::Treasure), expected) << c.a << ", " << c.b;
        }
    }
}

TEST_F(TDRandomTest, InitReplacesTheStreams) {
    const int first = TDRandom::Range(0, 100000, RandomSeedType::RandomTile);
    TDRandom::RandomSeed = 1;
    TDRandom::Init();
    TDRandom::RandomSeed = 5489;
    TDRandom::Init();
    EXPECT_EQ(TDRandom::Range(0, 100000, RandomSeedType::RandomTile), first);
    // A negative seed is taken as its unsigned 32-bit value.
    TDRandom::RandomSeed = -1;
    TDRandom::Init();
    EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).genrand_int32(), TDRandom(0xFFFFFFFFU).genrand_int32());
}

// The peek is the next draw at every position, across two block ends, and before the first draw.
TEST_F(TDRandomTest, PeekNextIsTheNextDrawEverywhere) {
    TDRandom unseeded;
    EXPECT_EQ(unseeded.PeekNext(), TDRandom().genrand_int32());
    // An index of N + 1 marks a generator that has not been seeded yet, and the peek must leave
    // that mark in place.
    EXPECT_EQ(unseeded.StateIndex(), TDRandom::N + 1) << "the peek draws nothing";
    TDRandom r(20261227U);
    for (int i = 0; i < 2 * TDRandom::N + 5; ++i) {
        const std::uint32_t peek = r.PeekNext();
        ASSERT_EQ(peek, r.genrand_int32()) << "draw " << i;
    }
}

}  // namespace
}  // namespace sim
