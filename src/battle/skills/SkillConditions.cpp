/*
 * Builds conditions from their config rows and implements the cool-down, magazine and target
 * checks. Create picks the class by the row's ClassName, and InitConfig must run before anything
 * else because it sets the world that supplies clock, limits and timers. A use then moves the
 * cool-down's nextCanTime or spends rounds, and an emptied magazine blocks itself until its reload
 * timer fires.
 */
#include "battle/skills/SkillConditions.h"

#include "battle/skills/AttackIntervalComboSkillCondition.h"

#include <algorithm>

#include "platform/engine/SpareNames.h"

namespace battle::skills {

using sim::FP;

// Filled on the first call, by explicit registration. A class that config rows name must be added
// here, or Create can't find it.
ClassRegistry<BaseSkillCondition>& BaseSkillCondition::Registry() {
    static ClassRegistry<BaseSkillCondition> registry = [] {
        ClassRegistry<BaseSkillCondition> r("BaseSkillCondition");
        r.Register<AttackIntervalSkillCondition>("AttackIntervalSkillCondition");
        r.Register<AttackIntervalComboSkillCondition>(AttackIntervalComboSkillCondition::kClassName);
        r.Register<BulletNumSkillCondition>("BulletNumSkillCondition");
        r.Register<HaveTargetSkillCondition>("HaveTargetSkillCondition");
        return r;
    }();
    return registry;
}

// The container is passed as the parent too. The condition keeps a pointer to the row, not a copy,
// so the row has to outlive it.
std::unique_ptr<BaseSkillCondition> BaseSkillCondition::Create(SkillWorld& world, const std::string& id,
                                                               const void* container) {
    const config::SkillConditionConfigRow& conditionRow = *config::SkillConditionConfig::Current().Get(id);
    auto condition = Registry().Create(conditionRow.ClassName);
    // The string's storage is recycled: taken from SpareNames here and given back in the
    // destructor.
    std::string name;
    engine::SpareNames::Copy(conditionRow.ClassName, name);
    condition->InitConfig(world, conditionRow, container, container, std::move(name));
    return condition;
}

BaseSkillCondition::~BaseSkillCondition() { engine::SpareNames::Give(std::move(inParentValueName)); }

void BaseSkillCondition::InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& newRow,
                                    const void* container, const void* newParent, std::string name) {
    world_ = &world;
    row = &newRow;
    skillContainer = container;
    parent = newParent;
    inParentValueName = std::move(name);
}

void BaseSkillCondition::SetPropertyHolder(PropertyHolder* newHolder, int newHolderIndex) {
    holder = newHolder;
    // Without a holder the index is forced to 0, whatever was passed in.
    ownerHolderIndex = newHolder != nullptr ? newHolderIndex : 0;
}

void AttackIntervalSkillCondition::InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& newRow,
                                              const void* container, const void* newParent, std::string name) {
    // Comes first because the interval setter below reads world_->limits.
    BaseSkillCondition::InitConfig(world, newRow, container, newParent, std::move(name));
    attackDeltaTime(MsToSeconds(newRow.AttackInterval));
    configAttackDeltaTime = attackDeltaTime_;
    // Both bases start at the floored interval: configAttackDeltaTime stays as the reference for
    // percentages, while the cool-down buffs shift this one.
    coolingTimeAttackDeltaTime = attackDeltaTime_;
}

// The one place the interval is floored. With a limit of 0.1 a value of 0.05 is stored as 0.1, and
// the limit and float copies are set with it so they can't drift apart.
void AttackIntervalSkillCondition::attackDeltaTime(FP value) {
    attackDeltaTime_ = std::max(world_->limits.attackIntervalLimit, value);
    limitAttackDeltaTime = attackDeltaTime_;
    attackDeltaTimeF(attackDeltaTime_.AsFloat());
}

void AttackIntervalSkillCondition::attackDeltaTimeF(float value) {
    attackDeltaTimeF_ = std::max(value, world_->limits.attackIntervalLimitF);
}

// Inclusive: a use at 10 with an interval of 0.5 allows the next at exactly 10.5.
bool AttackIntervalSkillCondition::IsCan(int /*holderIndex*/) { return nextCanTime <= world_->now(); }

void AttackIntervalSkillCondition::Use(int /*holderIndex*/) {
    nextCanTime = world_->now() + limitAttackDeltaTime;
    if (onUse) onUse();
}

