/*
 * Runs a buff from being attached to its holder until it is removed, and adds the periodic
 * variants built on that. Init stores the row and its surroundings, then applies types,
 * properties, effects and extra buffs; OnDelete takes back the properties, effects and types.
 * Property changes all pass through CheckAddProperty, whose isAddProperty flag records whether
 * they are currently applied. The periodic classes rely on this order: their ChangeProperty can
 * run inside the base Init, before their own timing fields are set. Update then calls OnUpdate on
 * a fixed time grid.
 */
#include "battle/buffs/BaseBuffSkill.h"

#include <stdexcept>

#include <algorithm>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillContainer.h"
#include "sim/collections/StateTracker.h"

namespace battle::buffs {

// An empty list on either side gives false, so a row condition that is present but empty is never
// met, while a null one counts as met.
bool AnyIn(const std::vector<int>& values, const std::vector<int>& list) {
    return std::any_of(values.begin(), values.end(),
                       [&list](int v) { return std::find(list.begin(), list.end(), v) != list.end(); });
}

skills::ClassRegistry<BaseBuffSkill>& BaseBuffSkill::Registry() {
    static skills::ClassRegistry<BaseBuffSkill> registry = [] {
        skills::ClassRegistry<BaseBuffSkill> made("BuffSkill");
        RegisterBuffClasses(made);
        return made;
    }();
    return registry;
}

int BaseBuffSkill::HolderIndex() const { return holder != nullptr ? holder->index : 0; }

// Built on first need and then shared by the buff's effects. The holder must already be set, since
// its skin row is read here.
void BaseBuffSkill::MakeCloneData() {
    if (cloneData_) return;
    cloneData_.emplace();
    cloneData_->holder = engine::Ref<PropertyHolder>(holder);
    cloneData_->skinRow = holder->skinRow();
    cloneData_->buff = this;
    cloneData_->baseBuffSkill = this;
}

void BaseBuffSkill::Init(BuffWorld& world, PropertyHolder& holder_, BuffRowPtr row_, int addHolderIndex_,
                         int targetHolderIndex_, int index_, BuffSkillContainer* parent_, std::string name) {
    world_ = &world;
    holder = &holder_;
    row = std::move(row_);
    addHolderIndex = addHolderIndex_;
    targetHolderIndex = targetHolderIndex_;
    index = index_;
    parent = parent_;
    inParentValueName = std::move(name);

    if (!row->AddSound.empty() && world.playEffectSound) world.playEffectSound(row->AddSound);
    if (row->BuffType) {
        for (const int type : *row->BuffType) holder->AddBuffType(type);
    }
    // Can call a derived ChangeProperty at once, so world_, holder and row have to be assigned
    // before this point.
    CheckAddProperty(false);

    if (row->EffectPrefab) {
        hasEffectArray = true;
        MakeCloneData();
        // Slot i belongs to prefab i; -1 means no effect object, and the later loops skip it.
        effectArray.assign(row->EffectPrefab->size(), -1);
        for (std::size_t i = 0; i < row->EffectPrefab->size(); ++i) {
            if (world.effects != nullptr) effectArray[i] = world.effects->Spawn((*row->EffectPrefab)[i], *cloneData_);
        }
    }
    // These handles are dropped, so Destroy cannot return these effects and death does not hide
    // them. They are skipped during a reconnect, unlike the prefab effects above.
    if (row->Effect && !(world.isReconnecting && world.isReconnecting())) {
        MakeCloneData();
        for (const std::string& path : *row->Effect) {
            if (world.effects != nullptr) (void)world.effects->Spawn(path, *cloneData_);
        }
    }
    if (row->ExtraBuffSkill) {
        extraBuffSkillIndexList.emplace();
        for (const std::string& id : *row->ExtraBuffSkill) {
            // The extra buff goes on the same holder with the same adder and target. Without a
            // character service -1 is stored, keeping the list parallel to the row's.
            const int added = world.characters != nullptr
                                  ? world.characters->AddBuffSkill(holder->index, id, addHolderIndex, targetHolderIndex)
                                  : -1;
            extraBuffSkillIndexList->push_back(added);
        }
    }
    sim::StateTracker::AddTracking(this);
}

// Compares the wanted state with isAddProperty and acts only on a difference, so repeated calls
// are harmless. Conditions are read only when this is called: a weapon change shows at the next
// call. With a weapon list of 1 and 2, an active type 2 passes; switching to type 3 makes the next
// call run DeleteProperty.
void BaseBuffSkill::CheckAddProperty(bool forceDelete) {
    if (forceDelete) {
        if (isAddProperty) {
            isAddProperty = false;
            DeleteProperty();
        }
        return;
    }
    if (!row->TriggerByWeaponDamageType && !row->TriggerBySkillHolderType) {
        if (!isAddProperty) {
            isAddProperty = true;
            ChangeProperty();
        }
        return;
    }
    const bool ok = IsWeaponDamageTypeRight() && IsSkillHolderTypeRight();
    if (ok == isAddProperty) return;
    // Set before the virtual call, so a nested check during it sees the new state and does not
    // apply the change twice.
    isAddProperty = ok;
    if (ok) {
        ChangeProperty();
    } else {
        DeleteProperty();
    }
}

bool BaseBuffSkill::IsWeaponDamageTypeRight() const {
    if (!row->TriggerByWeaponDamageType) return true;
    if (world_->characters == nullptr || !world_->characters->HasEquipment(HolderIndex())) return false;
    const auto types = world_->characters->ActiveWeaponDamageTypes(HolderIndex());
    if (!types) return false;
    return AnyIn(*row->TriggerByWeaponDamageType, *types);
}

bool BaseBuffSkill::IsSkillHolderTypeRight() const {
    if (!row->TriggerBySkillHolderType) return true;
    if (world_->characters == nullptr) return false;
    const std::vector<int>* types = world_->characters->SkillHolderType(HolderIndex());
    if (types == nullptr) return false;
    return AnyIn(*row->TriggerBySkillHolderType, *types);
}

void BaseBuffSkill::RefreshEffectActive() {
    const bool shown = !holder->isDead() && effectIsActive;
    for (const int handle : effectArray) {
        if (handle != -1 && world_->effects != nullptr) world_->effects->SetShown(handle, shown);
    }
}

// Resetting each handle to -1 makes a second call harmless, as both OnDelete and
// OnCharacterDestroy lead here.
void BaseBuffSkill::Destroy() {
    index = -1;
    for (int& handle : effectArray) {
        if (handle != -1 && world_->effects != nullptr) world_->effects->Return(handle);
        handle = -1;
    }
}

void BaseBuffSkill::OnDelete() {
    CheckAddProperty(true);
    Destroy();
    if (row->BuffType) {
        for (const int type : *row->BuffType) holder->RemoveBuffType(type);
    }
    parent = nullptr;
    sim::StateTracker::ChangeStateAttackObj(this);
}

// Hides the effects without touching effectIsActive, so OnCharacterReborn can restore the earlier
// visibility.
void BaseBuffSkill::OnCharacterDead() {
    for (const int handle : effectArray) {
        if (handle != -1 && world_->effects != nullptr) world_->effects->SetShown(handle, false);
    }
    // Before a removal on death, which returns the effects; a copy, as a listener may remove itself.
    const auto views = deadViews_;
    // Because the copy is walked, a listener removed by an earlier one still runs this time.
    for (const auto& entry : views) {
        if (entry.second) entry.second();
    }
    if (row->IsDeadRemove && world_->characters != nullptr) world_->characters->DeleteBuffSkill(HolderIndex(), index);
}

int BaseBuffSkill::AddCharacterDeadView(std::function<void()> listener) {
    deadViews_.emplace_back(++nextDeadViewToken_, std::move(listener));
    return nextDeadViewToken_;
}

void BaseBuffSkill::RemoveCharacterDeadView(int token) {
    std::erase_if(deadViews_, [token](const auto& entry) { return entry.first == token; });
}

void BaseBuffSkill::OnCharacterReborn() {
    for (const int handle : effectArray) {
        if (handle != -1 && world_->effects != nullptr) world_->effects->SetShown(handle, effectIsActive);
    }
}

// ---- periodic buffs ----

void UpdateBuffSkill::Init(BuffWorld& world, PropertyHolder& holder_, BuffRowPtr row_, int addHolderIndex_,
                           int targetHolderIndex_, int index_, BuffSkillContainer* parent_, std::string name) {
    BaseBuffSkill::Init(world, holder_, std::move(row_), addHolderIndex_, targetHolderIndex_, index_, parent_,
                        std::move(name));
    interval = Milli(row->Interval);
    // Makes the first OnUpdate due at the first Update instead of one interval later.
    nextUpdateTime = world.Now();
}

void UpdateBuffSkill::Update(PropertyHolder& holder_) {
    if (world_->Now() >= nextUpdateTime) {
        OnUpdate(holder_);
        // Steps from the due time, not from now, so late calls do not shift the grid. With an
        // interval of 500 from time 10, ticks fall due at 10, 10.5 and 11; after a gap, each call
        // catches up one.
        nextUpdateTime += interval;
    }
}

void UpdatePropertyBuffSkill::Init(BuffWorld& world, PropertyHolder& holder_, BuffRowPtr row_, int addHolderIndex_,
                                   int targetHolderIndex_, int index_, BuffSkillContainer* parent_, std::string name) {
    // Checked before anything of the buff applies: the container then refuses the buff whole.
    if (row_->AutoUseSkillParam && row_->AutoUseSkillParam->size() < 2) {
        throw std::invalid_argument("BuffSkillConfig " + row_->Id + " AutoUseSkillParam needs 2 entries, has " +
                                    std::to_string(row_->AutoUseSkillParam->size()));
    }
    UpdateBuffSkill::Init(world, holder_, std::move(row_), addHolderIndex_, targetHolderIndex_, index_, parent_,
                          std::move(name));
    if (row->AutoUseSkillParam) deltaUseSkillTime = Milli(row->AutoUseSkillParam->at(1));
}

// Entry 0 is the delay to the first use and entry 1 the period: 1000 and 3000 applied at time 10
// give uses due at 11, 14 and 17. The controller is kept and reused when the conditions return.
void UpdatePropertyBuffSkill::ChangeProperty() {
    if (!row->AutoUseSkillParam) return;
    nextUseSkillTime = world_->Now() + Milli(row->AutoUseSkillParam->at(0));
    if (!skillController && world_->makeTriggerController) {
        skillController = world_->makeTriggerController(row, *holder, 2, "SkillController");
    }
}

void UpdatePropertyBuffSkill::DeleteProperty() {
    if (row->AutoUseSkillParam) nextUseSkillTime = sim::FP(0);
}

void UpdatePropertyBuffSkill::OnUpdate(PropertyHolder& holder_) {
    // Uses are tested only on interval ticks, so one fires at the first tick at or after its due
    // time.
    if (nextUseSkillTime == sim::FP(0) || world_->Now() < nextUseSkillTime) return;
    if (skillController) skillController->UseSkill2(holder_.index);
    nextUseSkillTime += deltaUseSkillTime;
}

void UpdatePropertyBuffSkill::Stop() {
    if (skillController) skillController->StopAllSkills(HolderIndex());
}

void UpdatePropertyBuffSkill::OnDelete() {
    // The base call clears the schedule through DeleteProperty but leaves holder set, which the
    // stop below needs.
    UpdateBuffSkill::OnDelete();
    if (skillController) {
        skillController->StopAllSkills(holder->index);
        skillController->DestroyAllSkills();
    }
}

// A charge begun between ticks lasts until the next one: with ticks at 10 and 10.5, one begun at
// 10.1 ends at 10.5.
void UpdateAutoAccumlateBuffSkill::OnUpdate(PropertyHolder& holder_) {
    if (world_->characters == nullptr) return;
    skills::SkillContainer* container = world_->characters->ActiveWeaponFirstContainer(holder_.index);
    if (container != nullptr && container->isAccumlating()) container->AutoEndAccumlate(holder_.index);
}

}  // namespace battle::buffs
