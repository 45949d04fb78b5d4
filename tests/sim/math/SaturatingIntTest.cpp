// Sums and products of outside values pinned to the int range, and the inclusive draw bound.
#include <gtest/gtest.h>

#include <climits>

#include "sim/math/SaturatingInt.h"

namespace sim {
namespace {

// One pair of inputs with the expected result of each operation, already clamped.
struct SatCase {
    int a, b;
    int sum, difference, product;
};

TEST(SaturatingInt, SumsDifferencesAndProductsStayInTheIntRange) {
    // Each row is chosen for what overflows. For example, 0 - INT_MIN is 2^31, one above INT_MAX,
    // and 70000 * 70000 is 4.9e9, while their sum still fits.
    const SatCase cases[] = {
        {2, 3, 5, -1, 6},
        {INT_MAX, 1, INT_MAX, INT_MAX - 1, INT_MAX},
        {INT_MAX, INT_MAX, INT_MAX, 0, INT_MAX},
        {INT_MIN, -1, INT_MIN, INT_MIN + 1, INT_MAX},
        {INT_MIN, INT_MIN, INT_MIN, 0, INT_MAX},
        {0, INT_MIN, INT_MIN, INT_MAX, 0},
        {70000, 70000, 140000, 0, INT_MAX},
        {-70000, 70000, 0, -140000, INT_MIN},
    };
    for (const SatCase& c : cases) {
        EXPECT_EQ(SatAdd(c.a, c.b), c.sum) << c.a << " " << c.b;
        EXPECT_EQ(SatSub(c.a, c.b), c.difference) << c.a << " " << c.b;
        EXPECT_EQ(SatMul(c.a, c.b), c.product) << c.a << " " << c.b;
    }
    EXPECT_EQ(SatMul(70000, 70000, 2), INT_MAX);
    // The full product is -2^93, beyond 64 bits too, so the sign must survive an intermediate
    // result that is already out of range.
    EXPECT_EQ(SatMul(INT_MIN, INT_MIN, INT_MIN), INT_MIN);
    EXPECT_EQ(SatMul(2, 3, 4), 24);
}

TEST(SaturatingInt, InclusiveUpperStopsAtTheLargestInt) {
    EXPECT_EQ(InclusiveUpper(0), 1);
    EXPECT_EQ(InclusiveUpper(-1), 0);
    EXPECT_EQ(InclusiveUpper(INT_MIN), INT_MIN + 1);
    EXPECT_EQ(InclusiveUpper(INT_MAX - 1), INT_MAX);
    // Adding one here would overflow, so the bound stays put; elsewhere the result is the value
    // plus one.
    EXPECT_EQ(InclusiveUpper(INT_MAX), INT_MAX);
}

}  // namespace
}  // namespace sim
