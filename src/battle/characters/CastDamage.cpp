#include "battle/characters/CastDamage.h"

#include <memory>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;
using sim::TDVector2;

namespace {

PropertyHolder* HolderOf(const sim::FastPhysicsItem& item) {
    return dynamic_cast<PropertyHolder*>(item.customData.Get());
}

PropertyHolder* LiveCaster(int holderIndex, int rememberedIndex, const engine::Ref<PropertyHolder>& ref) {
    PropertyHolder* h = ref.Get();
    if (!h || h->index != rememberedIndex) return nullptr;
    (void)holderIndex;
    return h;
}

// The timer of an attack; without a running lockstep the hit comes at once.
void After(FP delay, std::function<void()> f) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        timer->SetTimer([f = std::move(f)](int) { f(); }, delay);
    } else {
        f();
    }
}

bool AtLeast(const std::optional<std::vector<int>>& list, std::size_t n) {
    if (list && list->size() >= n) return true;
    engine::Logger::Error("damage source: ShakeCamera needs " + std::to_string(n) + " entries");
    return false;
}

}  // namespace

TargetTest TargetTestOf(const PropertyHolder* attacker) {
    if (!attacker) return [](int, const sim::FastPhysicsItem&, const PropertyHolder*) { return false; };
    engine::Ref<PropertyHolder> ref(const_cast<PropertyHolder*>(attacker));
    return [ref](int target, const sim::FastPhysicsItem& item, const PropertyHolder* candidate) {
        const PropertyHolder* a = ref.Get();
        if (!a) return false;
        const bool own = &item.GetGameObject() == &a->GetGameObject();
        return a->IsTarget(target, item.layer(), own, candidate);
    };
}

HitTarget CastDamage::TargetOf(const sim::FastPhysicsItem& item, PropertyHolder* h) const {
    HitTarget t;
    t.health = item.GetGameObject().GetComponent<BaseHealth>();
    t.holder = h;
    t.pos = item.pos();
    return t;
}

void CastDamage::HandleStateAndMoveSpeed(PropertyHolder* holder) {
    if (!holder) return;
    const auto* physics = holder->GetGameObject().GetComponent<BasePhysicsController>();
    if (holder->IsHaveArmour && damageParam.operationState == OperationMoveState::SuperArmor) {
        damageParam.operationState = OperationMoveState::SuperArmorCanMove;
    }
    const FP facing = physics ? physics->direction1RotationZ : FP::Zero;
    const FP moving = physics ? physics->moveRotationZ : FP::Zero;
    BaseDamage::HandleStateAndMoveSpeed(holder, facing, moving);
}

void CastDamage::HitEffects(PropertyHolder& target, const SkinRowPtr& skinRow) {
    if (!damageParam.hitEffect || target.isDead()) return;
    HitCloneData data;
    data.damage = this;
    data.skinRow = skinRow;
    for (const std::string& name : *damageParam.hitEffect) CharacterServices::Get().SpawnHitEffect(name, data);
}

bool CastDamage::Heal(const TargetTest& mask, const sim::FastPhysicsItem& item, PropertyHolder* h, const TDVector2* from) {
    if (!addBloodParam || !mask(addBloodParam->addBloodTarget, item, h)) return false;
    const TDVector2 direction = from ? (item.pos() - *from).normalized() : TDVector2::zero;
    addBloodParam->beatBackSpeed = direction * addBloodParam->addBloodBeatBackSpeed;
    addBloodParam->beAddBloodItem = TargetOf(item, h);
    DamageManager::Instance().AddBlood(*addBloodParam);
    return true;
}

bool CastDamage::HitAll(int holderIndex, Items items, const TargetTest& mask, const TDVector2* from,
                        const SkinRowPtr& skinRow, const HitRules& rules) {
    if (items.empty()) return false;
    damageParam.holderIndex = holderIndex;
    if (addBloodParam) addBloodParam->addBloodHolderIndex = holderIndex;
    bool hit = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        sim::FastPhysicsItem* item = items[i];
        if (!item) continue;
        PropertyHolder* h = HolderOf(*item);
        const bool allowed = !rules.canDamage || rules.canDamage(*item);
        if (mask(damageParam.target, *item, h)) {
            if (!allowed) continue;
            if (rules.interval && h && hitHolderDeltaTimeDic) {
                const FP now = sim::TandemManager::Time();
                const FP* next = hitHolderDeltaTimeDic->Find(h->index);
                if ((next ? *next : FP::Zero) > now) continue;
                (*hitHolderDeltaTimeDic)[h->index] = now + hitDeltaTime;
            }
            TDVector2 direction = TDVector2::zero;
            if (rules.directions) {
                if (i < rules.directions->size()) direction = (*rules.directions)[i];
            } else if (from) {
                direction = (item->pos() - *from).normalized();
            }
            damageParam.beatBackSpeed = direction * beatBackSpeed;
            damageParam.beHurtCol = TargetOf(*item, h);
            if (h) HitEffects(*h, skinRow);
            DamageManager::Instance().Damage(damageParam);
            hit = true;
        } else if (allowed && Heal(mask, *item, h, from)) {
            hit = true;
        }
    }
    return hit;
}

