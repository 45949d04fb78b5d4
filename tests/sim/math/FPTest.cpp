/*
 * Checks FP, a signed 64-bit fixed-point number whose raw value is the number times 2^32, down to
 * the last raw bit. Compile-time assertions fix which operand types mix with it, and a table of
 * expressions fixes named constants, wrapping, rounding, saturation and conversions. Random tests
 * with fixed seeds then compare products, quotients and square roots against separate formulas,
 * using 128-bit integers where 64 bits are too few. The text test shares a global flag with a
 * callback installed in FP, and removes that callback before it ends.
 */
#include "sim/math/FP.h"
#include "sim/math/TextForm.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "sim/math/TDMath.h"

namespace sim {
namespace {

// Mixing FP with floating point must not compile.
template <class A, class B>
concept Addable = requires(A a, B b) { a + b; };
template <class A, class B>
concept Comparable = requires(A a, B b) { a < b; };
// The accepted integer mixes prove that the concept can be satisfied, so the refusals below cannot
// pass merely because Addable never holds.
static_assert(Addable<FP, int> && Addable<FP, std::int64_t> && Addable<int, FP>);
static_assert(!Addable<FP, double> && !Addable<FP, float> && !Addable<float, FP>);
// is_convertible_v looks at implicit conversion only; the explicit casts to float and double used
// in ConversionsOut stay available.
static_assert(!Comparable<FP, double> && !std::is_convertible_v<double, FP> && !std::is_convertible_v<FP, float>);
static_assert(sizeof(FP) == 8 && std::is_trivially_copyable_v<FP>);

FP R(std::int64_t raw) { return FP::FromRaw(raw); }

// __extension__ keeps pedantic builds from warning about the non-standard 128-bit types.
__extension__ using I128 = __int128;
__extension__ using U128 = unsigned __int128;

// One row of the table: a label printed on failure, the computed result, and the raw value it must
// equal.
struct RawCase {
    const char* expression;
    FP value;
    std::int64_t expected;
};

TEST(FPTest, ExpressionsGiveExactRawValues) {
    const FP one = FP::One;
    const FP half = FP::Half;
    // Expected values with the top bit set are unsigned literals, so they need the cast to avoid a
    // narrowing error inside the braces. The LL in -0xAAAAAAABLL matters too: without it the
    // literal is a 32-bit unsigned int and the negation would wrap. Worked rows: raw -3 times Half
    // is -1.5 raw units, floored to -2; 46341 squared is 2147488281, or 0x80001219, which passes
    // 2^31 and so lands in the sign bit.
    const std::vector<RawCase> cases = {
        // Named values.
        {"MaxValue", FP::MaxValue, 0x7FFFFFFFFFFFFFFE},
        {"MinValue", FP::MinValue, static_cast<std::int64_t>(0x8000000000000002ULL)},
        {"One", FP::One, 0x100000000},
        {"Ten", FP::Ten, 0xA00000000},
        {"Half", FP::Half, 0x80000000},
        {"Quarter", FP::Quarter, 0x40000000},
        {"Zero", FP::Zero, 0},
        {"PositiveInfinity", FP::PositiveInfinity, 0x7FFFFFFFFFFFFFFF},
        {"NegativeInfinity", FP::NegativeInfinity, static_cast<std::int64_t>(0x8000000000000001ULL)},
        {"NaN", FP::NaN, static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"EN1", FP::EN1, 0x1999999A},
        {"EN2", FP::EN2, 0x28F5C29},
        {"EN3", FP::EN3, 0x418937},
        {"EN4", FP::EN4, 0x68DB9},
        {"EN5", FP::EN5, 0xA7C6},
        {"EN6", FP::EN6, 0x10C7},
        {"EN7", FP::EN7, 0x1AD},
        {"EN8", FP::EN8, 0x2B},
        {"Epsilon", FP::Epsilon, 0x418937},
        {"Pi", FP::Pi, 0x3243F6A88},
        {"PiOver2", FP::PiOver2, 0x1921FB544},
        {"PiTimes2", FP::PiTimes2, 0x6487ED511},
        {"Deg2Rad", FP::Deg2Rad, 0x477D1A9},
        {"Rad2Deg", FP::Rad2Deg, 0x394BB834D1},
        {"LutInterval", FP::LutInterval, 0x1FFFF19349798},
        {"LUT_SIZE", R(FP::LUT_SIZE), 205887},
        // Addition and subtraction wrap.
        {"MaxValue + One", FP::MaxValue + one, static_cast<std::int64_t>(0x80000000FFFFFFFEULL)},
        {"MinValue - One", FP::MinValue - one, static_cast<std::int64_t>(0x7FFFFFFF00000002ULL)},
        // Multiplication: floor of the product, wrapping.
        {"One * One", one * one, 0x100000000},
        {"Half * Half", half * half, 0x40000000},
        {"-Half * Half", -half * half, -0x40000000},
        {"raw 1 * raw -1", R(1) * R(-1), -1},
        {"raw -3 * Half", R(-3) * half, -2},
        {"65536 * 65536 wraps", FP(65536) * FP(65536), 0},
        {"46341 * 46341 wraps", FP(46341) * FP(46341), static_cast<std::int64_t>(0x8000121900000000ULL)},
        // Division: nearest with halves away from zero, saturation, zero divisor gives -1.
        {"One / 3", one / 3, 0x55555555},
        {"2 / 3", FP(2) / 3, 0xAAAAAAAB},
        {"-2 / 3", FP(-2) / 3, -0xAAAAAAABLL},
        {"2 / -3", FP(2) / -3, -0xAAAAAAABLL},
        {"raw 1 / 2 (half rounds away)", R(1) / 2, 1},
        {"raw -1 / 2 (half rounds away)", R(-1) / 2, -1},
        {"raw 1 / 3", R(1) / 3, 0},
        {"7 / Half", FP(7) / half, 0xE00000000},
        {"MaxValue / EN8", FP::MaxValue / FP::EN8, 0x7FFFFFFFFFFFFFFE},
        {"-MaxValue / EN8", -FP::MaxValue / FP::EN8, static_cast<std::int64_t>(0x8000000000000002ULL)},
        {"MaxValue / -EN8", FP::MaxValue / -FP::EN8, static_cast<std::int64_t>(0x8000000000000002ULL)},
        {"raw MIN / One saturates", R(FP::MIN_VALUE) / one, static_cast<std::int64_t>(0x8000000000000002ULL)},
        {"One / 0", one / 0, -0x100000000},
        {"0 / 0", FP::Zero / 0, -0x100000000},
        {"MaxValue / 0", FP::MaxValue / 0, -0x100000000},
        {"-5 / 0", FP(-5) / 0, -0x100000000},
        // Remainder with the dividend's sign.
        {"7 % 3", FP(7) % 3, 0x100000000},
        {"-7 % 3", FP(-7) % 3, -0x100000000},
        {"7 % -3", FP(7) % -3, 0x100000000},
        {"raw MIN % raw -1", R(FP::MIN_VALUE) % R(-1), 0},
        {"5.5 % 0", FP::FromRaw(0x580000000) % 0, 0x580000000},
        // Negation and Abs of the minimum.
        {"-raw MIN", -R(FP::MIN_VALUE), 0x7FFFFFFFFFFFFFFE},
        {"-MinValue", -FP::MinValue, 0x7FFFFFFFFFFFFFFE},
        {"Abs raw MIN", FP::Abs(R(FP::MIN_VALUE)), 0x7FFFFFFFFFFFFFFE},
        {"FastAbs raw MIN", FP::FastAbs(R(FP::MIN_VALUE)), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"Abs -1.5", FP::Abs(R(-0x180000000)), 0x180000000},
        // Integer conversions.
        {"FP(int -3)", FP(-3), -0x300000000},
        {"FP(long 2^31) wraps", FP(std::int64_t{0x80000000}), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"FP(long 2^32) wraps", FP(std::int64_t{0x100000000}), 0},
        // Float conversions: single precision keeps 24 significant bits, truncation toward zero.
        {"FromFloat(0.1f)", FP::FromFloat(0.1f), 429496736},
        {"FromDouble(0.1)", FP::FromDouble(0.1), 429496729},
        {"FromFloat(-1.5f)", FP::FromFloat(-1.5f), -0x180000000},
        {"FromFloat(-1e-10f) truncates to 0", FP::FromFloat(-1e-10f), 0},
        {"FromFloat(1/3f)", FP::FromFloat(1.0f / 3.0f), 1431655808},
        {"FromDouble(-2.75)", FP::FromDouble(-2.75), -0x2C0000000},
        {"FromFloat(-2^31)", FP::FromFloat(-2147483648.0f), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"FromFloat(1e20f) out of range", FP::FromFloat(1e20f), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"FromDouble(-1e300) out of range", FP::FromDouble(-1e300), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"FromFloat(NaN)", FP::FromFloat(std::numeric_limits<float>::quiet_NaN()), static_cast<std::int64_t>(0x8000000000000000ULL)},
        {"FromDouble(2^31 - 2^-20)", FP::FromDouble(2147483648.0 - 1.0 / 1048576.0), 0x7FFFFFFFFFFFF000},
        // Rounding.
        {"Round(2.5)", FP::Round(R(0x280000000)), 0x200000000},
        {"Round(3.5)", FP::Round(R(0x380000000)), 0x400000000},
        {"Round(-2.5)", FP::Round(R(-0x280000000)), -0x200000000},
        {"Round(-3.5)", FP::Round(R(-0x380000000)), -0x400000000},
        {"Round(2.5 + raw 1)", FP::Round(R(0x280000001)), 0x300000000},
        {"Round(2.5 - raw 1)", FP::Round(R(0x27FFFFFFF)), 0x200000000},
        {"Floor(-1.5)", FP::Floor(R(-0x180000000)), -0x200000000},
        {"Floor(1.5)", FP::Floor(R(0x180000000)), 0x100000000},
        {"Ceiling(-1.5)", FP::Ceiling(R(-0x180000000)), -0x100000000},
        {"Ceiling(1.5)", FP::Ceiling(R(0x180000000)), 0x200000000},
        {"Ceiling(2)", FP::Ceiling(FP(2)), 0x200000000},
        {"AsInt(-1.5)", FP(FP::FromRaw(-0x180000000).AsInt()), -0x200000000},
        {"AsLong(-raw 1)", FP(FP::FromRaw(-1).AsLong()), -0x100000000},
        // TDMath.
        {"Clamp(5, 0, 3)", TDMath::Clamp(5, 0, 3), 0x300000000},
        {"Clamp(-1, 0, 3)", TDMath::Clamp(-1, 0, 3), 0},
        {"Clamp(1, 2, 0): min wins", TDMath::Clamp(1, 2, 0), 0x200000000},
        {"Lerp(1, 3, 2) unclamped", TDMath::Lerp(1, 3, 2), 0x500000000},
        {"Max(-1, 2)", TDMath::Max(-1, 2), 0x200000000},
        {"Min(-1, 2)", TDMath::Min(-1, 2), -0x100000000},
    };
    for (const RawCase& c : cases) {
        // EXPECT rather than ASSERT, so one run reports every row that differs.
        EXPECT_EQ(c.value.RawValue(), c.expected) << c.expression;
    }
}

TEST(FPTest, ConversionsOut) {
    // Conversion to an integer floors instead of truncating: -1.5 gives -2, not -1.
    EXPECT_EQ(FP::FromRaw(-0x180000000).AsInt(), -2);
    EXPECT_EQ(FP::FromRaw(-0x180000000).ToInt(), -2);
    EXPECT_EQ(static_cast<std::int64_t>(FP::FromRaw(0x7FFFFFFFFFFFFFFF)), 0x7FFFFFFF);
    EXPECT_EQ(FP::FromRaw(0x180000000).AsFloat(), 1.5f);
    EXPECT_EQ(FP::FromRaw(0x100000001).AsFloat(), 1.0f);  // the raw value rounds to 24 bits first
    // A double has 53 significant bits, so this 33-bit raw value survives exactly where the float
    // above loses its last unit.
    EXPECT_EQ(FP::FromRaw(0x100000001).AsDouble(), 1.0 + 1.0 / 4294967296.0);
    EXPECT_EQ(static_cast<float>(FP::FromRaw(-0x40000000)), -0.25f);
    // The expected value is built from the raw constant, not from 0.1, because EN1 is only the
    // nearest raw value to a tenth. Dividing by 2^32 is exact in double.
    EXPECT_EQ(static_cast<double>(FP::EN1), 0x1999999A / 4294967296.0);
}

TEST(FPTest, EqualityOrderingAndHash) {
    EXPECT_EQ(FP(2).CompareTo(FP(3)), -1);
    EXPECT_EQ(FP(3).CompareTo(FP(3)), 0);
    EXPECT_EQ(FP(-1).CompareTo(FP(-2)), 1);
    EXPECT_TRUE(FP(3).Equals(FP::FromRaw(0x300000000)));
    EXPECT_LT(FP::MinValue, FP::Zero);
    EXPECT_EQ(FP::FromRaw(12345).GetHashCode(), 12345);
    // The expected hashes are the low and high 32-bit halves combined by XOR: 5 ^ 3 is 6. For raw
    // -1 both halves are all ones and cancel to 0; for raw -2 they differ in the lowest bit,
    // giving 1.
    EXPECT_EQ(FP::FromRaw(0x0000000500000003).GetHashCode(), 6);
    EXPECT_EQ(FP::FromRaw(-1).GetHashCode(), 0);
    EXPECT_EQ(FP::FromRaw(-2).GetHashCode(), 1);
    EXPECT_EQ(FP::Sign(FP(-3)), -1);
    EXPECT_EQ(FP::Sign(FP::Zero), 0);
    EXPECT_EQ(FP::SignNoZero(FP::Zero), 1);
    EXPECT_EQ(FP::SignNoZero(FP::FromRaw(-1)), -1);
    EXPECT_TRUE(FP::IsInfinity(FP::PositiveInfinity));
    EXPECT_TRUE(FP::IsInfinity(FP::NegativeInfinity));
    // MaxValue lies one raw unit below PositiveInfinity, so the test for infinity must match the
    // exact marker and not a range.
    EXPECT_FALSE(FP::IsInfinity(FP::MaxValue));
    EXPECT_TRUE(FP::IsNaN(FP::NaN));
    // Markers only: arithmetic does not keep them.
    EXPECT_FALSE(FP::IsNaN(FP::NaN + FP::Zero + FP::FromRaw(1)));
}

// The multiplication as the formula states it, in unsigned arithmetic.
std::int64_t MulByFormula(std::int64_t x, std::int64_t y) {
    // With x = hx * 2^32 + lx and y split likewise, x * y / 2^32 becomes hx * y + hy * lx + lx *
    // ly / 2^32. The high halves keep their sign through the arithmetic shift, and unsigned sums
    // wrap modulo 2^64 without undefined behaviour. For x = -3 and y = 2^31: hx * y is -2^31, the
    // low product shifted is 2^31 - 2, and the sum is -2, the floor of -1.5.
    const std::uint64_t hx = static_cast<std::uint64_t>(x >> 32);
    const std::uint64_t hy = static_cast<std::uint64_t>(y >> 32);
    const std::uint64_t lx = static_cast<std::uint64_t>(x) & 0xFFFFFFFFULL;
    const std::uint64_t ly = static_cast<std::uint64_t>(y) & 0xFFFFFFFFULL;
    return static_cast<std::int64_t>(hx * static_cast<std::uint64_t>(y) + hy * lx + ((lx * ly) >> 32));
}

TEST(FPTest, ArithmeticMatchesIndependentOracles) {
    std::mt19937_64 rng(42);
    for (int i = 0; i < 20000; ++i) {
        // Mix full-range values with moderate ones so that both wrapping and exact cases appear.
        const int shift = static_cast<int>(rng() % 40);
        // The shift of 0 to 39 leaves between 25 and 64 bits; y draws its own shift, so operands
        // of very different sizes meet.
        const auto x = static_cast<std::int64_t>(rng()) >> shift;
        const auto y = static_cast<std::int64_t>(rng()) >> static_cast<int>(rng() % 40);
        ASSERT_EQ((FP::FromRaw(x) * FP::FromRaw(y)).RawValue(), MulByFormula(x, y)) << x << " * " << y;
        // The oracle below would divide by zero; the results for a zero divisor are fixed in the
        // table instead.
        if (y == 0) continue;
        // Division: round(|x| * 2^32 / |y|) with halves away from zero, where it fits.
        const U128 ax = static_cast<U128>(x < 0 ? -static_cast<I128>(x) : x);
        // Widening before negating matters for the smallest raw value, whose magnitude 2^63 does
        // not fit in a signed 64-bit integer.
        const U128 ay = static_cast<U128>(y < 0 ? -static_cast<I128>(y) : y);
        // Shifting by 33 instead of 32 keeps one extra quotient bit, the half that decides the
        // rounding. The numerator is at most 2^96, so it fits in 128 bits.
        const U128 twice = (ax << 33) / ay;
        // Raw 2 over raw 3 gives twice = 5726623061; adding 1 and halving gives 2863311531, or
        // 0xAAAAAAAB, rounded up from a fraction of two thirds.
        const U128 magnitude = (twice + 1) >> 1;
        // Below 2^62 the quotient fits with room to spare, so it must match exactly. From 2^64 up
        // it must saturate, and magnitudes in between are not compared here.
        if (magnitude < (static_cast<U128>(1) << 62)) {
            const auto m = static_cast<std::int64_t>(magnitude);
            ASSERT_EQ((FP::FromRaw(x) / FP::FromRaw(y)).RawValue(), ((x < 0) != (y < 0)) ? -m : m) << x << " / " << y;
        } else if (magnitude >= (static_cast<U128>(1) << 64)) {
            const FP q = FP::FromRaw(x) / FP::FromRaw(y);
            ASSERT_EQ(q, ((x < 0) != (y < 0)) ? FP::MinValue : FP::MaxValue) << x << " / " << y;
        }
    }
}

// The exact root of raw * 2^32 by bisection in 128 bits, rounded to the nearer of lo and lo + 1
// (n - lo^2 > lo means past the midpoint).
std::int64_t NearestRoot(std::int64_t raw) {
    // The argument must not be negative. The raw root is sqrt(raw / 2^32) * 2^32, which equals
    // sqrt(raw * 2^32), hence the shift.
    const U128 n = static_cast<U128>(raw) << 32;
    U128 lo = 0;
    // n is below 2^95, so its root is below 2^48 and this bound is surely above it. mid stays
    // below 2^64, so mid * mid cannot overflow 128 bits.
    U128 hi = static_cast<U128>(1) << 64;
    // Each step keeps lo * lo <= n < hi * hi, so the loop ends with lo as the floor of the root.
    while (hi - lo > 1) {
        const U128 mid = (lo + hi) / 2;
        (mid * mid <= n ? lo : hi) = mid;
    }
    // The midpoint squared is lo^2 + lo + 1/4, which no integer n can equal, so there are no ties.
    // For raw 2, n is 2^33 and lo is 92681; the remainder 166831 exceeds lo, so the result is
    // 92682.
    return static_cast<std::int64_t>((n - lo * lo > lo) ? lo + 1 : lo);
}

TEST(FPTest, SqrtIsTheNearestRoot) {
    // The root of 2 scaled by 2^32 is about 6074000999.95, so plain flooring would end in 667
    // instead of 668.
    EXPECT_EQ(FP::Sqrt(FP(2)).RawValue(), 0x16A09E668);
    EXPECT_EQ(FP::Sqrt(FP(4)), FP(2));
    EXPECT_EQ(FP::Sqrt(FP(25)), FP(5));
    EXPECT_EQ(FP::Sqrt(FP::Zero), FP::Zero);
    EXPECT_EQ(FP::Sqrt(FP::One), FP::One);
    // Raw 1 stands for 2^-32, whose root 2^-16 is raw 0x10000.
    EXPECT_EQ(FP::Sqrt(FP::FromRaw(1)).RawValue(), 0x10000);
    std::mt19937_64 rng(7);
    for (int i = 0; i < 5000; ++i) {
        // The first round takes the largest finite value. The others shift by at least 1, which
        // clears the sign bit and keeps the input valid for both roots.
        const auto raw = i == 0 ? FP::MaxValue.RawValue() : static_cast<std::int64_t>(rng() >> (1 + rng() % 60));
        ASSERT_EQ(FP::Sqrt(FP::FromRaw(raw)).RawValue(), NearestRoot(raw)) << raw;
    }
}

// The root's rounding turns on the last unit: raw values whose raw * 2^32 lies next to a square
// or next to the midpoint between two, over every magnitude and across 2^61.
TEST(FPTest, SqrtRoundsExactlyNextToSquaresAndMidpoints) {
    std::mt19937_64 rng(11);
    std::vector<std::int64_t> raws;
    for (int i = 0; i < 3000; ++i) {
        const std::uint64_t r = rng() >> (18 + rng() % 46);  // a root below 2^46
        // Widening first is needed because r can have 46 bits, so its square can have 92.
        const U128 square = static_cast<U128>(r) * r;
        for (const U128 v : {square, square + r}) {  // a square, the midpoint above it
            // Dropping the low 32 bits gives a raw value whose raw * 2^32 is at or just below v;
            // the neighbours at -1 and +1 then cover both sides of the rounding boundary.
            const auto raw = static_cast<std::int64_t>(v >> 32);
            for (std::int64_t d = -1; d <= 1; ++d) raws.push_back(raw + d);
        }
    }
    for (std::int64_t d = -2000; d <= 2000; ++d) raws.push_back((std::int64_t{1} << 61) + d);
    for (const std::int64_t raw : raws) {
        // Small roots give raw 0, and its lower neighbour -1 would make Sqrt throw.
        if (raw < 0) continue;
        ASSERT_EQ(FP::Sqrt(FP::FromRaw(raw)).RawValue(), NearestRoot(raw)) << raw;
    }
}

TEST(FPTest, SqrtOfNegativeThrows) {
    try {
        (void)FP::Sqrt(-FP::EN8);
        // Reached only if Sqrt returns normally. An exception of another type is not caught here
        // and fails the test through the framework.
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "Negative value passed to Sqrt");
    }
}

// Kept at namespace scope so that the callback can read it without a capture and the test can
// switch it after installing the callback.
bool g_rawText = false;

TEST(FPTest, TextForm) {
    const FP v = FP::FromRaw(0x180000000);
    // Installed once: the later flag changes must show in the next ToString call, so FP has to ask
    // the callback again rather than remember its answer.
    FP::SetRawTextQuery([] { return g_rawText; });
    g_rawText = true;
    EXPECT_EQ(v.ToString(), "6442450944");
    EXPECT_EQ((-FP::EN1).ToString(), "-429496730");
    g_rawText = false;
    EXPECT_EQ(v.ToString(), "1.5");
    // The raw value of EN1 is slightly above a tenth, yet its decimal text must come out as the
    // short form.
    EXPECT_EQ(FP::EN1.ToString(), "0.1");
    EXPECT_EQ(FP(-3).ToString(), "-3");
    for (const bool raw : {true, false}) {
        g_rawText = raw;
        // The leading bar shows that AppendText adds to the existing text and does not replace it.
        std::string text = "|";
        AppendText(text, v);
        EXPECT_EQ(text, "|" + v.ToString()) << "raw " << raw;
    }
    // The callback is static state of FP and would outlast this test, so it is removed here;
    // ToString must still give decimal text with none installed.
    FP::SetRawTextQuery(nullptr);
    EXPECT_EQ(v.ToString(), "1.5");
}

}  // namespace
}  // namespace sim
