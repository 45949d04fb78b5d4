/*
 * Moves a body, such as a bullet, along a path given by four numbers: speed, acceleration,
 * acceleration time and angle speed. Each Set overload reads those numbers, fixes the start pose,
 * and either enters an ordinary path through Reset or first turns or homes and reaches Reset when
 * that ends. Update then works out the pose from the time since the path began, except while
 * homing, which steps on from the present position. Every new path drops the wall timers of the
 * one before and works out its remaining life from the end time, so SetLiveTime has to come before
 * Set.
 */
#include "battle/weapons/MoveHelper.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/BlockPool.h"
#include "platform/engine/ScratchList.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "sim/physics/CollideUtil.h"
#include "sim/math/SaturatingInt.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {

// Angles in this helper are degrees; radians appear inside these two functions and in the radius
// sums of FindCircleCenter.
FP CosDeg(FP r) { return FP::Cos(r * FP::Deg2Rad); }
FP SinDeg(FP r) { return FP::Sin(r * FP::Deg2Rad); }
// v x dir(r), each component its own product.
TDVector2 Along(FP v, FP r) { return TDVector2(v * CosDeg(r), v * SinDeg(r)); }

// Holds no state of its own: every call goes to the lockstep singletons at that moment, so one
// instance can serve all helpers.
class LockstepWorld final : public IMoveWorld {
public:
    FP Time() override { return sim::TandemManager::Time(); }
    FP DeltaTime() override { return sim::TandemManager::DeltaTime(); }
    sim::SyncTimer& Timer() override { return *sim::TandemManager::Timer(); }
    void DetailRaycast(const TDVector2& start, const TDVector2& end, sim::DetailRaycastCallback callBack, int layerMask,
                       sim::ColliderFilter filter) override {
        if (sim::TDPhysics2D* physics = sim::TDPhysics2D::Instance()) {
            physics->DetailRaycast(start, end, std::move(callBack), layerMask, std::move(filter));
        } else {
            // With no physics instance the callback still gets its answer, an immediate empty hit,
            // so code waiting on the cast is not left hanging. ArcRayCastDetail does the same.
            callBack(std::nullopt);
        }
    }
    void ArcRayCastDetail(const TDVector2& center, const TDVector2& start, FP angle, sim::DetailRaycastCallback callBack,
                          int layerMask, sim::ColliderFilter filter) override {
        if (sim::TDPhysics2D* physics = sim::TDPhysics2D::Instance()) {
            physics->ArcRayCastDetail(center, start, angle, std::move(callBack), layerMask, std::move(filter));
        } else {
            callBack(std::nullopt);
        }
    }
    // Looks the holder up by index on each call instead of keeping a pointer, so a holder that has
    // gone shows up as nullopt.
    std::optional<TDVector2> HolderPos(int holderIndex) override {
        PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
        if (holder == nullptr) return std::nullopt;
        return holder->pos();
    }
};

}  // namespace

IMoveWorld& LockstepMoveWorld() {
    static LockstepWorld world;
    return world;
}

// Kept squared so that it compares directly with DistanceSquared, without a root.
const FP MoveHelper::CloseToTargetHolderSqr = core::Utils::ToMilliFP(200) * core::Utils::ToMilliFP(200);

// Stands in for FP::Sqrt where a difference of squares can come out below zero, as with the
// tangent length of a point inside the circle.
FP SqrtClampedAtZero(FP v) { return v < FP::Zero ? FP::Zero : FP::Sqrt(v); }

// A destroyed helper's wall-hit actions and timer handles, emptied, serve the next helper made on
// the thread (one per bullet).
constexpr std::size_t kMostSpareLists = 4096;
template <class T>
void TakeSpare(std::vector<T>& list) {
    engine::ThreadSpares<std::vector<T>>::Take(list);
}
// Cleared before it is handed over, so the next helper gets the buffer but none of the old
// entries. A list that never allocated has no buffer worth keeping.
template <class T>
void GiveSpare(std::vector<T>& list) {
    list.clear();
    if (list.capacity() > 0) engine::ThreadSpares<std::vector<T>>::Give(std::move(list), kMostSpareLists);
}

