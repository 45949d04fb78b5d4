/*
 * Spawns, times and returns pooled effects, and registers their component classes. Spawning
 * components read a template path from the object's SerializeData once in Awake and pass it to the
 * resource manager when they appear or go back. Self-returning components measure their scale in
 * Awake, arm a timer in PoolStart and undo both in ResetObj. Since a fresh instance gets no pool
 * hook, Awake ends by calling PoolStart wherever the first appearance must act like later ones.
 */
#include "view/effects/Effects.h"

#include "battle/level/SerializeData.h"
#include "core/singletons/SingletonManager.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "startup/resources/GameResourceManager.h"

namespace view {
namespace {

// A missing component and a missing key both give an empty string, which SpawnAt and PoolStart
// take as "spawn nothing".
std::string ValueOf(engine::GameObject& go, std::string_view key) {
    const auto* data = go.GetComponent<battle::level::SerializeData>();
    if (!data) return {};
    return data->FindValue(key).value_or(std::string());
}

// Only x and y of the position are passed on: a source at (3, 2, 5) spawns at (3, 2).
engine::GameObject* SpawnAt(const std::string& path, const engine::Transform& where) {
    if (path.empty()) return nullptr;
    const engine::Vector3 p = where.Position();
    return resources::GameResourceManager::Instance().LoadSyncAndInstantiate(path, {p.x, p.y}, 0.0f,
                                                                              resources::GameObjectType::Normal);
}

// The effect's own return timer: restarted on each appearance, cancelled when the effect goes
// back by any path, so a stale timer never returns it during a later use.
void ReturnAfter(ViewTimer& timer, engine::Behaviour& effect, float seconds) {
    // The callback runs long after this call returns, so it carries the object's own address.
    engine::GameObject* self = &effect.GetGameObject();
    timer.Start(effect, seconds, [self] { resources::GameResourceManager::Instance().ReturnGameObject(*self); });
}

void Restore(ViewTimer& timer, engine::Behaviour& effect, const engine::Vector3& templateScale) {
    timer.Cancel();
    effect.GetTransform().SetLocalScale(templateScale);
}

}  // namespace

EffectManager& EffectManager::Instance() { return core::SingletonManager::GetInstance<EffectManager>(false); }

void EffectManager::Init() {
    engine::GameObject& parent = GetWorld().CreateObject(EffectParentName);
    parent.GetTransform().SetPosition({0, 0, 0});
    effectParentObj_ = engine::Ref<engine::GameObject>(&parent);
}

// Creates the parent on demand, so callers need not run Init first.
void EffectManager::SetEffectParent(engine::Transform& effect) {
    if (!effectParentObj_) Init();
    effect.SetParent(&effectParentObj_->GetTransform(), true);
}

void AutoCreate::Awake() {
    // The path must be read before PoolStart, which returns at once while it is empty.
    createPath = ValueOf(GetGameObject(), "AutoCreate");
    PoolStart();
}

void AutoCreate::PoolStart() {
    if (createPath.empty()) return;
    engine::GameObject* made = SpawnAt(createPath, GetTransform());
    // A failed spawn clears the reference, so Init cannot scale the object of an earlier
    // appearance.
    createTra_ = made ? engine::Ref<engine::Transform>(&made->GetTransform()) : engine::Ref<engine::Transform>();
}

// Multiplies the scale the object has now: 2 with a skill scale of 1.5 becomes 3, and a second
// call would make it 4.5. Other record types are ignored.
void AutoCreate::Init(const battle::BaseCloneData& cloneData) {
    const auto* skill = dynamic_cast<const battle::SkillCloneData*>(&cloneData);
    engine::Transform* made = createTra_.Get();
    if (!skill || !made) return;
    const engine::Vector3 s = made->LocalScale();
    made->SetLocalScale({s.x * skill->scale, s.y * skill->scale, s.z * skill->scale});
}

void AutoCreateWhenDestroy::Awake() { createPath = ValueOf(GetGameObject(), "AutoCreateWhenDestroy"); }

void AutoCreateWhenDestroy::ResetObj() { SpawnAt(createPath, GetTransform()); }

void AutoDestroy::DescribeFields(engine::FieldList<AutoDestroy>& f) {
    f.Add("delayDestroyTime", &AutoDestroy::delayDestroyTime);
}

void AutoDestroy::Awake() {
    localScale_ = GetTransform().LocalScale();
    PoolStart();
}

void AutoDestroy::PoolStart() { ReturnAfter(timer_, *this, delayDestroyTime); }

void AutoDestroy::ResetObj() { Restore(timer_, *this, localScale_); }

void AutoDestroyWhenFinishAnimation::DescribeFields(engine::FieldList<AutoDestroyWhenFinishAnimation>& f) {
    f.Add("animator", &AutoDestroyWhenFinishAnimation::animator);
}

void AutoDestroyWhenFinishAnimation::Awake() {
    localScale_ = GetTransform().LocalScale();
    // Without an animator the delay stays 0.
    if (animator) delayTime_ = animator->GetCurrentAnimatorStateInfo(0).length;
    PoolStart();
}

void AutoDestroyWhenFinishAnimation::PoolStart() { ReturnAfter(timer_, *this, delayTime_); }

void AutoDestroyWhenFinishAnimation::ResetObj() { Restore(timer_, *this, localScale_); }

void DelayActive::DescribeFields(engine::FieldList<DelayActive>& f) {
    f.Add("delayActiveObj", &DelayActive::delayActiveObj).Add("delayActiveTime", &DelayActive::delayActiveTime);
}

void DelayActive::Awake() {
    // With no object assigned, waiting_ stays false and Update does nothing.
    if (!delayActiveObj) return;
    delayActiveObj->SetActive(false);
    waiting_ = true;
}

void DelayActive::Update() {
    if (!waiting_) return;
    waited_ += GetWorld().DeltaTime();
    // The small margin absorbs rounding in the summed frame times: 0.9999995 already meets a delay
    // of 1.
    if (waited_ + 1e-6f < delayActiveTime) return;
    waiting_ = false;
    // Checked again because the object may have gone during the wait.
    if (delayActiveObj) delayActiveObj->SetActive(true);
}

void AnimationEventCallBack::AnimationEvent(int eventCode) {
    // Listeners must not add or remove entries here while being called, as that would invalidate
    // the loop. Empty functions are skipped because calling one throws.
    for (const auto& listener : onAnimationEvent) {
        if (listener) listener(eventCode);
    }
}

void RegisterEffectClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<AutoCreate>();
    registry.Register<AutoCreateWhenDestroy>();
    registry.Register<AutoDestroy>();
    registry.Register<AutoDestroyWhenFinishAnimation>();
    registry.Register<DelayActive>();
    registry.Register<AnimationEventCallBack>();
}

}  // namespace view
