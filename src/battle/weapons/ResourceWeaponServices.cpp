/*
 * Passes the weapons' requests for templates, synced objects and local objects on to the one
 * GameResourceManager. A synced spawn can carry a number-limit helper, which is first wrapped in
 * an adapter of the type the manager takes.
 */
#include "battle/weapons/ResourceWeaponServices.h"

#include "sim/lockstep/TDTransform2D.h"

namespace battle::weapons {

resources::ICheckNumLimitHelper* ResourceWeaponServices::Adapter(CheckNumLimitHelper* cap) {
    if (cap == nullptr) return nullptr;
    // The lookup adds an empty slot for a new helper and the next line fills it, so later spawns
    // with the same helper share one adapter.
    auto& slot = adapters_[cap];
    if (!slot) slot = std::make_unique<CapAdapter>(*cap);
    return slot.get();
}

const engine::GameObject* ResourceWeaponServices::LoadTemplate(const std::string& path) {
    return resources::GameResourceManager::Instance().LoadSync(path);
}

engine::GameObject* ResourceWeaponServices::SyncInstantiate(const std::string& path, const sim::TDVector2& position,
                                                            sim::FP rotation, sim::FP delay, CheckNumLimitHelper* cap) {
    auto& grm = resources::GameResourceManager::Instance();
    // A zero delay selects the overload without one, which also takes player info, left empty
    // here.
    engine::GameObject* go = delay != sim::FP::Zero ? grm.LoadSyncAndSyncInstantiate(path, position, rotation, delay, Adapter(cap))
                                                    : grm.LoadSyncAndSyncInstantiate(path, position, rotation, Adapter(cap), std::shared_ptr<sim::TDPlayerInfo>{});
    if (go == nullptr) return nullptr;
    // Objects without a simulated transform are returned without this pose step.
    if (auto* t2 = go->GetComponent<sim::TDTransform2D>()) {
        t2->SetPosition(position);
        t2->SetRotation(rotation);
    }
    return go;
}

void ResourceWeaponServices::SyncReturn(engine::GameObject& object) { resources::GameResourceManager::Instance().SyncReturn(object); }

engine::GameObject* ResourceWeaponServices::InstantiateLocal(const std::string& path) {
    return resources::GameResourceManager::Instance().LoadSyncAndInstantiate(path);
}

void ResourceWeaponServices::DestroyLocal(engine::GameObject& object) {
    resources::GameResourceManager::Instance().DestroyGameObject(object);
}

}  // namespace battle::weapons
