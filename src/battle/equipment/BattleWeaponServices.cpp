#include "battle/equipment/BattleWeaponServices.h"

#include "battle/weapons/SkillAreaDamage.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseBulletMatrix.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/weapons/GroundStabLauncher.h"
#include "battle/weapons/NormalBulletLauncher.h"
#include "battle/weapons/WeaponSpawnWorld.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/characters/InputControllers.h"
#include "battle/skills/LauncherSeam.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/ComponentRegistry.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment {

BattleWeaponServices::BattleWeaponServices(TemplateLoader loader) : loader_(std::move(loader)) {}

BattleWeaponServices::~BattleWeaponServices() {
    if (&WeaponServices::Get() == this) Uninstall();
    Unhook();
    *alive_ = false;
}

void BattleWeaponServices::Install() {
    RegisterTemplateClasses();
    WeaponServices::Set(this);
    weapons::WeaponSpawnWorld::Install();
    if (!hooked_) {
        hooked_ = true;
        *alive_ = true;
        sim::TandemManager::onStepUpdateEndAction = TickEndHook{sim::TandemManager::onStepUpdateEndAction, alive_, this};
    }
}

void BattleWeaponServices::TickEndHook::operator()() const {
    if (previous) previous();
    if (*alive) self->OnTickEnd();
}

void BattleWeaponServices::Uninstall() {
    WeaponServices::Set(nullptr);
    skills::SpawnWorld::Set(nullptr);
    Unhook();
}

void BattleWeaponServices::Unhook() {
    if (!hooked_) return;
    hooked_ = false;
    // Still the handler itself: put back what was there; one chained in after it keeps it
    // inside, as a step that only calls what came before.
    const auto* hook = sim::TandemManager::onStepUpdateEndAction.target<TickEndHook>();
    if (hook != nullptr && hook->self == this) {
        sim::TandemManager::onStepUpdateEndAction = hook->previous;
        return;
    }
    *alive_ = false;
    alive_ = std::make_shared<bool>(true);
}

void BattleWeaponServices::RegisterTemplateClasses() {
    engine::ComponentRegistry& r = engine::ComponentRegistry::Global();
    r.TypeOf<sim::TDTransform2D>();
    r.TypeOf<sim::TDFollowTransform2D>();
    r.TypeOf<sim::FastPhysicsItem>();
    r.TypeOf<sim::FastPhysicsTrigger>();
    r.TypeOf<weapons::BaseBullet>();
    r.TypeOf<weapons::BaseBulletMatrix>();
    r.TypeOf<weapons::BulletWeapon>();
    r.TypeOf<weapons::KnifeWeapon>();
    r.TypeOf<weapons::NormalBulletLauncher>();
    r.TypeOf<weapons::GroundStabLauncher>();
    r.TypeOf<weapons::TargetGroundStabLauncher>();
    r.TypeOf<EquipmentManager>();
    // The hero aims its weapon with the pointer controller.
    r.TypeOf<PCInputController>();
}

const engine::GameObject* BattleWeaponServices::LoadTemplate(const std::string& path) {
    if (const engine::GameObject* registered = WeaponServices::LoadTemplate(path)) return registered;
    auto found = loaded_.find(path);
    if (found == loaded_.end()) found = loaded_.emplace(path, loader_ ? loader_(path) : nullptr).first;
    return found->second;
}

namespace {

// Calls f on each pool part of the object and its children, in their order. A bullet is taken
// and given back many times a tick, so the parts go into kept lists; a part's start may take
// another object from a pool, which then takes a list of its own.
template <class F>
void ForEachPoolPart(const engine::GameObject& object, F&& f) {
    thread_local std::vector<std::vector<core::IPoolObj*>> spares;
    std::vector<core::IPoolObj*> parts;
    if (!spares.empty()) {
        parts.swap(spares.back());
        spares.pop_back();
    }
    parts.clear();
    object.VisitHierarchy([&parts](engine::GameObject& go) { go.AppendComponents(parts); });
    for (core::IPoolObj* part : parts) f(part);
    parts.clear();
    spares.push_back(std::move(parts));
}

template <class T>
bool HasInHierarchy(const engine::GameObject& object) {
    bool found = false;
    object.VisitHierarchy([&found](engine::GameObject& go) { found = found || go.GetComponent<T>() != nullptr; });
    return found;
}

// Only what can be made as new again goes back: a bullet (its reset is the simulated one) with no
// lockstep body. Whether an object goes back is decided by simulated parts alone, so a peer that
// draws (its view parts are pool parts too) pools exactly what a headless one does.
bool Poolable(const engine::GameObject& object) {
    return HasInHierarchy<weapons::BaseBullet>(object) && !HasInHierarchy<sim::TDCollider2D>(object);
}

}  // namespace

BattleWeaponServices::Pools* BattleWeaponServices::CurrentPools() {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    if (!manager) return nullptr;
    const auto [it, made] = pools_.try_emplace(manager);
    if (made) {
        // Room for the bullets of a busy tick from the start: the two lists trade places each
        // tick, so each would otherwise grow to every new peak.
        constexpr std::size_t kTakenATick = 64;
        it->second.restart.reserve(kTakenATick);
        it->second.restarting.reserve(kTakenATick);
    }
    return &it->second;
}

std::size_t BattleWeaponServices::PooledCount(const std::string& path) const {
    const auto pools = pools_.find(sim::TandemManager::Instance());
    if (pools == pools_.end()) return 0;
    const auto free = pools->second.free.find(path);
    if (free == pools->second.free.end()) return 0;
    std::size_t n = 0;
    for (const auto& ref : free->second) n += ref.Get() != nullptr ? 1 : 0;
    return n;
}

