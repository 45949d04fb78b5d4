/*
 * Moves a body in a separate prediction world ahead of the simulation, so the local player's input
 * shows without delay. PredictionUpdate() turns input into a velocity, hands position and speed
 * state to the input device and picks the aim target. RenderUpdate() draws the object towards that
 * body between ticks. Both share speedCalculater and lastVelocity, and the simulated position from
 * the property holder is what they fall back to. AddTo() or Setup() has to supply the world and
 * the clock before the updates do anything.
 */
#include "battle/prediction/LocalPredictionComponent.h"

#include <algorithm>
#include <cmath>

#include "battle/characters/BaseInputController.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"

namespace battle {

using physics2d::Vec2f;
using sim::FP;
using sim::TDVector2;

const FP LocalPredictionComponent::TurnAroundAddSpeed = FP(5);

namespace {
Vec2f ToFloat(const TDVector2& v) { return {v.x.AsFloat(), v.y.AsFloat()}; }
TDVector2 ToFP(Vec2f v) { return TDVector2(FP::FromFloat(v.x), FP::FromFloat(v.y)); }
bool IsZero(const TDVector2& v) { return v.x == FP::Zero && v.y == FP::Zero; }
constexpr float kRad2Deg = 57.29578f;
}  // namespace

// Reserved once, so a search with up to kSearchColliders candidates does not allocate.
LocalPredictionComponent::LocalPredictionComponent() { dataList_.reserve(kSearchColliders); }

LocalPredictionComponent::~LocalPredictionComponent() = default;

void LocalPredictionComponent::Setup(physics2d::PredictionWorld& world, physics2d::ColliderId body, const PredictionClock& clock,
                                     BaseInputController* input, BaseStateManager* states, BasePhysicsController* physics,
                                     PropertyHolder* holder) {
    // The pointers are borrowed: world and clock have to outlive the component's use of them.
    // Input, states and physics may be null, and the methods check for that.
    world_ = &world;
    body_ = body;
    clock_ = &clock;
    inputController_ = input;
    stateManager_ = states;
    physicsController_ = physics;
    propertyHolder_ = holder;
    if (physicsController_) physicsController_->SetPredictor(this);
}

LocalPredictionComponent* LocalPredictionComponent::AddTo(PropertyHolder& holder, physics2d::PredictionWorld& world,
                                                          const PredictionClock& clock) {
    // Only the local player outside a loaded replay is predicted. All refusals come before
    // AddBody(), so a null result leaves no body behind in the world.
    if (!holder.isLocalPlayer() || sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY) return nullptr;
    engine::GameObject& o = holder.GetGameObject();
    const auto* collider = o.GetComponent<sim::TDCircleCollider2D>();
    auto* rigidBody = o.GetComponent<sim::TDRigidBody2D>();
    if (!collider || !rigidBody) return nullptr;
    const physics2d::ColliderId body =
        world.AddBody(ToFloat(holder.pos()), collider->radius.AsFloat(), rigidBody->mass().AsFloat(), o.Layer(), holder.index);
    auto& component = o.AddComponent<LocalPredictionComponent>();
    component.Setup(world, body, clock, o.GetComponent<BaseInputController>(), o.GetComponent<BaseStateManager>(),
                    o.GetComponent<BasePhysicsController>(), &holder);
    // Setup() alone does not claim the body; this flag makes OnDestroy() remove it.
    component.ownsBody_ = true;
    component.ForceReset();
    return &component;
}

void LocalPredictionComponent::OnDestroy() {
    // The physics controller lets go of this predictor first, then the body is removed. Clearing
    // ownsBody_ keeps a second call from removing it again.
    Teardown();
    if (ownsBody_ && world_) world_->Remove(body_);
    ownsBody_ = false;
}

void LocalPredictionComponent::Teardown() {
    if (physicsController_) physicsController_->SetPredictor(nullptr);
    physicsController_ = nullptr;
}

TDVector2 LocalPredictionComponent::SimulatedPosition() const {
    return propertyHolder_ ? propertyHolder_->pos() : TDVector2();
}

bool LocalPredictionComponent::CanMoveNow() const {
    // A missing input controller or holder means no movement, while a missing state manager does
    // not block it.
    return inputController_ && inputController_->canBaseOperationInput && (!stateManager_ || stateManager_->CanMove()) &&
           propertyHolder_ && !propertyHolder_->isInvincible;
}

// Turning the stick around on an axis adds speed, so the turn answers as quickly as a start.
FP LocalPredictionComponent::MoveSpeed(const TDVector2& inputMove) const {
    const FP speed = physicsController_ ? physicsController_->speed() : FP::Zero;
    // One axis with a changed sign is enough, and the bonus is added once even if both change: at
    // speed 6 a turn gives 11. lastVelocity is the value from the latest tick that accepted
    // movement.
    const bool turns = FP::SignNoZero(inputMove.x) != FP::SignNoZero(lastVelocity.x) ||
                       FP::SignNoZero(inputMove.y) != FP::SignNoZero(lastVelocity.y);
    return turns ? speed + TurnAroundAddSpeed : speed;
}

void LocalPredictionComponent::PredictionUpdate(TDVector2& inputMove) {
    if (!world_ || !clock_ || !propertyHolder_) return;
    IInputDevice* device = InputServices::Get().Device();
    // While the AI plays the character the body only follows the simulation.
    if (inputController_ && inputController_->IsHandUp()) {
        // The early return also skips the hand-over, the aim search and the aim event.
        world_->SetPosition(body_, ToFloat(SimulatedPosition()));
        world_->SetVelocity(body_, {});
        return;
    }
    if (CanMoveNow()) {
        // MoveSpeed() compares with the previous lastVelocity, so it has to be evaluated before
        // the new value is stored.
        lastVelocity = inputMove * MoveSpeed(inputMove);
        speedCalculater.AddSpeed(lastVelocity, 0, physicsController_ ? physicsController_->decayTime() : FP::Zero);
    }
    // A kinematic body is held still, and the speed calculator does not advance for it.
    const TDVector2 velocity = world_->IsKinematic(body_) ? TDVector2() : speedCalculater.Update();
    world_->SetVelocity(body_, ToFloat(velocity));
    // The buffer is reused each tick; without the rewind and the cut, old bytes would stay in
    // front of or behind the new state. It is filled after Update(), so it holds the state that
    // produced this velocity.
    predictionSpeedCalculateBuffer_.Position(0);
    predictionSpeedCalculateBuffer_.SetLength(0);
    speedCalculater.SerializeForPrediction(predictionSpeedCalculateBuffer_);
    HandOver(device, velocity);
    PropertyHolder* target = nullptr;
    if (!propertyHolder_->isDead() && inputController_ && inputController_->canBaseOperationInput) target = Aim(device, inputMove);
    // The event goes out with null as well, which tells listeners that there is no target this
    // tick.
    core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnAim, target);
}