// self_ is a shared cell holding this pointer. The destructor sets it to null, so whoever keeps a
// copy of the cell, such as a late callback, can test whether the helper still exists before using
// it.
MoveHelper::MoveHelper(IMoveBody& body, IMoveWorld& world, sim::ColliderFilter staticRayCastFilter,
                       sim::ColliderFilter staticRayCastFilterInCallBack, std::function<bool()> isDestroyFunc,
                       std::function<int()> getIndex, std::function<void(bool)> destroy)
    : body_(body),
      world_(world),
      staticRayCastFilter_(std::move(staticRayCastFilter)),
      staticRayCastFilterInCallBack_(std::move(staticRayCastFilterInCallBack)),
      isDestroyFunc_(std::move(isDestroyFunc)),
      getIndex_(std::move(getIndex)),
      destroy_(std::move(destroy)),
      self_(std::allocate_shared<MoveHelper*>(engine::pool::Allocator<MoveHelper*>{}, this)) {
    TakeSpare(onHitStaticObjAction);
    TakeSpare(triggerOnHitStaticObjActionTimerIndexList_);
}

MoveHelper::~MoveHelper() {
    *self_ = nullptr;
    GiveSpare(onHitStaticObjAction);
    GiveSpare(triggerOnHitStaticObjActionTimerIndexList_);
}

// Stores an absolute end time, so a bullet that changes path keeps its total life: 5 seconds set
// at time 10 ends at 15, and a path begun at 12 gets 3.
void MoveHelper::SetLiveTime(FP liveTime) { endLiveTime_ = world_.Time() + liveTime; }

// Reads four consecutive entries from start: speed, acceleration, acceleration time, then angle
// speed in tenths of a degree, so 900 means 90 degrees per second. A list that is too short throws
// from at().
void MoveHelper::ReadBlock(const std::vector<int>& list, int start) {
    const auto at = [&list, start](int k) { return list.at(static_cast<std::size_t>(start + k)); };
    speed_ = core::Utils::ToMilliFP(at(0));
    acceleration_ = core::Utils::ToMilliFP(at(1));
    accelerationTime_ = core::Utils::ToMilliFP(at(2));
    angleSpeed_ = FP(at(3)) * FP::EN1;
}

// Spread is in tenths of a degree to either side: 50 gives an offset from -5 to 5 degrees. Zero
// returns before the draw, so a row without spread takes no number from the shared random
// sequence. Adding a draw there would shift every later result.
FP MoveHelper::RandomSpread(int spread) const {
    if (spread == 0) return FP::Zero;
    return FP(sim::TDRandom::Range(sim::SatSub(0, spread), sim::InclusiveUpper(spread), sim::RandomSeedType::Normal)) * FP::EN1;
}

// The loop walks the list itself, so a handler must not call Clean, which empties it.
void MoveHelper::RaiseSpeedChange() {
    for (const auto& f : onSpeedChange) f();
}

// The ids are forgotten together with the timers, so a later call cannot remove a timer twice.
void MoveHelper::RemoveWallTimers() {
    for (const int id : triggerOnHitStaticObjActionTimerIndexList_) world_.Timer().RemoveTimer(id);
    triggerOnHitStaticObjActionTimerIndexList_.clear();
}

// Takes the start pose from the body as it stands, for paths that begin with a turn or homing.
// FP::MaxValue marks the two cached end-of-acceleration values as not yet worked out.
void MoveHelper::BeginPath() {
    RemoveWallTimers();
    accelerationTimeOverPosition_.x = FP::MaxValue;
    accelerationTimeOverRotation_ = FP::MaxValue;
    liveTime_ = endLiveTime_ - world_.Time();
    startTime_ = world_.Time();
    startPoint_ = body_.Position();
    startRot_ = body_.Rotation();
}

// This speed is passed on for extrapolation; Update does not derive positions from curSpeed_.
void MoveHelper::SetCurSpeedVector(const TDVector2& v) {
    curSpeed_ = v;
    body_.SetExtrapolateSpeed(v);
}

