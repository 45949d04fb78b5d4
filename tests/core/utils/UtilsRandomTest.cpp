/*
 * Checks weighted picking, random offsets and shuffling in Utils in two ways. The WeightedPick and
 * Shuffle tests pass in a Script, whose draws are fixed in advance, so the chosen index and the
 * requested ranges can be worked out by hand. The Streams tests use the global TDRandom streams
 * instead: they draw the expected numbers first, rewind the stream, then let the function under
 * test draw the same numbers again. That makes the order and number of draws part of what is
 * checked, as an additional draw would shift what later callers get.
 */
#include "core/utils/UtilsRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/UtilsMath.h"

namespace core {
namespace {
using sim::RandomSeedType;
using sim::TDRandom;

// A range function that hands out scripted draws and records every (min, max) asked for.
struct Script {
    // Must hold at least one draw for each expected call: front() on an empty deque is undefined
    // behaviour, not a test failure.
    std::deque<int> draws;
    std::vector<std::pair<int, int>> asked;
    // The returned function captures this, so the Script has to outlive it. Draws come back
    // whatever range was asked for, so a scripted value may lie outside it.
    Utils::RangeFunc Func() {
        return [this](int min, int max) {
            asked.emplace_back(min, max);
            const int d = draws.front();
            draws.pop_front();
            return d;
        };
    }
};

int Pick(const std::vector<int>& weights, int max, int draw) {
    Script s;
    s.draws = {draw};
    return Utils::CalculateProbability(weights, max, s.Func());
}

TEST(WeightedPick, DrawsFallWhereTheRunningSumSaysAndRemovedEntriesAreSkipped) {
    // With max -1 the range is the sum, 400. Entry 0 owns draws 0 to 99, entry 1 has weight 0 and
    // owns none, and entry 2 owns 100 to 399, so draw 100 already belongs to index 2.
    const std::vector<int> w = {100, 0, 300};
    for (int d : {0, 50, 99}) EXPECT_EQ(Pick(w, -1, d), 0) << d;
    for (int d : {100, 250, 399}) EXPECT_EQ(Pick(w, -1, d), 2) << d;
    EXPECT_EQ(Pick({500, 500}, 1000, 999), 1);
    // Here max 1200 exceeds the sum 1000, so draws from 1000 up hit no entry. The result 0 looks
    // the same as a real pick of entry 0.
    EXPECT_EQ(Pick({500, 500}, 1200, 1000), 0);  // falls past the list: 0
    EXPECT_EQ(Pick({Utils::kRemovedWeight, 10}, -1, 0), 1);
    EXPECT_EQ(Pick({Utils::kRemovedWeight, 10}, -1, 9), 1);

    Script s;
    s.draws = {5};
    Utils::CalculateProbability(std::vector<int>{Utils::kRemovedWeight, 10, 20}, -1, s.Func());
    EXPECT_EQ(s.asked, (std::vector<std::pair<int, int>>{{0, 30}}));  // the removed entry is not summed
}

TEST(WeightedPick, SeveralDistinctPicksInDrawOrder) {
    Script s;
    std::vector<int> result = {42};  // cleared first
    // {1, 1, 1}, max 3: draw 1 picks index 1 (max becomes 2), draw 1 then walks 0 (1 -> 0) and
    // skips the removed 1 to pick 2.
    s.draws = {1, 1};
    Utils::CalculateProbability(std::vector<int>{1, 1, 1}, 2, result, -1, s.Func());
    EXPECT_EQ(result, (std::vector<int>{1, 2}));
    EXPECT_EQ(s.asked, (std::vector<std::pair<int, int>>{{0, 3}, {0, 2}}));

    s = {};
    // Draw 2 takes index 2, leaving two weights of 1. Draw 0 takes index 0, and the last draw 0
    // skips that removed entry and takes index 1.
    s.draws = {2, 0, 0};
    Utils::CalculateProbability(std::vector<int>{1, 1, 1}, 3, result, -1, s.Func());
    EXPECT_EQ(result, (std::vector<int>{2, 0, 1}));

    // A round whose draw falls past the remaining weights appends nothing.
    s = {};
    // The weights end at 30, so 90 hits nothing. The list form leaves the result empty, where the
    // single pick would return 0.
    s.draws = {90};
    Utils::CalculateProbability(std::vector<int>{10, 20}, 1, result, 100, s.Func());
    EXPECT_TRUE(result.empty());

    // Here the sum counts removed entries: int.MinValue + 10 wraps.
    s = {};
    // The Script ignores the odd range and still hands out 0; the walk skips the removed entry, so
    // index 1 is picked all the same.
    s.draws = {0};
    Utils::CalculateProbability(std::vector<int>{Utils::kRemovedWeight, 10}, 1, result, -1, s.Func());
    EXPECT_EQ(s.asked, (std::vector<std::pair<int, int>>{{0, Utils::kRemovedWeight + 10}}));
    EXPECT_EQ(result, (std::vector<int>{1}));
}

TEST(WeightedPick, ZeroPicksAreIndependentTrials) {
    Script s;
    std::vector<int> result;
    // With a pick count of 0 an entry is taken when its own draw is below its weight: 999 < 1000
    // takes entry 0, while 0 < 0 fails, so weight 0 cannot win.
    s.draws = {999, 0};
    Utils::CalculateProbability(std::vector<int>{1000, 0}, 0, result, 1000, s.Func());
    EXPECT_EQ(result, (std::vector<int>{0}));
    s = {};
    // 299 < 300 takes entry 0, 300 < 300 misses entry 1, and 0 < 1 takes entry 2. Several entries
    // can win in one call.
    s.draws = {299, 300, 0};
    Utils::CalculateProbability(std::vector<int>{300, 300, 1}, 0, result, 1000, s.Func());
    EXPECT_EQ(result, (std::vector<int>{0, 2}));
    EXPECT_EQ(s.asked.size(), 3u);  // one draw per entry
}

// The streams are static and shared by all tests, so the fixture seeds them again before each one;
// otherwise results would depend on which tests ran earlier.
class Streams : public ::testing::Test {
protected:
    void SetUp() override {
        TDRandom::RandomSeed = 20240611;
        TDRandom::Init();
    }
    // Starts the streams again from the same seed, so draws already made can be repeated by the
    // code under test.
    void Reseed() { TDRandom::Init(); }
};

TEST_F(Streams, DefaultDrawsComeFromTheNormalStream) {
    const std::vector<int> w = {3, 5, 7, 11};
    // 26 is the sum 3 + 5 + 7 + 11, the range the function must ask for when max is -1.
    const int draw = TDRandom::Range(0, 26, RandomSeedType::Normal);
    Reseed();
    EXPECT_EQ(Utils::CalculateProbability(w, -1), Pick(w, -1, draw));
    EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).StateIndex(), 1);
}

