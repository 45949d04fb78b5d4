/*
 * Implements the TDVector2 operations that need roots, angles or text. Lengths and angles build on
 * Normalize, which scales by a reciprocal root, and component-wise work goes through TDMath. Text
 * is appended to a caller's string, in a form chosen by the FP text mode.
 */
#include "sim/math/TDVector2.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

#include "sim/math/TDMath.h"
#include "sim/math/TextForm.h"

namespace sim {

void TDVector2::Normalize() {
    // Computed before x changes, so both components are scaled by the original length. (3, 4) has
    // squared length 25 and gets a factor of about 0.2.
    const FP f = FP::One / FP::Sqrt(LengthSquared());
    x = x * f;
    y = y * f;
}

TDVector2 TDVector2::normalized() const {
    TDVector2 v = *this;
    v.Normalize();
    return v;
}

TDVector2 TDVector2::Normalize(const TDVector2& v) { return v.normalized(); }

TDVector2 TDVector2::Lerp(const TDVector2& a, const TDVector2& b, FP t) noexcept {
    // TDMath::Lerp does not clamp, so without this t = 1.5 would overshoot b.
    t = TDMath::Clamp(t, FP::Zero, FP::One);
    return {TDMath::Lerp(a.x, b.x, t), TDMath::Lerp(a.y, b.y, t)};
}

TDVector2 TDVector2::Max(const TDVector2& a, const TDVector2& b) noexcept {
    return {TDMath::Max(a.x, b.x), TDMath::Max(a.y, b.y)};
}

TDVector2 TDVector2::Min(const TDVector2& a, const TDVector2& b) noexcept {
    return {TDMath::Min(a.x, b.x), TDMath::Min(a.y, b.y)};
}

TDVector2 TDVector2::Reflect(const TDVector2& v, const TDVector2& n) noexcept {
    // Expects n to have unit length. For v = (1, -1) and n = (0, 1), twoD is -2 and the result is
    // (1, 1).
    const FP twoD = FP(2) * Dot(v, n);
    return {v.x - twoD * n.x, v.y - twoD * n.y};
}

FP TDVector2::SignedRadian(const TDVector2& a, const TDVector2& b) {
    // Acos gives only the size of the angle; the sign of Cross adds the direction. Opposite
    // vectors have a zero cross product and keep the positive angle.
    const FP r = FP::Acos(a.normalized() * b.normalized());
    return Cross(a, b) < FP::Zero ? -r : r;
}

namespace {

// One decimal, halves of the exact float value away from zero, appended.
void AppendOneDecimal(std::string& into, float value) {
    // Infinity and NaN have no integer form, so they must leave before the cast below.
    if (!std::isfinite(value)) {
        into += std::to_string(value);
        return;
    }
    const double tenths = std::round(static_cast<double>(value) * 10.0);  // exact: 24 + 4 bits
    const long long t = static_cast<long long>(tenths);
    const unsigned long long m = t < 0 ? 0ULL - static_cast<unsigned long long>(t) : static_cast<unsigned long long>(t);
    char buffer[48];
    // The sign is printed apart because m / 10 loses it for -0.3, and t != 0 keeps -0.04 from
    // becoming "-0.0".
    const int n = std::snprintf(buffer, sizeof buffer, "%s%llu.%llu", std::signbit(value) && t != 0 ? "-" : "", m / 10, m % 10);
    into.append(buffer, static_cast<std::size_t>(n));
}

void AppendRaw(std::string& into, std::int64_t raw) {
    // Room for the 20 characters of the longest 64-bit value; to_chars adds no terminator, so the
    // returned end sets the length.
    char buffer[24];
    into.append(buffer, std::to_chars(buffer, buffer + sizeof buffer, raw).ptr);
}

}  // namespace

std::string TDVector2::ToString() const {
    std::string text;
    AppendText(text, *this);
    return text;
}

void AppendText(std::string& into, const TDVector2& value) {
    // Read once, so both components share one form.
    const bool raw = FP::IsRawText();
    into += '(';
    if (raw) {
        AppendRaw(into, value.x.RawValue());
    } else {
        AppendOneDecimal(into, value.x.AsFloat());
    }
    into += ", ";
    if (raw) {
        AppendRaw(into, value.y.RawValue());
    } else {
        AppendOneDecimal(into, value.y.AsFloat());
    }
    into += ')';
}

}  // namespace sim