void MoveHelper::SetCurSpeed(FP rot, FP v) { SetCurSpeedVector(Along(v, rot)); }

void MoveHelper::Set(const std::vector<int>& list, int start, int spreadDegree, bool isSpreadDegreeOffset,
                     bool isDetermineSpreadDegree) {
    ReadBlock(list, start);
    FP o = FP::Zero;
    if (spreadDegree != 0) o = isDetermineSpreadDegree ? FP(spreadDegree) * FP::EN1 : RandomSpread(spreadDegree);
    const FP r0 = body_.Rotation();
    const FP r1 = r0 + o;
    if (isSpreadDegreeOffset) {
        // Swings the body about its tail instead of its centre, so the rear end stays put. With
        // trigger length 2, centre (0, 0), rotation 0 and an offset of 90 degrees, the tail is
        // (-1, 0) and the new centre (-1, 1).
        const FP h = body_.TriggerSizeX() * FP::Half;
        const TDVector2 tail = body_.Position() - TDVector2(CosDeg(r0), SinDeg(r0)) * h;
        body_.SetPosition(TDVector2(h * CosDeg(r1), h * SinDeg(r1)) + tail);
    }
    body_.SetRotation(r1);
    body_.ForceSetPosition();
    Reset(body_.Position(), r1);
    RaiseSpeedChange();
}

// Starts an ordinary path from the given pose with the numbers last read by ReadBlock. The turning
// and homing states end here too, which is why those numbers are read before the turn begins.
void MoveHelper::Reset(const TDVector2& startPos, FP startRot) {
    RemoveWallTimers();
    accelerationTimeOverPosition_.x = FP::MaxValue;
    accelerationTimeOverRotation_ = FP::MaxValue;
    startTime_ = world_.Time();
    startPoint_ = startPos;
    startRot_ = startRot;
    liveTime_ = endLiveTime_ - world_.Time();
    // Acceleration counts by its time, not its size: with a zero time the acceleration value is
    // ignored and the speed stays constant.
    const bool accelerates = accelerationTime_ != FP::Zero;
    const bool turns = angleSpeed_ != FP::Zero;
    if (!accelerates && !turns) {
        // The state is set before the speed helpers run, because SetStraightSpeed and
        // FindCircleCenter read it to decide whether to fill in the acceleration values.
        curMoveState_ = MoveState::Normal;
        SetStraightSpeed();
        NormalStaticObjCollideCheck();
    } else if (!accelerates) {
        curMoveState_ = MoveState::Circle;
        FindCircleCenter(angleSpeed_, speed_);
        CircleStaticObjCollideCheck();
    } else if (!turns) {
        curMoveState_ = MoveState::NormalChange;
        SetStraightSpeed();
        NormalChangeStaticObjCollideCheck();
    } else {
        curMoveState_ = MoveState::CircleChange;
        FindCircleCenter(angleSpeed_, speed_);
        CircleChangeStaticObjCollideCheck();
    }
    SetFastPhysicsTriggerStatic(speed_);
}

void MoveHelper::SetStraightSpeed() {
    startSpeed_ = Along(speed_, startRot_);
    SetCurSpeedVector(startSpeed_);
    if (curMoveState_ == MoveState::NormalChange) {
        accelerationWithDirection_ = Along(acceleration_, startRot_);
        accelerationTimeOverSpeedWithDirection_ = startSpeed_ + accelerationWithDirection_ * accelerationTime_;
        accelerationTimeOverSpeed_ = speed_ + acceleration_ * accelerationTime_;
    }
}

