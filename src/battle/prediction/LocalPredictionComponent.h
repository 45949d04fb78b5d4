#pragma once
// The local player's character moved ahead of the lockstep on the float prediction world.
//
// Each prediction step (PredictionUpdate, driven by the PredictionClock) the stick input sets the
// predicted speed, the body moves on the float world, and the predicted position with the
// serialized speed state goes to the input device, which sends it in the record; every peer then
// puts it into the simulated character (the movement controller bounds it). Standing still the
// prediction hands the position back to the simulation: once the body rests exactly where the
// simulation has it, the device gets (FP.MinValue, FP.MinValue) and the body is pinned to the
// simulated position. The step also aims: the nearest visible holder on the aim layers within
// SearchRadius, searched every SearchDeltaTime.
//
// Floats never enter a simulated value here: only the record does, through FP's single-precision
// conversion, on every peer alike.

#include <array>
#include <cstdint>
#include <vector>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/SpeedCalculater.h"
#include "net/core/StreamBuffer.h"
#include "platform/engine/Component.h"
#include "platform/physics2d/PredictionWorld.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle {

class BaseInputController;
class BaseStateManager;
class IInputDevice;
class PropertyHolder;

// The prediction clock's state: fixed steps of PredictionWorld::kStep.
struct PredictionClock {
    sim::FP time;
    float timeF = 0.0f;
    std::int32_t logicTick = 0;
};

class IPredictionComponent {
public:
    virtual ~IPredictionComponent() = default;
    virtual void PredictionUpdate(sim::TDVector2& inputMove) = 0;
    virtual void ForceReset() = 0;
};

class LocalPredictionComponent : public engine::Behaviour, public ICharacterPredictor, public IPredictionComponent {
public:
    static constexpr float SearchDeltaTime = 0.1f;
    static constexpr float SearchRadius = 14.0f;
    static constexpr int kSearchColliders = 20;
    static const sim::FP TurnAroundAddSpeed;
    // Default, BrokenBox, Trigger and Trap block the line of sight.
    static constexpr std::uint32_t kLineOfSightMask = (1u << 0) | (1u << 19) | (1u << 24) | (1u << 26);
    // Default, BrokenBox, WallAir, Trigger and Trap stop the drawn character.
    static constexpr std::uint32_t kObstacleMask = kLineOfSightMask | (1u << 23);

    LocalPredictionComponent();
    ~LocalPredictionComponent() override;

    // Wiring by the holder of the local player's character; body is its circle on the world.
    void Setup(physics2d::PredictionWorld& world, physics2d::ColliderId body, const PredictionClock& clock,
               BaseInputController* input, BaseStateManager* states, BasePhysicsController* physics, PropertyHolder* holder);
    // Unhooks from the movement controller (the character is destroyed).
    void Teardown();
    // The scene's one call, once the character has started: for the local player's character,
    // unless a replay is being played back, a body on the prediction world (a circle of the
    // simulated collider's radius and the simulated body's mass, on the object's layer, found by
    // the holder index), this component on the character's object, wired to its siblings, and the
    // body placed where the simulation has the character. Null for every other character. The
    // body goes away with the component.
    static LocalPredictionComponent* AddTo(PropertyHolder& holder, physics2d::PredictionWorld& world,
                                           const PredictionClock& clock);

    void PredictionUpdate(sim::TDVector2& inputMove) override;
    void ForceReset() override;
    // The simulation placed the character directly.
    void SetPosition(const sim::TDVector2& position) override;
    // Once per rendered frame, in place of the transform's own easing: the drawn character eases
    // toward the body (toward the simulation while reconnecting or taken over), and eases
    // instead of stepping where a step would pass through an obstacle. Nothing while paused.
    void RenderUpdate(float frameTime);

    [[nodiscard]] SpeedCalculater& PredictionSpeedCalculater() override { return speedCalculater; }

    RendererSpeedCalculater speedCalculater{SpeedCalculater::kDefaultReserveIndex, nullptr, "speedCalculater"};
    bool isLongTimeNoMove = false;  // the position is handed back to the simulation
    float nextSearchTime = 0.0f;
    std::int32_t targetIndex = 0;
    float lastMoveRot = 0.0f;
    sim::TDVector2 lastVelocity;

protected:
    void OnDestroy() override;

private:
    struct Data {
        PropertyHolder* holder = nullptr;
        float distanceSqr = 0.0f;
        physics2d::Vec2f pos;
    };
    [[nodiscard]] sim::FP MoveSpeed(const sim::TDVector2& inputMove) const;
    [[nodiscard]] bool CanMoveNow() const;
    void HandOver(IInputDevice* device, const sim::TDVector2& velocity);
    PropertyHolder* Aim(IInputDevice* device, const sim::TDVector2& inputMove);
    [[nodiscard]] sim::TDVector2 SimulatedPosition() const;

    physics2d::PredictionWorld* world_ = nullptr;
    physics2d::ColliderId body_ = 0;
    const PredictionClock* clock_ = nullptr;
    BaseInputController* inputController_ = nullptr;
    BaseStateManager* stateManager_ = nullptr;
    BasePhysicsController* physicsController_ = nullptr;
    PropertyHolder* propertyHolder_ = nullptr;
    bool ownsBody_ = false;  // made by AddLocalPrediction: removed with the component
    net::StreamBuffer predictionSpeedCalculateBuffer_;
    std::array<physics2d::ColliderId, kSearchColliders> searchColliderArray_{};
    std::vector<Data> dataList_;
};

}  // namespace battle
