/*
 * Declares the container together with the modifiers that act on it. Init fills the row data,
 * conditions and skills, InitUseObj attaches the user, and after that the use and charge methods
 * work on the run-time fields. Those fields use -1 for "none" in indexes and timers, and MaxValue
 * for a time that is not set. The container owns its conditions and skills, while the modifiers
 * and the typed condition pointers are only referenced.
 */
#pragma once
// One usable slot of a skill holder: its firing conditions, the skills it fires (all at once or
// as a combo chain), the charged skills, and the container modifiers applied to it.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "battle/skills/BaseSkill.h"
#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillHolder.h"

namespace battle::skills {

class SkillContainer;

// A modifier of a container (attack speed, magazine size, charge speed); applied at most once.
class BaseSkillBuff {
public:
    // Made with a character's property buffs: from the recycled blocks, freed by the object's own
    // size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    virtual ~BaseSkillBuff() = default;
    // Called by AddSkillBuff before the modifier is listed.
    virtual void Add(SkillContainer& container) = 0;
    // Called by RemoveSkillBuff while the modifier is still listed.
    virtual void Remove(SkillContainer& container) = 0;
};

class SkillContainer final : public ISkillContainer, public ISkillContainerInfo {
public:
    // These four are prefixes: the user's name and the row's Id are appended to form the full
    // event name.
    static constexpr const char* kUseEvent = "GameEventOnSkillContainerUse";
    static constexpr const char* kStartAccumlateEvent = "GameEventOnStartAccumlate";
    static constexpr const char* kEndAccumlateEvent = "GameEventOnEndAccumlate";
    static constexpr const char* kStopAccumlateEvent = "GameEventOnStopAccumlate";
    static constexpr const char* kChainBusyError = " 连招配置有误，上一个技能没执行完，就开始执行下一个技能";

    SkillContainer() = default;
    ~SkillContainer() override;
    // Conditions, skills and timer callbacks hold this container's address, so it must not be
    // copied or moved.
    SkillContainer(const SkillContainer&) = delete;
    SkillContainer& operator=(const SkillContainer&) = delete;

    void Init(const config::SkillContainerConfigRow& row, SkillHolder& holder, std::string inParentValueName) override;
    // Without a holder: traps and tests build containers alone.
    void Init(SkillWorld& world, const config::SkillContainerConfigRow& row, const void* parent,
              std::string inParentValueName);
    void InitUseObj(const SkillUser* user) override;
    void AddTracking() override {}
    void ChangeStateAttackObj(const void* newParent) override;
    void SetPropertyHolder(PropertyHolder* holder) override;
    void Destroy() override;
    void Use(int holderIndex) override;
    void Stop(int holderIndex) override;
    void StopAccumlate(int holderIndex) override;
    // The charge methods below are not part of ISkillContainer, so callers need the concrete type.
    void StartAccumlate(int holderIndex);
    void EndAccumlate(int holderIndex);
    void AutoEndAccumlate(int holderIndex);
    void AddSkillBuff(BaseSkillBuff& skillBuff);
    void RemoveSkillBuff(BaseSkillBuff& skillBuff);
    // Makes the next use start at the first step. A step already in its warning still fires.
    void ForceResetNextIndex() {
        nextSkillIndex = -1;
        nextAccumlateSkillIndex = -1;
    }
    // Has to run again whenever accumlateTime or the charged skill's warning time changes.
    void CalculateAccumlateWarningBeginDeltaTime();

    [[nodiscard]] std::optional<sim::FP> AttackDeltaTime() const override;
    [[nodiscard]] SkillWorld& World() const { return *world_; }
    [[nodiscard]] bool isAccumlating() const { return accumalteBeginTime != -sim::FP::One; }

    const config::SkillContainerConfigRow* row = nullptr;
    const void* parent = nullptr;
    std::string inParentValueName;
    std::vector<std::unique_ptr<BaseSkillCondition>> conditions;
    std::vector<std::unique_ptr<BaseSkill>> skills;
    std::vector<sim::FP> nextSkillValidTimes;  // empty: all-at-once
    // UseSkill goes by this flag, not by the list: a single skill with an empty column still runs
    // as a chain of one.
    bool hasNextSkillValidTimes = false;
    std::vector<std::unique_ptr<BaseSkill>> accumlateSkills;
    std::vector<sim::FP> nextAccumlateSkillValidTime;
    bool hasNextAccumlateSkillValidTime = false;
    const void* userSkillObj = nullptr;
    std::string userName;
    std::string skillUseEventName;
    sim::FP accumlateTime;
    // Points into conditions; null when the row names no such condition.
    AttackIntervalSkillCondition* attackIntervalSkillCondition = nullptr;
    BulletNumSkillCondition* bulletNumSkillCondition = nullptr;
    sim::FP warningTime;
    sim::FP accumlateWarningBeginDeltaTime = sim::FP::MaxValue;
    sim::FP accumalteBeginTime = -sim::FP::One;
    std::vector<BaseSkillBuff*> skillBuffList;
    int accumlateSoundIndex = -1;
    // The chain step begun last; -1 makes the next use start at step 0.
    int nextSkillIndex = -1;
    // The timer of a step in its warning; while it is set, no other step may start.
    int nextSkillTimerIndex = -1;
    // The last moment at which a use still continues the chain.
    sim::FP nextSkillTime = sim::FP::MaxValue;
    int nextAccumlateSkillIndex = -1;
    sim::FP nextAccumlateSkillTime = sim::FP::MaxValue;
    int accumlateWarningTimerIndex = -1;

private:
    void UseSkill(int holderIndex);
    void UseAccumlateSkill(int holderIndex);
    void CloseAccumlateWarningSprte(int holderIndex);
    bool AllAccumlateCan(int holderIndex);
    void RaiseUse(bool isAccumlate, int index);
    void Raise(const char* prefix);
    // Null until Init.
    SkillWorld* world_ = nullptr;
};

}  // namespace battle::skills