void LocalPredictionComponent::HandOver(IInputDevice* device, const TDVector2& velocity) {
    const std::int32_t tick = clock_->logicTick;
    std::vector<std::uint8_t> bytes = predictionSpeedCalculateBuffer_.ToArray();
    const TDVector2 bodyPos = ToFP(world_->Position(body_));
    // A player at rest goes through two stages. Until the body stands exactly on the simulated
    // position its own position is still sent; after that the flag is set and the body is pinned
    // to the simulation.
    if (physicsController_ && physicsController_->isLongTimeNoMove() && IsZero(velocity)) {
        if (!isLongTimeNoMove) {
            if (bodyPos == SimulatedPosition()) {
                isLongTimeNoMove = true;
            } else {
                if (device) device->SetPredictionPosAndVelocity(bodyPos, std::move(bytes), tick);
                return;
            }
        }
        world_->SetPosition(body_, ToFloat(SimulatedPosition()));
        // While pinned, a pair of MinValue is sent in place of a position; the speed state and the
        // tick still go along.
        if (device) device->SetPredictionPosAndVelocity(TDVector2(FP::MinValue, FP::MinValue), std::move(bytes), tick);
        return;
    }
    // Movement ends the resting state, so the next rest has to match the simulated position again.
    isLongTimeNoMove = false;
    if (device) device->SetPredictionPosAndVelocity(bodyPos, std::move(bytes), tick);
}

PropertyHolder* LocalPredictionComponent::Aim(IInputDevice* device, const TDVector2& inputMove) {
    const Vec2f o = world_->Position(body_);
    // The search runs once per SearchDeltaTime. In between the stored index is reused, but the
    // angle and the target's death are checked on each call.
    if (nextSearchTime <= clock_->timeF) {
        targetIndex = 0;
        const int found = world_->OverlapCircle(o, SearchRadius, static_cast<std::uint32_t>(propertyHolder_->GetAimLayerMask()),
                                                searchColliderArray_);
        dataList_.clear();
        for (int i = 0; i < found; ++i) {
            PropertyHolder* h = PropertyManager::Instance().GetHolder(world_->UserIndex(searchColliderArray_[static_cast<std::size_t>(i)]));
            if (!h || h == propertyHolder_ || h->cannotSetAsTarget || h->isDead()) continue;
            const Vec2f p = ToFloat(h->pos());
            const float dx = p.x - o.x;
            const float dy = p.y - o.y;
            // Squared distances sort the same way as real ones and need no root: dx 3 and dy 4
            // give 25.
            dataList_.push_back({h, dx * dx + dy * dy, p});
        }
        // Stable, so equal distances keep the world's order and both runs of a test agree.
        std::stable_sort(dataList_.begin(), dataList_.end(), [](const Data& a, const Data& b) { return a.distanceSqr < b.distanceSqr; });
        for (std::size_t i = 0; i < dataList_.size(); ++i) {
            const physics2d::ColliderId hit = world_->Linecast(o, dataList_[i].pos, kLineOfSightMask);
            // No hit means a free line, and hitting the candidate itself counts as seeing it. The
            // list is sorted, so the nearest visible holder wins; if none is visible, targetIndex
            // stays 0.
            if (hit == 0 || world_->UserIndex(hit) == dataList_[i].holder->index) {
                targetIndex = dataList_[i].holder->index;
                break;
            }
        }
        dataList_.clear();
        nextSearchTime = clock_->timeF + SearchDeltaTime;
    }
    // The index is kept instead of a pointer and looked up each time, so a holder that has
    // disappeared is noticed here.
    PropertyHolder* target = targetIndex != 0 ? PropertyManager::Instance().GetHolder(targetIndex) : nullptr;
    if (!target || target->isDead()) {
        targetIndex = 0;
        const Vec2f m = ToFloat(inputMove);
        // Without input the last direction is kept. Moving along (0, 1) gives atan2(1, 0), about
        // 90 degrees.
        if (m.x != 0.0f || m.y != 0.0f) lastMoveRot = std::atan2(m.y, m.x) * kRad2Deg;
        if (device) device->SetRotateAngleAndTargetIndex(FP::FromFloat(lastMoveRot), 0);
        return nullptr;
    }
    const Vec2f t = ToFloat(target->pos());
    const float angle = std::atan2(t.y - o.y, t.x - o.x) * kRad2Deg;
    if (device) device->SetRotateAngleAndTargetIndex(FP::FromFloat(angle), targetIndex);
    return target;
}

