/*
 * Turns movement input, knock-backs, dashes and rebounds into one velocity per tick.
 * OnPreSyncedUpdate clears _isMove, calls to Move and the speed methods then fill
 * speedCalculater_, and OnSyncedLateUpdate sums it and hands the result to SetRigidbodyVelocity.
 * The state manager decides which requests get through; its pointer stays null until
 * InitAfterPropertyHolderStart, and each method treats that null in its own way. Facing angles are
 * stored here and pushed to groups of child followers that Awake picks by name. Collisions and
 * predicted records change the same calculator, so their effect reaches the body through the same
 * late update.
 */
#include "battle/characters/BasePhysicsController.h"

#include <algorithm>
#include <limits>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/InputRecord.h"
#include "battle/characters/PropertyHolder.h"
#include "net/core/ProtocolErrors.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDMath.h"
#include "sim/physics/Collider2D.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

// Angle from the positive x axis, so (0, 1) gives about 90 and (0, -1) about -90.
FP Degrees(const TDVector2& v) { return sim::TDMath::Atan2(v.y, v.x) * FP::Rad2Deg; }

// Both components at FP::MaxValue mark an input that carries no direction; Move and
// RotateDirection1 then repeat the last one. A zero vector is different: it is a real input that
// means no direction is held.
bool IsAbsent(const TDVector2& v) { return v.x == FP::MaxValue && v.y == FP::MaxValue; }

void Turn(const BasePhysicsController::Followers& followers, FP degrees) {
    for (const auto& f : followers) {
        if (auto* follower = f.Get()) follower->SetRotation(degrees);
    }
}

}  // namespace

// speedCalculater_ must stay declared before predictionRead_ in the class, because the second is
// built with an index reserved from the first.
BasePhysicsController::BasePhysicsController()
    : speedCalculater_(this, "speedCalculater"), predictionRead_(speedCalculater_.reserveIndex(), nullptr, "") {}

void BasePhysicsController::Awake() {
    holder_ = GetGameObject().GetComponent<PropertyHolder>();
    rotateBySpeed_ = FindNameContain("RotateByMoveDirection");
    // The search is by substring, so a child named for RotateByDirection1OnlyTwoDirection lands in
    // this list as well as in the next one. RotateDirection1 turns the next list last, which lets
    // the two-way angle win for such a child.
    rotateByDirection1_ = FindNameContain("RotateByDirection1");
    rotateByDirection1OnlyTwo_ = FindNameContain("RotateByDirection1OnlyTwoDirection");
    rotateByVelocity_ = FindNameContain("RotateByVelocity");
    (void)tdRigidBody2D();
}

PropertyHolder* BasePhysicsController::holder() const { return holder_.Get(); }

SpeedCalculater* BasePhysicsController::predictorSpeed() const {
    return predictor_ ? &predictor_->PredictionSpeedCalculater() : nullptr;
}

BasePhysicsController::Followers BasePhysicsController::FindNameContain(const std::string& name) const {
    Followers out;
    for (engine::GameObject* child : GetGameObject().Children()) {
        if (child->Name().find(name) == std::string::npos) continue;
        // A child whose name matches but that has no follower component is left out.
        if (auto* f = child->GetComponent<sim::TDFollowTransform2D>()) out.emplace_back(*f);
    }
    return out;
}

bool BasePhysicsController::IsObstacleLayer(int layer) {
    return std::find(std::begin(kObstacleLayers), std::end(kObstacleLayers), layer) != std::end(kObstacleLayers);
}

// ---- holder values ----

bool BasePhysicsController::isMove() const { return _isMove && !sim::TandemManager::IsPauseGame(); }
// Without a holder, this and the getters below give zero, so Move then adds a zero speed and a
// rebound has only the wall's factor.
FP BasePhysicsController::speed() const { return holder() ? holder()->GetSpeed() : FP::Zero; }
FP BasePhysicsController::decayTime() const { return holder() ? holder()->decayTime : FP::Zero; }
FP BasePhysicsController::beHurtDecayTime() const { return holder() ? holder()->beHurtDecayTime : FP::Zero; }
FP BasePhysicsController::minTriggerRebound() const { return holder() ? holder()->minTriggerRebound : FP::Zero; }
FP BasePhysicsController::reboundParam() const { return holder() ? holder()->reboundParam : FP::Zero; }
FP BasePhysicsController::direction1RotationZOnlyTwoDirection() const {
    // The limits themselves count as facing right: 90 and -90 give 0, while 135 and -120 give 180.
    return direction1RotationZ > FP(90) || direction1RotationZ < FP(-90) ? FP(180) : FP::Zero;
}