void BulletNumSkillCondition::InitConfig(SkillWorld& world, const config::SkillConditionConfigRow& newRow,
                                         const void* container, const void* newParent, std::string name) {
    BaseSkillCondition::InitConfig(world, newRow, container, newParent, std::move(name));
    useBulletPerFire = newRow.UseBulletPerFire;
    UseBulletPerAccumlateFire = newRow.AccumlatorUseBullet;
    clipCapacity = newRow.ClipCapacity;
    rowReloadTime = MsToSeconds(newRow.ReloadTime);
    // rowReloadTime stays as configured, and SetReloadTime derives reloadTime from it afresh, so
    // reductions don't compound.
    reloadTime = rowReloadTime;
    curCilp = clipCapacity;
    soundName = newRow.ReloadSound;
}

// The count may drop below zero when a shot costs more than is left: 1 round minus 3 is -2. That
// still starts a reload, which sets the count to the full capacity rather than adding to it.
void BulletNumSkillCondition::Spend(int bullets) {
    curCilp -= bullets;
    if (curCilp < 1) Reload();
}

void BulletNumSkillCondition::Use(int /*holderIndex*/) { Spend(useBulletPerFire); }
void BulletNumSkillCondition::UseAccumlateSkill(int /*holderIndex*/) { Spend(UseBulletPerAccumlateFire); }

void BulletNumSkillCondition::Reload() {
    // A full magazine or a reload under way makes this a no-op, so a second call can't start a
    // second timer.
    if (curCilp == clipCapacity || isReloading) return;
    reloadBeginTime = world_->now();
    reloadTimerIndex = world_->timer->SetTimer(
        [this, alive = std::weak_ptr<bool>(alive_)](int) {
            // The timer may outlive the condition; the weak token expires with it, so this is
            // checked before any member is touched.
            if (alive.expired()) return;
            isReloading = false;
            // Reads the capacity when the timer fires, so a magazine resized during the reload
            // fills to its new size.
            curCilp = clipCapacity;
        },
        reloadTime);
    isReloading = true;
    if (!soundName.empty() && world_->playEffectSoundInTime) {
        reloadSoundIndex = world_->playEffectSoundInTime(soundName, reloadTime.AsFloat());
    }
    if (onReload) onReload();
    // The event name carries the owner's index, so owner 7 raises GameEventOnReload7; listeners
    // have to build the same name.
    if (world_->raiseEvent) world_->raiseEvent(kReloadEvent + std::to_string(ownerHolderIndex), this);
    // Set after the refill, so in the tick both are due the magazine is full first.
    const int owner = ownerHolderIndex;
    world_->timer->SetTimer(
        [this, owner, alive = std::weak_ptr<bool>(alive_)](int) {
            if (alive.expired()) return;
            // The owner is looked up again by index, since the character may have gone during the
            // reload.
            if (world_->characters != nullptr && world_->characters->Exists(owner) && world_->runReloadTriggers) {
                world_->runReloadTriggers(owner);
            }
        },
        reloadTime);
}

// Breaks off without refilling: the rounds stay as they were, and IsCan allows use again because
// it looks only at isReloading.
void BulletNumSkillCondition::StopReload() {
    if (!isReloading) return;
    isReloading = false;
    world_->timer->RemoveTimer(reloadTimerIndex);
    reloadBeginTime = FP::Zero;
    if (reloadTimerIndex != -1 && reloadSoundIndex != -1 && world_->pauseSound) world_->pauseSound(reloadSoundIndex);
    if (onStopReload) onStopReload();
}

void BulletNumSkillCondition::SetPropertyHolder(PropertyHolder* newHolder, int newHolderIndex) {
    // The base call goes first so that a reload started below raises its event under the new
    // owner's index.
    BaseSkillCondition::SetPropertyHolder(newHolder, newHolderIndex);
    if (newHolder == nullptr) {
        // Losing the holder ends a running reload; a magazine still empty when a holder is set
        // starts a new one from the beginning.
        StopReload();
    } else if (curCilp < 1) {
        Reload();
    }
}

// The capped percentage is scaled to thousandths: 30 percent leaves 700 of 1000, so 2 s becomes
// 1.4 s. With a limit of 50, a sum of 80 counts as 50.
void BulletNumSkillCondition::SetReloadTime() {
    const int a = std::min(world_->limits.reduceReloadTimePercentLimit, reloadTimeReducePercent_);
    reloadTime = rowReloadTime * FP(1000 - 10 * a) / FP(1000);
}

// LivingTarget returns an index, with 0 for none. Without a character service or a holder the
// answer is no.
bool HaveTargetSkillCondition::IsCan(int holderIndex) {
    ISkillCharacters* characters = world_->characters;
    if (characters == nullptr || !characters->Exists(holderIndex)) return false;
    return characters->LivingTarget(holderIndex) != 0;
}

}  // namespace battle::skills
