/*
 * Holds two kinds of buff that enter themselves in lists of their container's state and act when
 * those lists are used. CheckBuffTypeNumBuffSkill compares the stacks a character carries with the
 * row's needs, deletes buffs until the needs are covered and then fires its controller.
 * AddToSummonBuffSkill passes the row's buffs to the worn armour when it starts, and to later
 * summons when GiveBuffsToSummon walks the summoner's list. Both leave their lists in
 * DeleteProperty.
 */
#include "battle/buffs/TriggerBuffSkills.h"

#include <algorithm>
#include <map>

#include "battle/characters/PropertyHolder.h"
#include "config/items/RequiredList.h"
#include "config/tables/PropertyConfig.h"
#include "core/utils/UtilsRandom.h"
#include "platform/log/Logger.h"

namespace battle::buffs {

namespace {
template <class T>
void EraseFirstMatch(std::vector<T>& list, T value) {
    // A value that is not in the list is no error, so callers may try lists they never joined.
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

int CountOf(const PropertyHolder& holder, int type) {
    // A type without an entry counts as 0 stacks.
    const int* count = holder.curBuffTypeDic.Find(type);
    return count != nullptr ? *count : 0;
}
}  // namespace

void CheckBuffTypeNumBuffSkill::Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder,
                                     int target, int buffIndex, BuffSkillContainer* container, std::string name) {
    // The controller and the wait are taken from buffRow first, because the base Init below moves
    // it away.
    if (world.makeTriggerSkillAndBuffSkillController) {
        skillController = world.makeTriggerSkillAndBuffSkillController(buffRow, carrier,
                                                                       buffRow->Id + "_TriggerSkillAndBuffSkillController");
    }
    deltaTime = Milli(buffRow->TriggerNewDeltaTime);
    BaseBuffSkill::Init(world, carrier, std::move(buffRow), adder, target, buffIndex, container, std::move(name));
}

void CheckBuffTypeNumBuffSkill::ChangeProperty() {
    BuffHolderState& st = parent->state;
    // A check on the carrier itself runs once right away, as the stacks may already be there, and
    // aims at the carrier's target or at index 0 without one. A check on the target only joins its
    // list and waits to be called.
    if (row->CheckHolder != 0) {
        st.hasCheckSelfBuffTypeNumList = true;
        st.checkSelfBuffTypeNumList.push_back(this);
        PropertyHolder* current = holder->GetTarget();
        Check(*holder, current != nullptr ? current->index : 0);
    } else {
        st.checkTargetBuffTypeNumList.push_back(this);
    }
}

void CheckBuffTypeNumBuffSkill::DeleteProperty() {
    BuffHolderState& st = parent->state;
    // Both lists are tried, so this does not depend on which one ChangeProperty chose.
    EraseFirstMatch<ICheckBuffTypeNum*>(st.checkSelfBuffTypeNumList, this);
    EraseFirstMatch<ICheckBuffTypeNum*>(st.checkTargetBuffTypeNumList, this);
}

void CheckBuffTypeNumBuffSkill::Destroy() {
    BaseBuffSkill::Destroy();
    if (skillController) skillController->Destroy();
    skillController.reset();
}

void CheckBuffTypeNumBuffSkill::OnCharacterDead() {
    BaseBuffSkill::OnCharacterDead();
    // The controller is stopped but kept here; Destroy is what releases it.
    if (skillController) skillController->Stop();
}

void CheckBuffTypeNumBuffSkill::Stop() {
    if (skillController) skillController->Stop();
}

void CheckBuffTypeNumBuffSkill::Check(PropertyHolder& checked, int checkTargetIndex) {
    BuffCharacters* characters = world_->characters;
    const sim::FP now = world_->Now();
    if (now < nextCanTime || characters == nullptr || characters->Container(checked.index) == nullptr ||
        holder->isDead()) {
        return;
    }
    // Set before the stacks are counted, so a check that finds too few also starts the wait. With
    // a wait of 0.5 and a check at 10, one at 10.3 does nothing and one at 10.5 runs.
    if (deltaTime != sim::FP(0)) nextCanTime = now + deltaTime;
    const auto* needs = config::ListEntries(row->NeedBuffTypeAndNum, config::BuffSkillConfig::Name, row->Id, "NeedBuffTypeAndNum", 2);
    if (needs == nullptr) return;
    const auto& pairs = *needs;
    // The list holds pairs of type and number: 3, 2, 5, 1 asks for two stacks of type 3 and one of
    // type 5. One unmet pair ends the check before anything is deleted; a last entry without a
    // partner is ignored.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) {
        if (CountOf(checked, pairs[i]) < pairs[i + 1]) return;
    }
    // Consume: every need drops by the stacks of its type that each deletion removes.
    std::map<int, int> need;
    // A type listed twice keeps its last number here, although the test above checked both.
    for (std::size_t i = 0; i + 1 < pairs.size(); i += 2) need[pairs[i]] = pairs[i + 1];
    BuffSkillContainer& container = *characters->Container(checked.index);
    const std::size_t n = container.buffSkillDataList.size();
    for (std::size_t i = 0; i < n && !need.empty(); ++i) {
        const BuffSkillData& data = *container.buffSkillDataList[i];
        if (data.index == -1 || !data.skill->row->BuffType) continue;
        // The types whose count is subtracted below; only these get the count after the deletion
        // added back.
        std::vector<int> noted;
        for (const int type : *data.skill->row->BuffType) {
            const auto it = need.find(type);
            if (it == need.end() || it->second <= 0) continue;
            noted.push_back(type);
            // Subtracting the count before the deletion and adding the count after it lowers the
            // need by what was removed. With a need of 3 and 5 stacks carried it becomes -2; if
            // the deletion leaves 3 stacks it becomes 1, so the search goes on.
            it->second -= CountOf(checked, type);
        }
        if (noted.empty()) continue;
        characters->DeleteBuffSkill(checked.index, data.index);
        for (const int type : noted) {
            const auto it = need.find(type);
            if (it == need.end()) continue;
            it->second += CountOf(checked, type);
            if (it->second <= 0) need.erase(it);
        }
    }
    if (skillController) {
        skillController->Use(checkTargetIndex);
    } else {
        engine::Logger::Error(kNoTrigger);
    }
}

