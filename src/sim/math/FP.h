#pragma once
// Q32.32 fixed-point number: the only number type a simulated value may hold.
//
// Every peer must reach bit-identical results, so arithmetic is defined on the raw 64-bit value
// and wraps, saturates or rounds exactly as documented per operator. Wrap-around is computed in
// unsigned types because signed overflow is undefined in C++. Mixing FP with float or double does
// not compile: floats enter only through FromFloat/FromDouble and leave through AsFloat/AsDouble.

#include <bit>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <type_traits>

#include "sim/math/FPLut.h"

namespace sim {

class FP {
public:
    // Raw integer constants.
    static constexpr std::int64_t MAX_VALUE = INT64_MAX;
    static constexpr std::int64_t MIN_VALUE = INT64_MIN;
    static constexpr int NUM_BITS = 64;
    static constexpr int FRACTIONAL_PLACES = 32;
    static constexpr std::int64_t ONE = 0x100000000LL;
    static constexpr std::int64_t TEN = 0xA00000000LL;
    static constexpr std::int64_t HALF = 0x80000000LL;
    static constexpr std::int64_t PI_TIMES_2 = 0x6487ED511LL;
    static constexpr std::int64_t PI = 0x3243F6A88LL;
    static constexpr std::int64_t PI_OVER_2 = 0x1921FB544LL;
    static constexpr int LUT_SIZE = static_cast<int>(PI_OVER_2 >> 15);  // 205887

    // Named values (defined below the class; several are FP divisions, as their raw values say).
    static const FP MaxValue;          // raw 0x7FFFFFFFFFFFFFFE
    static const FP MinValue;          // raw 0x8000000000000002 (-MaxValue)
    static const FP One;
    static const FP Ten;
    static const FP Half;
    static const FP Quarter;           // Half * Half
    static const FP Zero;
    static const FP PositiveInfinity;  // markers only: no operation treats them specially
    static const FP NegativeInfinity;
    static const FP NaN;
    static const FP EN1;  // One / 10
    static const FP EN2;  // One / 100
    static const FP EN3;  // One / 1000
    static const FP EN4;
    static const FP EN5;
    static const FP EN6;
    static const FP EN7;
    static const FP EN8;
    static const FP Epsilon;  // == EN3
    static const FP Pi;
    static const FP PiOver2;
    static const FP PiTimes2;  // 2 * PI + 1 raw unit, as the constant has always been
    static const FP Deg2Rad;   // Pi / 180
    static const FP Rad2Deg;   // 180 / Pi
    static const FP LutInterval;  // 205886 / PiOver2

    constexpr FP() noexcept = default;
    // Integer values: raw = value << 32 (the 64-bit form wraps outside the int range).
    constexpr FP(int value) noexcept : _serializedValue(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 32)) {}
    constexpr FP(std::int64_t value) noexcept : _serializedValue(static_cast<std::int64_t>(static_cast<std::uint64_t>(value) << 32)) {}
    // Floats never convert silently; use FromFloat / FromDouble where a value enters from outside.
    FP(float) = delete;
    FP(double) = delete;
    FP(long double) = delete;
    FP(bool) = delete;

    // The raw value, unchanged.
    struct RawTag {};
    static constexpr RawTag Raw{};
    constexpr FP(RawTag, std::int64_t raw) noexcept : _serializedValue(raw) {}
    [[nodiscard]] static constexpr FP FromRaw(std::int64_t raw) noexcept { return FP(Raw, raw); }
    [[nodiscard]] constexpr std::int64_t RawValue() const noexcept { return _serializedValue; }

    // Float in: the float times 2^32 in single precision, truncated toward zero (24 significant bits survive).
    [[nodiscard]] static FP FromFloat(float value) noexcept;
    // Double in: the same in double precision.
    [[nodiscard]] static FP FromDouble(double value) noexcept;

    // Out: integer part toward minus infinity.
    [[nodiscard]] constexpr std::int64_t AsLong() const noexcept { return _serializedValue >> 32; }
    [[nodiscard]] constexpr int AsInt() const noexcept { return static_cast<int>(_serializedValue >> 32); }
    [[nodiscard]] constexpr int ToInt() const noexcept { return AsInt(); }
    constexpr explicit operator std::int64_t() const noexcept { return AsLong(); }
    // Out: raw converted to float (round to nearest) times 2^-32 in single precision.
    [[nodiscard]] float AsFloat() const noexcept;
    [[nodiscard]] float ToFloat() const noexcept { return AsFloat(); }
    explicit operator float() const noexcept { return AsFloat(); }
    // Out: the same in double precision.
    [[nodiscard]] double AsDouble() const noexcept;
    explicit operator double() const noexcept { return AsDouble(); }

