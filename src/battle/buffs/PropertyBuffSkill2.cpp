/*
 * Applies and undoes bonuses keyed by damage or buff type, and enters the buff or its skill
 * controllers into trigger lists in the container's state. ChangeProperty and DeleteProperty must
 * run in pairs and need parent to be set, since both work on parent->state. AddBuffSkill handles a
 * trigger: it picks the other character from the damage, tests the row's filter and the waiting
 * time, then draws at most one buff to add. PropertyBuffSkill5 instead changes another row through
 * the match's row table, and AddBuffSkill reads that table on each trigger.
 */
#include "battle/buffs/PropertyBuffSkill2.h"

#include <algorithm>
#include <stdexcept>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillBuffs.h"
#include "config/items/RequiredList.h"

namespace battle::buffs {

namespace {

// ChangeProperty lets only kinds 1 to 4 reach this, so the default stands for 4.
const char* HitSkillMemberName(int kind) {
    switch (kind) {
        case 1: return "HitSkillController";
        case 2: return "CriticalSkillController";
        case 3: return "BeHitSkillController";
        default: return "KillSkillController";
    }
}

// Only the first match goes, so a value entered twice needs two removals. An absent value changes
// nothing, which lets DeleteProperty call this without checking whether the entry was made.
template <class T>
void EraseOne(std::vector<T>& list, T value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// A type whose count has fallen to zero counts as not carried, even if its key is still there.
bool Carries(const PropertyHolder& holder, int buffType) {
    const int* count = holder.curBuffTypeDic.Find(buffType);
    return count != nullptr && *count > 0;
}

// One match is enough. `from` skips the leading entries of the list that are not damage types;
// damage without a type list matches nothing.
bool HasDamageTypeFrom(const RowList<int>& damageType, const std::vector<int>& list,
                       std::size_t from) {
    if (!damageType) return false;
    for (std::size_t i = from; i < list.size(); ++i) {
        if (std::find(damageType->begin(), damageType->end(), list[i]) != damageType->end()) return true;
    }
    return false;
}

}  // namespace

// The list holds key and amount in pairs: {3, 50, 7, 20} adds 50 under key 3 and 20 under key 7. A
// missing key starts at 0, and a list of odd length makes at() throw.
void PropertyBuffSkill2::AddNumByNumType(const config::ConfigList<int32_t>& list, sim::TrackableDictionary<int, int>& dic) {
    if (!list) return;
    for (std::size_t i = 0; i < list->size(); i += 2) {
        const int key = list->at(i);
        const int amount = list->at(i + 1);
        const int* current = dic.Find(key);
        dic[key] = (current != nullptr ? *current : 0) + amount;
    }
}

// Takes the pairs away again and drops a key whose amount returns to zero, so the dictionary holds
// no spent entries. Under a key holding 70, taking 50 leaves 20, and taking 20 after that removes
// the key. `temp` is the caller's scratch list and is empty again on return.
void PropertyBuffSkill2::DeleteNumByNumType(const config::ConfigList<int32_t>& list,
                                            sim::TrackableDictionary<int, int>& dic, std::vector<int>& temp) {
    if (!list) return;
    temp.clear();
    for (std::size_t i = 0; i < list->size(); i += 2) {
        const int key = list->at(i);
        const int amount = list->at(i + 1);
        const int* found = dic.Find(key);
        const int current = found != nullptr ? *found : 0;
        if (current == amount) {
            temp.push_back(key);
        } else {
            dic[key] = current - amount;
        }
    }
    for (const int key : temp) dic.Remove(key);
    temp.clear();
}

// Reads only the first key and amount pair, whatever the length of the list.
void PropertyBuffSkill2::NewAddNumByNumType(const config::ConfigList<int32_t>& list, sim::TrackableDictionary<int, int>& dic) {
    if (!list) return;
    const int key = list->at(0);
    const int* current = dic.Find(key);
    dic[key] = (current != nullptr ? *current : 0) + list->at(1);
}

// The counterpart for a single pair. Unlike DeleteNumByNumType it requires the key to exist, since
// at() is used for the lookup.
void PropertyBuffSkill2::NewDeleteNumByNumType(const config::ConfigList<int32_t>& list,
                                               sim::TrackableDictionary<int, int>& dic, std::vector<int>& temp) {
    if (!list) return;
    (void)temp;
    const int key = list->at(0);
    const int current = dic.at(key);
    if (current == list->at(1)) {
        dic.Remove(key);
    } else {
        dic[key] = current - list->at(1);
    }
}

// Kinds outside 1 to 4 give null. DeleteProperty tests for that, while ChangeProperty checks the
// range before it dereferences the result.
std::vector<ITriggerSkillController*>* PropertyBuffSkill2::HitSkillList(int kind) {
    BuffHolderState& st = parent->state;
    switch (kind) {
        case 1: return &st.attackTriggerSkill;
        case 2: return &st.criticalTriggerSkill;
        case 3: return &st.beHitTriggerSkill;
        case 4: return &st.killTriggerSkill;
        default: return nullptr;
    }
}

// Uses the same kinds as HitSkillList, but these lists hold the buffs themselves rather than skill
// controllers.
std::vector<PropertyBuffSkill2*>* PropertyBuffSkill2::HitBuffList(int kind) {
    BuffHolderState& st = parent->state;
    switch (kind) {
        case 1: return &st.attackTriggerBuffSkill;
        case 2: return &st.criticalTriggerBuffSkill;
        case 3: return &st.beHitTriggerBuffSkill;
        case 4: return &st.killTriggerBuffSkill;
        default: return nullptr;
    }
}

void PropertyBuffSkill2::ChangeProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;

