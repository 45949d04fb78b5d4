#pragma once
// The camera rig: a virtual camera that follows a target and drives a real camera. Each
// frame (LateUpdate, or Step in tests) it runs its pipeline stages in order (Body: place behind
// the target with damping; Aim; Noise; Finalize); after each stage every enabled extension on
// the rig's object gets PostPipelineStageCallback and may add to the state's position
// correction (the camera shake is such an extension). The driven camera's transform ends at
// the raw position plus the correction.

#include <optional>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Camera.h"

namespace engine {

enum class RigStage { Body, Aim, Noise, Finalize };

struct RigState {
    Vector3 rawPosition{};
    Vector3 positionCorrection{};
    Vector3 FinalPosition() const { return rawPosition + positionCorrection; }
};

class CameraRig;

class CameraRigExtension : public Behaviour {
public:
    virtual void PostPipelineStageCallback(CameraRig& rig, RigStage stage, RigState& state, float deltaTime) = 0;
};

class CameraRig : public Behaviour {
public:
    Ref<Transform> follow;
    Ref<Camera> camera;
    Vector3 followOffset{0.0f, 0.0f, -10.0f};
    // Seconds to close about 63% of the distance to the target; 0: at once.
    float damping = 0.0f;
    // The lens: when set, the driven camera takes this orthographic size every step.
    std::optional<float> lensOrthographicSize;
    // The framing stage: a new follow target is framed at once (no damping) unless this is set;
    // set, the next change is damped instead and the flag clears.
    bool dontForceToCenterWhenChangeOnce = false;

    const RigState& State() const { return state_; }
    // Runs the pipeline for dt seconds and moves the camera.
    void Step(float deltaTime);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    RigState state_{};
    bool placed_ = false;
    Transform* lastFollow_ = nullptr;  // compared only, never read
};

}  // namespace engine