// The radius is speed over angle speed in radians, so omega must not be zero; callers check this
// first. The centre lies to the left of the heading for a positive omega and to the right for a
// negative one. Speed 10 at 90 degrees per second gives a radius of about 6.37, and from heading 0
// the centre is that far straight up.
void MoveHelper::FindCircleCenter(FP omega, FP v) {
    radius_ = FP::FastAbs(v / (omega * FP::Deg2Rad));
    circleCenter_ = startPoint_ + TDVector2::RotateByOrigin(TDVector2(FP::Zero, radius_ * FP(FP::SignNoZero(omega))), startRot_);
    startSpeed_ = Along(v, startRot_);
    SetCurSpeedVector(startSpeed_);
    if (curMoveState_ == MoveState::CircleChange) {
        // Angle speed changes in step with speed so that the radius stays fixed and one centre
        // serves the whole path. Speed 10, omega 90 and acceleration 5 give 45 degrees per second
        // squared; after one second, speed 15 and omega 135 still have the same ratio. An
        // acceleration against the speed slows the turn instead.
        const FP a = (acceleration_ / radius_) * FP::Rad2Deg;
        const FP s = FP(FP::SignNoZero(omega));
        angleAcceleration_ = FP::SignNoZero(acceleration_) == FP::SignNoZero(v) ? FP::FastAbs(a) * s : (-FP::FastAbs(a)) * s;
        accelerationTimeOverSpeed_ = v + acceleration_ * accelerationTime_;
        accelerationTimeOverAngleSpeed_ = omega + angleAcceleration_ * accelerationTime_;
    }
}

// Compares the distance covered in one tick with the trigger's length plus a fixed margin. Reset
// and the turn and homing starts call it again, since the answer depends on the speed of the path.
void MoveHelper::SetFastPhysicsTriggerStatic(FP v) {
    if (v * world_.DeltaTime() < core::Utils::ToMilliFP(800) + body_.TriggerSizeX()) {
        body_.SetTriggerStatic(true);
    } else {
        body_.SetTriggerStatic(false);
        body_.SetCustomExtrapolateType(2);
    }
}

// Outside homing, each pose is computed afresh from the start values and elapsed time, so rounding
// does not build up from tick to tick.
void MoveHelper::Update() {
    const FP t = world_.Time() - startTime_;
    switch (curMoveState_) {
        case MoveState::Normal:
            body_.SetPosition(startPoint_ + startSpeed_ * t);
            break;
        case MoveState::NormalChange:
            if (t <= accelerationTime_) {
                body_.SetPosition(startPoint_ + (startSpeed_ * t + ((FP::Half * accelerationWithDirection_) * t) * t));
                SetCurSpeedVector(startSpeed_ + accelerationWithDirection_ * t);
            } else {
                const FP t2 = t - accelerationTime_;
                // The marker is still set on the first tick past the acceleration. That tick
                // stores the end position and the final speed, which then stays constant.
                if (accelerationTimeOverPosition_.x == FP::MaxValue) {
                    EnsureAccelerationTimeOverPosition();
                    SetCurSpeedVector(accelerationTimeOverSpeedWithDirection_);
                }
                // Continues in a straight line from the end of the acceleration. With speed 10,
                // acceleration 5 for 2 seconds and t = 3, the end position is 30 along the path,
                // the final speed 20, and the result 50.
                body_.SetPosition(accelerationTimeOverPosition_ + accelerationTimeOverSpeedWithDirection_ * t2);
            }
            break;
        case MoveState::Circle: {
            const FP a = angleSpeed_ * t;
            body_.SetPosition(TDVector2::RotateByPoint(startPoint_, circleCenter_, a));
            const FP r = a + startRot_;
            SetCurSpeed(r, speed_);
            body_.SetRotation(r);
            break;
        }
        case MoveState::CircleChange: {
            FP a;
            FP v;
            if (t <= accelerationTime_) {
                a = angleSpeed_ * t + ((FP::Half * angleAcceleration_) * t) * t;
                v = speed_ + t * acceleration_;
            } else {
                const FP t2 = t - accelerationTime_;
                EnsureAccelerationTimeOverRotation();
                // The stored rotation is a full heading that includes startRot_, while
                // RotateByPoint needs the angle swept since the start, so startRot_ is taken off
                // here and added back for the heading below.
                a = (accelerationTimeOverRotation_ + accelerationTimeOverAngleSpeed_ * t2) - startRot_;
                v = accelerationTimeOverSpeed_;
            }
            body_.SetPosition(TDVector2::RotateByPoint(startPoint_, circleCenter_, a));
            const FP r = a + startRot_;
            SetCurSpeed(r, v);
            body_.SetRotation(r);
            break;
        }
        case MoveState::Turn:
            if (t < turnTime_) {
                const FP a = turnAngleSpeed_ * t;
                body_.SetPosition(TDVector2::RotateByPoint(startPoint_, circleCenter_, a));
                const FP r = a + startRot_;
                SetCurSpeed(r, speed_);
                body_.SetRotation(r);
            } else {
                // The end point uses turnTime_ rather than t, so a tick that lands late does not
                // carry the body past the end of its arc. Reset then stamps the present as the new
                // start, and the nested Update runs with t = 0. It goes one level deep, because
                // Reset leaves one of the four ordinary states.
                const TDVector2 end = TDVector2::RotateByPoint(startPoint_, circleCenter_, turnAngleSpeed_ * turnTime_);
                body_.SetPosition(end);
                body_.SetRotation(turnFinalRotation_);
                Reset(end, turnFinalRotation_);
                Update();
            }
            break;
        case MoveState::TurnToTargetHolder:
            UpdateTurnToTargetHolder();
            break;
        case MoveState::None:
            break;
    }
}