    if (r.BuffAddTime) {
        const auto& t = *r.BuffAddTime;
        // The entries come in threes, two keys and an amount: {1, 5, 300} adds Milli(300) to
        // addTimeDic[1][5]. Indexing creates a missing entry, which the undo then relies on.
        for (std::size_t i = 0; i < t.size(); i += 3) {
            st.addTimeDic[t.at(i)][t.at(i + 1)] += Milli(t.at(i + 2));
        }
    }
    if (r.AddReduceDamagePercentByDamageType) {
        const auto& p = *r.AddReduceDamagePercentByDamageType;
        for (std::size_t i = 0; i < p.size(); i += 2) {
            const sim::FP* current = h.reduceDamagePercentDic.Find(p.at(i));
            h.reduceDamagePercentDic[p.at(i)] = (current != nullptr ? *current : sim::FP(0)) + Milli(p.at(i + 1));
        }
    }
    AddNumByNumType(r.AddDamageByDamageType, h.addDamageByDamageTypeDic);
    AddNumByNumType(r.AddDamageByBuffType, h.addDamageByBuffTypeDic);
    h.addBulletSpeed += Milli(r.AddBulletSpeed);
    h.ChangeAddCriticalDamge(r.AddCriticalDamage);
    h.ChangeAddCriticalDamgeMul(r.AddCriticalDamageMul);

