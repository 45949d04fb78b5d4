/*
 * Runs four short skills that act on their user: they add buffs, use bottles, call DestroyProperty
 * or call Reborn. Buffs are added at once; the others set a timer for the damage delay, whose
 * callback looks the user up again by index. These actions go on the skill world's timer, while
 * user effects go on VessaTimerManager. SetBuffWorld has to come before the Init of a bottle
 * skill, and before skills that add buffs or play effects are used.
 */
#include "battle/buffs/SmallSkills.h"

#include "battle/buffs/FallSkill.h"
#include "battle/buffs/SkillWorldLink.h"
#include "battle/buffs/TransformSkill.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCharacters.h"
#include "core/timers/VessaTimerManager.h"

namespace battle::buffs {

void SetBuffWorld(const skills::SkillWorld& skillWorld, BuffWorld* buffWorld) {
    SkillWorldLink<BuffWorld>::Set(skillWorld, buffWorld);
}

// Skills are created by these names, so this has to run before one of them is asked for from the
// registry.
void RegisterBuffLibrarySkills() {
    skills::BaseSkill::Registry().Register<AddBuffSkill>("AddBuffSkill");
    skills::BaseSkill::Registry().Register<UseBottleSkill>("UseBottleSkill");
    skills::BaseSkill::Registry().Register<DestroyPropertySkill>("DestroyPropertySkill");
    skills::BaseSkill::Registry().Register<RebornSkill>("RebornSkill");
    FallSkill::Register();
    TransformSkill::Register();
}

void HandleStateAndMoveSpeed(BaseDamage& damage, int holderIndex) {
    const PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
    if (holder == nullptr) return;
    damage.HandleStateAndMoveSpeed(holder, skills::FacingAngle(holder), skills::MoveAngle(holder));
}

namespace {

// The row's effects where the user stands now, on real time after the damage delay. What it
// needs is copied: the skill may be gone when it fires.
void PlayUserEffects(skills::SkillWorld* world, const config::SkillConfigRow& row, int holderIndex, sim::FP delay) {
    if (!row.Effect || row.Effect->empty()) return;
    const BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world);
    if (buffs == nullptr || buffs->effects == nullptr) return;
    core::VessaTimerManager::Instance().SetTimer(
        [effects = buffs->effects, paths = *row.Effect, holderIndex] {
            // The index is resolved when the timer fires, so a user that has gone since gets no
            // effects, and one that moved gets them at its new position.
            PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
            if (holder == nullptr) return;
            SkillCloneData cloneData;
            cloneData.holder = engine::Ref<PropertyHolder>(holder);
            cloneData.skinRow = holder->skinRow();
            cloneData.scale = holder->scaleMul.AsFloat();
            const sim::TDVector2 at = holder->pos();
            for (const std::string& path : paths) (void)effects->SpawnAt(path, cloneData, at, cloneData.scale);
        },
        delay.AsFloat());
}

}  // namespace

void AddBuffSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world_);
    if (buffs == nullptr || buffs->characters == nullptr || !skillRow->BuffSkillName) return;
    // Needs an existing holder with equipment; the user is then passed both as the receiver and as
    // the one who adds the buff.
    if (buffs->characters->Holder(holderIndex) == nullptr || !buffs->characters->HasEquipment(holderIndex)) return;
    for (const std::string& id : *skillRow->BuffSkillName) buffs->characters->AddBuffSkill(holderIndex, id, holderIndex, 0);
}

void UseBottleSkill::Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
                          const void* newParent, std::string newInParentValueName) {
    // Has to come first: the lines after it read world_ and skillRow, which are the base's to
    // fill.
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    (void)baseDamage.InitConfig(*skillRow);
    BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world_);
    // Without a linked buff world the skill has no bottles; UseSkill still handles state and move
    // speed.
    if (!skillRow->BottleName || buffs == nullptr) return;
    for (const std::string& id : *skillRow->BottleName) {
        const auto row = config::BottleConfig::Current().Get(id);
        auto bottle = BaseBottle::Registry().Create(row->ClassName);
        bottle->Init(*buffs, row);
        bottleArray.push_back(std::move(bottle));
    }
}

void UseBottleSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    // Timers set up to EndRecord are noted in syncTimerIndex. The callback uses this skill's
    // bottles, so the timer must be removed before the skill goes away.
    world_->timer->BeginRecord(syncTimerIndex);
    world_->timer->SetTimer(
        [this, holderIndex](int) {
            PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
            if (holder == nullptr || holder->isDead()) return;
            for (auto& bottle : bottleArray) bottle->Use(*holder, BaseBottle::kFreshUse);
        },
        baseDamage.damageParam.damageDelayTime);
    // At once, also for a dead user.
    HandleStateAndMoveSpeed(baseDamage, holderIndex);
    // Closed only after HandleStateAndMoveSpeed, so sync timers which that call may set are
    // recorded as well.
    world_->timer->EndRecord();
}

void DestroyPropertySkill::Init(skills::SkillWorld& world, const std::string& name,
                                skills::ISkillContainerInfo* container, const void* newParent,
                                std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    (void)baseDamage.InitConfig(*skillRow);
}

void DestroyPropertySkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
    if (holder == nullptr || holder->isDead()) return;
    world_->timer->BeginRecord(syncTimerIndex);
    world_->timer->SetTimer(
        [holderIndex](int) {
            PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex);
            // Checked a second time because the user can die during the delay; the effects have
            // their own timer and do not depend on this check.
            if (h == nullptr || h->isDead()) return;
            h->DestroyProperty(true, true);
            if (h->_isarmourholdr || h->IsHaveArmour) h->SetArmourholdrDestroy();
        },
        baseDamage.damageParam.damageDelayTime);
    world_->timer->EndRecord();
    // Not recorded: the effects of a cancelled destruction still play.
    PlayUserEffects(world_, *skillRow, holderIndex, baseDamage.damageParam.damageDelayTime);
}

void RebornSkill::Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
                       const void* newParent, std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    (void)baseDamage.InitConfig(*skillRow);
}

void RebornSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
    if (holder == nullptr || holder->isDead()) return;
    world_->timer->BeginRecord(syncTimerIndex);
    world_->timer->SetTimer(
        [holderIndex](int) {
            // Unlike the check at the start, this one accepts a dead user: one who uses the skill
            // alive and dies within the delay is still reborn.
            if (PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex)) h->Reborn(false, true);
        },
        baseDamage.damageParam.damageDelayTime);
    world_->timer->EndRecord();
    // Here the effects are recorded, so that Stop can take back those that have not played yet.
    core::VessaTimerManager::Instance().BeginRecord(vessaTimerIndex);
    PlayUserEffects(world_, *skillRow, holderIndex, baseDamage.damageParam.damageDelayTime);
    core::VessaTimerManager::Instance().EndRecord();
}

// The effects run on VessaTimerManager, which the skill world's timer does not cover, so their
// timers are removed here by id before the base stops its own part.
void RebornSkill::Stop(int holderIndex) {
    for (const int id : *vessaTimerIndex) core::VessaTimerManager::Instance().RemoveTimer(id);
    BaseSkill::Stop(holderIndex);
}

}  // namespace battle::buffs
