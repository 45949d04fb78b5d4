/*
 * Answers the spawn skills' questions about the match and makes their launchers and bullets. The
 * methods start from a holder index and a skill user, and use the holder, the user's object or
 * both to find positions, masks and scales. Templates and spawned objects come from whichever
 * WeaponServices is installed at the time of the call. Install has to run before spawn skills look
 * for their world.
 */
#include "battle/weapons/WeaponSpawnWorld.h"

#include <stdexcept>

#include "battle/weapons/CastItems.h"
#include "battle/characters/CharacterServices.h"
#include "battle/skills/CreatePrefabSkill.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseLauncher.h"
#include "battle/weapons/WeaponServices.h"
#include "config/tables/LauncherConfig.h"
#include "core/utils/UtilsMath.h"
#include "sim/broadphase/FastPhysicsTrigger.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

namespace {
// Removes the const under which the user's object is stored, as callers need its components
// mutable. Null stays null and is left for the caller to test.
engine::GameObject* UserObject(const skills::SkillUser& user) {
    return const_cast<engine::GameObject*>(static_cast<const engine::GameObject*>(user.object));
}
}  // namespace

WeaponSpawnWorld& WeaponSpawnWorld::Instance() {
    static WeaponSpawnWorld world;
    return world;
}

void WeaponSpawnWorld::Install() {
    skills::RegisterCreatePrefabSkill();
    skills::SpawnWorld::Set(&Instance());
    InstallCastDamageItems();
}

std::unique_ptr<skills::ISkillLauncher> WeaponSpawnWorld::CreateLauncher(const std::string& launcherId) {
    const auto row = config::LauncherConfig::Current().Get(launcherId);
    engine::GameObject* go = WeaponServices::Get().InstantiateLocal(row->LauncherPath);
    BaseLauncher* launcher = go ? go->GetComponent<BaseLauncher>() : nullptr;
    // A path that yields no object and an object without a BaseLauncher both end here, so a
    // returned handle refers to a real launcher.
    if (launcher == nullptr) throw std::logic_error("launcher template " + row->LauncherPath + " has no launcher");
    return std::make_unique<LauncherHandle>(*launcher);
}

std::vector<skills::SpawnPoint> WeaponSpawnWorld::SpawnPoints(const skills::SkillUser& user) {
    std::vector<skills::SpawnPoint> points;
    engine::GameObject* object = UserObject(user);
    if (object == nullptr) return points;
    for (engine::GameObject* child : object->Children()) {
        if (child->Name() != "BornPos") continue;
        // A matching child without a follow transform gives no point. Several matching children
        // each give one, in child order, so the result may be empty or hold many.
        if (auto* f = child->GetComponent<sim::TDFollowTransform2D>()) points.push_back({f->position(), f->rotation()});
    }
    return points;
}

// A holder comes first, then a trap component on the user's object, then its bullet; null means
// none was found. The result is not owned by the caller. The holder output is set in every case,
// to null when the index has no holder.
IAttackLayerMask* WeaponSpawnWorld::AttackLayerMask(int holderIndex, const skills::SkillUser& user,
                                                   engine::Ref<PropertyHolder>& holder) {
    PropertyHolder* h = BaseLauncher::HolderOf(holderIndex);
    holder = engine::Ref<PropertyHolder>(h);
    if (h != nullptr) {
        // The one holderMask_ serves every holder, so the returned pointer speaks for this holder
        // only until the next call that finds one.
        holderMask_.holder = holder;
        return &holderMask_;
    }
    engine::GameObject* object = UserObject(user);
    if (object == nullptr) return nullptr;
    for (engine::Component* c : object->GetComponents<engine::Component>()) {
        if (auto* trap = dynamic_cast<ILauncherTrap*>(c)) return trap;
    }
    return object->GetComponent<BaseBullet>();
}

FP WeaponSpawnWorld::BulletScale(int holderIndex, const skills::SkillUser& user) {
    if (engine::GameObject* object = UserObject(user)) {
        // A bullet's own scale replaces the holder's and is not multiplied with it: a bullet at 2
        // from a holder at 1.5 gives 2, not 3.
        if (const auto* b = object->GetComponent<BaseBullet>(); b && user.kind == skills::SkillUserKind::Bullet) return b->scaleMul;
    }
    if (const PropertyHolder* h = BaseLauncher::HolderOf(holderIndex)) return h->bulletScaleMul;
    return FP(1);
}

// A nonzero height on the bullet wins over the trigger's, and 1 is the answer when the template is
// missing or has neither.
FP WeaponSpawnWorld::TemplateTriggerHeight(const std::string& templateName) {
    const engine::GameObject* t = WeaponServices::Get().LoadTemplate(templateName);
    if (t == nullptr) return FP(1);
    if (const auto* b = t->GetComponent<BaseBullet>(); b && b->triggerHeight != 0) return core::Utils::ToMilliFP(b->triggerHeight);
    if (const auto* trigger = t->GetComponent<sim::FastPhysicsTrigger>()) return trigger->size.y;
    return FP(1);
}

