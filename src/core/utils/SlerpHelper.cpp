/*
 * Moves a point along an arc over time. Init places a centre beside the straight path and stores
 * both ends relative to it; Update advances the clock, turns the start vector towards the end
 * vector with Slerp, and adds the centre back. Init must run before Update, since it sets the
 * times, vectors and callbacks that Update reads.
 */
#include "core/utils/SlerpHelper.h"

#include <algorithm>
#include <cmath>

namespace core {
using engine::Vector3;

namespace {
float Dot(const Vector3& a, const Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}
float Length(const Vector3& v) { return std::sqrt(Dot(v, v)); }
Vector3 Lerp(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
constexpr float kTiny = 1e-6f;
}  // namespace

Vector3 SlerpHelper::Slerp(const Vector3& a, const Vector3& b, float t) {
    const float la = Length(a);
    const float lb = Length(b);
    // A vector this short has no usable direction, and normalising it would divide by nearly zero.
    if (la < kTiny || lb < kTiny) return Lerp(a, b, t);
    const Vector3 da = a * (1 / la);
    const Vector3 db = b * (1 / lb);
    // Rounding can push the dot product just past 1, where acos gives NaN.
    const float angle = std::acos(std::clamp(Dot(da, db), -1.0f, 1.0f));
    const float length = la + (lb - la) * t;
    if (angle < kTiny) return Lerp(da, db, t) * length;
    Vector3 axis = Cross(da, db);
    float axisLength = Length(axis);
    if (axisLength < kTiny) {  // opposite directions: turn about +z, or +y for vectors along z
        axis = std::fabs(da.z) < 0.9f ? Vector3{0, 0, 1} : Vector3{0, 1, 0};
        axis = Cross(Cross(da, axis), da);  // the part of that axis perpendicular to da
        axisLength = Length(axis);
    }
    axis = axis * (1 / axisLength);
    // Rodrigues' rotation of da about the axis (perpendicular to da) by angle * t.
    const float phi = angle * t;
    const Vector3 dir = da * std::cos(phi) + Cross(axis, da) * std::sin(phi);
    return dir * length;
}

void SlerpHelper::Init(const Vector3& start, const Vector3& end, float duration, float centerLocalY, float delayTime,
                       std::function<void(const Vector3&)> updateAction, std::function<void()> finishAction) {
    curTime_ = 0;
    beginTime_ = delayTime;
    endTime_ = duration + delayTime;
    duration_ = duration;
    const Vector3 d = end - start;
    Vector3 perpendicular{-d.y, d.x, 0};
    const float pl = Length(perpendicular);
    // A move purely along z, or no move, has no perpendicular in the xy plane, so the centre stays
    // at the midpoint.
    perpendicular = pl > 0 ? perpendicular * (1 / pl) : Vector3::Zero();
    // From (0, 0, 0) to (4, 0, 0) the perpendicular is (0, 1, 0), so centerLocalY = -3 puts the
    // centre at (2, -3, 0) and the arc bulges upwards.
    center_ = (start + end) * 0.5f + perpendicular * centerLocalY;
    start_ = start - center_;
    end_ = end - center_;
    updateAction_ = std::move(updateAction);
    finishAction_ = std::move(finishAction);
    curValue = start;
    isFirstFinish_ = true;
}

SlerpHelper::State SlerpHelper::Update(float deltaTime) {
    curTime_ += deltaTime;
    if (beginTime_ > curTime_) return State::Waiting;
    // With a zero duration this is never true once the delay has passed, so the division by
    // duration_ is not reached.
    if (curTime_ < endTime_) {
        const float t = (curTime_ - beginTime_) / duration_;
        curValue = Slerp(start_, end_, t) + center_;
        if (updateAction_) updateAction_(curValue);
        return State::Running;
    }
    if (isFirstFinish_) {
        // Cleared before the callbacks run, so later updates return Finish without calling them
        // again. One large step can arrive here without any Running step, and the end value is
        // still reported.
        isFirstFinish_ = false;
        curValue = end_ + center_;
        if (updateAction_) updateAction_(curValue);
        if (finishAction_) finishAction_();
    }
    return State::Finish;
}

}  // namespace core
