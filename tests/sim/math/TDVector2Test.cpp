/*
 * Checks the fixed-point 2D vector: arithmetic, normalization, rotation, interpolation and text
 * output, plus the constructors of the 3D vector. Expected values are mostly exact raw numbers,
 * since the rounding of each step is part of the behaviour being pinned. The text test switches a
 * process-wide query between raw and decimal output and clears it at the end.
 */
#include "sim/math/TDVector2.h"
#include "sim/math/TextForm.h"

#include <gtest/gtest.h>

#include "sim/math/TDVector.h"

namespace sim {
namespace {

// Builds a value from its raw bits, for results that are not whole numbers; V below takes whole
// units.
FP R(std::int64_t raw) { return FP::FromRaw(raw); }
TDVector2 V(int x, int y) { return {FP(x), FP(y)}; }

TEST(TDVector2Test, StaticValuesAndArithmetic) {
    EXPECT_EQ(TDVector2::zero, V(0, 0));
    EXPECT_EQ(TDVector2::one, V(1, 1));
    EXPECT_EQ(TDVector2::right, V(1, 0));
    EXPECT_EQ(TDVector2::left, V(-1, 0));
    EXPECT_EQ(TDVector2::up, V(0, 1));
    EXPECT_EQ(TDVector2::down, V(0, -1));
    EXPECT_EQ(TDVector2(FP(3)), V(3, 3));

    EXPECT_EQ(V(1, 2) + V(3, -5), V(4, -3));
    EXPECT_EQ(V(1, 2) - V(3, -5), V(-2, 7));
    // The smallest raw value has no positive counterpart, so negation gives the largest one
    // instead of wrapping.
    EXPECT_EQ(-TDVector2(R(FP::MIN_VALUE), FP(1)), TDVector2(FP::MaxValue, FP(-1)));
    EXPECT_EQ(V(1, -2) * FP::Half, TDVector2(FP::Half, FP(-1)));
    EXPECT_EQ(FP::Half * V(1, -2), TDVector2(FP::Half, FP(-1)));
    // Multiplying two vectors gives the dot product, here 2 * 4 + 3 * -1 = 5, not a vector of
    // products.
    EXPECT_EQ(V(2, 3) * V(4, -1), FP(5));
    EXPECT_EQ(TDVector2::Dot(V(2, 3), V(4, -1)), FP(5));
    FP dot;
    TDVector2::Dot(V(2, 3), V(4, -1), dot);
    EXPECT_EQ(dot, FP(5));
    EXPECT_EQ(TDVector2::Cross(V(1, 0), V(0, 1)), FP(1));
    EXPECT_EQ(TDVector2::Cross(V(0, 1), V(1, 0)), FP(-1));
    EXPECT_EQ(TDVector2::DistanceSquared(V(1, 1), V(4, 5)), FP(25));
    EXPECT_EQ(TDVector2::Distance(V(1, 1), V(4, 5)), FP(5));
    EXPECT_EQ(V(3, 4).LengthSquared(), FP(25));
    EXPECT_EQ(V(3, 4).magnitude(), FP(5));
    EXPECT_NE(V(3, 4), V(3, 5));
}

TEST(TDVector2Test, DivisionMultipliesByTheReciprocal) {
    // One / 3 rounds to raw 0x55555555, so 3 / 3 is just below one.
    EXPECT_EQ(V(3, 6) / FP(3), TDVector2(R(0xFFFFFFFF), R(0x1FFFFFFFE)));
    // A zero divisor makes the reciprocal -1.
    EXPECT_EQ(V(3, -6) / FP::Zero, V(-3, 6));
}

TEST(TDVector2Test, Normalization) {
    // The length is 5 and its reciprocal has the raw value 0x33333333, rounded down. Three and
    // four times that give these components, each slightly below 0.6 and 0.8.
    EXPECT_EQ(V(3, 4).normalized(), TDVector2(R(0x99999999), R(0xCCCCCCCC)));
    EXPECT_EQ(TDVector2::Normalize(V(3, 4)), TDVector2(R(0x99999999), R(0xCCCCCCCC)));
    TDVector2 v = V(3, 4);
    v.Normalize();
    EXPECT_EQ(v, TDVector2(R(0x99999999), R(0xCCCCCCCC)));
    EXPECT_EQ(TDVector2::zero.normalized(), TDVector2::zero);
    EXPECT_EQ(V(0, -8).normalized(), V(0, -1));
    // 2^32 / 7 is 613566756.57 and rounds to 613566757; seven times that is 0x100000003, so a
    // normalized vector can be slightly longer than one.
    EXPECT_EQ(V(0, -7).normalized(), TDVector2(FP::Zero, R(-0x100000003)));  // One / 7 rounds up
}

TEST(TDVector2Test, Rotation) {
    // Angles are in degrees and turn counterclockwise. The offset from the pivot is (1, 0), which
    // becomes (0, 1), and adding the pivot back gives (1, 2).
    EXPECT_EQ(TDVector2::RotateByPoint(V(2, 1), V(1, 1), FP(90)), V(1, 2));
    TDVector2 out;
    TDVector2::RotateByPoint(V(2, 1), V(1, 1), FP(90), out);
    EXPECT_EQ(out, V(1, 2));
    EXPECT_EQ(TDVector2::RotateByOrigin(V(1, 0), FP(90)), V(0, 1));
    EXPECT_EQ(TDVector2::RotateByOrigin(V(1, 0), FP(-90)), V(0, -1));
    TDVector2::RotateByOrigin(V(0, 2), FP(180), out);
    EXPECT_EQ(out.y, FP(-2));
    EXPECT_EQ(TDVector2::RotateByOrigin(V(5, 7), FP::Zero), V(5, 7));
}

TEST(TDVector2Test, SignedRadian) {
    EXPECT_EQ(TDVector2::SignedRadian(V(1, 0), V(0, 1)), FP::PiOver2);
    EXPECT_EQ(TDVector2::SignedRadian(V(1, 0), V(0, -3)), -FP::PiOver2);
    EXPECT_EQ(TDVector2::SignedRadian(V(2, 0), V(5, 0)), FP::Zero);
    // For opposite directions the sign could go either way; the result is the positive half turn.
    EXPECT_EQ(TDVector2::SignedRadian(V(1, 0), V(-1, 0)), FP::Pi);
}

TEST(TDVector2Test, LerpClampsAndMinMaxReflect) {
    const TDVector2 a = V(1, 10);
    const TDVector2 b = V(3, -10);
    EXPECT_EQ(TDVector2::Lerp(a, b, FP(2)), b);
    EXPECT_EQ(TDVector2::Lerp(a, b, FP(-1)), a);
    EXPECT_EQ(TDVector2::Lerp(a, b, FP::Half), V(2, 0));
    // Max and Min work on each component separately, so the result may be neither of the two
    // inputs.
    EXPECT_EQ(TDVector2::Max(a, b), V(3, 10));
    EXPECT_EQ(TDVector2::Min(a, b), V(1, -10));
    EXPECT_EQ(TDVector2::Reflect(V(1, -1), V(0, 1)), V(1, 1));
    // The dot product with the normal is -2, so the result is (2, 3) + 4 * (-1, 0) = (-2, 3). The
    // normal must have length one for this to be a mirror image.
    EXPECT_EQ(TDVector2::Reflect(V(2, 3), V(-1, 0)), V(-2, 3));
}

// Lives outside the test so that the query lambda can read it without a capture.
bool g_raw = false;

TEST(TDVector2Test, TextForm) {
    FP::SetRawTextQuery([] { return g_raw; });
    const TDVector2 v(R(0x180000000), FP(-2));
    g_raw = true;
    EXPECT_EQ(v.ToString(), "(6442450944, -8589934592)");
    g_raw = false;
    EXPECT_EQ(v.ToString(), "(1.5, -2.0)");
    EXPECT_EQ(TDVector2(R(0x40000000), R(-0x40000000)).ToString(), "(0.3, -0.3)");  // halves away from zero
    // The first raw value is a hair beyond -0.05, so it rounds to -0.1.
    EXPECT_EQ(TDVector2(R(-0x0CCCCCCD), FP::EN1).ToString(), "(-0.1, 0.1)");
    // A negative value that rounds to zero is printed without a minus sign.
    EXPECT_EQ(TDVector2(R(-1), FP(1000)).ToString(), "(0.0, 1000.0)");
    // The appended form (the checksum text's) is the same text after what is there.
    for (const bool raw : {true, false}) {
        g_raw = raw;
        std::string text = "|";
        AppendText(text, v);
        EXPECT_EQ(text, "|" + v.ToString()) << "raw " << raw;
    }
    // The query outlasts the test, so it is cleared to keep later text output from depending on
    // g_raw.
    FP::SetRawTextQuery(nullptr);
}

TEST(TDVectorTest, Constructors) {
    const TDVector a(1, -2, 3);
    EXPECT_EQ(a.x.RawValue(), 0x100000000);
    EXPECT_EQ(a.y.RawValue(), -0x200000000);
    EXPECT_EQ(a.z.RawValue(), 0x300000000);
    EXPECT_EQ(a, TDVector(FP(1), FP(-2), FP(3)));
    EXPECT_FALSE(a == TDVector(1, 2, 3));
}

}  // namespace
}  // namespace sim
