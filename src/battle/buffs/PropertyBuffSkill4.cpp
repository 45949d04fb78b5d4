/*
 * Carries a buff row's effects on drops, card limit, shop prices, conditions, reloads and skill
 * replacement over to the holder and the parent's state. ChangeProperty adds and registers, and
 * DeleteProperty works from the same row to subtract and unregister, so the row must not change in
 * between. Condition managers and price rows are built on the first application and kept for later
 * ones; Destroy is what cleans up the managers. The two reload methods act later, each drawing its
 * own odds from the row.
 */
#include "battle/buffs/PropertyBuffSkill4.h"

#include <algorithm>

#include "battle/buffs/BuffSkillContainer.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "config/items/RequiredList.h"
#include "config/tables/CheapConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsRandom.h"

namespace battle::buffs {

namespace {
// Removes the first match only, which lets equal entries of other buffs stay. A missing value is
// no error, and DeleteProperty depends on that for the reload lists.
template <class T>
void EraseFirstOf(T& list, typename T::value_type value) {
    const auto it = std::find(list.begin(), list.end(), value);
    if (it != list.end()) list.erase(it);
}

// Joins both parts into one key: type 3 with "a" becomes "3$a". The separator keeps type 1 with
// "2x" apart from type 12 with "x".
std::string DropKey(int itemType, const std::string& config) { return std::to_string(itemType) + "$" + config; }

// A list column the row pairs entry by entry with `leading`: null when it is empty or shorter
// (logged with the row and the column), and the pairing is then left out as a whole.
template <class T, class U>
const std::vector<T>* Paired(const config::ConfigList<T>& list, const config::ConfigList<U>& leading, const BuffRow& r,
                             const char* column) {
    // The length of the leading list is the least this column must have, which is what makes
    // indexing both with one counter valid.
    return config::ListEntries(list, config::BuffSkillConfig::Name, r.Id, column, leading ? leading->size() : 0);
}
}  // namespace

void PropertyBuffSkill4::AddItemTypeDicNum(sim::TrackableDictionary<std::string, int>& dic,
                                           const std::vector<int>& itemTypeList, const std::vector<std::string>& config,
                                           const std::vector<int>& addNum) {
    // Amounts for the same key add up, within a row and across buffs: 5 and then 2 for "3$a" leave
    // 7. The other two lists must be at least as long as itemTypeList, or at throws halfway with
    // earlier entries already added.
    for (std::size_t i = 0; i < itemTypeList.size(); ++i) {
        const std::string key = DropKey(itemTypeList[i], config.at(i));
        const int* current = dic.Find(key);
        dic[key] = (current != nullptr ? *current : 0) + addNum.at(i);
    }
}

void PropertyBuffSkill4::ReduceItemTypeDicNum(sim::TrackableDictionary<std::string, int>& dic,
                                              const std::vector<int>& itemTypeList,
                                              const std::vector<std::string>& config, const std::vector<int>& addNum) {
    // Subtracts what AddItemTypeDicNum added. A key that returns to 0 stays in the dictionary, so
    // readers must treat 0 and absent alike.
    for (std::size_t i = 0; i < itemTypeList.size(); ++i) {
        const std::string key = DropKey(itemTypeList[i], config.at(i));
        const int* current = dic.Find(key);
        dic[key] = (current != nullptr ? *current : 0) - addNum.at(i);
    }
}

void PropertyBuffSkill4::RaiseShopRefresh() {
    // Only the local player's holder raises the event; price changes on other characters pass
    // silently.
    if (holder->isLocalPlayerHolder) core::EventDispatcher::Instance().Dispatcher(kShopRefreshEvent);
}

void PropertyBuffSkill4::ChangeProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;