// The first draw r covers the sum, 0 to 1999, and the second picks a candidate i from 1 to 3. The
// candidate stands if r is below its weight, otherwise the result is 0: with i = 1, r = 399 gives
// 1 and r = 400 gives 0.
TEST_F(Streams, DreamPickRollsAcceptanceThenCandidateOnTheBottleStream) {
    const std::vector<int> w = {0, 400, 600, 1000};
    const int normalBefore = TDRandom::Stream(RandomSeedType::Normal).StateIndex();
    for (int round = 0; round < 20; ++round) {
        TDRandom copy = TDRandom::Stream(RandomSeedType::BottleRandomCard);
        const int r = TDRandom::Range(0, 2000, RandomSeedType::BottleRandomCard);
        const int i = TDRandom::Range(1, 4, RandomSeedType::BottleRandomCard);
        // Puts back the state saved before the two draws, so the call below sees the same pair.
        // That call then moves the stream on, which gives the next round new numbers.
        TDRandom::Stream(RandomSeedType::BottleRandomCard) = copy;
        EXPECT_EQ(Utils::DreamCalculateProbability(w, -1), r < w[static_cast<std::size_t>(i)] ? i : 0);
    }
    EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).StateIndex(), normalBefore) << "the Normal stream is not touched";
    // Candidates begin at index 1, so a list of one entry has none to offer.
    EXPECT_THROW(Utils::DreamCalculateProbability(std::vector<int>{5}, -1), std::out_of_range);
}

TEST_F(Streams, SurelyRandomAppendsDistinctPicksFromItsStream) {
    std::vector<int> picks = {99};
    Utils::SurelyRandom(3, 30, std::vector<int>{10, 10, 10}, picks, RandomSeedType::Treasure);
    ASSERT_EQ(picks.size(), 4u);
    EXPECT_EQ(picks[0], 99);
    // Three picks from three entries must cover all indexes, but their order depends on the seed,
    // hence the sort. The leading 99 is left out, as it only shows that the list is appended to
    // and not cleared.
    std::vector<int> sorted(picks.begin() + 1, picks.end());
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(TDRandom::Stream(RandomSeedType::Treasure).StateIndex(), 3);
}

TEST_F(Streams, RandomOffsetDrawsAngleThenLength) {
    const int before = TDRandom::Stream(RandomSeedType::Normal).StateIndex();
    EXPECT_EQ(Utils::GetRandomOffset(0), sim::TDVector2::zero);
    EXPECT_EQ(TDRandom::Stream(RandomSeedType::Normal).StateIndex(), before);  // nothing drawn
    // The upper bound is exclusive: angles run from 0 to 360 and lengths from 0 to 1000. Swapping
    // these two draws would give other values from the same stream.
    const int angle = TDRandom::Range(0, 361, RandomSeedType::Normal);
    const int length = TDRandom::Range(0, 1001, RandomSeedType::Normal);
    Reseed();
    const sim::TDVector2 offset = Utils::GetRandomOffset(1000);
    EXPECT_EQ(offset, sim::TDVector2::RotateByOrigin(sim::TDVector2(Utils::ToMilliFP(length), sim::FP::Zero), sim::FP(angle)));
    EXPECT_LE(offset.magnitude(), sim::FP::One);
}

TEST(Shuffle, ForwardFisherYatesWithEveryPosition) {
    Script s;
    // Position i swaps with a draw from i to the end: 2 turns abcd into cbad, 1 leaves b in place,
    // 3 gives cbda, and the last 3 swaps a with itself. That last draw has one possible value but
    // is still made, so a list of n entries uses n draws.
    s.draws = {2, 1, 3, 3};
    std::vector<std::string> list = {"a", "b", "c", "d"};
    Utils::RandomIndex(list, s.Func());
    EXPECT_EQ(list, (std::vector<std::string>{"c", "b", "d", "a"}));
    EXPECT_EQ(s.asked, (std::vector<std::pair<int, int>>{{0, 4}, {1, 4}, {2, 4}, {3, 4}}));
    s = {};
    s.draws = {0};
    std::vector<int> one = {7};
    Utils::RandomIndex(one, s.Func());
    EXPECT_EQ(one, (std::vector<int>{7}));
    EXPECT_EQ(s.asked.size(), 1u);  // draws once
}

}  // namespace
}  // namespace core