// Tells Move whether to leave the speed to the owner's records. It needs a player with an active
// owner; a missing input controller still counts as driven, and only one that reports IsHandUp
// hands the movement back to Move.
bool BasePhysicsController::IsDrivenByOwner(const PropertyHolder& h) const {
    if (!h.isPlayer()) return false;
    if (!h.owner || !h.owner->isActive) return false;
    const ICharacterInput* input = h.inputController();
    return !(input && input->IsHandUp());
}

// ---- tick ----

void BasePhysicsController::OnPreSyncedUpdate() { _isMove = false; }

void BasePhysicsController::OnSyncedLateUpdate() {
    TDVector2 velocity = TDVector2::zero;
    const PropertyHolder* h = holder();
    // Invincibility wipes the speeds on every late update instead of pausing them, so nothing
    // added meanwhile is left over when it ends.
    if (h && h->isInvincible) {
        speedCalculater_.ClearAllSpeed();
        if (SpeedCalculater* p = predictorSpeed()) p->ClearAllSpeed();
    } else {
        velocity = speedCalculater_.Update();
    }
    // Also called with zero, since the body would otherwise keep the velocity of the previous
    // tick.
    SetRigidbodyVelocity(velocity);
}

void BasePhysicsController::SetRigidbodyVelocity(const TDVector2& v) {
    // A missing or kinematic body is not driven, but the speed and angle below are still recorded
    // for readers.
    if (sim::TDRigidBody2D* body = tdRigidBody2D(); body && !body->isKinematic()) body->SetVelocity(v);
    lastTickSpeed = v.magnitude();
    velocityRotationZ = Degrees(v);
    // An angle of exactly zero is replaced by the facing: with a facing of 90 and a velocity angle
    // of 0, the followers turn to 90.
    if (velocityRotationZ == FP::Zero) velocityRotationZ = direction1RotationZ;
    Turn(rotateByVelocity_, velocityRotationZ);
}

// ---- movement and facing ----

void BasePhysicsController::Move(const TDVector2& input) {
    // A refused move returns before lastMoveDirection is stored, so a later absent input repeats
    // the last accepted direction. With no state manager yet, the move is allowed.
    if (stateManager_ && !stateManager_->CanMove()) return;
    const TDVector2 direction = IsAbsent(input) ? lastMoveDirection : input;
    // A zero direction adds nothing here but is still stored below, so absent inputs that follow
    // keep the character standing.
    if (direction.x != FP::Zero || direction.y != FP::Zero) {
        _isMove = true;
        moveRotationZ = Degrees(direction);
        Turn(rotateBySpeed_, moveRotationZ);
        const PropertyHolder* h = holder();
        // An owner-driven player still gets _isMove and its facing above; only the speed is left
        // out. The direction is not normalized, so (0, 1) at speed 5 puts (0, 5) in slot 0, while
        // (0, 0.5) puts (0, 2.5) there. SetOpeationState empties that slot when a harder state
        // begins.
        if (!h || !IsDrivenByOwner(*h)) speedCalculater_.AddSpeed(direction * speed(), 0, decayTime());
    }
    lastMoveDirection = direction;
}

void BasePhysicsController::RotateDirection1(const TDVector2& input) {
    const TDVector2 direction = IsAbsent(input) ? lastRotateDirection1 : input;
    if (direction.x != FP::Zero || direction.y != FP::Zero) RotateDirection1(Degrees(direction), false, false);
    // Stored even when the overload refused the turn, unlike in Move, so an absent input tries the
    // same direction again once turning is allowed.
    lastRotateDirection1 = direction;
}

void BasePhysicsController::RotateDirection1(FP rotationZ, bool force, bool rotateTarget) {
    // force skips both tests, the state manager's and the one for a missing angle.
    if (!force && ((stateManager_ && !stateManager_->CanRotate()) || rotationZ == FP::MaxValue)) return;
    direction1RotationZ = rotationZ;
    // With rotateTarget set, the angle is recorded and the two-way followers turn, but the freely
    // turning ones are left as they are.
    if (!rotateTarget) {
        for (const auto& f : rotateByDirection1_) {
            sim::TDFollowTransform2D* follower = f.Get();
            if (!follower) continue;
            if (const auto* spear = follower->GetGameObject().GetComponentInChildren<IDoubleAnimationSource>(true)) {
                // Set before SetRotation so that the turn already sees it. A follower with no such
                // source below it keeps its flag.
                follower->IsDoubleAnimation = spear->IsDoubleAnimation();
            }
            follower->SetRotation(direction1RotationZ);
        }
    }
    Turn(rotateByDirection1OnlyTwo_, direction1RotationZOnlyTwoDirection());
}

// ---- speeds ----