    h.shieldMaxAddDamageMul += r.ShieldMaxNumAddDamageMul;
    h.bloodMaxAddDamgeMul += r.BloodMaxNumAddDamageMul;
    if (r.AddProbabilityItemTypeForFallDirectly) {
        // Both columns are checked before anything is added, so a short one drops the whole effect
        // instead of applying part of it.
        const auto* configs = Paired(r.AddProbabilityConfigForFallDirectly, r.AddProbabilityItemTypeForFallDirectly, r, "AddProbabilityConfigForFallDirectly");
        const auto* amounts = Paired(r.AddItemTypeProbabilityForFallDirectly, r.AddProbabilityItemTypeForFallDirectly, r, "AddItemTypeProbabilityForFallDirectly");
        if (configs != nullptr && amounts != nullptr) AddItemTypeDicNum(h.addProbabilityForFallDirectlyDic, *r.AddProbabilityItemTypeForFallDirectly, *configs, *amounts);
    }
    if (r.AddNumItemTypeForFallDirectly) {
        const auto* configs = Paired(r.AddNumConfigForFallDirectly, r.AddNumItemTypeForFallDirectly, r, "AddNumConfigForFallDirectly");
        const auto* amounts = Paired(r.AddItemTypeNumForFallDirectly, r.AddNumItemTypeForFallDirectly, r, "AddItemTypeNumForFallDirectly");
        if (configs != nullptr && amounts != nullptr) AddItemTypeDicNum(h.addNumForFallDirectlyDic, *r.AddNumItemTypeForFallDirectly, *configs, *amounts);
    }
    if (r.AddPickUpCardMaxNum != 0) h.ChangeAddPickUpCardMaxNum(r.AddPickUpCardMaxNum);
    if (r.SatisfiedConfig) {
        // The managers are created once, one per configured condition, and survive DeleteProperty,
        // so applying the buff again reuses them.
        if (!satisfiedManagerList) {
            satisfiedManagerList.emplace();
            for (std::size_t i = 0; i < r.SatisfiedConfig->size(); ++i) {
                auto manager = std::make_unique<SatisfiedManager>();
                manager->Init((*r.SatisfiedConfig)[i], h, *this, parent, "SatisfiedManager" + std::to_string(i));
                satisfiedManagerList->push_back(std::move(manager));
            }
        }
        h.satisfiedList.push_back(this);
        // Registration only covers later checks, so the conditions are also evaluated once right
        // now.
        RefreshSatisfied(-1);
    }
    if (r.CheapConfig) {
        // The rows are looked up and sorted on the first application only. ReduceTypes 0, 1 and 0
        // put two rows in the first list and one in the second; a list that gets no row is never
        // created.
        if (!cheap0ConfigList && !cheap1ConfigList) {
            for (const std::string& id : *r.CheapConfig) {
                const auto& cheap = config::CheapConfig::Current().Get(id);
                auto& list = cheap->ReduceType != 0 ? cheap1ConfigList : cheap0ConfigList;
                if (!list) list.emplace();
                list->push_back(cheap);
            }
        }
        // The holder receives pointers to members of this buff, so they have to be taken out again
        // before the buff goes away.
        if (cheap0ConfigList) h.cheapReduce0List.push_back(&cheap0Rows_);
        if (cheap1ConfigList) h.cheapReduce1List.push_back(&cheap1Rows_);
        // Raised after both lists are updated, so that a shop reading them in response finds the
        // new reductions.
        RaiseShopRefresh();
    }
    if (r.ReloadAddBuffProbability) st.reloadTriggerBuffSkillList.push_back(this);
    if (r.ReloadUseSkillProbaility) st.reloadTriggerUseSkillList.push_back(this);
    if (const auto* replacements = r.OldBuffSkill ? Paired(r.NewBuffSkill, r.OldBuffSkill, r, "NewBuffSkill") : nullptr) {
        for (std::size_t i = 0; i < r.OldBuffSkill->size(); ++i) {
            // Each old id keeps a list of replacements, since several buffs may replace the same
            // one. The newest goes to the back.
            st.replaceBuffSkillDic[(*r.OldBuffSkill)[i]].push_back((*replacements)[i]);
        }
        if (world_->characters != nullptr) world_->characters->ChangeNewSkill(h.index, r.Id, true);
        // Runs after the loop, once all pairs of the row are entered.
        parent->RefreshBuffSkillReplace();
    }
}

