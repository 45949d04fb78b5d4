#pragma once
// Area hits of skills and buffs: after the attack's damage delay the source queries the
// broadphase with its shape, keeps the items the attacker's target rules accept, and damages or
// heals each through the damage manager, with hit effects, sounds and a camera shake for the
// local player's attacks.
//
// The query runs on the physics task and answers on the main thread after the step: by then the
// caster may have died, left or been recycled for another character, so every answer checks
// the caster's index again before it acts.
//
// A cast between its use and its answer is kept in a reused record of a shared pool, and its
// callables are inline ones: a hit allocates nothing once the pool has seen as many casts at once.

#include <functional>
#include <span>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/characters/CloneData.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/collections/InlineFunction.h"

namespace engine {
class GameObject;
}

namespace battle {

class PropertyHolder;

// The shape of one cast. Circle: an axis-aligned square of side 2 radius around center.
// Rectangle: a box of size turned by angle, starting at center and reaching size.x ahead.
// Centred rectangle: the same box centred on center.
struct CastShape {
    sim::TDVector2 center;
    sim::FP radius;
    sim::TDVector2 size;
    sim::FP angle;
    int layerMask = 0;
    // The object that casts when there may be no caster (a trap, a bullet); kept with the cast
    // for its target rules (GetAttackLayerMask).
    engine::GameObject* user = nullptr;
};

// Whether an item is a target of kind `target` for the attacker (PropertyHolder::IsTarget).
using TargetTest = sim::InlineFunction<bool(int target, const sim::FastPhysicsItem& item, const PropertyHolder* candidate)>;
[[nodiscard]] TargetTest TargetTestOf(const PropertyHolder* attacker);

enum class CastKind : int { Circle = 0, Rect = 1, RectCenter = 2 };

class CastDamage : public BaseDamage {
public:
    using Items = std::span<sim::FastPhysicsItem* const>;
    // The broadphase query of a shape (the cast items of the weapons library, or the
    // broadphase itself); the callback gets the items on the main thread. Installed by the
    // match set-up; without one a cast finds nothing and says so once.
    using Answer = sim::InlineFunction<void(Items)>;
    static inline std::function<void(CastKind, const CastShape&, Answer)> castItems;

    using GetParam = sim::InlineFunction<CastShape(PropertyHolder* caster)>;
    // The target rules of the caster, else (no caster) of the shape's user object as it was at
    // the cast (null once it is gone).
    using GetAttackLayerMask = sim::InlineFunction<TargetTest(PropertyHolder* caster, engine::GameObject* user)>;
    // Fills `directions` (empty on the call) with the push of each item.
    using GetBeatBack = sim::InlineFunction<void(Items items, std::vector<sim::TDVector2>& directions)>;
    using IsStop = sim::InlineFunction<bool()>;
    using CanDamage = sim::InlineFunction<bool(const sim::FastPhysicsItem&)>;
    using GetObjIndex = sim::InlineFunction<int()>;

    // Queries the broadphase for the items overlapping the shape; the callback runs on the main
    // thread (after the step while the lockstep steps asynchronously).
    virtual void CastAll(const CastShape& shape, Answer callBack) = 0;

    // The attacker's states and lunge now, the hit after the damage delay.
    void Damage(int holderIndex, GetParam getParamFunc, GetAttackLayerMask getAttackLayerMask, SkinRowPtr skinRow);
    // Hits along a dash, at once, while isStopFunc() is false and for items canDamage accepts.
    void DamageForMoveSkill(int holderIndex, const CastShape& data, GetAttackLayerMask getAttackLayerMask,
                            IsStop isStopFunc, CanDamage canDamage, SkinRowPtr skinRow);
    // Hits of an object that may outlive its caster; getObjIndex() 0 or changed: the object is gone.
    void DamageWithoutHolderHandle(int holderIndex, GetParam getParamFunc, GetBeatBack getBeatBackArray,
                                   GetAttackLayerMask getAttackLayerMask, SkinRowPtr skinRow, GetObjIndex getObjIndex);
    // The attacker side, with the lunge turned to the holder's facing or move angle.
    void HandleStateAndMoveSpeed(PropertyHolder* holder);

private:
    struct HitRules {
        bool interval = false;                                    // the repeat interval applies
        const CanDamage* canDamage = nullptr;                     // null or empty: every item
        const std::vector<sim::TDVector2>* directions = nullptr;  // per item; null: from the caster
    };
    class Lease;
    // A cast kept in the pool after its use: its query after the delay, then its answer.
    void Fire(Lease lease);
    void Deliver(Lease lease, Items items);
    // Damages the damage targets and heals the heal targets among items; true when any was.
    bool HitAll(int holderIndex, Items items, const TargetTest& mask, const sim::TDVector2* from,
                const SkinRowPtr& skinRow, const HitRules& rules);
    [[nodiscard]] HitTarget TargetOf(const sim::FastPhysicsItem& item, PropertyHolder* h) const;
    void HitEffects(PropertyHolder& target, const SkinRowPtr& skinRow);
    // Heals a heal target pushed away from `from`; true when it did.
    bool Heal(const TargetTest& mask, const sim::FastPhysicsItem& item, PropertyHolder* h, const sim::TDVector2* from);
};

class CircleDamage final : public CastDamage {
public:
    void CastAll(const CastShape& shape, Answer callBack) override;
};

class RectDamage final : public CastDamage {
public:
    void CastAll(const CastShape& shape, Answer callBack) override;
};

class RectCenterDamage final : public CastDamage {
public:
    void CastAll(const CastShape& shape, Answer callBack) override;
};

}  // namespace battle
