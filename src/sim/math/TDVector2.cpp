#include "sim/math/TDVector2.h"

#include <cmath>
#include <cstdio>

#include "sim/math/TDMath.h"

namespace sim {

void TDVector2::Normalize() {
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
    const FP twoD = FP(2) * Dot(v, n);
    return {v.x - twoD * n.x, v.y - twoD * n.y};
}

FP TDVector2::SignedRadian(const TDVector2& a, const TDVector2& b) {
    const FP r = FP::Acos(a.normalized() * b.normalized());
    return Cross(a, b) < FP::Zero ? -r : r;
}

namespace {

// One decimal, halves of the exact float value away from zero.
std::string OneDecimal(float value) {
    if (!std::isfinite(value)) return std::to_string(value);
    const double tenths = std::round(static_cast<double>(value) * 10.0);  // exact: 24 + 4 bits
    const long long t = static_cast<long long>(tenths);
    const unsigned long long m = t < 0 ? 0ULL - static_cast<unsigned long long>(t) : static_cast<unsigned long long>(t);
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "%s%llu.%llu", std::signbit(value) && t != 0 ? "-" : "", m / 10, m % 10);
    return buffer;
}

}  // namespace

std::string TDVector2::ToString() const {
    // Appends rather than operator+ chains, which trip a false -Wrestrict in GCC 12 at -O3.
    const bool raw = FP::IsRawText();
    std::string text = "(";
    text.append(raw ? std::to_string(x.RawValue()) : OneDecimal(x.AsFloat()));
    text.append(", ");
    text.append(raw ? std::to_string(y.RawValue()) : OneDecimal(y.AsFloat()));
    text.append(")");
    return text;
}

}  // namespace sim
