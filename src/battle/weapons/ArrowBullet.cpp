/*
 * Both bullets replace parts of the BaseBullet life cycle. The arrow changes what happens after
 * its end has begun, delaying the return by timer. The ice field has its own synced start and
 * handles contact in the stay callback, where CanBeDamage decides whether a target is hit.
 */
#include "battle/weapons/ArrowBullet.h"

#include "battle/characters/BaseHealth.h"
#include "battle/weapons/WeaponServices.h"
#include "core/utils/UtilsMath.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons {

using sim::FP;
using sim::TDVector2;

const FP ArrowBullet::hitDestroyTime = FP(2);

void ArrowBullet::Destroy(bool isBecauseOfLiveTime) {
    // False means there is nothing more to do here, so no second return is scheduled.
    if (!BeginDestroy()) return;
    if (isBecauseOfLiveTime) {
        FinishDestroy();
        return;
    }
    // Stuck where it hit: visible for hitDestroyTime, longer (hidden) while its skills run.
    if (fastPhysicsTrigger) fastPhysicsTrigger->isDisable = true;
    // -1 stands for no minimum time, and the arrow goes back after hitDestroyTime alone.
    if (atLeastDestroyTime == FP(-1)) {
        ReturnAfter(hitDestroyTime);
        return;
    }
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        engine::Ref<ArrowBullet> self(this);
        timer->SetTimer(
            [self](int) {
                if (ArrowBullet* a = self.Get()) a->isHidden = true;
            },
            hitDestroyTime);
    }
    // At time 10 with atLeastDestroyTime 13, the arrow is hidden at 12 and returned after 3 + 2,
    // at 15.
    ReturnAfter((atLeastDestroyTime - Now()) + hitDestroyTime);
}

void SamaelIceAttBullet::OnSyncedStart() {
    destroyTime = core::Utils::ToMilliFP(destroyTimeMs);
    if (!row->BulletSound.empty()) soundIndex = WeaponServices::Get().PlayEffectSound(row->BulletSound, true);
    MakeHitRecord();
    InitSkillTime();
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        destroyTimerIndex = timer->SetTimer([this](int) { Destroy(true); }, configDestroyTime);
    }
    beginTime = Now() + beginHitTime;
    // Needs destroyTime from above. Spawned at 10 with a life of 5 and a destroyTime of 1, it
    // stops hitting at 14 and ends at 15. A destroyTime of zero means hits are not cut off early.
    endDontHitTime = destroyTime != FP::Zero ? Now() + configDestroyTime - destroyTime : FP::MaxValue;
    for (const auto& f : onSyncedStart) f();
    sim::StateTracker::AddTracking(this);
}

ContactType SamaelIceAttBullet::CanBeDamage(sim::FastPhysicsItem& item) {
    // Tested before the base is asked, so a late contact does not reach the base's checks.
    if (Now() >= endDontHitTime) return ContactType::None;
    return BaseBullet::CanBeDamage(item);
}

void SamaelIceAttBullet::OnFastPhysicsItemStay(sim::FastPhysicsItem& item) {
    const ContactType t = CanBeDamage(item);
    if (t != ContactType::Damage && t != ContactType::Heal) return;
    const TDVector2 last = fastPhysicsTrigger ? fastPhysicsTrigger->_lastPos : TDVector2();
    const TDVector2 d = TDVector2::Normalize(item.pos() - last);
    PropertyHolder* character = sim::FastPhysicsItem::As<PropertyHolder>(item.customData);
    engine::GameObject& go = item.GetGameObject();
    if (damage != nullptr) {
        const std::vector<HitTarget> items{HitTarget{go.GetComponent<BaseHealth>(), character, item.pos()}};
        if (t == ContactType::Damage) {
            damage->DamageImmediatelyWithoutHandleHolder(holderIndex, d, items);
        } else {
            damage->AddBloodImmediatelyWithoutHandleHolder(holderIndex, d, items);
        }
    }
    if (onHitStaticObjSkillArray || onHitPropertySkillArray) {
        const TDVector2 size = fastPhysicsTrigger ? fastPhysicsTrigger->size : TDVector2();
        // The hit point lies (width + height) / 4 from the centre towards the target, the mean of
        // the two half sizes: 1.5 for a field of 4 by 2.
        OnHit(&go, last + (d * (size.x + size.y)) * FP::Quarter, t, character);
    }
}

}  // namespace battle::weapons