void MoveHelper::EnsureAccelerationTimeOverPosition() {
    if (accelerationTimeOverPosition_.x != FP::MaxValue) return;
    accelerationTimeOverPosition_ = (startPoint_ + startSpeed_ * accelerationTime_) +
                                    ((FP::Half * accelerationWithDirection_) * accelerationTime_) * accelerationTime_;
}

void MoveHelper::EnsureAccelerationTimeOverRotation() {
    if (accelerationTimeOverRotation_ != FP::MaxValue) return;
    accelerationTimeOverRotation_ =
        (startRot_ + angleSpeed_ * accelerationTime_) + ((FP::Half * angleAcceleration_) * accelerationTime_) * accelerationTime_;
}

void MoveHelper::Set(const std::vector<int>& list, int start, int spreadDegree, FP turnAngleSpeed, FP turnSpeed,
                     FP targetRotation, bool isAutoTurnAngleSpeedSign) {
    RemoveWallTimers();
    accelerationTimeOverPosition_.x = FP::MaxValue;
    accelerationTimeOverRotation_ = FP::MaxValue;
    ReadBlock(list, start);
    BeginPath();
    const FP target = targetRotation + RandomSpread(spreadDegree);
    // With no turn possible, or none needed, the body faces the target at once. This also keeps a
    // zero omega out of the divisions below.
    if (turnAngleSpeed == FP::Zero || turnSpeed == FP::Zero || startRot_ == target) {
        body_.SetRotation(target);
        Reset(startPoint_, target);
    } else {
        const FP finalRot = core::Utils::NormalDegree(target);
        FP delta;
        FP omega;
        if (isAutoTurnAngleSpeedSign) {
            delta = core::Utils::NormalDegree(finalRot - startRot_);
            omega = turnAngleSpeed * FP(FP::SignNoZero(delta));
        } else {
            delta = finalRot - startRot_;
            if (FP::SignNoZero(delta) != FP::SignNoZero(turnAngleSpeed)) {
                // The caller's turning direction wins even when it is the long way round. From 0
                // to 90 with an angle speed of -45, delta 90 becomes -270, and the turn takes 6
                // seconds.
                delta = delta + FP(360) * FP(FP::SignNoZero(turnAngleSpeed));
            }
            omega = turnAngleSpeed;
        }
        FindCircleCenter(omega, turnSpeed);
        // delta and omega share a sign in both branches, which keeps the time from going negative.
        const FP time = delta / omega;
        TurnStart(omega, turnSpeed, finalRot, time);
    }
    RaiseSpeedChange();
}

