/*
 * Adds the row's numbers to the holder in ChangeProperty and adds their negation in
 * DeleteProperty, so the two must run in pairs. Weapon modifiers are built on the first
 * ChangeProperty and stay in skillBuffList, so a later application hands the same objects to the
 * equipment. Imposed states cannot be summed; they go through entry lists in the container's
 * state, where EnterState and LeaveState keep one entry per buff. OnDelete lets the base run the
 * undo before the modifiers are given up.
 */
#include "battle/buffs/PropertyBuffSkill.h"

#include <algorithm>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/AddWeaponSpeedAtTickSkillBuff.h"
#include "battle/skills/SkillBuffs.h"
#include "platform/engine/ScratchList.h"

namespace battle::buffs {

namespace {
// The result is null when the holder has no health or another kind of health; the maximum changes
// are then skipped in both directions.
CharacterHealth* HealthOf(PropertyHolder& holder) { return dynamic_cast<CharacterHealth*>(holder.health()); }

// An absent cell becomes an empty list, so callers need no null check.
std::vector<int> ListOrEmpty(const config::ConfigList<int32_t>& list) { return list ? *list : std::vector<int>{}; }
}  // namespace

// A value of 0 means the row imposes no state. A buff already in the list keeps its place and only
// changes its value, and the state set last is the one in force.
void PropertyBuffSkill::EnterState(std::vector<std::pair<const BaseBuffSkill*, int>>& entries, int value,
                                   const std::function<void(int)>& set) {
    if (value == 0 || holder->stateManager() == nullptr) return;
    auto it = std::find_if(entries.begin(), entries.end(), [this](const auto& e) { return e.first == this; });
    if (it == entries.end()) {
        entries.emplace_back(this, value);
    } else {
        it->second = value;
    }
    set(value);
}

void PropertyBuffSkill::LeaveState(std::vector<std::pair<const BaseBuffSkill*, int>>& entries, int value,
                                   const std::function<void()>& reset, const std::function<void(int)>& set) {
    if (value == 0 || holder->stateManager() == nullptr) return;
    auto it = std::find_if(entries.begin(), entries.end(), [this](const auto& e) { return e.first == this; });
    if (it == entries.end()) return;
    // The reset wipes the state whoever set it, so the remaining entries are set again in list
    // order and the last one wins. If A entered with 2 and B with 3, B leaving resets and sets 2,
    // while A leaving resets and sets 3.
    reset();
    entries.erase(it);
    for (const auto& entry : entries) set(entry.second);
}

void PropertyBuffSkill::ChangeProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffSkillContainer* container = parent;
    // Taken before the flag is cleared at the end. The plain stats are added on each application,
    // but the modifier objects are built only on the first; building them again would put
    // duplicates into skillBuffList.
    const bool first = isFirstChangeProperty;

    h.ChangeAddDamage(r.AddDamage);
    h.ChangeAddSpeed(Milli(r.AddSpeed));
    h.ChangeAddDodgeProbaility(r.AddDodgeProbability);
    if (CharacterHealth* health = HealthOf(h); health != nullptr && r.AddHpMax != 0) health->ChangeHPMax(r.AddHpMax);
    if (CharacterHealth* health = HealthOf(h); health != nullptr && r.AddShieldMax != 0) {
        health->ChangeShieldMax(r.AddShieldMax);
    }
    if (r.AddAttackSpped != 0) {
        h.ChangeAddAttackSpeed(Milli(r.AddAttackSpped));
        if (first) {
            auto buff = std::make_unique<skills::AttackIntervalSkillBuff>();
            buff->Init(Milli(r.AddAttackSpped));
            KeepSkillBuff(std::move(buff));
        }
    }
    h.ChangeAddGoldFallProbability(r.AddGoldFallProbability);
    h.ChangeAddTreasureFallProbability(r.AddTreasureFallProbability);
    h.ChangeAddCriticalChange(r.AddCriticalChance);
    if (first && r.ReduceReloadTimePercent != 0) {
        auto buff = std::make_unique<skills::ReloadSkillBuff>();
        buff->Init(r.ReduceReloadTimePercent);
        KeepSkillBuff(std::move(buff));
    }
    if (first && r.AddBulletNum != 0) {
        auto buff = std::make_unique<skills::AddBulletNumSkillBuff>();
        buff->Init(r.AddBulletNum);
        KeepSkillBuff(std::move(buff));
    }
    if (first && r.AddWeaponSpeedTick) {
        // The weapon's attack streak: each listed attack count brings its speed step.
        auto buff = std::make_unique<skills::AddWeaponSpeedAtTickSkillBuff>();
        buff->Init(*r.AddWeaponSpeedTick, ListOrEmpty(r.AddWeaponSpeedWhenAtTick));
        KeepSkillBuff(std::move(buff));
    }
    BuffCharacters* characters = world_->characters;
    if (characters != nullptr && characters->HasEquipment(h.index)) {
        characters->ChangeExtraWeaponMaxNum(h.index, r.AddExtraWeapon);
        // This has to follow the blocks above that fill skillBuffList. The list keeps ownership,
        // and DeleteProperty passes the same objects back for removal.
        for (auto& buff : skillBuffList) characters->AddEquipmentSkillBuff(h.index, *buff);
    }
    if (r.AvoidDamageType) {
        for (const int type : *r.AvoidDamageType) {
            // Types are counted rather than flagged so that buffs can overlap: two buffs listing
            // the same type make 2, and one of them ending leaves 1.
            const int* count = h.avoidDamageDic.Find(type);
            h.avoidDamageDic[type] = (count != nullptr ? *count : 0) + 1;
        }
    }
    if (container != nullptr) {
        // states may be null here; EnterState and LeaveState return before calling the closures in
        // that case.
        BaseStateManager* states = h.stateManager();
        EnterState(container->state.buffSkillAddMoveState, r.EnterOperationState, [states](int v) {
            states->SetBuffSkillOperationState(static_cast<OperationMoveState>(v));
        });
        EnterState(container->state.buffSkillUseState, r.EnterCannotUseWeaponState, [states](int v) {
            states->SetBuffSkillUseEquipmentState(static_cast<OperationUseEquipmentAndSkillState>(v));
        });
        EnterState(container->state.buffSkillDamageState, r.EnterDamageState,
                   [states](int v) { states->SetBuffSkillDamageState(static_cast<DamageState>(v)); });
    }
    h.addReduceDamagePercent += Milli(r.AddReduceDamagePercent);
    isFirstChangeProperty = false;
}