void BasePhysicsController::AddOtherSpeed(const TDVector2& speedIn, bool isForceAdd) {
    // Without a state manager even a forced knock-back is dropped; isForceAdd skips only the
    // CanAddOtherSpeed test.
    if (!stateManager_) return;
    if (!isForceAdd && !stateManager_->CanAddOtherSpeed()) return;
    const TDVector2 v = speedIn * FP::FromFloat(beHurtSpeedValue);
    // The hurt factors make the push stronger and shorter: with the defaults 2 and 0.08, a speed
    // of (3, 0) and a decay time of 0.5 become (6, 0) over 0.04. No slot is passed, unlike for
    // moves and dashes.
    speedCalculater_.AddSpeed(v, beHurtDecayTime() * FP::FromFloat(beHurtTimeValue));
    if (SpeedCalculater* p = predictorSpeed()) p->AddSpeed(v, beHurtDecayTime());
}

void BasePhysicsController::AddSpeedDuringSpecialState(OperationMoveState state, const TDVector2& speedIn, FP decay) {
    // The state must already be the current one when its speed is added, so callers set the state
    // first.
    if (!stateManager_ || !stateManager_->CanAddSpecialSpeed(state)) return;
    // The state's number is its slot. SetOpeationState clears only the slots below the new state,
    // so this speed lasts until a harder state replaces its own.
    const int slot = static_cast<int>(state);
    speedCalculater_.AddSpeed(speedIn, slot, decay);
    if (SpeedCalculater* p = predictorSpeed()) p->AddSpeed(speedIn, slot, decay);
}

// Asks no state manager, so these speeds are added in any state, even during flight.
void BasePhysicsController::AddSpecialSpeed(SpecialSpeedIndex specialIndex, const TDVector2& speedIn, FP decay) {
    const int slot = static_cast<int>(specialIndex);
    speedCalculater_.AddSpeed(speedIn, slot, decay);
    if (SpeedCalculater* p = predictorSpeed()) p->AddSpeed(speedIn, slot, decay);
}

void BasePhysicsController::RemoveSpeed(int index) {
    speedCalculater_.RemoveSpeed(index);
    if (SpeedCalculater* p = predictorSpeed()) p->RemoveSpeed(index);
}

void BasePhysicsController::RemoveOtherSpeed() {
    speedCalculater_.RemoveOtherSpeed();
    if (SpeedCalculater* p = predictorSpeed()) p->RemoveOtherSpeed();
}

void BasePhysicsController::RemoveAllSpeed() {
    speedCalculater_.ClearAllSpeed();
    if (SpeedCalculater* p = predictorSpeed()) p->ClearAllSpeed();
}

// ---- predicted state ----

void BasePhysicsController::SetPredictionPosAndVelocity(const TDVector2& predictionPos,
                                                        std::span<const std::uint8_t> predictionVelocity,
                                                        std::int32_t predictionTick) {
    PropertyHolder* h = holder();
    if (h) {
        // A null input controller does not block the record; only one that refuses base operations
        // does.
        if (const ICharacterInput* input = h->inputController(); input && !input->CanBaseOperationInput()) return;
        if (h->isDead()) return;
    }
    // The largest tick value marks a record without a prediction, which must not reach the tick
    // bookkeeping.
    if (predictionTick == std::numeric_limits<std::int32_t>::max()) return;
    // Compared before Apply runs, because prediction holds the tick it is measured against. With
    // 120 as the old tick, 121 is new and 120 is not.
    const bool isNew = predictionTick > prediction.oldPredictionTick;
    const bool noPosition = predictionPos.x == FP::MaxValue || predictionPos.x == FP::MinValue;
    sim::TDTransform2D* transform = tdTransform2D();
    const TDVector2 current = transform ? transform->position() : prediction.lastPredictionPos;
    // The reach of a move: the holder's speed, or the mode's movement cap when that is larger
    // (dashes and knock-backs run faster than walking).
    const FP reach = sim::TDMath::Max(speed(), CharacterServices::Get().MoveSpeedLimit());
    // Runs ahead of the returns below, so records that are stale or carry no position pass through
    // it as well.
    const TDVector2 next =
        prediction.Apply(current, predictionPos, predictionTick, sim::TandemManager::Ticks(), reach, sim::TandemManager::DeltaTime());
    if (isNew && noPosition) return;
    // A record that is not new leaves the position alone, but its speeds are still read below.
    if (isNew && transform) transform->SetPosition(next);

    // A predicted hero gathers many knock-backs at once: its speeds take their room up front.
    speedCalculater_.speedDataDic.reserve(SpeedCalculater::kPredictedSources);
    predictionRead_.speedDataDic.reserve(SpeedCalculater::kPredictedSources);
    if (SpeedCalculater* p = predictorSpeed()) p->speedDataDic.reserve(SpeedCalculater::kPredictedSources);
    // A peer's bytes: read them aside so that bad ones leave the current speeds in place.
    SpeedCalculater& read = predictionRead_;
    try {
        net::StreamBuffer buffer(predictionVelocity);  // read in place, not copied
        read.DeserializeForPrediction(buffer);
        // Reading past the end only raises a flag on the buffer, so it has to be checked once the
        // read is done.
        if (buffer.ReadPastEnd()) throw net::ProtocolFormatError("speed state: truncated");
        for (const auto& [slot, data] : read.speedDataDic) {
            // One speed out of range rejects the whole set, so the character never runs on a mix
            // of old and new speeds.
            if (!WithinBound(data.speed, InputBound::kSpeed)) throw net::ProtocolFormatError("speed state: speed out of range");
        }
    } catch (const std::exception& e) {
        engine::Logger::Warning(std::string("predicted speed state ignored: ") + e.what());
        // Only the speeds are dropped; a position set above stays.
        return;
    }
    speedCalculater_.SetValueBy(read);
}

