#pragma once
// The base of every skill: one SkillConfig row fired by a container, a trigger, a bullet or a
// trap on behalf of a user. It owns the warning before a use, the chained extra skills, the
// timers a Stop cancels, and the times kept as ratios of the attack interval so attack-speed
// changes can rescale them. Concrete classes call the base version of what they override first.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/skills/ClassRegistry.h"
#include "battle/skills/SkillPosRotHookData.h"
#include "battle/skills/SkillServices.h"
#include "config/combat/SkillWarningState.h"
#include "config/tables/SkillConfig.h"
#include "platform/engine/BlockPool.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/math/FP.h"

namespace battle::skills {

// What a skill is used by, as far as the base cares.
enum class SkillUserKind { None, Character, Weapon, Trap, Bullet };

struct SkillUser {
    SkillUserKind kind = SkillUserKind::None;
    const void* object = nullptr;  // the user's scene object
    std::string name;              // its scene object's name, part of the container event names
    // A bullet user: the character it struck (0: none) and whether that one still lives.
    int bulletHitHolderIndex = 0;
    bool bulletHitHolderAlive = false;
};

// Record handed to what a skill spawns.
struct SkillCloneData {
    int targetHolderIndex = 0;
};

class BaseSkill {
public:
    BaseSkill() = default;
    virtual ~BaseSkill();
    // Skills are made with every bullet (its hit and destroy skills): the storage comes from the
    // recycled blocks (engine::pool), freed by the skill's own size (the destructor is virtual).
    static void* operator new(std::size_t size) { return engine::pool::Allocate(size); }
    static void operator delete(void* block, std::size_t size) noexcept { engine::pool::Free(block, size); }
    BaseSkill(const BaseSkill&) = delete;
    BaseSkill& operator=(const BaseSkill&) = delete;

    // A timer record list in a recycled block.
    static sim::SyncTimer::RecordList NewRecordList() {
        return std::allocate_shared<std::vector<int>>(engine::pool::Allocator<std::vector<int>>{});
    }

    // The family registry every skill class registers in.
    static ClassRegistry<BaseSkill>& Registry();
    // Creates the skill by the row's class name and initialises it.
    static std::unique_ptr<BaseSkill> Create(SkillWorld& world, const std::string& id,
                                             ISkillContainerInfo* container, const void* parent);

    virtual void Init(SkillWorld& world, const std::string& name, ISkillContainerInfo* container,
                      const void* parent, std::string inParentValueName);
    virtual void InitUserSkillObj(const SkillUser* user, const SkillPosRotHookData* hookData);
    virtual void ChangeStateAttackObj(const void* newParent);
    virtual void UseSkill(int holderIndex);
    void UseSkillDirectly(int holderIndex);
    virtual void Stop(int holderIndex);
    [[nodiscard]] virtual sim::FP GetLastTime() const { return warningTime + sim::FP::EN1; }
    [[nodiscard]] sim::FP GetSkillLastTime() const;
    virtual void Destroy();
    // Whether a destroyed skill may serve a new user as if made anew: nothing of its last use is
    // pending and a use refreshes all it keeps. Only classes that guarantee that say yes.
    [[nodiscard]] virtual bool Reusable() const { return false; }
    virtual void SetWarningSprite(int holderIndex);
    virtual void SetWarningSpriteDisactive(int holderIndex);
    void SetWarningState(int holderIndex, sim::FP lastTime, bool saveWarningStateIndex);

    // The record spawned objects receive; null for skills that spawn nothing.
    [[nodiscard]] virtual SkillCloneData* skillCloneData() { return nullptr; }
    // The damage delay of the skill's damage object; none for skills without damage.
    [[nodiscard]] virtual std::optional<sim::FP> DamageDelayTime() const { return std::nullopt; }
    [[nodiscard]] std::string ToString() const { return skillRow ? skillRow->Id : std::string(); }

    // Rescales the damage object's times (and the warning) to a new attack interval; skills
    // without a damage object keep theirs.
    virtual void RescaleDamageTimes(sim::FP /*interval*/) {}

    // Warning sprites are presentation: the concrete class shows and hides them through these.
    virtual void ShowWarningSprite(int /*holderIndex*/) {}
    virtual void HideWarningSprite() {}

    const void* parent = nullptr;
    std::string inParentValueName;
    const config::SkillConfigRow* skillRow = nullptr;
    const void* useSkillerObj = nullptr;
    sim::FP damageDelayTimeAndAttackDeltaTimeRatio;
    sim::FP moveDelayTimeAndAttackDeltaTimeRatio;
    sim::FP moveTimeAndAttackDeltaTimeRatio;
    std::vector<sim::FP> extraSkillDelayTimeAndAttackDeltaTimeRatio;  // empty: no interval
    sim::FP hitCannotUseTimeAndAttackDeltaTimeRatio;
    sim::FP hitCannotRotateTimeAndAttackDeltaTimeRatio;
    sim::FP specialTimeAndAttackDeltaTimeRatio;
    sim::FP warningTimeRatio;
    std::vector<std::unique_ptr<BaseSkill>> extraSkillArray;
    std::vector<sim::FP> extraSkillDelayTimeArray;
    sim::FP warningTime;
    config::WarningState warningState = config::WarningState::Normal;
    sim::SyncTimer::RecordList syncTimerIndex = NewRecordList();
    sim::SyncTimer::RecordList vessaTimerIndex = NewRecordList();
    ISkillContainerInfo* skillContainer = nullptr;
    SkillUser user;
    const SkillPosRotHookData* hookData = nullptr;
    int warningStateIndex = -1;
    bool isWeapon = false;
    int weaponHolderIndexCache = 0;
    int skillUseIndex = 1;

protected:
    SkillWorld* world_ = nullptr;
};

// The skill classes of this library, registered with the family on first use.
void RegisterSkillClasses(ClassRegistry<BaseSkill>& registry);

// Registers Concrete in the skill family under className at static-initialisation time.
template <class Concrete>
struct SkillClassRegistration {
    explicit SkillClassRegistration(const char* className) {
        BaseSkill::Registry().Register<Concrete>(className);
    }
};

}  // namespace battle::skills
