#pragma once
// The damage object of a skill that hits an area: the hit and heal records of BaseDamage plus
// the shape casts. The characters' area casts fill it through SkillWorld::castDamageFactory;
// the skills only choose the shape, hand over the query and follow its timing.

#include <functional>
#include <memory>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "sim/math/FP.h"
#include "sim/math/TDVector2.h"

namespace battle::skills {

enum class CastShape : int {
    Circle = 0,      // axis-aligned square of side 2 x radius about the centre
    Rect = 1,        // box of size turned by angle, its near edge centred on the centre
    RectCenter = 2,  // the same box centred on the centre
};

// One shape query.
struct CastParam {
    CastShape shape = CastShape::Circle;
    sim::TDVector2 center;
    sim::TDVector2 size;
    sim::FP radius;
    sim::FP angle;
    int layerMask = 0;
    // The skill's user object (the trap or bullet that casts without a character); its mask
    // picks the targets when there is no caster.
    const void* userObject = nullptr;
};

using GetCastParam = std::function<CastParam(PropertyHolder* caster)>;

class SkillCastDamage : public BaseDamage {
public:
    virtual ~SkillCastDamage() = default;
    [[nodiscard]] virtual CastShape shape() const = 0;
    // After damageParam.damageDelayTime (a SyncTimer timer set inside, so a skill's recording
    // takes it) casts the shape and hits what the caster's target rules allow; the caster's
    // states and lunge start at once.
    virtual void Damage(int holderIndex, GetCastParam getParam) = 0;
    // For objects that may outlive the caster (traps, bullets): no attacker handling; the
    // result is dropped when getObjIndex() changed between the cast and its answer. getBeatBack
    // gives each target's push; empty: no target is pushed.
    virtual void DamageWithoutHolderHandle(int holderIndex, GetCastParam getParam,
                                           std::function<std::vector<sim::TDVector2>(const std::vector<HitTarget>&)> getBeatBack,
                                           std::function<int()> getObjIndex) = 0;
    // At once, no attacker handling: the sweep of a dash. isStop drops a late answer; canDamage
    // filters each item.
    virtual void DamageForMoveSkill(int holderIndex, const CastParam& param, std::function<bool()> isStop,
                                    std::function<bool(const HitTarget&)> canDamage) = 0;
};

}  // namespace battle::skills