    // Text: the raw value in decimal while raw text mode is on (a deep replay state loads),
    // otherwise the single-precision value in shortest general form.
    [[nodiscard]] std::string ToString() const;
    // The replay loader installs a query bound to its deep-load flag; without one, text is the float form.
    using RawTextQuery = bool (*)();
    static void SetRawTextQuery(RawTextQuery query) noexcept;
    [[nodiscard]] static bool IsRawText() noexcept;

    // Equality, ordering and hash of the raw value.
    [[nodiscard]] constexpr bool Equals(FP other) const noexcept { return _serializedValue == other._serializedValue; }
    [[nodiscard]] constexpr int CompareTo(FP other) const noexcept {
        return _serializedValue < other._serializedValue ? -1 : (_serializedValue > other._serializedValue ? 1 : 0);
    }
    // The 64-bit integer hash of the game's runtime: low word XOR high word.
    [[nodiscard]] constexpr int GetHashCode() const noexcept {
        const auto u = static_cast<std::uint64_t>(_serializedValue);
        return static_cast<int>(static_cast<std::uint32_t>(u) ^ static_cast<std::uint32_t>(u >> 32));
    }

    friend constexpr bool operator==(FP a, FP b) noexcept { return a._serializedValue == b._serializedValue; }
    friend constexpr std::strong_ordering operator<=>(FP a, FP b) noexcept { return a._serializedValue <=> b._serializedValue; }

    // Arithmetic on the raw value.
    friend constexpr FP operator+(FP a, FP b) noexcept { return FromRaw(Wrap(U(a) + U(b))); }
    friend constexpr FP operator-(FP a, FP b) noexcept { return FromRaw(Wrap(U(a) - U(b))); }
    // floor(a * b / 2^32) modulo 2^64.
    friend constexpr FP operator*(FP a, FP b) noexcept { return FromRaw(MulRaw(a._serializedValue, b._serializedValue)); }
    // Rounded to nearest (halves away from zero); saturates to MaxValue/MinValue; a zero divisor gives -1.
    friend constexpr FP operator/(FP a, FP b) noexcept { return FromRaw(DivRaw(a._serializedValue, b._serializedValue)); }
    // Remainder with the dividend's sign; MIN % -1 gives 0; a zero divisor gives the dividend.
    friend constexpr FP operator%(FP a, FP b) noexcept { return FromRaw(RemRaw(a._serializedValue, b._serializedValue)); }
    // Negation; raw MIN gives MaxValue.
    friend constexpr FP operator-(FP a) noexcept {
        return a._serializedValue == MIN_VALUE ? FromRaw(MAX_VALUE - 1) : FromRaw(Wrap(0 - U(a)));
    }
    constexpr FP& operator+=(FP o) noexcept { return *this = *this + o; }
    constexpr FP& operator-=(FP o) noexcept { return *this = *this - o; }
    constexpr FP& operator*=(FP o) noexcept { return *this = *this * o; }
    constexpr FP& operator/=(FP o) noexcept { return *this = *this / o; }
    constexpr FP& operator%=(FP o) noexcept { return *this = *this % o; }

