/*
 * Turns area shapes into box queries of the fast-physics broadphase and draws the same shapes as
 * debug lines. Each item first checks that the parameter record is of its own kind, then passes
 * centre, size, angle and layer mask on with the caller's callback. InstallCastDamageItems
 * connects the items to CastDamage by filling its castItems hook, which picks an item by shape
 * kind and copies the shape into the matching record. The hook has to be installed before area
 * damage relies on it.
 */
#include "battle/weapons/CastItems.h"

#include "battle/characters/CastDamage.h"
#include "sim/lockstep/Drawing.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {

// A record of another kind is a programming error, reported before any query.
template <class T>
const T& As(const ParamData& data) {
    // The pointer form of the cast yields null on a mismatch, which lets the error carry its own
    // message.
    const auto* p = dynamic_cast<const T*>(&data);
    if (p == nullptr) throw std::invalid_argument("cast item got a parameter record of another kind");
    return *p;
}

// Gives full side lengths, not half extents: radius 3 becomes a 6 by 6 box. Its corners reach
// beyond the circle, so a target there is found too.
TDVector2 Square(FP radius) { return (TDVector2::one * radius) * FP(2); }

void DrawBox(const TDVector2& center, const TDVector2& size, FP angle) {
    // Takes the full size, as the queries do, and halves it to place the corners around the
    // centre.
    const TDVector2 h = size * FP::Half;
    const TDVector2 corners[4] = {TDVector2(-h.x, -h.y), TDVector2(h.x, -h.y), TDVector2(h.x, h.y), TDVector2(-h.x, h.y)};
    const auto view = [&](int i) {
        // The remainder closes the outline: the fourth line runs from corner 3 to index 4, which
        // is corner 0 again.
        const TDVector2 p = center + TDVector2::RotateByOrigin(corners[i % 4], angle);
        return engine::Vector2{p.x.AsFloat(), p.y.AsFloat()};
    };
    for (int i = 0; i < 4; ++i) sim::Drawing::DrawLine(view(i), view(i + 1));
}

}  // namespace

void CircleFastPhysicsCastItem::Cast(const ParamData& data, sim::BoxCastCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData1>(data);
    sim::FastPhysicsManager::BoxCastInThread(d.center, Square(d.radius), std::move(callBack), d.layerMask);
}

void CircleFastPhysicsCastItem::CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData1>(data);
    sim::FastPhysicsManager::BoxCastAllInThread(d.center, Square(d.radius), std::move(callBack), d.layerMask, false);
}

void CircleFastPhysicsCastItem::DebugDraw(const ParamData& data) const {
    const auto& d = As<FastPhysicsCastItemParamData1>(data);
    DrawBox(d.center, Square(d.radius), FP::Zero);
}

void RectFastPhysicsCastItem::Cast(const ParamData& data, sim::BoxCastCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    // Here center is the middle of the near edge, and the box extends from it along the angle.
    sim::FastPhysicsManager::BoxCast2InThread(d.center, d.size, d.angle, std::move(callBack), d.layerMask);
}

void RectFastPhysicsCastItem::CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    sim::FastPhysicsManager::BoxCastAll2InThread(d.center, d.size, d.angle, std::move(callBack), d.layerMask);
}

void RectFastPhysicsCastItem::DebugDraw(const ParamData& data) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    // Moves from the near edge to the middle, because DrawBox expects a centre. With center (0,
    // 0), size (4, 1) and angle 0 the box is drawn around (2, 0) and spans x from 0 to 4.
    DrawBox(d.center + TDVector2::RotateByOrigin(TDVector2(d.size.x * FP::Half, FP::Zero), d.angle), d.size, d.angle);
}

void RectCenterFastPhysicsCastItem::Cast(const ParamData& data, sim::BoxCastCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    // Same record as the forward rectangle, but center is the true middle, so DebugDraw needs no
    // shift.
    sim::FastPhysicsManager::BoxCastInThread(d.center, d.size, d.angle, std::move(callBack), d.layerMask);
}

void RectCenterFastPhysicsCastItem::CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    sim::FastPhysicsManager::BoxCastAllInThread(d.center, d.size, d.angle, std::move(callBack), d.layerMask);
}

void RectCenterFastPhysicsCastItem::DebugDraw(const ParamData& data) const {
    const auto& d = As<FastPhysicsCastItemParamData2>(data);
    DrawBox(d.center, d.size, d.angle);
}

void InstallCastDamageItems() {
    CastDamage::castItems = [](CastKind kind, const CastShape& shape, CastDamage::Answer callBack) {
        // Built on the first call and shared by all later ones, which works because the items hold
        // no state.
        static const CircleFastPhysicsCastItem circle;
        static const RectFastPhysicsCastItem rect;
        static const RectCenterFastPhysicsCastItem rectCenter;
        // The broadphase's own callback type: handed on as it is.
        sim::BoxCastAllCallBack deliver = std::move(callBack);
        if (kind == CastKind::Circle) {
            FastPhysicsCastItemParamData1 d;
            d.center = shape.center;
            d.radius = shape.radius;
            d.layerMask = shape.layerMask;
            circle.CastAll(d, std::move(deliver));
            return;
        }
        // Any kind other than Circle uses the rectangle record; of these, Rect reaches forward
        // from the point and the rest are centred on it.
        FastPhysicsCastItemParamData2 d;
        d.center = shape.center;
        d.size = shape.size;
        d.angle = shape.angle;
        d.layerMask = shape.layerMask;
        (kind == CastKind::Rect ? static_cast<const BaseFastPhysicsCastItem&>(rect) : rectCenter).CastAll(d, std::move(deliver));
    };
}

}  // namespace battle::weapons
