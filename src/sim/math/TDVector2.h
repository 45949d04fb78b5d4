#pragma once
// 2D vector of FP: every simulated position, direction, offset, speed and size.
// Component arithmetic is FP arithmetic evaluated in the order written, so results are bit-exact.

#include <string>

#include "sim/math/FP.h"

namespace sim {

struct TDVector2 {
    FP x;
    FP y;

    static const TDVector2 zero;   // (0, 0)
    static const TDVector2 one;    // (1, 1)
    static const TDVector2 right;  // (1, 0)
    static const TDVector2 left;   // (-1, 0)
    static const TDVector2 up;     // (0, 1)
    static const TDVector2 down;   // (0, -1)

    constexpr TDVector2() noexcept = default;
    constexpr TDVector2(FP x_, FP y_) noexcept : x(x_), y(y_) {}
    constexpr explicit TDVector2(FP v) noexcept : x(v), y(v) {}

    friend constexpr TDVector2 operator+(TDVector2 a, TDVector2 b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr TDVector2 operator-(TDVector2 a, TDVector2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
    friend constexpr TDVector2 operator-(TDVector2 a) noexcept { return {-a.x, -a.y}; }
    friend constexpr TDVector2 operator*(TDVector2 a, FP s) noexcept { return {a.x * s, a.y * s}; }
    friend constexpr TDVector2 operator*(FP s, TDVector2 a) noexcept { return {s * a.x, s * a.y}; }
    // Multiplies by the reciprocal; a zero divisor gives the reciprocal -1.
    friend constexpr TDVector2 operator/(TDVector2 a, FP s) noexcept {
        const FP f = FP::One / s;
        return {a.x * f, a.y * f};
    }
    // Dot product.
    friend constexpr FP operator*(TDVector2 a, TDVector2 b) noexcept { return a.x * b.x + a.y * b.y; }
    friend constexpr bool operator==(TDVector2 a, TDVector2 b) noexcept { return a.x == b.x && a.y == b.y; }

    constexpr TDVector2& operator+=(TDVector2 o) noexcept { return *this = *this + o; }
    constexpr TDVector2& operator-=(TDVector2 o) noexcept { return *this = *this - o; }
    constexpr TDVector2& operator*=(FP s) noexcept { return *this = *this * s; }
    constexpr TDVector2& operator/=(FP s) noexcept { return *this = *this / s; }

    [[nodiscard]] static constexpr FP Dot(const TDVector2& a, const TDVector2& b) noexcept { return a.x * b.x + a.y * b.y; }
    static constexpr void Dot(const TDVector2& a, const TDVector2& b, FP& result) noexcept { result = a.x * b.x + a.y * b.y; }
    [[nodiscard]] static constexpr FP Cross(const TDVector2& a, const TDVector2& b) noexcept { return a.x * b.y - b.x * a.y; }
    [[nodiscard]] static constexpr FP DistanceSquared(const TDVector2& a, const TDVector2& b) noexcept {
        return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
    }
    [[nodiscard]] static FP Distance(const TDVector2& a, const TDVector2& b) { return FP::Sqrt(DistanceSquared(a, b)); }

    [[nodiscard]] constexpr FP LengthSquared() const noexcept { return DistanceSquared(*this, TDVector2{}); }
    [[nodiscard]] FP magnitude() const { return FP::Sqrt(LengthSquared()); }

    // f = One / Sqrt(LengthSquared); the zero vector stays zero (f is -1).
    void Normalize();
    [[nodiscard]] TDVector2 normalized() const;
    [[nodiscard]] static TDVector2 Normalize(const TDVector2& v);

    // t clamped to [0, 1].
    [[nodiscard]] static TDVector2 Lerp(const TDVector2& a, const TDVector2& b, FP t) noexcept;
    [[nodiscard]] static TDVector2 Max(const TDVector2& a, const TDVector2& b) noexcept;
    [[nodiscard]] static TDVector2 Min(const TDVector2& a, const TDVector2& b) noexcept;
    [[nodiscard]] static TDVector2 Reflect(const TDVector2& v, const TDVector2& n) noexcept;

    // Counter-clockwise for positive angles in degrees, about c. Inline, so that a constant angle
    // comes down to two table reads.
    [[nodiscard]] static TDVector2 RotateByPoint(const TDVector2& a, const TDVector2& c, FP angleDeg) noexcept;
    static void RotateByPoint(const TDVector2& a, const TDVector2& c, FP angleDeg, TDVector2& result) noexcept;
    [[nodiscard]] static TDVector2 RotateByOrigin(const TDVector2& a, FP angleDeg) noexcept;
    static void RotateByOrigin(const TDVector2& a, FP angleDeg, TDVector2& result) noexcept;
    // Angle from a to b in radians, negative when b is clockwise of a.
    [[nodiscard]] static FP SignedRadian(const TDVector2& a, const TDVector2& b);

    // "(x, y)": raw values in raw text mode, else one decimal of the float values.
    [[nodiscard]] std::string ToString() const;
};

inline void TDVector2::RotateByPoint(const TDVector2& a, const TDVector2& c, FP angleDeg, TDVector2& result) noexcept {
    const FP::SinCosPair sc = FP::SinCos(angleDeg * FP::Deg2Rad);
    const FP dx = a.x - c.x;
    const FP dy = a.y - c.y;
    // Both components before the store: result may be a or c.
    result = {dx * sc.cos - dy * sc.sin + c.x, dx * sc.sin + dy * sc.cos + c.y};
}

inline TDVector2 TDVector2::RotateByPoint(const TDVector2& a, const TDVector2& c, FP angleDeg) noexcept {
    TDVector2 result;
    RotateByPoint(a, c, angleDeg, result);
    return result;
}

inline constexpr TDVector2 TDVector2::zero{FP::Zero, FP::Zero};
inline constexpr TDVector2 TDVector2::one{FP::One, FP::One};
inline constexpr TDVector2 TDVector2::right{FP::One, FP::Zero};
inline constexpr TDVector2 TDVector2::left{-FP::One, FP::Zero};
inline constexpr TDVector2 TDVector2::up{FP::Zero, FP::One};
inline constexpr TDVector2 TDVector2::down{FP::Zero, -FP::One};

inline TDVector2 TDVector2::RotateByOrigin(const TDVector2& a, FP angleDeg) noexcept {
    return RotateByPoint(a, zero, angleDeg);
}

inline void TDVector2::RotateByOrigin(const TDVector2& a, FP angleDeg, TDVector2& result) noexcept {
    RotateByPoint(a, zero, angleDeg, result);
}

}  // namespace sim