engine::GameObject* BattleWeaponServices::TakeFromPool(Pools& pools, const std::string& path) {
    const auto free = pools.free.find(path);
    while (free != pools.free.end() && !free->second.empty()) {
        engine::GameObject* go = free->second.back().Get();
        free->second.pop_back();
        // An object that went with its scene is forgotten.
        if (go != nullptr) return go;
    }
    return nullptr;
}

engine::GameObject* BattleWeaponServices::SyncInstantiate(const std::string& path, const sim::TDVector2& position,
                                                          sim::FP rotation, sim::FP delay, CheckNumLimitHelper* cap) {
    if (cap != nullptr && !cap->CanInstantiate()) return nullptr;
    Pools* pools = CurrentPools();
    if (pools == nullptr) return nullptr;
    engine::GameObject* go = TakeFromPool(*pools, path);
    if (go != nullptr) {
        engine::Ref<engine::GameObject> ref(go);
        if (delay == sim::FP::Zero) go->SetActive(true);
        if (auto* t2 = go->GetComponent<sim::TDTransform2D>()) {
            t2->SetPosition(position);
            t2->SetRotation(rotation);
        }
        ForEachPoolPart(*go, [](core::IPoolObj* part) { part->PoolStartImmediately(); });
        if (delay == sim::FP::Zero) {
            pools->restart.push_back(ref);
        } else if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
            // Counted at once, active in the simulation after the delay.
            const sim::TandemManager* manager = sim::TandemManager::Instance();
            timer->SetTimer([this, ref, manager, alive = alive_](int) {
                engine::GameObject* g = ref.Get();
                const auto owner = pools_.find(manager);
                if (!*alive || g == nullptr || owner == pools_.end()) return;
                const auto made = owner->second.made.find(g->InstanceId());
                if (made == owner->second.made.end() || !made->second.inUse) return;
                g->SetActive(true);
                owner->second.restart.push_back(ref);
            }, delay);
        }
    } else {
        go = WeaponServices::SyncInstantiate(path, position, rotation, delay, nullptr);
        if (go == nullptr) return nullptr;
    }
    Made& made = pools->made[go->InstanceId()];
    made.path = &pools->free.try_emplace(path).first->first;
    made.inUse = true;
    made.cap = cap;
    made.capIndex = cap != nullptr ? cap->index : -1;
    if (cap != nullptr) cap->AddLimitNum();
    return go;
}

void BattleWeaponServices::SyncReturn(engine::GameObject& object) {
    Pools* pools = CurrentPools();
    const auto found = pools != nullptr ? pools->made.find(object.InstanceId()) : decltype(pools->made.end()){};
    if (pools == nullptr || found == pools->made.end()) return WeaponServices::SyncReturn(object);
    Made& made = found->second;
    if (!made.inUse) return;  // back already
    made.inUse = false;
    if (made.cap != nullptr) made.cap->ReduceLimitNumFor(made.capIndex);
    made.cap = nullptr;
    made.capIndex = -1;
    std::erase_if(pools->restart, [&object](const engine::Ref<engine::GameObject>& r) { return r.Get() == &object; });
    if (!Poolable(object)) {
        pools->made.erase(found);
        return WeaponServices::SyncReturn(object);
    }
    sim::StateTracker::BeforeDestroyObject(&object);
    if (sim::TandemManager* manager = sim::TandemManager::Instance()) manager->SyncedDisableBehaviour(object, true);
    object.SetActive(false);
    ForEachPoolPart(object, [](core::IPoolObj* part) { part->ResetObj(); });
    pools->free[*made.path].emplace_back(&object);
}

void BattleWeaponServices::OnTickEnd() {
    Pools* pools = CurrentPools();
    if (pools == nullptr || pools->restart.empty()) return;
    // The two lists trade places, each keeping its room: what the starts take goes to the next tick.
    std::vector<engine::Ref<engine::GameObject>>& list = pools->restarting;
    list.clear();
    list.swap(pools->restart);
    sim::TandemManager* manager = sim::TandemManager::Instance();
    for (const auto& ref : list) {
        engine::GameObject* go = ref.Get();
        if (go == nullptr) continue;
        if (auto* t2 = go->GetComponent<sim::TDTransform2D>()) t2->ForceSetPosition();
        ForEachPoolPart(*go, [](core::IPoolObj* part) { part->PoolStart(); });
        manager->SyncedRestartBehaviour(*go, true);
    }
    list.clear();
}

skills::SkillWorld* BattleWeaponServices::SkillWorld() {
    sim::TandemManager* manager = sim::TandemManager::Instance();
    if (manager == nullptr || manager->GetTimer() == nullptr) return nullptr;
    std::unique_ptr<skills::SkillWorld>& world = worlds_[manager];
    if (!world) {
        world = std::make_unique<skills::SkillWorld>();
        world->characters = &characters_;
        world->now = [] { return sim::TandemManager::Time(); };
        world->ticks = [] { return sim::TandemManager::Ticks(); };
        world->castDamageFactory = weapons::AreaCastDamageFactory();
    }
    // A later level's manager may live where an earlier one did: its timer is the current one.
    world->timer = manager->GetTimer();
    world->lockedTimeStep = sim::TandemManager::DeltaTime();
    return world.get();
}

int BattleWeaponServices::LocalPlayerHolderIndex() {
    const auto local = sim::TandemManager::LocalPlayer();
    return local ? local->id : 0;
}

}  // namespace battle::equipment
