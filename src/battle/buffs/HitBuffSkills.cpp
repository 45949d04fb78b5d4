/*
 * Queues the hits of two interval-damage buffs and withdraws them when the character dies. Init
 * builds the cast object or damage record from the row, each OnUpdate puts one hit on a timer
 * between BeginRecord and EndRecord, and OnCharacterDead removes the recorded timers. The aura
 * computes its shape only when its query runs, through an AuraCast shared with the pending hit.
 * The self-damage buff copies its record into the timer closure and finds the character again when
 * the hit lands.
 */
#include "battle/buffs/HitBuffSkills.h"

#include "battle/characters/BaseHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/SkillDamageSlot.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::buffs {

using sim::FP;
using sim::TDVector2;

// The result is null when neither timer exists, so callers check it. The aura records its hits and
// later removes them through this one function; the indices mean something only on the timer that
// issued them.
sim::SyncTimer* CastTimer(const BuffWorld& world) {
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) return timer;
    return world.timer;
}

// The list is emptied even without a timer, so old indices are not removed a second time on a
// later call.
void RemoveRecordedTimers(sim::SyncTimer* timer, std::vector<int>& list) {
    if (timer != nullptr) {
        for (const int index : list) timer->RemoveTimer(index);
    }
    list.clear();
}

// ---- the aura ----

TDVector2 AuraCast::CenterPos(PropertyHolder& carrier) const {
    // The followed transform decides the centre; the carrier's own position stands in when there
    // is none.
    const sim::TDFollowTransform2D* center = hitCenterFollowTra.Get();
    return center != nullptr ? center->position() : carrier.pos();
}

FP AuraCast::CenterRot() const {
    const sim::TDFollowTransform2D* center = hitCenterFollowTra.Get();
    return center != nullptr ? center->rotation() : FP::Zero;
}

CastShape AuraCast::GetParam(PropertyHolder& carrier) {
    const BuffRow& r = *row;
    const FP scale = carrier.scaleMul;
    CastShape shape;
    shape.layerMask = skills::CastLayerMask(carrier, *castDamage);
    if (r.IsContinousCollide) {
        // The box is stretched along x by the distance moved. With size (2, 1), scale 1, lastPos
        // (0, 0) and p (3, 0), the box is 5 by 1, centred at (1.5, 0) or, for type 1, placed at
        // (0, 0). The distance is not scaled, as it already is a real distance between positions.
        const TDVector2 p = CenterPos(carrier);
        const FP d = TDVector2::Distance(lastPos, p);
        shape.size = TDVector2(size.x * scale + d, size.y * scale);
        shape.angle = CenterRot();
        // A plain rectangle reaches forward from its position, a centred one sits on it.
        shape.center = r.CollisionType == 1 ? lastPos : (lastPos + p) / FP(2);
        // Each call uses up the movement since the previous one, so a second call at the same spot
        // gets a distance of zero. Call this once per query.
        lastPos = p;
    } else if (r.CollisionType == 1 || r.CollisionType == 3) {
        shape.center = CenterPos(carrier);
        shape.size = size * scale;
        shape.angle = CenterRot();
    } else {
        shape.center = CenterPos(carrier);
        shape.radius = radius * scale;
    }
    return shape;
}