    // Scalar functions.
    [[nodiscard]] static constexpr FP Abs(FP v) noexcept {
        if (v._serializedValue == MIN_VALUE) return FromRaw(MAX_VALUE - 1);
        return FastAbs(v);
    }
    // Without the MIN guard: raw MIN stays MIN.
    [[nodiscard]] static constexpr FP FastAbs(FP v) noexcept {
        const std::uint64_t mask = U(FromRaw(v._serializedValue >> 63));
        return FromRaw(Wrap((U(v) + mask) ^ mask));
    }
    [[nodiscard]] static constexpr int Sign(FP v) noexcept {
        return v._serializedValue < 0 ? -1 : (v._serializedValue > 0 ? 1 : 0);
    }
    [[nodiscard]] static constexpr int SignNoZero(FP v) noexcept { return v._serializedValue < 0 ? -1 : 1; }
    [[nodiscard]] static constexpr bool IsInfinity(FP v) noexcept {
        return v._serializedValue == MAX_VALUE || v._serializedValue == MIN_VALUE + 1;
    }
    [[nodiscard]] static constexpr bool IsNaN(FP v) noexcept { return v._serializedValue == MIN_VALUE; }
    // Toward minus infinity.
    [[nodiscard]] static constexpr FP Floor(FP v) noexcept {
        return FromRaw(Wrap(U(v) & 0xFFFFFFFF00000000ULL));
    }
    [[nodiscard]] static constexpr FP Ceiling(FP v) noexcept {
        return (U(v) & 0xFFFFFFFFULL) != 0 ? Floor(v) + FromRaw(ONE) : v;
    }
    // Nearest integer; an exact half goes to the even one.
    [[nodiscard]] static constexpr FP Round(FP v) noexcept {
        const std::uint64_t fraction = U(v) & 0xFFFFFFFFULL;
        const FP integral = Floor(v);
        if (fraction < 0x80000000ULL) return integral;
        if (fraction > 0x80000000ULL) return integral + FromRaw(ONE);
        return (U(integral) & static_cast<std::uint64_t>(ONE)) == 0 ? integral : integral + FromRaw(ONE);
    }
    // Nearest to the exact root; throws std::out_of_range("Negative value passed to Sqrt") for negatives.
    [[nodiscard]] static FP Sqrt(FP v);

    // Table trigonometry (radians). Sin/Cos pick the nearest table entry; FastSin/FastCos truncate
    // the index; Tan and Acos interpolate between two entries; Atan2 is a rational approximation.
    // Sin, Cos and SinCos are inline: the angle's fold into a turn is shared when both are taken
    // of one angle, and a constant angle folds at compile time down to the table reads.
    [[nodiscard]] static FP Sin(FP x) noexcept;
    [[nodiscard]] static FP Cos(FP x) noexcept;
    struct SinCosPair;
    // Exactly {Sin(x), Cos(x)}, with the angle folded once.
    [[nodiscard]] static SinCosPair SinCos(FP x) noexcept;
    [[nodiscard]] static FP FastSin(FP x) noexcept;
    [[nodiscard]] static FP FastCos(FP x) noexcept;
    [[nodiscard]] static FP Tan(FP x) noexcept;
    [[nodiscard]] static FP Acos(FP x) noexcept;
    [[nodiscard]] static FP Asin(FP x) noexcept;
    [[nodiscard]] static FP Atan(FP y) noexcept;
    [[nodiscard]] static FP Atan2(FP y, FP x) noexcept;

    // The three tables of LUT_SIZE raw values each (read-only, built into the program).
    [[nodiscard]] static std::span<const std::int64_t, LUT_SIZE> SinLut() noexcept;
    [[nodiscard]] static std::span<const std::int64_t, LUT_SIZE> TanLut() noexcept;
    [[nodiscard]] static std::span<const std::int64_t, LUT_SIZE> AcosLut() noexcept;

    // Raw kernels, public for the vector types and tests.
    [[nodiscard]] static constexpr std::int64_t MulRaw(std::int64_t x, std::int64_t y) noexcept {
        __extension__ using I128 = __int128;
        // The full product shifted right arithmetically: hi(x)*y + hi(y)*lo(x) + (lo(x)*lo(y) >> 32).
        return static_cast<std::int64_t>(static_cast<std::uint64_t>((static_cast<I128>(x) * y) >> 32));
    }
    [[nodiscard]] static constexpr std::int64_t DivRaw(std::int64_t xl, std::int64_t yl) noexcept;
    [[nodiscard]] static constexpr std::int64_t RemRaw(std::int64_t x, std::int64_t y) noexcept {
        if (y == 0) return x;
        if (x == MIN_VALUE && y == -1) return 0;
        return x % y;
    }

private:
    static constexpr std::uint64_t U(FP v) noexcept { return static_cast<std::uint64_t>(v._serializedValue); }
    static constexpr std::int64_t Wrap(std::uint64_t v) noexcept { return static_cast<std::int64_t>(v); }