// ---- rebound ----

void BasePhysicsController::OnSyncedCollisionEnter(const sim::TDCollision2D& collision) {
    if (!collision.collider || !stateManager_) return;
    const sim::IColliderOwner* other = collision.collider->Owner();
    if (!other || !IsObstacleLayer(other->GetObjectLayer())) return;
    // Squares are compared, which needs no root: with a minimum of 3 the limit is 9, so (2, 2)
    // with 8 does not rebound and (3, 1) with 10 does.
    if (collision.relativeVelocity.LengthSquared() < sqrMinTriggerRebound) return;
    PropertyHolder* h = holder();
    if (h && !collision.contacts.empty()) CharacterServices::Get().OnBodyContact(*h, collision.contacts.front().point);
    if (!collision.contacts.empty()) {
        if (auto* view = GetGameObject().GetComponent<ICharacterFollowView>()) view->AddFollowPoint(collision.contacts.front().point);
    }

    FP wall = FP::Zero;
    if (const auto* c = dynamic_cast<const sim::TDCollider2D*>(other)) {
        if (const auto* w = c->GetGameObject().GetComponent<IReboundWall>()) wall = w->WallReboundParam();
    }
    const TDVector2 normal = collision.contacts.empty() ? TDVector2::zero : collision.contacts.front().normal;
    // The wall's factor adds to the character's own: a relative velocity of (4, 0), a normal of
    // (-1, 0) and factors 0.5 and 0.3 reflect (-4, 0) to (4, 0) and give (3.2, 0). Without
    // contacts the normal is zero and the negated velocity is only scaled.
    const TDVector2 v = TDVector2::Reflect(-collision.relativeVelocity, normal) * (wall + reboundParam());
    // Cleared first so that the rebound replaces the running speeds; otherwise the old push into
    // the obstacle would be summed with it.
    speedCalculater_.ClearAllSpeed();
    if (SpeedCalculater* p = predictorSpeed()) p->ClearAllSpeed();
    const FP decay = beHurtDecayTime();
    // Passing the current state always meets the equality test in CanAddSpecialSpeed, so only
    // flight can refuse the rebound, and then the character is left without speed.
    AddSpeedDuringSpecialState(stateManager_->curOperationState(), v, decay);

    const FP end = sim::TandemManager::Time() + decay;
    for (FP* t : {&stateManager_->timeToNormalState, &stateManager_->timeToCanUseEquipmentState,
                  &stateManager_->timeToCanRotateState}) {
        // Timers are only brought forward, never extended. At time 10 with a decay of 0.3, a timer
        // at 12 drops to 10.3 and one at 10.1 stays, so locks end no later than the rebound.
        if (*t > end) *t = end;
    }
    if (h) {
        if (ICharacterSkills* skills = h->skillController()) skills->CapRefreshableBuffEnd(end);
    }
}

// ---- life ----

void BasePhysicsController::InitAfterPropertyHolderStart() {
    speedCalculater_.AddTracking();
    // Computed once here, so a later change of the holder's minTriggerRebound has no effect until
    // this runs again.
    sqrMinTriggerRebound = minTriggerRebound() * minTriggerRebound();
    prediction.isLongTimeNoMove = false;
    sim::StateTracker::AddTracking(this);
    if (PropertyHolder* h = holder()) stateManager_ = h->stateManager();
}

// Writes the fields directly without turning the followers, so they keep their rotation until the
// next turn. The predictor's calculator is not touched, unlike in RemoveAllSpeed.
void BasePhysicsController::ResetObj() {
    speedCalculater_.ClearAllSpeed();
    _isMove = false;
    moveRotationZ = FP::Zero;
    direction1RotationZ = FP::Zero;
    velocityRotationZ = FP::Zero;
    lastTickSpeed = FP::Zero;
}

}  // namespace battle
