/*
 * Turns hits, heals, maximum changes and shape changes into a character's HP and shield, and
 * reports them to the holder's conditions, the event dispatcher and the match services. A hit
 * passes the avoided types, the state and the dodge roll in DamageType before BaseHealth works out
 * the damage; ReduceDamage, DamageHp and OnHPZero shape the reduction, the loss and the death.
 * Maximums are rebuilt from a base value plus a running delta, so a shape change can swap the base
 * and keep the deltas. InitAfterPropertyHolderStart fills HP that is still 0, so HP read earlier
 * by DeSerialize survives it.
 */
#include "battle/characters/CharacterHealth.h"

#include <algorithm>
#include <charconv>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterServices.h"
#include "config/core/BaseTypeTranslate.h"
#include "battle/characters/DamageCalculation.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"
#include "sim/math/SaturatingInt.h"

namespace battle {

using sim::FP;

namespace {
constexpr int kShieldFillTicks = 15;

// A hit or kill by a non-player counts for the player it belongs to, if any.
PropertyHolder* CreditedHolder(PropertyHolder* attacker) {
    // A null attacker comes back as null, so both callers test the result.
    if (!attacker || attacker->isPlayer()) return attacker;
    return PropertyManager::Instance().GetHolder(attacker->belongPlayerHolderIndex);
}

int CharacterType(const PropertyHolder& holder) {
    // Without a row the type is 0, and OnHPZero then counts a plain kill, neither captain nor
    // boss.
    return holder.curCalculatePropertyRow ? holder.curCalculatePropertyRow->CharacterType : 0;
}
}  // namespace

PropertyHolder* CharacterHealth::propertyHolder() const { return GetGameObject().GetComponent<PropertyHolder>(); }

std::string_view CharacterHealth::BeHurtEventName() const {
    // Made again only when the holder's index changes.
    const PropertyHolder* h = propertyHolder();
    const int index = h ? h->index : 0;
    // A stored size of 0 marks a name not built so far. The index alone cannot tell, since index 0
    // equals the initial beHurtEventIndex_ and would give an empty view.
    if (beHurtEventIndex_ != index || beHurtEventNameSize_ == 0) {
        constexpr std::string_view prefix = core::EventName::GameEvent::OnBeHurt;
        // The longest int takes 11 characters, a minus sign and ten digits, so to_chars cannot run
        // out of room and its error code needs no test.
        static_assert(prefix.size() + 11 <= std::tuple_size_v<decltype(beHurtEventName_)>, "room for any int");
        char* out = std::copy(prefix.begin(), prefix.end(), beHurtEventName_.data());
        out = std::to_chars(out, beHurtEventName_.data() + beHurtEventName_.size(), index).ptr;
        beHurtEventNameSize_ = static_cast<std::size_t>(out - beHurtEventName_.data());
        beHurtEventIndex_ = index;
    }
    // The view points into the member buffer. A call after the index has changed rewrites those
    // characters, so a caller must not keep the view past that.
    return {beHurtEventName_.data(), beHurtEventNameSize_};
}

void CharacterHealth::RaisePlayerStateChange() {
    PropertyHolder* h = propertyHolder();
    if (h && h->isPlayer()) core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnPlayerStateChange, h);
}

// Returns the damage done, or 0 for a hit that was avoided or dodged. The early returns come
// before the base call, so such a hit reaches neither the services nor the hit triggers.
int CharacterHealth::DamageType(DamageParam& param) {
    PropertyHolder* holder = propertyHolder();
    if (!holder) return BaseHealth::DamageType(param);
    if (param.damageType && !holder->avoidDamageDic.empty()) {
        // A hit may carry several types; avoiding one of them voids the whole hit.
        for (int type : *param.damageType) {
            int count = 0;
            if (holder->avoidDamageDic.TryGetValue(type, count) && count >= 1) return 0;
        }
    }
    if (BaseStateManager* s = holder->stateManager(); (s && !s->CanBeHurt()) || param.damageMax == 0) return 0;
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(param.holderIndex);
    // With p at 250 a roll of 249 dodges and a roll of 250 does not. An invincible character makes
    // no roll and sends no dodge event.
    if (const int p = GetDodgeProbaility(*holder); p != 0 && !isInvincible) {
        if (DamageRange(0, 1000) < p) {
            core::EventDispatcher::Instance().Dispatcher(BeHurtEventName(), kDodged, false, attacker);
            return 0;
        }
    }
    const int truelyDamageNum = BaseHealth::DamageType(param);
    CharacterServices& services = CharacterServices::Get();
    // The layers must differ, so a hit within one layer is not reported as HurtEnemy. This comes
    // before the zero test, so the services also hear of a hit that did 0 damage.
    if (PropertyHolder* credited = CreditedHolder(attacker); credited && credited->GetGameObject().Layer() != GetGameObject().Layer()) {
        services.HurtEnemy(*credited, truelyDamageNum);
        if (holder->curCalculatePropertyRow && holder->curCalculatePropertyRow->CharacterType == 2)
            services.HurtBoss(*credited, truelyDamageNum);
    }
    if (holder->isPlayer()) services.BeHurt(*holder, truelyDamageNum);
    if (truelyDamageNum == 0) return 0;
    if (auto* t = GetGameObject().GetComponent<IHitTriggers>()) t->OnBeHit(param);
    // This trigger belongs to the direct attacker, not to the player credited above.
    if (attacker) {
        if (auto* t = attacker->GetGameObject().GetComponent<IHitTriggers>()) t->OnAddBulletNum(param);
    }
    return truelyDamageNum;
}