    BuffCharacters* characters = world_->characters;
    if (characters != nullptr && characters->HasSkillHolder(h.index)) {
        // The optional is filled even when the row gives no modifier, which marks the building as
        // done. A later application hands over the same objects instead of making new ones.
        if (!skillBuffList) {
            skillBuffList.emplace();
            if (r.CoolingTimeReducePercent != 0) {
                auto buff = std::make_unique<skills::CoolingTimeSkillBuff>();
                buff->Init(Milli(r.CoolingTimeReducePercent));
                skillBuffList->push_back(std::move(buff));
            }
        }
        for (auto& buff : *skillBuffList) characters->AddSkillBuff(h.index, *buff);
    }
    if (r.HitTriggerSkillParam) {
        const int kind = r.HitTriggerSkillParam->at(0);
        if (kind >= 1 && kind <= 4) {
            // The controller is made once and kept through later applications; only its place in
            // the trigger list comes and goes. It is built from the match's view of the row, so
            // amendments made before this point are in it. A world without makeTriggerController
            // gets no trigger skill.
            if (!hitSkillController && world_->makeTriggerController) {
                hitSkillController = world_->makeTriggerController(world_->rows.Get(r.Id), h, 0, HitSkillMemberName(kind));
            }
            if (hitSkillController) HitSkillList(kind)->push_back(hitSkillController.get());
        }
    }
    if (r.HitTriggerBuffSkillParam) {
        // Entry 0 selects the trigger list, and entry 1 is the shortest time between two buffs
        // added by AddBuffSkill.
        triggerBuffSkillDeltaTime = Milli(r.HitTriggerBuffSkillParam->at(1));
        if (auto* list = HitBuffList(r.HitTriggerBuffSkillParam->at(0))) list->push_back(this);
    }
    AddNumByNumType(r.AddCriticalChanceByDamageType, h.addCriticalChanceByDamageType);
    // The refresh follows the dictionary change so that the check sees the new chances; the undo
    // keeps the same order.
    h.RefreshSatisfied(SatisfiedCheckType::WeaponCriticalChance);
    AddNumByNumType(r.AddCriticalChanceByBuffType, h.addCriticalChanceByBuffType);
    AddNumByNumType(r.AddCriticalDamageByDamageType, h.addCriticalDamageByDamageType);
    AddNumByNumType(r.AddCriticalDamageByBuffType, h.addCriticalDamageByBuffType);
    AddNumByNumType(r.AddCriticalDamageMulByDamageType, h.addCriticalDamageMulByDamageType);
    h.RefreshSatisfied(SatisfiedCheckType::WeaponCriticalDamgeMul);
    AddNumByNumType(r.AddCriticalDamageMulByBuffType, h.addCriticalDamageMulByBuffType);
    if (r.UseSkillAfterUseSkillProbability) {
        if (!useSkillSkillController && world_->makeTriggerController) {
            useSkillSkillController = world_->makeTriggerController(world_->rows.Get(r.Id), h, 1, "UseSkillSkillController");
        }
        if (useSkillSkillController) st.useSkillTriggerSkillList.push_back(useSkillSkillController.get());
    }
    if (r.UseBuffSkillAfterUseSkillProbaility) st.useSkillTriggerBuffSkillList.push_back(this);
    h.ChangeAddShieldRecoverTime(Milli(r.AddShieldRecoverTime));
}

void PropertyBuffSkill2::DeleteProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;
    std::vector<int> temp;

    if (r.BuffAddTime) {
        const auto& t = *r.BuffAddTime;
        for (std::size_t i = 0; i < t.size(); i += 3) {
            // Both lookups use at(), so ChangeProperty must have run first. The entry stays, even
            // at zero.
            st.addTimeDic.at(t.at(i)).at(t.at(i + 1)) -= Milli(t.at(i + 2));
        }
    }
    if (r.AddReduceDamagePercentByDamageType) {
        const auto& p = *r.AddReduceDamagePercentByDamageType;
        for (std::size_t i = 0; i < p.size(); i += 2) {
            sim::FP& value = h.reduceDamagePercentDic.at(p.at(i));
            value -= Milli(p.at(i + 1));
            // Remove comes last because `value` refers into the dictionary and may not be used
            // once its entry is gone.
            if (value == sim::FP(0)) h.reduceDamagePercentDic.Remove(p.at(i));
        }
    }
    DeleteNumByNumType(r.AddDamageByDamageType, h.addDamageByDamageTypeDic, temp);
    DeleteNumByNumType(r.AddDamageByBuffType, h.addDamageByBuffTypeDic, temp);
    h.addBulletSpeed += -Milli(r.AddBulletSpeed);
    h.ChangeAddCriticalDamge(-r.AddCriticalDamage);
    h.ChangeAddCriticalDamgeMul(-r.AddCriticalDamageMul);

    BuffCharacters* characters = world_->characters;
    if (skillBuffList && characters != nullptr && characters->HasSkillHolder(h.index)) {
        for (auto& buff : *skillBuffList) characters->RemoveSkillBuff(h.index, *buff);
    }
    if (hitSkillController && r.HitTriggerSkillParam) {
        // The controller leaves the list and its skills are stopped, but it is not destroyed, so
        // the next ChangeProperty can enter it again.
        if (auto* list = HitSkillList(r.HitTriggerSkillParam->at(0))) EraseOne(*list, hitSkillController.get());
        hitSkillController->StopAllSkills(h.index);
    }
    if (r.HitTriggerBuffSkillParam) {
        if (auto* list = HitBuffList(r.HitTriggerBuffSkillParam->at(0))) EraseOne(*list, this);
    }
    DeleteNumByNumType(r.AddCriticalChanceByDamageType, h.addCriticalChanceByDamageType, temp);
    h.RefreshSatisfied(SatisfiedCheckType::WeaponCriticalChance);
    DeleteNumByNumType(r.AddCriticalChanceByBuffType, h.addCriticalChanceByBuffType, temp);
    DeleteNumByNumType(r.AddCriticalDamageByDamageType, h.addCriticalDamageByDamageType, temp);
    DeleteNumByNumType(r.AddCriticalDamageByBuffType, h.addCriticalDamageByBuffType, temp);
    DeleteNumByNumType(r.AddCriticalDamageMulByDamageType, h.addCriticalDamageMulByDamageType, temp);
    h.RefreshSatisfied(SatisfiedCheckType::WeaponCriticalDamgeMul);
    DeleteNumByNumType(r.AddCriticalDamageMulByBuffType, h.addCriticalDamageMulByBuffType, temp);
    if (useSkillSkillController) {
        EraseOne(st.useSkillTriggerSkillList, useSkillSkillController.get());
        useSkillSkillController->StopAllSkills(h.index);
    }
    // Runs without looking at the row; a buff that was never entered is simply not found.
    EraseOne(st.useSkillTriggerBuffSkillList, this);
    h.ChangeAddShieldRecoverTime(-Milli(r.AddShieldRecoverTime));
}

