#pragma once
// The strike: at once the attacker's own states and lunge, after the damage delay one shape
// query at the user's hit centre (circle, forward rectangle or centred rectangle by the row's
// CollisionType) that damages or heals what the target rules allow. Every pending step of a
// use is a timer in the base lists, so the next use or a Stop cancels the query.

#include <memory>
#include <optional>

#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillCastDamage.h"
#include "sim/math/TDVector2.h"

namespace sim {
class TDFollowTransform2D;
}

namespace battle::skills {

class HitSkill : public BaseSkill {
public:
    static constexpr const char* kClassName = "HitSkill";

    void Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* parent,
              std::string inParentValueName) override;
    void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData) override;
    void UseSkill(int holderIndex) override;
    [[nodiscard]] sim::FP GetLastTime() const override;
    [[nodiscard]] SkillCloneData* skillCloneData() override { return &cloneData; }
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override;
    void RescaleDamageTimes(sim::FP interval) override;
    // A use refreshes the user, its hit centre and the damage records' copy: a strike without
    // extra skills, pending timers or a per-character hit interval can serve again.
    [[nodiscard]] bool Reusable() const override;

    // The shape record when the delay expires.
    [[nodiscard]] virtual CastParam GetParam(PropertyHolder* holder);
    [[nodiscard]] sim::TDVector2 GetPos() const;
    [[nodiscard]] sim::FP GetRot() const;

    // The child of the user named by the row (or the shape's default name), or null.
    [[nodiscard]] static sim::TDFollowTransform2D* FindSkillHitTransform(const void* userObject, int collisionType,
                                                                         const std::string& transformName);

    [[nodiscard]] SkillCastDamage* castDamage() const { return castDamage_.get(); }

    sim::TDFollowTransform2D* hitCenterFollowTra = nullptr;
    sim::TDVector2 size;
    sim::FP radius;
    SkillCloneData cloneData;
    // The user's trap or bullet identity: the object check of a query that may outlive it.
    std::function<int()> userObjIndex;
    std::function<std::vector<sim::TDVector2>(const std::vector<HitTarget>&)> userBeatBack;
    // A bullet user's scale, a trap user's own rectangle size.
    std::optional<sim::FP> bulletScaleMul;
    std::optional<sim::TDVector2> trapSize;

private:
    std::unique_ptr<SkillCastDamage> castDamage_;
};

// The shape a CollisionType selects: 1 forward rectangle, 3 centred rectangle, others circles.
[[nodiscard]] CastShape CastShapeOfCollisionType(int collisionType);

}  // namespace battle::skills