// Takes the share q off the damage: 10 at 0.3 becomes 7. At 1 or more the result is held at 1, so
// a reduction cannot cancel a hit. A negative q raises the damage, 10 at -0.5 becoming 15. Damage
// of 0 returns early and is not lifted to 1.
int CharacterHealth::ReduceDamage(const DamageParam& param, int damage) {
    if (damage == 0) return 0;
    const PropertyHolder* holder = propertyHolder();
    if (!holder) return damage;
    const FP q = GetAddReduceDamagePercent(*holder, param);
    if (q == FP(0)) return damage;
    return std::max(1, FP::Round(FP(damage) * (FP(1) - q)).AsInt());
}

void CharacterHealth::DamageHp(int damage) {
    // Saturating subtraction keeps a huge hit from wrapping round to positive HP.
    SetCurHP(sim::SatSub(curHP(), damage));
    const PropertyHolder* holder = propertyHolder();
    // The loss is stored first and corrected afterwards: in this state 5 HP hit for 8 ends at 1.
    if (BaseStateManager* s = holder ? holder->stateManager() : nullptr;
        s && s->curDamageState() == DamageState::OnlyOneBloodLeft && curHP() < 1)
        SetCurHP(1);
}

void CharacterHealth::OnHPZero(DamageParam& param) {
    PropertyHolder* holder = propertyHolder();
    if (!holder) return;
    // The killer is the holder recorded at the last hurt, not the one named in param.
    PropertyHolder* killer = PropertyManager::Instance().GetHolder(lastHurtHolderIndex);
    if (killer) {
        // OnKill goes to the object that struck; its owner takes its place afterwards for the
        // match record.
        if (auto* t = killer->GetGameObject().GetComponent<IHitTriggers>()) t->OnKill(param);
        killer = CreditedHolder(killer);
    }
    if (killer && killer->GetGameObject().Layer() != GetGameObject().Layer()) {
        CharacterServices& services = CharacterServices::Get();
        const int type = CharacterType(*holder);
        services.KillEnemy(*killer);
        // Type 2 counts as an enemy, a captain and a boss; type 1 as an enemy and a captain.
        if (type == 1 || type == 2) services.KillCaptainEnemy(*killer);
        if (type == 2) services.KillBoss(*killer, *holder);
        core::EventDispatcher::Instance().Dispatcher(core::EventName::DailyTaskEvent::OnKillEnemy, killer, holder, &param);
    }
    // Destruction comes last because the services and the event above still receive the holder.
    if (holder->isDontPlayAnimationOnDead)
        holder->DestroyPropertyImmediately(true, true);
    else
        holder->DestroyProperty(true, true);
}

void CharacterHealth::AddHP(int type, int v) {
    PropertyHolder* holder = propertyHolder();
    if (v == 0 || (holder && holder->isDead())) return;
    // Rounding up makes a small share worth a point: 100 thousandths of 7 HP is 0.7, which heals
    // 1.
    if (type != 0) v = FP::Ceiling(FP(maxHP) * core::Utils::ToMilliFP(v)).AsInt();
    SetCurHP(std::min(sim::SatAdd(curHP(), v), maxHP));
    // Listeners get the amount asked for, not the amount gained: healing 5 at 9 of 10 HP sends 5.
    if (holder)
        core::EventDispatcher::Instance().Dispatcher(
            core::EventName::IndexedName(core::EventName::GameEvent::OnAddBlood, holder->index), v);
    RaisePlayerStateChange();
    RaiseStateChange();
}

void CharacterHealth::Refresh(SatisfiedCheckType a, SatisfiedCheckType b) {
    if (PropertyHolder* h = propertyHolder()) {
        h->RefreshSatisfied(a);
        h->RefreshSatisfied(b);
    }
}

