/*
 * Carries area hits from the use of an attack to the damage or healing of each accepted item.
 * Damage and DamageWithoutHolderHandle store their arguments in a pooled record and wait out the
 * damage delay; Fire then builds the shape and sends the query, and Deliver checks that the cast
 * still counts before HitAll works through the items. DamageForMoveSkill skips the delay and
 * queries at once. A move-only Lease travels through timer and answer and gives the record back
 * wherever the chain ends. The callbacks hold a plain this, so a damage object must outlive its
 * casts in flight.
 */
#include "battle/characters/CastDamage.h"

#include <deque>
#include <memory>
#include <mutex>
#include <utility>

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

// Null when the custom data is empty or is not a character; HitAll still offers such an item to
// the target test.
PropertyHolder* HolderOf(const sim::FastPhysicsItem& item) {
    return dynamic_cast<PropertyHolder*>(item.customData.Get());
}

// A recycled holder can still be reached through the Ref but has a new index: with 12 remembered
// and 15 now, the result is null.
PropertyHolder* LiveCaster(int rememberedIndex, const engine::Ref<PropertyHolder>& ref) {
    PropertyHolder* h = ref.Get();
    if (!h || h->index != rememberedIndex) return nullptr;
    return h;
}

// The timer of an attack; without a running lockstep the hit comes at once.
template <class F>
void After(FP delay, F&& f) {
    // Without a timer f runs before After returns, so the caller's record must be complete by
    // then.
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        timer->SetTimer([f = std::forward<F>(f)](int) mutable { f(); }, delay);
    } else {
        f();
    }
}

// Attack needs a caster and waits for the delay, Sweep needs one and does not wait, Object waits
// but can go on without a caster. The step selects the checks in Fire and Deliver.
enum class CastStep { Attack, Sweep, Object };

// A cast between its use and its answer.
struct PendingCast {
    CastStep step = CastStep::Attack;
    int holderIndex = 0;
    int remembered = 0;  // the caster's index when the query went out
    bool known = false;  // an object's cast had a live caster when it went out
    int objIndex = 0;
    CastDamage::GetParam getParam;
    CastDamage::GetAttackLayerMask getAttackLayerMask;
    CastDamage::GetBeatBack getBeatBack;
    CastDamage::IsStop isStop;
    CastDamage::CanDamage canDamage;
    CastDamage::GetObjIndex getObjIndex;
    SkinRowPtr skinRow;
    engine::Ref<PropertyHolder> caster;
    engine::Ref<engine::GameObject> user;
};

// Every cast in flight, of every damage object: records are reused, and a deque keeps their
// addresses while more are added. Worlds may step on several threads at once, hence the lock.
// Never destroyed: a timer or an answer still held at exit gives its record back to it.
class PendingCasts {
public:
    static PendingCasts& Get() {
        static auto* casts = new PendingCasts;
        return *casts;
    }
    int Take() {
        std::lock_guard lock(mutex_);
        if (free_.empty()) {
            records_.emplace_back();
            return static_cast<int>(records_.size() - 1);
        }
        const int slot = free_.back();
        free_.pop_back();
        return slot;
    }
    PendingCast& At(int slot) {
        // The lock covers the lookup against a Take that grows the deque on another thread. The
        // reference outlives the lock, which works because growth at the end leaves elements in
        // place and one Lease owns the slot.
        std::lock_guard lock(mutex_);
        return records_[static_cast<std::size_t>(slot)];
    }
    void Release(int slot) {
        // Declared outside the locked block so that it dies after the unlock: destroying a
        // callable may drop another Lease, whose Release would lock the same non-recursive mutex.
        PendingCast done;
        {
            std::lock_guard lock(mutex_);
            PendingCast& record = records_[static_cast<std::size_t>(slot)];
            done = std::move(record);
            // Take hands out slots as they are, so fields such as known and objIndex must return
            // to their defaults here.
            record = PendingCast{};
            free_.push_back(slot);
        }
        // What the callables held (an aura, a cast object) goes outside the lock.
    }

private:
    std::mutex mutex_;
    std::deque<PendingCast> records_;
    std::vector<int> free_;
};

