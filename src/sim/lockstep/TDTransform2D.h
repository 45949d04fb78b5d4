#pragma once
// The simulated position (TDVector2) and rotation (FP degrees) of a scene object, kept in step
// with its physics body and broadphase item, with its map-area rule; the displayed scene object
// follows in frame time (presentation only: nothing displayed flows back).
//
// Setting position p:
//   1. area = the grid area under p (-1 outside the grid; every position passes without a grid);
//   2. with IsOnlyAtMovingAblePlace and area 1 or -1: needsRectify = p is not walkable, and
//      LastRightPosition stays; otherwise LastRightPosition = p;
//   3. the stored position is p (also when it needs rectifying);
//   4. a body, when there is one, moves to p + the collider's scaled centre;
//   5. a static broadphase item refreshes its place in its tree;
//   6. when needsRectify and a rectify callback is set, it is called with RightPostion[0].

#include <functional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "sim/collections/StateTracker.h"
#include "sim/math/TDVector2.h"

namespace sim {

class Body;
class Collider2D;
class TDCollider2D;
class TDRigidBody2D;

enum class MapLogicPositionPower : int {
    None = 0,
    IsAllowGoOutWithMap = 1,
    IsAllowPierceWall = 2,
    IsOnlyAtMovingAblePlace = 3,
};

// The scene's grid as the transform needs it (the path-finding grid fills it).
class IMapAreaGrid {
public:
    virtual ~IMapAreaGrid() = default;
    // The area number under p; -1 outside the grid.
    [[nodiscard]] virtual int GetPosArea(const TDVector2& p) const = 0;
    [[nodiscard]] virtual bool GetPosCanWalk(const TDVector2& p) const = 0;
};

// A broadphase item on the same object (the broadphase implements it).
class ITransformBroadphaseItem {
public:
    virtual ~ITransformBroadphaseItem() = default;
    [[nodiscard]] virtual bool IsStaticItem() const = 0;
    [[nodiscard]] virtual bool IsItemDisabled() const = 0;
    virtual void RefreshPosition() = 0;
};

class TDTransform2D final : public engine::Behaviour, public IAddTrackingObj {
public:
    // The players' birth positions, set at each match start; [0] is the rectify fallback.
    static inline std::vector<TDVector2> RightPostion;
    // The scene's grid; null: every position passes the map-area rule.
    static inline const IMapAreaGrid* grid = nullptr;

    bool isStatic = false;
    bool forceUpdate = false;
    bool isRotateLerp = false;
    std::function<void(const TDVector2&)> onPositionRectify;
    engine::Ref<engine::Transform> followTra;

    [[nodiscard]] TDVector2 position();
    void SetPosition(const TDVector2& p);
    [[nodiscard]] FP rotation();
    void SetRotation(FP degrees);
    [[nodiscard]] TDVector2 scale() const { return _scale; }
    void SetScale(const TDVector2& s) { _scale = s; }
    [[nodiscard]] TDVector2 scaledCenter();
    [[nodiscard]] MapLogicPositionPower mapLogicPositionPower() const { return _mapLogicPositionPower; }
    void SetMapLogicPositionPower(MapLogicPositionPower m);
    [[nodiscard]] TDVector2 LastRightPosition() const { return _lastRightPosition; }
    // The stored position, whatever the body says (the collider reads it to make the body).
    [[nodiscard]] TDVector2 StoredPosition() const { return _position; }
    [[nodiscard]] TDTransform2D* tdParent() const { return tdParent_.Get(); }

    // Once, when the simulation takes the object in: the body goes to the stored pose.
    void Initialize();
    [[nodiscard]] bool IsInitialized() const { return initialized; }

    // Display: at once, or eased toward the simulated pose by frame time * 10.
    void ForceSetPosition();
    void LerpPositionAndRotation(float frameDeltaTime);
    [[nodiscard]] bool CanUpdate();

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    void FindSiblings();
    // The collider's physics part, null from the moment the collider component is gone.
    [[nodiscard]] Collider2D* ColliderPhysics();
    [[nodiscard]] Body* BodyIfCreated();

    // What position() reads on every call first, side by side.
    bool siblingsFound_ = false;
    bool initialized = false;
    // Made once per collider component and owned by it: good while tdCollider_ reads it.
    Collider2D* physics_ = nullptr;
    engine::LinkedRef<TDCollider2D> tdCollider_;
    MapLogicPositionPower _mapLogicPositionPower = MapLogicPositionPower::None;
    TDVector2 _position;
    TDVector2 _lastRightPosition;
    FP _rotation;
    TDVector2 _scale{FP::One, FP::One};
    engine::Ref<TDRigidBody2D> rb_;
    engine::Ref<TDTransform2D> tdParent_;
    ITransformBroadphaseItem* fastPhysicsItem_ = nullptr;
    engine::Ref<engine::Object> fastPhysicsItemRef_;
};

}  // namespace sim