    // The sine's angle reduction, in steps a caller of both Sin and Cos shares: the remainder by
    // PI_TIMES_2 made non-negative (a negative multiple gives PI_TIMES_2 itself, not 0), then the
    // half-turn and quarter-turn mirrors and the table index.
    static constexpr std::int64_t Turn(std::int64_t raw) noexcept;
    // The turn of Cos's argument (x shifted by -3pi/2 when positive, else by pi/2), from x and its turn.
    static constexpr std::int64_t CosTurn(std::int64_t raw, std::int64_t turn) noexcept;
    // A turn folded into [0, PI_OVER_2) with the two mirrors, shared by Sin and FastSin, which
    // differ only in how they pick the table index.
    struct FoldedTurn {
        std::int64_t angle;
        bool flipHorizontal;
        bool flipVertical;
    };
    static constexpr FoldedTurn FoldTurn(std::int64_t turn) noexcept;
    static FP SinAt(const FoldedTurn& q, std::int64_t index) noexcept;
    static FP SinOfTurn(std::int64_t turn) noexcept;
    static FP FastSinOfTurn(std::int64_t turn) noexcept;

    std::int64_t _serializedValue = 0;
};

constexpr std::int64_t FP::DivRaw(std::int64_t xl, std::int64_t yl) noexcept {
    if (yl == 0) return -ONE;
    const std::uint64_t dividend = xl >= 0 ? static_cast<std::uint64_t>(xl) : 0 - static_cast<std::uint64_t>(xl);
    const std::uint64_t divider = yl >= 0 ? static_cast<std::uint64_t>(yl) : 0 - static_cast<std::uint64_t>(yl);
    const bool negative = ((xl ^ yl) & MIN_VALUE) != 0;
#if defined(__x86_64__)
    if (!std::is_constant_evaluated()) {
        // The same quotient from one 128-by-64-bit divide instruction instead of the runtime
        // library's general 128-bit division: the quotient fits 64 bits exactly when the
        // dividend's upper word is below the divisor, which is also the saturation test below.
        const std::uint64_t upper = dividend >> (NUM_BITS / 2 - 1);
        if (upper >= divider) return negative ? MIN_VALUE + 2 : MAX_VALUE - 1;
        std::uint64_t quotient;
        std::uint64_t remainder;
        __asm__("divq %[divider]"
                : "=a"(quotient), "=d"(remainder)
                : "a"(dividend << (NUM_BITS / 2 + 1)), "d"(upper), [divider] "rm"(divider)
                : "cc");
        const std::uint64_t magnitude = (quotient + 1) >> 1;
        return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
    }
#endif
    // The quotient with one bit more than the result's 32 fraction bits, for the rounding; one
    // 128-bit division instead of a loop of 64-bit ones.
    __extension__ using U128 = unsigned __int128;
    const U128 wide = (static_cast<U128>(dividend) << (NUM_BITS / 2 + 1)) / divider;
    if ((wide >> NUM_BITS) != 0) return negative ? MIN_VALUE + 2 : MAX_VALUE - 1;
    // Round half away from zero (an all-ones quotient wraps to zero, as it always has).
    const std::uint64_t magnitude = (static_cast<std::uint64_t>(wide) + 1) >> 1;
    return static_cast<std::int64_t>(negative ? 0 - magnitude : magnitude);
}

inline constexpr FP FP::MaxValue = FP::FromRaw(FP::MAX_VALUE - 1);
inline constexpr FP FP::MinValue = FP::FromRaw(FP::MIN_VALUE + 2);
inline constexpr FP FP::One = FP::FromRaw(FP::ONE);
inline constexpr FP FP::Ten = FP::FromRaw(FP::TEN);
inline constexpr FP FP::Half = FP::FromRaw(FP::HALF);
inline constexpr FP FP::Quarter = FP::Half * FP::Half;
inline constexpr FP FP::Zero = FP::FromRaw(0);
inline constexpr FP FP::PositiveInfinity = FP::FromRaw(FP::MAX_VALUE);
inline constexpr FP FP::NegativeInfinity = FP::FromRaw(FP::MIN_VALUE + 1);
inline constexpr FP FP::NaN = FP::FromRaw(FP::MIN_VALUE);
inline constexpr FP FP::EN1 = FP::One / 10;
inline constexpr FP FP::EN2 = FP::One / 100;
inline constexpr FP FP::EN3 = FP::One / 1000;
inline constexpr FP FP::EN4 = FP::One / 10000;
inline constexpr FP FP::EN5 = FP::One / 100000;
inline constexpr FP FP::EN6 = FP::One / 1000000;
inline constexpr FP FP::EN7 = FP::One / 10000000;
inline constexpr FP FP::EN8 = FP::One / 100000000;
inline constexpr FP FP::Epsilon = FP::EN3;
inline constexpr FP FP::Pi = FP::FromRaw(FP::PI);
inline constexpr FP FP::PiOver2 = FP::FromRaw(FP::PI_OVER_2);
inline constexpr FP FP::PiTimes2 = FP::FromRaw(FP::PI_TIMES_2);
inline constexpr FP FP::Deg2Rad = FP::Pi / 180;
inline constexpr FP FP::Rad2Deg = FP(180) / FP::Pi;
inline constexpr FP FP::LutInterval = FP(FP::LUT_SIZE - 1) / FP::PiOver2;

