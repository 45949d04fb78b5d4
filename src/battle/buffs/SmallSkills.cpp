#include "battle/buffs/SmallSkills.h"

#include "battle/buffs/FallSkill.h"
#include "battle/buffs/SkillWorldLink.h"
#include "battle/buffs/TransformSkill.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillCharacters.h"

namespace battle::buffs {

void SetBuffWorld(const skills::SkillWorld& skillWorld, BuffWorld* buffWorld) {
    SkillWorldLink<BuffWorld>::Set(skillWorld, buffWorld);
}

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

void AddBuffSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world_);
    if (buffs == nullptr || buffs->characters == nullptr || !skillRow->BuffSkillName) return;
    if (buffs->characters->Holder(holderIndex) == nullptr || !buffs->characters->HasEquipment(holderIndex)) return;
    for (const std::string& id : *skillRow->BuffSkillName) buffs->characters->AddBuffSkill(holderIndex, id, holderIndex, 0);
}

void UseBottleSkill::Init(skills::SkillWorld& world, const std::string& name, skills::ISkillContainerInfo* container,
                          const void* newParent, std::string newInParentValueName) {
    BaseSkill::Init(world, name, container, newParent, std::move(newInParentValueName));
    (void)baseDamage.InitConfig(*skillRow);
    BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world_);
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
            if (h == nullptr || h->isDead()) return;
            h->DestroyProperty(true, true);
            if (h->_isarmourholdr || h->IsHaveArmour) h->SetArmourholdrDestroy();
        },
        baseDamage.damageParam.damageDelayTime);
    world_->timer->EndRecord();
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
            if (PropertyHolder* h = PropertyManager::Instance().GetHolder(holderIndex)) h->Reborn(false, true);
        },
        baseDamage.damageParam.damageDelayTime);
    world_->timer->EndRecord();
}

}  // namespace battle::buffs