void CastDamage::Damage(int holderIndex, GetParam getParamFunc, GetAttackLayerMask getAttackLayerMask, SkinRowPtr skinRow) {
    After(damageParam.damageDelayTime, [this, holderIndex, getParamFunc, getAttackLayerMask, skinRow] {
        PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
        if (!caster) return;
        const int remembered = caster->index;
        engine::Ref<PropertyHolder> ref(caster);
        CastAll(getParamFunc(caster), [this, holderIndex, remembered, ref, getAttackLayerMask, skinRow](Items items) {
            PropertyHolder* c = LiveCaster(holderIndex, remembered, ref);
            if (!c) return;
            const TDVector2 from = c->pos();
            HitRules rules;
            rules.interval = true;
            const bool hit = HitAll(holderIndex, items, getAttackLayerMask(c), &from, skinRow, rules);
            PlayHitSoundsAndShakeCamera(hit, holderIndex);
        });
    });
    HandleStateAndMoveSpeed(PropertyManager::Instance().GetHolder(holderIndex));
}

void CastDamage::DamageForMoveSkill(int holderIndex, const CastShape& data, GetAttackLayerMask getAttackLayerMask,
                                    std::function<bool()> isStopFunc,
                                    std::function<bool(const sim::FastPhysicsItem&)> canDamage, SkinRowPtr skinRow) {
    PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
    if (!caster) return;
    const int remembered = caster->index;
    engine::Ref<PropertyHolder> ref(caster);
    CastAll(data, [this, holderIndex, remembered, ref, getAttackLayerMask, isStopFunc, canDamage, skinRow](Items items) {
        if (isStopFunc && isStopFunc()) return;
        PropertyHolder* c = LiveCaster(holderIndex, remembered, ref);
        if (!c) return;
        const TDVector2 from = c->pos();
        HitRules rules;
        rules.canDamage = canDamage;
        const bool hit = HitAll(holderIndex, items, getAttackLayerMask(c), &from, skinRow, rules);
        PlayHitSoundsAndShakeCamera(hit, holderIndex);
    });
}

void CastDamage::DamageWithoutHolderHandle(int holderIndex, GetParam getParamFunc,
                                           std::function<std::vector<TDVector2>(Items)> getBeatBackArray,
                                           GetAttackLayerMask getAttackLayerMask, SkinRowPtr skinRow,
                                           std::function<int()> getObjIndex) {
    After(damageParam.damageDelayTime, [=, this] {
        PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
        if (caster && caster->isDead()) caster = nullptr;
        engine::Ref<PropertyHolder> ref(caster);
        const bool known = caster != nullptr;
        const int objIndex = getObjIndex ? getObjIndex() : 0;
        CastAll(getParamFunc(caster), [=, this](Items items) {
            PropertyHolder* c = known ? ref.Get() : nullptr;
            if (c && c->isDead()) c = nullptr;
            const int now = getObjIndex ? getObjIndex() : 0;
            if (now == 0 || now != objIndex) return;
            const std::vector<TDVector2> directions =
                getBeatBackArray && !items.empty() ? getBeatBackArray(items) : std::vector<TDVector2>{};
            // Without a caster a heal has no position to push from: it is not pushed.
            const TDVector2 from = c ? c->pos() : TDVector2::zero;
            HitRules rules;
            rules.directions = &directions;
            const bool hit = HitAll(holderIndex, items, getAttackLayerMask(c), c ? &from : nullptr, skinRow, rules);
            PlayHitSoundsAndShakeCamera(hit, holderIndex);
        });
    });
}

void CastDamage::PlayHitSoundsAndShakeCamera(bool isHitEnemy, int holderIndex) {
    CharacterServices& services = CharacterServices::Get();
    const PropertyHolder* local = PropertyManager::Instance().localPlayer.Get();
    const bool isLocal = local && local->index == holderIndex;
    const auto& shake = damageParam.shakeCamera;
    const auto value = [&shake](std::size_t i) { return static_cast<float>((*shake)[i]) * 0.001F; };
    if (isHitEnemy) {
        if (!damageParam.personHitSound.empty()) services.PlayEffectSound(damageParam.personHitSound);
        if (isLocal && shake && AtLeast(shake, 4) && (*shake)[3] != 0 && AtLeast(shake, 6)) {
            services.ShakeCamera(value(5), value(3), value(4));
        }
        return;
    }
    if (!damageParam.emptyHitSound.empty()) {
        services.PlayEffectSound(damageParam.emptyHitSound);
    } else if (!damageParam.wallHitSound.empty()) {
        services.PlayEffectSound(damageParam.wallHitSound);
    }
    if (isLocal && shake && AtLeast(shake, 1) && (*shake)[0] != 0 && AtLeast(shake, 3)) {
        services.ShakeCamera(value(2), value(0), value(1));
    }
}

// ---- shapes ----

namespace {

void Cast(CastKind kind, const CastShape& s, std::function<void(CastDamage::Items)> callBack) {
    if (!CastDamage::castItems) {
        static bool said = false;
        if (!said) engine::Logger::Error("CastDamage: no cast items installed; area hits find nothing");
        said = true;
        return;
    }
    CastDamage::castItems(kind, s, std::move(callBack));
}

}  // namespace

void CircleDamage::CastAll(const CastShape& s, std::function<void(Items)> callBack) { Cast(CastKind::Circle, s, std::move(callBack)); }
void RectDamage::CastAll(const CastShape& s, std::function<void(Items)> callBack) { Cast(CastKind::Rect, s, std::move(callBack)); }
void RectCenterDamage::CastAll(const CastShape& s, std::function<void(Items)> callBack) {
    Cast(CastKind::RectCenter, s, std::move(callBack));
}

}  // namespace battle
