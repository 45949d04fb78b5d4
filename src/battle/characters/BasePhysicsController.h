#pragma once
// Moves one simulated character. Every late update sums the speed sources into a velocity for
// the character's simulated body (the lockstep's physics step moves it afterwards); the input
// controller and the AI feed movement and facing, the damage code knock-backs and dashes, the
// state manager stops speeds, and collisions with obstacles make rebounds.
//
// A player that its owner drives gets no speed from Move: its speeds come with the predicted
// state of its input record (SetPredictionPosAndVelocity). When the holder predicts locally,
// every speed added, stopped or cleared here is repeated on the predictor's calculator so the
// prediction sees knock-backs, dashes and rebounds at once.
//
// A record's predicted position is a peer's claim: it moves the character at most as far as
// the character's speed allows since the last applied prediction (PredictionCorrection), and
// malformed speed bytes are logged and ignored, so no peer input can throw inside the tick.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterStates.h"
#include "battle/characters/DamageParam.h"
#include "battle/characters/PredictionCorrection.h"
#include "battle/characters/SpeedCalculater.h"
#include "core/events/IPoolObj.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"
#include "sim/physics/TDCollision2D.h"

namespace battle {

class BaseStateManager;
class PropertyHolder;

// The local predictor of the local player's character: its own calculator on the prediction
// clock. It installs itself with BasePhysicsController::SetPredictor and removes itself before
// it goes.
class ICharacterPredictor {
public:
    virtual ~ICharacterPredictor() = default;
    [[nodiscard]] virtual SpeedCalculater& PredictionSpeedCalculater() = 0;
    // The simulation placed the character directly (a jump, a gathering): the predicted body
    // goes there too, or it would drag him back.
    virtual void SetPosition(const sim::TDVector2& position) = 0;
};

// A child under a facing follower that asks for the doubled animation (the spear's render
// controller).
class IDoubleAnimationSource {
public:
    virtual ~IDoubleAnimationSource() = default;
    [[nodiscard]] virtual bool IsDoubleAnimation() const = 0;
};

// An obstacle's extra rebound factor (a wall).
class IReboundWall {
public:
    virtual ~IReboundWall() = default;
    [[nodiscard]] virtual sim::FP WallReboundParam() const = 0;
};

class BasePhysicsController : public sim::TandemBehaviour,
                              public sim::IAddTrackingObj,
                              public core::IPoolObj,
                              public sim::ITandemCollideProcess,
                              public IPropertyHolderProcess,
                              public ICharacterPhysics,
                              public IHitMotion {
public:
    // Layers the rebound treats as obstacles.
    static constexpr int kObstacleLayers[] = {0, 19, 23, 24, 26};
    static constexpr int kLongTimeNoMoveRecords = PredictionCorrection::kLongTimeNoMoveRecords;
    using Followers = std::vector<engine::Ref<sim::TDFollowTransform2D>>;

    BasePhysicsController();

    sim::FP sqrMinTriggerRebound;
    bool _isMove = false;
    sim::FP moveRotationZ;
    sim::FP direction1RotationZ;
    sim::FP velocityRotationZ;
    sim::FP lastTickSpeed;
    float beHurtSpeedValue = 2.0f;
    float beHurtTimeValue = 0.08f;
    sim::TDVector2 lastMoveDirection;
    sim::TDVector2 lastRotateDirection1;
    // The applied predictions: oldPredictionTick, lastPredictionPos, noMoveTime, isLongTimeNoMove.
    PredictionCorrection prediction;

    [[nodiscard]] bool isMove() const;
    [[nodiscard]] bool isLongTimeNoMove() const { return prediction.isLongTimeNoMove; }
    [[nodiscard]] int noMoveTime() const { return prediction.noMoveTime; }
    [[nodiscard]] int oldPredictionTick() const { return prediction.oldPredictionTick; }
    [[nodiscard]] sim::FP speed() const;
    [[nodiscard]] sim::FP decayTime() const;
    [[nodiscard]] sim::FP beHurtDecayTime() const;
    [[nodiscard]] sim::FP minTriggerRebound() const;
    [[nodiscard]] sim::FP reboundParam() const;
    [[nodiscard]] sim::FP direction1RotationZOnlyTwoDirection() const;
    [[nodiscard]] SpeedCalculater& speedCalculater() { return speedCalculater_; }
    [[nodiscard]] const SpeedCalculater& speedCalculater() const { return speedCalculater_; }
    [[nodiscard]] const Followers& rotateBySpeedFollowTraArray() const { return rotateBySpeed_; }
    [[nodiscard]] const Followers& rotateByDirection1() const { return rotateByDirection1_; }
    [[nodiscard]] const Followers& rotateByDirection1OnlyTwoDirection() const {
        return rotateByDirection1OnlyTwo_;
    }
    [[nodiscard]] const Followers& rotateByVelocity() const { return rotateByVelocity_; }

    // The predictor of the local player's character, or null.
    void SetPredictor(ICharacterPredictor* predictor) { predictor_ = predictor; }
    [[nodiscard]] bool isLocalPrediction() const { return predictor_ != nullptr; }
    void MovePredictedBody(const sim::TDVector2& position) override {
        if (predictor_) predictor_->SetPosition(position);
    }

    // ---- operations ----
    void Move(const sim::TDVector2& direction) override;
    virtual void RotateDirection1(const sim::TDVector2& direction);
    virtual void RotateDirection1(sim::FP rotationZ, bool force, bool rotateTarget);
    void AddOtherSpeed(const sim::TDVector2& speed, bool isForceAdd) override;
    void AddSpeedDuringSpecialState(OperationMoveState state, const sim::TDVector2& speed, sim::FP decayTime) override;
    void AddSpecialSpeed(SpecialSpeedIndex specialIndex, const sim::TDVector2& speed, sim::FP decayTime);
    void RemoveSpeed(int index) override;
    void RemoveOtherSpeed() override;
    void RemoveAllSpeed() override;
    void ClearLongTimeNoMove() override { prediction.isLongTimeNoMove = false; }
    void SetRigidbodyVelocity(const sim::TDVector2& velocity);
    // A player's predicted state from its record; speed bytes that do not read are logged and
    // leave the speeds alone.
    void SetPredictionPosAndVelocity(const sim::TDVector2& predictionPos, std::span<const std::uint8_t> predictionVelocity,
                                     std::int32_t predictionTick);
    void SetIsMoveForce(bool isMove) { _isMove = isMove; }
    void NoMoveTimeSet() { ++prediction.noMoveTime; }
    // The followers of the direct children whose name contains `name`.
    [[nodiscard]] Followers FindNameContain(const std::string& name) const;

    // ---- lockstep ----
    void OnPreSyncedUpdate() override;
    void OnSyncedLateUpdate() override;

    // ---- pool ----
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;

    // ---- contacts ----
    void OnSyncedCollisionEnter(const sim::TDCollision2D& collision) override;
    void OnSyncedCollisionStay(const sim::TDCollision2D&) override {}
    void OnSyncedCollisionExit(const sim::TDCollision2D&) override {}
    void OnSyncedTriggerEnter(const sim::TDCollision2D&) override {}
    void OnSyncedTriggerStay(const sim::TDCollision2D&) override {}
    void OnSyncedTriggerExit(const sim::TDCollision2D&) override {}

    // ---- holder ----
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override {}
    void OnCharacterReborn() override {}
    void OnCharacterDestroy() override {}

    [[nodiscard]] static bool IsObstacleLayer(int layer);

protected:
    void Awake() override;

private:
    [[nodiscard]] PropertyHolder* holder() const;
    [[nodiscard]] SpeedCalculater* predictorSpeed() const;
    [[nodiscard]] bool IsDrivenByOwner(const PropertyHolder& h) const;

    engine::Ref<PropertyHolder> holder_;
    SpeedCalculater speedCalculater_;
    // A peer's predicted speeds are read here first (kept so the read reuses its storage).
    SpeedCalculater predictionRead_;
    BaseStateManager* stateManager_ = nullptr;
    ICharacterPredictor* predictor_ = nullptr;
    Followers rotateBySpeed_;
    Followers rotateByDirection1_;
    Followers rotateByDirection1OnlyTwo_;
    Followers rotateByVelocity_;
};

}  // namespace battle
