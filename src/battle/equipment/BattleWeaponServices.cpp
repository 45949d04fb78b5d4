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
#include "platform/engine/ComponentRegistry.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::equipment {

BattleWeaponServices::BattleWeaponServices(TemplateLoader loader) : loader_(std::move(loader)) {}

BattleWeaponServices::~BattleWeaponServices() {
    if (&WeaponServices::Get() == this) Uninstall();
}

void BattleWeaponServices::Install() {
    RegisterTemplateClasses();
    WeaponServices::Set(this);
    weapons::WeaponSpawnWorld::Install();
}

void BattleWeaponServices::Uninstall() {
    WeaponServices::Set(nullptr);
    skills::SpawnWorld::Set(nullptr);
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