// Stopping leaves the controllers usable for another application, whereas DestroyTriggerSkills is
// for the end of the buff or of the character.
void PropertyBuffSkill2::StopTriggerSkills() {
    if (hitSkillController) hitSkillController->StopAllSkills(HolderIndex());
    if (useSkillSkillController) useSkillSkillController->StopAllSkills(HolderIndex());
}

void PropertyBuffSkill2::DestroyTriggerSkills() {
    if (hitSkillController) hitSkillController->DestroyAllSkills();
    if (useSkillSkillController) useSkillSkillController->DestroyAllSkills();
}

void PropertyBuffSkill2::OnDelete() {
    // The base goes first because its undo still needs the controllers and the modifiers that are
    // given up below.
    BaseBuffSkill::OnDelete();
    DestroyTriggerSkills();
    if (skillBuffList) skillBuffList->clear();
}

void PropertyBuffSkill2::Stop() { StopTriggerSkills(); }

void PropertyBuffSkill2::OnCharacterDead() {
    BaseBuffSkill::OnCharacterDead();
    StopTriggerSkills();
}

void PropertyBuffSkill2::OnCharacterDestroy() {
    BaseBuffSkill::OnCharacterDestroy();
    DestroyTriggerSkills();
}

// Handles one trigger event with the damage behind it. The checks run in a fixed order: cause,
// filter, waiting time, draw. Any of them can end the call, and at most one buff is added.
void PropertyBuffSkill2::AddBuffSkill(const DamageParam& damageParam) {
    // Damage over time from a HitSelfBuffSkill sets off no further buffs here.
    if (damageParam.causeDamageType == CauseDamageType::HitSelfBuffSkill) return;
    // Odds are read from the match's view of the row, so amendments made meanwhile count.
    const BuffRowPtr current = world_->rows.Get(row->Id);
    const auto* params = config::ListEntries(current->HitTriggerBuffSkillParam, config::BuffSkillConfig::Name, current->Id,
                                             "HitTriggerBuffSkillParam");
    if (params == nullptr) return;
    const auto& p = *params;
    BuffCharacters* characters = world_->characters;
    PropertyHolder* other = nullptr;
    // Kind 3 is the be-hit list, so the other side is the character named by the damage's
    // holderIndex; for the other kinds it is the character that was hurt. Either may be null.
    if (p.at(0) == 3) {
        other = characters != nullptr ? characters->Holder(damageParam.holderIndex) : nullptr;
    } else {
        other = damageParam.beHurtCol.holder;
    }
    // Entry 2 is a mode when it is -1 or -2, otherwise already the first damage type. -1: the
    // other side must carry one of the buff types from entry 3 on. -2: it must carry the type in
    // entry 3, and the damage must have a type from entry 4 on. So {1, 500, -2, 7, 3, 4} asks for
    // buff type 7 and damage type 3 or 4, while {1, 500, 3, 4} asks only for damage type 3 or 4.
    const int filter = p.at(2);
    if (filter == -1) {
        if (p.size() < 4 || other == nullptr) return;
        bool carries = false;
        for (std::size_t i = 3; i < p.size() && !carries; ++i) carries = Carries(*other, p[i]);
        if (!carries) return;
    } else if (filter == -2) {
        if (p.size() < 5 || other == nullptr || !Carries(*other, p[3])) return;
        if (!HasDamageTypeFrom(damageParam.damageType, p, 4)) return;
    } else if (!HasDamageTypeFrom(damageParam.damageType, p, 2)) {
        return;
    }
    const sim::FP now = world_->Now();
    if (nextCanTriggerBuffSkillTime > now) return;

    // Drawn after the checks, so a refused trigger makes no draw; moving this up would change how
    // many draws are made.
    const int draw = world_->Range(0, 1000);
    // Each buff has its odds and its side, in pairs.
    const auto* idList =
        config::ListEntries(current->HitTriggerBuffSkill, config::BuffSkillConfig::Name, current->Id, "HitTriggerBuffSkill");
    const auto* oddList = idList == nullptr ? nullptr
                                            : config::ListEntries(current->HitTriggerBuffSkillParam2, config::BuffSkillConfig::Name,
                                                                  current->Id, "HitTriggerBuffSkillParam2", 2 * idList->size());
    if (oddList == nullptr) return;
    const auto& ids = *idList;
    const auto& odds = *oddList;
    int sum = 0;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // The odds add up into bands. With {300, 1, 200, 0} a draw of 0 to 299 takes the first
        // buff, 300 to 499 the second, and from 500 on nothing is added. A failed draw does not
        // start the waiting time.
        sum += odds.at(2 * i);
        if (sum <= draw) continue;
        if (characters == nullptr) return;
        const int self = HolderIndex();
        const int otherIndex = other != nullptr ? other->index : 0;
        // Side 1 puts the buff on the carrier, with the other character as its target if that one
        // has a container and 0 if not. Any other side puts it on the other character, with the
        // carrier as the adder.
        if (odds.at(2 * i + 1) == 1) {
            if (characters->Container(self) == nullptr) return;
            const int target = other != nullptr && characters->Container(otherIndex) != nullptr ? otherIndex : 0;
            // The waiting time starts only when a buff is really added, and before the add, so a
            // trigger set off by the add already meets it.
            nextCanTriggerBuffSkillTime = now + triggerBuffSkillDeltaTime;
            characters->AddBuffSkill(self, ids[i], self, target);
        } else {
            if (other == nullptr || characters->Container(otherIndex) == nullptr) return;
            nextCanTriggerBuffSkillTime = now + triggerBuffSkillDeltaTime;
            characters->AddBuffSkill(otherIndex, ids[i], self, 0);
        }
        return;
    }
}