// Directions of the items of an object's cast, kept from answer to answer.
thread_local std::vector<TDVector2> tDirections;

}  // namespace

// One cast's hold on its record: moved from the timer to the answer, the record goes back to the
// pool when the last holder is dropped (answered, the caster gone, the timer removed).
class CastDamage::Lease {
public:
    Lease() : slot_(PendingCasts::Get().Take()) {}
    // The source keeps -1 and its destructor then does nothing, so a slot is released once however
    // often the lease moves.
    Lease(Lease&& other) noexcept : slot_(std::exchange(other.slot_, -1)) {}
    Lease& operator=(Lease&&) = delete;
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
        if (slot_ >= 0) PendingCasts::Get().Release(slot_);
    }
    [[nodiscard]] PendingCast& Cast() const { return PendingCasts::Get().At(slot_); }

private:
    int slot_;
};

// Without an attacker nothing is a target. Otherwise the test resolves its Ref on each call, so it
// turns false once the attacker is gone.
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
    // Without a physics controller both angles fall back to zero, and the attacker's state change
    // still goes ahead.
    const FP facing = physics ? physics->direction1RotationZ : FP::Zero;
    const FP moving = physics ? physics->moveRotationZ : FP::Zero;
    BaseDamage::HandleStateAndMoveSpeed(holder, facing, moving);
}

void CastDamage::HitEffects(PropertyHolder& target, const SkinRowPtr& skinRow) {
    // HitAll calls this before dealing the damage, so a killing blow still shows its effects while
    // an already dead target gets none.
    if (!damageParam.hitEffect || target.isDead()) return;
    HitCloneData data;
    data.damage = this;
    data.skinRow = skinRow;
    for (const std::string& name : *damageParam.hitEffect) CharacterServices::Get().SpawnHitEffect(name, data);
}

bool CastDamage::Heal(const TargetTest& mask, const sim::FastPhysicsItem& item, PropertyHolder* h, const TDVector2* from) {
    if (!addBloodParam || !mask(addBloodParam->addBloodTarget, item, h)) return false;
    // With from at (0, 0), the item at (3, 4) and a heal push speed of 10, the direction is (0.6,
    // 0.8) and the push (6, 8).
    const TDVector2 direction = from ? (item.pos() - *from).normalized() : TDVector2::zero;
    addBloodParam->beatBackSpeed = direction * addBloodParam->addBloodBeatBackSpeed;
    addBloodParam->beAddBloodItem = TargetOf(item, h);
    DamageManager::Instance().AddBlood(*addBloodParam);
    return true;
}

