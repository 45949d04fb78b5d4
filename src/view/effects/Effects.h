#pragma once
// Pooled effects. They run in render time only (frames, real-time timers) and never touch
// simulated state. The pool's contract: on return the object is deactivated, then ResetObj; on
// reuse it is activated, then PoolStartImmediately and PoolStart; a fresh instance gets no pool
// hook, so a component that acts on every appearance calls its own PoolStart when created.
// The pool restores neither scale nor parent: components that change them restore them in
// ResetObj.

#include <functional>
#include <string>
#include <vector>

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "core/singletons/ISingleton.h"
#include "platform/engine/Component.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/render/Animator.h"
#include "view/render/RenderControllers.h"

namespace view {

// The scene's common parent of effects.
class EffectManager : public engine::Behaviour, public core::ISingleton {
public:
    static constexpr const char* EffectParentName = "EffectParent";
    static EffectManager& Instance();
    void Init() override;
    // Puts an effect under the common parent, keeping its world position.
    void SetEffectParent(engine::Transform& effect);
    [[nodiscard]] engine::GameObject* effectParentObj() const { return effectParentObj_.Get(); }

private:
    engine::Ref<engine::GameObject> effectParentObj_;
};

// Spawns the template named under "AutoCreate" of its SerializeData at every appearance.
class AutoCreate : public engine::Behaviour, public core::IPoolObj, public battle::ICloneObj {
public:
    std::string createPath;
    void Awake() override;
    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override { createTra_ = engine::Ref<engine::Transform>(); }
    // A skill's record scales the object of the latest appearance.
    void Init(const battle::BaseCloneData& cloneData) override;
    [[nodiscard]] engine::Transform* createTra() const { return createTra_.Get(); }

private:
    engine::Ref<engine::Transform> createTra_;
};

// Spawns the template named under "AutoCreateWhenDestroy" where it stands when it goes back
// to the pool (not when the scene unloads).
class AutoCreateWhenDestroy : public engine::Behaviour, public core::IPoolObj {
public:
    std::string createPath;
    void Awake() override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;
};

// Goes back to the pool delayDestroyTime seconds of real time after each appearance. The
// timer is its own: an effect returned earlier by another path has it cancelled, so the old
// timer never returns the effect again during its next use.
class AutoDestroy : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<AutoDestroy>& f);
    float delayDestroyTime = 1.0f;
    void Awake() override;
    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override;
    [[nodiscard]] bool TimerPending() const { return timer_.Pending(); }

private:
    engine::Vector3 localScale_{1, 1, 1};
    ViewTimer timer_;
};

// Goes back to the pool when its animation's current state has played once (measured once
// per instance).
class AutoDestroyWhenFinishAnimation : public engine::Behaviour, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<AutoDestroyWhenFinishAnimation>& f);
    engine::Ref<engine::Animator> animator;
    void Awake() override;
    void PoolStartImmediately() override {}
    void PoolStart() override;
    void ResetObj() override;
    [[nodiscard]] float delayTime() const { return delayTime_; }
    [[nodiscard]] int timerIndex() const { return timer_.Index(); }

private:
    engine::Vector3 localScale_{1, 1, 1};
    float delayTime_ = 0.0f;
    ViewTimer timer_;
};

// Shows a child after a delay of scaled game time, once per instance.
class DelayActive : public engine::Behaviour {
public:
    static void DescribeFields(engine::FieldList<DelayActive>& f);
    engine::Ref<engine::GameObject> delayActiveObj;
    float delayActiveTime = 0.0f;
    void Awake() override;
    void Update() override;

private:
    float waited_ = 0.0f;
    bool waiting_ = false;
};

// Relays animation clips' events to code.
class AnimationEventCallBack : public engine::Behaviour {
public:
    std::vector<std::function<void(int)>> onAnimationEvent;
    void AnimationEvent(int eventCode);
};

// The effect components the templates name.
void RegisterEffectClasses();

}  // namespace view