// The conditions are refreshed after the base has taken the value. A negative value, such as an
// overkill passed by DamageHp, refreshes nothing.
void CharacterHealth::SetCurHP(int value) {
    BaseHealth::SetCurHP(value);
    if (isNeedCheckSatisfied && value >= 0) Refresh(SatisfiedCheckType::CurBlood, SatisfiedCheckType::ReduceBlood);
}

void CharacterHealth::SetCurShield(int value) {
    BaseHealth::SetCurShield(value);
    if (isNeedCheckSatisfied && value >= 0) Refresh(SatisfiedCheckType::CurShield, SatisfiedCheckType::ReduceShield);
}

// Leaves the current HP alone, so the callers here set or cut it themselves. Base 5 with delta 2
// gives 7, or 1 while specialBloodTypeNum is at least 1.
void CharacterHealth::SetMaxHp() {
    maxHP = specialBloodTypeNum >= 1 ? 1 : std::max(1, baseMaxHp + maxHpDelta);
    Refresh(SatisfiedCheckType::MaxBlood, SatisfiedCheckType::ReduceBlood);
}

void CharacterHealth::SetMaxShield() {
    // The HP above 1 moves over: a maximum of 7 adds 6 to the shield. With base shield 3 and delta
    // -5 the sum is 4, but the moved part is the floor, so the maximum shield stays 6.
    const int moved = specialBloodTypeNum >= 1 ? std::max(1, baseMaxHp + maxHpDelta) - 1 : 0;
    maxShield = std::max(moved, moved + baseMaxShield + maxShieldDelta);
    Refresh(SatisfiedCheckType::MaxShield, SatisfiedCheckType::ReduceShield);
}

void CharacterHealth::ChangeHPMax(int delta) {
    maxHpDelta += delta;
    SetMaxHp();
    const PropertyHolder* holder = propertyHolder();
    const ICharacterEquipment* equipment = holder ? holder->equipmentManager() : nullptr;
    // Without equipment, HP from carried data is enough to block the heal; with equipment, it
    // blocks the heal just while a card is auto-added.
    const bool heals = equipment ? !equipment->IsPickUpSameCard() && (!isSerialize || !equipment->IsAutoAddCard()) : !isSerialize;
    if (delta > 0 && heals) SetCurHP(sim::SatAdd(curHP(), delta));
    // The cut is left out while cards are auto-added, so carried HP of 8 is not lowered here when
    // the maximum has so far climbed to 5.
    if (!(equipment && equipment->IsAutoAddCard())) SetCurHP(std::min(curHP(), maxHP));
    if (delta != 0) RaisePlayerStateChange();
    RaiseStateChange();
}

void CharacterHealth::ChangeShieldMax(int delta) {
    maxShieldDelta += delta;
    SetMaxShield();
    // While HealthTicks is under the limit, the shield is filled to whatever the maximum becomes.
    // Later a change can cut the shield but not fill it, and one that does not lower the maximum
    // restarts the wait for recovery.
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

// Loads the base values from the holder's row and does nothing without one. The deltas are not
// added here, so TransformReset, which calls this again, follows it with SetMaxHp and
// SetMaxShield.
void CharacterHealth::InitAfterPropertyHolderStart() {
    PropertyHolder* holder = propertyHolder();
    if (!holder || !holder->curCalculatePropertyRow) return;
    const auto& row = *holder->curCalculatePropertyRow;
    CharacterServices& services = CharacterServices::Get();
    int r = row.Strength;
    if (services.IsUseLevelManager(isDontUseLevelManager, GetGameObject())) r = services.CalculateBlood(r);
    maxHP = baseMaxHp = r;
    maxShield = baseMaxShield = row.Shield;
    // HP that is already there is kept, while the shield is filled in either case.
    if (curHP() == 0) SetCurHP(maxHP);
    SetCurShield(maxShield);
    recoverOneShieldTime = core::Utils::ToMilliFP(row.ShieldRecover) + holder->addShieldRecoverTime;
    // Turned on after the values are stored, so at the first start they refresh no condition.
    isNeedCheckSatisfied = true;
    sim::StateTracker::AddTracking(this);
}

// ---- carried HP ---------------------------------------------------------------------------

void CharacterHealth::Serialize(PlayerDataMap& map, const std::function<bool(SerializeKey)>& allowed) const {
    if (allowed && !allowed(SerializeKey::CharacterHealthCurHp)) return;  // key 8 travels under key 0's rule
    const PropertyHolder* holder = propertyHolder();
    // While transformed, the ordinary key takes the base shape's HP: with 25 kept in slot 0 and 40
    // HP now, 25 goes under that key and 40 under the transform key.
    const bool transformed = holder && holder->isNeedSerializeTransform() && hpBeforeTransformCacheUsed;
    map[static_cast<int>(SerializeKey::CharacterHealthCurHp)] =
        std::to_string(transformed ? hpBeforeTransformCacheArray[0] : curHP());
    map[static_cast<int>(SerializeKey::TransformCharacterHealthCurHp)] = transformed ? std::to_string(curHP()) : std::string();
}

namespace {
const std::string* CarriedText(const PlayerDataMap& map, SerializeKey key) {
    const auto it = map.find(static_cast<int>(key));
    return it == map.end() || it->second.empty() ? nullptr : &it->second;
}
}  // namespace

void CharacterHealth::DeSerialize(const PlayerDataMap& map) {
    // A carried text that is no number is skipped like the holder's own keys.
    ReadCarriedKey(map, SerializeKey::CharacterHealthCurHp, [&](const std::string& text) {
        const int hp = config::BaseTypeTranslate::ToInt(text);
        SetCurHP(hp);
        // The flag remembers the 0, because the next step lifts the HP to 1; Transform then saves
        // 0 for the base shape.
        if (CarriedText(map, SerializeKey::TransformSkillRow) && hp == 0) isNeedSetCurHpZero = true;
        // HP left at 0 would look unset to InitAfterPropertyHolderStart, which would fill it to
        // the maximum.
        if (curHP() == 0) SetCurHP(1);
        isSerialize = true;
    });
    ReadCarriedKey(map, SerializeKey::TransformCharacterHealthCurHp,
                   [this](const std::string& text) { transformSerializeHp = config::BaseTypeTranslate::ToInt(text); });
}

// ---- shape changes --------------------------------------------------------------------------

void CharacterHealth::EnsureTransformCache() {
    // The slots are cleared on first use; clearing them again would wipe the HP kept for the base
    // shape.
    if (!hpBeforeTransformCacheUsed) {
        hpBeforeTransformCacheArray.fill(0);
        hpBeforeTransformCacheUsed = true;
    }
}

void CharacterHealth::RaiseAnyStateChange() {
    // Unlike RaisePlayerStateChange, this sends the event for non-players too.
    if (PropertyHolder* h = propertyHolder())
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnPlayerStateChange, h);
    RaiseStateChange();
}

