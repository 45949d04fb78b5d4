/*
 * Moves a real camera after a follow target once per step. The raw position persists between steps
 * as the starting point for damping, while the correction is rebuilt from zero by the extensions,
 * so a shake cannot accumulate.
 */
#include "platform/render/CameraRig.h"

#include <cmath>

#include "platform/engine/Transform.h"
#include "platform/engine/World.h"

namespace engine {

void CameraRig::Start() {
    if (!camera) camera = GetComponent<Camera>();
}

void CameraRig::Step(float deltaTime) {
    state_.positionCorrection = {};
    const auto extensions = GetGameObject().GetComponents<CameraRigExtension>();
    const auto post = [&](RigStage stage) {
        for (CameraRigExtension* e : extensions) {
            if (e->IsActiveAndEnabled()) e->PostPipelineStageCallback(*this, stage, state_, deltaTime);
        }
    };
    if (follow) {
        const Vector3 goal = follow->Position() + followOffset;
        bool snap = false;
        // The first placement does not count as a change of target, so it leaves the one-time flag
        // unspent.
        if (placed_ && lastFollow_ != follow.Get()) {
            if (dontForceToCenterWhenChangeOnce) {
                dontForceToCenterWhenChangeOnce = false;
            } else {
                snap = true;
            }
        }
        lastFollow_ = follow.Get();
        if (!placed_ || damping <= 0.0f || snap) {
            state_.rawPosition = goal;
        } else {
            // Exponential decay makes the result independent of how time is split into steps: with
            // damping 0.5, a step of 0.5 s covers 6.32 of 10 units.
            const float k = 1.0f - std::exp(-deltaTime / damping);
            state_.rawPosition = state_.rawPosition + (goal - state_.rawPosition) * k;
        }
        placed_ = true;
    } else if (!placed_) {
        // Without a target the rig adopts its own position once and then holds it.
        state_.rawPosition = GetTransform().Position();
        placed_ = true;
    }
    post(RigStage::Body);
    post(RigStage::Aim);
    post(RigStage::Noise);
    post(RigStage::Finalize);
    if (camera) {
        camera->GetTransform().SetPosition(state_.FinalPosition());
        if (lensOrthographicSize) camera->orthographicSize = *lensOrthographicSize;
    }
}

void CameraRig::LateUpdate() { Step(GetWorld().DeltaTime()); }

}  // namespace engine
