#pragma once
// Conditions that gate a skill container: before a use the container asks each one (IsCan),
// then tells each one it fired (Use); charging has its own pair.

#include <functional>
#include <memory>
#include <string>

#include "battle/skills/ClassRegistry.h"
#include "battle/skills/SkillServices.h"
#include "config/tables/SkillConditionConfig.h"
#include "platform/engine/BlockPool.h"
#include "sim/math/FP.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

class BaseSkillCondition {
public:
    virtual ~BaseSkillCondition();
    // Made with every weapon: the storage comes from the recycled blocks, freed by the
    // condition's own size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }

    static ClassRegistry<BaseSkillCondition>& Registry();
    // Creates the condition named by the row's class and initialises it for the container.
    static std::unique_ptr<BaseSkillCondition> Create(SkillWorld& world, const std::string& id,
                                                      const void* skillContainer);

    virtual void InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& row,
                            const void* skillContainer, const void* parent, std::string inParentValueName);
    [[nodiscard]] virtual bool IsCan(int holderIndex) = 0;
    virtual void Use(int holderIndex) = 0;
    [[nodiscard]] virtual bool IsAccumlateCan(int holderIndex) = 0;
    virtual void StartAccumlate(int holderIndex) = 0;
    virtual void UseAccumlateSkill(int holderIndex) = 0;
    virtual void StopAccumlate(int holderIndex) = 0;
    // holderIndex: the owning character's index (0: none), which the magazine's event names.
    virtual void SetPropertyHolder(PropertyHolder* newHolder, int holderIndex);

    const void* parent = nullptr;
    std::string inParentValueName;
    const config::SkillConditionConfigRow* row = nullptr;
    const void* skillContainer = nullptr;
    PropertyHolder* holder = nullptr;
    int ownerHolderIndex = 0;

protected:
    SkillWorld* world_ = nullptr;
    // Expires with the condition: its timers hold it weakly and do nothing once it is gone.
    std::shared_ptr<bool> alive_ = std::allocate_shared<bool>(engine::pool::Allocator<bool>{}, true);
};

// Cool-down: the next use is allowed from nextCanTime on.
class AttackIntervalSkillCondition : public BaseSkillCondition {
public:
    void InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& row, const void* skillContainer,
                    const void* parent, std::string inParentValueName) override;
    bool IsCan(int holderIndex) override;
    void Use(int holderIndex) override;
    bool IsAccumlateCan(int holderIndex) override { return IsCan(holderIndex); }
    void StartAccumlate(int) override {}
    void UseAccumlateSkill(int holderIndex) override { Use(holderIndex); }
    void StopAccumlate(int) override {}
    // The combo kind times its container's chain itself.
    [[nodiscard]] virtual bool TimesItsChain() const { return false; }

    [[nodiscard]] sim::FP attackDeltaTime() const { return attackDeltaTime_; }
    // Never below the interval floor; moves limitAttackDeltaTime and attackDeltaTimeF along.
    void attackDeltaTime(sim::FP value);
    [[nodiscard]] float attackDeltaTimeF() const { return attackDeltaTimeF_; }
    void attackDeltaTimeF(float value);

    sim::FP limitAttackDeltaTime;
    sim::FP tempAttackDeltaTime;
    sim::FP configAttackDeltaTime;
    sim::FP NewnextSkillValid;
    sim::FP NewnextSkillValidDelayTime;
    sim::FP coolingTimeAttackDeltaTime;
    sim::FP nextCanTime;
    std::function<void()> onUse;

private:
    sim::FP attackDeltaTime_;
    float attackDeltaTimeF_ = 0;
};

// Magazine with reloading.
class BulletNumSkillCondition : public BaseSkillCondition {
public:
    static constexpr const char* kReloadEvent = "GameEventOnReload";

    void InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& row, const void* skillContainer,
                    const void* parent, std::string inParentValueName) override;
    bool IsCan(int) override { return !isReloading; }
    void Use(int holderIndex) override;
    bool IsAccumlateCan(int) override { return !isReloading; }
    void StartAccumlate(int) override {}
    void UseAccumlateSkill(int holderIndex) override;
    void StopAccumlate(int) override {}
    void SetPropertyHolder(PropertyHolder* newHolder, int newHolderIndex) override;

    void Reload();
    void StopReload();
    void SetReloadTime();
    [[nodiscard]] int reloadTimeReducePercent() const { return reloadTimeReducePercent_; }
    void reloadTimeReducePercent(int percent) {
        reloadTimeReducePercent_ = percent;
        SetReloadTime();
    }

    int useBulletPerFire = 0;
    int UseBulletPerAccumlateFire = 0;
    int clipCapacity = 0;
    sim::FP rowReloadTime;
    sim::FP reloadTime;
    std::string soundName;
    int curCilp = 0;
    sim::FP reloadBeginTime;
    int reloadTimerIndex = -1;
    int reloadSoundIndex = -1;
    bool isReloading = false;
    std::function<void()> onReload;
    std::function<void()> onStopReload;

private:
    void Spend(int bullets);
    int reloadTimeReducePercent_ = 0;
};

// Fires only while the character has a living target.
class HaveTargetSkillCondition : public BaseSkillCondition {
public:
    bool IsCan(int holderIndex) override;
    void Use(int) override {}
    bool IsAccumlateCan(int holderIndex) override { return IsCan(holderIndex); }
    void StartAccumlate(int) override {}
    void UseAccumlateSkill(int) override {}
    void StopAccumlate(int) override {}
};

}  // namespace battle::skills