void CharacterHealth::Transform(const TransformRowData& data, bool isShouldSave) {
    if (data.type != 0 || !data.propertyRow) return;
    EnsureTransformCache();
    const PropertyHolder* holder = propertyHolder();
    // Saving has to come first, since the calls below replace the old shape's HP. A change on
    // death saves 0, and TransformReset then ends with neither HP nor shield.
    if (isShouldSave) {
        if ((holder && holder->isTransformOnDead) || isNeedSetCurHpZero) {
            hpBeforeTransformCacheArray[0] = 0;
            isNeedSetCurHpZero = false;
        } else {
            hpBeforeTransformCacheArray[0] = curHP();
        }
    }
    baseMaxHp = data.propertyRow->Strength;
    baseMaxShield = data.propertyRow->Shield;
    SetMaxHp();
    // The carried HP of this shape is used once and cleared, so a later change starts at full HP.
    if (transformSerializeHp != 0) {
        SetCurHP(transformSerializeHp);
        transformSerializeHp = 0;
    } else {
        SetCurHP(maxHP);
    }
    SetMaxShield();
    SetCurShield(maxShield);
    recoverOneShieldTime = core::Utils::ToMilliFP(data.propertyRow->ShieldRecover) + (holder ? holder->addShieldRecoverTime : FP(0));
    RaiseAnyStateChange();
}

void CharacterHealth::TransformReset(int type) {
    if (type != 0) return;
    // This brings back the base shape's row values. The HP and shield it may fill are replaced
    // below by the saved ones.
    InitAfterPropertyHolderStart();
    SetMaxHp();
    SetMaxShield();
    EnsureTransformCache();
    const int h = hpBeforeTransformCacheArray[0];
    SetCurShield(h != 0 ? maxShield : 0);
    SetCurHP(h);
    RaiseAnyStateChange();
}

void CharacterHealth::TransformData(int fromType, int toType) {
    (void)fromType;
    if (toType != 0) return;
    EnsureTransformCache();
    // toType is 0 here, so the current HP becomes what TransformReset will restore.
    hpBeforeTransformCacheArray[static_cast<std::size_t>(toType)] = curHP();
}

void CharacterHealth::ResetObj() {
    isNeedCheckSatisfied = false;  // the cleared values below refresh no condition
    BaseHealth::ResetObj();
    isSerialize = false;
    maxHpDelta = 0;
    maxShieldDelta = 0;
    isNeedSetCurHpZero = false;
    specialBloodTypeNum = 0;
}

void CharacterHealth::OnCharacterReborn() {
    SetCurHP(1);
    SetCurShield(maxShield);
}

void CharacterHealth::OnShieldRecovered() { RaisePlayerStateChange(); }

}  // namespace battle