// Turns along a circle until the heading points at the target, then leaves on the tangent. The
// work is to find the tangent point and the angle swept to reach it.
void MoveHelper::Set(const std::vector<int>& list, int start, int spreadDegree, FP turnAngleSpeed, FP turnSpeed,
                     const TDVector2& target) {
    RemoveWallTimers();
    accelerationTimeOverPosition_.x = FP::MaxValue;
    accelerationTimeOverRotation_ = FP::MaxValue;
    ReadBlock(list, start);
    BeginPath();
    if (turnAngleSpeed == FP::Zero || turnSpeed == FP::Zero) {
        const FP r = FP::Atan2(target.y - startPoint_.y, target.x - startPoint_.x) * FP::Rad2Deg + RandomSpread(spreadDegree);
        body_.SetRotation(r);
        Reset(startPoint_, r);
        RaiseSpeedChange();
        return;
    }
    const TDVector2 toTarget = target - startPoint_;
    const FP phi = FP::Atan2(toTarget.y, toTarget.x) * FP::Rad2Deg;
    FP s = FP(FP::SignNoZero(core::Utils::NormalDegree(phi - startRot_)));
    FP omega = turnAngleSpeed * s;
    FindCircleCenter(omega, turnSpeed);
    tangentPoints_.clear();
    FP delta;
    bool found = false;
    // This is the squared length of the tangent from the target to the circle: centre distance 5
    // and radius 3 give 16, so l is 4. The tangent points are where a circle of radius l around
    // the target cuts the turning circle. A negative value means the target is inside the turning
    // circle and has no tangent.
    const FP q = TDVector2::DistanceSquared(circleCenter_, target) - radius_ * radius_;
    if (q >= FP::Zero) {
        const FP l = FP::Sqrt(q);
        if (sim::CollideUtil::FindCircleCircleIntersections(circleCenter_, radius_, target, l, tangentPoints_) > 0) {
            TDVector2 point;
            sim::CollideUtil::FindCircleNearestStartPoint(circleCenter_, startPoint_, FP(360) * s, tangentPoints_, point, delta);
            found = true;
        }
    }
    // Falls back to turning the other way. The two circles touch at the start point, so a target
    // inside the first lies outside the second. The sign, the centre and the tangent points must
    // all be redone for the new side, and here the furthest point is asked for.
    if (!found) {
        s = -s;
        omega = -omega;
        FindCircleCenter(omega, turnSpeed);
        const FP l = SqrtClampedAtZero(TDVector2::DistanceSquared(circleCenter_, target) - radius_ * radius_);
        tangentPoints_.clear();
        sim::CollideUtil::FindCircleCircleIntersections(circleCenter_, radius_, target, l, tangentPoints_);
        TDVector2 point;
        delta = FP::Zero;
        sim::CollideUtil::FindCircleFurthestStartPoint(circleCenter_, startPoint_, FP(360) * s, tangentPoints_, point, delta);
    }
    if (spreadDegree != 0) {
        const FP b = RandomSpread(spreadDegree);
        const FP c = delta + b;
        // The spread must not reverse the sweep, or the time below would be negative. When adding
        // it would do so, it is subtracted instead: delta 5 with b = -8 would give -3, so delta
        // becomes 13.
        if (FP(FP::SignNoZero(c)) != s) {
            delta = delta - b;
        } else {
            delta = c;
        }
    }
    const FP finalRot = delta + startRot_;
    const FP time = delta / omega;
    TurnStart(omega, turnSpeed, finalRot, time);
    RaiseSpeedChange();
}

// Expects FindCircleCenter to have run with the same omega and speed, because the turn rotates
// around the centre it left behind.
void MoveHelper::TurnStart(FP omega, FP v, FP finalRotation, FP time) {
    turnAngleSpeed_ = omega;
    turnSpeed_ = v;
    turnFinalRotation_ = finalRotation;
    turnTime_ = time;
    curMoveState_ = MoveState::Turn;
    TurnStaticObjCollideCheck();
    // The larger speed decides, since the ordinary path that follows the turn runs at speed_
    // without this value being lower than either leg needs.
    SetFastPhysicsTriggerStatic(speed_ > turnSpeed_ ? speed_ : turnSpeed_);
}