// Puts the body back on the simulated position and copies the speed state from the physics
// controller, so that prediction continues from the simulation's values.
void LocalPredictionComponent::ForceReset() {
    if (!world_ || !propertyHolder_) return;
    world_->SetPosition(body_, ToFloat(SimulatedPosition()));
    if (physicsController_) speedCalculater.SetValueBy(physicsController_->speedCalculater());
}

namespace {
// The engine's vector lerp: the fraction is clamped to [0, 1].
Vec2f Lerp(Vec2f a, Vec2f b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
}
}  // namespace

void LocalPredictionComponent::RenderUpdate(float frameTime) {
    if (!world_ || !propertyHolder_ || sim::TandemManager::IsPauseGame()) return;
    engine::Transform& drawn = GetGameObject().GetTransform();
    const engine::Vector3 now3 = drawn.Position();
    const Vec2f now{now3.x, now3.y};
    // Only x and y are moved; the drawn object's z is kept.
    const auto place = [&drawn, &now3](Vec2f p) { drawn.SetPosition({p.x, p.y, now3.z}); };
    const Vec2f simulated = ToFloat(SimulatedPosition());
    if (sim::TandemManager::IsReconnecting()) {
        // During a reconnect the drawing jumps straight to the simulation, without smoothing.
        place(simulated);
        return;
    }
    if (inputController_ && inputController_->IsHandUp()) {
        // At 0.02 s per frame this covers a fifth of the distance; from 0.1 s on the clamp makes
        // it the whole distance.
        place(Lerp(now, simulated, 10.0f * frameTime));
        return;
    }
    TDVector2 v;
    if (CanMoveNow()) {
        IInputDevice* device = InputServices::Get().Device();
        const TDVector2 move = device ? device->MoveInput() : TDVector2();
        speedCalculater.AddSpeed(move * MoveSpeed(move), 0, physicsController_ ? physicsController_->decayTime() : FP::Zero);
        v = speedCalculater.Update();
    } else {
        v = ToFP(world_->Velocity(body_));
    }
    const Vec2f target = world_->Position(body_);
    if (!IsZero(v)) {
        const Vec2f vf = ToFloat(v);
        // The aim point lies one prediction step ahead of the body along its velocity, so a moving
        // character is not drawn trailing behind.
        const Vec2f d{target.x - now.x + vf.x * physics2d::PredictionWorld::kStep, target.y - now.y + vf.y * physics2d::PredictionWorld::kStep};
        const Vec2f step = Lerp({}, d, 15.0f * frameTime);
        const float length = std::sqrt(step.x * step.x + step.y * step.y);
        // The cast looks 0.1 beyond the step for obstacles. If something is in the way the lead is
        // dropped and the drawing closes in on the body's own position, which keeps it from being
        // pushed into a wall.
        if (world_->CircleCast(now, 0.3f, step, length + 0.1f, kObstacleMask) == 0) {
            place({now.x + step.x, now.y + step.y});
        } else {
            place(Lerp(now, target, 15.0f * frameTime));
        }
        return;
    }
    const float dx = now.x - target.x;
    const float dy = now.y - target.y;
    // 0.16 is 0.4 squared. At rest an offset of (0.3, 0.2) gives 0.13 and is left alone, while
    // (0.4, 0.1) gives 0.17 and is smoothed out, so small differences do not make a standing
    // character creep.
    if (dx * dx + dy * dy > 0.16f) place(Lerp(now, target, 10.0f * frameTime));
}

// Moves only the predicted body; its velocity and the speed state stay, and the drawn object
// catches up through RenderUpdate().
void LocalPredictionComponent::SetPosition(const TDVector2& position) {
    if (world_) world_->SetPosition(body_, ToFloat(position));
}

}  // namespace battle
