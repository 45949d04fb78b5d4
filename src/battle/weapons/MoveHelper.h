#pragma once
// The path of one bullet, in closed form. A path starts at the bullet's pose and a movement
// block (speed, acceleration, acceleration time, angle speed as config integers); every tick
// Update evaluates it at the simulation time since it began, so nothing accumulates and every
// peer computes the same bits. Only the homing kind steps a fixed distance per tick.
//
// Every FP product is grouped as the game groups it: multiplication truncates, so regrouping
// changes the bits. Additions are exact.
//
// Wall hits are not searched tick by tick: when a path starts, its remaining course is cast
// once against the static layers (a ray for straight paths, an arc for circular ones), the time
// of the first crossing is worked out from the closed form, and a SyncTimer raises the hit then.
// Accelerated paths are cast segment by segment, the later segments only when the bullet gets
// there. Every timer belongs to its path: a new path removes them, and so does Clean. An answer
// is dropped when the bullet ended or was spawned again meanwhile (spawn number).

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/engine/BlockPool.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/physics/TDCollision2D.h"
#include "sim/physics/TDPhysics2D.h"

namespace battle::weapons {

// Layers Default, BrokenBox, Trigger and Trap: what bullets treat as walls.
inline constexpr int kStaticObjectMask = 84410369;

enum class MoveState : int { None = 0, Normal = 1, NormalChange = 2, Circle = 3, CircleChange = 4, Turn = 5, TurnToTargetHolder = 6 };

// What a path moves: the bullet's simulated transform and its trigger.
class IMoveBody {
public:
    virtual ~IMoveBody() = default;
    [[nodiscard]] virtual sim::TDVector2 Position() = 0;
    virtual void SetPosition(const sim::TDVector2& p) = 0;
    [[nodiscard]] virtual sim::FP Rotation() = 0;
    virtual void SetRotation(sim::FP degrees) = 0;
    // Snaps the scene object onto the simulated pose.
    virtual void ForceSetPosition() {}
    [[nodiscard]] virtual sim::FP TriggerSizeX() = 0;
    virtual void SetTriggerStatic(bool isStatic) = 0;
    // View extrapolation between ticks (presentation).
    virtual void SetExtrapolateSpeed(const sim::TDVector2& speed) { (void)speed; }
    virtual void SetCustomExtrapolateType(int type) { (void)type; }
    // The view follows the holder's object from now on (the homing arrival).
    virtual void FollowHolderView(int holderIndex) { (void)holderIndex; }
};

// The simulation around a path: clock, timers, wall queries, characters.
class IMoveWorld {
public:
    virtual ~IMoveWorld() = default;
    [[nodiscard]] virtual sim::FP Time() = 0;
    [[nodiscard]] virtual sim::FP DeltaTime() = 0;
    [[nodiscard]] virtual sim::SyncTimer& Timer() = 0;
    virtual void DetailRaycast(const sim::TDVector2& start, const sim::TDVector2& end, sim::DetailRaycastCallback callBack,
                               int layerMask, sim::ColliderFilter filter) = 0;
    virtual void ArcRayCastDetail(const sim::TDVector2& center, const sim::TDVector2& start, sim::FP angle,
                                  sim::DetailRaycastCallback callBack, int layerMask, sim::ColliderFilter filter) = 0;
    // A holder's position (dead holders too), none when the index finds nobody.
    [[nodiscard]] virtual std::optional<sim::TDVector2> HolderPos(int holderIndex) = 0;
};

// The running lockstep: TandemManager's clock and timers, the physics queries, the holders.
IMoveWorld& LockstepMoveWorld();

class MoveHelper {
public:
    // Made with every bullet: the storage comes from the recycled blocks (engine::pool).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    using CalcuteTimeFunc = std::function<sim::FP(const sim::TDRaycastHitInfo2D&)>;
    using HitAction = std::function<void(const sim::TDRaycastHitInfo2D&)>;

    // 0.2 squared: a homing target this close when homing starts is not homed on.
    static const sim::FP CloseToTargetHolderSqr;

    MoveHelper(IMoveBody& body, IMoveWorld& world, sim::ColliderFilter staticRayCastFilter,
               sim::ColliderFilter staticRayCastFilterInCallBack, std::function<bool()> isDestroyFunc,
               std::function<int()> getIndex, std::function<void(bool)> destroy);
    ~MoveHelper();
    MoveHelper(const MoveHelper&) = delete;
    MoveHelper& operator=(const MoveHelper&) = delete;

    void SetLiveTime(sim::FP liveTime);
    // The straight start.
    void Set(const std::vector<int>& moveParamList, int start, int spreadDegree, bool isSpreadDegreeOffset,
             bool isDetermineSpreadDegree);
    // A turn to a rotation.
    void Set(const std::vector<int>& moveParamList, int start, int spreadDegree, sim::FP turnAngleSpeed,
             sim::FP turnSpeed, sim::FP targetRotation, bool isAutoTurnAngleSpeedSign);
    // A turn toward a point.
    void Set(const std::vector<int>& moveParamList, int start, int spreadDegree, sim::FP turnAngleSpeed,
             sim::FP turnSpeed, const sim::TDVector2& targetPoint);
    // Homing onto a character.
    void Set(const std::vector<int>& moveParamList, int start, int targetHolderIndex, const sim::TDVector2& offset,
             sim::FP homingSpeed, bool isDestroyOnFinish);
    void Update();
    void Clean();