void WeaponSpawnWorld::ShowCircleWarning(const TDVector2& position, engine::GameObject* spawned, FP time) {
    if (spawned != nullptr) ShowSpawnWarning(position, *spawned, time);
}

void WeaponSpawnWorld::ShowSpawnWarning(const TDVector2& position, const engine::GameObject& spawned, FP time) {
    // Without a view hook nothing is shown; the spawn itself does not depend on it.
    if (!skills::SkillWorld::viewGroundWarning) return;
    const auto* bullet = spawned.GetComponent<BaseBullet>();
    if (bullet == nullptr) return;
    TDVector2 size(FP(1), FP(1));
    // Both bullet sides must be nonzero to count. With width 500 and height 0 the trigger's size
    // is used, or 1 by 1 when there is no trigger.
    if (bullet->triggerWidth != 0 && bullet->triggerHeight != 0) {
        size = TDVector2(core::Utils::ToMilliFP(bullet->triggerWidth), core::Utils::ToMilliFP(bullet->triggerHeight));
    } else if (const auto* trigger = spawned.GetComponent<sim::FastPhysicsTrigger>()) {
        size = trigger->size;
    }
    // The circle template (warning effect type 2), owned by no skill: it goes with its time.
    skills::SkillWorld::viewGroundWarning(nullptr, 2, position, size, FP::Zero, time);
}

engine::GameObject* WeaponSpawnWorld::Spawn(const std::string& templateName, const TDVector2& position, FP rotation, FP delay,
                                            CheckNumLimitHelper* cap, const BaseCloneData& record) {
    engine::GameObject* go = WeaponServices::Get().SyncInstantiate(templateName, position, rotation, delay, cap);
    if (go == nullptr) return nullptr;
    // Every component that takes clone data gets the same record, after the object has been
    // placed. A refused or failed spawn returns earlier, so no receiver is initialised.
    for (ICloneObj* receiver : go->GetComponents<ICloneObj>()) receiver->Init(record);
    return go;
}

// The centre is the hook's position if it has one, else the holder's, else that of a trap user.
// With none of these the answer is false and done is not called. Otherwise done runs once, before
// this returns, so it may use the caller's locals.
bool WeaponSpawnWorld::FindSpawnSpots(int holderIndex, const skills::SkillUser& user,
                                      const skills::SkillPosRotHookData* hookData, const std::string& templateName,
                                      int count, std::function<void(const std::vector<TDVector2>&)> done) {
    TDVector2 around;
    if (hookData != nullptr && hookData->IsHookPos()) {
        around = hookData->pos;
    } else if (PropertyHolder* h = BaseLauncher::HolderOf(holderIndex)) {
        around = h->pos();
    } else if (engine::GameObject* object = UserObject(user); object != nullptr && user.kind == skills::SkillUserKind::Trap) {
        const auto* t = object->GetComponent<sim::TDTransform2D>();
        around = t ? const_cast<sim::TDTransform2D*>(t)->position() : TDVector2();
    } else {
        return false;
    }
    TDVector2 size(FP(1), FP(1));
    if (const engine::GameObject* t = WeaponServices::Get().LoadTemplate(templateName)) {
        if (const auto* trigger = t->GetComponent<sim::FastPhysicsTrigger>()) size = trigger->size;
    }
    std::vector<TDVector2> spots;
    // Each search uses the same centre and size, and the list ends with exactly count entries: if
    // the second of three fails, it holds a found spot, the centre, and another found spot. Spots
    // may coincide. A count of 0 passes an empty list and still returns true.
    for (int i = 0; i < count; ++i) {
        TDVector2 spot;
        // A failed placement falls back to the centre, as the legal-position search pads its answer.
        if (!CharacterServices::Get().CalculateLegalPosition(around, size, spot)) spot = around;
        spots.push_back(spot);
    }
    done(spots);
    return true;
}

void WeaponSpawnWorld::HandleAttackerSide(BaseDamage& damage, int holderIndex) {
    PropertyHolder* h = BaseLauncher::HolderOf(holderIndex);
    if (h == nullptr) return;
    const std::optional<AimAngles> aim = AimOf(*h);
    // A holder without aim angles is handled with both rotations at zero; with no holder the
    // damage is left untouched.
    const FP facing = aim ? aim->direction1RotationZ : FP::Zero;
    const FP move = aim ? aim->moveRotationZ : FP::Zero;
    damage.HandleStateAndMoveSpeed(h, facing, move);
}

int WeaponSpawnWorld::NextIndex() { return WeaponServices::Get().GetIndex(); }

}  // namespace battle::weapons