void PropertyBuffSkill4::DeleteProperty() {
    PropertyHolder& h = *holder;
    const BuffRow& r = *row;
    BuffHolderState& st = parent->state;

    h.shieldMaxAddDamageMul -= r.ShieldMaxNumAddDamageMul;
    h.bloodMaxAddDamgeMul -= r.BloodMaxNumAddDamageMul;
    if (r.AddProbabilityItemTypeForFallDirectly) {
        // The same check on the same row gives the same answer as in ChangeProperty, so an effect
        // that was left out there is not subtracted here.
        const auto* configs = Paired(r.AddProbabilityConfigForFallDirectly, r.AddProbabilityItemTypeForFallDirectly, r, "AddProbabilityConfigForFallDirectly");
        const auto* amounts = Paired(r.AddItemTypeProbabilityForFallDirectly, r.AddProbabilityItemTypeForFallDirectly, r, "AddItemTypeProbabilityForFallDirectly");
        if (configs != nullptr && amounts != nullptr) ReduceItemTypeDicNum(h.addProbabilityForFallDirectlyDic, *r.AddProbabilityItemTypeForFallDirectly, *configs, *amounts);
    }
    if (r.AddNumItemTypeForFallDirectly) {
        const auto* configs = Paired(r.AddNumConfigForFallDirectly, r.AddNumItemTypeForFallDirectly, r, "AddNumConfigForFallDirectly");
        const auto* amounts = Paired(r.AddItemTypeNumForFallDirectly, r.AddNumItemTypeForFallDirectly, r, "AddItemTypeNumForFallDirectly");
        if (configs != nullptr && amounts != nullptr) ReduceItemTypeDicNum(h.addNumForFallDirectlyDic, *r.AddNumItemTypeForFallDirectly, *configs, *amounts);
    }
    if (r.AddPickUpCardMaxNum != 0) h.ChangeAddPickUpCardMaxNum(-r.AddPickUpCardMaxNum);
    if (r.SatisfiedConfig && satisfiedManagerList) {
        // Delete ends the managers' current effect but keeps the objects; they are destroyed only
        // in Destroy.
        for (auto& manager : *satisfiedManagerList) manager->Delete();
        EraseFirstOf(h.satisfiedList, static_cast<ISatisfiedBuff*>(this));
    }
    // Tests the built lists rather than the row, because only a list that exists was registered.
    if (cheap0ConfigList) EraseFirstOf(h.cheapReduce0List, static_cast<ICheapReduceBuff*>(&cheap0Rows_));
    if (cheap1ConfigList) EraseFirstOf(h.cheapReduce1List, static_cast<ICheapReduceBuff*>(&cheap1Rows_));
    if (cheap0ConfigList || cheap1ConfigList) RaiseShopRefresh();
    if (const auto* replacements = r.OldBuffSkill ? Paired(r.NewBuffSkill, r.OldBuffSkill, r, "NewBuffSkill") : nullptr) {
        for (std::size_t i = 0; i < r.OldBuffSkill->size(); ++i) {
            // With "B" and "C" listed for "A", deleting the buff that brought "B" leaves "C" in
            // force. The key is erased with its last replacement, and the reference must not be
            // used after that.
            auto& list = st.replaceBuffSkillDic.at((*r.OldBuffSkill)[i]);
            EraseFirstOf(list, (*replacements)[i]);
            if (list.empty()) st.replaceBuffSkillDic.erase((*r.OldBuffSkill)[i]);
        }
        parent->RefreshBuffSkillReplace();
    }
    // No check of the row is needed, as erasing does nothing when the buff was never registered.
    EraseFirstOf(st.reloadTriggerBuffSkillList, this);
    EraseFirstOf(st.reloadTriggerUseSkillList, this);
}

void PropertyBuffSkill4::Destroy() {
    BaseBuffSkill::Destroy();
    if (satisfiedManagerList) {
        // Each manager is cleaned while it still exists; clearing the list then destroys them.
        for (auto& manager : *satisfiedManagerList) manager->Clean();
        satisfiedManagerList->clear();
    }
}

void PropertyBuffSkill4::RefreshSatisfied(int checkType) {
    // Without conditions in the row no manager list is ever made, so there is nothing to check.
    if (!satisfiedManagerList) return;
    for (auto& manager : *satisfiedManagerList) manager->RefreshSatisfied(checkType);
}

void PropertyBuffSkill4::AddBuffAfterReload() {
    if (holder->isDead() || !row->ReloadAddBuffProbability) return;
    const auto& odds = *row->ReloadAddBuffProbability;
    const auto range = [this](int a, int b) { return world_->Range(a, b); };
    // The chosen index serves both columns, so ReloadAddBuff needs an entry for each of the odds.
    // One reload adds one buff at most.
    const int i = core::Utils::CalculateProbability(odds, 100, range);
    // A separate draw then decides whether the chosen buff is added: with odds of 300, a draw of
    // 299 passes and 300 fails.
    if (world_->Range(0, 1001) >= odds.at(static_cast<std::size_t>(i))) return;
    if (world_->characters != nullptr) {
        world_->characters->AddBuffSkill(holder->index, row->ReloadAddBuff->at(static_cast<std::size_t>(i)),
                                         holder->index, 0);
    }
}

void PropertyBuffSkill4::UseSkillAfterReload() {
    if (holder->isDead() || !row->ReloadUseSkillProbaility) return;
    const auto& odds = *row->ReloadUseSkillProbaility;
    // One draw is shared by all entries, so several skills can fire on one reload. With odds of
    // 200, 500 and 900, a draw of 300 fires the second and the third.
    const int draw = world_->Range(0, 1000);
    for (std::size_t i = 0; i < odds.size(); ++i) {
        if (odds[i] > draw) (void)CharacterServices::Get().UseSkillOnce(*holder, row->ReloadUseSkill->at(i), false);
    }
}

}  // namespace battle::buffs