bool CastDamage::HitAll(int holderIndex, Items items, const TargetTest& mask, const TDVector2* from,
                        const SkinRowPtr& skinRow, const HitRules& rules) {
    if (items.empty()) return false;
    // The parameter objects belong to this damage object and are shared by its casts, so the
    // holder index is written anew for each answer with items.
    damageParam.holderIndex = holderIndex;
    if (addBloodParam) addBloodParam->addBloodHolderIndex = holderIndex;
    bool hit = false;
    for (std::size_t i = 0; i < items.size(); ++i) {
        sim::FastPhysicsItem* item = items[i];
        if (!item) continue;
        PropertyHolder* h = HolderOf(*item);
        // A null pointer and an empty callable both mean no filter.
        const bool allowed = !rules.canDamage || !*rules.canDamage || (*rules.canDamage)(*item);
        // Damage takes precedence: an item that passes this test is not tried for healing, even
        // when canDamage or the interval holds the hit back.
        if (mask(damageParam.target, *item, h)) {
            if (!allowed) continue;
            if (rules.interval && h && hitHolderDeltaTimeDic) {
                // The dictionary stores the earliest time of the next hit. With hitDeltaTime 0.5,
                // a hit at 2.0 stores 2.5: an answer at 2.4 is skipped, one at 2.5 hits. A holder
                // without an entry counts as zero and is hit.
                const FP now = sim::TandemManager::Time();
                const FP* next = hitHolderDeltaTimeDic->Find(h->index);
                if ((next ? *next : FP::Zero) > now) continue;
                (*hitHolderDeltaTimeDic)[h->index] = now + hitDeltaTime;
            }
            TDVector2 direction = TDVector2::zero;
            // Directions are matched by position in items, so null entries still use up their
            // index. An item past the end of the list is hit without a push.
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
    Lease lease;
    PendingCast& c = lease.Cast();
    c.step = CastStep::Attack;
    c.holderIndex = holderIndex;
    c.getParam = std::move(getParamFunc);
    c.getAttackLayerMask = std::move(getAttackLayerMask);
    c.skinRow = std::move(skinRow);
    After(damageParam.damageDelayTime, [this, lease = std::move(lease)]() mutable { Fire(std::move(lease)); });
    // States and lunge do not wait for the delay. A holder that cannot be found is ignored here,
    // and Fire looks it up again.
    HandleStateAndMoveSpeed(PropertyManager::Instance().GetHolder(holderIndex));
}

void CastDamage::DamageForMoveSkill(int holderIndex, const CastShape& data, GetAttackLayerMask getAttackLayerMask,
                                    IsStop isStopFunc, CanDamage canDamage, SkinRowPtr skinRow) {
    PropertyHolder* caster = PropertyManager::Instance().GetHolder(holderIndex);
    // Checked before a Lease is taken. This path has no Fire, so the caster's index and Ref are
    // noted right here.
    if (!caster) return;
    Lease lease;
    PendingCast& c = lease.Cast();
    c.step = CastStep::Sweep;
    c.holderIndex = holderIndex;
    c.remembered = caster->index;
    c.caster = engine::Ref<PropertyHolder>(caster);
    c.user = data.user;
    c.getAttackLayerMask = std::move(getAttackLayerMask);
    c.isStop = std::move(isStopFunc);
    c.canDamage = std::move(canDamage);
    c.skinRow = std::move(skinRow);
    CastAll(data, [this, lease = std::move(lease)](Items items) mutable { Deliver(std::move(lease), items); });
}

void CastDamage::DamageWithoutHolderHandle(int holderIndex, GetParam getParamFunc, GetBeatBack getBeatBackArray,
                                           GetAttackLayerMask getAttackLayerMask, SkinRowPtr skinRow,
                                           GetObjIndex getObjIndex) {
    Lease lease;
    PendingCast& c = lease.Cast();
    c.step = CastStep::Object;
    c.holderIndex = holderIndex;
    c.getParam = std::move(getParamFunc);
    c.getBeatBack = std::move(getBeatBackArray);
    c.getAttackLayerMask = std::move(getAttackLayerMask);
    c.skinRow = std::move(skinRow);
    c.getObjIndex = std::move(getObjIndex);
    // The caster is neither looked up nor changed here; Fire looks for it once the delay is over.
    After(damageParam.damageDelayTime, [this, lease = std::move(lease)]() mutable { Fire(std::move(lease)); });
}

void CastDamage::Fire(Lease lease) {
    PendingCast& c = lease.Cast();
    PropertyHolder* caster = PropertyManager::Instance().GetHolder(c.holderIndex);
    if (c.step == CastStep::Attack) {
        // Returning destroys the lease, which puts the record back in the pool.
        if (!caster) return;
        c.remembered = caster->index;
    } else {
        // A dead caster counts as none, and the object's cast goes on without it.
        if (caster && caster->isDead()) caster = nullptr;
        c.known = caster != nullptr;
        // Read after the delay, so it describes the object as the query leaves. An empty
        // getObjIndex gives 0, which Deliver rejects: an object's cast needs one to hit anything.
        c.objIndex = c.getObjIndex ? c.getObjIndex() : 0;
    }
    c.caster = engine::Ref<PropertyHolder>(caster);
    const CastShape shape = c.getParam(caster);
    // Everything must be stored before CastAll: an answer given during that call releases the
    // record, and c would then refer to a blanked slot.
    c.user = shape.user;
    CastAll(shape, [this, lease = std::move(lease)](Items items) mutable { Deliver(std::move(lease), items); });
}

void CastDamage::Deliver(Lease lease, Items items) {
    PendingCast& c = lease.Cast();
    if (c.step == CastStep::Object) {
        // A caster absent at the query stays absent. One that has died since is dropped too, and
        // the hit continues without it.
        PropertyHolder* caster = c.known ? c.caster.Get() : nullptr;
        if (caster && caster->isDead()) caster = nullptr;
        const int now = c.getObjIndex ? c.getObjIndex() : 0;
        // Sent at index 7 and answered at 9, the cast no longer belongs to the same object, so its
        // hits are dropped.
        if (now == 0 || now != c.objIndex) return;
        // A hit's answer may start another (a death's effects): it then takes a list of its own.
        std::vector<TDVector2> directions;
        directions.swap(tDirections);
        directions.clear();
        if (c.getBeatBack && !items.empty()) c.getBeatBack(items, directions);
        // Without a caster a heal has no position to push from: it is not pushed.
        const TDVector2 from = caster ? caster->pos() : TDVector2::zero;
        HitRules rules;
        // Set even when getBeatBack is empty: damage then has no push and does not fall back to
        // the caster's position. Heals still use from.
        rules.directions = &directions;
        const bool hit = HitAll(c.holderIndex, items, c.getAttackLayerMask(caster, c.user.Get()), caster ? &from : nullptr,
                                c.skinRow, rules);
        // Handed back only now because HitAll reads the list through rules.directions. The swap
        // keeps its capacity for the next answer on this thread.
        tDirections.swap(directions);
        PlayHitSoundsAndShakeCamera(hit, c.holderIndex);
        return;
    }
    // Asked when the answer arrives, so a dash that has stopped since the query hits nothing.
    if (c.step == CastStep::Sweep && c.isStop && c.isStop()) return;
    PropertyHolder* caster = LiveCaster(c.remembered, c.caster);
    if (!caster) return;
    // The push starts from where the caster stands at the answer, not from where it stood at the
    // query.
    const TDVector2 from = caster->pos();
    HitRules rules;
    // Only an attack observes the repeat interval; a sweep is filtered by canDamage instead.
    rules.interval = c.step == CastStep::Attack;
    if (c.step == CastStep::Sweep) rules.canDamage = &c.canDamage;
    const bool hit = HitAll(c.holderIndex, items, c.getAttackLayerMask(caster, c.user.Get()), &from, c.skinRow, rules);
    PlayHitSoundsAndShakeCamera(hit, c.holderIndex);
}

// ---- shapes ----

namespace {

void Cast(CastKind kind, const CastShape& s, CastDamage::Answer callBack) {
    // Returning drops callBack and the lease inside it, so the record goes back to the pool
    // although no answer comes.
    if (!CastDamage::castItems) {
        static bool said = false;
        if (!said) engine::Logger::Error("CastDamage: no cast items installed; area hits find nothing");
        said = true;
        return;
    }
    CastDamage::castItems(kind, s, std::move(callBack));
}

}  // namespace

// The three shapes differ only in the kind they pass; the CastShape itself goes through unchanged.
void CircleDamage::CastAll(const CastShape& s, Answer callBack) { Cast(CastKind::Circle, s, std::move(callBack)); }
void RectDamage::CastAll(const CastShape& s, Answer callBack) { Cast(CastKind::Rect, s, std::move(callBack)); }
void RectCenterDamage::CastAll(const CastShape& s, Answer callBack) {
    Cast(CastKind::RectCenter, s, std::move(callBack));
}

}  // namespace battle
