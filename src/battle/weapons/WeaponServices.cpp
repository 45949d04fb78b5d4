/*
 * The default weapon services: templates are found by registered path, and objects are made and
 * destroyed directly through the lockstep manager or the engine world. SyncInstantiate notes each
 * capped object by its instance id, and SyncReturn uses that note to give the count back, so
 * capped objects must leave through SyncReturn.
 */
#include "battle/weapons/WeaponServices.h"

#include "platform/engine/World.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons {

namespace {
WeaponServices* installed = nullptr;
}  // namespace

WeaponServices& WeaponServices::Get() {
    static WeaponServices fallback;
    return installed ? *installed : fallback;
}

// Only the pointer is kept, so the services must be replaced or reset with nullptr before they are
// destroyed.
void WeaponServices::Set(WeaponServices* services) { installed = services; }

const engine::GameObject* WeaponServices::LoadTemplate(const std::string& path) {
    const auto it = templates_.find(path);
    return it == templates_.end() ? nullptr : it->second;
}

engine::GameObject* WeaponServices::SyncInstantiate(const std::string& path, const sim::TDVector2& position, sim::FP rotation,
                                                    sim::FP delay, CheckNumLimitHelper* cap) {
    // The cap is asked before anything is made, but counted only once the object exists, so a
    // failed spawn takes no place under it.
    if (cap != nullptr && !cap->CanInstantiate()) return nullptr;
    const engine::GameObject* t = LoadTemplate(path);
    sim::TandemManager* m = sim::TandemManager::Instance();
    if (t == nullptr || m == nullptr) return nullptr;
    engine::GameObject* go = delay != sim::FP::Zero ? m->SyncedInstantiate2D(*t, position, rotation, delay)
                                                    : m->SyncedInstantiate2D(*t, position, rotation);
    if (go == nullptr) return nullptr;
    // The lockstep places the engine object only; the simulated pose is the exact one.
    if (auto* t2 = go->GetComponent<sim::TDTransform2D>()) {
        t2->SetPosition(position);
        t2->SetRotation(rotation);
    }
    if (cap != nullptr) {
        cap->AddLimitNum();
        // The cap's index is stored as it is now, because it may have changed by the time the
        // object returns. The cap must outlive the entry.
        capped_[go->InstanceId()] = {cap, cap->index};
    }
    return go;
}

void WeaponServices::SyncReturn(engine::GameObject& object) {
    if (const auto it = capped_.find(object.InstanceId()); it != capped_.end()) {
        it->second.first->ReduceLimitNumFor(it->second.second);
        // With the entry gone, a second return of the same object cannot lower the count twice.
        capped_.erase(it);
    }
    if (sim::TandemManager* m = sim::TandemManager::Instance()) m->SyncedDestroy(object);
}

engine::GameObject* WeaponServices::InstantiateLocal(const std::string& path) {
    const engine::GameObject* t = LoadTemplate(path);
    if (t == nullptr) return nullptr;
    return &engine::World::Current().Instantiate(*t);
}

void WeaponServices::DestroyLocal(engine::GameObject& object) { engine::World::Current().Destroy(object); }

}  // namespace battle::weapons