void PropertyBuffSkill5::Init(BuffWorld& world, PropertyHolder& holder_, BuffRowPtr row_, int addHolderIndex_,
                              int targetHolderIndex_, int index_, BuffSkillContainer* parent_, std::string name) {
    // The base call stores the row; row_ has been moved from, so the lines below read the member.
    BaseBuffSkill::Init(world, holder_, std::move(row_), addHolderIndex_, targetHolderIndex_, index_, parent_,
                        std::move(name));
    // A missing row is the table's missing-key error.
    (void)world.rows.Get(row->AmendBuffId);
    SetNewRow(*row, world.rows.Amend(row->AmendBuffId));
}

// Changes newrow in place and returns it. Only the first entry of each list grows: {300, 1, 200,
// 0} with 100 added becomes {400, 1, 200, 0}, which widens the first buff's band in AddBuffSkill
// and moves the second to draws 400 to 599.
std::shared_ptr<BuffRow> PropertyBuffSkill5::SetNewRow(const BuffRow& amending, const std::shared_ptr<BuffRow>& newrow) {
    if (Filled(newrow->HitTriggerSkillParam2)) {
        // The list is copied, changed and then put into the row, so whoever still holds the old
        // list keeps the old numbers. front() needs a non-empty list, hence the Filled check.
        auto list = std::make_shared<std::vector<int32_t>>(*newrow->HitTriggerSkillParam2);
        list->front() += amending.AddHitTriggerSkillParam2;
        newrow->HitTriggerSkillParam2 = list;
    }
    if (Filled(newrow->HitTriggerBuffSkillParam2)) {
        auto list = std::make_shared<std::vector<int32_t>>(*newrow->HitTriggerBuffSkillParam2);
        list->front() += amending.AddHitTriggerBuffSkillParam2;
        newrow->HitTriggerBuffSkillParam2 = list;
    }
    return newrow;
}

}  // namespace battle::buffs
