/*
 * Finds holders by index or by collider, and picks which registry a caller gets: the one on the
 * lockstep manager's object, or a process-wide one when there is no manager. Both maps keep engine
 * references, so an entry whose reference reads null answers a lookup just as a missing one does.
 */
#include "battle/characters/PropertyManager.h"

#include <stdexcept>
#include <string>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

namespace {
PropertyManager& Fallback() {
    static PropertyManager registry;
    return registry;
}
}  // namespace

PropertyManager& PropertyManager::Instance() {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    if (!manager) return Fallback();
    // Looked up again on each call, so a caller that got the fallback before the manager existed
    // must ask again to reach the manager's registry.
    engine::GameObject& object = manager->GetGameObject();
    if (auto* host = object.GetComponent<PropertyManagerHost>()) return host->registry;
    return object.AddComponent<PropertyManagerHost>().registry;
}

void PropertyManager::ResetFallbackForTesting() { Fallback() = PropertyManager(); }

PropertyHolder* PropertyManager::GetHolder(int holderIndex) const {
    auto it = propertyDic_.find(holderIndex);
    return it == propertyDic_.end() ? nullptr : it->second.Get();
}

PropertyHolder* PropertyManager::GetHolderByCollider(const engine::Component* collider) const {
    auto it = colliderHolderDic_.find(collider);
    return it == colliderHolderDic_.end() ? nullptr : it->second.Get();
}

void PropertyManager::UpdateArea() {
    // A holder must not unregister itself from within its UpdateArea, since erasing the current
    // entry would invalidate this loop's iterator.
    for (const auto& [i, holder] : propertyDic_) {
        if (PropertyHolder* h = holder.Get()) (void)h->UpdateArea();
    }
}

// The last registration of an index wins without an error, unlike RegisterCollider; Unregister
// therefore checks whose entry it is.
void PropertyManager::Register(int holderIndex, PropertyHolder& holder) { propertyDic_[holderIndex] = &holder; }

void PropertyManager::Unregister(int holderIndex, const PropertyHolder& holder) {
    auto it = propertyDic_.find(holderIndex);
    // A later holder that took the same index keeps its entry.
    if (it != propertyDic_.end() && (it->second.Get() == &holder || !it->second)) propertyDic_.erase(it);
}

void PropertyManager::RegisterCollider(const engine::Component& collider, PropertyHolder& holder) {
    // A refused emplace leaves the first holder's entry in place, so the throw changes nothing.
    if (!colliderHolderDic_.emplace(&collider, &holder).second) {
        throw std::invalid_argument("An item with the same key has already been added. Key: " +
                                    collider.GetGameObject().Name());
    }
}

void PropertyManager::UnregisterCollider(const engine::Component* collider) { colliderHolderDic_.erase(collider); }

}  // namespace battle
