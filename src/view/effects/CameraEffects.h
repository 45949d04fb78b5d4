#pragma once
// Whole-view effects in render time: the follow camera's square-wave shake, the pooled effect
// that starts one, the eyelid blink over the camera image and the dissolve of a UI graphic.

#include <functional>
#include <memory>
#include <vector>

#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/render/CameraRig.h"
#include "platform/render/Material.h"
#include "view/uieffects/DissolveHandle.h"

namespace view {

// An extension of the follow camera's rig: while a shake lasts (game time), the body stage's
// position gets a vertical offset that flips between -range and +range every `frequency`
// seconds.
class CameraShake : public engine::CameraRigExtension {
public:
    // The player's setting; set from the account store at start and when it changes.
    static inline bool IsShake = true;
    static CameraShake* instance;
    // Starts or moves the end of a shake; the running phase goes on. Nothing when the setting
    // is off or no camera shakes.
    static void StartShake(float duration, float range, float frequency);

    float m_Range = 0.4f;
    float m_Frequency = 0.05f;
    void PostPipelineStageCallback(engine::CameraRig& rig, engine::RigStage stage, engine::RigState& state,
                                   float deltaTime) override;
    [[nodiscard]] float shakeEndTime() const { return shakeEndTime_; }

protected:
    void Awake() override { instance = this; }
    void OnDestroy() override;

private:
    engine::Vector3 GetOffset();
    float shakeEndTime_ = 0.0f;
    float nextShakeTime_ = 0.0f;
    engine::Vector3 lastOffset_{};
    int check_ = 1;
};

// A pooled effect that shakes the camera on its first frame and at each reuse.
class ShakeCamera : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<ShakeCamera>& f);
    float shakeRange = 0.4f;
    float shakeFrequency = 0.05f;
    float shakeDuration = 0.4f;
    void Start() override { PoolStart(); }
    void PoolStartImmediately() override {}
    void PoolStart() override { CameraShake::StartShake(shakeDuration, shakeRange, shakeFrequency); }
    void ResetObj() override {}
};

// Closes and opens the view like eyelids over level time. Disabled while open and idle, so the
// full-screen pass costs nothing then.
class BlinkEffect : public engine::Behaviour {
public:
    enum class State { FadingIn = 0, FadingOut = 1, WaitingForFadeOut = 2, Idle = 3 };
    static BlinkEffect* Instance;

    float smoothness = 0.96f;
    float curvature = 1.0f;

    // Closes over fadeInTime, holds fadeOutDelayTime, opens over fadeOutTime; onFadeInComplete
    // when closed, onComplete when open again.
    void Blink(float fadeInTime, float fadeOutTime, float fadeOutDelayTime, std::function<void()> onComplete,
               std::function<void()> onFadeInComplete);
    // Closes and stays closed.
    void FadeIn(float fadeInTime, std::function<void()> onComplete);
    // Opens from fully closed.
    void FadeOut(float fadeOutTime, std::function<void()> onComplete);

    // The material the camera image goes through this frame, with its parameters set.
    engine::Material& RenderImage();

    [[nodiscard]] float time() const { return time_; }
    [[nodiscard]] State state() const { return state_; }
    [[nodiscard]] const engine::Material& material() const { return *material_; }
    [[nodiscard]] const engine::Material& materialCurved() const { return *materialCurved_; }

    // The default closing and opening curves: an ease in and out between their two keys,
    // clamped outside them.
    [[nodiscard]] static float FadeInCurve(float t);
    [[nodiscard]] static float FadeOutCurve(float t) { return 1.0f - FadeInCurve(t); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void Begin(State state);
    std::unique_ptr<engine::Material> material_;
    std::unique_ptr<engine::Material> materialCurved_;
    float time_ = 0.0f;
    float fadeOutDelay_ = 0.0f;
    float fadeInTime_ = 1.0f;
    float fadeOutTime_ = 1.0f;
    float localTime_ = 0.0f;
    State state_ = State::Idle;
    bool inAndOut_ = true;
    std::function<void()> onFadeInComplete_;
    std::function<void()> onFadeOutComplete_;
    float fadeInMul_ = 1.0f;
    float fadeOutMul_ = 1.0f;
    float beginTime_ = 0.0f;
};

void RegisterCameraEffectClasses();

}  // namespace view
