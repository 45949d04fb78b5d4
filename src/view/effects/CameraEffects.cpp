/*
 * Runs the camera shake and the eyelid blink. StartShake writes range, period and end time into
 * the registered CameraShake, and the rig's body-stage callback turns them into an offset until
 * that time passes. Blink, FadeIn and FadeOut load the same timing fields and finish in Begin;
 * from there Update advances the state by level time and RenderImage hands the resulting time_ to
 * a material. Both effects publish themselves through a static pointer set in Awake, so StartShake
 * does nothing before a CameraShake has awoken.
 */
#include "view/effects/CameraEffects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/World.h"

namespace view {

CameraShake* CameraShake::instance = nullptr;
BlinkEffect* BlinkEffect::Instance = nullptr;

void CameraShake::StartShake(float duration, float range, float frequency) {
    if (!IsShake || !instance) return;
    instance->m_Range = range;
    instance->m_Frequency = frequency;
    instance->shakeEndTime_ = instance->GetWorld().Time() + duration;
}

void CameraShake::OnDestroy() {
    // A newer camera's Awake may already have taken the pointer; clearing it regardless would cut
    // that camera off from StartShake.
    if (instance == this) instance = nullptr;
}

void CameraShake::PostPipelineStageCallback(engine::CameraRig& rig, engine::RigStage stage, engine::RigState& state,
                                            float deltaTime) {
    (void)rig;
    (void)deltaTime;
    // Adding the offset in other stages as well would stack it within one update.
    if (stage != engine::RigStage::Body) return;
    if (shakeEndTime_ > GetWorld().Time()) state.positionCorrection = state.positionCorrection + GetOffset();
}

engine::Vector3 CameraShake::GetOffset() {
    const float now = GetWorld().Time();
    // m_Frequency is a period in seconds, not a rate. check_ starts at 1 and flips before use, so
    // with the defaults the first offset is -0.4 and the first call at least 0.05 s later gives
    // +0.4; calls in between repeat lastOffset_.
    if (now < nextShakeTime_) return lastOffset_;
    nextShakeTime_ = now + m_Frequency;
    check_ = -check_;
    lastOffset_ = {0.0f, m_Range * static_cast<float>(check_), 0.0f};
    return lastOffset_;
}

void ShakeCamera::DescribeFields(engine::FieldList<ShakeCamera>& f) {
    f.Add("shakeRange", &ShakeCamera::shakeRange);
    f.Add("shakeFrequency", &ShakeCamera::shakeFrequency);
    f.Add("shakeDuration", &ShakeCamera::shakeDuration);
}

float BlinkEffect::FadeInCurve(float t) {
    const float x = std::clamp(t, 0.0f, 1.0f);
    return x * x * (3.0f - 2.0f * x);
}

void BlinkEffect::Awake() {
    Instance = this;
    material_ = std::make_unique<engine::Material>("Hidden/Blink");
    materialCurved_ = std::make_unique<engine::Material>("Hidden/BlinkCurved");
    SetEnabled(false);
}

void BlinkEffect::OnDestroy() {
    if (Instance == this) Instance = nullptr;
}

void BlinkEffect::Begin(State state) {
    SetEnabled(true);
    localTime_ = 0.0f;
    state_ = state;
    beginTime_ = GetWorld().TimeSinceLevelLoad();
}

// Both curves' last key is at time 1, so the multipliers are 1 / the phase's length.
void BlinkEffect::Blink(float fadeInTime, float fadeOutTime, float fadeOutDelayTime, std::function<void()> onComplete,
                        std::function<void()> onFadeInComplete) {
    onFadeInComplete_ = std::move(onFadeInComplete);
    onFadeOutComplete_ = std::move(onComplete);
    inAndOut_ = true;
    time_ = 0.0f;
    fadeInTime_ = fadeInTime;
    fadeOutTime_ = fadeOutTime;
    fadeOutDelay_ = fadeOutDelayTime;
    fadeInMul_ = 1.0f / fadeInTime;
    fadeOutMul_ = 1.0f / fadeOutTime;
    Begin(State::FadingIn);
}

void BlinkEffect::FadeIn(float fadeInTime, std::function<void()> onComplete) {
    onFadeInComplete_ = std::move(onComplete);
    onFadeOutComplete_ = nullptr;
    time_ = 0.0f;
    fadeOutDelay_ = 0.0f;
    inAndOut_ = false;
    fadeInTime_ = fadeInTime;
    fadeInMul_ = 1.0f / fadeInTime;
    Begin(State::FadingIn);
}

void BlinkEffect::FadeOut(float fadeOutTime, std::function<void()> onComplete) {
    onFadeInComplete_ = nullptr;
    onFadeOutComplete_ = std::move(onComplete);
    inAndOut_ = false;
    // Update subtracts fadeInTime_ and fadeOutDelay_ from the elapsed time while opening, so
    // values left by an earlier Blink would hold this opening back.
    fadeInTime_ = 0.0f;
    fadeOutDelay_ = 0.0f;
    time_ = 1.0f;
    fadeOutTime_ = fadeOutTime;
    fadeOutMul_ = 1.0f / fadeOutTime;
    Begin(State::FadingOut);
}

void BlinkEffect::Update() {
    if (state_ == State::Idle) {
        // The exact comparison works because the opening phase ends by assigning 0. After FadeIn
        // time_ is 1, which keeps the component enabled and the view closed.
        if (time_ == 0.0f) SetEnabled(false);
        return;  // closed after FadeIn: stays so until the next call
    }
    // Elapsed time runs from a single start through all phases, so each later phase subtracts the
    // ones before it. A Blink with 0.2 s in, 0.3 s out and 0.1 s delay closes until 0.2, holds
    // until 0.3 and opens until 0.6; a late frame in one phase does not push back the next.
    localTime_ = GetWorld().TimeSinceLevelLoad() - beginTime_;
    // A callback may start the next blink: it is taken and cleared before it runs.
    const auto raise = [](std::function<void()>& callback) {
        std::function<void()> once = std::exchange(callback, nullptr);
        if (once) once();
    };
    switch (state_) {
        case State::FadingIn:
            time_ = FadeInCurve(localTime_ * fadeInMul_);
            if (localTime_ > fadeInTime_) {
                time_ = 1.0f;
                if (!inAndOut_) {
                    state_ = State::Idle;
                } else {
                    state_ = fadeOutDelay_ != 0.0f ? State::WaitingForFadeOut : State::FadingOut;
                }
                // state_ and time_ are settled before the callback runs, so a blink started inside
                // it is not overwritten on return.
                raise(onFadeInComplete_);
            }
            break;
        case State::WaitingForFadeOut:
            localTime_ -= fadeInTime_;
            if (localTime_ > fadeOutDelay_) state_ = State::FadingOut;
            break;
        case State::FadingOut:
            localTime_ -= fadeInTime_ + fadeOutDelay_;
            time_ = FadeOutCurve(localTime_ * fadeOutMul_);
            if (localTime_ > fadeOutTime_) {
                time_ = 0.0f;
                state_ = State::Idle;
                raise(onFadeOutComplete_);
            }
            break;
        case State::Idle:
            break;
    }
}

engine::Material& BlinkEffect::RenderImage() {
    engine::Material* chosen = material_.get();
    if (std::abs(curvature) > 1e-6f) {
        chosen = materialCurved_.get();
        chosen->SetFloat("_Curvature", curvature * 0.297f);
    }
    // A time_ of 0 to 1 reaches the material as -0.3 to 0.7. The default smoothness of 0.96
    // becomes 80 - 72.192 = 7.808, so a higher setting gives a lower parameter.
    chosen->SetFloat("_LocalTime", time_ - 0.3f);
    chosen->SetFloat("_Smoothness", 80.0f - 75.2f * smoothness);
    return *chosen;
}

void RegisterCameraEffectClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<CameraShake>();
    registry.Register<ShakeCamera>();
    registry.Register<BlinkEffect>();
    registry.Register<DissolveHandle>();
}

}  // namespace view
