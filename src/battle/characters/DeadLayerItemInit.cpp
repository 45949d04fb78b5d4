#include "battle/characters/DeadLayerItemInit.h"

#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle {

void DeadLayerItemInit::Awake() {
    fastPhysicsItem_ = engine::Ref<sim::FastPhysicsItem>(GetComponent<sim::FastPhysicsItem>());
}

void DeadLayerItemInit::Init(const BaseCloneData& cloneData) {
    const auto* record = dynamic_cast<const PropertyHolderCloneData*>(&cloneData);
    PropertyHolder* h = record ? record->holder.Get() : nullptr;
    if (!h) throw std::invalid_argument("DeadLayerItemInit: the clone data carries no holder");
    sim::FastPhysicsItem* item = fastPhysicsItem_.Get();
    if (!item) return;
    item->customData = engine::Ref<engine::Object>(h);
    engine::Ref<PropertyHolder> holder(h);
    item->getPos = [holder]() -> sim::TDVector2 {
        PropertyHolder* p = holder.Get();
        sim::TDTransform2D* t = p ? p->tdTransform2D() : nullptr;
        return t ? t->position() : sim::TDVector2{};
    };
    item->getRot = [holder]() -> sim::FP {
        PropertyHolder* p = holder.Get();
        sim::TDTransform2D* t = p ? p->tdTransform2D() : nullptr;
        return t ? t->rotation() : sim::FP::Zero;
    };
    if (const auto* own = h->GetComponent<sim::FastPhysicsItem>()) {
        item->size = own->size;
        item->isStatic = own->isStatic;
    }
}

void DeadLayerItemInit::ResetObj() {
    sim::FastPhysicsItem* item = fastPhysicsItem_.Get();
    if (!item) return;
    item->customData = engine::Ref<engine::Object>();
    item->getPos = nullptr;
    item->getRot = nullptr;
}

}  // namespace battle
