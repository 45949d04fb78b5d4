/*
 * Takes the user out of play for a while and brings it back near its target, firing follow-up
 * skills around the return. Init turns the row's times into one timeline and creates the
 * follow-ups, which later receive the same user, parent, stop and destroy calls. UseSkill turns
 * the collider off and sets the timers, and ComeOut or an early Stop turns it on again. The flags
 * isUseSkill, isHidden and isPlaced carry the state of one use between these steps.
 */
#include "battle/skills/InOutSkill.h"

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCharacters.h"
#include "battle/skills/SkillRowChecks.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::skills {

using sim::FP;
using sim::TDVector2;

namespace {
// Timers keep the index and look the holder up again when they fire, so one that has gone by then
// is seen as null.
PropertyHolder* HolderAt(int holderIndex) { return PropertyManager::Instance().GetHolder(holderIndex); }
}  // namespace

void InOutSkill::Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* newParent,
                      std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    damage_.Make(world, CastShape::RectCenter, *skillRow);
    damage().damageParam.operationState = OperationMoveState::SuperArmor;
    inTime = MsToSeconds(skillRow->InTime);
    offTime = MsToSeconds(skillRow->OffTime);
    outTime = MsToSeconds(skillRow->OutTime);
    damage_.SetBaseDamageTime(inTime + offTime + outTime);
    // A wrong warning type is only logged; the skill is still set up and usable.
    if (warningTime != FP::Zero && skillRow->WarningEffectType != 4) {
        engine::Logger::Error(skillRow->Id + kWarningTypeError);
    }
    outUseSkillArray.clear();
    useSkillDelayTimeArray.clear();
    if (skillRow->OutUseSkill) {
        // The check comes before the loop dereferences UseSkillDelayTime, which needs an entry for
        // each follow-up skill.
        RequireEntries(*skillRow, "UseSkillDelayTime", EntryCount(skillRow->UseSkillDelayTime), skillRow->OutUseSkill->size());
        for (std::size_t i = 0; i < skillRow->OutUseSkill->size(); ++i) {
            outUseSkillArray.push_back(Create(world, (*skillRow->OutUseSkill)[i], container, this));
            const FP delay = MsToSeconds((*skillRow->UseSkillDelayTime)[i]);
            // The follow-up's warning time is subtracted so that it starts that much earlier. With
            // inTime 0.5, offTime 1.0, a warning of 0.4 and a delay of 0.2, it starts at 1.3,
            // before the return at 1.5.
            useSkillDelayTimeArray.push_back(inTime + offTime - outUseSkillArray.back()->warningTime + delay);
        }
    }
}

void InOutSkill::InitUserSkillObj(const SkillUser* newUser, const SkillPosRotHookData* newHookData) {
    BaseSkill::InitUserSkillObj(newUser, newHookData);
    for (auto& s : outUseSkillArray) s->InitUserSkillObj(newUser, newHookData);
}

void InOutSkill::ChangeStateAttackObj(const void* newParent) {
    BaseSkill::ChangeStateAttackObj(newParent);
    for (auto& s : outUseSkillArray) s->ChangeStateAttackObj(newParent);
}

void InOutSkill::Destroy() {
    BaseSkill::Destroy();
    for (auto& s : outUseSkillArray) s->Destroy();
}

void InOutSkill::ColliderOn(PropertyHolder& holder) {
    holder.SetTDColliderDisable(false);
    isColliderOff = false;
    if (sim::TDTransform2D* t = holder.tdTransform2D()) {
        t->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    }
}

void InOutSkill::SetPos(PropertyHolder& holder) {
    // The first caller in a use places the user, be it a follow-up timer or ComeOut. Later calls
    // must not draw a new random offset, or the user would jump again. The flag is set before the
    // target check, so without a target the user stays put for the whole use.
    if (isPlaced) return;
    isPlaced = true;
    PropertyHolder* target = holder.GetTarget();
    if (target == nullptr) return;
    const TDVector2 p = target->pos() + core::Utils::GetRandomOffset(skillRow->OutOffsetRadius);
    if (sim::TDTransform2D* t = holder.tdTransform2D()) t->SetPosition(p);
}

void InOutSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    PropertyHolder* h = HolderAt(holderIndex);
    // Leaving here comes before BeginRecord, so no recording is left open.
    if (h == nullptr) return;
    world_->timer->BeginRecord(syncTimerIndex);
    damage_.HandleStateAndMoveSpeed(h);
    h->SetTDColliderDisable(true);
    isColliderOff = true;
    isUseSkill = true;
    if (sim::TDTransform2D* t = h->tdTransform2D()) {
        t->SetMapLogicPositionPower(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    }
    world_->timer->SetTimer([this](int) { isHidden = true; }, inTime);
    isPlaced = false;
    for (std::size_t i = 0; i < outUseSkillArray.size(); ++i) {
        world_->timer->SetTimer(
            [this, holderIndex, i](int) {
                // Placement comes before the follow-up runs, so a skill that starts ahead of
                // ComeOut already acts from the new position.
                if (PropertyHolder* owner = HolderAt(holderIndex)) SetPos(*owner);
                outUseSkillArray[i]->UseSkillDirectly(holderIndex);
            },
            useSkillDelayTimeArray[i]);
    }
    world_->timer->SetTimer([this, holderIndex](int) { ComeOut(holderIndex); }, inTime + offTime);
    world_->timer->SetTimer([this](int) { isUseSkill = false; }, inTime + offTime + outTime);
    world_->timer->EndRecord();
}

void InOutSkill::ComeOut(int holderIndex) {
    PropertyHolder* h = HolderAt(holderIndex);
    // The flags below are cleared even if the holder is gone, so the skill does not stay marked as
    // hidden or in use.
    if (h != nullptr) {
        SetPos(*h);
        ColliderOn(*h);
    }
    isUseSkill = false;
    isHidden = false;
}

void InOutSkill::ShowWarningSprite(int holderIndex) {
    // Other warning types have no sprite here (logged when the skill was made).
    if (skillRow->WarningEffectType != 4 || !SkillWorld::viewMarkerWarning) return;
    SkillWorld::viewMarkerWarning(this, holderIndex, warningTime);
}

void InOutSkill::HideWarningSprite() {
    if (SkillWorld::viewHideGroundWarning) SkillWorld::viewHideGroundWarning(this);
}

void InOutSkill::Stop(int holderIndex) {
    BaseSkill::Stop(holderIndex);
    for (auto& s : outUseSkillArray) s->Stop(holderIndex);
    // The flag is true from UseSkill until ComeOut, the span in which the collider is off. A Stop
    // outside it leaves the collider and the user's states alone.
    if (isUseSkill) {
        if (PropertyHolder* h = HolderAt(holderIndex)) {
            ColliderOn(*h);
            ResetUserStates(*h);
        }
        // Cleared here as well: a stopped use is over, and the flag must not outlive it.
        isUseSkill = false;
    }
    isHidden = false;
}

}  // namespace battle::skills