void HitBuffSkill::Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
                        int buffIndex, BuffSkillContainer* container, std::string name) {
    UpdateBuffSkill::Init(world, carrier, std::move(buffRow), adder, target, buffIndex, container, std::move(name));
    const BuffRow& r = *row;
    AuraCast& a = *aura;
    a.row = row;
    a.radius = FP::Zero;
    if (r.CollisionType == 2) {
        // A sweeping circle becomes a square as wide as its diameter, because the sweep stretches
        // a rectangle along x. A Radius of 500 gives sides of Milli(1000), and a.radius stays
        // zero.
        if (r.IsContinousCollide) {
            a.castDamage = std::make_unique<RectCenterDamage>();
            const FP side = Milli(2 * r.Radius);
            a.size = TDVector2(side, side);
        } else {
            a.castDamage = std::make_unique<CircleDamage>();
            a.radius = Milli(r.Radius);
        }
    } else {
        // A row without two AttackSize entries is a data error: at() throws.
        static const std::vector<int> none;
        const std::vector<int>& attackSize = r.AttackSize ? *r.AttackSize : none;
        a.size = TDVector2(Milli(attackSize.at(0)), Milli(attackSize.at(1)));
        if (r.CollisionType == 1) {
            a.castDamage = std::make_unique<RectDamage>();
        } else {
            a.castDamage = std::make_unique<RectCenterDamage>();
        }
    }
    (void)a.castDamage->InitConfig(r);
    a.castDamage->damageParam.attackTransform2D = holder->GetGameObject().GetComponent<sim::TDTransform2D>();
    a.hitCenterFollowTra =
        skills::HitSkill::FindSkillHitTransform(&holder->GetGameObject(), r.CollisionType, r.CollisionTransformName);
    // The first sweep starts at the present centre, so hitCenterFollowTra has to be set before
    // this.
    if (r.IsContinousCollide) a.lastPos = a.CenterPos(*holder);
}

void HitBuffSkill::OnUpdate(PropertyHolder& carrier) {
    if (!isAddProperty) return;
    sim::SyncTimer* timer = CastTimer(*world_);
    // The recording must enclose the Damage call, or OnCharacterDead could not find the hits to
    // cancel.
    if (timer != nullptr) timer->BeginRecord(syncTimerIndexList);
    // Both closures hold the aura: the first until the query is built, the second until its
    // answer has been dealt with, so the cast object outlives an ended buff's last hit.
    const std::shared_ptr<AuraCast> held = aura;
    held->castDamage->Damage(
        carrier.index, [held](PropertyHolder* caster) { return held->GetParam(*caster); },
        [held](PropertyHolder* caster, engine::GameObject*) { return GetAttackLayerMask(caster); }, carrier.skinRow());
    if (timer != nullptr) timer->EndRecord();
}

void HitBuffSkill::OnCharacterDead() {
    UpdateBuffSkill::OnCharacterDead();
    RemoveRecordedTimers(CastTimer(*world_), *syncTimerIndexList);
}

// ---- damage over time on the carrier ----

void HitSelfBuffSkill::Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
                            int buffIndex, BuffSkillContainer* container, std::string name) {
    UpdateBuffSkill::Init(world, carrier, std::move(buffRow), adder, target, buffIndex, container, std::move(name));
    (void)baseDamage.InitConfigByHitSelfBuffSkill(*row, addHolderIndex);
    // The carrier is its own target. The pending hit writes these fields again from the character
    // it finds on landing.
    baseDamage.damageParam.beHurtCol.holder = holder;
    baseDamage.damageParam.beHurtCol.health = holder->GetGameObject().GetComponent<BaseHealth>();
}

void HitSelfBuffSkill::OnUpdate(PropertyHolder& carrier) {
    if (isDead || !isAddProperty || world_->timer == nullptr) return;
    if (carrier.GetGameObject().GetComponent<BaseHealth>() == nullptr) return;
    world_->timer->BeginRecord(syncTimerIndexList);
    // The hit carries its own copy of the record: the buff may have ended before it lands.
    world_->timer->SetTimer(
        [param = baseDamage.damageParam, ref = engine::Ref<PropertyHolder>(&carrier)](int) mutable {
            // The character may have gone or died during the delay, and the hit is then dropped.
            PropertyHolder* h = ref.Get();
            if (h == nullptr || h->isDead()) return;
            BaseHealth* health = h->GetGameObject().GetComponent<BaseHealth>();
            if (health == nullptr) return;
            param.beHurtCol.holder = h;
            param.beHurtCol.health = health;
            // The position is the one at landing, not the one when the hit was queued.
            param.beHurtCol.pos = h->pos();
            health->Damage(param);
        },
        baseDamage.damageParam.damageDelayTime);
    world_->timer->EndRecord();
}

void HitSelfBuffSkill::OnCharacterDead() {
    UpdateBuffSkill::OnCharacterDead();
    RemoveRecordedTimers(world_->timer, *syncTimerIndexList);
    isDead = true;
}

}  // namespace battle::buffs