void PropertyBuffSkill::DeleteProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffSkillContainer* container = parent;

    h.ChangeAddDamage(-r.AddDamage);
    // Negating the converted value gives the exact opposite of what was added, so no rounding
    // remainder is left in the sum.
    h.ChangeAddSpeed(-Milli(r.AddSpeed));
    h.ChangeAddDodgeProbaility(-r.AddDodgeProbability);
    if (CharacterHealth* health = HealthOf(h); health != nullptr && r.AddHpMax != 0) health->ChangeHPMax(-r.AddHpMax);
    if (CharacterHealth* health = HealthOf(h); health != nullptr && r.AddShieldMax != 0) {
        health->ChangeShieldMax(-r.AddShieldMax);
    }
    h.ChangeAddAttackSpeed(-Milli(r.AddAttackSpped));
    h.ChangeAddGoldFallProbability(-r.AddGoldFallProbability);
    h.ChangeAddTreasureFallProbability(-r.AddTreasureFallProbability);
    h.ChangeAddCriticalChange(-r.AddCriticalChance);
    BuffCharacters* characters = world_->characters;
    if (characters != nullptr && characters->HasEquipment(h.index)) {
        characters->ChangeExtraWeaponMaxNum(h.index, -r.AddExtraWeapon);
        // The modifiers leave the equipment but stay in skillBuffList, ready for the next
        // ChangeProperty.
        for (auto& buff : skillBuffList) characters->RemoveEquipmentSkillBuff(h.index, *buff);
    }
    if (r.AvoidDamageType) {
        // at() relies on ChangeProperty having made the entry. The key stays in the dictionary
        // when its count falls to 0.
        for (const int type : *r.AvoidDamageType) h.avoidDamageDic.at(type) -= 1;
    }
    if (container != nullptr) {
        BaseStateManager* states = h.stateManager();
        LeaveState(
            container->state.buffSkillAddMoveState, r.EnterOperationState,
            [states] { states->ResetBuffSkillOperationState(); },
            [states](int v) { states->SetBuffSkillOperationState(static_cast<OperationMoveState>(v)); });
        LeaveState(
            container->state.buffSkillUseState, r.EnterCannotUseWeaponState,
            [states] { states->ResetBuffSkillUseEquipmentState(); },
            [states](int v) {
                states->SetBuffSkillUseEquipmentState(static_cast<OperationUseEquipmentAndSkillState>(v));
            });
        LeaveState(
            container->state.buffSkillDamageState, r.EnterDamageState, [states] { states->ResetBuffSkillDamageState(); },
            [states](int v) { states->SetBuffSkillDamageState(static_cast<DamageState>(v)); });
    }
    h.addReduceDamagePercent += -Milli(r.AddReduceDamagePercent);
}

// This also returns the storage of a buff destroyed without OnDelete.
PropertyBuffSkill::~PropertyBuffSkill() { engine::ReturnRoom(skillBuffList); }

void PropertyBuffSkill::KeepSkillBuff(std::unique_ptr<skills::BaseSkillBuff> buff) {
    engine::BorrowRoom(skillBuffList);
    skillBuffList.push_back(std::move(buff));
}

void PropertyBuffSkill::OnDelete() {
    // The undo runs while the container is still set; the base clears it.
    BaseBuffSkill::OnDelete();
    // The undo in the base call still walks this list to take the modifiers off the equipment, so
    // the list may be given up only afterwards.
    engine::ReturnRoom(skillBuffList);
}

}  // namespace battle::buffs
