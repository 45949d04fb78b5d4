#pragma once
// Utils: fixed-point, angle and shape helpers.
//
// The FP members are simulation code (skills, bullets, buffs, AI run them inside the tick): FP
// arithmetic only, so every peer gets the same raw values. The float members serve the view and
// the local player's prediction and never feed a simulated value.
//
// Overloads: NormalDegree(540) picks the float form (int to float is a standard conversion, int
// to FP a user-defined one); write NormalDegree(FP(540)) for the fixed-point form.

#include <concepts>
#include <cstddef>
#include <ranges>
#include <type_traits>
#include <vector>

#include "platform/engine/Math.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace engine {
class Transform;
}
namespace sim {
class TDCollider2D;
struct AABB;
}
namespace net {
class StreamBuffer;
}

namespace core::Utils {

// Local scale and Euler angles of child sprites while an object faces right, and facing left
// (mirrored on x) with a positive or negative angle.
inline const engine::Vector3 BaseScale{1, 1, 1};
inline const engine::Vector3 BaseRotation{0, 0, 0};
inline const engine::Vector3 RightSideScale{-1, 1, 1};
inline const engine::Vector3 RightSideUpRotation{0, 0, 180};
inline const engine::Vector3 RightSideDownRotation{0, 0, -180};

// ---- fixed point (simulation) ---------------------------------------------------------------

// A config integer in thousandths: FP(i) * FP::EN3, raw exactly i * 0x418937 (so 1000 comes out
// 296 raw units below FP::One). Every conversion of config thousandths goes through it.
sim::FP ToMilliFP(int i);
// FP(2) * s / time: the start speed that covers s in time while slowing uniformly to zero.
sim::FP CalculateMoveSpeed(sim::FP s, sim::FP time);
// ceiling(FP(ticks) * TandemManager::DeltaTime() * FP(1000)) as int (without a running manager
// the tick length is the active lockstep config's).
int TicksToMillisecond(int ticks);
// degree % 360, then into [-180, 180].
sim::FP NormalDegree(sim::FP degree);
// degree % 360, then into [0, 360).
sim::FP NormalDegree360(sim::FP degree);
// Tenths of a degree into [0, 3600).
int NormalDegree360(int degree);
// (cos, sin) of the angle in degrees, from the FP tables.
sim::TDVector2 DegreeToDirection(sim::FP degree);
// Orthogonal projection of pnt on the infinite line through linePnt along lineDir.
sim::TDVector2 NearestPointOnLine(const sim::TDVector2& linePnt, const sim::TDVector2& lineDir,
                                  const sim::TDVector2& pnt);
// One raw 64-bit value (the protocol codec's long), and two of them as x then y.
sim::FP DeserializeFP(net::StreamBuffer& buffer);
sim::TDVector2 DeserializeTDVector2(net::StreamBuffer& buffer);

// The box of a simulated collider (box: size scaled by the lossy scale; circle: 2 * radius),
// centred on its simulated transform. Throws std::invalid_argument("IsCollide col is <class>")
// for other colliders.
sim::AABB GetTDCollider2DAABB(const sim::TDCollider2D* col);

// The item nearest to pos among those the filter accepts (nullptr: all), by squared distance of
// positionOf(item); ties keep the earlier item; null for an empty range or when the filter
// refuses everything. Items are pointers (the broadphase's items, for one).
template <std::ranges::input_range Range, class Filter, class PositionOf>
std::ranges::range_value_t<Range> FindNearest(const Range& items, const sim::TDVector2& pos, const Filter& filter,
                                              PositionOf&& positionOf) {
    using Item = std::ranges::range_value_t<Range>;
    static_assert(std::is_pointer_v<Item>, "FindNearest walks a range of item pointers");
    Item nearest = nullptr;
    sim::FP best = sim::FP::MaxValue;
    for (Item item : items) {
        if constexpr (!std::is_null_pointer_v<Filter>) {
            if constexpr (std::is_constructible_v<bool, const Filter&>) {
                if (static_cast<bool>(filter) && !filter(item)) continue;
            } else {
                if (!filter(item)) continue;
            }
        }
        const sim::FP d = sim::TDVector2::DistanceSquared(positionOf(item), pos);
        if (best > d) {
            nearest = item;
            best = d;
        }
    }
    return nearest;
}

// ---- floats (view and prediction) -----------------------------------------------------------

// fmod(degree + 180, 360) - 180: [-180, 180) for degree >= -180, below -180 for smaller inputs.
float NormalDegree(float degree);
// The angle mirrored about the vertical axis into [-90, 90].
float MirrorDegree(float degree);
float DistanceSquared(const engine::Vector2& a, const engine::Vector2& b);
// Rotates a about b by angle degrees.
void RotateByPoint(const engine::Vector2& a, const engine::Vector2& b, float angle, engine::Vector2& result);
engine::Vector2 RotateByPoint(engine::Vector2 a, engine::Vector2 b, float angle);
void RotateByOrigin(const engine::Vector2& a, float angle, engine::Vector2& result);

// The direction in degrees from a hit collider to the hit point (hitTra). Box: the side the
// point lies on, each axis -1, 0 or 1 against the rectangle whose minimum corner is the
// collider's transform position and whose size is the scaled size, widened by offset; plus the
// collider's Euler z. Circle: toward the point from the collider's centre. Signed angles from
// (1, 0), counter-clockwise positive. Throws std::invalid_argument("CalculateHitPointDirection
// 不支持此碰撞类型") for other colliders.
float CalculateHitPointDirection(const engine::Transform& hitTra, const sim::TDCollider2D* beHitCol, float offset);

// Turns the target to rotationZ (normalised) and keeps its sprites upright: facing left (|z| >
// 90) they are mirrored on x and turned by 180 (positive z) or -180. The sprites are the given
// transforms, or else every sprite renderer under the target (UtilsHooks::SpriteTransformsUnder).
void SetTransformRotationZAndAutoSetChildMirrorRotation(float rotationZ, engine::Transform& targetTra,
                                                        const std::vector<engine::Transform*>* spriteTransforms = nullptr);

}  // namespace core::Utils