static_assert(lut::kEntries == static_cast<std::size_t>(FP::LUT_SIZE));

struct FP::SinCosPair {
    FP sin;
    FP cos;
};

constexpr std::int64_t FP::Turn(std::int64_t raw) noexcept {
    const std::int64_t remainder = raw % PI_TIMES_2;
    return raw < 0 ? remainder + PI_TIMES_2 : remainder;
}

constexpr std::int64_t FP::CosTurn(std::int64_t raw, std::int64_t turn) noexcept {
    // -3pi/2 is pi/2 + 1 modulo PI_TIMES_2 (2pi + 1). A positive x minus 3pi/2 stays above
    // -PI_TIMES_2, so it is never a negative multiple; x + pi/2 for x <= 0 is one (turn
    // PI_TIMES_2, not 0) exactly when its remainder is 0 and x lies below -pi/2.
    if (raw > 0) {
        const std::int64_t t = turn + PI_OVER_2 + 1;
        return t >= PI_TIMES_2 ? t - PI_TIMES_2 : t;
    }
    std::int64_t t = turn + PI_OVER_2;
    if (t >= PI_TIMES_2) t -= PI_TIMES_2;
    return t == 0 && raw < -PI_OVER_2 ? PI_TIMES_2 : t;
}

constexpr FP::FoldedTurn FP::FoldTurn(std::int64_t turn) noexcept {
    const bool flipVertical = turn >= PI;
    std::int64_t clampedPi = flipVertical ? turn - PI : turn;
    if (clampedPi >= PI) clampedPi -= PI;  // a turn of 2pi or 2pi + 1 folds twice
    const bool flipHorizontal = clampedPi >= PI_OVER_2;
    return {flipHorizontal ? clampedPi - PI_OVER_2 : clampedPi, flipHorizontal, flipVertical};
}

inline FP FP::SinAt(const FoldedTurn& q, std::int64_t index) noexcept {
    const std::int64_t v = lut::kSin[q.flipHorizontal ? LUT_SIZE - 1 - index : index];
    return FromRaw(q.flipVertical ? -v : v);
}

inline FP FP::SinOfTurn(std::int64_t turn) noexcept {
    const FoldedTurn q = FoldTurn(turn);
    // Round(q.angle * LutInterval).AsInt() on raw integers: the product is below 2^50, and
    // adding half a unit less one, plus the integer part's low bit, carries exactly when Round
    // (halves to even) goes up.
    const std::int64_t product = MulRaw(q.angle, LutInterval._serializedValue);
    return SinAt(q, (product + (HALF - 1) + ((product >> FRACTIONAL_PLACES) & 1)) >> FRACTIONAL_PLACES);
}

inline FP FP::FastSinOfTurn(std::int64_t turn) noexcept {
    const FoldedTurn q = FoldTurn(turn);
    const std::int64_t index = q.angle >> 15;
    return SinAt(q, index > LUT_SIZE - 1 ? LUT_SIZE - 1 : index);
}

inline FP FP::Sin(FP x) noexcept { return SinOfTurn(Turn(x._serializedValue)); }

inline FP FP::Cos(FP x) noexcept {
    const std::int64_t raw = x._serializedValue;
    return SinOfTurn(CosTurn(raw, Turn(raw)));
}

inline FP::SinCosPair FP::SinCos(FP x) noexcept {
    const std::int64_t raw = x._serializedValue;
    const std::int64_t turn = Turn(raw);
    return {SinOfTurn(turn), SinOfTurn(CosTurn(raw, turn))};
}

inline FP FP::FastSin(FP x) noexcept { return FastSinOfTurn(Turn(x._serializedValue)); }

inline FP FP::FastCos(FP x) noexcept {
    const std::int64_t raw = x._serializedValue;
    return FastSinOfTurn(CosTurn(raw, Turn(raw)));
}

}  // namespace sim

template <>
struct std::hash<sim::FP> {
    std::size_t operator()(sim::FP v) const noexcept { return std::hash<std::int64_t>{}(v.RawValue()); }
};
