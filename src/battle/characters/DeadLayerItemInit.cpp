#include "battle/characters/DeadLayerItemInit.h"

#include "battle/characters/PropertyHolder.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle {

void DeadLayerItemInit::Awake() { fastPhysicsItem_ = GetComponent<sim::FastPhysicsItem>(); }

void DeadLayerItemInit::Init(const BaseCloneData& cloneData) {
    const auto* data = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    PropertyHolder* h = data ? data->holder.Get() : nullptr;
    if (!h || !fastPhysicsItem_) return;
    fastPhysicsItem_->customData = engine::Ref<engine::Object>(h);
    engine::Ref<PropertyHolder> holder(h);
    // The item follows the player while it lies there; a player gone meanwhile leaves it at the origin.
    fastPhysicsItem_->getPos = [holder] {
        PropertyHolder* p = holder.Get();
        sim::TDTransform2D* t = p ? p->tdTransform2D() : nullptr;
        return t ? t->position() : sim::TDVector2();
    };
    fastPhysicsItem_->getRot = [holder] {
        PropertyHolder* p = holder.Get();
        sim::TDTransform2D* t = p ? p->tdTransform2D() : nullptr;
        return t ? t->rotation() : sim::FP::Zero;
    };
    if (const auto* own = h->GetComponent<sim::FastPhysicsItem>()) {
        fastPhysicsItem_->SetSize(own->Size());
        fastPhysicsItem_->isStatic = own->isStatic;
    }
}

void DeadLayerItemInit::ResetObj() {
    if (!fastPhysicsItem_) return;
    fastPhysicsItem_->customData = nullptr;
    // Back to the marker's own transform: an empty source would fail when the item is read.
    sim::FastPhysicsItem* item = fastPhysicsItem_;
    item->getPos = [item] {
        sim::TDTransform2D* t = item->tdTransform2D();
        return t ? t->position() : sim::TDVector2();
    };
    item->getRot = [item] {
        sim::TDTransform2D* t = item->tdTransform2D();
        return t ? t->rotation() : sim::FP::Zero;
    };
}

}  // namespace battle
