#include "sim/math/FP.h"

#include <cmath>

#include <atomic>
#include <charconv>
#include <stdexcept>

#include "sim/math/FPLut.h"
#include "sim/math/TextForm.h"

namespace sim {

namespace {

std::atomic<FP::RawTextQuery> g_rawTextQuery{nullptr};

constexpr std::int64_t kLastIndex = FP::LUT_SIZE - 1;

// Truncation toward zero. A value outside the 64-bit range (or NaN) gives raw MIN, the x86
// conversion's own answer, instead of the undefined behaviour of a plain cast.
template <class F>
std::int64_t TruncateToRaw(F scaled) noexcept {
    constexpr F kLimit = static_cast<F>(9223372036854775808.0);  // 2^63, exact in float and double
    if (!(scaled >= -kLimit && scaled < kLimit)) return FP::MIN_VALUE;
    return static_cast<std::int64_t>(scaled);
}

}  // namespace

FP FP::FromFloat(float value) noexcept {
    // Single-precision product, then truncation toward zero.
    const float scaled = value * 4294967296.0f;
    return FromRaw(TruncateToRaw(scaled));
}

FP FP::FromDouble(double value) noexcept {
    const double scaled = value * 4294967296.0;
    return FromRaw(TruncateToRaw(scaled));
}

float FP::AsFloat() const noexcept {
    return static_cast<float>(_serializedValue) * (1.0f / 4294967296.0f);
}

double FP::AsDouble() const noexcept {
    return static_cast<double>(_serializedValue) * (1.0 / 4294967296.0);
}

void FP::SetRawTextQuery(RawTextQuery query) noexcept { g_rawTextQuery.store(query); }

bool FP::IsRawText() noexcept {
    const RawTextQuery query = g_rawTextQuery.load();
    return query != nullptr && query();
}

std::string FP::ToString() const {
    std::string text;
    AppendText(text, *this);
    return text;
}

void AppendText(std::string& into, FP value) {
    char buffer[32];
    const auto result = FP::IsRawText() ? std::to_chars(buffer, buffer + sizeof buffer, value.RawValue())
                                        : std::to_chars(buffer, buffer + sizeof buffer, value.AsFloat());
    into.append(buffer, result.ptr);
}

FP FP::Sqrt(FP v) {
    const std::int64_t xl = v._serializedValue;
    if (xl < 0) throw std::out_of_range("Negative value passed to Sqrt");
    if (xl < (std::int64_t{1} << 61)) {
        // Below 2^61 the digit-by-digit root below never folds: it is the integer root of
        // xl * 2^32, rounded up when the remainder exceeds the root. A double gives a start
        // within a few units; the integer steps make it exact, so no peer depends on the FPU.
        __extension__ using U128 = unsigned __int128;
        const U128 n = static_cast<U128>(static_cast<std::uint64_t>(xl)) << 32;
        auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(xl) * 4294967296.0));
        while (static_cast<U128>(r) * r > n) --r;
        while (static_cast<U128>(r + 1) * (r + 1) <= n) ++r;
        if (n - static_cast<U128>(r) * r > r) ++r;
        return FromRaw(static_cast<std::int64_t>(r));
    }
    std::uint64_t num = static_cast<std::uint64_t>(xl);
    std::uint64_t result = 0;
    std::uint64_t bit = 1ULL << (NUM_BITS - 2);
    while (bit > num) bit >>= 2;
    // Two passes of the digit-by-digit root: the first over the integer bits, the second over
    // 32 more fraction bits, so no 128-bit intermediate is needed.
    for (int pass = 0; pass < 2; ++pass) {
        while (bit != 0) {
            if (num >= result + bit) {
                num -= result + bit;
                result = (result >> 1) + bit;
            } else {
                result >>= 1;
            }
            bit >>= 2;
        }
        if (pass == 0) {
            if (num > (1ULL << (NUM_BITS / 2)) - 1) {
                // The remainder is too large to shift: fold half a unit into both sides.
                num -= result;
                num = (num << (NUM_BITS / 2)) - 0x80000000ULL;
                result = (result << (NUM_BITS / 2)) + 0x80000000ULL;
            } else {
                num <<= NUM_BITS / 2;
                result <<= NUM_BITS / 2;
            }
            bit = 1ULL << (NUM_BITS / 2 - 2);
        }
    }
    if (num > result) ++result;
    return FromRaw(static_cast<std::int64_t>(result));
}

