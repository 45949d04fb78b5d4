#include "battle/characters/CharacterHealth.h"

#include <algorithm>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/DamageCalculation.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"

namespace battle {

using sim::FP;

namespace {
constexpr int kShieldFillTicks = 15;
}

PropertyHolder* CharacterHealth::propertyHolder() const { return GetGameObject().GetComponent<PropertyHolder>(); }

std::string CharacterHealth::BeHurtEventName() const {
    const PropertyHolder* h = propertyHolder();
    return std::string(core::EventName::GameEvent::OnBeHurt) + std::to_string(h ? h->index : 0);
}

void CharacterHealth::RaisePlayerStateChange() {
    PropertyHolder* h = propertyHolder();
    if (h && h->isPlayer()) core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnPlayerStateChange, h);
}

int CharacterHealth::DamageType(DamageParam& param) {
    PropertyHolder* holder = propertyHolder();
    if (!holder) return BaseHealth::DamageType(param);
    if (param.damageType && !holder->avoidDamageDic.empty()) {
        for (int type : *param.damageType) {
            int count = 0;
            if (holder->avoidDamageDic.TryGetValue(type, count) && count >= 1) return 0;
        }
    }
    if (BaseStateManager* s = holder->stateManager(); (s && !s->CanBeHurt()) || param.damageMax == 0) return 0;
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(param.holderIndex);
    if (const int p = GetDodgeProbaility(*holder); p != 0 && !isInvincible) {
        if (DamageRange(0, 1000) < p) {
            core::EventDispatcher::Instance().Dispatcher(BeHurtEventName(), kDodged, false, attacker);
            return 0;
        }
    }
    const int truelyDamageNum = BaseHealth::DamageType(param);
    if (truelyDamageNum == 0) return 0;
    if (auto* t = GetGameObject().GetComponent<IHitTriggers>()) t->OnBeHit(param);
    if (attacker) {
        if (auto* t = attacker->GetGameObject().GetComponent<IHitTriggers>()) t->OnAddBulletNum(param);
    }
    return truelyDamageNum;
}

int CharacterHealth::ReduceDamage(const DamageParam& param, int damage) {
    if (damage == 0) return 0;
    const PropertyHolder* holder = propertyHolder();
    if (!holder) return damage;
    const FP q = GetAddReduceDamagePercent(*holder, param);
    if (q == FP(0)) return damage;
    return std::max(1, FP::Round(FP(damage) * (FP(1) - q)).AsInt());
}

void CharacterHealth::DamageHp(int damage) {
    SetCurHP(curHP() - damage);
    const PropertyHolder* holder = propertyHolder();
    if (BaseStateManager* s = holder ? holder->stateManager() : nullptr;
        s && s->curDamageState() == DamageState::OnlyOneBloodLeft && curHP() < 1)
        SetCurHP(1);
}

void CharacterHealth::OnHPZero(DamageParam& param) {
    (void)param;
    PropertyHolder* holder = propertyHolder();
    if (!holder) return;
    if (holder->isDontPlayAnimationOnDead)
        holder->DestroyPropertyImmediately(true, true);
    else
        holder->DestroyProperty(true, true);
}

void CharacterHealth::AddHP(int type, int v) {
    PropertyHolder* holder = propertyHolder();
    if (v == 0 || (holder && holder->isDead())) return;
    if (type != 0) v = FP::Ceiling(FP(maxHP) * core::Utils::ToMilliFP(v)).AsInt();
    SetCurHP(std::min(curHP() + v, maxHP));
    if (holder)
        core::EventDispatcher::Instance().Dispatcher(
            std::string(core::EventName::GameEvent::OnAddBlood) + std::to_string(holder->index), v);
    RaisePlayerStateChange();
    RaiseStateChange();
}

void CharacterHealth::SetMaxHp() { maxHP = std::max(1, baseMaxHp + maxHpDelta); }

void CharacterHealth::SetMaxShield() { maxShield = std::max(0, baseMaxShield + maxShieldDelta); }

void CharacterHealth::ChangeHPMax(int delta) {
    maxHpDelta += delta;
    SetMaxHp();
    if (delta > 0) SetCurHP(curHP() + delta);
    SetCurHP(std::min(curHP(), maxHP));
    if (delta != 0) RaisePlayerStateChange();
    RaiseStateChange();
}

void CharacterHealth::ChangeShieldMax(int delta) {
    maxShieldDelta += delta;
    SetMaxShield();
    if (HealthTicks() < kShieldFillTicks) {
        SetCurShield(maxShield);
    } else {
        if (delta >= 0) recoverShieldTime = HealthTime() + RecoverShieldAfterBeHurtDeltaTime() + recoverOneShieldTime;
        SetCurShield(std::min(curShield(), maxShield));
    }
    if (delta != 0) RaisePlayerStateChange();
    RaiseStateChange();
}

void CharacterHealth::RestoreFullHealth() {
    SetCurHP(maxHP);
    SetCurShield(maxShield);
}

void CharacterHealth::InitAfterPropertyHolderStart() {
    PropertyHolder* holder = propertyHolder();
    if (!holder || !holder->curCalculatePropertyRow) return;
    const auto& row = *holder->curCalculatePropertyRow;
    maxHP = baseMaxHp = row.Strength;
    maxShield = baseMaxShield = row.Shield;
    if (curHP() == 0) SetCurHP(maxHP);
    SetCurShield(maxShield);
    recoverOneShieldTime = core::Utils::ToMilliFP(row.ShieldRecover) + holder->addShieldRecoverTime;
}

void CharacterHealth::OnCharacterReborn() {
    SetCurHP(1);
    SetCurShield(maxShield);
}

void CharacterHealth::OnShieldRecovered() { RaisePlayerStateChange(); }

}  // namespace battle
