/*
 * Plays level decorations and particle effects on request. Contacts reach Trigger, which sets a
 * trigger on the animator found in Awake, while BaseEffectController guards Play and Stop with its
 * own flag. A missing animator or particle system is tolerated throughout.
 */
#include "view/effects/Decorations.h"

#include "platform/engine/ComponentRegistry.h"

namespace view {
namespace {
constexpr const char* kPlayTrigger = "play";
}  // namespace

void BaseDecorateController::Awake() { animator_ = engine::Ref<engine::Animator>(GetComponent<engine::Animator>()); }

void BaseDecorateController::Trigger() {
    if (engine::Animator* a = animator_.Get()) a->SetTrigger(kPlayTrigger);
}

void BranchDecorateController::Awake() {
    // The base must run first: it fills animator_, which the next line disables.
    BaseDecorateController::Awake();
    if (engine::Animator* a = animator_.Get()) a->SetEnabled(false);
}

void BranchDecorateController::Trigger() {
    // The first touch only enables the animator, which then starts by itself; "play" is sent from
    // the second touch on.
    if (isFirst_) {
        if (engine::Animator* a = animator_.Get()) a->SetEnabled(true);
        isFirst_ = false;
        return;
    }
    BaseDecorateController::Trigger();
}

void BaseEffectController::Awake() { pSystem_ = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>()); }

void BaseEffectController::Play() {
    // The flag records calls, not the particle system's state: an effect that has run out by
    // itself needs Stop before Play starts it again.
    if (isPlaying_) return;
    if (engine::ParticleSystem* p = pSystem_.Get()) p->Play();
    isPlaying_ = true;
}

void BaseEffectController::Stop() {
    if (!isPlaying_) return;
    if (engine::ParticleSystem* p = pSystem_.Get()) p->Stop();
    isPlaying_ = false;
}

void RegisterDecorationClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<BaseDecorateController>();
    registry.Register<BranchDecorateController>();
    registry.Register<BaseEffectController>();
}

}  // namespace view
