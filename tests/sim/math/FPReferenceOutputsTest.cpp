// Exact outputs of the math every peer runs each tick, pinned for good: a digest of each
// function's raw results over a large deterministic sweep (random inputs of every magnitude plus
// dense runs around each fold and rounding point), and the raw results of a table of edge cases.
// The digests were taken from the straightforward implementations these functions started as;
// any faster path must reproduce them bit for bit.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <stdexcept>
#include <vector>

#include "sim/math/FP.h"
#include "sim/math/TDMath.h"
#include "sim/math/TDVector2.h"

namespace sim {
namespace {

// A compiler extension, not standard C++; __extension__ keeps pedantic builds quiet about it. It
// is needed wherever a 64-bit value is shifted left by 31, 33 or 63 bits before a division or
// comparison.
__extension__ using U128 = unsigned __int128;

// Takes the stored integer, not a number of units: one unit is 2^32 raw, so R(1) is the smallest
// positive step.
FP R(std::int64_t raw) { return FP::FromRaw(raw); }

// Word-wise FNV-1a with an xorshift: every step is a bijection, so one differing output always
// changes the final value.
struct Digest {
    std::uint64_t h = 0xCBF29CE484222325ULL;
    // The result depends on the order of the values as well as on the values themselves.
    // Reordering a sweep therefore changes its digest even if the function under test is
    // untouched.
    void Add(std::int64_t v) {
        // Done in unsigned arithmetic, where wrapping is defined. The multiplier is odd, so
        // multiplying by it modulo 2^64 can be undone and loses nothing.
        h = (h ^ static_cast<std::uint64_t>(v)) * 0x100000001B3ULL;
        h ^= h >> 29;
    }
    void Add(FP v) { Add(v.RawValue()); }
    void Add(TDVector2 v) {
        Add(v.x);
        Add(v.y);
    }
};

// A raw value of random magnitude (any bit width from 1 to 64) and sign.
std::int64_t AnyMagnitude(std::mt19937_64& rng) {
    // A shift of 0 to 63 leaves 64 down to 1 random bits, so small values turn up as often as huge
    // ones; a shift of 60, for example, gives 0 to 15. A plain 64-bit draw would almost never be
    // small.
    const int shift = static_cast<int>(rng() % 64);
    const auto v = static_cast<std::int64_t>(rng() >> shift);
    // Negated as unsigned because a shift of 0 can yield the smallest 64-bit value, whose signed
    // negation would overflow. Each call uses exactly three draws, in separate statements, so the
    // sequence does not depend on the compiler.
    return (rng() & 1) ? static_cast<std::int64_t>(0 - static_cast<std::uint64_t>(v)) : v;
}

// Addition that wraps around. The runs near the ends of the range step past them, and a signed
// overflow would be undefined behaviour.
std::int64_t Add(std::int64_t a, std::int64_t b) {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

constexpr std::int64_t kThreeHalvesPi = FP::PI + FP::PI_OVER_2;

// Angles: the edge table, a million random ones, and dense runs around the points where the
// folding or the index rounding changes its answer.
const std::vector<std::int64_t>& Angles() {
    // Built once on first use and then shared by the tests. The digests depend on the exact
    // contents and order, so adding, removing or moving a block means new reference values.
    static const std::vector<std::int64_t> angles = [] {
        std::vector<std::int64_t> a;
        // The standard fixes the output of mt19937_64 for a given seed, so every platform sweeps
        // the same angles. The standard distributions carry no such guarantee, which is why the
        // draws are reduced by hand with shifts and remainders.
        std::mt19937_64 rng(20261228);
        for (int i = 0; i < 500000; ++i) a.push_back(AnyMagnitude(rng));
        // Unshifted draws cover the whole range evenly, so nearly all of these are huge angles
        // that need many turns removed.
        for (int i = 0; i < 250000; ++i) a.push_back(static_cast<std::int64_t>(rng()));
        // Within a few turns, where game angles live.
        for (int i = 0; i < 250000; ++i) a.push_back(static_cast<std::int64_t>(rng() % (64 * FP::PI_TIMES_2)) - 32 * FP::PI_TIMES_2);
        // Around multiples of a quarter turn, of a half turn, of the full-turn constant and of the
        // cosine's shifts, near zero and near both ends of the range.
        const std::int64_t turnsToEnd = FP::MAX_VALUE / FP::PI_TIMES_2;
        // Whole numbers of turns at zero, next to both ends, and about halfway up and a third of
        // the way down, so that the folding is also tested where the turn count is large.
        for (const std::int64_t base : {std::int64_t{0}, turnsToEnd * FP::PI_TIMES_2, -turnsToEnd * FP::PI_TIMES_2,
                                        (turnsToEnd / 2) * FP::PI_TIMES_2, -(turnsToEnd / 3) * FP::PI_TIMES_2}) {
            // 5 bases * 19 multiples * 4 steps * 81 neighbours make 30,780 angles. Duplicates,
            // such as k = 0 for each step, are kept and count in the digest.
            for (std::int64_t k = -9; k <= 9; ++k) {
                for (const std::int64_t step : {FP::PI_OVER_2, FP::PI, FP::PI_TIMES_2, kThreeHalvesPi}) {
                    // Close to an end of the range, base plus k steps can leave it; the wrapped
                    // sum then continues from the opposite end and is still a valid input.
                    const std::int64_t centre = Add(base, k * step);
                    for (std::int64_t d = -40; d <= 40; ++d) a.push_back(Add(centre, d));
                }
            }
        }
        // The first 2000 values inward from each end, 4000 in all. Counting inward keeps the plain
        // arithmetic from overflowing.
        for (std::int64_t d = 0; d < 2000; ++d) {
            a.push_back(FP::MAX_VALUE - d);
            a.push_back(FP::MIN_VALUE + d);
        }
        // Where the table index is a tie or next to one, in every quadrant and a few turns out.
        for (std::int64_t i = 0; i < FP::LUT_SIZE; i += 53) {
            // Solves q * LutInterval / 2^64 = i + 1/2 for q, the raw angle halfway between table
            // entries i and i + 1. That gives (2i + 1) * 2^63 / LutInterval, whose numerator does
            // not fit in 64 bits. The division rounds down.
            const auto q = static_cast<std::int64_t>(((static_cast<U128>(2 * i + 1) << 63)) / static_cast<U128>(FP::LutInterval.RawValue()));
            // Three raw units to each side put angles on both sides of the tie, so a changed
            // rounding direction shows up.
            for (std::int64_t d = -3; d <= 3; ++d) {
                for (std::int64_t quadrant = 0; quadrant < 4; ++quadrant) {
                    // The same tie is repeated in each quadrant and after 0, 3, -1 and -5 full
                    // turns, where folding has to bring it back to the same place.
                    for (const std::int64_t turns : {0, 3, -1, -5}) {
                        a.push_back(q + d + quadrant * FP::PI_OVER_2 + turns * FP::PI_TIMES_2);
                    }
                }
            }
        }
        return a;
    }();
    return angles;
}

// Operand pairs for division and Atan2: random magnitudes, small grids and the saturation edge.
struct Pair {
    // The first operand: the dividend for division and y for Atan2. The second is the divisor and
    // x.
    std::int64_t a;
    std::int64_t b;
};
const std::vector<Pair>& Pairs() {
    static const std::vector<Pair> pairs = [] {
        std::vector<Pair> p;
        std::mt19937_64 rng(77);
        // Inside braces the initialisers are evaluated left to right, so a is always drawn before
        // b and the sequence stays the same on every compiler.
        for (int i = 0; i < 600000; ++i) p.push_back({AnyMagnitude(rng), AnyMagnitude(rng)});
        for (int i = 0; i < 200000; ++i) {
            // Values from -1000 units up to just below 1000, in steps of one raw unit.
            p.push_back({static_cast<std::int64_t>(rng() % (2000 * FP::ONE)) - 1000 * FP::ONE,
                         static_cast<std::int64_t>(rng() % (2000 * FP::ONE)) - 1000 * FP::ONE});
        }
        // The grid holds zero for either operand and for both at once, so it covers zero divisors,
        // the axes and the origin as well as all sign combinations.
        for (std::int64_t y = -12; y <= 12; ++y) {
            for (std::int64_t x = -12; x <= 12; ++x) {
                p.push_back({y, x});
                p.push_back({y * FP::ONE, x * FP::ONE});
                // Half units over a divisor that is y raw units off a whole number, so the
                // quotients are not all simple fractions.
                p.push_back({y * FP::HALF, x * FP::ONE + y});
            }
        }
        // Quotients next to the saturation limit and to the rounding of the last unit.
        for (int i = 0; i < 20000; ++i) {
            // The shift is at least 1, so the value fits a signed integer without turning
            // negative, and setting the low bit makes it odd and so never zero.
            const auto b = static_cast<std::int64_t>(rng() >> (1 + rng() % 62)) | 1;
            // A quotient reaches 2^63 raw once the dividend reaches divisor * 2^31. With b = 1
            // that is 2^31: this dividend saturates and the one just below it does not. For large
            // divisors the limit is capped at the largest representable dividend.
            const auto limit = static_cast<std::int64_t>(
                std::min<U128>((static_cast<U128>(b) << 31), static_cast<U128>(FP::MAX_VALUE)));
            // Two raw units to each side cross the limit. The sum may wrap when the limit was
            // capped, and the sign of the divisor alternates so that both saturated results are
            // reached.
            for (std::int64_t d = -2; d <= 2; ++d) p.push_back({Add(limit, d), (i & 1) ? b : -b});
        }
        // Every listed dividend meets every listed divisor. MIN_VALUE matters most, as its
        // magnitude does not fit a signed 64-bit integer.
        for (const std::int64_t a : {FP::MIN_VALUE, FP::MIN_VALUE + 1, FP::MIN_VALUE + 2, FP::MAX_VALUE, FP::MAX_VALUE - 1,
                                     std::int64_t{0}, std::int64_t{1}, std::int64_t{-1}, FP::ONE, -FP::ONE}) {
            for (const std::int64_t b : {FP::MIN_VALUE, FP::MIN_VALUE + 1, FP::MAX_VALUE, std::int64_t{0}, std::int64_t{1},
                                         std::int64_t{-1}, FP::ONE, -FP::ONE, FP::HALF}) {
                p.push_back({a, b});
            }
        }
        return p;
    }();
    return pairs;
}

// The division as its contract states it: round(|a| * 2^32 / |b|) with halves away from zero,
// saturating once the doubled quotient needs more than 64 bits (an all-ones one wraps to zero).
std::int64_t DivByContract(std::int64_t a, std::int64_t b) {
    // A zero divisor gives minus one unit, whatever the dividend, zero included; it neither traps
    // nor saturates.
    if (b == 0) return -FP::ONE;
    // The magnitude is taken in unsigned arithmetic because negating MIN_VALUE as a signed number
    // would overflow.
    const std::uint64_t ua = a >= 0 ? static_cast<std::uint64_t>(a) : 0 - static_cast<std::uint64_t>(a);
    const std::uint64_t ub = b >= 0 ? static_cast<std::uint64_t>(b) : 0 - static_cast<std::uint64_t>(b);
    const bool negative = (a < 0) != (b < 0);
    // One bit more than the result needs, kept for rounding. For 1 / 3 this is 2^33 / 3 =
    // 2863311530, and adding one and halving gives 1431655765, the value in the edge table.
    const U128 twice = (static_cast<U128>(ua) << 33) / ub;
    // Both limits have the magnitude 2^63 - 2, so neither MAX_VALUE nor MIN_VALUE is returned by
    // saturation. MIN_VALUE / ONE already doubles to 2^64 and ends here.
    if ((twice >> 64) != 0) return negative ? FP::MIN_VALUE + 2 : FP::MAX_VALUE - 1;
    // Without saturation the largest rounded magnitude is 2^63 - 1, reached by MAX_VALUE / ONE, so
    // the signed result below can hold it with either sign.
    const std::uint64_t m = (static_cast<std::uint64_t>(twice) + 1) >> 1;
    return static_cast<std::int64_t>(negative ? 0 - m : m);
}

// The pinned digests detect any changed output but cannot say which angle caused it. The two
// direct comparisons in the loop can, and they also hold SinCos to the separate Sin and Cos.
TEST(FPReferenceOutputsTest, TrigonometryOverTheSweep) {
    Digest sin, cos, fastSin, fastCos, tan;
    for (const std::int64_t raw : Angles()) {
        const FP x = R(raw);
        const FP::SinCosPair both = FP::SinCos(x);
        // ASSERT rather than EXPECT, so a broken function stops at its first angle instead of
        // printing more than a million failures.
        ASSERT_EQ(both.sin, FP::Sin(x)) << raw;
        ASSERT_EQ(both.cos, FP::Cos(x)) << raw;
        sin.Add(FP::Sin(x));
        cos.Add(FP::Cos(x));
        fastSin.Add(FP::FastSin(x));
        fastCos.Add(FP::FastCos(x));
        tan.Add(FP::Tan(x));
    }
    // 1,000,000 random angles + 30,780 around the multiples + 4,000 at the ends + 435,120 around
    // index ties. If this count fails, the sweep itself has changed, and the digest failures below
    // say nothing about the functions.
    EXPECT_EQ(Angles().size(), 1469900u);
    EXPECT_EQ(sin.h, 16236755170268062286ULL);
    EXPECT_EQ(cos.h, 15521289154221851480ULL);
    EXPECT_EQ(fastSin.h, 1093026000713827380ULL);
    EXPECT_EQ(fastCos.h, 12451165700073038697ULL);
    EXPECT_EQ(tan.h, 12729577502905771832ULL);
}

TEST(FPReferenceOutputsTest, InverseTrigonometryOverTheSweep) {
    Digest acos, asin, atan, atan2;
    for (const std::int64_t raw : Angles()) {
        // Acos reads its table for |x| <= 1 and the last entry beyond: scale most inputs into range.
        const FP c = R(raw % (2 * FP::ONE));
        // The remainder keeps the sign of the input and lies strictly between -2 and 2 units, so
        // values on both sides of the table's limit occur.
        acos.Add(FP::Acos(c));
        asin.Add(FP::Asin(c));
        // The unreduced angle goes into the same digest, in turn with the reduced one, so the
        // pinned value depends on this interleaving.
        acos.Add(FP::Acos(R(raw)));
        atan.Add(FP::Atan(R(raw)));
    }
    // The first operand is passed as y and the second as x; swapping them would give other angles
    // and another digest.
    for (const Pair& p : Pairs()) atan2.Add(FP::Atan2(R(p.a), R(p.b)));
    EXPECT_EQ(acos.h, 18330879981023488390ULL);
    EXPECT_EQ(asin.h, 1662328579721106006ULL);
    EXPECT_EQ(atan.h, 5898567087386142366ULL);
    EXPECT_EQ(atan2.h, 10107917504476897640ULL);
}

TEST(FPReferenceOutputsTest, DivisionOverTheSweep) {
    Digest div;
    for (const Pair& p : Pairs()) {
        const FP q = R(p.a) / R(p.b);
        // A disagreement with the 128-bit model is reported with its operands. The digest
        // afterwards guards against the model and the operator changing together.
        ASSERT_EQ(q.RawValue(), DivByContract(p.a, p.b)) << p.a << " / " << p.b;
        div.Add(q);
    }
    EXPECT_EQ(div.h, 16347017582709864983ULL);
}

TEST(FPReferenceOutputsTest, VectorsOverTheSweep) {
    Digest rotateByPoint, rotateByOrigin, normalized;
    std::mt19937_64 rng(5150);
    const std::vector<std::int64_t>& angles = Angles();
    // Every third angle keeps the test short. As 3 is odd, i alternates between even and odd, so
    // the two kinds of degrees below take turns.
    for (std::size_t i = 0; i < angles.size(); i += 3) {
        // Degrees: most of them within a few turns, the rest anything.
        const FP deg = (i % 2) ? R(angles[i]) : R(angles[i] % (1440 * FP::ONE));
        // One draw a statement, y before x: the order of a call's arguments is the compiler's
        // own, and the digests were pinned with y drawn first.
        const auto draw = [&rng](int shift) { return R(AnyMagnitude(rng) >> shift); };
        // Both components come from the one generator, so adding, removing or reordering a draw
        // shifts every later vector and changes all three digests.
        const auto drawVector = [&draw](int shift) {
            const FP y = draw(shift);
            return TDVector2(draw(shift), y);
        };
        // Shifting by 8 limits components to 2^55 raw, which is 2^23 units, and leaves headroom
        // for the additions and subtractions of a rotation.
        const TDVector2 a = drawVector(8);
        const TDVector2 c = drawVector(8);
        rotateByPoint.Add(TDVector2::RotateByPoint(a, c, deg));
        TDVector2 out;
        // The form that writes to an output argument feeds the same digest as the one that returns
        // its result, so both are pinned.
        TDVector2::RotateByPoint(a, c, deg, out);
        rotateByPoint.Add(out);
        rotateByOrigin.Add(TDVector2::RotateByOrigin(a, deg));
        TDVector2::RotateByOrigin(a, deg, out);
        rotateByOrigin.Add(out);
        // A larger shift, because normalising squares the components: they stay within 2^15 units,
        // and each square within 2^30.
        const TDVector2 v = drawVector(16);
        // The two squares can still add up to 2^31 units, the very edge of the range. A squared
        // length that comes out negative is left out, but its draws are already made, so later
        // vectors do not depend on the skip.
        if (v.LengthSquared() >= FP::Zero) {
            normalized.Add(v.normalized());
            normalized.Add(TDVector2::Normalize(v));
        }
    }
    EXPECT_EQ(rotateByPoint.h, 11634236521283441132ULL);
    EXPECT_EQ(rotateByOrigin.h, 7430726178749934530ULL);
    EXPECT_EQ(normalized.h, 2169797406927523502ULL);
}

// Edge cases with their exact raw results: zero, one raw unit, both ends of the range, the
// quarter turns and their neighbours, the negative multiples of the full-turn constant (whose
// remainder folds to the constant itself) and angles that fold many times.
struct TrigRow {
    // The input in radians; it and all the results are raw values.
    std::int64_t x;
    std::int64_t sin, cos, fastSin, fastCos, tan;
};
// The rows pin what the functions return, not ideal mathematics. The sine of one raw unit is 0
// here, and 3 radians (12884901888) gives 606115401 / 2^32, about 0.14112. Tangent flips its sign
// within one raw unit of a quarter turn, so a change in folding by a single unit is visible.
const TrigRow kTrigRows[] = {
    {0LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {1LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {-1LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {FP::MIN_VALUE, 4168138131LL, 1036035031LL, 4168146036LL, 1036003230LL, 12822968457LL},
    {-9223372036854775807LL, 4168138131LL, 1036035031LL, 4168146036LL, 1036003230LL, 12822968467LL},
    {-9223372036854775806LL, 4168138131LL, 1036035031LL, 4168146036LL, 1036003230LL, 12822968477LL},
    {9223372036854775807LL, -4168138131LL, 1036035031LL, -4168146036LL, 1036003230LL, -12822968467LL},
    {9223372036854775806LL, -4168138131LL, 1036035031LL, -4168146036LL, 1036003230LL, -12822968477LL},
    {6746518852LL, 4294967296LL, 0LL, 4294967296LL, 0LL, 9223372034707423230LL},
    {6746518851LL, 4294967296LL, 0LL, 4294967296LL, 0LL, 9223090579057816167LL},
    {6746518853LL, 4294967296LL, 0LL, 4294967296LL, 0LL, -9223090579057816167LL},
    {-6746518852LL, -4294967296LL, 0LL, -4294967296LL, 0LL, -9223372034707423230LL},
    {-6746518853LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 9223090579057816167LL},
    {-6746518851LL, -4294967296LL, 0LL, -4294967296LL, 0LL, -9223090579057816167LL},
    {13493037704LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {13493037703LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {13493037705LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {-13493037704LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {-13493037705LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {-13493037703LL, 0LL, -4294967296LL, 0LL, -4294967296LL, 0LL},
    {20239556556LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 9223372034707423230LL},
    {20239556555LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 9223090579057816167LL},
    {20239556557LL, -4294967296LL, 0LL, -4294967296LL, 0LL, -9223090579057816167LL},
    {-20239556556LL, 4294967296LL, 0LL, 4294967296LL, 0LL, -9223372034707423230LL},
    {-20239556555LL, 4294967296LL, 0LL, 4294967296LL, 0LL, -9223090579057816167LL},
    {26986075408LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {26986075409LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {26986075408LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {26986075410LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 1LL},
    {-26986075408LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {-26986075409LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {-26986075410LL, 0LL, 4294967296LL, 0LL, 4294967296LL, -1LL},
    {-26986075408LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 0LL},
    {-33732594261LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 9223090579057816167LL},
    {-87704745079LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 9222527667758602041LL},
    {-134930377045LL, 0LL, 4294967296LL, 0LL, 4294967296LL, -4LL},
    {188902527863LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 6LL},
    {9223372015568873533LL, 0LL, 4294967296LL, 0LL, 4294967296LL, 342505923LL},
    {-9223372015568873533LL, 0LL, 4294967296LL, 0LL, 4294967296LL, -342505923LL},
    {-9223372022315392385LL, -4294967296LL, 0LL, -4294967296LL, 0LL, 53858175373LL},
    {12884901888LL, 606115401LL, -4251984030LL, 606082960LL, -4251988654LL, -612232739LL},
    {-4294967296000LL, -3551412223LL, 2415412033LL, -3551412223LL, 2415412033LL, -6314994688LL},
    {613566756LL, 611467566LL, 4251217647LL, 611467566LL, 4251217647LL, 617775035LL},
};

TEST(FPReferenceOutputsTest, TrigonometryAtTheEdges) {
    // EXPECT lets all the rows run, and the input printed with a failure identifies the row.
    for (const TrigRow& row : kTrigRows) {
        const FP x = R(row.x);
        EXPECT_EQ(FP::Sin(x).RawValue(), row.sin) << row.x;
        EXPECT_EQ(FP::Cos(x).RawValue(), row.cos) << row.x;
        // SinCos has no columns of its own: it must match those of Sin and Cos exactly.
        EXPECT_EQ(FP::SinCos(x).sin.RawValue(), row.sin) << row.x;
        EXPECT_EQ(FP::SinCos(x).cos.RawValue(), row.cos) << row.x;
        EXPECT_EQ(FP::FastSin(x).RawValue(), row.fastSin) << row.x;
        EXPECT_EQ(FP::FastCos(x).RawValue(), row.fastCos) << row.x;
        EXPECT_EQ(FP::Tan(x).RawValue(), row.tan) << row.x;
    }
}

// Here y comes first, as in a call to Atan2, and the quotient column is y / x.
struct PairRow {
    std::int64_t y, x;
    std::int64_t atan2, quotient;
};
const PairRow kPairRows[] = {
    {0LL, 0LL, 0LL, -4294967296LL},
    {0LL, 1LL, 0LL, 0LL},
    {0LL, -1LL, 13493037704LL, 0LL},
    {0LL, 4294967296LL, 0LL, 0LL},
    {0LL, -4294967296LL, 13493037704LL, 0LL},
    {0LL, 12884901888LL, 0LL, 0LL},
    {0LL, -15032385536LL, 13493037704LL, 0LL},
    {0LL, FP::MIN_VALUE, 13493037704LL, 0LL},
    {0LL, -9223372036854775806LL, 13493037704LL, 0LL},
    {0LL, 9223372036854775807LL, 0LL, 0LL},
    {0LL, 9223372036854775806LL, 0LL, 0LL},
    {1LL, 0LL, 6746518852LL, -4294967296LL},
    {1LL, 1LL, 3391075653LL, 4294967296LL},
    {1LL, -1LL, 10101962051LL, -4294967296LL},
    {1LL, 4294967296LL, 1LL, 1LL},
    {1LL, -4294967296LL, 13493037703LL, -1LL},
    {1LL, 12884901888LL, 0LL, 0LL},
    {1LL, -15032385536LL, 13493037704LL, 0LL},
    {1LL, FP::MIN_VALUE, 13493037704LL, 0LL},
    {1LL, -9223372036854775806LL, 13493037704LL, 0LL},
    {1LL, 9223372036854775807LL, 0LL, 0LL},
    {1LL, 9223372036854775806LL, 0LL, 0LL},
    {-1LL, 0LL, -6746518852LL, -4294967296LL},
    {-1LL, 1LL, -3391075653LL, -4294967296LL},
    {-1LL, -1LL, -10101962051LL, 4294967296LL},
    {-1LL, 4294967296LL, -1LL, -1LL},
    {-1LL, -4294967296LL, -13493037703LL, 1LL},
    {-1LL, 12884901888LL, 0LL, 0LL},
    {-1LL, -15032385536LL, -13493037704LL, 0LL},
    {-1LL, FP::MIN_VALUE, -13493037704LL, 0LL},
    {-1LL, -9223372036854775806LL, -13493037704LL, 0LL},
    {-1LL, 9223372036854775807LL, 0LL, 0LL},
    {-1LL, 9223372036854775806LL, 0LL, 0LL},
    {4294967296LL, 0LL, 6746518852LL, -4294967296LL},
    {4294967296LL, 1LL, 5362425610382063766LL, 9223372036854775806LL},
    {4294967296LL, -1LL, -5362425596889026062LL, -9223372036854775806LL},
    {4294967296LL, 4294967296LL, 3391075653LL, 4294967296LL},
    {4294967296LL, -4294967296LL, 10101962051LL, -4294967296LL},
    {4294967296LL, 12884901888LL, 1388459255LL, 1431655765LL},
    {4294967296LL, -15032385536LL, 12293326169LL, -1227133513LL},
    {4294967296LL, FP::MIN_VALUE, 13493037702LL, -2LL},
    {4294967296LL, -9223372036854775806LL, 13493037702LL, -2LL},
    {4294967296LL, 9223372036854775807LL, 2LL, 2LL},
    {4294967296LL, 9223372036854775806LL, 2LL, 2LL},
    {-4294967296LL, 0LL, -6746518852LL, -4294967296LL},
    {-4294967296LL, 1LL, -5362425610382063766LL, -9223372036854775806LL},
    {-4294967296LL, -1LL, 5362425596889026062LL, 9223372036854775806LL},
    {-4294967296LL, 4294967296LL, -3391075653LL, -4294967296LL},
    {-4294967296LL, -4294967296LL, -10101962051LL, 4294967296LL},
    {-4294967296LL, 12884901888LL, -1388459255LL, -1431655765LL},
    {-4294967296LL, -15032385536LL, -12293326169LL, 1227133513LL},
    {-4294967296LL, FP::MIN_VALUE, -13493037702LL, 2LL},
    {-4294967296LL, -9223372036854775806LL, -13493037702LL, 2LL},
    {-4294967296LL, 9223372036854775807LL, -2LL, -2LL},
    {-4294967296LL, 9223372036854775806LL, -2LL, -2LL},
    {12884901888LL, 0LL, 6746518852LL, -4294967296LL},
    {12884901888LL, 1LL, 5362425610382063766LL, 9223372036854775806LL},
    {12884901888LL, -1LL, -5362425596889026062LL, -9223372036854775806LL},
    {12884901888LL, 4294967296LL, 5358059597LL, 12884901888LL},
    {12884901888LL, -4294967296LL, 8134978107LL, -12884901888LL},
    {12884901888LL, 12884901888LL, 3391075653LL, 4294967296LL},
    {12884901888LL, -15032385536LL, 10439743418LL, -3681400539LL},
    {12884901888LL, FP::MIN_VALUE, 13493037698LL, -6LL},
    {12884901888LL, -9223372036854775806LL, 13493037698LL, -6LL},
    {12884901888LL, 9223372036854775807LL, 6LL, 6LL},
    {12884901888LL, 9223372036854775806LL, 6LL, 6LL},
    {-15032385536LL, 0LL, -6746518852LL, -4294967296LL},
    {-15032385536LL, 1LL, -5362425610382063766LL, -9223372036854775806LL},
    {-15032385536LL, -1LL, 5362425596889026062LL, 9223372036854775806LL},
    {-15032385536LL, 4294967296LL, -5546807317LL, -15032385536LL},
    {-15032385536LL, -4294967296LL, -7946230387LL, 15032385536LL},
    {-15032385536LL, 12884901888LL, -3693224566LL, -5010795179LL},
    {-15032385536LL, -15032385536LL, -10101962051LL, 4294967296LL},
    {-15032385536LL, FP::MIN_VALUE, -13493037697LL, 7LL},
    {-15032385536LL, -9223372036854775806LL, -13493037697LL, 7LL},
    {-15032385536LL, 9223372036854775807LL, -7LL, -7LL},
    {-15032385536LL, 9223372036854775806LL, -7LL, -7LL},
    {FP::MIN_VALUE, 0LL, -6746518852LL, -4294967296LL},
    {FP::MIN_VALUE, 1LL, -5362425610382063766LL, -9223372036854775806LL},
    {FP::MIN_VALUE, -1LL, 5362425596889026062LL, 9223372036854775806LL},
    {FP::MIN_VALUE, 4294967296LL, -5362425610382063766LL, -9223372036854775806LL},
    {FP::MIN_VALUE, -4294967296LL, 5362425596889026062LL, 9223372036854775806LL},
    {FP::MIN_VALUE, 12884901888LL, -304067913LL, -3074457345618258603LL},
    {FP::MIN_VALUE, -15032385536LL, -3740041744LL, 2635249153387078802LL},
    {FP::MIN_VALUE, FP::MIN_VALUE, -10101962051LL, 4294967296LL},
    {FP::MIN_VALUE, -9223372036854775806LL, -10101962051LL, 4294967296LL},
    {FP::MIN_VALUE, 9223372036854775807LL, -3391075653LL, -4294967296LL},
    {FP::MIN_VALUE, 9223372036854775806LL, -3391075653LL, -4294967296LL},
    {-9223372036854775806LL, 0LL, -6746518852LL, -4294967296LL},
    {-9223372036854775806LL, 1LL, -5362425610382063766LL, -9223372036854775806LL},
    {-9223372036854775806LL, -1LL, 5362425596889026062LL, 9223372036854775806LL},
    {-9223372036854775806LL, 4294967296LL, -5362425610382063766LL, -9223372036854775806LL},
    {-9223372036854775806LL, -4294967296LL, 5362425596889026062LL, 9223372036854775806LL},
    {-9223372036854775806LL, 12884901888LL, -304067909LL, -3074457345618258602LL},
    {-9223372036854775806LL, -15032385536LL, -3740041744LL, 2635249153387078802LL},
    {-9223372036854775806LL, FP::MIN_VALUE, -10101962051LL, 4294967296LL},
    {-9223372036854775806LL, -9223372036854775806LL, -10101962051LL, 4294967296LL},
    {-9223372036854775806LL, 9223372036854775807LL, -3391075653LL, -4294967296LL},
    {-9223372036854775806LL, 9223372036854775806LL, -3391075653LL, -4294967296LL},
    {9223372036854775807LL, 0LL, 6746518852LL, -4294967296LL},
    {9223372036854775807LL, 1LL, 5362425610382063766LL, 9223372036854775806LL},
    {9223372036854775807LL, -1LL, -5362425596889026062LL, -9223372036854775806LL},
    {9223372036854775807LL, 4294967296LL, -9223372030108256958LL, 9223372036854775807LL},
    {9223372036854775807LL, -4294967296LL, -9223372030108256954LL, -9223372036854775807LL},
    {9223372036854775807LL, 12884901888LL, 304067909LL, 3074457345618258602LL},
    {9223372036854775807LL, -15032385536LL, 3740041744LL, -2635249153387078802LL},
    {9223372036854775807LL, FP::MIN_VALUE, 10101962051LL, -4294967296LL},
    {9223372036854775807LL, -9223372036854775806LL, 10101962051LL, -4294967296LL},
    {9223372036854775807LL, 9223372036854775807LL, 3391075653LL, 4294967296LL},
    {9223372036854775807LL, 9223372036854775806LL, 3391075653LL, 4294967296LL},
    {9223372036854775806LL, 0LL, 6746518852LL, -4294967296LL},
    {9223372036854775806LL, 1LL, 5362425610382063766LL, 9223372036854775806LL},
    {9223372036854775806LL, -1LL, -5362425596889026062LL, -9223372036854775806LL},
    {9223372036854775806LL, 4294967296LL, 5362425610382063766LL, 9223372036854775806LL},
    {9223372036854775806LL, -4294967296LL, -5362425596889026062LL, -9223372036854775806LL},
    {9223372036854775806LL, 12884901888LL, 304067909LL, 3074457345618258602LL},
    {9223372036854775806LL, -15032385536LL, 3740041744LL, -2635249153387078802LL},
    {9223372036854775806LL, FP::MIN_VALUE, 10101962051LL, -4294967296LL},
    {9223372036854775806LL, -9223372036854775806LL, 10101962051LL, -4294967296LL},
    {9223372036854775806LL, 9223372036854775807LL, 3391075653LL, 4294967296LL},
    {9223372036854775806LL, 9223372036854775806LL, 3391075653LL, 4294967296LL},
};

TEST(FPReferenceOutputsTest, Atan2AndDivisionAtTheEdges) {
    for (const PairRow& row : kPairRows) {
        EXPECT_EQ(FP::Atan2(R(row.y), R(row.x)).RawValue(), row.atan2) << row.y << ", " << row.x;
        EXPECT_EQ((R(row.y) / R(row.x)).RawValue(), row.quotient) << row.y << " / " << row.x;
    }
}

// Division evaluated by the compiler (the named constants are) and at run time agree.
template <std::int64_t A, std::int64_t B>
void ExpectSameDivisionAtCompileAndRunTime() {
    // Being constexpr forces the compiler to do this division itself; it would refuse to build if
    // DivRaw overflowed a signed integer or divided by zero on the way.
    constexpr std::int64_t atCompileTime = FP::DivRaw(A, B);
    // Volatile operands must be loaded when the test runs, which stops the optimiser from folding
    // the second division into a constant as well.
    volatile std::int64_t a = A;
    volatile std::int64_t b = B;
    EXPECT_EQ(FP::DivRaw(a, b), atCompileTime) << A << " / " << B;
}

TEST(FPReferenceOutputsTest, DivisionAtCompileTimeMatchesRunTime) {
    // The 3 is a raw value, not three units, so the exact quotient is 2^64 / 3, a large result
    // that still fits.
    ExpectSameDivisionAtCompileAndRunTime<FP::ONE, 3>();
    ExpectSameDivisionAtCompileAndRunTime<FP::ONE, 100000000 * FP::ONE>();
    ExpectSameDivisionAtCompileAndRunTime<-7 * FP::ONE, FP::HALF>();
    // The two ends behave differently when divided by one unit: MAX_VALUE comes back unchanged,
    // while MIN_VALUE saturates to MIN_VALUE + 2.
    ExpectSameDivisionAtCompileAndRunTime<FP::MAX_VALUE, FP::ONE>();
    ExpectSameDivisionAtCompileAndRunTime<FP::MIN_VALUE, FP::ONE>();
    ExpectSameDivisionAtCompileAndRunTime<FP::MIN_VALUE, FP::MIN_VALUE>();
    ExpectSameDivisionAtCompileAndRunTime<FP::ONE, 2>();      // saturates
    ExpectSameDivisionAtCompileAndRunTime<FP::ONE - 1, 2>();  // the largest that does not
    ExpectSameDivisionAtCompileAndRunTime<-1, 2>();
    // A zero divisor has to be accepted in a constant expression too, or this line would not
    // compile.
    ExpectSameDivisionAtCompileAndRunTime<5, 0>();
}

struct RawVector {
    std::int64_t x, y;
};
// The angle is in degrees as a raw value, so 90 degrees is 90 * 2^32 = 386547056640. Each row
// holds results for two fixed vectors, which are set in the test below.
struct RotationRow {
    std::int64_t degrees;
    RawVector aboutPoint, aboutOrigin;
};
// The 90 degree row can be checked by hand. About the point (-2, 0.1), the offset of (3, -0.5) is
// (5, -0.6); it turns into (0.6, 5) and lands on (-1.4, 5.1), raw -6012954214 and 21904333210. The
// rows for 270 and -90 are equal, as are those for 360 and 0.
const RotationRow kRotationRows[] = {
    {0LL, {12884901888LL, -2147483648LL}, {2147483648LL, 429496730LL}},
    {4294967296LL, {12926612019LL, -1772241572LL}, {2139659478LL, 466916239LL}},
    {-4294967296LL, {12836648148LL, -2521940492LL}, {2154653457LL, 391946347LL}},
    {386547056640LL, {-6012954214LL, 21904333210LL}, {-429496730LL, 2147483648LL}},
    {-386547056640LL, {-11166914970LL, -21045339750LL}, {429496730LL, -2147483648LL}},
    {773094113280LL, {-30064771072LL, 3006477108LL}, {-2147483648LL, -429496730LL}},
    {1159641169920LL, {-11166914970LL, -21045339750LL}, {429496730LL, -2147483648LL}},
    {1546188226560LL, {12884901888LL, -2147483648LL}, {2147483648LL, 429496730LL}},
    {12884901888LL, {12990341573LL, -1020023934LL}, {2122061923LL, 541300887LL}},
    {21474836480LL, {13027781701LL, -266040465LL}, {2101879240LL, 615026114LL}},
    {1LL, {12884901888LL, -2147483648LL}, {2147483648LL, 429496730LL}},
    {-1LL, {12884901888LL, -2147483648LL}, {2147483648LL, 429496730LL}},
    {FP::MIN_VALUE, {-26700393449LL, -11395084006LL}, {-1369473778LL, -1709004105LL}},
    {9223372036854775807LL, {-23388602644LL, 16203172694LL}, {-1921438913LL, 1050821565LL}},
    {193273528321LL, {8417268203LL, 13792298925LL}, {1214800199LL, 1822200299LL}},
};

TEST(FPReferenceOutputsTest, RotationAtTheEdges) {
    for (const RotationRow& row : kRotationRows) {
        // These inputs belong to the table: changing either point makes all its rows stale.
        // FP::EN1 is 0.1 rounded to 429496730 raw, so the results carry that rounding as well.
        const TDVector2 p = TDVector2::RotateByPoint(TDVector2(FP(3), -FP::Half), TDVector2(FP(-2), FP::EN1), R(row.degrees));
        EXPECT_EQ(p.x.RawValue(), row.aboutPoint.x) << row.degrees;
        EXPECT_EQ(p.y.RawValue(), row.aboutPoint.y) << row.degrees;
        const TDVector2 o = TDVector2::RotateByOrigin(TDVector2(FP::Half, FP::EN1), R(row.degrees));
        EXPECT_EQ(o.x.RawValue(), row.aboutOrigin.x) << row.degrees;
        EXPECT_EQ(o.y.RawValue(), row.aboutOrigin.y) << row.degrees;
    }
}

}  // namespace
}  // namespace sim
