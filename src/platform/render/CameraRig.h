#pragma once
// The camera rig: a virtual camera that follows a target and drives a real camera. Each
// frame (LateUpdate, or Step in tests) it runs its pipeline stages in order (Body: place behind
// the target with damping; Aim; Noise; Finalize); after each stage every enabled extension on
// the rig's object gets PostPipelineStageCallback and may add to the state's position
// correction (the camera shake is such an extension). The driven camera's transform ends at
// the raw position plus the correction.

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

    const RigState& State() const { return state_; }
    // Runs the pipeline for dt seconds and moves the camera.
    void Step(float deltaTime);

protected:
    void Start() override;
    void LateUpdate() override;

private:
    RigState state_{};
    bool placed_ = false;
};

}  // namespace engine
