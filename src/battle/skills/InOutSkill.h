#pragma once
// Vanish and reappear: the character goes in, stays out of reach for a while and comes out next
// to its target, optionally firing skills as it emerges. From the use to the end it is
// super-armoured and may not use or turn; while gone its collider is off. Every step is a
// recorded timer, so a Stop cancels what is pending and brings the character back where it is.
//
// The sprites' hiding, fades and effects are presentation: the view follows isHidden.

#include <memory>
#include <vector>

#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillDamageSlot.h"

namespace battle::skills {

class InOutSkill : public BaseSkill {
public:
    static constexpr const char* kClassName = "InOutSkill";
    static constexpr const char* kWarningTypeError = " InOut类型Skill只支持感叹号类预警";

    void Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* parent,
              std::string inParentValueName) override;
    void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData) override;
    void ChangeStateAttackObj(const void* newParent) override;
    void Stop(int holderIndex) override;
    void Destroy() override;
    void UseSkill(int holderIndex) override;
    // The only warning: the marker over the character, drawn by the view.
    void ShowWarningSprite(int holderIndex) override;
    void HideWarningSprite() override;
    [[nodiscard]] SkillCloneData* skillCloneData() override { return &cloneData; }
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return damage().damageParam.damageDelayTime; }

    void SetPos(PropertyHolder& holder);

    [[nodiscard]] BaseDamage& damage() { return damage_.damage(); }
    [[nodiscard]] const BaseDamage& damage() const { return damage_.damage(); }

    std::vector<std::unique_ptr<BaseSkill>> outUseSkillArray;
    std::vector<sim::FP> useSkillDelayTimeArray;
    sim::FP inTime, offTime, outTime;
    SkillCloneData cloneData;
    bool isUseSkill = false;
    // The character's sprites are hidden (from InTime to the coming out).
    bool isHidden = false;
    bool isPlaced = false;
    bool isColliderOff = false;

private:
    void ColliderOn(PropertyHolder& holder);
    void ComeOut(int holderIndex);

    SkillDamageSlot damage_;
};

}  // namespace battle::skills
