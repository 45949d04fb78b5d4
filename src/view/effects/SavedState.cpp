/*
 * Snapshots an animator's parameters and a transform's placement so that they can be written back
 * later. SaveParam fills a list of hash, type and value from the live animator, and OnEnable plays
 * that list back; OnDisable takes a fresh snapshot first when autoSaveWhenDisable is set. The
 * transform struct holds either a local or a world placement without recording which, so a copy
 * has to go back through the setter of its own space.
 */
#include "view/effects/SavedState.h"

#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"

namespace view {

void SaveAnimatorParam::Awake() {
    if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
}

void SaveAnimatorParam::SaveParam() {
    // SaveParam is public and can run before Awake has bound the reference, so it binds here too.
    if (!animator) animator = engine::Ref<engine::Animator>(GetComponent<engine::Animator>());
    engine::Animator* a = animator.Get();
    if (!a) throw std::logic_error("SaveAnimatorParam on an object without an animator");
    // Cleared before the controller check: an animator without a controller ends with an empty
    // snapshot, and the next OnEnable writes nothing.
    saveParamList.clear();
    if (!a->Controller()) return;
    for (const engine::AnimatorParameter& p : a->Controller()->parameters) {
        const int hash = engine::Animator::StringToHash(p.name);
        switch (p.type) {
            case engine::AnimatorParameterType::Float: saveParamList.push_back({hash, p.type, a->GetFloat(hash)}); break;
            case engine::AnimatorParameterType::Int: saveParamList.push_back({hash, p.type, a->GetInteger(hash)}); break;
            case engine::AnimatorParameterType::Bool: saveParamList.push_back({hash, p.type, a->GetBool(hash)}); break;
            case engine::AnimatorParameterType::Trigger: break;
        }
    }
}

void SaveAnimatorParam::OnEnable() {
    engine::Animator* a = animator.Get();
    if (!a) return;
    for (const AnimatorParam& p : saveParamList) {
        // The stored type picks the variant's alternative; a mismatch between the two would make
        // std::get throw std::bad_variant_access.
        switch (p.type) {
            case engine::AnimatorParameterType::Bool: a->SetBool(p.nameHash, std::get<bool>(p.data)); break;
            case engine::AnimatorParameterType::Int: a->SetInteger(p.nameHash, std::get<int>(p.data)); break;
            case engine::AnimatorParameterType::Float: a->SetFloat(p.nameHash, std::get<float>(p.data)); break;
            case engine::AnimatorParameterType::Trigger: break;
        }
    }
}

void SaveAnimatorParam::OnDisable() {
    // The animator check keeps a disable from reaching SaveParam's throw. Without the flag, the
    // last explicit SaveParam stays the snapshot.
    if (autoSaveWhenDisable && animator) SaveParam();
}

void SaveTransformData::LocalCopy(const engine::Transform& tra) {
    position = tra.LocalPosition();
    rotation = tra.LocalRotation();
    scale = tra.LocalScale();
}

void SaveTransformData::WorldCopy(const engine::Transform& tra) {
    position = tra.Position();
    rotation = tra.Rotation();
    // Scale stays local even here, because Set writes it back with SetLocalScale.
    scale = tra.LocalScale();
}

void SaveTransformData::Set(engine::Transform& tra) const {
    tra.SetPosition(position);
    tra.SetRotation(rotation);
    tra.SetLocalScale(scale);
}

void SaveTransformData::LocalSet(engine::Transform& tra) const {
    tra.SetLocalPosition(position);
    tra.SetLocalRotation(rotation);
    tra.SetLocalScale(scale);
}

void RegisterSavedStateClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<SaveAnimatorParam>();
    registry.Register<SerializeBoxColliderSize>();
    registry.Register<SerializeBoxColliderSizeForWallAir>();
    registry.Register<MarkGizmos>();
}

}  // namespace view
