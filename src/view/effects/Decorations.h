#pragma once
// Level decorations that sway when touched and particle effects started and stopped by the
// scene's animations. They react to the engine's own 2D contacts only: nothing simulated.

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"

namespace view {

// Fires "play" on its animator at every contact begun, whatever touched it.
class BaseDecorateController : public engine::Behaviour {
public:
    // The engine's contact entry points: a trigger contact (either side the trigger) or a
    // collision begun.
    void OnTriggerEnter2D() { Trigger(); }
    void OnCollisionEnter2D() { Trigger(); }
    [[nodiscard]] engine::Animator* animator() const { return animator_.Get(); }

protected:
    void Awake() override;
    virtual void Trigger();

    engine::Ref<engine::Animator> animator_;
};

// Stands still in its authored pose until first touched; from then on sways as the base does.
class BranchDecorateController : public BaseDecorateController {
public:
    [[nodiscard]] bool isFirst() const { return isFirst_; }

protected:
    void Awake() override;
    void Trigger() override;

private:
    bool isFirst_ = true;
};

// Starts its particle system once and stops it once; a running effect is not restarted.
class BaseEffectController : public engine::Behaviour {
public:
    virtual void Play();
    virtual void Stop();
    [[nodiscard]] bool isPlaying() const { return isPlaying_; }

protected:
    void Awake() override;

private:
    engine::Ref<engine::ParticleSystem> pSystem_;
    bool isPlaying_ = false;
};

void RegisterDecorationClasses();

}  // namespace view
