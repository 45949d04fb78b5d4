#pragma once
// A skill that moves its character: a dash to a point from the target, the facing or the
// moving direction; a chase that follows the target for a time; or a jump to the free spot
// nearest a map point. While it dashes or chases it hits what it sweeps (each character at most
// once per 0.5 s) and fires its loop skills at intervals. The user is super-armoured, may not
// use or turn, and may cross walls until the move ends.
//
// Every step of a move is a SyncTimer timer in moveSkillSyncTimerIndex; Finish removes them
// and raises threadActionIndex, so a ray or sweep answered after the end is dropped.

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/skills/SkillDamageSlot.h"
#include "sim/math/TDVector2.h"

namespace battle::skills {

class MoveSkill : public BaseSkill {
public:
    static constexpr const char* kClassName = "MoveSkill";
    static constexpr const char* kCannotArriveError = " acceleratedSpeed为负数，不能到达目的地";
    static constexpr const char* kIllegalCellError = "MoveSkill 角色在非法格子中";
    static constexpr int kRayLayerMask = 92798977;
    static inline const sim::FP kHitInterval = sim::FP::Half;
    // A move sets at most this many timers (its start, its step, its arrival and its end) before
    // Finish empties the list.
    static constexpr std::size_t kMoveTimersAtMost = 4;
    ~MoveSkill() override;

    void Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container, const void* parent,
              std::string inParentValueName) override;
    void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData) override;
    void ChangeStateAttackObj(const void* newParent) override;
    void Stop(int holderIndex) override;
    void Destroy() override;
    void UseSkill(int holderIndex) override;
    void SetWarningSprite(int holderIndex) override;
    void SetWarningSpriteDisactive(int holderIndex) override;
    [[nodiscard]] SkillCloneData* skillCloneData() override { return &cloneData; }
    [[nodiscard]] std::optional<sim::FP> DamageDelayTime() const override { return damage().damageParam.damageDelayTime; }
    void RescaleDamageTimes(sim::FP interval) override;

    void Finish(int holderIndex);
    // Finds the dash end point and hands it on (at once, or when the wall ray answers).
    void FindTargetPos(int holderIndex, std::function<void(int, sim::TDVector2)> continuation);
    // The dash's lane for the presentation, from the user to the end point found in the warning.
    void ShowDashWarning(int holderIndex, const sim::TDVector2& end);
    void HideWarningSprite() override;
    // Starts the dash toward the point; false (one error line, no move) when it cannot arrive.
    bool CalculateTimeAndSetTimer(int holderIndex, const sim::TDVector2& target);
    void BeginMove(int holderIndex);
    [[nodiscard]] bool CanHitItem(const HitTarget& item);

    [[nodiscard]] BaseDamage& damage() { return damage_.damage(); }
    [[nodiscard]] const BaseDamage& damage() const { return damage_.damage(); }

    SkillCloneData cloneData;
    sim::FP maxLength, minLength;
    sim::FP speed;
    sim::FP acceleratedSpeed;
    sim::FP sizeY;
    sim::TDVector2 offset;
    std::vector<std::unique_ptr<BaseSkill>> loopSkillArray;
    std::vector<sim::FP> beginUseSkillTimeArray, useSkillDeltaTimeArray;
    std::vector<sim::FP> beginUseSkillTimeAndAttackDeltaTimeRatio, useSkillDeltaTimeAndAttackDeltaTimeRatio;
    std::vector<sim::FP> nextUseLoopSkillTimeArray;
    sim::FP endDelayTime;
    sim::TDVector2 targetOffset;
    sim::TDVector2 targetPos;
    int threadActionIndex = 0;
    bool isUseSkill = false;
    int warningSpriteSetTargetTimerIndex = -1;
    std::map<int, sim::FP> hitHolderTime;
    sim::SyncTimer::RecordList moveSkillSyncTimerIndex = std::make_shared<std::vector<int>>();

private:
    struct DashState;
    struct ChaseState;
    void HandleState(int holderIndex);
    void EnterMoving(PropertyHolder& holder);
    void StartLoopSkills();
    void UseLoopSkill(int holderIndex);
    void DashStep(int holderIndex, DashState& s);
    void ChaseStep(int holderIndex, ChaseState& s);
    void Sweep(int holderIndex, const sim::TDVector2& from, const sim::TDVector2& to, sim::FP length, sim::FP angle);
    // The callback is kept in the timer itself: a move's step allocates nothing.
    int AddMoveTimer(sim::SyncTimer::Callback callback, sim::FP delay, int triggerCount = 1,
                     sim::FP deltaTime = sim::FP::Zero);
    [[nodiscard]] int AreaOf(const sim::TDVector2& p) const;
    [[nodiscard]] sim::FP UserScale(const PropertyHolder* holder) const;

    SkillDamageSlot damage_;
};

}  // namespace battle::skills
