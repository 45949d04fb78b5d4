/*
 * Does the out-of-line work for broadphase rectangles: bounds of a turned one, and the exact
 * overlap test, which builds centred box polygons and places them by each record's transform.
 */
#include "sim/broadphase/RectStruct.h"

#include <array>

#include "sim/physics/Distance.h"
#include "sim/physics/PolygonShape.h"
#include "sim/physics/Settings.h"

namespace sim {

std::string ColliderTypeName(ColliderType type) {
    switch (type) {
        case ColliderType::None: return "None";
        case ColliderType::Rect: return "Rect";
        case ColliderType::Circle: return "Circle";
    }
    // Reached only by a value outside the enumerators, so 7 gives "7".
    return std::to_string(static_cast<int>(type));
}

void RectStruct::ComputeTurnedAABB() {
    using namespace pm;
    // Corners are taken around the origin, since tra adds the centre: size (4, 2) starts at (-2,
    // -1) and ends at (2, 1).
    const TDVector2 half = Scale(Half(), size);
    const TDVector2 c0 = Neg(half);
    const std::array<TDVector2, 4> corners{c0, Add(c0, V(size.x, Zero())), Add(c0, size), Add(c0, V(Zero(), size.y))};
    TDVector2 lower = Mul(tra, corners[0]);
    TDVector2 upper = lower;
    for (std::size_t i = 1; i < corners.size(); ++i) {
        const TDVector2 v = Mul(tra, corners[i]);
        lower = VMin(lower, v);
        upper = VMax(upper, v);
    }
    const TDVector2 r = V(Settings::PolygonRadius(), Settings::PolygonRadius());
    aabb.LowerBound = Sub(lower, r);
    aabb.UpperBound = Add(upper, r);
}

namespace {

PolygonShape BoxShape(const TDVector2& size) {
    using namespace pm;
    const FP hx = size.x * Half();
    const FP hy = size.y * Half();
    const std::array<TDVector2, 4> v{V(-hx, -hy), V(hx, -hy), V(hx, hy), V(-hx, hy)};
    return PolygonShape::ForQuery(v, Zero());
}

}  // namespace

// Reads only size and tra, so a stale aabb does not affect the result; both polygons are rebuilt
// on each call.
bool TurnedRectsOverlap(const RectStruct& a, const RectStruct& b) {
    const PolygonShape shapeA = BoxShape(a.size);
    const PolygonShape shapeB = BoxShape(b.size);
    return TestOverlap(shapeA, a.tra, shapeB, b.tra);
}

}  // namespace sim