    [[nodiscard]] const sim::TDVector2& curSpeed() const { return curSpeed_; }
    [[nodiscard]] MoveState curMoveState() const { return curMoveState_; }
    [[nodiscard]] sim::FP speed() const { return speed_; }
    [[nodiscard]] sim::FP radius() const { return radius_; }
    [[nodiscard]] const sim::TDVector2& circleCenter() const { return circleCenter_; }
    [[nodiscard]] sim::FP turnTime() const { return turnTime_; }
    [[nodiscard]] sim::FP turnAngleSpeed() const { return turnAngleSpeed_; }
    [[nodiscard]] std::size_t PendingWallTimers() const { return triggerOnHitStaticObjActionTimerIndexList_.size(); }

    bool isCollideStaticObj = false;
    std::vector<HitAction> onHitStaticObjAction;
    std::vector<std::function<void()>> onSpeedChange;

private:
    void ReadBlock(const std::vector<int>& list, int start);
    void BeginPath();
    void Reset(const sim::TDVector2& startPos, sim::FP startRot);
    void SetStraightSpeed();
    void FindCircleCenter(sim::FP angleSpeed, sim::FP v);
    void SetCurSpeed(sim::FP rot, sim::FP v);
    void SetCurSpeedVector(const sim::TDVector2& v);
    void SetFastPhysicsTriggerStatic(sim::FP v);
    void TurnStart(sim::FP angleSpeed, sim::FP v, sim::FP finalRotation, sim::FP time);
    [[nodiscard]] sim::TDVector2 GetTargetHolderPos();
    [[nodiscard]] bool CheckNeedTurnToTargetHolder(const sim::TDVector2& targetPos);
    [[nodiscard]] sim::FP RandomSpread(int spread) const;
    void RaiseSpeedChange();
    void RemoveWallTimers();
    void UpdateTurnToTargetHolder();

    // Wall prediction (MoveHelperWalls.cpp).
    void NormalStaticObjCollideCheck();
    void NormalChangeStaticObjCollideCheck();
    void CircleStaticObjCollideCheck();
    void CircleChangeStaticObjCollideCheck();
    void TurnStaticObjCollideCheck();
    void Ray(const sim::TDVector2& start, const sim::TDVector2& end, CalcuteTimeFunc func,
             std::function<void()> noCollideAction = {}, bool afterAcceleration = false);
    void Arc(const sim::TDVector2& start, sim::FP angle, CalcuteTimeFunc func, std::function<void()> noCollideAction = {},
             bool afterAcceleration = false);
    void StaticObjCollideCheckCallBack(const std::optional<sim::TDRaycastHitInfo2D>& info, const CalcuteTimeFunc& func,
                                       const std::function<void()>& noCollideAction);
    // A timer of the chain (listed, so a new path removes it).
    // The action is kept in the timer's own callback (one object, not two).
    template <class Action>
    void ChainTimer(sim::FP delay, Action action);
    void RaiseHit(const sim::TDRaycastHitInfo2D& info);
    [[nodiscard]] sim::TDVector2 AcceleratedPoint(sim::FP tau) const;
    [[nodiscard]] sim::FP AcceleratedAngle(sim::FP tau) const;
    void EnsureAccelerationTimeOverPosition();
    void EnsureAccelerationTimeOverRotation();
    void NormalChangeUniformSegment();
    void CircleChangeUniformSegment();

    sim::FP NormalTimeCalculate(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP NormalChangeTimeCalculate(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP NormalChangeTimeCalculate2(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP NormalChangeTimeCalculate3(const sim::TDRaycastHitInfo2D& info, sim::FP reduceTime) const;
    sim::FP CircleTimeCalculate(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP CircleChangeTimeCalculate(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP CircleChangeTimeCalculate2(const sim::TDRaycastHitInfo2D& info) const;
    sim::FP CircleChangeTimeCalculate3(const sim::TDRaycastHitInfo2D& info, sim::FP reduceTime) const;
    sim::FP TurnTimeCalculate(const sim::TDRaycastHitInfo2D& info) const;

    IMoveBody& body_;
    IMoveWorld& world_;
    sim::ColliderFilter staticRayCastFilter_;
    sim::ColliderFilter staticRayCastFilterInCallBack_;
    std::function<bool()> isDestroyFunc_;
    std::function<int()> getIndex_;
    std::function<void(bool)> destroy_;
    // Answers and timers hold a weak link: a helper that went away is left alone.
    std::shared_ptr<MoveHelper*> self_;

    sim::FP endLiveTime_;
    sim::TDVector2 curSpeed_;
    MoveState curMoveState_ = MoveState::None;
    sim::FP speed_, acceleration_, accelerationTime_, angleSpeed_;
    sim::FP liveTime_;
    sim::TDVector2 accelerationWithDirection_;
    sim::TDVector2 startSpeed_;
    sim::TDVector2 startPoint_;
    sim::FP startRot_;
    sim::FP radius_;
    sim::TDVector2 circleCenter_;
    sim::FP startTime_;
    sim::FP angleAcceleration_;
    sim::TDVector2 accelerationTimeOverPosition_{sim::FP::MaxValue, sim::FP::Zero};
    sim::FP accelerationTimeOverRotation_ = sim::FP::MaxValue;
    sim::TDVector2 accelerationTimeOverSpeedWithDirection_;
    sim::FP accelerationTimeOverSpeed_;
    sim::FP accelerationTimeOverAngleSpeed_;
    std::vector<int> triggerOnHitStaticObjActionTimerIndexList_;
    sim::FP turnAngleSpeed_, turnTime_, turnFinalRotation_, turnSpeed_;
    int targetHolderIndex_ = 0;
    sim::TDVector2 targetOffset_;
    bool isDestroyOnFinish_ = false;
    sim::FP turnMoveDelta_;
    int destroyTick_ = 0;
    std::vector<sim::TDVector2> tangentPoints_;  // reused by the point form
};

// FP.Sqrt of a value that truncation pushed just below zero gives 0, not an exception.
[[nodiscard]] sim::FP SqrtClampedAtZero(sim::FP v);

}  // namespace battle::weapons