// Homes in on a holder, following it as it moves. If the holder is missing or already close, the
// ordinary path starts at once, aimed at the holder when there is one.
void MoveHelper::Set(const std::vector<int>& list, int start, int targetHolderIndex, const TDVector2& offset,
                     FP homingSpeed, bool isDestroyOnFinish) {
    RemoveWallTimers();
    accelerationTimeOverPosition_.x = FP::MaxValue;
    accelerationTimeOverRotation_ = FP::MaxValue;
    ReadBlock(list, start);
    BeginPath();
    targetHolderIndex_ = targetHolderIndex;
    targetOffset_ = offset;
    isDestroyOnFinish_ = isDestroyOnFinish;
    destroyTick_ = 0;
    const TDVector2 p = GetTargetHolderPos();
    if (p.x != FP::MaxValue) {
        const TDVector2 d = p - startPoint_;
        const FP r = FP::Atan2(d.y, d.x) * FP::Rad2Deg;
        body_.SetRotation(r);
        if (CheckNeedTurnToTargetHolder(p)) {
            curMoveState_ = MoveState::TurnToTargetHolder;
            turnSpeed_ = homingSpeed;
            // The step per tick is fixed here; UpdateTurnToTargetHolder uses it both as the stride
            // and as the arrival distance.
            turnMoveDelta_ = homingSpeed * world_.DeltaTime();
            SetFastPhysicsTriggerStatic(homingSpeed);
        } else {
            Reset(startPoint_, r);
        }
    } else {
        Reset(startPoint_, startRot_);
    }
    RaiseSpeedChange();
}

// A missing holder is reported as x = FP::MaxValue, which callers must test before using the
// point.
TDVector2 MoveHelper::GetTargetHolderPos() {
    if (const auto p = world_.HolderPos(targetHolderIndex_)) return *p + targetOffset_;
    return TDVector2(FP::MaxValue, FP::Zero);
}

bool MoveHelper::CheckNeedTurnToTargetHolder(const TDVector2& targetPos) {
    return TDVector2::DistanceSquared(body_.Position(), targetPos) > CloseToTargetHolderSqr;
}

void MoveHelper::UpdateTurnToTargetHolder() {
    // Counts the ticks after arrival: the arriving tick sets 1, the next two raise it to 3, and
    // the third places the body on the holder, without the offset, and destroys it.
    if (destroyTick_ != 0) {
        if (destroyTick_ < 3) {
            ++destroyTick_;
        } else {
            if (const auto p = world_.HolderPos(targetHolderIndex_)) body_.SetPosition(*p);
            // destroy_ is the last thing done on this path; no member is touched after it.
            if (destroy_) destroy_(true);
        }
        return;
    }
    const TDVector2 p = GetTargetHolderPos();
    const TDVector2 q = body_.Position();
    if (p.x != FP::MaxValue) {
        // Within one step of the target the body snaps onto it, so it cannot overshoot and swing
        // back. This also means Normalize below never gets a zero vector.
        if (TDVector2::DistanceSquared(p, q) <= turnMoveDelta_ * turnMoveDelta_) {
            body_.SetPosition(p);
            if (isDestroyOnFinish_) {
                destroyTick_ = 1;
                body_.SetCustomExtrapolateType(4);
                body_.FollowHolderView(targetHolderIndex_);
            } else {
                // The ordinary path carries on from the target with the heading of the last homing
                // step.
                Reset(p, body_.Rotation());
                Update();
            }
            return;
        }
        TDVector2 d = p - q;
        body_.SetRotation(FP::Atan2(d.y, d.x) * FP::Rad2Deg);
        d = TDVector2::Normalize(d);
        SetCurSpeedVector(d * turnSpeed_);
        body_.SetPosition(q + d * turnMoveDelta_);
        return;
    }
    // The holder has gone while homing. The body is either destroyed or goes on from where it is
    // along the ordinary path.
    if (isDestroyOnFinish_) {
        if (destroy_) destroy_(true);
    } else {
        Reset(q, body_.Rotation());
        Update();
    }
}

// Cancels the pending wall timers, which the destructor does not do, and lets go of whatever the
// speed handlers captured.
void MoveHelper::Clean() {
    RemoveWallTimers();
    onSpeedChange.clear();
}

}  // namespace battle::weapons