FP FP::Tan(FP x) noexcept {
    std::int64_t r = x._serializedValue % PI;
    bool flip = false;
    if (r < 0) {
        r = -r;
        flip = true;
    }
    if (r > PI_OVER_2) {
        flip = !flip;
        r = PI - r;
    }
    const FP rawIndex = FromRaw(r) * LutInterval;
    const FP rounded = Round(rawIndex);
    const FP error = rawIndex - rounded;
    const std::int64_t index = rounded.AsInt();
    // r <= PI_OVER_2 keeps rawIndex just below 205886, so the neighbour stays in the table.
    const std::int64_t neighbour = index + Sign(error);
    const std::int64_t* table = lut::kTan;
    const FP n = FromRaw(table[index]);
    const FP m = FromRaw(table[neighbour]);
    const FP result = n + error * Abs(n - m);
    return flip ? -result : result;
}

FP FP::Acos(FP x) noexcept {
    if (x == Zero) return PiOver2;
    bool flip = false;
    if (x < Zero) {
        flip = true;
        x = -x;
    }
    const FP rawIndex = x * FP(LUT_SIZE);
    FP rounded = Round(rawIndex);
    if (rounded > FP(LUT_SIZE - 1)) rounded = FP(LUT_SIZE - 1);
    const FP error = rawIndex - rounded;
    std::int64_t index = rounded.AsInt();
    // Only a product that wrapped (|x| above about 10430) goes negative; such arguments lie beyond 1
    // and read the last entry like every other argument beyond 1.
    if (index < 0) index = kLastIndex;
    std::int64_t neighbour = index + Sign(error);
    if (neighbour > kLastIndex) neighbour = kLastIndex;
    if (neighbour < 0) neighbour = kLastIndex;
    const std::int64_t* table = lut::kAcos;
    const FP n = FromRaw(table[index]);
    const FP m = FromRaw(table[neighbour]);
    const FP result = n + error * Abs(n - m);
    return flip ? Pi - result : result;
}

FP FP::Asin(FP x) noexcept { return PiOver2 - Acos(x); }

FP FP::Atan(FP y) noexcept { return Atan2(y, One); }

FP FP::Atan2(FP y, FP x) noexcept {
    if (x == Zero) {
        if (y > Zero) return PiOver2;
        if (y == Zero) return Zero;
        return -PiOver2;
    }
    const FP z = y / x;
    const FP c = EN2 * 28;
    // The division saturated.
    if (One + c * z * z == MaxValue) return y < Zero ? -PiOver2 : PiOver2;
    if (Abs(z) < One) {
        const FP a = z / (One + c * z * z);
        if (x < Zero) return y < Zero ? a - Pi : a + Pi;
        return a;
    }
    const FP a = PiOver2 - z / (z * z + c);
    return y < Zero ? a - Pi : a;
}

std::span<const std::int64_t, FP::LUT_SIZE> FP::SinLut() noexcept {
    return std::span<const std::int64_t, LUT_SIZE>(lut::kSin, LUT_SIZE);
}
std::span<const std::int64_t, FP::LUT_SIZE> FP::TanLut() noexcept {
    return std::span<const std::int64_t, LUT_SIZE>(lut::kTan, LUT_SIZE);
}
std::span<const std::int64_t, FP::LUT_SIZE> FP::AcosLut() noexcept {
    return std::span<const std::int64_t, LUT_SIZE>(lut::kAcos, LUT_SIZE);
}

}  // namespace sim