void AddToSummonBuffSkill::Init(BuffWorld& world, PropertyHolder& carrier, BuffRowPtr buffRow, int adder, int target,
                                int buffIndex, BuffSkillContainer* container, std::string name) {
    // An empty SummonType list means every type is accepted. It is read before buffRow is moved.
    isAll = !Filled(buffRow->SummonType);
    BaseBuffSkill::Init(world, carrier, std::move(buffRow), adder, target, buffIndex, container, std::move(name));
}

bool AddToSummonBuffSkill::Accepts(int summonType) const {
    // isAll is tested first, so the list is only read when the row has one.
    return isAll || std::find(row->SummonType->begin(), row->SummonType->end(), summonType) != row->SummonType->end();
}

void AddToSummonBuffSkill::ChangeProperty() {
    PropertyHolder* armour = holder->ArmourHolder.Get();
    BuffCharacters* characters = world_->characters;
    if (armour != nullptr && characters != nullptr && characters->Container(armour->index) != nullptr) {
        const auto armourRow = config::PropertyConfig::Current().TryGet(armour->propertyConfigId);
        // Armour whose property row is missing has no known type and receives the buffs only when
        // all types are accepted.
        if (isAll || (armourRow && Accepts(armourRow->SummonType))) AddSummonBuffSkill(holder->index, *this, *armour);
    }
    parent->state.addToSummonBuffSkillList.push_back(this);
}

// This ends the handing on to later summons; buffs already given are not taken back here.
void AddToSummonBuffSkill::DeleteProperty() { EraseFirstMatch(parent->state.addToSummonBuffSkillList, this); }

void AddToSummonBuffSkill::AddSummonBuffSkill(int addHolderIndex, const AddToSummonBuffSkill& buffSkill,
                                              PropertyHolder& targetHolder) {
    const BuffRow& r = *buffSkill.row;
    BuffCharacters* characters = buffSkill.World().characters;
    if (characters == nullptr || !r.SummonBuffSkill) return;
    const auto add = [&](const std::string& id) { characters->AddBuffSkill(targetHolder.index, id, addHolderIndex, 0); };
    // Three ways to choose: SurelyRandom picks the indices when a sure number is set, each entry
    // is rolled separately when there are only probabilities, and without probabilities all buffs
    // are given. Indices into SummonProbability are used on SummonBuffSkill, so the two lists must
    // run in parallel; at() throws when the buff list is shorter.
    if (Filled(r.SummonProbability) && r.SummonSurelyNum != 0) {
        std::vector<int> picked;
        core::Utils::SurelyRandom(r.SummonSurelyNum, 1000, *r.SummonProbability, picked, sim::RandomSeedType::Normal);
        for (const int i : picked) add(r.SummonBuffSkill->at(static_cast<std::size_t>(i)));
    } else if (Filled(r.SummonProbability)) {
        for (std::size_t i = 0; i < r.SummonProbability->size(); ++i) {
            // Each entry gets its own roll, so several buffs or none may be added; a probability
            // of 0 never passes.
            if (buffSkill.World().Range(0, 1000) < (*r.SummonProbability)[i]) add(r.SummonBuffSkill->at(i));
        }
    } else {
        for (const std::string& id : *r.SummonBuffSkill) add(id);
    }
}

void GiveBuffsToSummon(const BuffSkillContainer& summoner, PropertyHolder& summon, int topAdderIndex) {
    const auto summonRow = config::PropertyConfig::Current().TryGet(summon.propertyConfigId);
    // A copy, so the walk stays valid if adding buffs changes the summoner's list.
    const std::vector<AddToSummonBuffSkill*> buffs = summoner.state.addToSummonBuffSkillList;
    for (const AddToSummonBuffSkill* buff : buffs) {
        if (buff->isAll || (summonRow && buff->Accepts(summonRow->SummonType))) {
            AddToSummonBuffSkill::AddSummonBuffSkill(topAdderIndex, *buff, summon);
        }
    }
}

}  // namespace battle::buffs
