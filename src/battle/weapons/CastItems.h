#pragma once
// The shapes the area damage of skills and buffs casts into the fast-physics world: a circle
// (tested as its bounding square), a rectangle reaching forward from a point along an angle, and
// a rectangle centred on a point. Each cast is one box query of the broadphase, answered on the
// main thread at the start of the next step (or at once when the physics runs synchronously).
// The items hold no state: one item serves any number of casts in flight.

#include <stdexcept>

#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::weapons {

// Cast parameters; each item reads its own kind.
class ParamData {
public:
    virtual ~ParamData() = default;
};

// A circle.
class FastPhysicsCastItemParamData1 final : public ParamData {
public:
    sim::TDVector2 center;
    sim::FP radius;
    int layerMask = 0;
};

// A rectangle: size.x is the length along the angle, size.y the width; angle in degrees,
// counter-clockwise.
class FastPhysicsCastItemParamData2 final : public ParamData {
public:
    sim::TDVector2 center;
    sim::TDVector2 size;
    sim::FP angle;
    int layerMask = 0;
};

// Cast gives the first item found (null for none), CastAll every item found in query order (an
// empty span for none).
class BaseFastPhysicsCastItem {
public:
    virtual ~BaseFastPhysicsCastItem() = default;
    virtual void Cast(const ParamData& data, sim::BoxCastCallBack callBack) const = 0;
    virtual void CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const = 0;
    // The tested outline as debug lines (nothing is simulated).
    virtual void DebugDraw(const ParamData& data) const = 0;
};

class CircleFastPhysicsCastItem final : public BaseFastPhysicsCastItem {
public:
    void Cast(const ParamData& data, sim::BoxCastCallBack callBack) const override;
    void CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const override;
    void DebugDraw(const ParamData& data) const override;
};

class RectFastPhysicsCastItem final : public BaseFastPhysicsCastItem {
public:
    void Cast(const ParamData& data, sim::BoxCastCallBack callBack) const override;
    void CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const override;
    void DebugDraw(const ParamData& data) const override;
};

class RectCenterFastPhysicsCastItem final : public BaseFastPhysicsCastItem {
public:
    void Cast(const ParamData& data, sim::BoxCastCallBack callBack) const override;
    void CastAll(const ParamData& data, sim::BoxCastAllCallBack callBack) const override;
    void DebugDraw(const ParamData& data) const override;
};

// Puts the three items behind the characters' area hits (CastDamage::castItems): circles,
// rectangles from a point and centred rectangles query the scene's broadphase through them.
void InstallCastDamageItems();

}  // namespace battle::weapons
