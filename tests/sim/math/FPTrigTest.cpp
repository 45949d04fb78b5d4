/*
 * Checks the fixed-point trigonometry in two stages: first the sine, tangent and arccosine tables
 * themselves, then the functions that read them. Three helpers recompute table entries with long
 * double functions, a digest pins the full table contents, and the later tests cover exact angles,
 * index rounding, symmetry and error bounds. Raw values carry 32 fraction bits, so 4294967296
 * stands for 1.0. The random tests use fixed seeds and print the raw input on failure, so a
 * failing case can be repeated.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDMath.h"

namespace sim {
namespace {

constexpr int kLast = FP::LUT_SIZE - 1;

// The table formulas evaluated independently of the generator: the argument in double (or float)
// exactly as written, the function in extended precision, then rounded to double.
std::int64_t SinEntry(int i) {
    // The order of operations matters: multiplying before the two divisions fixes how the double
    // rounds. The cast to an integer then drops the fraction, so a regrouped expression could end
    // one unit away and fail the exact comparison.
    const double d = static_cast<double>(i) * M_PI / 2.0 / 205886.0;
    return static_cast<std::int64_t>(static_cast<double>(sinl(static_cast<long double>(d))) * 4294967296.0);
}
// Valid only below kLast. At kLast the tangent of the rounded argument is about 1.6e16, and
// scaling that by 2^32 no longer fits in 64 bits; the table holds the largest int64 there instead.
std::int64_t TanEntry(int i) {
    const double d = static_cast<double>(i) * M_PI / 2.0 / 205886.0;
    return static_cast<std::int64_t>(static_cast<double>(tanl(static_cast<long double>(d))) * 4294967296.0);
}
std::int64_t AcosEntry(int i) {
    // The table runs over the cosine value from 0 to 1, not over an angle. Dividing in float is
    // part of the formula: a double quotient would give slightly different arguments and so
    // different entries.
    const float a = static_cast<float>(i) / 205886.0f;
    return static_cast<std::int64_t>(static_cast<double>(acosl(static_cast<long double>(a))) * 4294967296.0);
}

TEST(FPTablesTest, EndEntries) {
    const auto sinLut = FP::SinLut();
    const auto tanLut = FP::TanLut();
    const auto acosLut = FP::AcosLut();
    EXPECT_EQ(sinLut[0], 0);
    EXPECT_EQ(sinLut[kLast], 0x100000000);
    EXPECT_EQ(tanLut[0], 0);
    EXPECT_EQ(tanLut[kLast], 0x7FFFFFFFFFFFFFFF);
    EXPECT_EQ(acosLut[0], 0x1921FB544);
    EXPECT_EQ(acosLut[kLast], 0);
}

TEST(FPTablesTest, InteriorEntriesMatchExtendedPrecision) {
    // Every 97th entry plus the ends' neighbours: about 2,100 entries per table.
    std::vector<int> sample;
    for (int i = 1; i < 5; ++i) sample.push_back(i);
    for (int i = 5; i < kLast - 5; i += 97) sample.push_back(i);
    // Just below a quarter turn the tangent climbs steeply, reaching about 131,000 at kLast - 1,
    // so these entries are taken without gaps.
    for (int i = kLast - 5; i < kLast; ++i) sample.push_back(i);
    for (const int i : sample) {
        ASSERT_EQ(FP::SinLut()[i], SinEntry(i)) << "sin " << i;
        ASSERT_EQ(FP::TanLut()[i], TanEntry(i)) << "tan " << i;
        ASSERT_EQ(FP::AcosLut()[i], AcosEntry(i)) << "acos " << i;
    }
}

TEST(FPTablesTest, WholeTablesMatchGoldenDigest) {
    // FNV-1a over all entries of the three tables; pins every entry, whatever built the tables.
    std::uint64_t h = 0xCBF29CE484222325ULL;
    // The order of the tables is part of the digest, so swapping two of them changes the result
    // even if no entry differs.
    for (const auto table : {FP::SinLut(), FP::TanLut(), FP::AcosLut()}) {
        for (const std::int64_t v : table) {
            auto u = static_cast<std::uint64_t>(v);
            // Bytes are taken from the low end by shifting, which keeps the digest independent of
            // the machine's byte order.
            for (int b = 0; b < 8; ++b) {
                h = (h ^ (u & 0xFF)) * 0x100000001B3ULL;
                u >>= 8;
            }
        }
    }
    EXPECT_EQ(h, 0xC9B93112D90F1193ULL);
}

TEST(FPTrigTest, SpecialAngles) {
    EXPECT_EQ(FP::Sin(FP::Zero), FP::Zero);
    EXPECT_EQ(FP::Sin(FP::PiOver2), FP::One);
    EXPECT_EQ(FP::Sin(FP::Pi), FP::Zero);
    EXPECT_EQ(FP::Sin(-FP::PiOver2), -FP::One);
    EXPECT_EQ(FP::Cos(FP::Zero), FP::One);
    EXPECT_EQ(FP::Cos(FP::Pi), -FP::One);
    EXPECT_EQ(FP::FastSin(FP::PiOver2), FP::One);
    EXPECT_EQ(FP::FastCos(FP::Zero), FP::One);
    // The product need not equal PiOver2 exactly: Sin picks the nearest entry, so a small error in
    // Deg2Rad still lands on the last one.
    EXPECT_EQ(FP::Sin(FP(90) * FP::Deg2Rad), FP::One);
    EXPECT_EQ(FP::Cos(FP(90) * FP::Deg2Rad), FP::Zero);
    EXPECT_EQ(FP::Tan(FP::Zero), FP::Zero);

    // The first argument is y and the second x. Results on the axes are exact, including zero for
    // the undefined (0, 0), while the diagonals below are only compared within 0.01.
    EXPECT_EQ(FP::Atan2(0, 0), FP::Zero);
    EXPECT_EQ(FP::Atan2(1, 0), FP::PiOver2);
    EXPECT_EQ(FP::Atan2(-1, 0), -FP::PiOver2);
    EXPECT_EQ(FP::Atan2(0, -1), FP::Pi);
    EXPECT_EQ(FP::Atan2(0, 1), FP::Zero);
    EXPECT_NEAR(FP::Atan2(-1, -1).AsDouble(), -3 * M_PI / 4, 0.01);
    EXPECT_NEAR(FP::Atan(FP::One).AsDouble(), M_PI / 4, 0.01);

    EXPECT_EQ(FP::Acos(FP::Zero), FP::PiOver2);
    EXPECT_EQ(FP::Acos(FP::One), FP::Zero);
    EXPECT_EQ(FP::Acos(-FP::One), FP::Pi);
    EXPECT_EQ(FP::Asin(FP::Zero), FP::Zero);
    EXPECT_EQ(FP::Asin(FP::One), FP::PiOver2);
    // Beyond 1 in magnitude: the last entry (also where the index product wraps negative).
    EXPECT_EQ(FP::Acos(FP(2)), FP::Zero);
    EXPECT_EQ(FP::Acos(FP(-2)), FP::Pi);
    EXPECT_EQ(FP::Acos(FP(20000)), FP::Zero);
    EXPECT_EQ(FP::Acos(FP(-20000)), FP::Pi);
}

TEST(FPTrigTest, SinPicksTheNearestEntryAndFastSinTruncates) {
    // Angle of entry 1000 plus 0.75 of a step: Sin rounds up to entry 1001, FastSin's truncated
    // index (raw >> 15) stays below.
    const std::int64_t step = FP::PI_OVER_2 / 205886;
    const FP angle = FP::FromRaw(1000 * step + step * 3 / 4);
    const std::int64_t rounded = FP::Round(angle * FP::LutInterval).AsInt();
    EXPECT_EQ(rounded, 1001);
    EXPECT_EQ(FP::Sin(angle).RawValue(), FP::SinLut()[1001]);
    EXPECT_EQ(FP::FastSin(angle).RawValue(), FP::SinLut()[angle.RawValue() >> 15]);
    // The lower half-turn reads the same entry, negated.
    EXPECT_EQ(FP::Sin(angle + FP::Pi).RawValue(), -FP::SinLut()[1001]);
}

TEST(FPTrigTest, TanIsOddAndInterpolates) {
    std::mt19937_64 rng(3);
    for (int i = 0; i < 2000; ++i) {
        // Raw angles run from -PI up to PI - 1, so both signs and all four quadrants occur. The
        // comparison is exact because oddness must hold to the last bit, not just within a
        // tolerance.
        const FP x = FP::FromRaw(static_cast<std::int64_t>(rng() % (2 * FP::PI)) - FP::PI);
        ASSERT_EQ(FP::Tan(-x), -FP::Tan(x)) << x.RawValue();
    }
    // Midway between two entries the result lies between them.
    const std::int64_t step = FP::PI_OVER_2 / 205886;
    const FP mid = FP::FromRaw(5000 * step + step / 2 - 3);
    const FP t = FP::Tan(mid);
    // The bounds are one entry wider than the neighbours 5000 and 5001, which leaves room for the
    // scaled index to fall just beside a whole number.
    EXPECT_GT(t.RawValue(), FP::TanLut()[4999]);
    EXPECT_LT(t.RawValue(), FP::TanLut()[5002]);
    (void)FP::Tan(FP::PiOver2);  // reads only the last two entries
}

TEST(FPTrigTest, AccuracyAgainstExtendedPrecision) {
    std::mt19937_64 rng(11);
    for (int i = 0; i < 5000; ++i) {
        const FP x = FP::FromRaw(static_cast<std::int64_t>(rng() % (40 * FP::ONE)) - 20 * FP::ONE);
        const long double xd = static_cast<long double>(x.RawValue()) / 4294967296.0L;
        // One table step is about 7.6e-6 radians. Rounding to the nearest entry is off by at most
        // about half of that, truncating by up to a whole step, hence the wider limit for FastSin.
        ASSERT_NEAR(FP::Sin(x).AsDouble(), static_cast<double>(sinl(xd)), 1e-5) << x.RawValue();
        ASSERT_NEAR(FP::Cos(x).AsDouble(), static_cast<double>(cosl(xd)), 1e-5) << x.RawValue();
        ASSERT_NEAR(FP::FastSin(x).AsDouble(), static_cast<double>(sinl(xd)), 2e-5) << x.RawValue();
        const FP c = FP::FromRaw(static_cast<std::int64_t>(rng() % (2 * FP::ONE)) - FP::ONE);
        const long double cd = static_cast<long double>(c.RawValue()) / 4294967296.0L;
        // Arccosine is steepest near 1: between the last two entries it changes by about sqrt(2 /
        // 205886) = 0.0031, so a far looser limit is needed than for sine.
        ASSERT_NEAR(FP::Acos(c).AsDouble(), static_cast<double>(acosl(cd)), 5e-3) << c.RawValue();
    }
}

}  // namespace
}  // namespace sim
