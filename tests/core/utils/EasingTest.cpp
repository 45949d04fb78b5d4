/*
 * Checks two families of easing curves: the fixed-point TDEaseFunctions, compared bit by bit
 * through raw values, and the float EasingFunction curves, compared within tolerances. The float
 * tests walk the Ease values from 0 up to kEaseCount and look up each curve and its derivative by
 * number, so a curve added below that count is covered without a new test.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "core/utils/EasingFunction.h"
#include "core/utils/TDEaseFunctions.h"

namespace core {
namespace {
using sim::FP;
using sim::TDVector2;

TEST(TDEaseFunctions, EaseOutQuadRawValues) {
    const FP start(2);
    const FP end(6);
    EXPECT_EQ(TDEaseFunctions::EaseOutQuad(start, end, FP::Zero), start);
    EXPECT_EQ(TDEaseFunctions::EaseOutQuad(start, end, FP::One), end);
    // start + 0.75 (end - start) = 5 exactly: every step is exact in binary fixed point.
    EXPECT_EQ(TDEaseFunctions::EaseOutQuad(start, end, FP::Half), FP(5));
    // A value that rounds: pinned raw result of ((-(6-2)) * 0.1) * (0.1 - 2) + 2.
    const FP tenth = FP::EN1;
    // Exact arithmetic would give 2.76, but 0.1 has no finite binary form. The pinned raw value
    // lies about two units above 2.76 * 2^32, and those last bits depend on the order of the
    // operations, so the order written here matters.
    const FP expected = ((-(end - start)) * tenth) * (tenth - 2) + start;
    EXPECT_EQ(TDEaseFunctions::EaseOutQuad(start, end, tenth).RawValue(), expected.RawValue());
    EXPECT_EQ(expected.RawValue(), 11854109739LL);
}

TEST(TDEaseFunctions, VectorFormsMatchTheScalarFormPerAxis) {
    const TDVector2 a(FP(1), FP(-3));
    const TDVector2 b(FP(7), FP(5));
    // 0.3 and 0.9 are rounded values, so a vector form that ordered its steps differently from the
    // scalar form could differ in the last bits and fail the exact comparisons.
    for (const FP v : {FP::Zero, FP::EN1 * 3, FP::Half, FP::EN1 * 9, FP::One}) {
        const TDVector2 byValue = TDEaseFunctions::EaseOutQuad(a, b, v);
        TDVector2 byRef;
        TDEaseFunctions::EaseOutQuad(a, b, v, byRef);
        EXPECT_EQ(byValue, byRef);
        EXPECT_EQ(byValue.x, TDEaseFunctions::EaseOutQuad(a.x, b.x, v));
        EXPECT_EQ(byValue.y, TDEaseFunctions::EaseOutQuad(a.y, b.y, v));
        const TDVector2 back = TDEaseFunctions::EaseOutBack(a, b, v);
        EXPECT_EQ(back.x, TDEaseFunctions::EaseOutBack(a.x, b.x, v));
        EXPECT_EQ(back.y, TDEaseFunctions::EaseOutBack(a.y, b.y, v));
    }
}

TEST(TDEaseFunctions, EaseOutBackOvershootsBeforeItSettles) {
    // 7308230656 is 14273888 * 512, which is 1.70158 at float precision and not the closest
    // fixed-point value.
    EXPECT_EQ(TDEaseFunctions::EasingValue.RawValue(), 7308230656LL);
    const FP start(0);
    const FP end(10);
    // With t = 0.9 - 1 = -0.1 the curve gives 0.01 * (2.70158 * -0.1 + 1.70158) + 1, about 1.0143,
    // so the result is near 10.14 and passes the end of 10.
    EXPECT_GT(TDEaseFunctions::EaseOutBack(start, end, FP::EN1 * 9), end);
    EXPECT_EQ(TDEaseFunctions::EaseOutBack(start, end, FP::One), end);
    EXPECT_EQ(TDEaseFunctions::EaseOutBack(start, end, FP::Zero).RawValue(), 0);  // 10 * (-1 * (-2.70158 + 1.70158) + ... )
}

using Ease = EasingFunction::Ease;

TEST(EasingFunction, EveryCurveRunsFromStartToEnd) {
    for (int i = 0; i < EasingFunction::kEaseCount; ++i) {
        const auto f = EasingFunction::GetEasingFunction(static_cast<Ease>(i));
        // ASSERT leaves the test here, because the calls below need a function to call.
        ASSERT_NE(f, nullptr) << i;
        // Within 2^-10 of the change: the exponential curves never quite reach their ends.
        EXPECT_NEAR(f(2, 7, 0), 2, 5.0 / 1024 + 1e-6) << "curve " << i;
        EXPECT_NEAR(f(2, 7, 1), 7, 5.0 / 1024 + 1e-6) << "curve " << i;
    }
    // kEaseCount is one past the last curve, and the lookup answers it with null.
    EXPECT_EQ(EasingFunction::GetEasingFunction(static_cast<Ease>(EasingFunction::kEaseCount)), nullptr);
    EXPECT_EQ(EasingFunction::EaseOutQuad(0, 10, 0.5f), 7.5f);
    EXPECT_EQ(EasingFunction::EaseInQuad(0, 10, 0.5f), 2.5f);
    EXPECT_GT(EasingFunction::EaseOutBack(0, 10, 0.9f), 10);
    EXPECT_LT(EasingFunction::EaseInBack(0, 10, 0.1f), 0);
}

TEST(EasingFunction, DerivativesMatchTheirCurves) {
    // Central differences in double precision of the float curves, away from the corners of
    // the piecewise curves (bounce joints, in-out midpoints) and the clamped ends.
    const float points[] = {0.13f, 0.29f, 0.41f, 0.62f, 0.77f, 0.93f};
    for (int i = 0; i < EasingFunction::kEaseCount; ++i) {
        const auto f = EasingFunction::GetEasingFunction(static_cast<Ease>(i));
        const auto d = EasingFunction::GetEasingFunctionDerivative(static_cast<Ease>(i));
        ASSERT_NE(d, nullptr) << i;
        for (float v : points) {
            // Near 5 a float is rounded to about 5e-7; divided by 2h = 0.002 that is an error of
            // about 2.4e-4, well under the tolerance. A much smaller step would let rounding swamp
            // the slope.
            const float h = 1e-3f;
            const double numeric = (static_cast<double>(f(-3, 5, v + h)) - f(-3, 5, v - h)) / (2.0 * h);
            const double analytic = d(-3, 5, v);
            // The tolerance is 0.02 for slopes up to 1 and two percent of the slope above that, so
            // a slope of 12 may be off by 0.24.
            EXPECT_NEAR(analytic, numeric, 0.02 * std::max(1.0, std::fabs(numeric))) << "curve " << i << " at " << v;
        }
    }
}

}  // namespace
}  // namespace core
