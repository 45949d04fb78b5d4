/*
 * Converts config numbers, ticks and serialized values to simulation units, normalises angles, and
 * does plane geometry in FP and in float. The float angle normaliser feeds both the mirroring of
 * angles and the upright-sprite helper, while one signed-angle routine serves both collider shapes
 * of the hit direction. Nothing here keeps state between calls; the tick length comes from
 * TandemManager and the default sprite list from a hook.
 */
#include "core/utils/UtilsMath.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/utils/UtilsHooks.h"
#include "net/core/Protocol16.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDColliderBounds.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/physics/Collider2D.h"
#include "sim/math/TDMath.h"

namespace core::Utils {
using sim::FP;
using sim::TDVector2;

FP ToMilliFP(int i) { return FP(i) * FP::EN3; }

// Uniform slowing to zero averages half the start speed: s = 6 in time 2 gives 6, an average of 3.
// time is a divisor and must not be zero.
FP CalculateMoveSpeed(FP s, FP time) { return FP(2) * s / time; }

// Rounds up, so a computed 33.3 ms becomes 34.
int TicksToMillisecond(int ticks) {
    return FP::Ceiling(FP(ticks) * sim::TandemManager::DeltaTime() * FP(1000)).AsInt();
}

// The remainder lies strictly between -360 and 360, so one correction is enough: 270 becomes -90
// and -190 becomes 170. Both 180 and -180 are left as they are, so the same direction can come out
// as two unequal values.
FP NormalDegree(FP degree) {
    FP r = degree % FP(360);
    if (r > FP(180)) return r - FP(360);
    if (r < FP(-180)) return r + FP(360);
    return r;
}

FP NormalDegree360(FP degree) {
    FP r = degree % FP(360);
    return r < FP::Zero ? r + FP(360) : r;
}

// Unlike the FP overload this counts tenths: -50, meaning -5 degrees, becomes 3550. A plain int
// argument picks this form, so whole degrees need an explicit FP.
int NormalDegree360(int degree) {
    const int r = degree % 3600;
    return r < 0 ? r + 3600 : r;
}

TDVector2 DegreeToDirection(FP degree) {
    const FP a = degree * FP::Deg2Rad;
    return TDVector2(sim::TDMath::Cos(a), sim::TDMath::Sin(a));
}

TDVector2 NearestPointOnLine(const TDVector2& linePnt, const TDVector2& lineDir, const TDVector2& pnt) {
    // With a unit direction the dot product is the distance along the line: from (0, 0) along (2,
    // 0), the point (3, 4) gives t = 3 and the result (3, 0).
    const TDVector2 d = TDVector2::Normalize(lineDir);
    const FP t = TDVector2::Dot(pnt - linePnt, d);
    return linePnt + d * t;
}

FP DeserializeFP(net::StreamBuffer& buffer) { return FP::FromRaw(net::Protocol16::DeserializeLong(buffer)); }

TDVector2 DeserializeTDVector2(net::StreamBuffer& buffer) {
    // Separate statements fix the order of the reads; as two constructor arguments their order
    // would be unspecified and x and y could swap.
    const FP x = DeserializeFP(buffer);
    const FP y = DeserializeFP(buffer);
    return TDVector2(x, y);
}

float NormalDegree(float degree) { return std::fmod(degree + 180.0f, 360.0f) - 180.0f; }

// Keeps the height of the direction and flips its horizontal part: 120 becomes 60 and -120 becomes
// -60.
float MirrorDegree(float degree) {
    const float d = NormalDegree(degree);
    if (d > 90) return 180 - d;
    if (d < -90) return -180 - d;
    return d;
}

float DistanceSquared(const engine::Vector2& a, const engine::Vector2& b) {
    return (a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y);
}

namespace {
// Single-precision angle, double-precision cos and sin rounded back to float, as the engine's
// float math does.
void CosSin(float angle, float& c, float& s) {
    const float radians = angle * 0.017453292f;
    c = static_cast<float>(std::cos(static_cast<double>(radians)));
    s = static_cast<float>(std::sin(static_cast<double>(radians)));
}
}  // namespace

void RotateByPoint(const engine::Vector2& a, const engine::Vector2& b, float angle, engine::Vector2& result) {
    float c = 0;
    float s = 0;
    CosSin(angle, c, s);
    // Both offsets are taken before result is written, and b.y is read after only result.x has
    // changed, so result may be the same object as a or b.
    const float dx = a.x - b.x;
    const float dy = a.y - b.y;
    result.x = b.x + c * dx - s * dy;
    result.y = b.y + s * dx + c * dy;
}

engine::Vector2 RotateByPoint(engine::Vector2 a, engine::Vector2 b, float angle) {
    engine::Vector2 result;
    RotateByPoint(a, b, angle, result);
    return result;
}

void RotateByOrigin(const engine::Vector2& a, float angle, engine::Vector2& result) {
    float c = 0;
    float s = 0;
    CosSin(angle, c, s);
    const engine::Vector2 in = a;  // result may be a
    result.x = c * in.x - s * in.y;
    result.y = s * in.x + c * in.y;
}

sim::AABB GetTDCollider2DAABB(const sim::TDCollider2D* col) { return sim::GetTDCollider2DAABB(col); }

namespace {

// The engine's signed angle: the unsigned angle between the two, negative when `to` lies
// clockwise; 0 when either is (nearly) zero.
float SignedAngle(engine::Vector2 from, engine::Vector2 to) {
    const float denominator = std::sqrt((from.x * from.x + from.y * from.y) * (to.x * to.x + to.y * to.y));
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the quotient just past 1 or -1, where acos would return NaN.
    const float cosine = std::clamp((from.x * to.x + from.y * to.y) / denominator, -1.0f, 1.0f);
    const float angle = std::acos(cosine) * 57.29578f;
    return from.x * to.y - from.y * to.x < 0.0f ? -angle : angle;
}

}  // namespace

float CalculateHitPointDirection(const engine::Transform& hitTra, const sim::TDCollider2D* beHitCol, float offset) {
    const engine::Vector3 hit = hitTra.Position();
    if (const auto* box = dynamic_cast<const sim::TDBoxCollider2D*>(beHitCol)) {
        const engine::Transform& t = box->GetTransform();
        const engine::Vector3 corner = t.Position();
        const sim::TDVector2 size =
            static_cast<sim::BoxCollider2D&>(const_cast<sim::TDBoxCollider2D*>(box)->Physics()).trueSize();
        const float xMin = corner.x;
        const float yMin = corner.y;
        const float xMax = xMin + size.x.AsFloat();
        const float yMax = yMin + size.y.AsFloat();
        // Starts as left and below; the tests raise each axis to 0 or 1. For x from 0 to 2, y from
        // 0 to 1 and offset 0, a hit at (-1, 2) gives (-1, 1), or 135 degrees. A hit inside gives
        // (0, 0), for which SignedAngle returns 0, leaving just the collider's z.
        engine::Vector2 direction{-1.0f, -1.0f};
        if (hit.x > xMax + offset) {
            direction.x = 1.0f;
        } else if (hit.x > xMin - offset) {
            direction.x = 0.0f;
        }
        if (hit.y > yMax + offset) {
            direction.y = 1.0f;
        } else if (hit.y > yMin - offset) {
            direction.y = 0.0f;
        }
        return SignedAngle({1.0f, 0.0f}, direction) + t.EulerAngles().z;
    }
    if (const auto* circle = dynamic_cast<const sim::TDCircleCollider2D*>(beHitCol)) {
        const engine::Vector3 centre = circle->GetTransform().Position();
        return SignedAngle({1.0f, 0.0f}, {hit.x - centre.x, hit.y - centre.y});
    }
    throw std::invalid_argument("CalculateHitPointDirection 不支持此碰撞类型");
}

void SetTransformRotationZAndAutoSetChildMirrorRotation(float rotationZ, engine::Transform& targetTra,
                                                        const std::vector<engine::Transform*>* spriteTransforms) {
    const float z = NormalDegree(rotationZ);
    const engine::Vector3 e = targetTra.EulerAngles();
    targetTra.SetEulerAngles({e.x, e.y, z});
    // Exactly 90 and -90 still count as facing right. An input of 180 was normalised to -180, so
    // it takes the downward rotation below.
    const bool facesRight = z >= -90 && z <= 90;
    const engine::Vector3 scale = facesRight ? BaseScale : RightSideScale;
    const engine::Vector3 rotation = facesRight ? BaseRotation : (z > 0 ? RightSideUpRotation : RightSideDownRotation);
    std::vector<engine::Transform*> found;
    // Only a null list asks the hook; an empty one turns the target alone. found is declared
    // outside this block because spriteTransforms points at it during the loop.
    if (!spriteTransforms) {
        if (UtilsHooks::SpriteTransformsUnder) found = UtilsHooks::SpriteTransformsUnder(targetTra);
        spriteTransforms = &found;
    }
    for (engine::Transform* t : *spriteTransforms) {
        if (!t) continue;
        t->SetLocalEulerAngles(rotation);
        t->SetLocalScale(scale);
    }
}

}  // namespace core::Utils
