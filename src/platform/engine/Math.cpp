/*
 * Builds, combines and applies rotation quaternions and reads Euler angles back from them. Angles
 * enter and leave in degrees and become radians only for the trigonometric calls. The product
 * applies its right operand first, which gives Euler its z, x, y order; EulerAngles undoes exactly
 * that order, so the two must change together.
 */
#include "platform/engine/Math.h"

#include <algorithm>
#include <numbers>

namespace engine {
namespace {
constexpr float kDegToRad = std::numbers::pi_v<float> / 180.0f;
constexpr float kRadToDeg = 180.0f / std::numbers::pi_v<float>;

float Wrap360(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d < 0.0f) d += 360.0f;
    // A tiny negative such as -1e-6 rounds to exactly 360 in the addition above; this brings it
    // back to 0.
    if (d >= 360.0f) d -= 360.0f;
    return d;
}
}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& a) {
    const float half = degrees * kDegToRad * 0.5f;
    const float s = std::sin(half);
    return {a.x * s, a.y * s, a.z * s, std::cos(half)};
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
    return AngleAxis(yDegrees, {0, 1, 0}) * AngleAxis(xDegrees, {1, 0, 0}) * AngleAxis(zDegrees, {0, 0, 1});
}

Quaternion Quaternion::Normalized() const {
    const float n = std::sqrt(x * x + y * y + z * z + w * w);
    if (n == 0.0f) return Identity();
    return {x / n, y / n, z / n, w / n};
}

Quaternion operator*(const Quaternion& a, const Quaternion& b) {
    return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
            a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

Vector3 operator*(const Quaternion& q, const Vector3& v) {
    // v' = v + 2w (u x v) + 2 u x (u x v), u = (x, y, z)
    const Vector3 u{q.x, q.y, q.z};
    // t is 2 (u x v), reused for both terms; the formula holds only for a unit q.
    const Vector3 t{2.0f * (u.y * v.z - u.z * v.y), 2.0f * (u.z * v.x - u.x * v.z), 2.0f * (u.x * v.y - u.y * v.x)};
    return {v.x + q.w * t.x + (u.y * t.z - u.z * t.y), v.y + q.w * t.y + (u.z * t.x - u.x * t.z),
            v.z + q.w * t.z + (u.x * t.y - u.y * t.x)};
}

Vector3 Quaternion::EulerAngles() const {
    // Rotation matrix entries of R = Ry * Rx * Rz that the angles are read from.
    const Quaternion q = Normalized();
    const float m00 = 1 - 2 * (q.y * q.y + q.z * q.z);
    const float m02 = 2 * (q.x * q.z + q.w * q.y);
    const float m10 = 2 * (q.x * q.y + q.w * q.z);
    const float m11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const float m12 = 2 * (q.y * q.z - q.w * q.x);
    const float m20 = 2 * (q.x * q.z - q.w * q.y);
    const float m22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    // Rounding can push the sine slightly past 1, where asin would return NaN.
    const float sx = std::clamp(-m12, -1.0f, 1.0f);
    const float ex = std::asin(sx);
    float ey = 0.0f;
    float ez = 0.0f;
    // Beyond about 89.74 degrees of x, all four entries read here shrink towards 0 with cos x, and
    // atan2 would return mostly rounding noise.
    if (std::abs(sx) < 0.99999f) {
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // At x = 90 only y - z can be recovered: y = 30, z = 10 comes back as y = 20, z = 0.
        ey = std::atan2(-m20, m00);  // gimbal lock: z folded into y
    }
    return {Wrap360(ex * kRadToDeg), Wrap360(ey * kRadToDeg), Wrap360(ez * kRadToDeg)};
}

bool ApproximatelyEqual(const Quaternion& a, const Quaternion& b, float toleranceDegrees) {
    // The angle of a^-1 * b, taken with atan2: acos near 1 would lose the small angles.
    const Quaternion d = a.Normalized().Inverse() * b.Normalized();
    const float v = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
    // Without abs, q against -q has d.w = -1 and would measure 360 degrees instead of 0.
    const float angle = 2.0f * std::atan2(v, std::abs(d.w)) * kRadToDeg;
    return angle <= toleranceDegrees;
}

}  // namespace engine
