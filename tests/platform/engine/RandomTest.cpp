/*
 * Holds Random to fixed results for given seeds. Draws are compared in order, so one extra or
 * missing draw shifts every later value. Floats are checked by their bit patterns, and the
 * remaining tests check rules instead of values: empty ranges, bounds and restoring a saved state.
 */
#include "platform/engine/Random.h"

#include <bit>
#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace engine {
namespace {

// Golden values computed independently from the documented algorithm; a change here breaks
// every peer's adventure map.
TEST(EngineRandom, NextGoldenSequencePerSeed) {
    struct Case {
        std::int32_t seed;
        std::vector<std::uint32_t> expected;
    };
    const Case cases[] = {
        {0, {0x714ac516, 0x714ac336, 0x215638c0, 0x06621ce6, 0x21270b49}},
        {1, {0xdbfff5aa, 0x8be31b0a, 0xacd72a7a, 0x883af03a, 0xac4c1632}},
        {12345, {0x294b1dec, 0xdaf324cc, 0x2144297f, 0x52f52ea2, 0x2320fd6d}},
        {-1, {0x0695a888, 0x56897250, 0x1235af23, 0xb976fa78, 0x120cd436}},
    };
    for (const Case& c : cases) {
        Random r(c.seed);
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(r.Next(), c.expected[i]) << "seed " << c.seed << " draw " << i;
        }
    }
}

TEST(EngineRandom, IntRangeGolden) {
    Random r(42);
    const std::vector<int> expected = {83, 62, 95, 47, 94, 32, 35, 16, 74, 94};
    for (int e : expected) EXPECT_EQ(r.Range(0, 100), e);

    // Reseeding restarts the sequence. The first draw gave 83 above, and it lands 83 above the
    // minimum here too: -100 + 83 = -17.
    r.InitState(42);
    EXPECT_EQ(r.Range(-100, 100), -17);

    r.InitState(INT32_MIN);
    // The width of this range is 4294967295, which does not fit in a signed 32-bit integer.
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), -238365418);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), 1900729126);
    EXPECT_EQ(r.Range(INT32_MIN, INT32_MAX), -1579796272);
}

TEST(EngineRandom, EmptyRangeReturnsMinAndStillDraws) {
    Random a(5);
    Random b(5);
    EXPECT_EQ(a.Range(7, 7), 7);
    // A maximum below the minimum counts as empty too and returns the first argument.
    EXPECT_EQ(a.Range(9, 3), 9);
    // Two plain draws match the two Range calls on the other generator, so the sequences meet
    // again only if the empty ranges used up draws.
    b.Next();
    b.Next();
    EXPECT_EQ(a.Next(), b.Next());
}

TEST(EngineRandom, FloatDrawsGoldenBits) {
    Random v(7);
    for (std::uint32_t bits : {0x3efafccau, 0x3f2cdf21u, 0x3f31f9e3u, 0x3ea9dcb1u}) {
        // Comparing bits makes a rounding difference in the last place fail.
        EXPECT_EQ(std::bit_cast<std::uint32_t>(v.Value()), bits);
    }
    Random f(99);
    for (std::uint32_t bits : {0x40a7f754u, 0x3fe978b8u, 0xc00de2c8u, 0xc0324e56u}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(f.Range(-5.0f, 10.0f)), bits);
    }
    Random c(2024);
    const std::uint32_t circle[][2] = {
        {0xbf3663cc, 0xbf18dd5f}, {0xbc140f80, 0xbf619df0}, {0xbec294ce, 0xbf6a1c38}, {0x3f21f668, 0xbf3fda60}};
    for (const auto& p : circle) {
        const RandomPoint point = c.InsideUnitCircle();
        EXPECT_EQ(std::bit_cast<std::uint32_t>(point.x), p[0]);
        EXPECT_EQ(std::bit_cast<std::uint32_t>(point.y), p[1]);
    }
}

TEST(EngineRandom, ValueStaysInClosedUnitRangeAndStateRoundTrips) {
    Random r(3);
    // ASSERT stops at the first bad draw instead of reporting up to 10000 of them.
    for (int i = 0; i < 10000; ++i) {
        const float v = r.Value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const RandomPoint p = r.InsideUnitCircle();
        ASSERT_LE(p.x * p.x + p.y * p.y, 1.0f);
    }
    // Saved before the draw, so restoring it must produce the same number again.
    const Random::State saved = r.GetState();
    const std::uint32_t next = r.Next();
    r.SetState(saved);
    EXPECT_EQ(r.Next(), next);
}

}  // namespace
}  // namespace engine
