#include "view/effects/FollowEffects.h"

#include <algorithm>
#include <typeinfo>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "view/render/RenderControllers.h"

namespace view {

void FollowEffect::DescribeFields(engine::FieldList<FollowEffect>& f) { f.Add("isMirror", &FollowEffect::isMirror); }

void FollowEffect::Awake() { localScale_ = GetTransform().LocalScale(); }

void FollowEffect::Init(const battle::BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const battle::PropertyHolderCloneData*>(&cloneData);
    if (!record) {
        engine::Logger::Error(std::string("FollowEffect ") + typeid(cloneData).name());
        return;
    }
    battle::PropertyHolder* h = record->holder.Get();
    holder_ = engine::Ref<battle::PropertyHolder>(h);
    if (!h) return;
    engine::Transform* parent = &h->GetTransform();
    if (isMirror) {
        if (auto* rc = h->GetComponent<BaseCharacterRenderController>(); rc && rc->renderTra()) parent = rc->renderTra();
    }
    GetTransform().SetParent(parent, true);
    GetTransform().SetLocalPosition({0, 0, 0});
    GetTransform().SetLocalScale(localScale_);
    h->followObjSet.emplace_back(&GetGameObject());
}

void FollowEffect::ResetObj() {
    battle::PropertyHolder* h = holder_.Get();
    if (!h) {
        engine::Logger::Error("Follow Effect Holder null");
        return;
    }
    std::erase_if(h->followObjSet, [this](const engine::Ref<engine::Object>& o) { return o.Get() == &GetGameObject() || !o; });
    GetTransform().SetParent(nullptr, true);
    holder_ = engine::Ref<battle::PropertyHolder>();
}

void FollowEffect2::Init(const battle::BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const FollowEffect2CloneData*>(&cloneData);
    if (!record) return;
    followTra_ = record->followTra;
    offset_ = record->offset;
    Follow();
}

void FollowEffect2::Follow() {
    const engine::Transform* target = followTra_.Get();
    if (!target) return;
    const engine::Vector3 p = target->Position();
    GetTransform().SetPosition({p.x + offset_.x, p.y + offset_.y, p.z + offset_.z});
}

void RegisterFollowEffectClasses() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<FollowEffect>();
    registry.Register<FollowEffect2>();
}

}  // namespace view
