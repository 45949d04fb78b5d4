// Wall prediction of MoveHelper: one cast per path segment, the time of the first crossing from
// the path's closed form, a SyncTimer for the hit. The accelerated time functions solve
// s = v t + a t^2 / 2 for t (the root reached first, or with the factor -1 the root reached on
// the way back, counted from the turning time); truncation can leave their square-root argument
// a hair below zero at the turning point, which counts as zero.

#include "battle/weapons/MoveHelper.h"

namespace battle::weapons {

using sim::FP;
using sim::TDRaycastHitInfo2D;
using sim::TDVector2;

// Handlers run in list order, and the size is tested again on each step, so a handler that empties
// the list ends the loop instead of indexing past its end.
void MoveHelper::RaiseHit(const TDRaycastHitInfo2D& info) {
    // A handler may end the bullet and clear the list; walk a copy of the count.
    const std::size_t n = onHitStaticObjAction.size();
    for (std::size_t i = 0; i < n && i < onHitStaticObjAction.size(); ++i) onHitStaticObjAction[i](info);
}

template <class Action>
void MoveHelper::ChainTimer(FP delay, Action action) {
    // The action usually captures a raw this, so the lock must succeed before it runs.
    std::weak_ptr<MoveHelper*> weak = self_;
    const int id = world_.Timer().SetTimer(
        [weak, action = std::move(action)](int) {
            if (auto self = weak.lock(); self && *self) action();
        },
        delay);
    triggerOnHitStaticObjActionTimerIndexList_.push_back(id);
}

void MoveHelper::StaticObjCollideCheckCallBack(const std::optional<TDRaycastHitInfo2D>& info, const CalcuteTimeFunc& func,
                                               const std::function<void()>& noCollideAction) {
    // The answer to a cast may come after the bullet ended, so this test precedes both the hit and
    // the continuation of the chain.
    if (isDestroyFunc_ && isDestroyFunc_()) return;
    if (info && (!staticRayCastFilterInCallBack_ || staticRayCastFilterInCallBack_(info->col))) {
        const FP t = func(*info);
        // A crossing nearer than EN3, which includes zero and negative results, is raised at once
        // without a timer, so handlers can run while the cast's answer is still being handled.
        if (t < FP::EN3) {
            RaiseHit(*info);
            return;
        }
        const TDRaycastHitInfo2D hit = *info;
        // One tick is added to the computed time: a crossing at 0.5 with a tick of 0.05 is raised
        // after 0.55. The hit is copied because info is only a reference into the answer.
        ChainTimer(t + world_.DeltaTime(), [this, hit] { RaiseHit(hit); });
        return;
    }
    // Reached when the cast met nothing or when the second filter refused the collider. An
    // accepted hit returns earlier, so the later segments of a path are never cast beyond it.
    if (noCollideAction) noCollideAction();
}

void MoveHelper::Ray(const TDVector2& start, const TDVector2& end, CalcuteTimeFunc func, std::function<void()> noCollideAction,
                     bool afterAcceleration) {
    // The spawn number is taken when the cast is requested and compared in the answer, so a reused
    // bullet ignores casts made for its former life.
    const int index = getIndex_ ? getIndex_() : 0;
    std::weak_ptr<MoveHelper*> weak = self_;
    world_.DetailRaycast(
        start, end,
        [weak, index, afterAcceleration, func = std::move(func), next = std::move(noCollideAction)](
            const std::optional<TDRaycastHitInfo2D>& info) {
            auto self = weak.lock();
            if (!self || !*self) return;
            MoveHelper& m = **self;
            if (m.getIndex_ && m.getIndex_() != index) return;
            // MaxValue in x marks an end-of-acceleration point that is not set. An answer for the
            // uniform segment is dropped then, since its time function measures from that point.
            if (afterAcceleration && m.accelerationTimeOverPosition_.x == FP::MaxValue) return;
            m.StaticObjCollideCheckCallBack(info, func, next);
        },
        kStaticObjectMask, staticRayCastFilter_);
}

void MoveHelper::Arc(const TDVector2& start, FP angle, CalcuteTimeFunc func, std::function<void()> noCollideAction,
                     bool afterAcceleration) {
    const int index = getIndex_ ? getIndex_() : 0;
    std::weak_ptr<MoveHelper*> weak = self_;
    // The centre is read now, so circleCenter_ must belong to the current path before any arc is
    // requested. The sign of angle gives the sweep direction.
    world_.ArcRayCastDetail(
        circleCenter_, start, angle,
        [weak, index, afterAcceleration, func = std::move(func), next = std::move(noCollideAction)](
            const std::optional<TDRaycastHitInfo2D>& info) {
            auto self = weak.lock();
            if (!self || !*self) return;
            MoveHelper& m = **self;
            if (m.getIndex_ && m.getIndex_() != index) return;
            // The arc counterpart of the test in Ray, with the end-of-acceleration rotation as the
            // mark.
            if (afterAcceleration && m.accelerationTimeOverRotation_ == FP::MaxValue) return;
            m.StaticObjCollideCheckCallBack(info, func, next);
        },
        kStaticObjectMask, staticRayCastFilter_);
}

// tau counts from the start of the path, not of a segment. Start speed 4 and acceleration -2 along
// one axis give 12 - 9 = 3 at tau 3.
TDVector2 MoveHelper::AcceleratedPoint(FP tau) const {
    return startPoint_ + startSpeed_ * tau + ((FP::Half * accelerationWithDirection_) * tau) * tau;
}

FP MoveHelper::AcceleratedAngle(FP tau) const { return angleSpeed_ * tau + ((FP::Half * angleAcceleration_) * tau) * tau; }

// ---- checks per path kind ----------------------------------------------------------------------

void MoveHelper::NormalStaticObjCollideCheck() {
    if (!isCollideStaticObj) return;
    // A single ray covers the whole life: speed 10 for 2 seconds reaches 20 ahead of the start.
    Ray(startPoint_, startPoint_ + startSpeed_ * liveTime_, [this](const TDRaycastHitInfo2D& i) { return NormalTimeCalculate(i); });
}

void MoveHelper::CircleStaticObjCollideCheck() {
    if (!isCollideStaticObj) return;
    Arc(startPoint_, angleSpeed_ * liveTime_, [this](const TDRaycastHitInfo2D& i) { return CircleTimeCalculate(i); });
}

void MoveHelper::TurnStaticObjCollideCheck() {
    if (!isCollideStaticObj) return;
    // The arc stops at the end of the turn or of the life, whichever comes first, so nothing past
    // the turn is predicted here.
    const FP span = liveTime_ > turnTime_ ? turnTime_ : liveTime_;
    Arc(startPoint_, turnAngleSpeed_ * span, [this](const TDRaycastHitInfo2D& i) { return TurnTimeCalculate(i); });
}

void MoveHelper::NormalChangeUniformSegment() {
    // This has to come before the point is read, and the answer to the ray below is dropped while
    // the point is unset.
    EnsureAccelerationTimeOverPosition();
    const TDVector2 from = accelerationTimeOverPosition_;
    // Callers come here only when the life outlasts the acceleration, so the remaining time is
    // positive.
    const TDVector2 to = from + accelerationTimeOverSpeedWithDirection_ * (liveTime_ - accelerationTime_);
    Ray(from, to, [this](const TDRaycastHitInfo2D& i) { return NormalChangeTimeCalculate2(i); }, {}, true);
}

void MoveHelper::NormalChangeStaticObjCollideCheck() {
    if (!isCollideStaticObj) return;
    const FP vs = speed_;
    const FP a = acceleration_;
    const FP T = accelerationTime_;
    const FP L = liveTime_;
    const auto first = [this](const TDRaycastHitInfo2D& i) { return NormalChangeTimeCalculate(i); };
    // Equal signs at both ends of the acceleration mean the bullet never turns back, so one ray
    // covers that phase. With speed 4 and acceleration -2, a time of 1 ends at speed 2, while a
    // time of 3 ends at -2 and takes the branch below.
    if (FP::SignNoZero(vs) == FP::SignNoZero(accelerationTimeOverSpeed_)) {
        if (L > T) {
            Ray(startPoint_, AcceleratedPoint(T), first, [this, vs, a, T] {
                // A bullet that ends its acceleration at exactly zero speed stands still, so there
                // is no further segment to cast.
                if (vs + a * T != FP::Zero) ChainTimer(T, [this] { NormalChangeUniformSegment(); });
            });
        } else {
            Ray(startPoint_, AcceleratedPoint(L), first);
        }
        return;
    }
    // The turning time, where v + a z is zero: speed 4 and acceleration -2 give 2. The
    // acceleration is not zero here, since the speed changed sign.
    const FP z = (-vs) / a;
    if (L > z) {
        Ray(startPoint_, AcceleratedPoint(z), first, [this, z] {
            ChainTimer(z, [this, z] {
                const auto back = [this, z](const TDRaycastHitInfo2D& i) { return NormalChangeTimeCalculate3(i, z); };
                if (liveTime_ > accelerationTime_) {
                    // The way back is cast from the start point, not from the turning point,
                    // because the outward ray already found that stretch free. With the numbers
                    // above and an acceleration time of 5 it ends 5 behind the start.
                    Ray(startPoint_, AcceleratedPoint(accelerationTime_), back, [this, z] {
                        // This runs about z after the start, so only the rest of the acceleration
                        // time is waited for: 5 - 2 = 3.
                        ChainTimer(accelerationTime_ - z, [this] { NormalChangeUniformSegment(); });
                    });
                } else {
                    Ray(startPoint_, AcceleratedPoint(liveTime_), back);
                }
            });
        });
    } else {
        Ray(startPoint_, AcceleratedPoint(L), first);
    }
}

void MoveHelper::CircleChangeUniformSegment() {
    EnsureAccelerationTimeOverRotation();
    // The bullet turns by the same angle as it sweeps around the centre, so its change of rotation
    // places the start of the uniform arc.
    const TDVector2 p = TDVector2::RotateByPoint(startPoint_, circleCenter_, accelerationTimeOverRotation_ - startRot_);
    Arc(p, accelerationTimeOverAngleSpeed_ * (liveTime_ - accelerationTime_),
        [this](const TDRaycastHitInfo2D& i) { return CircleChangeTimeCalculate2(i); }, {}, true);
}

void MoveHelper::CircleChangeStaticObjCollideCheck() {
    if (!isCollideStaticObj) return;
    const FP T = accelerationTime_;
    const FP L = liveTime_;
    const auto first = [this](const TDRaycastHitInfo2D& i) { return CircleChangeTimeCalculate(i); };
    // Same split as for straight paths, with swept angles in place of distances and the linear
    // speed deciding whether the bullet reverses.
    if (FP::SignNoZero(speed_) == FP::SignNoZero(accelerationTimeOverSpeed_)) {
        if (L > T) {
            Arc(startPoint_, AcceleratedAngle(T), first, [this, T] {
                if (angleSpeed_ + accelerationTime_ * angleAcceleration_ != FP::Zero) {
                    ChainTimer(T, [this] { CircleChangeUniformSegment(); });
                }
            });
        } else {
            Arc(startPoint_, AcceleratedAngle(L), first);
        }
        return;
    }
    const FP z = (-speed_) / acceleration_;
    if (L > z) {
        Arc(startPoint_, AcceleratedAngle(z), first, [this, z] {
            ChainTimer(z, [this, z] {
                const auto back = [this, z](const TDRaycastHitInfo2D& i) { return CircleChangeTimeCalculate3(i, z); };
                if (liveTime_ > accelerationTime_) {
                    // The angle is measured from the start point again, so the time function must
                    // subtract z to get a delay from this moment.
                    Arc(startPoint_, AcceleratedAngle(accelerationTime_), back, [this, z] {
                        ChainTimer(accelerationTime_ - z, [this] { CircleChangeUniformSegment(); });
                    });
                } else {
                    Arc(startPoint_, AcceleratedAngle(liveTime_), back);
                }
            });
        });
    } else {
        Arc(startPoint_, AcceleratedAngle(L), first);
    }
}

// ---- time functions ----------------------------------------------------------------------------

FP MoveHelper::NormalTimeCalculate(const TDRaycastHitInfo2D& info) const {
    // The speed may be negative while a distance is not, hence the absolute value: 6 at speed -3
    // takes 2.
    return FP::FastAbs(TDVector2::Distance(startPoint_, info.point) / speed_);
}

FP MoveHelper::NormalChangeTimeCalculate(const TDRaycastHitInfo2D& info) const {
    const FP sigma = FP(FP::SignNoZero(speed_));
    // The distance gets the sign of the speed so that it fits the equation. For speed 4,
    // acceleration -2 and a wall 3 away, the root is 2 and the time (2 - 4) / -2 = 1.
    const FP s = TDVector2::Distance(startPoint_, info.point) * sigma;
    return (SqrtClampedAtZero((FP(2) * acceleration_) * s + speed_ * speed_) * sigma - speed_) / acceleration_;
}

FP MoveHelper::NormalChangeTimeCalculate2(const TDRaycastHitInfo2D& info) const {
    return FP::FastAbs(TDVector2::Distance(accelerationTimeOverPosition_, info.point) / accelerationTimeOverSpeed_);
}

FP MoveHelper::NormalChangeTimeCalculate3(const TDRaycastHitInfo2D& info, FP reduceTime) const {
    const FP sigma = FP(FP::SignNoZero(speed_));
    const TDVector2 w = info.point - startPoint_;
    bool ahead;
    // Decides whether the hit lies on the side the bullet set out to. The y axis is used only when
    // the hit shares the start's x, where x has no sign to compare.
    if (w.x != FP::Zero) {
        ahead = FP::SignNoZero(w.x) == FP::SignNoZero(startSpeed_.x);
    } else {
        ahead = FP::SignNoZero(w.y) == FP::SignNoZero(startSpeed_.y);
    }
    const FP k = ahead ? sigma : sigma * FP(-1);
    const FP s = TDVector2::Distance(startPoint_, info.point) * k;
    // Takes the later root and makes it relative to the turn. For speed 4, acceleration -2 and a
    // wall 5 behind, s is -5, the root 6, the time (-6 - 4) / -2 = 5, and minus a turning time of
    // 2 leaves 3.
    return ((SqrtClampedAtZero((FP(2) * acceleration_) * s + speed_ * speed_) * sigma) * FP(-1) - speed_) / acceleration_ -
           reduceTime;
}

// On arc hits normal.x is read as the angle swept from the arc's start, signed like the angle
// speed, so the quotient needs no absolute value.
FP MoveHelper::CircleTimeCalculate(const TDRaycastHitInfo2D& info) const { return info.normal.x / angleSpeed_; }

FP MoveHelper::CircleChangeTimeCalculate(const TDRaycastHitInfo2D& info) const {
    const FP theta = info.normal.x;
    return (SqrtClampedAtZero((FP(2) * angleAcceleration_) * theta + angleSpeed_ * angleSpeed_) * FP(FP::SignNoZero(angleSpeed_)) -
            angleSpeed_) /
           angleAcceleration_;
}

FP MoveHelper::CircleChangeTimeCalculate2(const TDRaycastHitInfo2D& info) const {
    // Counts from the end of the acceleration, where this arc begins.
    return info.normal.x / accelerationTimeOverAngleSpeed_;
}

FP MoveHelper::CircleChangeTimeCalculate3(const TDRaycastHitInfo2D& info, FP reduceTime) const {
    const FP theta = info.normal.x;
    return ((SqrtClampedAtZero((FP(2) * angleAcceleration_) * theta + angleSpeed_ * angleSpeed_) *
             FP(FP::SignNoZero(angleSpeed_))) *
                FP(-1) -
            angleSpeed_) /
               angleAcceleration_ -
           reduceTime;
}

FP MoveHelper::TurnTimeCalculate(const TDRaycastHitInfo2D& info) const { return info.normal.x / turnAngleSpeed_; }

}  // namespace battle::weapons
